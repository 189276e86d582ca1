#include "airspeed/airspeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "atmosphere/atmosphere.h"

namespace vestrel {
namespace {

double standardF(double h) { return temperature(h) - FtoR; }

TEST(Airspeed, SpeedOfSoundAtSeaLevel) {
  EXPECT_EQ(speedsound(T0), std::sqrt((1.4 * 1716.5) * T0));
  EXPECT_NEAR(speedsound(T0) / KTtoFPS, 661, 0.5);
}

TEST(KCAStoKTAS, SeaLevelStandardDayGivesTheCalibratedSpeedBack) {
  for (double kcas : {1.0, 50.0, 100.0, 250.0, 661.0, 900.0, 2000.0}) {
    SCOPED_TRACE(kcas);
    EXPECT_NEAR(KCAStoKTAS(kcas, 0, 59), kcas, 1e-9);
  }
}

TEST(KCAStoKTAS, AtSeaLevelScalesWithTheRootOfTheAbsoluteTemperature) {
  const struct { double tempF, approx; } rows[] = {{-40, 90}, {100, 104}, {59, 100}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tempF);
    const double tas = KCAStoKTAS(100, 0, r.tempF);
    EXPECT_NEAR(tas, 100 * std::sqrt((r.tempF + FtoR) / T0), 1e-9);
    EXPECT_NEAR(tas, r.approx, 0.5);
  }
}

// Standard-day true airspeeds from the ICAO standard atmosphere table (pressure ratio and
// temperature ratio at the altitude, sea-level speed of sound 661.48 kt) through the
// textbook subsonic relations, worked by hand: q/p0 = (1 + 0.2 (Vc/a0)^2)^3.5 - 1,
// M^2 = 5 ((q/p0/delta + 1)^(2/7) - 1), V = M a0 sqrt(theta). The old reference of the
// standard temperature at altitude gives 120.4 and 438 for the first two.
TEST(KCAStoKTAS, StandardDayMatchesThePublishedAtmosphere) {
  const struct {
    double h, kcas, ktas, tolerance;
  } rows[] = {
      {0, 100, 100, 0.001},      // delta 1, theta 1
      {10000, 100, 116.2, 0.1},  // delta 0.6877, theta 0.9312
      {30000, 250, 393.7, 0.3},  // delta 0.2970, theta 0.7937
      {35000, 300, 503.5, 0.4},  // delta 0.2353, theta 0.7594
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kcas << " kt at " << r.h << " ft");
    EXPECT_NEAR(KCAStoKTAS(r.kcas, r.h, standardF(r.h)), r.ktas, r.tolerance);
  }
  // Off the standard day the measured temperature enters only through the speed of sound.
  EXPECT_NEAR(KCAStoKTAS(100, 10000, 59),
              KCAStoKTAS(100, 10000, standardF(10000)) * std::sqrt(T0 / temperature(10000)), 1e-9);
}

TEST(KCAStoKTAS, StandardDayTrueAirspeedGrowsWithAltitude) {
  EXPECT_NEAR(KCAStoKTAS(100, -1000, standardF(-1000)), 98.6, 0.05);
  double previous = 100;
  for (double h : {1000.0, 5000.0, 20000.0, 40000.0, 70000.0}) {
    SCOPED_TRACE(h);
    const double tas = KCAStoKTAS(100, h, standardF(h));
    EXPECT_GT(tas, previous);
    previous = tas;
  }
}

TEST(KCAStoKTAS, ZeroAndNegativeCalibratedAirspeeds) {
  const struct {
    double h, tempF;
  } rows[] = {{0, 59}, {14500, 0}, {-2000, 150}, {100000, -100}, {2500, -459.7}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.h << " ft " << r.tempF << " F");
    EXPECT_EQ(KCAStoKTAS(0, r.h, r.tempF), 0.0);
    EXPECT_EQ(KCAStoKTAS(-137.5, r.h, r.tempF), KCAStoKTAS(137.5, r.h, r.tempF));
  }
}

TEST(KCAStoKTAS, AbsoluteZeroAndBelow) {
  for (double kcas : {0.0, 100.0, 5000.0}) {
    SCOPED_TRACE(kcas);
    EXPECT_EQ(KCAStoKTAS(kcas, 2500, -459.7), 0.0);
    for (double tempF : {-459.71, -500.0, -1e300}) {
      try {
        KCAStoKTAS(kcas, 2500, tempF);
        ADD_FAILURE() << "no failure at " << tempF;
      } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "square root of a negative number");
      }
    }
  }
}

