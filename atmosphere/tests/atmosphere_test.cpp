#include "atmosphere/atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/checkedmath.h"

namespace vestrel {
namespace {

TEST(Constants, HaveTheirExactValues) {
  EXPECT_EQ(FtoR, 459.7);
  EXPECT_EQ(T0, 59 + 459.7);
  EXPECT_EQ(P0, 14.69);
  EXPECT_EQ(g0, 32.174);
  EXPECT_EQ(R, 1716.5);
}

TEST(Atmosphere, SeaLevelIsExact) {
  EXPECT_EQ(lapserate(0), -0.003566);
  EXPECT_EQ(temperature(0), T0);
  EXPECT_EQ(pressureratio(0), 1.0);
}

TEST(Atmosphere, BreakpointBelongsToTheLayerBelow) {
  const struct {
    double h, below, at, above;
  } rows[] = {
      {36089, -0.003566, -0.003566, 0.0},
      {65617, 0.0, 0.0, 0.000549},
      {104987, 0.000549, 0.000549, 0.001536},
      {154199, 0.001536, 0.001536, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.h);
    EXPECT_EQ(lapserate(std::nextafter(r.h, 0.0)), r.below);
    EXPECT_EQ(lapserate(r.h), r.at);
    EXPECT_EQ(lapserate(std::nextafter(r.h, 1e9)), r.above);
  }
  EXPECT_EQ(lapserate(1e12), 0.0);
  EXPECT_EQ(lapserate(-1e12), -0.003566);
}

TEST(Atmosphere, TemperatureIsContinuousThroughTheLayers) {
  const double tropopause = T0 - 0.003566 * 36089;
  EXPECT_EQ(temperature(36089), tropopause);
  EXPECT_NEAR(tropopause, 390, 0.5);
  EXPECT_EQ(temperature(50000), tropopause);
  EXPECT_EQ(temperature(65617), tropopause);
  EXPECT_NEAR(temperature(104987), 412, 0.5);
  EXPECT_NEAR(temperature(154199), 487, 0.5);
  EXPECT_EQ(temperature(1e7), temperature(154199));
  for (double h : {36089.0, 65617.0, 104987.0, 154199.0}) {
    SCOPED_TRACE(h);
    EXPECT_NEAR(temperature(h + 1e-6), temperature(h), 1e-8);
    EXPECT_NEAR(temperature(h - 1e-6), temperature(h), 1e-8);
  }
}

TEST(Atmosphere, PressureRatioIsContinuousAndFallsThroughEveryBreakpoint) {
  const struct {
    double h, ratio, halfunit;
  } rows[] = {
      {36089, 0.22, 0.005},        {65617, 5.40e-2, 0.005e-2},  {104987, 8.57e-3, 0.005e-3},
      {154199, 1.10e-3, 0.005e-3}, {100000, 1.08e-2, 0.005e-2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.h);
    EXPECT_NEAR(pressureratio(r.h), r.ratio, r.halfunit);
    EXPECT_NEAR(pressureratio(r.h + 1e-6), pressureratio(r.h), 1e-10);
    EXPECT_GT(pressureratio(r.h - 1), pressureratio(r.h));
    EXPECT_GT(pressureratio(r.h), pressureratio(r.h + 1));
  }
}

TEST(Atmosphere, PressureAt10000ft) { EXPECT_NEAR(pressureratio(10000) * P0, 10.1, 0.005); }

TEST(Atmosphere, Density) {
  EXPECT_NEAR(density(0), 0.00237, 0.00005);
  EXPECT_NEAR(density(5000), 0.00205, 0.00005);
  EXPECT_EQ(density(0), 144.0 * 1.0 * P0 / R / T0);
}

TEST(Atmosphere, BelowSeaLevelLayerOneGoesOn) {
  EXPECT_NEAR(temperature(-1000), 522, 0.5);
  EXPECT_NEAR(pressureratio(-1000), 1.04, 0.005);
  EXPECT_NEAR(density(-1000), 2.45e-3, 0.005e-3);
}

TEST(Atmosphere, FarAboveThePressureUnderflowsToZeroWithoutFailure) {
  EXPECT_GT(pressureratio(1.85e7), 0.0);
  EXPECT_EQ(pressureratio(1.95e7), 0.0);
  EXPECT_EQ(pressureratio(1e300), 0.0);
  EXPECT_EQ(density(1e9), 0.0);
  EXPECT_EQ(temperature(1.95e7), temperature(154199));
}

TEST(Atmosphere, PowerOverflowsOnlyAbsurdlyFarBelowSeaLevel) {
  EXPECT_TRUE(std::isfinite(pressureratio(-6e63)));
  EXPECT_THROW(pressureratio(-7e63), std::overflow_error);
  EXPECT_THROW(density(-1e100), std::overflow_error);
}

TEST(Atmosphere, LayerFunctions) {
  EXPECT_NEAR(pressureratio_linearlapse(0.5, g0, R, lapse1), std::pow(0.5, 5.2558), 1e-4);
  EXPECT_EQ(pressureratio_zerolapse(400, 0, g0, R), 1.0);
  EXPECT_EQ(pressureratio_zerolapse(400, 1000, g0, R), std::exp(-g0 * 1000 / R / 400));
  EXPECT_THROW(pressureratio_linearlapse(0.5, g0, R, 0.0), std::domain_error);
  EXPECT_THROW(pressureratio_zerolapse(0.0, 1000, g0, R), std::domain_error);
}

TEST(Atmosphere, NotANumberAndInfinityAreCarried) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(temperature(nan)));
  EXPECT_TRUE(std::isnan(pressureratio(nan)));
  EXPECT_EQ(pressureratio(std::numeric_limits<double>::infinity()), 0.0);
}

