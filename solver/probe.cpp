#include "solver/probe.h"

#include <cmath>

namespace vestrel {

std::vector<LegObservation> airtemperatures(const std::vector<LegObservation>& legs, double c,
                                            const TemperatureProbe& probe) {
  std::vector<LegObservation> air = legs;
  if (probe.reading == OatReading::indicated)
    for (LegObservation& l : air)
      l.tempF = statictemperature(l.tempF, l.kias + c, l.pressAlt, probe.recovery);
  return air;
}

ProbedVerdict probedverdict(const std::vector<LegObservation>& legs, PointFlown flown,
                            const TemperatureProbe& probe, Iteration iteration) {
  if (probe.reading == OatReading::staticair) return {pointverdict(legs, flown, iteration), legs};
  double c = 0;
  ProbedVerdict probed;
  for (int pass = 0; pass < probepasses; ++pass) {
    probed.legs = airtemperatures(legs, c, probe);
    probed.verdict = pointverdict(probed.legs, flown, iteration);
    const double found = probed.verdict.state[2];
    if (!probed.verdict.reported || !std::isfinite(found)) break;
    const bool settled = std::fabs(found - c) <= probetolerance;
    c = found;
    if (settled) break;
  }
  return probed;
}

}  // namespace vestrel
