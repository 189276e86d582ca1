#include "solver/warnings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/checkedmath.h"

namespace vestrel {
namespace {

// Every kind's card word, card note and window sentence, each slot filled with its own name:
// a slot mistyped in a row fails here, not in front of a pilot.
TEST(WarningWords, EveryRowFillsOnlyKnownSlots) {
  const WarningSlots slots{"L1", "L2", "L3", "V", "R", "N", "O", "M", "C"};
  for (int k = 0; k <= static_cast<int>(WarningKind::mixedspeed); ++k) {
    const WarningWords& words = warningwords(static_cast<WarningKind>(k));
    SCOPED_TRACE(words.word);
    EXPECT_EQ(static_cast<int>(words.kind), k);
    EXPECT_STRNE(words.word, "");
    for (const char* text : {words.word, words.note, words.sentence}) {
      const std::string filled = wordsfilled(text, slots);
      EXPECT_EQ(filled.find_first_of("{}"), std::string::npos) << filled;
    }
  }
  for (int legs : {4, 5}) {
    const MisfitWords& misfit = misfitwords(legs);
    for (const char* text : {misfit.card, misfit.window})
      EXPECT_NE(wordsfilled(text, slots).find('V'), std::string::npos) << text;
  }
  for (const char* text : {combinationwords.solved, combinationwords.unsolved})
    EXPECT_EQ(wordsfilled(text, slots).find_first_of("{}"), std::string::npos) << text;
  for (Blindspot spot : {Blindspot::none, Blindspot::threelegs, Blindspot::fourlegs})
    for (const char* text : {blindspotwords(spot).card, blindspotwords(spot).window})
      EXPECT_EQ(std::string(text).find_first_of("{}"), std::string::npos) << text;
}

// The combinations are shown for four legs judged by them, in the order of the leg each leaves
// out, the legs ascending; one the solve refused without a c.
TEST(WarningWords, CombinationsShownWhereFourLegsWereJudgedByThem) {
  PointVerdict v{};
  v.legcount = 4;
  v.four.solvedcount = 3;
  v.four.solved = {true, true, false, true};
  v.four.combinations = {State(0, 0, -4.3), State(0, 0, 0.7), State::Constant(nan),
                         State(0, 0, 1.4)};
  const auto shown = [&v](WarningKind kind) {
    v.warnings = {{kind, {}, nan, nan}};
    return combinationsshown(v);
  };
  for (WarningKind kind : {WarningKind::legsdisagree, WarningKind::suspectbycorrection,
                           WarningKind::suspectbyreading}) {
    const std::vector<CombinationShown> lines = shown(kind);
    ASSERT_EQ(lines.size(), 4u);
    const int leftout[] = {1, 2, 3, 4};
    const std::array<int, 3> legs[] = {{2, 3, 4}, {1, 3, 4}, {1, 2, 4}, {1, 2, 3}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(lines[i].leftout, leftout[i]);
      EXPECT_EQ(lines[i].legs, legs[i]);
    }
    EXPECT_EQ(lines[0].c, 0.7);  // combination 234
    EXPECT_TRUE(std::isnan(lines[1].c));
    EXPECT_EQ(lines[3].c, -4.3);  // combination 123
  }
  for (WarningKind kind : {WarningKind::closetracks, WarningKind::suspectleg})
    EXPECT_TRUE(shown(kind).empty());
  v.legcount = 5;
  EXPECT_TRUE(shown(WarningKind::legsdisagree).empty());
}

TEST(WarningWords, SlotsFilled) {
  WarningSlots slots;
  slots.leg = "3";
  slots.value = "4 ft";
  EXPECT_EQ(wordsfilled("Leg {leg} at {value}, {leg} again; below {limit}", slots),
            "Leg 3 at 4 ft, 3 again; below 1%");
  EXPECT_EQ(wordsfilled("", slots), "");
  EXPECT_EQ(wordsfilled("no slot", slots), "no slot");
  EXPECT_THROW(wordsfilled("Leg {legs}", slots), std::logic_error);
  EXPECT_THROW(wordsfilled("Leg {leg", slots), std::logic_error);
}

TEST(WarningWords, PercentText) {
  const struct {
    double chance;
    const char* text;
  } rows[] = {
      {0.0008, "0.08%"},  {0.023, "2.30%"},
      {1, "100.00%"},     {0.00004, "under 0.01%"},
      {0, "under 0.01%"}, {std::numeric_limits<double>::quiet_NaN(), "nan%"},
  };
  for (const auto& r : rows) EXPECT_EQ(percenttext(r.chance), r.text) << r.chance;
}

}  // namespace
}  // namespace vestrel
