// Four legs, as flight-test practice flies them: the four three-leg solves 123, 234, 341
// and 412. One spare equation shows a small error as spread between the combinations; a
// gross error in one leg leaves only the combination without it plausible.
#pragma once

#include <array>
#include <string>

#include "solver/solver.h"

namespace vestrel {

struct FourLegSolution {
  // Legs of each combination, 1 to 4, in the order 123, 234, 341, 412.
  static constexpr std::array<std::array<int, 3>, 4> legsof{
      {{{1, 2, 3}}, {{2, 3, 4}}, {{3, 4, 1}}, {{4, 1, 2}}}};

  std::array<State, 4> combinations;   // each from solvevestrel with a zero start
  std::array<bool, 4> solved;          // false where that solve threw
  std::array<std::string, 4> failure;  // what it threw, empty where solved
  std::array<double, 4> tas;           // true airspeed of each combination, kt
  std::array<bool, 4> plausible;       // correction and wind of each within the limits
  int solvedcount;                     // combinations solved, 0 to 4
  State mean;                          // mean state of the solved combinations
  double tasmean, tassd;               // mean and sample deviation (n - 1) of tas, kt
  double csd;                          // sample deviation of the corrections, kt
  int suspectleg;                      // 1 to 4: the one leg a gross error is pinned on; else 0
};

// Solves the four combinations. The true airspeed of a combination converts the mean
// indicated airspeed of its legs plus its c at their mean altitude and temperature. A
// combination counts as plausible when it is solved, finite, its correction passes
// plausiblecorrection at that mean indicated airspeed and its wind is at most strongwind of
// its true airspeed. Means and deviations are over the solved combinations (nan where too
// few). Throws nothing of the solves; a failure of the conversions at a solved state passes.
FourLegSolution solvefourlegs(const LegObservation& leg1, const LegObservation& leg2,
                              const LegObservation& leg3, const LegObservation& leg4);

}  // namespace vestrel
