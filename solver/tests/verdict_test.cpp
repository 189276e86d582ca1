#include "solver/verdict.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "airspeed/airspeed.h"
#include "core/angles.h"
#include "solver/quality.h"
#include "solver/weighted.h"

namespace vestrel {
namespace {

using Kind = WarningKind;
using Legs = std::vector<LegObservation>;

// Legs flown in the forward model: calibrated kias + c on each heading, in a wind from
// windfrom, as the GPS shows them (in full, or rounded to whole knots and degrees).
Legs flown(const std::vector<double>& headings, double kias, double c, double windfrom,
           double windspeed, double alt, double tempF, bool rounded = false) {
  Legs legs;
  for (double heading : headings) {
    const auto [gs, track] = gndspeedtrack(kias + c, heading, alt, tempF, windfrom, windspeed);
    legs.push_back(
        {rounded ? std::round(gs) : gs, kias, rounded ? std::round(track) : track, alt, tempF});
  }
  return legs;
}

Legs withleg(Legs legs, int leg, double LegObservation::*quantity, double value) {
  legs[leg - 1].*quantity = value;
  return legs;
}

std::vector<Kind> kinds(const PointVerdict& v) {
  std::vector<Kind> k;
  for (const Warning& w : v.warnings) k.push_back(w.kind);
  return k;
}

// The first worked example, and the fourth leg that its legs 1-2-3 were flown with.
const Legs firstexample{
    {78, 86.9, 3, 2500, 48}, {98, 86.9, 117, 2500, 48}, {81, 86.9, 233, 2500, 48}};
const Legs fourlegs{{78, 86.9, 3, 2500, 48},
                    {98, 86.9, 117, 2500, 48},
                    {81, 86.9, 233, 2500, 48},
                    {73, 86.9, 299, 2500, 48}};

const std::vector<double> fiveheadings{0, 72, 144, 216, 288};

TEST(LeastSquares, ThreeLegsGiveSolvevestrelsAnswer) {
  const struct {
    const char* name;
    Legs legs;
  } rows[] = {
      {"first worked example", firstexample},
      {"different indicated airspeeds",
       {{236.8, 175.5, 210, 14500, 10},
        {249.5, 180.7, 330, 14200, 5},
        {230.5, 184.0, 90, 14600, 8}}},
      {"a mistyped ground speed: an implausible circle",
       withleg(firstexample, 2, &LegObservation::groundspeed, 198)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const State newton = solvevestrel(0, 0, 0, r.legs[0], r.legs[1], r.legs[2]);
    const State squares = solveleastsquares(0, 0, 0, r.legs);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(squares[i], newton[i], 1e-9 * (1 + std::fabs(newton[i])));
  }
}

// Legs made for a known wind and correction come back to them, however many, also with
// altitudes, temperatures and indicated airspeeds that differ from leg to leg.
TEST(LeastSquares, ConsistentLegsGiveTheirWindAndCorrection) {
  Legs eight;
  for (int i = 0; i < 8; ++i) {
    const double kias = 118 + i, alt = 9800 + 50 * i, tempF = 20 + i;
    const auto [gs, track] = gndspeedtrack(kias + 2.5, 45.0 * i + 10, alt, tempF, 310, 25);
    eight.push_back({gs, kias, track, alt, tempF});
  }
  const struct {
    const char* name;
    Legs legs;
    double windfrom, windspeed, c;
  } rows[] = {
      {"five legs", flown(fiveheadings, 104.5, -4.5, 250, 15, 5500, 40), 250, 15, -4.5},
      {"eight legs, each its own", eight, 310, 25, 2.5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const State s = solveleastsquares(0, 0, 0, r.legs);
    const double beta = r.windfrom * pi / 180.0;
    EXPECT_NEAR(s[0], -r.windspeed * std::sin(beta), 1e-9);
    EXPECT_NEAR(s[1], -r.windspeed * std::cos(beta), 1e-9);
    EXPECT_NEAR(s[2], r.c, 1e-9);
  }
}

TEST(LeastSquares, DependentColumnsAndTooFewLegsThrow) {
  const LegObservation same{90, 86.9, 45, 2500, 48};
  EXPECT_THROW(solveleastsquares(0, 0, 0, Legs(5, same)), std::runtime_error);
  EXPECT_THROW(solveleastsquares(0, 0, 0, Legs(2, same)), std::invalid_argument);
}

TEST(PointVerdict, TakesThreeToEightLegs) {
  const LegObservation leg{90, 86.9, 45, 2500, 48};
  EXPECT_THROW(pointverdict(Legs(2, leg)), std::invalid_argument);
  EXPECT_THROW(pointverdict(Legs(9, leg)), std::invalid_argument);
}

// Three legs: the exact solution of solvevestrel, with the sigmas of the weighted fit.
TEST(PointVerdict, ThreeLegsAreTheExactSolve) {
  const PointVerdict v = pointverdict(firstexample);
  const State s = solvevestrel(0, 0, 0, firstexample[0], firstexample[1], firstexample[2]);
  const WeightedFit fit = solveweighted(firstexample);
  EXPECT_TRUE(v.reported);
  EXPECT_EQ(v.state, s);
  EXPECT_EQ(v.csigma, fit.csigma);
  EXPECT_EQ(v.windspeedsigma, fit.windspeedsigma);
  EXPECT_EQ(v.winddirectionsigma, fit.winddirectionsigma);
  // Half a knot of ground speed and indicated airspeed and a degree of track on each leg.
  EXPECT_NEAR(v.csigma, 0.41, 0.005);
  EXPECT_EQ(v.freedom, 0);
  EXPECT_TRUE(std::isnan(v.probability));
  EXPECT_EQ(v.sigmascale, 1);
  EXPECT_EQ(v.legsused, (std::vector<int>{1, 2, 3}));
  for (int leg = 0; leg < 3; ++leg) EXPECT_EQ(v.tas[leg], KCAStoKTAS(86.9 + v.state[2], 2500, 48));
  EXPECT_DOUBLE_EQ(v.kias, 86.9);
  EXPECT_EQ(v.alt, 2500);
  EXPECT_TRUE(v.warnings.empty());
  EXPECT_TRUE(v.fit);
  // Said beside the result, not warned of: three legs fit exactly whatever their numbers.
  EXPECT_EQ(v.blindspot, Blindspot::threelegs);
}

TEST(PointVerdict, ThreeLegWarningsInOrderOfWeight) {
  const struct {
    const char* name;
    Legs legs;
    std::vector<Kind> warnings;
    bool fit;
  } rows[] = {
      {"a ground speed typed 198 for 98",
       withleg(firstexample, 2, &LegObservation::groundspeed, 198),
       {Kind::implausible},
       false},
      {"legs that no wind fits",
       {{60.9, 51, 98.9, 2500, 48}, {124.8, 72, 27.3, 2500, 48}, {64.7, 129, 152.1, 2500, 48}},
       {Kind::nofit, Kind::implausible},
       false},
      {"tracks 10 deg apart",
       withleg(firstexample, 2, &LegObservation::track, 13),
       {Kind::implausible, Kind::closetracks},
       false},
      // Tips nearly on a line: the circle's wind says nothing, so it is not called strong.
      {"tips nearly on a line",
       {{110.7, 90, 222.1, 2500, 48}, {48.4, 90, 184.0, 2500, 48}, {58.3, 90, 110.7, 2500, 48}},
       {Kind::implausible, Kind::flattips},
       false},
      {"a wind of 85% of the true airspeed",
       flown({0, 120, 240}, 100, 0, 200, 85, 0, 59),
       {Kind::strongwind},
       true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const PointVerdict v = pointverdict(r.legs);
    EXPECT_TRUE(v.reported);
    EXPECT_EQ(kinds(v), r.warnings);
    EXPECT_EQ(v.fit, r.fit);
  }
}

// The fourth leg of the first worked example, GS 73 and track 299, mistyped: a chi-square
// that reading errors alone give in under 1% of points, and no one combination stands alone,
// so no leg is named and nothing is reported; the legs as flown, and the example card's
// whole-knot legs, agree.
TEST(PointVerdict, FourLegsThatDisagreeReportNothing) {
  const struct {
    const char* name;
    Legs legs;
    double spread;  // kt, to 0.05
    std::vector<Kind> warnings;
  } rows[] = {
      {"ground speed 83 for 73",
       withleg(fourlegs, 4, &LegObservation::groundspeed, 83),
       6.3,
       {Kind::legsdisagree}},
      {"ground speed 93 for 73",
       withleg(fourlegs, 4, &LegObservation::groundspeed, 93),
       11.1,
       {Kind::legsdisagree}},
      // Two combinations give -1239 and -6.3 kt, so the mean of all four would be -314.
      {"track 229 for 299",
       withleg(fourlegs, 4, &LegObservation::track, 229),
       616.3,
       {Kind::legsdisagree, Kind::flattips, Kind::closetracks}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const PointVerdict v = pointverdict(r.legs);
    EXPECT_FALSE(v.reported);
    EXPECT_FALSE(v.fit);
    EXPECT_TRUE(v.state.array().isNaN().all());
    EXPECT_TRUE(v.legsused.empty());
    EXPECT_DOUBLE_EQ(v.kias, 86.9);  // of all legs
    ASSERT_EQ(kinds(v), r.warnings);
    const Warning& w = v.warnings[0];
    EXPECT_EQ(w.legs, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_NEAR(w.value, r.spread, 0.05);
    EXPECT_EQ(w.value, v.four.csd);
    EXPECT_LT(w.reference, disagreelevel);
    EXPECT_EQ(w.reference, v.probability);
    EXPECT_EQ(v.freedom, 1);
    EXPECT_EQ(v.probability, chisquareprobability(v.chisquare, 1));
    EXPECT_EQ(v.blindspot, Blindspot::fourlegs);
  }

  // Leg 1 written at 250 ft for 2500: its true airspeed 3 kt off, a misfit that reading errors
  // give in 2% of points. The point stands, its sigma widened by the scatter, and the leg is
  // named for its altitude.
  const PointVerdict low = pointverdict(withleg(fourlegs, 1, &LegObservation::pressAlt, 250));
  EXPECT_TRUE(low.reported);
  EXPECT_EQ(kinds(low), std::vector<Kind>{Kind::apartaltitude});
  EXPECT_NEAR(low.probability, 0.023, 0.001);
  EXPECT_NEAR(low.sigmascale, std::sqrt(low.chisquare), 1e-12);
  EXPECT_GT(low.sigmascale, 2);
  EXPECT_EQ(low.blindspot, Blindspot::none);

  // Flown as the example has them, in whole knots and degrees: a chi-square near nothing, c
  // and its sigma from the weighted fit of all four, a little under three legs' 0.41 kt.
  const PointVerdict flownas = pointverdict(fourlegs);
  EXPECT_TRUE(flownas.reported);
  EXPECT_TRUE(flownas.warnings.empty());
  EXPECT_NEAR(flownas.state[2], -4.27, 0.005);
  EXPECT_NEAR(flownas.csigma, 0.37, 0.005);
  EXPECT_GT(flownas.probability, 0.9);
  EXPECT_EQ(flownas.sigmascale, 1);
  EXPECT_EQ(flownas.legsused, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(flownas.blindspot, Blindspot::none);
  // The example card's box of headings, written in whole knots and degrees.
  for (double kias : {60.0, 90.0, 130.0}) {
    const double c = 0.0008 * (kias - 60) * (kias - 60) - 0.13 * (kias - 60) + 2.5;
    const PointVerdict v =
        pointverdict(flown({360, 90, 180, 270}, kias, c, 240, 15, 4500, 45, true));
    EXPECT_TRUE(v.reported) << kias << " KIAS";
    EXPECT_TRUE(v.warnings.empty()) << kias << " KIAS";
  }
}

// Four legs show that they disagree, not which leg is wrong: on the worked example, a ground
// speed 10 kt off on any leg, or a track 54 deg off on leg 1, 3 or 4, leaves every
// combination's c plausible or near it, and every leg off the circle of the other three
// alike, so no leg is named, whichever it is.
TEST(PointVerdict, FourLegsDoNotSayWhichLegIsWrong) {
  for (int bad = 1; bad <= 4; ++bad)
    for (double by : {-10.0, 10.0, -54.0, 54.0}) {
      const bool track = std::fabs(by) == 54;
      if (track && bad == 2) continue;  // 54 deg on leg 2 moves its tip along the circle
      SCOPED_TRACE("leg " + std::to_string(bad) + (track ? " track " : " ground speed ") +
                   std::to_string(by));
      const LegObservation& l = fourlegs[bad - 1];
      const Legs legs =
          track ? withleg(fourlegs, bad, &LegObservation::track, std::fmod(l.track + by + 360, 360))
                : withleg(fourlegs, bad, &LegObservation::groundspeed, l.groundspeed + by);
      const PointVerdict v = pointverdict(legs);
      EXPECT_FALSE(v.reported);
      ASSERT_FALSE(v.warnings.empty());
      EXPECT_EQ(v.warnings[0].kind, Kind::legsdisagree);
      for (const Warning& w : v.warnings) EXPECT_FALSE(suspectkind(w.kind));
      EXPECT_EQ(v.blindspot, Blindspot::fourlegs);
    }
}

// A ground speed 100 kt off spoils the three combinations that hold its leg: the point is
// the fourth, from the other three legs, as three legs would report it.
TEST(PointVerdict, FourLegsWithOneGrossLegReportTheOtherThree) {
  const Legs legs = withleg(fourlegs, 2, &LegObservation::groundspeed, 198);
  const PointVerdict v = pointverdict(legs);
  const State s = solvevestrel(0, 0, 0, legs[2], legs[3], legs[0]);  // combination 341
  EXPECT_TRUE(v.reported);
  EXPECT_EQ(v.legsused, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(v.state, s);
  EXPECT_NEAR(v.csigma, solveweighted({legs[2], legs[3], legs[0]}).csigma, 1e-9);
  EXPECT_EQ(v.freedom, 0);
  ASSERT_EQ(kinds(v), std::vector<Kind>{Kind::suspectbycorrection});
  EXPECT_EQ(v.warnings[0].legs, std::vector<int>{2});
  EXPECT_EQ(v.tas.size(), 4u);
  EXPECT_TRUE(v.fit);
  EXPECT_EQ(v.blindspot, Blindspot::none);

  // Leg 1's ground speed 28 for 78: only the combination without it is plausible, but the
  // one of legs 1, 2 and 3 gives -13.5 kt, past the 13.0 kt an indicator can have at 86.9
  // KIAS by less than its 0.7 kt sigma allows: a good combination read a little off could
  // give as much, so no leg is named.
  const PointVerdict near = pointverdict(withleg(fourlegs, 1, &LegObservation::groundspeed, 28));
  EXPECT_EQ(near.four.plausible, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_FALSE(near.four.ruledout[0]);
  EXPECT_FALSE(near.reported);
  EXPECT_EQ(kinds(near)[0], Kind::legsdisagree);
}

// The legs disagree and one leg's own reading stands apart from the others': that leg is
// named, though the combinations alone could not say, and the point read from the others.
TEST(PointVerdict, FourLegsNameTheLegWhoseReadingStandsApart) {
  const struct {
    const char* name;
    Legs legs;
    int suspect;
    Kind apart;
  } rows[] = {
      {"leg 4 at 9 F", withleg(fourlegs, 4, &LegObservation::tempF, 9), 4, Kind::aparttemperature},
      {"leg 2 at 68.9 KIAS", withleg(fourlegs, 2, &LegObservation::kias, 68.9), 2,
       Kind::apartairspeed},
      {"leg 3 at 25000 ft", withleg(fourlegs, 3, &LegObservation::pressAlt, 25000), 3,
       Kind::apartaltitude},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const PointVerdict v = pointverdict(r.legs);
    ASSERT_TRUE(v.reported);
    ASSERT_EQ(kinds(v), (std::vector<Kind>{Kind::suspectbyreading, r.apart}));
    EXPECT_EQ(v.warnings[0].legs, std::vector<int>{r.suspect});
    std::vector<int> others;
    for (int leg = 1; leg <= 4; ++leg)
      if (leg != r.suspect) others.push_back(leg);
    EXPECT_EQ(v.legsused, others);
    EXPECT_NEAR(v.state[2], -4.27, 0.05);  // the other three as flown
    EXPECT_TRUE(v.fit);
  }
  // Two legs apart, each in its own reading: no one leg to name.
  const PointVerdict two = pointverdict(
      withleg(withleg(fourlegs, 4, &LegObservation::tempF, 9), 2, &LegObservation::kias, 68.9));
  EXPECT_FALSE(two.reported);
  EXPECT_EQ(kinds(two)[0], Kind::legsdisagree);
}

// True c -14.9 kt at 100 KIAS, written in whole knots: two combinations land beyond the
// 15 kt no instrument errs by, but the legs agree, and all four give the correction.
TEST(PointVerdict, FourLegsThatAgreeStandOnAllFourWhateverACombinationSays) {
  const PointVerdict v =
      pointverdict(flown({0, 90, 180, 270}, 100, -14.9, 240, 15, 4500, 45, true));
  ASSERT_TRUE(v.reported);
  EXPECT_EQ(v.four.plausible, (std::array<bool, 4>{false, true, false, true}));
  EXPECT_EQ(v.legsused, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(v.state,
            solveweighted(flown({0, 90, 180, 270}, 100, -14.9, 240, 15, 4500, 45, true)).state);
  EXPECT_NEAR(v.state[2], -14.9, v.csigma);
  EXPECT_TRUE(v.warnings.empty());
}

// Five legs with one ground speed ten knots off: the leg whose leaving out brings the
// others to agree is named, and the others give the wind and correction they were flown with.
TEST(PointVerdict, FiveLegsNameTheGrossLegAndLeaveItOut) {
  const Legs good = flown(fiveheadings, 104.5, -4.5, 250, 15, 5500, 40);
  const double beta = 250 * pi / 180.0;
  for (int bad = 1; bad <= 5; ++bad)
    for (double by : {10.0, -10.0}) {
      SCOPED_TRACE("leg " + std::to_string(bad) + " ground speed " + std::to_string(by));
      const Legs legs =
          withleg(good, bad, &LegObservation::groundspeed, good[bad - 1].groundspeed + by);
      const PointVerdict v = pointverdict(legs);
      ASSERT_TRUE(v.reported);
      ASSERT_EQ(kinds(v), std::vector<Kind>{Kind::suspectleg});
      EXPECT_EQ(v.warnings[0].legs, std::vector<int>{bad});
      std::vector<int> rest;
      for (int leg = 1; leg <= 5; ++leg)
        if (leg != bad) rest.push_back(leg);
      EXPECT_EQ(v.legsused, rest);
      EXPECT_NEAR(v.state[0], -15 * std::sin(beta), 1e-6);
      EXPECT_NEAR(v.state[1], -15 * std::cos(beta), 1e-6);
      EXPECT_NEAR(v.state[2], -4.5, 1e-6);
      EXPECT_TRUE(v.fit);
      EXPECT_EQ(v.blindspot, Blindspot::none);
    }
}

TEST(PointVerdict, FiveLegs) {
  const Legs good = flown(fiveheadings, 104.5, -4.5, 250, 15, 5500, 40);
  const PointVerdict v = pointverdict(good);
  EXPECT_TRUE(v.reported);
  EXPECT_TRUE(v.warnings.empty());
  EXPECT_EQ(v.legsused, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_NEAR(v.state[2], -4.5, 1e-9);
  // Half a knot of ground speed and indicated airspeed and a degree of track: 0.74 kt on
  // each leg's miss, over sqrt 5 legs and the 1.08 kt of true airspeed a knot of c makes.
  EXPECT_NEAR(v.csigma, 0.31, 0.005);
  EXPECT_EQ(v.freedom, 2);
  EXPECT_EQ(v.sigmascale, 1);
  EXPECT_TRUE(v.fit);

  // Two legs ten knots off, one up, one down: leaving out either leaves the other, so no
  // leg is named and nothing reported.
  const Legs twobad =
      withleg(withleg(good, 1, &LegObservation::groundspeed, good[0].groundspeed + 10), 2,
              &LegObservation::groundspeed, good[1].groundspeed - 10);
  const PointVerdict none = pointverdict(twobad);
  EXPECT_FALSE(none.reported);
  ASSERT_EQ(kinds(none), std::vector<Kind>{Kind::legsdisagree});
  EXPECT_EQ(none.warnings[0].legs, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_GT(none.warnings[0].value, 2);  // kt, root mean square over the two free equations
  EXPECT_LT(none.warnings[0].reference, disagreelevel);
  EXPECT_EQ(none.warnings[0].reference, none.probability);
}

// A leg far from the others in altitude, temperature or indicated airspeed is named with
// both values, and the point still solves; legs flown a little apart on purpose are not.
TEST(PointVerdict, LegsThatStandApart) {
  const struct {
    const char* name;
    Legs legs;
    std::vector<Warning> apart;
  } rows[] = {
      {"altitude typed 4 for 4O",
       withleg(firstexample, 1, &LegObservation::pressAlt, 4),
       {{Kind::apartaltitude, {1}, 4, 2500}}},
      {"Celsius in the Fahrenheit column",
       withleg(fourlegs, 3, &LegObservation::tempF, 9),
       {{Kind::aparttemperature, {3}, 9, 48}}},
      {"indicated airspeed 68.9 for 86.9",
       withleg(fourlegs, 2, &LegObservation::kias, 68.9),
       {{Kind::apartairspeed, {2}, 68.9, 86.9}}},
      {"just beyond: 501 ft above the others",
       withleg(firstexample, 3, &LegObservation::pressAlt, 3001),
       {{Kind::apartaltitude, {3}, 3001, 2500}}},
      {"just within: 500 ft", withleg(firstexample, 3, &LegObservation::pressAlt, 3000), {}},
      // 175.5, 180.7, 184.0 kt at 14200 to 14600 ft and 5 to 10 F.
      {"different indicated airspeeds",
       {{236.8, 175.5, 210, 14500, 10},
        {249.5, 180.7, 330, 14200, 5},
        {230.5, 184.0, 90, 14600, 8}},
       {}},
      // Two legs at 4 ft, two at 2500: no majority says which are mistyped.
      {"half and half",
       withleg(withleg(fourlegs, 1, &LegObservation::pressAlt, 4), 2, &LegObservation::pressAlt, 4),
       {}},
      {"two of five, each against the other three",
       withleg(withleg(flown(fiveheadings, 104.5, -4.5, 250, 15, 5500, 40), 2,
                       &LegObservation::tempF, 4),
               5, &LegObservation::tempF, 104),
       {{Kind::aparttemperature, {2}, 4, 40}, {Kind::aparttemperature, {5}, 104, 40}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const PointVerdict v = pointverdict(r.legs);
    std::vector<Warning> apart;
    for (const Warning& w : v.warnings)
      if (w.kind == Kind::apartaltitude || w.kind == Kind::aparttemperature ||
          w.kind == Kind::apartairspeed)
        apart.push_back(w);
    ASSERT_EQ(apart.size(), r.apart.size());
    for (std::size_t i = 0; i < apart.size(); ++i) {
      EXPECT_EQ(apart[i].kind, r.apart[i].kind);
      EXPECT_EQ(apart[i].legs, r.apart[i].legs);
      EXPECT_EQ(apart[i].value, r.apart[i].value);
      EXPECT_NEAR(apart[i].reference, r.apart[i].reference, 1e-9);
    }
  }
  // Standing apart leaves the point reported and fit.
  const PointVerdict typo = pointverdict(withleg(firstexample, 1, &LegObservation::pressAlt, 4));
  EXPECT_TRUE(typo.reported);
  EXPECT_TRUE(typo.fit);
}

// A point flown at mixed speeds says so after whatever its legs give, and is judged as one
// flown at one speed: the same legs reported, the same state, the same other warnings.
TEST(PointVerdict, MixedSpeedIsSaidLastAndChangesNothingElse) {
  const struct {
    const char* name;
    Legs legs;
  } rows[] = {
      {"clean", firstexample},
      {"tracks 10 deg apart", withleg(firstexample, 2, &LegObservation::track, 13)},
      {"four legs that disagree", withleg(fourlegs, 4, &LegObservation::groundspeed, 83)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const PointVerdict one = pointverdict(r.legs);
    const PointVerdict mixed = pointverdict(r.legs, PointFlown::mixedspeed);
    std::vector<Kind> expected = kinds(one);
    expected.push_back(Kind::mixedspeed);
    EXPECT_EQ(kinds(mixed), expected);
    EXPECT_EQ(mixed.reported, one.reported);
    EXPECT_EQ(mixed.legsused, one.legsused);
    EXPECT_EQ(mixed.fit, one.fit);
    for (int i = 0; i < 3; ++i)  // nan where none is reported
      EXPECT_TRUE(mixed.state[i] == one.state[i] ||
                  (std::isnan(mixed.state[i]) && std::isnan(one.state[i])));
  }
  EXPECT_TRUE(flownwarnings(PointFlown::onespeed).empty());
}

// Failures of a solve pass through the verdict as the solve threw them.
TEST(PointVerdict, FailedSolvesThrowAsTheSolveDoes) {
  const LegObservation same{90, 86.9, 45, 2500, 48};
  for (int n : {3, 4, 5}) {
    SCOPED_TRACE(n);
    try {
      pointverdict(Legs(n, same));
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "singular matrix");
    }
  }
}

}  // namespace
}  // namespace vestrel