TEST(Airspeed, FailuresArise) {
  EXPECT_THROW(speedsound(-1), std::domain_error);
  const struct {
    const char* name;
    double (*call)();
    const char* message;
  } domain[] = {
      {"zero reference temperature", [] { return deltaPcalFromAirspeed(100, 0); },
       "division by zero"},
      {"negative reference temperature", [] { return deltaPcalFromAirspeed(100, -1); },
       "square root of a negative number"},
      {"zero pressure ratio", [] { return velocityTrue(1, 0, 1000); }, "division by zero"},
      {"negative impact pressure", [] { return velocityTrue(-20, 1, 1000); },
       "power of a negative number"},
      {"pressure ratio underflowed to zero", [] { return KCAStoKTAS(100, 1e8, 59); },
       "division by zero"},
  };
  for (const auto& r : domain) {
    SCOPED_TRACE(r.name);
    try {
      r.call();
      ADD_FAILURE() << "no failure";
    } catch (const std::domain_error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
  EXPECT_NO_THROW(KCAStoKTAS(1e40, 0, 59));
  EXPECT_THROW(KCAStoKTAS(1e50, 0, 59), std::overflow_error);
  EXPECT_THROW(deltaPcalFromAirspeed(1e200, T0), std::overflow_error);
}

TEST(KCAStoKTASStdAtmo, IsKCAStoKTASAtTheStandardTemperature) {
  EXPECT_NEAR(KCAStoKTASStdAtmo(100, 0), 100, 0.001);
  EXPECT_NEAR(KCAStoKTASStdAtmo(100, 10000), 116.2, 0.1);
  for (double h : {-1000.0, 0.0, 3000.0, 36089.0, 50000.0, 120000.0}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(KCAStoKTASStdAtmo(173, h), KCAStoKTAS(173, h, standardF(h)));
  }
}

// The Mach number from the pressures is the true airspeed over the speed of sound at any
// temperature; at sea level the speed of sound at T0, calibrated, is Mach 1.
TEST(MachfromKCAS, IsTheTrueAirspeedInSpeedsOfSound) {
  EXPECT_NEAR(machfromKCAS(speedsound(T0) / KTtoFPS, 0), 1, 1e-12);
  const struct {
    double kcas, h, tempF;
  } rows[] = {{80, 4500, 45}, {120, 0, -40}, {160, 10000, 100}, {250, 30000, -50}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kcas << " kt at " << r.h << " ft, " << r.tempF << " F");
    EXPECT_NEAR(machfromKCAS(r.kcas, r.h),
                KCAStoKTAS(r.kcas, r.h, r.tempF) * KTtoFPS / speedsound(r.tempF + FtoR), 1e-12);
  }
}

// A panel gauge reads the air's temperature plus the ram rise it recovers. At 4500 ft and 45 F,
// a probe that recovers it all reads 1.7, 3.9 and 6.9 F warm at 80, 120 and 160 KCAS: the
// textbook's V^2 / (2 cp) of the true airspeed, cp = gamma R / (gamma - 1). The static
// temperature is had back from the reading.
TEST(ProbeTemperature, RamRiseOfTheTrueAirspeed) {
  const double cp = gamma * R / (gamma - 1);
  const struct {
    double kcas, h, tempF, rise;  // rise: deg F, at full recovery
  } rows[] = {
      {80, 4500, 45, 1.74}, {120, 4500, 45, 3.91},    {160, 4500, 45, 6.95},
      {120, 0, 100, 3.68},  {200, 12000, -20, 12.48},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kcas << " kt at " << r.h << " ft, " << r.tempF << " F");
    const double v = KCAStoKTAS(r.kcas, r.h, r.tempF) * KTtoFPS;
    for (double recovery : {1.0, proberecovery, 0.0}) {
      SCOPED_TRACE(recovery);
      const double indicated = indicatedtemperature(r.tempF, r.kcas, r.h, recovery);
      EXPECT_NEAR(indicated - r.tempF, recovery * v * v / (2 * cp), 1e-9);
      EXPECT_NEAR(indicated - r.tempF, recovery * r.rise, 0.01 * recovery + 1e-12);
      EXPECT_NEAR(statictemperature(indicated, r.kcas, r.h, recovery), r.tempF, 1e-9);
    }
  }
}

TEST(FindKCAS, InvertsKCAStoKTAS) {
  const struct {
    double kcas, low, high, h, tempF;
  } rows[] = {
      {100, 0, 200, 2500, 48},     {86.9, 0, 300, 14500, 0},   {237.3, 300, 0, 30000, -40},
      {61.25, 40, 70, -1000, 100}, {420, 50, 600, 40000, -70},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kcas);
    const double target = KCAStoKTAS(r.kcas, r.h, r.tempF);
    testing::internal::CaptureStdout();
    const double k = findKCAS(target, r.low, r.high, r.h, r.tempF);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(k, r.kcas, 1e-9);
    EXPECT_LE(std::fabs(KCAStoKTAS(k, r.h, r.tempF) - target), 1e-10);
  }
}

TEST(FindKCAS, FirstMidpointOnTargetReturnsItExactly) {
  EXPECT_EQ(findKCAS(KCAStoKTAS(100, 2500, 48), 0, 200, 2500, 48), 100.0);
}

// A target that is not a number can never be reached: the search says so and gives the
// first midpoint back.
TEST(FindKCAS, NotANumberTargetFails) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(findKCAS(std::numeric_limits<double>::quiet_NaN(), 0, 400, 2500, 48), 200.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed\n");
}

TEST(FindKCAS, SymmetricBracketFindsZeroAndFails) {
  for (double target : {1e-9, 50.0, 299.0}) {
    SCOPED_TRACE(target);
    testing::internal::CaptureStdout();
    EXPECT_EQ(findKCAS(target, -300, 300, 0, 59), 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed\n");
  }
}

}  // namespace
}  // namespace vestrel
