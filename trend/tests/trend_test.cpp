// The trend of hand-made flights, whose numbers say what the chart must: the dates, each
// flight's c at the reference speed carried along the curve, the chart's runs and changes, and
// the texts, character for character.
#include "trend/trend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "trend/tests/examplefleet.h"

namespace vestrel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A point fit for a curve: its c and readings' sigma at kias, nothing shared.
CardRow rowat(double kias, double c, double sigma, const std::string& config = "") {
  CardRow r{};
  r.point = 1, r.legs = 4, r.kias = kias, r.c = c, r.csigma = sigma;
  r.csigmareadings = sigma, r.csigmawind = 0, r.ctemp = 0, r.calt = 0;
  r.fitted = true;
  r.config = config;
  return r;
}

// Flights of airframe a week apart from first, one point at 100 KIAS each, of c in turn
// (alternately 0.1 kt over and under), sigma 0.3 kt.
std::vector<TrendFlight> weekly(const std::string& airframe, const std::string& first,
                                const std::vector<double>& cs) {
  std::vector<TrendFlight> flights;
  const double start = daysfromdate(first);
  for (std::size_t j = 0; j < cs.size(); ++j) {
    const std::string date =
        datefromdays(static_cast<long long>(start) + 7 * static_cast<long long>(j));
    const double wobble = j % 2 == 0 ? 0.1 : -0.1;
    flights.push_back({airframe,
                       date,
                       nan,
                       airframe + "-" + std::to_string(j + 1) + ".csv",
                       "",
                       {rowat(100, cs[j] + wobble, 0.3)}});
  }
  return flights;
}

std::vector<double> repeated(double c, int n) { return std::vector<double>(n, c); }

std::vector<double> joined(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Trend, DaysFromDate) {
  const struct {
    const char* date;
    double days;
  } cases[] = {{"1970-01-01", 0},     {"1969-12-31", -1},      {"2000-03-01", 11017},
               {"2024-02-29", 19782}, {"1600-03-01", -135080}, {"2023-02-29", nan},
               {"2024-1-01", nan}};
  for (const auto& c : cases) {
    if (std::isnan(c.days))
      EXPECT_TRUE(std::isnan(daysfromdate(c.date))) << c.date;
    else
      EXPECT_EQ(daysfromdate(c.date), c.days) << c.date;
  }
}

// A steady airframe and one whose c stepped down 1.6 kt: a line each, as a pilot reads it, and
// a row a flight, the alarm at the flight where the chart signalled naming the first it
// points at.
TEST(Trend, SaysSteadyOrMovedAndWhatToCheck) {
  std::vector<TrendFlight> flights = weekly("N123AB", "2024-01-01", repeated(-2.8, 20));
  const std::vector<TrendFlight> leaking =
      weekly("N456CD", "2024-01-01", joined(repeated(-2.8, 10), repeated(-4.4, 10)));
  flights.insert(flights.end(), leaking.begin(), leaking.end());
  const std::vector<AirframeTrend> trends = trendof(flights);
  ASSERT_EQ(trends.size(), 2u);
  EXPECT_EQ(trendline(flights, trends[0]),
            "N123AB: steady, c at 100 KIAS -2.8 +/- 0.1 kt over 20 flights");
  EXPECT_EQ(trendline(flights, trends[1]),
            "N456CD: c at 100 KIAS moved -1.6 +/- 0.1 kt from 2024-03-11 on, from -2.8 +/- 0.1 kt "
            "over 10 flights: check the static ports and lines for a leak, then the indicator");
  const TrendChange& change = *trends[1].runs.back().change;
  EXPECT_EQ(change.kind, ChangeKind::step);
  EXPECT_EQ(change.first, 10u);
  EXPECT_EQ(change.alarm, 11u);  // the second flight low: 5.3 sigmas each, held to 4
  EXPECT_NEAR(change.size, -1.6, 1e-9);
  EXPECT_NEAR(change.sigma, 0.3 * std::sqrt(0.2), 1e-12);
  const std::string csv = trendcsv(flights, trends);
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
            "airframe,date,file,config,points,c_ref,c_ref_sigma,alarm\n");
  EXPECT_NE(csv.find("\nN456CD,2024-03-18,N456CD-12.csv,,1,-4.5,0.3,"
                     "step from 2024-03-11 (N456CD-11.csv)\n"),
            std::string::npos);
  EXPECT_NE(csv.find("\nN123AB,2024-01-01,N123AB-1.csv,,1,-2.6999999999999997,0.3,\n"
                     "N123AB,2024-01-08,N123AB-2.csv,,1,-2.9,0.3,\n"),
            std::string::npos);
}

