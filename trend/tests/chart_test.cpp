// What the chart promises, by simulation with a fixed seed: how often it signals where nothing
// changed, and how many charted flights it takes to see a step of 1 kt and a drift of 0.3 kt a
// month at a log point's sigma of 0.3 kt. The suite runs a few thousand charts a case; the
// figures of trend.h and the method are of runs raised to 80,000.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "core/tests/draw.h"
#include "trend/trend.h"

namespace vestrel {
namespace {

constexpr int runs = 4000;

// A run of n flights, perday a day, each c of -2 kt and its own sigma from low to high, read
// with that error; from flight at on, c moved by step and drift kt a month from the flight
// before it.
std::optional<TrendChange> charted(Draw& draw, int n, double perday, int at, double step,
                                   double drift, double low, double high) {
  std::vector<TrendPoint> points;
  for (int j = 0; j < n; ++j) {
    const double sigma = draw.uniform(low, high), days = j / perday;
    const double moved = j >= at ? step + drift * (days - (at - 1) / perday) / monthdays : 0;
    points.push_back({0, 1, -2 + moved + draw.normal(sigma), sigma, days});
  }
  return chartrun(points, 0, points.size());
}

double percentile(std::vector<int> v, double share) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(share * static_cast<double>(v.size() - 1))];
}

// Flights as good as their sigmas, whatever those are: a year of 100 charted flights signals
// in 0.43% of runs, of 300 in 1.45% (80,000 runs).
TEST(Chart, SeldomSignalsWhereNothingChanged) {
  Draw draw(20240812);
  for (const auto& [flights, most] : {std::pair{100, 0.010}, std::pair{300, 0.030}}) {
    int alarms = 0;
    for (int r = 0; r < runs; ++r)
      alarms += charted(draw, flights, 1, flights, 0, 0, 0.2, 0.5) ? 1 : 0;
    const double share = static_cast<double>(alarms) / runs;
    std::printf("no change, %d flights: a false alarm in %.2f%% of runs\n", flights, 100 * share);
    EXPECT_LE(share, most) << flights;
  }
}

// A step of 1 kt at 0.3 kt a flight, after 39 steady flights: seen within 3 flights in half of
// the runs, 4 in 95% and 5 in 99%, called a step, and dated within a flight in 98.7% (20,000
// runs).
TEST(Chart, SeesAStepOfAKnotWithinFourFlights) {
  Draw draw(20240813);
  std::vector<int> delay;
  int steps = 0, dated = 0;
  for (int r = 0; r < runs / 4; ++r) {
    const std::optional<TrendChange> c = charted(draw, 140, 1, 40, -1, 0, 0.3, 0.3);
    if (!c || c->alarm < 40) continue;  // none, or a false alarm before it
    delay.push_back(static_cast<int>(c->alarm) - 40 + 1);
    steps += c->kind == ChangeKind::step ? 1 : 0;
    dated += std::abs(static_cast<int>(c->first) - 40) <= 1 ? 1 : 0;
  }
  const double n = static_cast<double>(delay.size());
  std::printf(
      "step of 1 kt at sigma 0.3: seen within %.0f flights (median), %.0f (95%%), "
      "%.0f (99%%); a step %.1f%%, dated within a flight %.1f%%\n",
      percentile(delay, 0.5), percentile(delay, 0.95), percentile(delay, 0.99), 100 * steps / n,
      100 * dated / n);
  EXPECT_GE(n, 0.98 * runs / 4);
  EXPECT_LE(percentile(delay, 0.5), 3);
  EXPECT_LE(percentile(delay, 0.95), 4);
  EXPECT_GE(steps / n, 0.97);
  EXPECT_GE(dated / n, 0.95);
}

// A drift of 0.3 kt a month at eight charted flights a month, 0.3 kt a flight: seen within 16
// flights (two months, 0.6 kt) in half of the runs and 21 in 95%, called a drift (20,000 runs).
TEST(Chart, SeesADriftOfAThirdOfAKnotAMonthWithinTwoMonths) {
  Draw draw(20240814);
  std::vector<int> delay;
  int drifts = 0;
  for (int r = 0; r < runs / 4; ++r) {
    const std::optional<TrendChange> c = charted(draw, 200, 8 / monthdays, 40, 0, -0.3, 0.3, 0.3);
    if (!c || c->alarm < 40) continue;
    delay.push_back(static_cast<int>(c->alarm) - 40 + 1);
    drifts += c->kind == ChangeKind::drift ? 1 : 0;
  }
  const double n = static_cast<double>(delay.size());
  std::printf(
      "drift of 0.3 kt a month, 8 flights a month at sigma 0.3: seen within %.0f flights "
      "(median), %.0f (95%%), %.0f (99%%); a drift %.1f%%\n",
      percentile(delay, 0.5), percentile(delay, 0.95), percentile(delay, 0.99), 100 * drifts / n);
  EXPECT_GE(n, 0.98 * runs / 4);
  EXPECT_LE(percentile(delay, 0.5), 17);
  EXPECT_LE(percentile(delay, 0.95), 21);
  EXPECT_GE(drifts / n, 0.95);
}

// Flights that read alike give innovations of nothing and sums that stay at zero; the first
// of a run has none.
TEST(Chart, FlightsAlikeGiveNothing) {
  std::vector<TrendPoint> points;
  for (int j = 0; j < 5; ++j) points.push_back({0, 1, -2.5, 0.3, static_cast<double>(j)});
  EXPECT_FALSE(chartrun(points, 0, points.size()));
  EXPECT_TRUE(std::isnan(points[0].z));
  for (std::size_t j = 1; j < points.size(); ++j) {
    EXPECT_EQ(points[j].z, 0);
    EXPECT_EQ(points[j].upper, 0);
    EXPECT_EQ(points[j].lower, 0);
  }
}

}  // namespace
}  // namespace vestrel
