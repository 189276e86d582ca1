// A year of one airframe's logs, flown in the forward model and read and reduced as the
// command reduces them (trend/tests/flownyear.h): a steady airframe raises no alarm; a static
// port that leaks from a date, shifting c by a knot at once or by 0.3 kt a month, is caught
// within the charted flights the chart promises (chart_test.cpp), called what it is and dated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "trend/tests/flownyear.h"
#include "trend/trend.h"

namespace vestrel {
namespace {

// The charted flights from the first on or after date to the one the chart signalled at,
// that one counted.
int flightsto(const std::vector<TrendFlight>& flights, const AirframeTrend& t,
              const std::string& date, std::size_t index) {
  int n = 0;
  for (std::size_t j = 0; j <= index; ++j) n += flights[t.points[j].flight].date >= date ? 1 : 0;
  return n;
}

// The index of the first charted flight on or after date.
std::size_t firstfrom(const std::vector<TrendFlight>& flights, const AirframeTrend& t,
                      const std::string& date) {
  std::size_t j = 0;
  while (j < t.points.size() && flights[t.points[j].flight].date < date) ++j;
  return j;
}

// A flight deck's logs, named by their system's serial, over a year of 300 flights.
TEST(Year, ASteadyAirframeRaisesNoAlarm) {
  FlownYear y;
  y.ident = "1A2B3C4D5", y.layout = LogLayout::flightdeck, y.seed = 7;
  const std::vector<YearFlight> year = flownyear(y);
  const std::vector<TrendFlight> flights = yearflights(year);
  const std::vector<AirframeTrend> trends = trendof(flights);
  ASSERT_EQ(trends.size(), 1u);
  const AirframeTrend& t = trends[0];
  std::printf("%s\n", trendline(flights, t).c_str());
  EXPECT_EQ(t.airframe, "1A2B3C4D5");
  int lessons = 0;
  for (const YearFlight& f : year) lessons += f.lesson ? 1 : 0;
  EXPECT_EQ(static_cast<int>(t.points.size()), lessons);  // a lesson a point, no cross-country
  ASSERT_EQ(t.runs.size(), 1u);
  EXPECT_FALSE(t.runs[0].change);
  EXPECT_NEAR(t.runs[0].level, flowncurve(t.reference), 3 * t.runs[0].levelsigma + t.persistent);
}

TEST(Year, AStaticLeakOfAKnotIsCaughtWithinFourFlights) {
  FlownYear y;
  y.ident = "N456CD", y.seed = 8, y.from = "2024-08-12", y.step = -1;
  const std::vector<TrendFlight> flights = yearflights(flownyear(y));
  const std::vector<AirframeTrend> trends = trendof(flights);
  ASSERT_EQ(trends.size(), 1u);
  const AirframeTrend& t = trends[0];
  const std::string line = trendline(flights, t);
  std::printf("%s\n", line.c_str());
  ASSERT_TRUE(t.runs.back().change);
  const TrendChange& c = *t.runs.back().change;
  EXPECT_EQ(c.kind, ChangeKind::step);
  EXPECT_LE(flightsto(flights, t, y.from, c.alarm), 4);
  const std::size_t truth = firstfrom(flights, t, y.from);
  EXPECT_LE(std::abs(static_cast<int>(c.first) - static_cast<int>(truth)), 2);
  EXPECT_NEAR(c.size, -1, 3 * c.sigma);
  EXPECT_NE(line.find(": check the static ports and lines for a leak"), std::string::npos);
}

TEST(Year, AStaticLeakDriftingAThirdOfAKnotAMonthIsCaughtWithinTwoMonths) {
  FlownYear y;
  y.ident = "N456CD", y.seed = 9, y.from = "2024-06-01", y.drift = -0.3;
  const std::vector<TrendFlight> flights = yearflights(flownyear(y));
  const std::vector<AirframeTrend> trends = trendof(flights);
  ASSERT_EQ(trends.size(), 1u);
  const AirframeTrend& t = trends[0];
  std::printf("%s\n", trendline(flights, t).c_str());
  ASSERT_TRUE(t.runs.back().change);
  const TrendChange& c = *t.runs.back().change;
  EXPECT_EQ(c.kind, ChangeKind::drift);
  const int seen = flightsto(flights, t, y.from, c.alarm);
  EXPECT_LE(seen, 21);
  EXPECT_LE(daysfromdate(flights[t.points[c.alarm].flight].date) - daysfromdate(y.from),
            2.5 * monthdays);
  EXPECT_NEAR(c.size, -0.3, 3 * c.sigma);
  const std::size_t truth = firstfrom(flights, t, y.from);
  EXPECT_LE(std::abs(static_cast<int>(c.first) - static_cast<int>(truth)), 8);
}

// The leak found and mended: the chart restarts after the work and stays quiet, and the line
// compares the level before the work with the level after.
TEST(Year, AfterTheWorkTheChartRestarts) {
  FlownYear y;
  y.ident = "N456CD", y.seed = 8, y.from = "2024-08-12", y.step = -1;
  std::vector<YearFlight> year = flownyear(y);
  for (YearFlight& f : year)
    if (f.log.date >= "2024-09-15") f.log.cshift = 0;
  const std::vector<TrendFlight> flights = yearflights(year);
  TrendOptions work;
  work.work = {{"", "2024-09-15", ""}};
  const std::vector<AirframeTrend> trends = trendof(flights, work);
  ASSERT_EQ(trends.size(), 1u);
  const AirframeTrend& t = trends[0];
  const std::string line = trendline(flights, t);
  std::printf("%s\n", line.c_str());
  ASSERT_EQ(t.runs.size(), 2u);
  ASSERT_TRUE(t.runs[0].change);
  EXPECT_FALSE(t.runs[1].change);
  EXPECT_NEAR(t.runs[1].level - t.runs[0].last, 1,
              3 * std::hypot(t.runs[1].levelsigma, t.runs[0].lastsigma));
  EXPECT_NE(line.find("; since the work of 2024-09-15: steady, c at "), std::string::npos);
}

}  // namespace
}  // namespace vestrel
