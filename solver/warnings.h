// The words of the verdict's warnings, one row a kind, for every renderer of a verdict: the
// card's short word (and its note where the warning leaves a point without a correction),
// the window's sentence, and what the warning's numbers measure. A renderer fills a row's
// slots with its own leg numbers and its numbers in its own units, and words nothing of its
// own: one diagnostic told once, as a compiler's printers only decorate it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "solver/verdict.h"

namespace vestrel {

// What a warning's number measures, and so how a renderer writes it.
enum class Measure {
  none,         // no number
  misfit,       // how far legs that disagree miss, kt, as misfitwords says
  chance,       // a chance, 0 to 1, as percenttext writes it
  solved,       // how many of the three-leg combinations solved
  correction,   // the correction c, kt, with its sign
  altitude,     // pressure altitude, ft
  temperature,  // outside air temperature, deg F
  airspeed,     // indicated airspeed, kt
  angle,        // deg
  windratio,    // the wind over the slowest true airspeed, written as a percentage
  sigmas,       // a multiple of a sigma, written to 0.1
};

// The words of one kind. The slots in braces are the renderer's: {leg}, {otherleg} and
// {thirdleg} the legs the warning names, {value} and {reference} its numbers with their units
// as their measures say, {legcount} the point's legs, {others} in words how many other legs a
// leg is held against, {misfit} the misfit's words (misfitwords). {limit}, the chance below
// which legs disagree, is the verdict's own and filled by wordsfilled.
struct WarningWords {
  WarningKind kind;
  const char* word;  // the card's, in its column of warnings
  // The card's, under its table, for the first warning of a point reported without a
  // correction; empty for a kind that never leaves a point so.
  const char* note;
  // The window's; empty for a kind the window never says (how a point was flown, which the
  // window cannot know). With eachthree, one sentence for each three legs the warning names.
  const char* sentence;
  bool eachthree;
  Measure value, reference;
};

// The row of kind.
const WarningWords& warningwords(WarningKind kind);

// How far legs that disagree miss, as the verdict measures it: four legs by the sample
// deviation of the three-leg combinations' c, five or more by the root mean square residual
// of one wind. The card's words and the window's, {value} the number as the renderer writes
// it in its unit; the window's end in ", ", where its sentence goes on.
struct MisfitWords {
  const char* card;
  const char* window;
};
const MisfitWords& misfitwords(int legcount);

// The texts a renderer gives the slots, each already in its own numbering and units.
struct WarningSlots {
  std::string leg, otherleg, thirdleg;
  std::string value, reference;
  std::string legcount, others;
  std::string misfit;
  std::string combination;  // the legs of a three-leg combination, "1, 2, 3"
};

// What the legs cannot tell of themselves (Blindspot), said beside a point's result: the
// card's, under the point's line (empty where the card leaves it unsaid: every point of a
// card of three legs would say it), and the window's.
struct BlindspotWords {
  const char* card;
  const char* window;
};
const BlindspotWords& blindspotwords(Blindspot spot);

// The three-leg combinations of a four-leg point that was judged by them, its legs
// disagreeing or a leg named from them: for each leg left out, from leg 1, the combination
// without it, ascending, and its c, kt (nan where it did not solve). None for another point.
struct CombinationShown {
  int leftout;
  std::array<int, 3> legs;
  double c;
};
std::vector<CombinationShown> combinationsshown(const PointVerdict& v);

// A combination's words, for the card and the window alike: {leg} the leg left out,
// {combination} the others, {value} its c with its sign and unit.
struct CombinationWords {
  const char* solved;
  const char* unsolved;
};
extern const CombinationWords combinationwords;

// words with its slots filled. Throws std::logic_error for an unknown slot or an unclosed
// brace, a row mistyped.
std::string wordsfilled(std::string_view words, const WarningSlots& slots);

// A chance as a percentage to 0.01%, or "under 0.01%" where it rounds to nothing.
std::string percenttext(double chance);

}  // namespace vestrel
