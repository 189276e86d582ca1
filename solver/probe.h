// The temperatures of a point's legs as the pilot read them: the air's own (static), or a
// probe's in the airstream, warmer by its share of the ram rise (indicated), as most panel
// gauges show them. Legs read as indicated are solved at the air's temperature, each leg's
// taken from its reading at its own calibrated airspeed.
#pragma once

#include <vector>

#include "airspeed/airspeed.h"
#include "solver/solver.h"
#include "solver/verdict.h"

namespace vestrel {

enum class OatReading { staticair, indicated };

struct TemperatureProbe {
  OatReading reading = OatReading::staticair;
  double recovery = proberecovery;  // the share of the ram rise the probe reads, 0 to 1
};

// A point's calibrated airspeed settles between passes of the solve within this: then the
// temperatures it gives its legs are those its solve stands on. A pass moves c by about a
// hundredth of what the pass before it did (at 160 kt a full-recovery probe's ram rise is 7 F,
// a knot of c moves it by 0.08 F, and that moves c by 0.013 kt), so four or five passes do.
constexpr double probetolerance = 1e-9;  // kt
constexpr int probepasses = 8;           // at most

// The legs with the temperatures probe read taken to the air's, each at its calibrated
// airspeed kias + c; as read where they are the air's.
std::vector<LegObservation> airtemperatures(const std::vector<LegObservation>& legs, double c,
                                            const TemperatureProbe& probe);

// The verdict, and the legs it stands on at the air's temperatures.
struct ProbedVerdict {
  PointVerdict verdict;
  std::vector<LegObservation> legs;  // as given, their temperatures the air's
};

// The verdict on legs whose temperatures probe read. As read, the air's: pointverdict's.
// Indicated: the legs taken to the air's temperature at c = 0, solved, taken again at the c
// found, and so on until c settles within probetolerance (or probepasses are made, or the point
// reports no c). Each verdict's solves iterate as iteration says. Throws as pointverdict does.
ProbedVerdict probedverdict(const std::vector<LegObservation>& legs, PointFlown flown,
                            const TemperatureProbe& probe, Iteration iteration = Iteration::fixed);

}  // namespace vestrel
