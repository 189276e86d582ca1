#include "solver/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/angles.h"

namespace vestrel {
namespace {

State solve(const LegObservation& a, const LegObservation& b, const LegObservation& c) {
  return solvevestrel(0, 0, 0, a, b, c);
}

// Legs made by the forward model for a known wind and correction, as recorded.
struct Synthesised {
  LegObservation leg1, leg2, leg3;
};

// Wind 20 kt from 165; calibrated 110, 107, 105 (indicated 105, 102, 100 plus 5) on
// headings 0, 120, 240 at 14500, 14600, 14200 ft and 0, 5, 2 F.
Synthesised windfrom165() {
  const auto leg = [](double kcas, double heading, double h, double tempF) {
    const auto [gs, track] = gndspeedtrack(kcas, heading, h, tempF, 165, 20);
    return LegObservation{gs, kcas - 5, track, h, tempF};
  };
  return {leg(110, 0, 14500, 0), leg(107, 120, 14600, 5), leg(105, 240, 14200, 2)};
}

TEST(Solver, WorkedExamples) {
  const struct {
    const char* name;
    LegObservation leg1, leg2, leg3;
    double wx, wy, c;  // to three significant figures
  } rows[] = {
      {"first",
       {78, 86.9, 3, 2500, 48},
       {98, 86.9, 117, 2500, 48},
       {81, 86.9, 233, 2500, 48},
       10.2,
       -7.43,
       -4.27},
      {"110 kt at sea level",
       {112, 110, 10, 0, 59},
       {128, 110, 116, 0, 59},
       {93, 110, 234, 0, 59},
       20.3,
       0.139,
       0.163},
      {"different indicated airspeeds",
       {236.8, 175.5, 210, 14500, 10},
       {249.5, 180.7, 330, 14200, 5},
       {230.5, 184.0, 90, 14600, 8},
       -14.3,
       5.03,
       12.8},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const State s = solve(r.leg1, r.leg2, r.leg3);
    EXPECT_NEAR(s[0], r.wx, 0.005 * std::fabs(r.wx));
    EXPECT_NEAR(s[1], r.wy, 0.005 * std::fabs(r.wy));
    EXPECT_NEAR(s[2], r.c, 0.005 * std::fabs(r.c));
  }
}

TEST(Solver, LegsFromTheForwardModelSolveBackToTheirWindAndCorrection) {
  const Synthesised legs = windfrom165();
  const State s = solve(legs.leg1, legs.leg2, legs.leg3);
  const double beta = 165 * pi / 180.0;
  EXPECT_NEAR(s[0], -20 * std::sin(beta), 1e-9);
  EXPECT_NEAR(s[1], -20 * std::cos(beta), 1e-9);
  EXPECT_NEAR(s[2], 5, 1e-9);
  EXPECT_NEAR(s[0], -5.18, 0.005);
  EXPECT_NEAR(s[1], 19.3, 0.05);
}

TEST(Solver, CalmAirAtSeaLevelFromZeroAndFromTheAnswer) {
  const LegObservation a{100, 105, 0, 0, 59}, b{100, 105, 120, 0, 59}, c{100, 105, 240, 0, 59};
  for (double c0 : {0.0, -5.0}) {
    SCOPED_TRACE(c0);
    const State s = solvevestrel(0, 0, c0, a, b, c);
    EXPECT_NEAR(s[0], 0, 1e-9);
    EXPECT_NEAR(s[1], 0, 1e-9);
    EXPECT_NEAR(s[2], -5, 1e-9);
  }
}

TEST(Solver, ShiftingEveryIndicatedAirspeedShiftsOnlyTheCorrection) {
  const auto legs = [](double ias) {
    return solve({112, ias, 10, 0, 59}, {128, ias, 116, 0, 59}, {93, ias, 234, 0, 59});
  };
  const State at110 = legs(110);
  const State at115 = legs(115);
  EXPECT_NEAR(at115[0], at110[0], 1e-9);
  EXPECT_NEAR(at115[1], at110[1], 1e-9);
  EXPECT_NEAR(at115[2], at110[2] - 5, 1e-9);
  EXPECT_NEAR(at115[2], -4.84, 0.005);
}

TEST(Solver, ResidualIsZeroWhereTheLegAgreesWithTheState) {
  EXPECT_NEAR(rsdcloverleaf(0, 0, 0, 100, 100, 37, 0, 59), 0, 1e-9);
  EXPECT_NEAR(rsdcloverleaf(0, 20, 0, 120, 100, 0, 0, 59), 0, 1e-9);  // tailwind from the south
  EXPECT_NEAR(rsdcloverleaf(0, 0, 0, 90, 100, 0, 0, 59), 90.0 * 90 - 100.0 * 100, 1e-6);
}

// The Jacobian columns are central differences: the wind columns of a quadratic come out
// at the analytic derivative, the correction column at -2 V dV/dc.
TEST(Solver, JacobianMatchesTheDerivatives) {
  const auto [rsd, j] =
      rsdjacobian(1, 2, 0, 100, 100, 0, 0, 59, 100, 100, 90, 0, 59, 100, 100, 180, 0, 59);
  EXPECT_NEAR(rsd[0], 1 + 98.0 * 98 - 100.0 * 100, 1e-6);
  EXPECT_NEAR(j(0, 0), -2 * (0 - 1), 1e-6);
  EXPECT_NEAR(j(0, 1), -2 * (100 - 2), 1e-6);
  EXPECT_NEAR(j(1, 0), -2 * (100 - 1), 1e-6);
  EXPECT_NEAR(j(2, 1), -2 * (-100 - 2), 1e-6);
  for (int leg = 0; leg < 3; ++leg) EXPECT_NEAR(j(leg, 2), -200, 1e-5);
}

// The residuals a solve evaluates, counted through its own residual.
long evaluations = 0;
double countedresidual(double wx, double wy, double correction, double groundspeed, double kias,
                       double track, double pressAlt, double tempF) {
  ++evaluations;
  return rsdcloverleaf(wx, wy, correction, groundspeed, kias, track, pressAlt, tempF);
}

// 100 steps of 21 residuals, and no fewer when the state is exact from the start: no step
// looks at how far it went. The count is the solve's cost, and its answer is the one the
// residual it is handed gives.
TEST(Solver, EverySolveMakes21By100ResidualEvaluations) {
  const struct {
    const char* name;
    State start;
    LegObservation leg1, leg2, leg3;
  } rows[] = {
      {"first worked example",
       {0, 0, 0},
       {78, 86.9, 3, 2500, 48},
       {98, 86.9, 117, 2500, 48},
       {81, 86.9, 233, 2500, 48}},
      {"already exact at the start",
       {0, 0, -5},
       {100, 105, 0, 0, 59},
       {100, 105, 120, 0, 59},
       {100, 105, 240, 0, 59}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    evaluations = 0;
    const State counted =
        solvevestrel(r.start[0], r.start[1], r.start[2], r.leg1, r.leg2, r.leg3, countedresidual);
    EXPECT_EQ(evaluations, 21 * 100);
    EXPECT_EQ(counted, solvevestrel(r.start[0], r.start[1], r.start[2], r.leg1, r.leg2, r.leg3));
  }
  evaluations = 0;
  rsdjacobian(0, 0, 0, 78, 86.9, 3, 2500, 48, 98, 86.9, 117, 2500, 48, 81, 86.9, 233, 2500, 48,
              countedresidual);
  EXPECT_EQ(evaluations, 21);
}

// Converged, the same Newton steps stop once a step moves the state by under 1e-12 kt: the
// hundred steps' answer to its last bits, in a handful of steps (an exact start in one), and
// exactly the hundred where asked.
TEST(Solver, ConvergedNewtonStopsWithTheHundredStepsAnswer) {
  const Synthesised flown = windfrom165();
  const struct {
    const char* name;
    State start;
    LegObservation leg1, leg2, leg3;
    int moststeps;
  } rows[] = {
      {"first worked example",
       {0, 0, 0},
       {78, 86.9, 3, 2500, 48},
       {98, 86.9, 117, 2500, 48},
       {81, 86.9, 233, 2500, 48},
       8},
      {"different indicated airspeeds",
       {0, 0, 0},
       {236.8, 175.5, 210, 14500, 10},
       {249.5, 180.7, 330, 14200, 5},
       {230.5, 184.0, 90, 14600, 8},
       8},
      {"the forward model's", {0, 0, 0}, flown.leg1, flown.leg2, flown.leg3, 8},
      {"already exact at the start",
       {0, 0, -5},
       {100, 105, 0, 0, 59},
       {100, 105, 120, 0, 59},
       {100, 105, 240, 0, 59},
       1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const State hundred = solvevestrel(r.start[0], r.start[1], r.start[2], r.leg1, r.leg2, r.leg3);
    evaluations = 0;
    const State converged = solvenewton(r.start[0], r.start[1], r.start[2], r.leg1, r.leg2, r.leg3,
                                        Iteration::converged, countedresidual);
    EXPECT_LE(evaluations, 21 * r.moststeps);
    EXPECT_GE(evaluations, 21);
    EXPECT_LT((converged - hundred).cwiseAbs().maxCoeff(), 1e-11);
    evaluations = 0;
    EXPECT_EQ(solvenewton(r.start[0], r.start[1], r.start[2], r.leg1, r.leg2, r.leg3,
                          Iteration::fixed, countedresidual),
              hundred);
    EXPECT_EQ(evaluations, 21 * 100);
  }
}

// Least squares over more legs likewise: converged, within 1e-11 kt of the hundred steps.
TEST(Solver, ConvergedLeastSquaresGivesTheHundredStepsAnswer) {
  for (int n = 3; n <= 8; ++n) {
    SCOPED_TRACE(n);
    std::vector<LegObservation> legs;
    for (int k = 0; k < n; ++k) {
      const double heading = 360.0 * k / n + 7 * (k % 3);
      const auto [gs, track] = gndspeedtrack(104 - 1.5, heading, 5500, 41, 300, 18);
      legs.push_back(
          {gs + 0.3 * ((k * 7) % 5 - 2), 104, track + 0.4 * ((k * 3) % 5 - 2), 5500, 41});
    }
    const State hundred = solveleastsquares(0, 0, 0, legs);
    const State converged = solveleastsquares(0, 0, 0, legs, Iteration::converged);
    EXPECT_LT((converged - hundred).cwiseAbs().maxCoeff(), 1e-11);
    EXPECT_NEAR(converged[2], -1.5, 1);
  }
}

TEST(Solver, SingularJacobianFailsAtTheFirstStep) {
  const struct {
    const char* name;
    LegObservation leg1, leg2, leg3;
  } rows[] = {
      {"three identical legs",
       {90, 86.9, 45, 2500, 48},
       {90, 86.9, 45, 2500, 48},
       {90, 86.9, 45, 2500, 48}},
      {"indicated airspeed zero",
       {78, 0, 3, 2500, 48},
       {98, 0, 117, 2500, 48},
       {81, 0, 233, 2500, 48}},
      {"fifteen zeros", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      solve(r.leg1, r.leg2, r.leg3);
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "singular matrix");
    }
  }
}

// Failures of the conversions reach the caller of the solve unchanged.
TEST(Solver, FailuresOfTheConversionsPassThroughUnchanged) {
  const LegObservation good2{98, 86.9, 117, 2500, 48}, good3{81, 86.9, 233, 2500, 48};
  const auto expectdomain = [&](const LegObservation& leg1, const char* message) {
    try {
      solve(leg1, good2, good3);
      ADD_FAILURE() << "no failure";
    } catch (const std::domain_error& e) {
      EXPECT_STREQ(e.what(), message);
    }
  };
  expectdomain({78, 86.9, 3, 2500, -460}, "square root of a negative number");
  expectdomain({78, 86.9, 3, 1e8, 48}, "division by zero");
  expectdomain({78, 86.9, INFINITY, 2500, 48}, "sine of an infinite angle");
  try {
    solve({78, 1e60, 3, 2500, 48}, good2, good3);
    ADD_FAILURE() << "no failure";
  } catch (const std::overflow_error& e) {
    EXPECT_STREQ(e.what(), "power overflows");
  }
}

TEST(Solver, NotANumberIsCarriedToTheState) {
  const State s =
      solve({78, 86.9, 3, 2500, NAN}, {98, 86.9, 117, 2500, 48}, {81, 86.9, 233, 2500, 48});
  EXPECT_TRUE(s.array().isNaN().any());
}

TEST(Gndspeedtrack, ForwardModelAtSeaLevel) {
  const struct {
    double heading, winddirection, wind, kcas;
    double groundspeed, track, tolerance;
  } rows[] = {
      {0, 165, 20, 100, 119.4, 357.5, 0.05},  {120, 165, 20, 100, 87.0, 110.6, 0.05},
      {240, 165, 20, 100, 96.8, 251.5, 0.05}, {90, 0, 0, 100, 100, 90, 1e-9},
      {300, 0, 0, 100, 100, 300, 1e-9},       {0, 0, 20, 100, 80, 0, 1e-9},
      {0, 90, 20, 0, 20, 270, 1e-9},          {-0.0, 0, 0, 100, 100, 0, 1e-9},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message()
                 << "heading " << r.heading << " wind " << r.wind << " from " << r.winddirection);
    const auto [gs, track] = gndspeedtrack(r.kcas, r.heading, 0, 59, r.winddirection, r.wind);
    EXPECT_NEAR(gs, r.groundspeed, r.tolerance);
    EXPECT_NEAR(track, r.track, r.tolerance);
    EXPECT_FALSE(std::signbit(track));
  }
}

TEST(Gndspeedtrack, FailuresOfTheConversionPassThrough) {
  EXPECT_THROW(gndspeedtrack(100, 0, 0, -500, 165, 20), std::domain_error);
}

}  // namespace
}  // namespace vestrel
