#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "solver/solver.h"

namespace vestrel {
namespace {

struct TextCase {
  const char* name;
  State state;
  const char* wind;
  const char* calibration;
};

void expecttexts(const TextCase& r) {
  SCOPED_TRACE(r.name);
  const auto [wind, calibration] = solvestateToWindCorrection(r.state);
  EXPECT_EQ(wind, r.wind);
  EXPECT_EQ(calibration, r.calibration);
}

TEST(Texts, OfGivenStates) {
  const TextCase rows[] = {
      {"tie to the even digit", {-3, -4, 2.25}, "  37 deg at 5.0 knots", " KCAS = KIAS + 2.2"},
      {"wind from the south-west", {3, 4, -7.86}, " 217 deg at 5.0 knots", " KCAS = KIAS - 7.9"},
      {"a hair west of north", {0.001, -10, 0}, " 360 deg at 10.0 knots", " KCAS = KIAS + 0.0"},
      {"a hair east of north", {-0.001, -10, 0}, "   0 deg at 10.0 knots", " KCAS = KIAS + 0.0"},
      {"due north", {0.0, -5, 0}, "   0 deg at 5.0 knots", " KCAS = KIAS + 0.0"},
      {"sign follows c, not its digits",
       {-3, -4, -0.04},
       "  37 deg at 5.0 knots",
       " KCAS = KIAS - 0.0"},
      {"negative zero takes plus", {-3, -4, -0.0}, "  37 deg at 5.0 knots", " KCAS = KIAS + 0.0"},
      {"stored a little below a tie",
       {-3, -4, 0.15},
       "  37 deg at 5.0 knots",
       " KCAS = KIAS + 0.1"},
      {"half a knot", {-3, -4, -0.5}, "  37 deg at 5.0 knots", " KCAS = KIAS - 0.5"},
      {"wider than the field",
       {-300, -400, -1234.56},
       "  37 deg at 500.0 knots",
       " KCAS = KIAS - 1234.6"},
      {"not-a-number", {NAN, -NAN, -NAN}, " nan deg at nan knots", " KCAS = KIAS + nan"},
      {"infinite", {INFINITY, 0, -INFINITY}, " 270 deg at inf knots", " KCAS = KIAS - inf"},
  };
  for (const auto& r : rows) expecttexts(r);
}

TEST(Texts, OfWorkedSolves) {
  const struct {
    const char* name;
    LegObservation leg1, leg2, leg3;
    const char* wind;
    const char* calibration;
  } rows[] = {
      // Calibrated airspeed by its sea-level definition: the impact pressure is formed with the
      // speed of sound at T0, not at the standard temperature of the pressure altitude, which
      // gave the first point -5.0 and the high one +3.0.
      {"first",
       {78, 86.9, 3, 2500, 48},
       {98, 86.9, 117, 2500, 48},
       {81, 86.9, 233, 2500, 48},
       " 306 deg at 12.6 knots",
       " KCAS = KIAS - 4.3"},
      {"high",
       {236.8, 175.5, 210, 14500, 10},
       {249.5, 180.7, 330, 14200, 5},
       {230.5, 184.0, 90, 14600, 8},
       " 109 deg at 15.2 knots",
       " KCAS = KIAS + 12.8"},
      {"110 kt",
       {112, 110, 10, 0, 59},
       {128, 110, 116, 0, 59},
       {93, 110, 234, 0, 59},
       " 270 deg at 20.3 knots",
       " KCAS = KIAS + 0.2"},
      {"115 kt",
       {112, 115, 10, 0, 59},
       {128, 115, 116, 0, 59},
       {93, 115, 234, 0, 59},
       " 270 deg at 20.3 knots",
       " KCAS = KIAS - 4.8"},
      {"mixed",
       {112, 115, 10, 0, 59},
       {128, 115, 116, 0, 59},
       {88, 110, 233, 0, 59},
       " 269 deg at 20.4 knots",
       " KCAS = KIAS - 4.9"},
      {"two near-parallel legs",
       {112, 115, 10, 0, 59},
       {128, 115, 116, 0, 59},
       {107, 110, 11, 0, 59},
       "  10 deg at 13.1 knots",
       " KCAS = KIAS + 10.1"},
  };
  for (const auto& r : rows)
    expecttexts({r.name, solvevestrel(0, 0, 0, r.leg1, r.leg2, r.leg3), r.wind, r.calibration});

  const auto [gs1, tk1] = gndspeedtrack(110, 0, 14500, 0, 165, 20);
  const auto [gs2, tk2] = gndspeedtrack(107, 120, 14600, 5, 165, 20);
  const auto [gs3, tk3] = gndspeedtrack(105, 240, 14200, 2, 165, 20);
  expecttexts({"synthesised",
               solvevestrel(0, 0, 0, {gs1, 105, tk1, 14500, 0}, {gs2, 102, tk2, 14600, 5},
                            {gs3, 100, tk3, 14200, 2}),
               " 165 deg at 20.0 knots", " KCAS = KIAS + 5.0"});

  const auto [wind, calibration] = solvestateToWindCorrection(
      solvevestrel(0, 0, 0, {100, 105, 0, 0, 59}, {100, 105, 120, 0, 59}, {100, 105, 240, 0, 59}));
  EXPECT_EQ(wind.substr(4), " deg at 0.0 knots");  // the direction of no wind means nothing
  EXPECT_EQ(calibration, " KCAS = KIAS - 5.0");
}

// In mph and km/h the same layout with the speeds converted and the unit named: the wind
// direction and the signs stay; knots give exactly the texts above.
TEST(Texts, InOtherUnitsOfSpeed) {
  const State first = solvevestrel(0, 0, 0, {78, 86.9, 3, 2500, 48}, {98, 86.9, 117, 2500, 48},
                                   {81, 86.9, 233, 2500, 48});
  const struct {
    const char* name;
    State state;
    SpeedUnit unit;
    const char* wind;
    const char* calibration;
  } rows[] = {
      {"first in kt", first, SpeedUnit::kt, " 306 deg at 12.6 knots", " KCAS = KIAS - 4.3"},
      {"first in mph", first, SpeedUnit::mph, " 306 deg at 14.5 mph", " CAS = IAS - 4.9"},
      {"first in km/h", first, SpeedUnit::kmh, " 306 deg at 23.4 km/h", " CAS = IAS - 7.9"},
      {"due north, 10 kt in km/h",
       {0.0, -10, 1},
       SpeedUnit::kmh,
       "   0 deg at 18.5 km/h",
       " CAS = IAS + 1.9"},
      {"nan", {NAN, -NAN, -NAN}, SpeedUnit::mph, " nan deg at nan mph", " CAS = IAS + nan"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const auto [wind, calibration] = solvestateToWindCorrection(r.state, r.unit);
    EXPECT_EQ(wind, r.wind);
    EXPECT_EQ(calibration, r.calibration);
  }
}

}  // namespace
}  // namespace vestrel