// Work on the system restarts the chart: given for the airframe (or every airframe) or said in
// a card's comment, from the first flight on or after its date; the line compares before and
// after. An airframe named by none of its files is one group of its own, and a configuration
// its own chart.
TEST(Trend, RestartsAfterWorkAndComparesBeforeAndAfter) {
  std::vector<TrendFlight> flights =
      weekly("N456CD", "2024-01-01",
             joined(joined(repeated(-2.8, 10), repeated(-4.4, 6)), repeated(-2.8, 8)));
  const TrendOptions work{nan, {{"N456CD", "2024-04-22", ""}, {"N999ZZ", "2024-02-01", ""}}};
  const std::vector<AirframeTrend> given = trendof(flights, work);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(trendline(flights, given[0]),
            "N456CD: c at 100 KIAS moved -1.6 +/- 0.2 kt from 2024-03-11 on, from -2.8 +/- 0.1 kt "
            "over 10 flights; since the work of 2024-04-22: steady, c at 100 KIAS -2.8 +/- 0.1 kt "
            "over 8 flights, +1.6 +/- 0.2 kt on before it");
  ASSERT_EQ(given[0].runs.size(), 2u);
  EXPECT_EQ(given[0].runs[1].begin, 16u);
  EXPECT_FALSE(given[0].runs[1].change);
  // The same said by the first card flown after it, and for every airframe.
  flights[16].maintenance = "static ports resealed";
  const std::vector<AirframeTrend> said = trendof(flights);
  EXPECT_EQ(trendline(flights, said[0]).substr(trendline(flights, said[0]).find(';')),
            "; since the work of 2024-04-22 (static ports resealed): steady, c at 100 KIAS -2.8 "
            "+/- 0.1 kt over 8 flights, +1.6 +/- 0.2 kt on before it");
  flights[16].maintenance.clear();
  EXPECT_EQ(trendline(flights, trendof(flights, {nan, {{"", "2024-04-22", ""}}})[0]),
            trendline(flights, given[0]));

  std::vector<TrendFlight> mixed = weekly("", "2024-01-01", repeated(-2.8, 3));
  mixed[1].rows.push_back(rowat(70, 1.5, 0.5, "flaps 20"));
  mixed[2].rows.push_back(rowat(71, 1.4, 0.5, "flaps 20"));
  const std::vector<AirframeTrend> groups = trendof(mixed);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(trendline(mixed, groups[0]),
            "(unnamed): steady, c at 100 KIAS -2.8 +/- 0.2 kt over 3 flights");
  EXPECT_EQ(trendline(mixed, groups[1]),
            "(unnamed) (flaps 20): steady, c at 71 KIAS 1.4 +/- 0.4 kt over 2 flights");
}

// A flight far off alone (a mistyped card, a bad leg: 2.4 kt, 7.7 of its sigmas against those
// before it) is said in its row, and is no step; two in a row are.
TEST(Trend, OneFlightFarOffIsNoStep) {
  std::vector<double> cs = repeated(-2.8, 20);
  cs[12] = -5.3;
  std::vector<TrendFlight> flights = weekly("N123AB", "2024-01-01", cs);
  std::vector<AirframeTrend> trends = trendof(flights);
  EXPECT_EQ(trendline(flights, trends[0]),
            "N123AB: steady, c at 100 KIAS -2.9 +/- 0.1 kt over 20 flights");
  EXPECT_TRUE(trends[0].points[12].off);
  const std::string csv = trendcsv(flights, trends);
  EXPECT_NE(csv.find("\nN123AB,2024-03-25,N123AB-13.csv,,1,-5.2,0.3,off by 7.7 sigma\n"),
            std::string::npos);
  cs[13] = -5.3;
  flights = weekly("N123AB", "2024-01-01", cs);
  trends = trendof(flights);
  ASSERT_TRUE(trends[0].runs[0].change);
  EXPECT_EQ(trends[0].runs[0].change->first, 12u);
}

