// Four legs with one leg wrong: how often is a leg named, and how often the wrong one?
// Points flown in the forward model with reading errors drawn from the reading model and one
// gross error on a leg drawn at random, judged by pointverdict. Four legs show that they
// disagree, not where: the leg is named only by what their scatter cannot see, and must
// seldom be the wrong one, also where the airplane's correction lies near the most an
// indicator can have and the wind near the airspeed. A fixed seed makes every run the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/tests/draw.h"
#include "solver/quality.h"
#include "solver/verdict.h"
#include "solver/weighted.h"

namespace vestrel {
namespace {

using Legs = std::vector<LegObservation>;

// How the points are flown: as a pilot usually flies them, or at the edges of what the
// verdict takes for plausible, a correction up to the most an indicator can have and a wind
// up to 70% of the indicated airspeed.
enum class Flying { ordinary, atthelimits };

// The gross error on one leg, in the numbers as written.
enum class Error { none, groundspeed, track, airspeed, altitudedigit };

struct Case {
  const char* name;
  Flying flying;
  Error error;
  double by;  // kt or deg, either way; for a digit of altitude, none
};

struct Point {
  Legs legs;
  int bad;  // the leg with the error, 1 to 4; 0 for none
};

Point flownpoint(const Case& k, Draw& draw) {
  const bool edge = k.flying == Flying::atthelimits;
  const double kias = edge ? draw.uniform(55, 150) : draw.uniform(70, 150);
  const double most = std::min(implausiblecorrection, implausiblefraction * kias);
  const double c = edge ? draw.uniform(-most, most) : draw.uniform(-5, 5);
  const double windfrom = draw.uniform(0, 360);
  const double windspeed = edge ? draw.uniform(0, 0.7 * kias) : draw.uniform(0, 25);
  const double alt = std::round(draw.uniform(1000, 10000)), tempF = std::round(draw.uniform(0, 80));
  const double start = draw.uniform(0, 360);
  Point p{{}, k.error == Error::none ? 0 : 1 + static_cast<int>(draw.uniform(0, 1) * 4)};
  for (int leg = 1; leg <= 4; ++leg) {
    const double heading = start + 90.0 * leg + draw.uniform(-5, 5);
    const auto [gs, track] = gndspeedtrack(kias + c, heading, alt, tempF, windfrom, windspeed);
    p.legs.push_back({gs + draw.normal(gssigma), kias + draw.normal(iassigma),
                      std::fmod(track + draw.normal(tracksigma) + 360, 360), alt, tempF});
  }
  if (p.bad == 0) return p;
  LegObservation& l = p.legs[p.bad - 1];
  switch (k.error) {
    case Error::groundspeed:
      l.groundspeed = std::fabs(l.groundspeed + draw.sign() * k.by);
      break;
    case Error::track:
      l.track = std::fmod(l.track + draw.sign() * k.by + 720, 360);
      break;
    case Error::airspeed:
      l.kias += draw.sign() * k.by;
      break;
    case Error::altitudedigit:  // a digit left off or one too many
      l.pressAlt = draw.sign() > 0 ? l.pressAlt * 10 : std::round(l.pressAlt / 10);
      break;
    case Error::none:
      break;
  }
  return p;
}

int suspectof(const PointVerdict& v) {
  for (const Warning& w : v.warnings)
    if (suspectkind(w.kind)) return w.legs.front();
  return 0;
}

struct Figures {
  int points = 0, flagged = 0, named = 0, wrong = 0;
  double share(int n) const { return static_cast<double>(n) / points; }
};

constexpr int pointsacase = 500;

Figures run(const Case& k) {
  Draw draw;
  for (char ch : std::string(k.name)) draw.bits.discard(static_cast<unsigned char>(ch));
  Figures f;
  for (int i = 0; i < pointsacase; ++i) {
    const Point p = flownpoint(k, draw);
    ++f.points;
    try {
      const PointVerdict v = pointverdict(p.legs);
      const int suspect = suspectof(v);
      if (suspect != 0 || !v.reported) ++f.flagged;
      if (suspect != 0) ++f.named;
      if (suspect != 0 && suspect != p.bad) ++f.wrong;
    } catch (const std::exception&) {  // legs no solve takes: nothing named
      ++f.flagged;
    }
  }
  std::printf("%-28s flagged %5.1f%%, a leg named %5.1f%%, the wrong leg %4.1f%%\n", k.name,
              100 * f.share(f.flagged), 100 * f.share(f.named), 100 * f.share(f.wrong));
  return f;
}

const Case cases[] = {
    {"Clean", Flying::ordinary, Error::none, 0},
    {"GroundSpeed10", Flying::ordinary, Error::groundspeed, 10},
    {"GroundSpeed20", Flying::ordinary, Error::groundspeed, 20},
    {"GroundSpeed50", Flying::ordinary, Error::groundspeed, 50},
    {"GroundSpeed100", Flying::ordinary, Error::groundspeed, 100},
    {"Track54", Flying::ordinary, Error::track, 54},
    {"Track90", Flying::ordinary, Error::track, 90},
    {"Track180", Flying::ordinary, Error::track, 180},
    {"Airspeed20", Flying::ordinary, Error::airspeed, 20},
    {"AltitudeDigit", Flying::ordinary, Error::altitudedigit, 0},
    {"AtTheLimitsClean", Flying::atthelimits, Error::none, 0},
    {"AtTheLimitsGroundSpeed10", Flying::atthelimits, Error::groundspeed, 10},
    {"AtTheLimitsGroundSpeed20", Flying::atthelimits, Error::groundspeed, 20},
    {"AtTheLimitsGroundSpeed50", Flying::atthelimits, Error::groundspeed, 50},
    {"AtTheLimitsGroundSpeed100", Flying::atthelimits, Error::groundspeed, 100},
    {"AtTheLimitsTrack54", Flying::atthelimits, Error::track, 54},
    {"AtTheLimitsTrack90", Flying::atthelimits, Error::track, 90},
    {"AtTheLimitsTrack180", Flying::atthelimits, Error::track, 180},
    {"AtTheLimitsAirspeed20", Flying::atthelimits, Error::airspeed, 20},
    {"AtTheLimitsAltitudeDigit", Flying::atthelimits, Error::altitudedigit, 0},
};

// A leg is named in at least this share of the points whose error a rule beyond the scatter
// sees: an airspeed 20 kt off or a digit of altitude (the reading stands apart), and a
// ground speed 100 kt off as a pilot flies (every combination with it far from plausible).
double leastnamed(const Case& k) {
  if (k.flying != Flying::ordinary) return 0;
  switch (k.error) {
    case Error::airspeed:
      return 0.95;
    case Error::altitudedigit:
      return 0.8;
    case Error::groundspeed:
      return k.by >= 100 ? 0.8 : 0;
    default:
      return 0;
  }
}

void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

std::string nameof(const testing::TestParamInfo<Case>& info) { return info.param.name; }

class FourLegsWithOneWrongLeg : public testing::TestWithParam<Case> {};

// As a pilot flies, the wrong leg is never named; at the limits, seldom: at most 0.2% of
// points, where a rule that took a combination just past the limit for a wrong one would
// blame a good leg in some 0.2 to 0.7%. A clean point has no leg named at all.
TEST_P(FourLegsWithOneWrongLeg, SeldomNameTheWrongLeg) {
  const Case& k = GetParam();
  const Figures f = run(k);
  if (k.error == Error::none) {
    EXPECT_EQ(f.named, 0);
  }
  EXPECT_GE(f.share(f.named), leastnamed(k));
  EXPECT_LE(f.share(f.wrong), k.flying == Flying::ordinary ? 0 : 0.002);
}

INSTANTIATE_TEST_SUITE_P(MonteCarlo, FourLegsWithOneWrongLeg, testing::ValuesIn(cases), nameof);

// Why no rule looks at how far a leg's tip lies off the circle of the other three: each
// leg's miss of that circle, over its sigma with the circle's own carried in, is nearly the
// same for all four, since one spare equation holds one number. The leg furthest off by that
// measure is the one with a ground speed 10 to 30 kt wrong in under half of the points, where
// a guess is right in a quarter.
TEST(FourLegsWithOneWrongLeg, TheTipFurthestOffTheOthersCircleIsNoGuideToTheWrongLeg) {
  for (double by : {10.0, 20.0, 30.0}) {
    Draw draw;
    int points = 0, right = 0;
    for (int i = 0; i < 1000; ++i) {
      const Point p = flownpoint({"tip", Flying::ordinary, Error::groundspeed, by}, draw);
      double furthest = -1;
      int leg = 0;
      try {
        for (int out = 1; out <= 4; ++out) {
          Legs others = p.legs;
          others.erase(others.begin() + (out - 1));
          const WeightedFit fit = solveweighted(others);
          const LegObservation& l = p.legs[out - 1];
          Eigen::Vector3d slope;  // of the miss along the state
          for (int j = 0; j < 3; ++j) {
            State up = fit.state, down = fit.state;
            up[j] += 1e-4;
            down[j] -= 1e-4;
            slope[j] = (legresidual(up, l) - legresidual(down, l)) / 2e-4;
          }
          const double sigma = std::hypot(legresidualsigma(fit.state, l),
                                          std::sqrt(slope.dot(fit.covariance * slope)));
          const double off = std::fabs(legresidual(fit.state, l)) / sigma;
          if (off > furthest) furthest = off, leg = out;
        }
      } catch (const std::exception&) {
        continue;
      }
      ++points;
      if (leg == p.bad) ++right;
    }
    const double share = static_cast<double>(right) / points;
    std::printf("ground speed %2.0f kt off: the tip furthest off is the mistyped leg's in %.1f%%\n",
                by, 100 * share);
    EXPECT_LT(share, 0.5) << by;
  }
}

}  // namespace
}  // namespace vestrel
