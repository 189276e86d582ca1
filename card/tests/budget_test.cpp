// The error budget carried through: what the errors the legs share move a point's c by, held
// against solving the legs with them; the curve fitted with the points' whole covariance; the
// points off it; and each configuration held to the airworthiness rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "card/handbook.h"
#include "card/reduce.h"
#include "card/report.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "flowncard.h"
#include "solver/weighted.h"

namespace vestrel {
namespace {

// Legs flown in the forward model at kias + c on headings in a wind from 240 at 15 kt, 4500
// ft and 45 F.
std::vector<LegObservation> flown(double kias, double c, const std::vector<double>& headings) {
  std::vector<LegObservation> legs;
  for (const double h : headings) {
    const auto [gs, track] = gndspeedtrack(kias + c, h, 4500, 45, 240, 15);
    legs.push_back({gs, kias, track, 4500, 45});
  }
  return legs;
}

// The legs with the wind drifted by east and north kt from the first to the last, evenly.
std::vector<LegObservation> drifted(std::vector<LegObservation> legs, double east, double north) {
  for (std::size_t i = 0; i < legs.size(); ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(legs.size() - 1);
    LegObservation& l = legs[i];
    const double x = l.groundspeed * std::sin(radians(l.track)) + f * east;
    const double y = l.groundspeed * std::cos(radians(l.track)) + f * north;
    l.groundspeed = std::hypot(x, y);
    l.track = direction(x, y);
  }
  return legs;
}

struct Moved {
  const char* name;
  std::vector<double> headings;
};

void PrintTo(const Moved& k, std::ostream* os) { *os << k.name; }

class Sensitivity : public testing::TestWithParam<Moved> {};

// What 2 F on every leg, 50 ft on every leg and a wind drifting 1 kt east or north over the
// legs move c by, as the solve's linearisation gives it, is what solving the legs so moved
// gives, to 3% (what is not straight in so small a change).
TEST_P(Sensitivity, IsWhatASolveOfTheLegsMovedGives) {
  const std::vector<LegObservation> legs = flown(90, -1, GetParam().headings);
  const double c = solveweighted(legs).state[2];
  std::vector<double> shares;
  for (std::size_t i = 0; i < legs.size(); ++i)
    shares.push_back(static_cast<double>(i) / static_cast<double>(legs.size() - 1));
  const PointSensitivity s = pointsensitivity(legs, shares, solveweighted(legs).state);
  std::vector<LegObservation> warmer = legs, higher = legs;
  for (LegObservation& l : warmer) l.tempF += 2;
  for (LegObservation& l : higher) l.pressAlt += 50;
  const struct {
    const char* what;
    double linear;
    std::vector<LegObservation> legs;
  } cases[] = {{"2 F", 2 * s.temp, warmer},
               {"50 ft", 50 * s.alt, higher},
               {"1 kt east", s.windeast, drifted(legs, 1, 0)},
               {"1 kt north", s.windnorth, drifted(legs, 0, 1)}};
  for (const auto& k : cases) {
    const double solved = solveweighted(k.legs).state[2] - c;
    EXPECT_NEAR(k.linear, solved, 0.03 * std::fabs(solved) + 1e-4) << k.what;
    EXPECT_GT(std::fabs(solved), 0.01) << k.what;  // each moves c
  }
  EXPECT_EQ(s.speedoffset, 0);  // one airspeed
  // A probe reading warm makes the air thinner than it is: a lower calibrated airspeed for
  // the same true one, so c less.
  EXPECT_LT(s.temp, 0);
}

const Moved moved[] = {{"ThreeLegs", {0, 120, 240}},
                       {"FourLegs", {0, 90, 180, 270}},
                       {"FiveLegsUneven", {10, 80, 170, 250, 300}}};

INSTANTIATE_TEST_SUITE_P(Points, Sensitivity, testing::ValuesIn(moved),
                         [](const testing::TestParamInfo<Moved>& info) {
                           return std::string(info.param.name);
                         });

// The budget's parts and the whole: a root sum of squares, each part in proportion to its
// sigma, none where it is 0.
TEST(Budget, PartsMakeTheWhole) {
  CardPoint point{1, 1, {1, 2, 3, 4}, flown(90, -1, {0, 90, 180, 270})};
  std::vector<CardRow> rows = reducecard({point});
  CardRow& r = rows.front();
  EXPECT_NEAR(r.csigma * r.csigma,
              r.csigmareadings * r.csigmareadings + r.csigmawind * r.csigmawind +
                  r.csigmashared * r.csigmashared,
              1e-12);
  EXPECT_NEAR(r.csigmashared, std::hypot(2 * r.dcdtemp, 50 * r.dcdalt), 1e-12);
  EXPECT_NEAR(r.csigmawind, r.dcdwind, 1e-12);
  const CardRow defaults = r;
  applybudget(rows, {4, 0, 2});
  EXPECT_NEAR(r.csigmawind, 2 * defaults.csigmawind, 1e-12);
  EXPECT_NEAR(r.ctemp, 2 * defaults.ctemp, 1e-12);
  EXPECT_EQ(r.calt, 0);
  applybudget(rows, {0, 0, 0});
  EXPECT_EQ(r.csigma, r.csigmareadings);
  EXPECT_EQ(r.budget.tempF, 0);
}

// Rows at speeds with the example's c, their readings' sigma given, and what one sigma of the
// probe and of the altimeter moves each by, the flight they were flown on.
CardRow budgeted(double kias, double c, double readings, double temp = 0, double alt = 0,
                 int flight = 0) {
  CardRow r{};
  r.point = static_cast<int>(kias);
  r.kias = kias;
  r.c = c;
  r.csigmareadings = readings;
  r.csigmawind = 0;
  r.ctemp = temp;
  r.calt = alt;
  r.csigmashared = std::hypot(temp, alt);
  r.csigma = std::hypot(readings, r.csigmashared);
  r.fitted = true;
  r.flight = flight;
  return r;
}

std::vector<CardRow> examplerows(double readings, double temp = 0, double alt = 0) {
  std::vector<CardRow> rows;
  for (double k = 60; k <= 130; k += 10)
    rows.push_back(budgeted(k, examplecurve(k), readings, temp, alt));
  return rows;
}

// An error every point has alike moves the whole curve by itself: the band's shared part is
// that error at every speed, and the readings' part and the curve are those of the points
// without it.
TEST(SharedFit, AnErrorEveryPointHasAlikeIsTheBandsSharedPart) {
  const CorrectionFit shared = fitcorrection(examplerows(0.3, 0.2));
  const CorrectionFit alone = fitcorrection(examplerows(0.3));
  ASSERT_EQ(shared.degree, 2);
  for (const double kias : {60.0, 77.0, 95.0, 130.0}) {
    EXPECT_NEAR(fitsigma(shared, kias, BandPart::shared), 0.2, 1e-9) << kias;
    EXPECT_NEAR(fitsigma(shared, kias, BandPart::readings), fitsigma(alone, kias), 1e-9);
    EXPECT_NEAR(fitsigma(shared, kias), std::hypot(0.2, fitsigma(alone, kias)), 1e-9);
    EXPECT_EQ(fitsigma(shared, kias, BandPart::wind), 0);
  }
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(shared.coefficient[j], alone.coefficient[j], 1e-9);
}

// Two flights' altimeters err each their own way: over two flights whose points lie alike
// about the middle, the curve takes the mean of the two, and the shared part is 1 / sqrt 2 of
// one flight's.
TEST(SharedFit, TheAltimetersOfTwoFlightsAverage) {
  std::vector<CardRow> one, two;
  for (const double k : {60, 70, 80, 90, 100, 110, 120, 130}) {
    const bool second = k == 70 || k == 80 || k == 110 || k == 120;
    one.push_back(budgeted(k, 2 - 0.04 * k, 0.3, 0, 0.2, 0));
    two.push_back(budgeted(k, 2 - 0.04 * k, 0.3, 0, 0.2, second ? 7 : 3));
  }
  const CorrectionFit a = fitcorrection(one, FitDegree::line);
  const CorrectionFit b = fitcorrection(two, FitDegree::line);
  for (const double kias : {60.0, 95.0, 130.0}) {
    EXPECT_NEAR(fitsigma(a, kias, BandPart::shared), 0.2, 1e-9) << kias;
    EXPECT_NEAR(fitsigma(b, kias, BandPart::shared), 0.2 / std::sqrt(2.0), 1e-9) << kias;
  }
}

struct Off {
  const char* name;
  std::vector<CardRow> rows;
  std::vector<int> named;  // the points off the curve, as found
  int points;              // fitted
  bool unsettled;
};

void PrintTo(const Off& k, std::ostream* os) { *os << k.name; }

std::vector<CardRow> bumped(std::vector<CardRow> rows, std::vector<std::pair<int, double>> bumps) {
  for (const auto& [point, by] : bumps)
    for (CardRow& r : rows)
      if (r.point == point) r.c += by;
  return rows;
}

class OffTheCurve : public testing::TestWithParam<Off> {};

// The points whose c lies over 3 of their sigmas from the curve of the others are found, the
// furthest first, and the curve is fitted without them; among too few to tell, none is.
TEST_P(OffTheCurve, AreFoundAndLeftOut) {
  const Off& k = GetParam();
  const CorrectionFit fit = fitcorrection(k.rows);
  std::vector<int> named;
  for (const OffCurve& o : fit.offcurve) named.push_back(k.rows[o.row].point);
  EXPECT_EQ(named, k.named);
  EXPECT_EQ(fit.points, k.points);
  EXPECT_EQ(fit.unsettled > offcurvesigmas, k.unsettled);
}

std::vector<CardRow> fiverows() {
  std::vector<CardRow> rows;
  for (const double k : {60, 75, 90, 110, 130}) rows.push_back(budgeted(k, examplecurve(k), 0.3));
  return rows;
}

std::vector<CardRow> line(int count) {
  std::vector<CardRow> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back(budgeted(60 + 20 * i, 2 - 0.04 * (60 + 20 * i), 0.3));
  return rows;
}

const Off offs[] = {
    {"None", examplerows(0.3), {}, 8, false},
    {"OneThreeKnotsUp", bumped(examplerows(0.3), {{90, 3}}), {90}, 7, false},
    // The one 3 kt up at 70 pushes the curve of the others past 60 so far that 60 lies
    // furthest from it: left out first, then 110 and 70, it lies on the curve of the rest and
    // is taken back.
    {"TwoEachTheirWay", bumped(examplerows(0.3), {{70, 3}, {110, -2.5}}), {110, 70}, 6, false},
    {"OneOfFiveOnAQuadratic", bumped(fiverows(), {{75, 3}}), {75}, 4, false},
    // Two neighbours 3 and 5 kt up among five: a quadratic bends through them as well as
    // through the other three.
    {"TwoOfFive", bumped(fiverows(), {{75, 3}, {90, 5}}), {}, 5, true},
    {"OneOfFourOnALine", bumped(line(4), {{100, 2}}), {100}, 3, false},
    // Three points are too few to tell which of them is off a line: they lie off one.
    {"OneOfThree", bumped(line(3), {{80, 2}}), {}, 3, true},
};

INSTANTIATE_TEST_SUITE_P(Fits, OffTheCurve, testing::ValuesIn(offs),
                         [](const testing::TestParamInfo<Off>& info) {
                           return std::string(info.param.name);
                         });

// Marked, the rows give the same curve again, the points found before said again; and the
// row of each has the word among its warnings, first, and its note.
TEST(OffTheCurveMarked, FitTheSameCurveAgain) {
  std::vector<CardRow> rows = bumped(examplerows(0.3), {{90, 3}});
  rows[3].warning = "close tracks";
  const std::vector<ConfigFit> first = fitcalibration(rows);
  ASSERT_EQ(first.front().fit.offcurve.size(), 1u);
  EXPECT_TRUE(rows[3].offcurve);
  EXPECT_EQ(rows[3].warning, "off the curve; close tracks");
  EXPECT_EQ(rows[3].note,
            "off the curve: c lies +3.00 kt from the curve of the other points, 8.5 times its 1 "
            "sigma (over 3): left out of the fit. Check its temperature, pressure altitude and "
            "airspeed: one typed in another unit (deg C for F, m for ft, mph for kt) moves c so");
  const std::vector<ConfigFit> again = fitcalibration(rows);
  EXPECT_EQ(rows[3].warning, "off the curve; close tracks");  // said once
  const CorrectionFit &a = first.front().fit, &b = again.front().fit;
  EXPECT_EQ(b.points, a.points);
  ASSERT_EQ(b.offcurve.size(), 1u);
  EXPECT_EQ(b.offcurve.front().row, 3u);
  EXPECT_NEAR(b.offcurve.front().residual, a.offcurve.front().residual, 1e-9);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(b.coefficient[j], a.coefficient[j], 1e-12);
}

// However many points are off, a fit leaves out at most offcurvemost of them and settles
// nothing, in passes of its own over the points: a card of a thousand costs a few of them.
TEST(OffTheCurveMarked, NoMoreThanTheMost) {
  std::vector<CardRow> rows;
  for (int i = 0; i < 1000; ++i) {
    const double k = 60 + 0.07 * i;
    rows.push_back(budgeted(k, examplecurve(k) + (i % 3 == 0 ? 4 : 0), 0.3));
  }
  const CorrectionFit fit = fitcorrection(rows);
  EXPECT_TRUE(fit.offcurve.empty());
  EXPECT_GT(fit.unsettled, offcurvesigmas);
  EXPECT_EQ(fit.points, 1000);
}

// Rows on a line through (60, a) and (130, b), read to sigma.
std::vector<CardRow> through(double a, double b, double sigma, double low = 60, double high = 130,
                             const std::string& config = {}) {
  std::vector<CardRow> rows;
  for (int i = 0; i <= 4; ++i) {
    const double k = low + (high - low) * i / 4;
    rows.push_back(budgeted(k, a + (b - a) * (k - low) / (high - low), sigma));
    rows.back().config = config;
  }
  return rows;
}

struct Limit {
  const char* name;
  std::vector<CardRow> rows;
  std::vector<LimitRange> asked;
  LimitVerdict verdict;
  double at, error, bound;  // kt; 0 where not held
};

void PrintTo(const Limit& k, std::ostream* os) { *os << k.name; }

class AirworthinessLimit : public testing::TestWithParam<Limit> {};

// The curve's largest error with two sigma added, as a share of what the rule allows, 5 kt up
// to 166.7 KCAS and 3% above: where it lies and what it is.
TEST_P(AirworthinessLimit, HoldsTheCurveToTheRule) {
  const Limit& k = GetParam();
  const std::vector<ConfigFit> fits = fitbyconfig(k.rows, FitDegree::line);
  const std::vector<LimitCheck> checks = limitchecks(fits, k.asked);
  ASSERT_EQ(checks.size(), 1u);
  const LimitCheck& c = checks.front();
  EXPECT_EQ(c.verdict, k.verdict);
  if (k.verdict == LimitVerdict::nofit) return;
  EXPECT_NEAR(c.at, k.at, 0.1);
  EXPECT_NEAR(c.error, k.error, 0.01);
  EXPECT_NEAR(c.bound, k.bound, 0.01);
  EXPECT_NEAR(c.allowed, limitat(c.at + fitvalue(fits.front().fit, c.at)), 1e-12);
  EXPECT_NEAR(c.percent, 100 * c.error / (c.at + fitvalue(fits.front().fit, c.at)), 1e-9);
}

const Limit limits[] = {
    // Read to 0.01 kt a point, the line's two sigma at its ends is 0.015 kt.
    {"Within", through(2.5, -2.7, 0.01), {}, LimitVerdict::within, 130, 2.7, 2.715},
    // 4.9 kt read to 0.2 kt: within, but at 60 its bound is 4.9 + 2 * 0.2 sqrt(0.6) = 5.21.
    {"NotAtTwoSigma", through(4.9, 4.9, 0.2), {}, LimitVerdict::notshown, 60, 4.9, 5.21},
    {"OverAtTheSlowEnd", through(6, 2, 0.01), {}, LimitVerdict::over, 60, 6, 6.015},
    // At 200 KIAS and -5.5 kt, 194.5 KCAS: 3% is 5.84 kt, more than 5; faster, more still.
    {"ThreePercentFast",
     through(-5.5, -5.5, 0.01, 200, 240),
     {},
     LimitVerdict::within,
     200,
     5.5,
     5.515},
    {"OverThreePercent",
     through(-6.5, -6.5, 0.01, 200, 240),
     {},
     LimitVerdict::over,
     200,
     6.5,
     6.515},
    // Held only where asked: from 100 to 130, where the line is 3.71 kt at 100.
    {"WithinTheRangeAsked",
     through(6, 2, 0.01),
     {{"", true, 100, 150}},
     LimitVerdict::within,
     100,
     3.714,
     3.723},
    {"ARangeNotFlown",
     through(2.5, -2.7, 0.01),
     {{"", true, 140, 160}},
     LimitVerdict::nofit,
     0,
     0,
     0},
    // A range of its own for a configuration named, beside one for all.
    {"ItsOwnRange",
     through(6, 2, 0.01, 60, 130, "flaps 20"),
     {{"", true, 50, 80}, {"flaps 20", false, 100, 130}},
     LimitVerdict::within,
     100,
     3.714,
     3.723},
};

INSTANTIATE_TEST_SUITE_P(Rule, AirworthinessLimit, testing::ValuesIn(limits),
                         [](const testing::TestParamInfo<Limit>& info) {
                           return std::string(info.param.name);
                         });

// The lines of the rule, character for character: without a range asked, and with one the
// points reach part of, in the card's unit.
TEST(AirworthinessLimitText, SaysWhereAndHowFar) {
  const std::vector<CardRow> rows = through(2.5, -2.7, 0.01);
  const std::vector<ConfigFit> fits = fitbyconfig(rows, FitDegree::line);
  EXPECT_EQ(limittext(limitchecks(fits), {}),
            "Airworthiness limit: the system error within 3% of CAS or 5 kt, whichever is "
            "greater.\n"
            "Within 3% or 5 kt from 60 to 130 KIAS: largest 2.7 kt (2.1%) at 130, 2 sigma 2.7 kt\n"
            "The rule asks for 1.3 VS1 to VNE flaps up and to VFE flaps down; only the speeds\n"
            "flown are held to it above.\n"
            "Vestrel's c includes the airspeed indicator's own error, which the rule leaves out:\n"
            "a pass is conservative.\n");
  const Units miles{SpeedUnit::mph, SpeedUnit::mph, TemperatureUnit::F, AltitudeUnit::ft};
  EXPECT_EQ(limittext(limitchecks(fits, {{"", true, 55, 150}}), miles, false),
            "The system error within 3% of CAS or 5 kt, whichever is greater.\n"
            "Within 3% or 5 kt from 69 to 150 mph IAS: largest 3.1 mph (2.1%) at 150, 2 sigma "
            "3.1 mph\n"
            "  asked 63 to 173 mph IAS: the points do not reach from 63 to 69 nor from 150 to 173\n"
            "Vestrel's c includes the airspeed indicator's own error, which the rule leaves out: "
            "a pass is conservative.\n");
  EXPECT_EQ(
      limittext(limitchecks(fitbyconfig(through(6, 2, 0.01, 60, 130, "flaps 20"), FitDegree::line)),
                {}),
      "Airworthiness limit: the system error within 3% of CAS or 5 kt, whichever is "
      "greater.\n"
      "flaps 20: over 3% or 5 kt from 60 to 77 KIAS:\n"
      "  largest 6.0 kt (9.1%) at 60, 2 sigma 6.0 kt (5.0 allowed)\n"
      "The rule asks for 1.3 VS1 to VNE flaps up and to VFE flaps down; only the speeds\n"
      "flown are held to it above.\n"
      "Vestrel's c includes the airspeed indicator's own error, which the rule leaves out:\n"
      "a pass is conservative.\n");
}

// The handbook table's range is the fit's as its text shows it: a fastest point of 129.99 is
// the 130 it is shown as, and 130 is the table's last row; a slowest of 60.4 the 60 shown.
TEST(HandbookRange, IsTheRangeAsShown) {
  std::vector<CardRow> rows = {budgeted(60.4, 2, 0.3), budgeted(95, 0, 0.3),
                               budgeted(129.99, -2, 0.3)};
  const std::vector<HandbookRow> table = handbook(rows, fitbyconfig(rows));
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.front().ias, 60);
  EXPECT_EQ(table.back().ias, 130);
  rows.back().kias = 129.4;  // shown as 129: the table ends at 120
  EXPECT_EQ(handbook(rows, fitbyconfig(rows)).back().ias, 120);
}

}  // namespace
}  // namespace vestrel
