// How far to trust a solved state: what GPS resolution alone does to it, the true
// airspeeds it implies, whether it satisfies the legs, how good the geometry is, and
// whether the correction is one an airspeed indicator can have.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "solver/solver.h"

namespace vestrel {

constexpr double gsresolution = 0.5;          // kt: one GPS ground-speed step, taken as 1 sigma
constexpr double trackresolution = 1.0;       // deg: one GPS track step, taken as 1 sigma
constexpr double convergedresidual = 1e-9;    // largest residual over TAS^2 of a converged leg
constexpr double implausiblefraction = 0.15;  // of the indicated airspeed: no instrument errs more
constexpr double implausiblecorrection = 15;  // kt: nor by more than this
constexpr double closetracks = 30;            // deg: tracks closer than this make a weak geometry
constexpr double strongwind = 0.8;            // wind over true airspeed beyond which to distrust
// deg: largest angle of the triangle of ground-velocity tips beyond which they lie nearly
// on a line and the circle through them is ill-defined (tracks 30 deg apart give 150).
constexpr double flattips = 165;

struct SolutionQuality {
  double csigma;                   // 1-sigma of c from GPS resolution alone, kt; nan if unknown
  double windspeedsigma;           // 1-sigma of the wind speed, kt; nan if unknown
  double winddirectionsigma;       // 1-sigma of the wind direction, deg; nan if unknown
  std::array<double, 3> tas;       // true airspeed of each leg at the solved c, kt
  bool converged;                  // every residual below 1e-9 of its TAS^2, the state finite
  bool plausible;                  // the correction passes plausiblecorrection on every leg
  double tipangle;                 // largest angle of the triangle of ground-velocity tips, deg
  double closestangle;             // smallest angle between two of the tracks, deg
  std::array<int, 2> closestlegs;  // the two legs (1 to 3) that make it
  double windratio;                // wind speed over the smallest leg true airspeed
};

// The two legs, numbered from 1, whose tracks lie closest, and the angle between those
// tracks, 0 to 180 deg; infinity and legs {0, 0} when no pair compares (fewer than two
// legs, or not-a-number tracks).
struct ClosestTracks {
  double angle;
  std::array<int, 2> legs;
};
ClosestTracks closesttracks(const std::vector<LegObservation>& legs);

// The leg holds at state: its residual under convergedresidual of its true airspeed
// squared (a not-a-number does not hold).
bool legholds(const State& state, const LegObservation& leg);

// A correction c an airspeed indicator can have at the indicated airspeed kias: within
// 15 kt and within 15% of kias, and a positive calibrated airspeed kias + c (the mirror
// solution with a negative one has the same true airspeed but no leg can fly it).
bool plausiblecorrection(double c, double kias);

// How far c lies beyond the corrections plausiblecorrection takes at kias, kt: above 0 when
// it lies beyond them (beyond 15 kt or 15% of kias, or a calibrated airspeed below 0), at
// most 0 within them; nan in, nan out.
double implausibleby(double c, double kias);

// Largest angle, deg, of the triangle whose corners are the tips of the three legs'
// ground-velocity vectors; 180 when two tips coincide (nan in, nan out).
double tipangle(const LegObservation& leg1, const LegObservation& leg2, const LegObservation& leg3);

// Re-solves from a zero start six times, each with one leg's ground speed moved by
// gsresolution or its track by trackresolution, and combines the changes of c, wind speed
// and wind direction as root sums of squares. A nudged solve that fails leaves the sigmas
// unknown; failures of the conversions at the given state pass through.
SolutionQuality solutionquality(const LegObservation& leg1, const LegObservation& leg2,
                                const LegObservation& leg3, const State& state);

// Why legs 1, 2, ... cannot be solved, in plain words, when a look at the numbers tells: a
// temperature below absolute zero, two legs with the same track and ground speed, no
// indicated airspeed on any leg. Empty when nothing is known to be wrong.
std::string solvefailurereason(const std::vector<LegObservation>& legs);

}  // namespace vestrel
