#include "solver/warnings.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace vestrel {
namespace {

// Every kind's card word, card note and window sentence, each slot filled with its own name:
// a slot mistyped in a row fails here, not in front of a pilot.
TEST(WarningWords, EveryRowFillsOnlyKnownSlots) {
  const WarningSlots slots{"L1", "L2", "L3", "V", "R", "N", "O", "M"};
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
