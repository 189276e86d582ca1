// Four legs, as flight-test practice flies them: the four three-leg solves 123, 234, 341
// and 412. One spare equation shows an error as spread between the combinations, but not
// where it is: each combination fits its three legs exactly, and each leg misses the circle
// of the other three by as many of its sigmas as any other does. Only an error gross enough
// to throw every combination that holds its leg beyond the corrections an airspeed
// indicator can have names the leg.
#pragma once

#include <array>
#include <string>

#include "solver/solver.h"

namespace vestrel {

// A combination is ruled out when its correction lies beyond the plausible ones, or its wind
// beyond strongwind of its true airspeed, by more than this many of its own sigmas: a good
// combination near a limit, read a little off, is not.
constexpr double ruledoutsigmas = 2;

struct FourLegSolution {
  // Legs of each combination, 1 to 4, in the order 123, 234, 341, 412.
  static constexpr std::array<std::array<int, 3>, 4> legsof{
      {{{1, 2, 3}}, {{2, 3, 4}}, {{3, 4, 1}}, {{4, 1, 2}}}};

  std::array<State, 4> combinations;   // each from solvenewton with a zero start
  std::array<bool, 4> solved;          // false where that solve threw
  std::array<std::string, 4> failure;  // what it threw, empty where solved
  std::array<double, 4> tas;           // true airspeed of each combination, kt
  std::array<bool, 4> plausible;       // correction and wind of each within the limits
  std::array<double, 4> csigma;        // one sigma of each c from its legs' readings, kt; nan
                                       // where unsolved or not to be worked out
  std::array<bool, 4> ruledout;        // unsolved, or its c beyond the plausible corrections,
                                       // or its wind beyond strongwind of its true airspeed,
                                       // by more than ruledoutsigmas of its sigma
  int solvedcount;                     // combinations solved, 0 to 4
  State mean;                          // mean state of the solved combinations
  double tasmean, tassd;               // mean and sample deviation (n - 1) of tas, kt
  double csd;                          // sample deviation of the corrections, kt
  // 1 to 4: the leg left out of the one plausible combination where every other is ruled
  // out, the one leg a gross error can be pinned on; else 0.
  int suspectleg;
};

// Solves the four combinations. The true airspeed of a combination converts the mean
// indicated airspeed of its legs plus its c at their mean altitude and temperature. A
// combination counts as plausible when it is solved, finite, its correction passes
// plausiblecorrection at that mean indicated airspeed and its wind is at most strongwind of
// its true airspeed. Its csigma is that of the weighted fit of its three legs
// (solveweighted), at the reading sigmas the legs carry. Means and deviations are over the
// solved combinations (nan where too few). Throws nothing of the solves; a failure of the
// conversions at a solved state passes.
// Each combination is solved as iteration says (solver.h).
FourLegSolution solvefourlegs(const LegObservation& leg1, const LegObservation& leg2,
                              const LegObservation& leg3, const LegObservation& leg4,
                              Iteration iteration = Iteration::fixed);

}  // namespace vestrel
