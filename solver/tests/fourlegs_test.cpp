#include "solver/fourlegs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "airspeed/airspeed.h"
#include "core/angles.h"

namespace vestrel {
namespace {

// Four legs made by the forward model: wind 15 kt from 250, calibrated 100 kt (indicated
// 104.5 with a correction of -4.5) on headings 10, 100, 190, 280 at 5500 ft and 40 F.
std::array<LegObservation, 4> fourlegs() {
  std::array<LegObservation, 4> legs{};
  const double headings[] = {10, 100, 190, 280};
  for (int i = 0; i < 4; ++i) {
    const auto [gs, track] = gndspeedtrack(100, headings[i], 5500, 40, 250, 15);
    legs[i] = {gs, 104.5, track, 5500, 40};
  }
  return legs;
}

FourLegSolution solve(const std::array<LegObservation, 4>& l) {
  return solvefourlegs(l[0], l[1], l[2], l[3]);
}

TEST(FourLegs, LegsFromTheForwardModelGiveBackTheirWindAndCorrection) {
  const FourLegSolution s = solve(fourlegs());
  const double beta = 250 * pi / 180.0;
  EXPECT_EQ(s.solvedcount, 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(s.solved[k]);
    EXPECT_TRUE(s.plausible[k]);
    EXPECT_EQ(s.failure[k], "");
    EXPECT_NEAR(s.combinations[k][2], -4.5, 1e-9);
  }
  EXPECT_NEAR(s.mean[0], -15 * std::sin(beta), 1e-9);
  EXPECT_NEAR(s.mean[1], -15 * std::cos(beta), 1e-9);
  EXPECT_NEAR(s.mean[2], -4.5, 1e-9);
  EXPECT_LT(s.csd, 1e-8);
  EXPECT_LT(s.tassd, 1e-8);
  // Each combination converts indicated plus its c, the calibrated 100 kt.
  EXPECT_NEAR(s.tasmean, KCAStoKTAS(100, 5500, 40), 1e-9);
  EXPECT_EQ(s.suspectleg, 0);
}

// A ground speed typed 100 kt too high spoils the three combinations that hold its leg.
TEST(FourLegs, AGrossErrorInOneLegNamesThatLeg) {
  for (int bad = 1; bad <= 4; ++bad) {
    SCOPED_TRACE(bad);
    std::array<LegObservation, 4> legs = fourlegs();
    legs[bad - 1].groundspeed += 100;
    const FourLegSolution s = solve(legs);
    EXPECT_EQ(s.suspectleg, bad);
    for (int k = 0; k < 4; ++k) {
      const auto& which = FourLegSolution::legsof[k];
      const bool holdsbad = which[0] == bad || which[1] == bad || which[2] == bad;
      EXPECT_EQ(s.plausible[k], !holdsbad) << "combination " << k;
    }
    EXPECT_GT(s.csd, 1.0);
  }
}

// Small errors show as spread, pinned on no leg.
TEST(FourLegs, ASmallErrorShowsAsSpreadOnly) {
  std::array<LegObservation, 4> legs = fourlegs();
  legs[1].groundspeed += 1;
  const FourLegSolution s = solve(legs);
  EXPECT_EQ(s.suspectleg, 0);
  EXPECT_GT(s.csd, 0.05);
  EXPECT_LT(s.csd, 2.0);
}

// Legs 1 and 2 alike: the combinations that hold both meet a singular Jacobian and are
// reported, the other two still solve and make the mean.
TEST(FourLegs, AFailedCombinationIsReportedNotThrown) {
  std::array<LegObservation, 4> legs = fourlegs();
  legs[1] = legs[0];
  const FourLegSolution s = solve(legs);
  EXPECT_EQ(s.solvedcount, 2);
  EXPECT_EQ(s.solved, (std::array<bool, 4>{false, true, true, false}));
  EXPECT_EQ(s.failure[0], "singular matrix");
  EXPECT_EQ(s.failure[3], "singular matrix");
  EXPECT_TRUE(std::isnan(s.tas[0]));
  EXPECT_FALSE(s.plausible[0]);
  EXPECT_NEAR(s.mean[2], -4.5, 1e-9);
  EXPECT_LT(s.csd, 1e-8);
  EXPECT_EQ(s.suspectleg, 0);
}

TEST(FourLegs, NothingSolvedLeavesEveryFigureUnknown) {
  const LegObservation same{100, 100, 0, 0, 59};
  const FourLegSolution s = solvefourlegs(same, same, same, same);
  EXPECT_EQ(s.solvedcount, 0);
  EXPECT_TRUE(std::isnan(s.mean[2]));
  EXPECT_TRUE(std::isnan(s.tasmean));
  EXPECT_TRUE(std::isnan(s.csd));
  EXPECT_EQ(s.suspectleg, 0);
}

}  // namespace
}  // namespace vestrel
