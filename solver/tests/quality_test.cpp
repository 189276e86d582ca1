/*
 * Solves three legs from a zero start and compares what solutionquality makes of the legs and the
 * state with theory or worked numbers: uncertainties, convergence, closest tracks, wind ratio and
 * tip angle. Some convergence checks skip the solve and hand in a chosen state. The rules for
 * closest tracks, plausible corrections, tip angles and failure texts are also called directly,
 * with edge cases such as NaN, tracks across north and coincident tips.
 */
#include "solver/quality.h"

#include <gtest/gtest.h>

#include <cmath>

#include "airspeed/airspeed.h"

namespace vestrel {
namespace {

struct Legs {
  LegObservation leg1, leg2, leg3;
};

SolutionQuality quality(const Legs& l) {
  return solutionquality(l.leg1, l.leg2, l.leg3, solvevestrel(0, 0, 0, l.leg1, l.leg2, l.leg3));
}

// The numbers of a leg are ground speed, indicated airspeed, track, pressure altitude in feet and
// temperature in Fahrenheit: leg 1 made 78 kt on track 3 at 86.9 KIAS.
const Legs first{{78, 86.9, 3, 2500, 48}, {98, 86.9, 117, 2500, 48}, {81, 86.9, 233, 2500, 48}};

// Mistyped legs, found with the solver: no wind and correction satisfy all three.
const Legs nofit{
    {60.9, 51, 98.9, 2500, 48}, {124.8, 72, 27.3, 2500, 48}, {64.7, 129, 152.1, 2500, 48}};

// In calm air at sea level the tips lie on a circle of radius TAS. A 0.5 kt error on one leg
// moves the radius by a third of it; a 1 deg track error moves it by nothing to first order.
TEST(SolutionQuality, UncertaintyOfTheCorrectionMatchesTheory) {
  const SolutionQuality q =
      quality({{100, 100, 0, 0, 59}, {100, 100, 120, 0, 59}, {100, 100, 240, 0, 59}});
  // Three independent errors of 0.5/3 kt add as a root sum of squares: sqrt(3) * 0.5/3 = 0.289 kt.
  EXPECT_NEAR(q.csigma, 0.5 / std::sqrt(3.0), 0.01 * 0.5 / std::sqrt(3.0));
  EXPECT_TRUE(q.converged);
  EXPECT_NEAR(q.windratio, 0, 1e-9);
}

TEST(SolutionQuality, CloseTracksGiveAFarLargerUncertainty) {
  Legs worse = first;
  worse.leg2.track = 13;
  const SolutionQuality good = quality(first);
  const SolutionQuality bad = quality(worse);
  EXPECT_GT(bad.csigma, 10 * good.csigma);
  EXPECT_EQ(bad.closestangle, 10);
  EXPECT_EQ(bad.closestlegs, (std::array<int, 2>{1, 2}));
}

TEST(SolutionQuality, FirstWorkedExample) {
  const SolutionQuality q = quality(first);
  const State s = solvevestrel(0, 0, 0, first.leg1, first.leg2, first.leg3);
  EXPECT_TRUE(q.converged);
  EXPECT_NEAR(q.csigma, 0.29, 0.01);
  EXPECT_NEAR(q.windspeedsigma, 0.41, 0.01);
  EXPECT_NEAR(q.winddirectionsigma, 2.0, 0.05);
  // Exact equality holds only if the quality converts indicated airspeed plus solved correction
  // just as here; with c = -4.27, 82.63 KCAS becomes 85.55 KTAS.
  for (int leg = 0; leg < 3; ++leg) EXPECT_EQ(q.tas[leg], KCAStoKTAS(86.9 + s[2], 2500, 48));
  EXPECT_NEAR(q.tas[0], 85.55, 0.005);
  EXPECT_NEAR(q.closestangle, 114, 1e-9);  // tracks 3 and 117
  EXPECT_EQ(q.closestlegs, (std::array<int, 2>{1, 2}));
  EXPECT_NEAR(q.windratio, std::sqrt(s[0] * s[0] + s[1] * s[1]) / q.tas[0], 1e-12);
}

TEST(SolutionQuality, TrackAnglesWrapAroundNorth) {
  // Tracks 355 and 15 differ by 340 as plain numbers but by 20 across north; the next closest
  // pair, 120 and 15, is 105 apart.
  const SolutionQuality q =
      quality({{100, 100, 355, 0, 59}, {100, 100, 120, 0, 59}, {100, 100, 15, 0, 59}});
  EXPECT_NEAR(q.closestangle, 20, 1e-9);
  EXPECT_EQ(q.closestlegs, (std::array<int, 2>{1, 3}));
}

TEST(SolutionQuality, StrongWind) {
  // The indicated airspeed equals the calibrated 100 kt, so the correction is 0 and, at sea level
  // and 59 F, the wind ratio is 85 / 100.
  const auto leg = [](double heading) {
    const auto [gs, track] = gndspeedtrack(100, heading, 0, 59, 200, 85);
    return LegObservation{gs, 100, track, 0, 59};
  };
  const SolutionQuality q = quality({leg(0), leg(120), leg(240)});
  EXPECT_TRUE(q.converged);
  EXPECT_NEAR(q.windratio, 0.85, 1e-9);
}

TEST(SolutionQuality, LegsThatNoWindFitsHaveNotConverged) {
  EXPECT_FALSE(quality(nofit).converged);
  // Ordered comparisons with NaN are false, so a check that only looks for a residual above a
  // limit would take this state as converged.
  EXPECT_FALSE(solutionquality(first.leg1, first.leg2, first.leg3, State(NAN, 0, 0)).converged);
  // The solution is about (10.2, -7.43, -4.27): a state a few tenths of a knot away must already
  // be refused.
  EXPECT_FALSE(solutionquality(first.leg1, first.leg2, first.leg3, State(10, -7, -4)).converged);
}

// One of the nudged solves meets an exactly singular Jacobian.
TEST(SolutionQuality, AFailedNudgedSolveLeavesTheUncertaintyUnknown) {
  const Legs legs{
      {39.9, 90, 170.0, 2500, 48}, {42.9, 90, 197.8, 2500, 48}, {54.5, 90, 218.9, 2500, 48}};
  Legs nudged = legs;
  nudged.leg1.track += trackresolution;
  // Confirms the premise first: this nudge really makes the solve throw. The quality must absorb
  // that exception and report NaN, while convergence is still judged on the unnudged solution.
  EXPECT_THROW(solvevestrel(0, 0, 0, nudged.leg1, nudged.leg2, nudged.leg3), std::runtime_error);
  const SolutionQuality q = quality(legs);
  EXPECT_TRUE(std::isnan(q.csigma));
  EXPECT_TRUE(std::isnan(q.windspeedsigma));
  EXPECT_TRUE(std::isnan(q.winddirectionsigma));
  EXPECT_TRUE(q.converged);
}

// Any number of legs, the angle the short way round north; legs numbered from 1.
TEST(SolutionQuality, ClosestTracksOfFourLegs) {
  const auto leg = [](double track) { return LegObservation{100, 100, track, 0, 59}; };
  const ClosestTracks c = closesttracks({leg(10), leg(100), leg(190), leg(355)});
  EXPECT_NEAR(c.angle, 15, 1e-9);
  EXPECT_EQ(c.legs, (std::array<int, 2>{1, 4}));
  // A single leg forms no pair: the angle stays infinite and the leg numbers 0, which no leg has.
  const ClosestTracks none = closesttracks({leg(10)});
  EXPECT_TRUE(std::isinf(none.angle));
  EXPECT_EQ(none.legs, (std::array<int, 2>{0, 0}));
}

TEST(SolutionQuality, PlausibleCorrections) {
  // Two limits show in the rows. 15 kt passes at 200 KIAS and 15.01 does not; a lower airspeed
  // tightens the limit, so -15 at 100 passes (15%) but -13.1 at 86.9 fails (15.07%). Zero airspeed
  // and NaN are implausible whatever the other number.
  const struct {
    double c, kias;
    bool plausible;
  } rows[] = {
      {-4.3, 86.9, true},   {15, 200, true},     {-15, 100, true}, {15.01, 200, false},
      {-13.1, 86.9, false}, {34.8, 86.9, false}, {0, 0, false},    {-60, 50, false},
      {NAN, 86.9, false},   {2, NAN, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(plausiblecorrection(r.c, r.kias), r.plausible) << r.c << " kt at " << r.kias;
}

TEST(SolutionQuality, TipAngle) {
  const auto angle = [](double gs1, double tk1, double gs2, double tk2, double gs3, double tk3) {
    return tipangle({gs1, 90, tk1, 0, 59}, {gs2, 90, tk2, 0, 59}, {gs3, 90, tk3, 0, 59});
  };
  EXPECT_NEAR(angle(100, 0, 100, 120, 100, 240), 60, 1e-9);
  // The result is the triangle's largest angle. The middle tip sees the other two across the long
  // arc of the circle: (360 - 60) / 2 = 150.
  EXPECT_NEAR(angle(100, 0, 100, 30, 100, 60), 150, 1e-9);  // tracks 30 deg apart
  EXPECT_NEAR(angle(100, 90, 0, 0, 100, 270), 180, 1e-9);   // tips on one line
  EXPECT_EQ(angle(100, 90, 100, 450, 50, 0), 180);          // two tips coincide
  EXPECT_TRUE(std::isnan(angle(NAN, 90, 100, 0, 50, 0)));
  EXPECT_LT(quality(first).tipangle, flattips);
}

// A ground speed typed 198 for 98: the circle through the tips gives a correction no
// instrument has, and the quality says so though the legs are satisfied.
TEST(SolutionQuality, AMistypedGroundSpeedIsImplausible) {
  Legs typo = first;
  typo.leg2.groundspeed = 198;
  const SolutionQuality q = quality(typo);
  EXPECT_TRUE(q.converged);
  EXPECT_FALSE(q.plausible);
  EXPECT_TRUE(quality(first).plausible);
}

TEST(SolutionQuality, FailureReasons) {
  const LegObservation a{78, 86.9, 3, 2500, 48}, b{98, 86.9, 117, 2500, 48},
      c{81, 86.9, 233, 2500, 48};
  LegObservation cold = b, samec = c, still = a;
  cold.tempF = -500;
  samec.groundspeed = a.groundspeed;
  // Track 363 points the same way as 3, so the comparison of tracks has to ignore full turns.
  samec.track = a.track + 360;
  still.kias = 0;
  LegObservation still2 = b, still3 = c;
  still2.kias = still3.kias = 0;
  const struct {
    const char* name;
    std::vector<LegObservation> legs;
    const char* reason;
  } rows[] = {
      {"below absolute zero",
       {a, cold, c},
       "The outside air temperature of leg 2 is below absolute zero: check its numbers"},
      {"same track and ground speed",
       {a, b, samec},
       "Legs 1 and 3 have the same track and ground speed: the wind cannot be solved"},
      {"fourth leg like the second",
       {a, b, c, b},
       "Legs 2 and 4 have the same track and ground speed: the wind cannot be solved"},
      {"no indicated airspeed",
       {still, still2, still3},
       "The indicated airspeed is 0 on every leg: the correction cannot be solved"},
      {"nothing known", {a, b, c}, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(solvefailurereason(r.legs), r.reason) << r.name;
}

}  // namespace
}  // namespace vestrel
