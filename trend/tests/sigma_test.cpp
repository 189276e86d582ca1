// Does a flight's c at the reference speed lie within its one sigma of the airplane's c there as
// often as a sigma claims? Airframes of the example airplane, each flight in a wind of its own
// with its own probe and altimeter errors, each point with its own drift of the wind over its
// legs, at the error budget's sizes, read as a log reads its legs; one or two points a flight
// at speeds apart, reduced as any card is and charted. A fixed seed makes every run the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "card/reduce.h"
#include "core/angles.h"
#include "core/tests/draw.h"
#include "solver/solver.h"
#include "trend/trend.h"

namespace vestrel {
namespace {

double curved(double kias) {
  const double x = kias - 60;
  return 0.0008 * x * x - 0.13 * x + 2.5;
}

// A point of four legs round the compass at kias, the wind drifting by (de, dn) kt from its
// first leg to its last, read with a log's sigmas and the flight's probe and altimeter errors.
CardPoint flownpoint(Draw& draw, double kias, double east, double north, double de, double dn,
                     double tempoff, double altoff) {
  const ReadingSigmas sigmas{0.1, 1, 0.1};
  CardPoint p{};
  p.point = 1;
  const double heading = draw.uniform(0, 360), alt = 4500, tempF = 45;
  for (int k = 0; k < 4; ++k) {
    const double f = k / 3.0, e = east + f * de, n = north + f * dn;
    const auto [gs, track] = gndspeedtrack(kias + curved(kias), std::fmod(heading + 90 * k, 360),
                                           alt, tempF, direction(-e, -n), std::hypot(e, n));
    p.legs.push_back({gs + draw.normal(sigmas.groundspeed), kias + draw.normal(sigmas.kias),
                      std::fmod(track + draw.normal(sigmas.track) + 360, 360), alt + altoff,
                      tempF + tempoff, sigmas});
    p.legnumbers.push_back(k + 1);
  }
  return p;
}

// 40 airframes of 25 flights in the suite; the method gives the figures of 400.
constexpr int airframes = 40;

TEST(TrendSigma, CoversTheAirplanesCorrectionAsItClaims) {
  Draw draw(20240901);
  int count = 0, within1 = 0, within2 = 0;
  for (int airframe = 0; airframe < airframes; ++airframe) {
    std::vector<TrendFlight> flights;
    for (int j = 0; j < 25; ++j) {
      const double wind = draw.uniform(0, 25), from = draw.uniform(0, 360);
      const double east = -wind * std::sin(radians(from)), north = -wind * std::cos(radians(from));
      const double tempoff = draw.normal(budgettempF), altoff = draw.normal(budgetaltft);
      std::vector<CardPoint> points;
      const int n = draw.uniform(0, 1) < 0.3 ? 2 : 1;
      for (int k = 0; k < n; ++k)
        points.push_back(flownpoint(draw, draw.uniform(70, 130), east, north,
                                    draw.normal(budgetwindkt), draw.normal(budgetwindkt), tempoff,
                                    altoff));
      flights.push_back(
          {"N1", datefromdays(19723 + 3 * j), std::nan(""), "f.csv", "", reducecard(points)});
    }
    for (const AirframeTrend& t : trendof(flights))
      for (const TrendPoint& p : t.points) {
        const double off = std::fabs(p.c - curved(t.reference));
        ++count;
        within1 += off <= p.sigma ? 1 : 0;
        within2 += off <= 2 * p.sigma ? 1 : 0;
      }
  }
  const double one = static_cast<double>(within1) / count,
               two = static_cast<double>(within2) / count;
  std::printf("%d flights: within 1 sigma %.1f%%, 2 sigma %.1f%%\n", count, 100 * one, 100 * two);
  EXPECT_GE(count, 600);
  EXPECT_GE(one, 0.62);
  EXPECT_LE(one, 0.80);
  EXPECT_GE(two, 0.91);
  EXPECT_LE(two, 0.99);
}

}  // namespace
}  // namespace vestrel
