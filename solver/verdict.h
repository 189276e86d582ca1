// One verdict on the legs of one speed point: the wind and correction to report, the legs
// they stand on, how far to trust them and what is wrong with the point, decided once, as
// data, for every program that shows a point. The window writes sentences from it, the
// test card short words; neither adds a rule of its own.
#pragma once

#include <vector>

#include "solver/fourlegs.h"
#include "solver/solver.h"

namespace vestrel {

constexpr int fewestlegs = 3;  // one leg for each of wx, wy and c
constexpr int mostlegs = 8;    // two boxes of four

// The legs disagree when the spread of the four combinations' corrections (four legs), or
// the least-squares residual in knots (five or more legs), exceeds both disagreefactor
// times what one GPS step (gsresolution, trackresolution) on every leg alone would give
// the same legs, and disagreefloor.
constexpr double disagreefactor = 3;
constexpr double disagreefloor = 1;  // kt

// A leg stands apart when its value lies further than this from the median of the point's
// legs while most legs lie within it: five times what a pilot holds on a speed point.
constexpr double apartaltitude = 500;    // pressure altitude, ft (held to 100 ft)
constexpr double aparttemperature = 10;  // outside air temperature, deg F (read to 2 F)
constexpr double apartairspeed = 10;     // indicated airspeed, kt (held to 2 kt)

// What is wrong with a point, in order of weight, the heaviest first.
enum class WarningKind {
  legsdisagree,      // legs: all; value: the spread or residual, kt; reference: the limit, kt
  suspectleg,        // legs: the one leg left out of the reported state
  unsolved,          // legs: those of each combination that did not solve, three by three;
                     // value: how many combinations solved
  nofit,             // the reported state does not satisfy its legs
  implausible,       // value: the correction c, kt
  flattips,          // value: the largest angle of a triangle of ground-velocity tips, deg
  apartaltitude,     // legs: the leg; value: its pressure altitude, ft; reference: the
  aparttemperature,  // other legs' (their median); likewise deg F
  apartairspeed,     // and kt
  closetracks,       // legs: the two; value: the angle between their tracks, deg
  strongwind,        // value: the wind speed over the slowest true airspeed
};

struct Warning {
  WarningKind kind;
  std::vector<int> legs;  // the legs it names, numbered from 1 in the order given
  double value;           // as the kind says; nan where it has none
  double reference;
};

struct PointVerdict {
  int legcount;               // legs given, 3 to 8
  bool reported;              // false when the legs disagree and no one leg is to blame
  State state;                // the reported wx, wy and c, kt; nan when none
  std::vector<int> legsused;  // the legs the state stands on, ascending; empty when none
  double kias, alt, tempF;    // means of the legs used (of all legs when none): kt, ft, deg F
  // 1-sigma of c, kt: what GPS resolution alone does to it, or, where four legs are
  // reported by the mean of their combinations, the combinations' sample deviation.
  double csigma;
  double windspeedsigma;          // from GPS resolution alone, kt; nan where not worked out
  double winddirectionsigma;      // likewise, deg
  std::vector<double> tas;        // true airspeed of every leg at the reported c, kt
  FourLegSolution four;           // the four three-leg combinations; four legs only
  std::vector<Warning> warnings;  // heaviest first; legs in order within a kind
  bool fit;  // reported, satisfying its legs and plausible: fit to read a curve from
};

// The verdict on 3 to 8 legs of one point.
// - Three legs: solvevestrel from a zero start, its sigmas by solutionquality.
// - Four legs: solvefourlegs; reported by the mean of the plausible combinations, or by
//   the one plausible combination with the leg it leaves out named suspect.
// - Five to eight: solveleastsquares; when the legs disagree, the one leg whose leaving
//   out brings the others to agree is named suspect and the others reported.
// Throws std::invalid_argument for another count of legs; a failed solve throws as the
// solve does (four legs: the first combination's failure when none solves).
PointVerdict pointverdict(const std::vector<LegObservation>& legs);

}  // namespace vestrel
