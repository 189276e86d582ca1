#include "core/units.h"

#include <gtest/gtest.h>

#include <string>

namespace vestrel {
namespace {

// Each unit by its definition, against figures that hold whatever the factor's form: a
// wrong factor (1.15 mph a knot, 1609.3 m a mile, 0.305 m a foot) misses by far more.
TEST(Units, ConvertByTheDefinitions) {
  struct Case {
    const char* name;
    double got, expected;
  };
  const Case cases[] = {
      {"1 kt in km/h", speedfromkt(1, SpeedUnit::kmh), 1.852},
      {"1609.344 kt in mph", speedfromkt(1609.344, SpeedUnit::mph), 1852},
      {"1852 mph in kt", speedtokt(1852, SpeedUnit::mph), 1609.344},
      {"100 km/h in kt", speedtokt(100, SpeedUnit::kmh), 100 / 1.852},
      {"kt in kt", speedfromkt(86.9, SpeedUnit::kt), 86.9},
      {"-40 F in C", tempfromF(-40, TemperatureUnit::C), -40},
      {"212 F in C", tempfromF(212, TemperatureUnit::C), 100},
      {"15 C in F", temptoF(15, TemperatureUnit::C), 59},
      {"48 F in F", temptoF(48, TemperatureUnit::F), 48},
      {"10000 ft in m", altfromft(10000, AltitudeUnit::m), 3048},
      {"1000 m in ft", alttoft(1000, AltitudeUnit::m), 1000 / 0.3048},
      {"2500 ft in ft", alttoft(2500, AltitudeUnit::ft), 2500},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.got, c.expected, 1e-9 * std::fabs(c.expected)) << c.name;
}

// The default units pass a number through untouched, bit for bit: a pilot in kt, F and ft
// sees exactly what the program showed before it knew of units.
TEST(Units, DefaultUnitsAreExact) {
  for (double v : {86.9, 0.1, -2000.0, 1e-300, 999.9}) {
    EXPECT_EQ(speedtokt(speedfromkt(v, SpeedUnit::kt), SpeedUnit::kt), v);
    EXPECT_EQ(temptoF(tempfromF(v, TemperatureUnit::F), TemperatureUnit::F), v);
    EXPECT_EQ(alttoft(altfromft(v, AltitudeUnit::ft), AltitudeUnit::ft), v);
  }
}

// There and back in every unit comes within a few bits of where it started.
TEST(Units, RoundTripsKeepTheValue) {
  for (double v : {0.0, 0.1, 48.0, 86.9, -73.3, 999.9, 60000.0}) {
    for (SpeedUnit u : {SpeedUnit::mph, SpeedUnit::kmh})
      EXPECT_NEAR(speedtokt(speedfromkt(v, u), u), v, 1e-12 * (1 + std::fabs(v))) << unitname(u);
    EXPECT_NEAR(temptoF(tempfromF(v, TemperatureUnit::C), TemperatureUnit::C), v,
                1e-12 * (1 + std::fabs(v)));
    EXPECT_NEAR(alttoft(altfromft(v, AltitudeUnit::m), AltitudeUnit::m), v,
                1e-12 * (1 + std::fabs(v)));
  }
}

TEST(Units, Names) {
  EXPECT_EQ(
      std::string(unitname(SpeedUnit::kt)) + unitname(SpeedUnit::mph) + unitname(SpeedUnit::kmh),
      "ktmphkm/h");
  EXPECT_EQ(std::string(unitname(TemperatureUnit::F)) + unitname(TemperatureUnit::C), "FC");
  EXPECT_EQ(std::string(unitname(AltitudeUnit::ft)) + unitname(AltitudeUnit::m), "ftm");
  EXPECT_EQ(std::string(unitwords(SpeedUnit::kmh)), "kilometres per hour");
  EXPECT_EQ(std::string(unitwords(TemperatureUnit::C)), "degrees Celsius");
}

// A box to 0.1 kt holds mph and km/h to 0.1; one to 0.1 F needs 0.01 C; one to 1 ft, 0.1 m.
TEST(Units, DecimalsHoldTheSameResolution) {
  EXPECT_EQ(decimalsfor(perknot(SpeedUnit::kt), 1), 1);
  EXPECT_EQ(decimalsfor(perknot(SpeedUnit::mph), 1), 1);
  EXPECT_EQ(decimalsfor(perknot(SpeedUnit::kmh), 1), 1);
  EXPECT_EQ(decimalsfor(perknot(SpeedUnit::kmh), 0), 0);
  EXPECT_EQ(decimalsfor(perdegreeF(TemperatureUnit::C), 1), 2);
  EXPECT_EQ(decimalsfor(perdegreeF(TemperatureUnit::C), 0), 1);
  EXPECT_EQ(decimalsfor(perfoot(AltitudeUnit::m), 0), 1);
  EXPECT_EQ(decimalsfor(perfoot(AltitudeUnit::ft), 0), 0);
}

// Ends of a range rounded outward, but a converted value already on a step stays there.
TEST(Units, RangesRoundOutward) {
  struct Case {
    double value;
    int decimals;
    bool up;
    double expected;
  };
  const Case cases[] = {
      {speedfromkt(999.9, SpeedUnit::mph), 1, true, 1150.7},    // 1150.68...
      {speedfromkt(999.9, SpeedUnit::kmh), 1, true, 1851.9},    // 1851.81...
      {tempfromF(-100, TemperatureUnit::C), 2, false, -73.34},  // -73.333...
      {tempfromF(150, TemperatureUnit::C), 2, true, 65.56},     // 65.555...
      {altfromft(-2000, AltitudeUnit::m), 1, false, -609.6},    // on a step
      {altfromft(60000, AltitudeUnit::m), 1, true, 18288},      // on a step
      {0, 1, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(roundedout(c.value, c.decimals, c.up), c.expected) << c.value;
}

}  // namespace
}  // namespace vestrel
