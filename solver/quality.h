// How far to trust a solved state: what GPS resolution alone does to it, the true
// airspeeds it implies, whether it satisfies the legs, and how good the geometry is.
#pragma once

#include <array>

#include "solver/solver.h"

namespace vestrel {

constexpr double gsresolution = 0.5;        // kt: one GPS ground-speed step, taken as 1 sigma
constexpr double trackresolution = 1.0;     // deg: one GPS track step, taken as 1 sigma
constexpr double convergedresidual = 1e-9;  // largest residual over TAS^2 of a converged leg

struct SolutionQuality {
  double csigma;                   // 1-sigma of c from GPS resolution alone, kt; nan if unknown
  double windspeedsigma;           // 1-sigma of the wind speed, kt; nan if unknown
  double winddirectionsigma;       // 1-sigma of the wind direction, deg; nan if unknown
  std::array<double, 3> tas;       // true airspeed of each leg at the solved c, kt
  bool converged;                  // every residual below 1e-9 of its TAS^2, the state finite
  double closestangle;             // smallest angle between two of the tracks, deg
  std::array<int, 2> closestlegs;  // the two legs (1 to 3) that make it
  double windratio;                // wind speed over the smallest leg true airspeed
};

// Re-solves from a zero start six times, each with one leg's ground speed moved by
// gsresolution or its track by trackresolution, and combines the changes of c, wind speed
// and wind direction as root sums of squares. A nudged solve that fails leaves the sigmas
// unknown; failures of the conversions at the given state pass through.
SolutionQuality solutionquality(const LegObservation& leg1, const LegObservation& leg2,
                                const LegObservation& leg3, const State& state);

}  // namespace vestrel
