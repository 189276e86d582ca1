#include "solver/warnings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "core/checkedmath.h"
#include "core/text.h"

namespace vestrel {

namespace {

using Kind = WarningKind;

// In the order of the kinds, the heaviest first.
constexpr std::array<WarningWords, static_cast<std::size_t>(Kind::mixedspeed) + 1> table{{
    // The window shows one point and no curve: it never says this.
    {Kind::offcurve, "off the curve",
     "off the curve: c lies {value} from the curve of the other points, {reference} times its "
     "1 sigma (over 3): left out of the fit. Check its temperature, pressure altitude and "
     "airspeed: one typed in another unit (deg C for F, m for ft, mph for kt) moves c so",
     "", false, Measure::correction, Measure::sigmas},
    {Kind::legsdisagree, "legs disagree",
     "the legs disagree: {misfit}, a misfit reading errors alone leave in {reference} of points "
     "(the limit is {limit})",
     "The legs disagree: {misfit}a misfit reading errors alone leave in {reference} of points "
     "(the limit is {limit}). A leg is mistyped or the wind changed: check the numbers, or fly "
     "the point again.",
     false, Measure::misfit, Measure::chance},
    {Kind::suspectleg, "leg {leg} suspect", "",
     "Leg {leg} does not fit the other {others}: check its numbers", false, Measure::none,
     Measure::none},
    {Kind::suspectbycorrection, "leg {leg} suspect", "",
     "Leg {leg} is suspect: every three legs with it give a correction no airspeed indicator "
     "has, the other {others} a plausible one: check its numbers",
     false, Measure::none, Measure::none},
    {Kind::suspectbyreading, "leg {leg} suspect", "",
     "Leg {leg} is suspect: the legs disagree, and its own reading alone stands apart: check "
     "its numbers",
     false, Measure::none, Measure::none},
    {Kind::unsolved, "{value} of {legcount} solved", "",
     "Legs {leg}, {otherleg} and {thirdleg} could not be solved together: check their numbers",
     true, Measure::solved, Measure::none},
    {Kind::nofit, "no fit", "", "The legs do not agree with one wind: check the numbers", false,
     Measure::none, Measure::none},
    {Kind::implausible, "implausible", "",
     "A correction of {value} is implausible: check the numbers", false, Measure::correction,
     Measure::none},
    {Kind::flattips, "flat tips", "",
     "The ground-velocity tips lie nearly on a line, so no circle fits them well: check the "
     "ground speeds and tracks",
     false, Measure::angle, Measure::none},
    {Kind::apartaltitude, "leg {leg} altitude", "",
     "Leg {leg} pressure altitude {value} is far from the other legs' {reference}: mistyped?",
     false, Measure::altitude, Measure::altitude},
    {Kind::aparttemperature, "leg {leg} temperature", "",
     "Leg {leg} outside air temperature {value} is far from the other legs' {reference}: "
     "mistyped?",
     false, Measure::temperature, Measure::temperature},
    {Kind::apartairspeed, "leg {leg} airspeed", "",
     "Leg {leg} indicated airspeed {value} is far from the other legs' {reference}: mistyped?",
     false, Measure::airspeed, Measure::airspeed},
    {Kind::closetracks, "close tracks", "",
     "Legs {leg} and {otherleg} are only {value} apart: fly tracks further apart", false,
     Measure::angle, Measure::none},
    {Kind::strongwind, "strong wind", "",
     "The wind is {value} of the true airspeed: fly faster or in calmer air", false,
     Measure::windratio, Measure::none},
    {Kind::mixedspeed, "mixed speed", "", "", false, Measure::none, Measure::none},
}};

constexpr bool inorder() {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (static_cast<std::size_t>(table[i].kind) != i) return false;
  return true;
}
static_assert(inorder(), "a row for every kind, in the kinds' order");

constexpr MisfitWords combinationspread{
    "c spreads +/- {value} between the combinations",
    "c spreads +/- {value} (1 sigma) between the combinations, "};
constexpr MisfitWords rootmeansquare{"they miss one wind by +/- {value}",
                                     "they miss one wind by {value} (root mean square), "};

constexpr BlindspotWords blindspots[] = {
    {"", ""},
    {"",
     "Three legs always fit one wind exactly, so they cannot check themselves: a fourth leg "
     "shows whether they agree."},
    {"Four legs show that they disagree, not which is wrong: a fifth leg names it",
     "Four legs show that they disagree, not which leg is wrong: every three of them fit one "
     "wind exactly. A fifth leg names the bad one."},
};
static_assert(std::size(blindspots) == static_cast<std::size_t>(Blindspot::fourlegs) + 1,
              "words for every blind spot");

}  // namespace

const BlindspotWords& blindspotwords(Blindspot spot) {
  return blindspots[static_cast<std::size_t>(spot)];
}

const CombinationWords combinationwords{"Without leg {leg} (legs {combination}): c {value}",
                                        "Without leg {leg} (legs {combination}): not solved"};

std::vector<CombinationShown> combinationsshown(const PointVerdict& v) {
  const bool judged = std::any_of(v.warnings.begin(), v.warnings.end(), [](const Warning& w) {
    return w.kind == WarningKind::legsdisagree || w.kind == WarningKind::suspectbycorrection ||
           w.kind == WarningKind::suspectbyreading;
  });
  if (v.legcount != 4 || !judged || v.four.solvedcount == 0) return {};
  std::vector<CombinationShown> shown;
  for (int out = 1; out <= 4; ++out) {
    const int k = out % 4;  // combination 123 leaves out leg 4, 234 leg 1, ...
    std::array<int, 3> legs = FourLegSolution::legsof[k];
    std::sort(legs.begin(), legs.end());
    const double c = v.four.combinations[k][2];
    shown.push_back({out, legs, v.four.solved[k] && std::isfinite(c) ? c : nan});
  }
  return shown;
}

const WarningWords& warningwords(WarningKind kind) {
  return table.at(static_cast<std::size_t>(kind));
}

const MisfitWords& misfitwords(int legcount) {
  return legcount == 4 ? combinationspread : rootmeansquare;
}

std::string wordsfilled(std::string_view words, const WarningSlots& slots) {
  const std::string limit = fixedtext(100 * disagreelevel, 0, 0) + "%";
  const std::pair<std::string_view, const std::string*> named[] = {
      {"leg", &slots.leg},
      {"otherleg", &slots.otherleg},
      {"thirdleg", &slots.thirdleg},
      {"value", &slots.value},
      {"reference", &slots.reference},
      {"legcount", &slots.legcount},
      {"others", &slots.others},
      {"misfit", &slots.misfit},
      {"combination", &slots.combination},
      {"limit", &limit}};
  std::string text;
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t open = words.find('{', at);
    text += words.substr(at, open - at);
    if (open == std::string_view::npos) break;
    const std::size_t close = words.find('}', open);
    if (close == std::string_view::npos)
      throw std::logic_error("an unclosed slot in \"" + std::string(words) + "\"");
    const std::string_view name = words.substr(open + 1, close - open - 1);
    const std::string* filling = nullptr;
    for (const auto& [slot, value] : named)
      if (slot == name) filling = value;
    if (filling == nullptr)
      throw std::logic_error("no slot {" + std::string(name) + "} of a warning's words");
    text += *filling;
    at = close + 1;
  }
  return text;
}

std::string percenttext(double chance) {
  const std::string digits = fixedtext(100 * chance, 0, 2);
  return digits == "0.00" ? "under 0.01%" : digits + "%";
}

}  // namespace vestrel
