// One verdict on the legs of one speed point: the wind and correction to report, the legs
// they stand on, how far to trust them and what is wrong with the point, decided once, as
// data, for every program that shows a point. The window writes sentences from it, the
// test card short words, both from one table of them (solver/warnings.h); neither adds a
// rule of its own.
#pragma once

#include <vector>

#include "solver/fourlegs.h"
#include "solver/solver.h"

namespace vestrel {

constexpr int fewestlegs = 3;  // one leg for each of wx, wy and c
constexpr int mostlegs = 8;    // two boxes of four

// The legs disagree when reading errors alone give a chi-square of weighted residuals as
// large as theirs (N - 3 degrees of freedom) less often than this. At 1% a clean point is
// called disagreeing once in a hundred, so a card of a dozen points loses one to nothing
// in about nine cards; a ground speed 10 kt off, twenty of its sigmas, gives a chi-square
// in the hundreds, far past it. A stricter level lets more of the middling errors (a
// track's digits swapped) through; a looser one has good points flown again.
constexpr double disagreelevel = 0.01;

// A leg stands apart when its value lies further than this from the median of the point's
// legs while most legs lie within it: five times what a pilot holds on a speed point.
constexpr double apartaltitude = 500;    // pressure altitude, ft (held to 100 ft)
constexpr double aparttemperature = 10;  // outside air temperature, deg F (read to 2 F)
constexpr double apartairspeed = 10;     // indicated airspeed, kt (held to 2 kt)

// What is wrong with a point, in order of weight, the heaviest first.
enum class WarningKind {
  // Decided by a calibration of many points, never by the verdict, whose legs cannot tell it:
  // the point's c lies off the curve of the others (card/reduce.h), and it is left out of
  // the curve. value: c less the curve of the others, kt; reference: that in its sigmas.
  offcurve,
  legsdisagree,  // legs: all; value: how far they miss, kt (four legs: the sample
                 // deviation of the combinations' c, five or more: the root mean square
                 // residual); reference: the chance of their chi-square from readings
  // legs: the one leg left out of the reported state, which the legs disagree without, as
  suspectleg,           // five or more: the only leg whose leaving out brings the others to agree
  suspectbycorrection,  // four: the only one without which a combination's c is plausible,
                        // every combination with it beyond doubt implausible
  suspectbyreading,     // four: the only one whose altitude, temperature or airspeed stands apart
  unsolved,             // legs: those of each combination that did not solve, three by three;
                        // value: how many combinations solved
  nofit,                // the reported state does not satisfy its legs
  implausible,          // value: the correction c, kt
  flattips,             // value: the largest angle of a triangle of ground-velocity tips, deg
  apartaltitude,        // legs: the leg; value: its pressure altitude, ft; reference: the
  aparttemperature,     // other legs' (their median); likewise deg F
  apartairspeed,        // and kt
  closetracks,          // legs: the two; value: the angle between their tracks, deg
  strongwind,           // value: the wind speed over the slowest true airspeed
  mixedspeed,           // no fault but how the point was flown (PointFlown), said last
};

struct Warning {
  WarningKind kind;
  std::vector<int> legs;  // the legs it names, numbered from 1 in the order given
  double value;           // as the kind says; nan where it has none
  double reference;
};

// Whether kind names a leg suspect and leaves it out of the reported state.
constexpr bool suspectkind(WarningKind kind) {
  return kind == WarningKind::suspectleg || kind == WarningKind::suspectbycorrection ||
         kind == WarningKind::suspectbyreading;
}

// What a point's legs cannot tell of themselves, no fault of the point's and said beside its
// result rather than as a warning.
enum class Blindspot {
  none,
  // Three legs fit one wind exactly, whatever their numbers: they show no error at all.
  threelegs,
  // Four legs that disagree show that, not which leg is wrong: every three of them fit one
  // wind exactly, and each leg misses the circle of the other three by as many of its sigmas
  // as any other. A fifth leg names the one that spoils the others.
  fourlegs,
};

struct PointVerdict {
  int legcount;               // legs given, 3 to 8
  bool reported;              // false when the legs disagree and no one leg is to blame
  State state;                // the reported wx, wy and c, kt; nan when none
  std::vector<int> legsused;  // the legs the state stands on, ascending; empty when none
  double kias, alt, tempF;    // means of the legs used (of all legs when none): kt, ft, deg F
  // One sigma of c, kt, from the weighted fit's covariance: the legs' reading sigmas
  // carried through, scaled by sigmascale. nan when none is reported.
  double csigma;
  double windspeedsigma;      // likewise, kt
  double winddirectionsigma;  // likewise, deg; infinity in a calm
  // The weighted fit of the legs used (of all legs when none): its chi-square, its
  // degrees of freedom (legs - 3), the chance of that chi-square or more from reading
  // errors alone (nan at three legs), and sqrt(chi-square / freedom) where over 1, else 1.
  double chisquare;
  int freedom;
  double probability;
  double sigmascale;
  std::vector<double> tas;        // true airspeed of every leg at the reported c, kt
  FourLegSolution four;           // the four three-leg combinations; four legs only
  std::vector<Warning> warnings;  // heaviest first; legs in order within a kind
  Blindspot blindspot;            // three legs; four that disagree with no leg named; else none
  bool fit;  // reported, satisfying its legs, plausible and with a finite sigma above 0:
             // fit to read a curve from
};

// How a point's legs were flown, which is part of what the point is: at one indicated
// airspeed, as a card's points and a log's tight ones are, or at airspeeds further apart, as a
// log's ordinary flying gives them (flightlog/legs.h), which the verdict says last among its
// warnings. Either way the legs are judged alike.
enum class PointFlown { onespeed, mixedspeed };

// The warnings of how a point was flown, whatever its legs give: pointverdict's last ones, and
// what a renderer says after the failure of a point whose solve fails.
std::vector<Warning> flownwarnings(PointFlown flown);

// The verdict on 3 to 8 legs of one point, flown as flown says, each by solveweighted.
// - Three legs: the exact solution, as solvevestrel gives it.
// - Four legs: all four, when they agree. When they disagree, their scatter cannot say which
//   leg is wrong, and a leg is named suspect, the point read from the other three, only by
//   a rule beyond it: the combination without it the one plausible and every other beyond
//   doubt implausible (solvefourlegs' suspectleg), or else its altitude, temperature or
//   indicated airspeed alone standing apart while the combination without it is plausible;
//   else nothing.
// - Five to eight: all, when they agree; when they disagree, the one leg whose leaving
//   out brings the others to agree is named suspect and the others reported; else nothing.
// Throws std::invalid_argument for another count of legs; a failed solve throws as the
// solve does (four legs: the first combination's failure when none solves). The solves from a
// zero start iterate as iteration says (solver.h): the window's fixed 100 steps, or until
// converged, as the command's reductions take them.
PointVerdict pointverdict(const std::vector<LegObservation>& legs,
                          PointFlown flown = PointFlown::onespeed,
                          Iteration iteration = Iteration::fixed);

}  // namespace vestrel