// The search counts its evaluations through the function it is given.
struct Counted {
  double (*f)(double);
  int* count;
  double operator()(double x) const {
    ++*count;
    return f(x);
  }
};

TEST(Findval, HalfTheSeaLevelPressureAt17970ft) {
  int evaluations = 0;
  testing::internal::CaptureStdout();
  const double h = findval(Counted{pressureratio, &evaluations}, 0.5, -1000, 100000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NEAR(h, 17970, 0.5);
  EXPECT_GT(h, 17969.5);
  EXPECT_LE(std::fabs(pressureratio(h) - 0.5), 1e-10);
  EXPECT_EQ(evaluations, 97);  // the first midpoint, then 32 passes of three
}

TEST(Findval, MidpointAlreadyOnTargetNeedsNoPass) {
  int evaluations = 0;
  const double x = findval(Counted{[](double v) { return 3 * v; }, &evaluations}, 150, 0, 100);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(evaluations, 1);
}

TEST(Findval, BothEndsOnOneSideAndTheMidpointOnTheOtherFailsAfterOnePass) {
  int evaluations = 0;
  testing::internal::CaptureStdout();
  const double x = findval(Counted{[](double v) { return v * v; }, &evaluations}, 1, -2, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed\n");
  EXPECT_EQ(x, 0);
  EXPECT_EQ(evaluations, 4);
}

TEST(Findval, FailuresOfTheFunctionPassThrough) {
  EXPECT_THROW(findval([](double) -> double { throw std::overflow_error("x"); }, 0, 0, 1),
               std::overflow_error);
}

// Brackets that cannot hold the target: the search stops with "failed" once the bracket
// stops moving, instead of repeating its last pass for ever.
TEST(Findval, BracketWithoutTheTargetEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    double (*f)(double);
    double val, low, high;
    const char* output;
  } rows[] = {
      {"target above both ends", [](double v) { return v; }, 5, 0, 1, "failed\n"},
      {"target below both ends", [](double v) { return v; }, -5, 0, 1, "failed\n"},
      {"target exactly at the high end", [](double v) { return 1 - v; }, 0, -1, 1, "failed\n"},
      {"no double close enough", [](double v) { return v < 0.3 ? 0.0 : 1.0; }, 0.5, 0, 1,
       "failed\n"},
      {"ends swapped", [](double v) { return v; }, 5, 1, 0, "failed\n"},
      {"half-infinite bracket", [](double) { return 1.0; }, 0, 0, inf, "failed\n"},
      {"constant function", [](double) { return 1.0; }, 0, -1, 1, "failed\n"},
      {"sum of the ends overflows", [](double) { return 1.0; }, 0, 1.5e308, 1.7e308, "failed\n"},
      {"not-a-number end", [](double) { return 1.0; }, 0, nan, 1, "failed\n"},
      // A not-a-number residual never converges: the first pass ends the search.
      {"infinite bracket", [](double v) { return v; }, 5, -inf, inf, "failed\n"},
      {"not-a-number target", [](double v) { return v; }, nan, 0, 1, "failed\n"},
      {"not-a-number at the first midpoint",
       [](double v) { return v == 0.5 ? std::numeric_limits<double>::quiet_NaN() : v; }, 0.25, 0, 1,
       "failed\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    int evaluations = 0;
    testing::internal::CaptureStdout();
    findval(Counted{r.f, &evaluations}, r.val, r.low, r.high);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.output);
    EXPECT_LT(evaluations, 3 * 1100);
  }
}

}  // namespace
}  // namespace vestrel
