#!/usr/bin/env python3
"""Writes the seed corpus of solve_fuzzer into fuzz/corpus: the worked examples and the
classic failures, as little-endian doubles in the fuzzer's field order (35 doubles)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def seed(legs, start=(0, 0, 0), pressure=(0.5, 0, 40000), simple=(8, 0, 10),
         kcas=None, forward=None):
    """Fields: legs of (ground speed, kias, track, altitude, deg F), wx wy c, then the
    searches and the forward model, by default on the first leg's air."""
    gs, kias, track, alt, temp = legs[0]
    kcas = kcas or (kias, 0, 400, alt, temp)
    forward = forward or (kias, track, alt, temp, 306, 12.6)
    values = [v for leg in legs for v in leg] + list(start + pressure + simple + kcas + forward)
    assert len(values) == 35
    return values


FIRST = [(78, 86.9, 3, 2500, 48), (98, 86.9, 117, 2500, 48), (81, 86.9, 233, 2500, 48)]
SEEDS = {
    "firstexample": seed(FIRST),
    "sealevel": seed([(112, 110, 10, 0, 59), (128, 110, 116, 0, 59), (93, 110, 234, 0, 59)]),
    "differentairspeeds": seed([(236.8, 175.5, 210, 14500, 10), (249.5, 180.7, 330, 14200, 5),
                                (230.5, 184.0, 90, 14600, 8)]),
    # Singular Jacobian; targets the brackets cannot hold, so the searches fail.
    "identicallegs": seed([(90, 86.9, 45, 2500, 48)] * 3, pressure=(2, 0, 40000),
                          simple=(-8, 0, 10), kcas=(1000, 0, 100, 2500, 48)),
    # A short input: the fields past its end read as zeros.
    "fifteenzeros": [0.0] * 15,
    # Below absolute zero: the speed of sound has no value.
    "coldtemperature": seed([leg[:4] + (-500,) for leg in FIRST]),
}

for name, values in SEEDS.items():
    with open(os.path.join(HERE, "corpus", name), "wb") as out:
        out.write(struct.pack("<%dd" % len(values), *values))
