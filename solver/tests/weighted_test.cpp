#include "solver/weighted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/angles.h"
#include "core/checkedmath.h"

namespace vestrel {
namespace {

using Legs = std::vector<LegObservation>;

// Legs flown in the forward model at calibrated kias + c on the given headings.
Legs flown(const std::vector<double>& headings, double kias, double c, double windfrom,
           double windspeed, double alt, double tempF) {
  Legs legs;
  for (double heading : headings) {
    const auto [gs, track] = gndspeedtrack(kias + c, heading, alt, tempF, windfrom, windspeed);
    legs.push_back({gs, kias, track, alt, tempF});
  }
  return legs;
}

// n headings evenly round the compass.
std::vector<double> evenly(int n) {
  std::vector<double> headings;
  for (int i = 0; i < n; ++i) headings.push_back(360.0 * i / n);
  return headings;
}

const Legs firstexample{
    {78, 86.9, 3, 2500, 48}, {98, 86.9, 117, 2500, 48}, {81, 86.9, 233, 2500, 48}};

// Upper points of the chi-square distribution as the tables give them; 1% and 5%.
TEST(ChiSquare, ProbabilityAtTheTablesPoints) {
  const struct {
    int freedom;
    double chisquare, probability;
  } rows[] = {
      {1, 6.634896601021214, 0.01},  {2, 9.210340371976182, 0.01}, {3, 11.344866730144373, 0.01},
      {4, 13.276704135987622, 0.01}, {5, 15.08627246938899, 0.01}, {1, 3.841458820694124, 0.05},
      {5, 11.070497693516351, 0.05}, {3, 1.0, 0.8012519569012},
  };
  for (const auto& r : rows)
    EXPECT_NEAR(chisquareprobability(r.chisquare, r.freedom), r.probability, 1e-12 * r.probability)
        << r.chisquare << " on " << r.freedom;
}

TEST(ChiSquare, Ends) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(chisquareprobability(0, 1), 1);
  EXPECT_EQ(chisquareprobability(-2, 4), 1);
  EXPECT_EQ(chisquareprobability(inf, 3), 0);
  EXPECT_EQ(chisquareprobability(5000, 5), 0);
  EXPECT_TRUE(std::isnan(chisquareprobability(nan, 2)));
  EXPECT_TRUE(std::isnan(chisquareprobability(1, 0)));
}

// Three legs have no freedom left: the weighted fit is the exact solution, whatever the
// weights.
TEST(Weighted, ThreeLegsAreTheExactSolution) {
  Legs ownsigmas = firstexample;
  ownsigmas[0].sigma = {2, 5, 0.1};
  ownsigmas[2].sigma.groundspeed = 0.05;
  const struct {
    const char* name;
    Legs legs;
  } rows[] = {
      {"first worked example", firstexample},
      {"each leg its own airspeed, altitude and temperature",
       {{236.8, 175.5, 210, 14500, 10},
        {249.5, 180.7, 330, 14200, 5},
        {230.5, 184.0, 90, 14600, 8}}},
      {"a wind of 85% of the true airspeed", flown({0, 120, 240}, 100, 0, 200, 85, 0, 59)},
      {"legs with sigmas of their own", ownsigmas},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const State exact = solvevestrel(0, 0, 0, r.legs[0], r.legs[1], r.legs[2]);
    const WeightedFit fit = solveweighted(r.legs);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(fit.state[i], exact[i], 1e-9 * (1 + std::fabs(exact[i])));
    EXPECT_EQ(fit.freedom, 0);
    EXPECT_LT(fit.chisquare, 1e-12);
    EXPECT_TRUE(std::isnan(fit.probability));
    EXPECT_EQ(fit.scale, 1);
  }
  // Legs that no wind fits have no exact solution for weights to improve on: the fit is
  // where the solve ends.
  const Legs nofit{
      {60.9, 51, 98.9, 2500, 48}, {124.8, 72, 27.3, 2500, 48}, {64.7, 129, 152.1, 2500, 48}};
  const WeightedFit fit = solveweighted(nofit);
  EXPECT_EQ(fit.state, solvevestrel(0, 0, 0, nofit[0], nofit[1], nofit[2]));
  EXPECT_GT(fit.chisquare, 1);
}

// In calm air at sea level on a standard day every leg's miss has the sigma
// sqrt(0.5^2 + 0.5^2) kt: its ground speed along the air, its indicated airspeed with
// dKTAS/dKCAS = 1, its track across nothing. n legs evenly round then give c the sigma
// sqrt(0.5 / n) and each wind component sqrt(1 / n).
TEST(Weighted, SigmasInCalmAirMatchTheory) {
  for (int n : {3, 4, 5, 8}) {
    SCOPED_TRACE(n);
    const WeightedFit fit = solveweighted(flown(evenly(n), 100, 0, 0, 0, 0, 59));
    EXPECT_NEAR(fit.csigma, std::sqrt(0.5 / n), 1e-6);
    EXPECT_NEAR(fit.covariance(0, 0), 1.0 / n, 1e-6);
    EXPECT_NEAR(fit.covariance(1, 1), 1.0 / n, 1e-6);
    EXPECT_NEAR(fit.windspeedsigma, std::sqrt(1.0 / n), 1e-6);
    EXPECT_LT(fit.chisquare, 1e-12);
    EXPECT_EQ(fit.scale, 1);
    for (int leg = 0; leg < n; ++leg) EXPECT_NEAR(fit.sigmas[leg], std::sqrt(0.5), 1e-9);
  }
}

// One leg's miss and its sigma worked by hand. Heading north at 100 kt true at sea level,
// wind from 090 at 20 kt: ground velocity (-20, 100), gs sqrt(10400), the air 11.3 deg off
// the track. Ground speed counts by the cosine of that, 100 / sqrt(10400); a degree of
// track moves the tip across the air by 20 kt of crosswind times pi / 180.
TEST(Weighted, ResidualSigmaOfOneLeg) {
  const auto [gs, track] = gndspeedtrack(100, 0, 0, 59, 90, 20);
  const State wind(-20, 0, 0);
  const struct {
    const char* name;
    LegObservation leg;
    State state;
    double residual, sigma;
  } rows[] = {
      {"calm", {100, 100, 45, 0, 59}, State(0, 0, 0), 0, std::sqrt(0.5)},
      {"calm, 2 kt slow", {98, 100, 45, 0, 59}, State(0, 0, 0), -2, std::sqrt(0.5)},
      {"crosswind",
       {gs, 100, track, 0, 59},
       wind,
       0,
       std::sqrt(std::pow(0.5 * 100 / std::sqrt(10400.0), 2) + std::pow(20 * pi / 180, 2) + 0.25)},
      {"crosswind, sigmas of its own",
       {gs, 100, track, 0, 59, {1, 2, 0}},
       wind,
       0,
       std::sqrt(std::pow(100 / std::sqrt(10400.0), 2) + std::pow(40 * pi / 180, 2))},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(legresidual(r.state, r.leg), r.residual, 1e-9);
    EXPECT_NEAR(legresidualsigma(r.state, r.leg), r.sigma, 1e-7);
  }
}

// A leg read less surely weighs less: the first of four legs 2 kt off pulls c unless its own
// ground-speed sigma says it may be that far off.
TEST(Weighted, ALegsOwnSigmasWeighIt) {
  Legs legs = flown(evenly(4), 100, -3, 240, 15, 4500, 45);
  legs[0].groundspeed += 2;
  const WeightedFit pulled = solveweighted(legs);
  EXPECT_GT(std::fabs(pulled.state[2] + 3), 0.3);
  legs[0].sigma.groundspeed = 100;
  const WeightedFit weighed = solveweighted(legs);
  EXPECT_NEAR(weighed.state[2], -3, 0.01);
  EXPECT_LT(weighed.chisquare, 0.01);
}

// Every sigma doubled: the same state, a quarter of the chi-square, twice the sigmas.
TEST(Weighted, SigmasScaleWithTheReadings) {
  Legs legs = flown(evenly(5), 100, -3, 240, 15, 4500, 45);
  legs[1].groundspeed += 0.8;
  legs[3].track -= 1.5;
  Legs doubled = legs;
  for (LegObservation& l : doubled) l.sigma = {2 * gssigma, 2 * tracksigma, 2 * iassigma};
  const WeightedFit fit = solveweighted(legs), wide = solveweighted(doubled);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(wide.state[i], fit.state[i], 1e-9);
  EXPECT_NEAR(wide.chisquare, fit.chisquare / 4, 1e-9 * fit.chisquare);
  EXPECT_NEAR(wide.csigma, 2 * fit.csigma, 1e-9);
  EXPECT_EQ(fit.scale, 1);
}

// Legs that scatter more than their readings say widen the sigmas by sqrt(chi-square /
// freedom); legs that scatter less leave them the readings' own.
TEST(Weighted, ScatterBeyondTheReadingsWidensTheSigmas) {
  const Legs exact = flown(evenly(6), 100, -3, 240, 15, 4500, 45);
  Legs scattered = exact;
  const double errors[] = {3, -2.5, 2, -3, 2.5, -2};  // kt of ground speed
  for (int i = 0; i < 6; ++i) scattered[i].groundspeed += errors[i];
  const WeightedFit fit = solveweighted(exact), wide = solveweighted(scattered);
  EXPECT_EQ(fit.scale, 1);
  EXPECT_GT(wide.chisquare / wide.freedom, 4);
  EXPECT_EQ(wide.scale, std::sqrt(wide.chisquare / wide.freedom));
  EXPECT_NEAR(wide.csigma / fit.csigma, wide.scale, 0.02 * wide.scale);
  EXPECT_NEAR(wide.rms, std::sqrt(wide.residuals.squaredNorm() / 3), 1e-12);
}

TEST(Weighted, TooFewLegsAndDependentLegsThrow) {
  const LegObservation same{90, 86.9, 45, 2500, 48};
  EXPECT_THROW(solveweighted(Legs(2, same)), std::invalid_argument);
  EXPECT_THROW(solveweighted(Legs(5, same)), std::runtime_error);
}

}  // namespace
}  // namespace vestrel