// The file's name and the airframe's, as a spreadsheet takes them: no cell that runs as a
// formula, a comma quoted.
TEST(Trend, CsvCellsAreSafeInASpreadsheet) {
  std::vector<TrendFlight> flights = weekly("=HYPERLINK(1)", "2024-01-01", repeated(-2.8, 2));
  flights[0].file = "-rm, now.csv";
  flights[1].rows[0].config = "@flaps";
  EXPECT_EQ(trendcsv(flights, trendof(flights)),
            "airframe,date,file,config,points,c_ref,c_ref_sigma,alarm\n"
            "'=HYPERLINK(1),2024-01-01,\"'-rm, now.csv\",,1,-2.6999999999999997,0.3,\n"
            "'=HYPERLINK(1),2024-01-08,'=HYPERLINK(1)-2.csv,'@flaps,1,-2.9,0.3,\n");
}

// A flight with points but no date cannot be charted: said, naming it. One without points
// needs none. Nor can more configurations than a calibration holds, a chart each.
TEST(Trend, RefusesAFlightWithoutADate) {
  std::vector<TrendFlight> flights = weekly("N123AB", "2024-01-01", repeated(-2.8, 3));
  flights.push_back({"N123AB", "", nan, "cross-country.csv", "", {}});
  EXPECT_EQ(trendof(flights).front().points.size(), 3u);
  flights[1].date.clear();
  try {
    trendof(flights);
    ADD_FAILURE() << "no refusal";
  } catch (const TrendRefused& e) {
    EXPECT_STREQ(e.what(),
                 "N123AB-2.csv: no date flown (a log's clock, a card's \"# date: YYYY-MM-DD\"): a "
                 "trend needs the date of every flight with speed points");
  }
  std::vector<TrendFlight> configured = weekly("N123AB", "2024-01-01", repeated(-2.8, 9));
  for (std::size_t j = 0; j < configured.size(); ++j)
    configured[j].rows[0].config = "flaps " + std::to_string(j);
  configured.pop_back();
  EXPECT_EQ(trendof(configured).size(), 8u);
  configured = weekly("N123AB", "2024-01-01", repeated(-2.8, 9));
  for (std::size_t j = 0; j < configured.size(); ++j)
    configured[j].rows[0].config = "flaps " + std::to_string(j);
  try {
    trendof(configured);
    ADD_FAILURE() << "no refusal";
  } catch (const TrendRefused& e) {
    EXPECT_STREQ(e.what(),
                 "N123AB-9.csv: 'flaps 8' is one configuration more than the 8 the "
                 "flights of N123AB may name");
  }
}

// Flights each at its own speeds on a curved airplane, without error: the curve's shape carries
// each to the reference speed, where every one reads the curve's c; the reference is the middle
// of the points' range, to the whole knot, unless given.
TEST(Trend, CarriesEachFlightAlongTheCurveToTheReference) {
  const auto curve = [](double kias) {
    return 0.0008 * (kias - 60) * (kias - 60) - 0.13 * (kias - 60) + 2.5;
  };
  std::vector<TrendFlight> flights;
  const double speeds[][2] = {{63, 128}, {70, nan}, {90, 110}, {120, nan}, {80, 100}, {127, 65}};
  for (std::size_t j = 0; j < std::size(speeds); ++j) {
    TrendFlight f{"N1", datefromdays(19723 + static_cast<long long>(j)), nan, "f.csv", "", {}};
    for (const double kias : speeds[j])
      if (!std::isnan(kias))
        f.rows.push_back(rowat(kias, curve(kias), 0.2 + 0.05 * static_cast<double>(j)));
    flights.push_back(f);
  }
  for (const double reference : {nan, 75.0}) {
    const std::vector<AirframeTrend> trends = trendof(flights, {reference, {}});
    ASSERT_EQ(trends.size(), 1u);
    EXPECT_EQ(trends[0].degree, 2);
    EXPECT_EQ(trends[0].reference, std::isnan(reference) ? 96 : 75);  // (63 + 128) / 2 = 95.5
    for (const TrendPoint& p : trends[0].points) EXPECT_NEAR(p.c, curve(trends[0].reference), 1e-9);
  }
}

// The example fleet is the two airframes' year flown and written as their legs' cards: each
// file as examplefleet writes it, and no other.
TEST(ExampleFleet, IsTheYearFlownAndWritten) {
  const auto cards = examplefleet();
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VESTREL_EXAMPLE_FLEET))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, cards.size());
  for (const auto& [name, text] : cards) {
    std::ifstream file(std::string(VESTREL_EXAMPLE_FLEET) + "/" + name, std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    EXPECT_EQ(read.str(), text) << name;
  }
}

}  // namespace
}  // namespace vestrel
