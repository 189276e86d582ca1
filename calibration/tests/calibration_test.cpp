// The calibration of the files read: every row in one table, the configurations it may hold,
// the dates flown, and the report's title and the one log.
#include "calibration/calibration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "card/card.h"

namespace vestrel {
namespace {

const std::string examples = VESTREL_EXAMPLES;

CardRow row(double kias, const std::string& source, const std::string& config = {},
            Units units = {}) {
  CardRow r{};
  r.kias = kias;
  r.source = source;
  r.config = config;
  r.units = units;
  r.kiasdecimals = 1, r.altdecimals = 0;  // typed
  return r;
}

InputRead file(const std::string& path, std::vector<CardRow> rows) {
  InputRead in;
  in.path = path;
  in.rows = std::move(rows);
  return in;
}

// The files' rows in order of indicated airspeed, those of one speed in the order of the
// files and of their rows, every one in the units of the first file that gives a point: the
// decimals its readings were typed to, of its own units, are kept only where those are.
TEST(Calibration, AllRowsInOneTableInTheFirstFilesUnits) {
  const Units metric{SpeedUnit::kmh, SpeedUnit::kmh, TemperatureUnit::C, AltitudeUnit::m};
  const Units miles{SpeedUnit::mph, SpeedUnit::mph, TemperatureUnit::F, AltitudeUnit::ft};
  std::vector<InputRead> inputs;
  inputs.push_back(file("none.csv", {}));
  inputs.push_back(file("a.csv", {row(70, "a1", "", metric), row(90, "a2", "", metric)}));
  inputs.push_back(file("b.csv", {row(60, "b1", "", miles), row(70, "b2", "", miles),
                                  row(70, "b3", "", miles), row(100, "b4", "", miles)}));
  const std::vector<CardRow> rows = allrows(inputs);
  std::vector<std::string> sources;
  for (const CardRow& r : rows) {
    sources.push_back(r.source);
    EXPECT_EQ(r.units, metric) << r.source;
    const bool own = r.source[0] == 'a';
    EXPECT_EQ(r.kiasdecimals, own ? 1 : -1) << r.source;
    EXPECT_EQ(r.altdecimals, own ? 0 : -1) << r.source;
  }
  EXPECT_EQ(sources, (std::vector<std::string>{"b1", "a1", "b2", "b3", "a2", "b4"}));
  EXPECT_TRUE(allrows({}).empty());
}

// One calibration holds cardconfiglimit configurations, the default among them; the file that
// names one more is refused, the configuration named.
TEST(Calibration, MoreConfigurationsThanOneHoldsAreRefused) {
  const auto configs = [](const std::string& path, int first, int last, bool withdefault) {
    std::vector<CardRow> rows;
    for (int c = first; c <= last; ++c)
      rows.push_back(row(60 + c, path, "flaps " + std::to_string(c)));
    if (withdefault) rows.push_back(row(100, path));
    return file(path, rows);
  };
  const struct {
    const char* name;
    int last;
    bool withdefault;
    const char* refused;  // empty: none
  } cases[] = {
      {"eight named", 8, false, ""},
      {"seven named and the default", 7, true, ""},
      {"nine named", 9, false, "'flaps 9' of 'b.csv'"},
      {"eight named and the default", 8, true, "the default of 'b.csv'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InputRead> inputs;
    inputs.push_back(configs("a.csv", 1, 5, false));
    inputs.push_back(configs("b.csv", 4, c.last, c.withdefault));
    if (*c.refused == '\0') {
      EXPECT_EQ(allrows(inputs).size(), 5u + static_cast<std::size_t>(c.last - 3 + c.withdefault));
      continue;
    }
    try {
      allrows(inputs);
      ADD_FAILURE() << "not refused";
    } catch (const CalibrationRefused& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("the files name more than the 8 configurations one calibration may "
                            "hold: ") +
                    c.refused + " is one more");
    }
  }
}

// Each date once and in order, up to four; more as a span of how many days were flown.
TEST(Calibration, DatesFlown) {
  const struct {
    std::vector<std::string> dates;  // of each file; empty where it gives none
    std::vector<std::string> flown;
  } cases[] = {
      {{}, {}},
      {{"", ""}, {}},
      {{"2024-05-04", "", "2024-05-02", "2024-05-04"}, {"2024-05-02", "2024-05-04"}},
      {{"2024-06-01", "2024-05-03", "2024-05-02", "2024-05-01"},
       {"2024-05-01", "2024-05-02", "2024-05-03", "2024-06-01"}},
      {{"2024-06-11", "2024-05-03", "2024-05-02", "2024-05-02", "2023-12-30", "2024-05-01"},
       {"2023-12-30 to 2024-06-11 (5 days)"}},
  };
  for (const auto& c : cases) {
    std::vector<InputRead> inputs(c.dates.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].date = c.dates[i];
    EXPECT_EQ(datesflown(inputs), c.flown) << c.dates.size() << " files";
  }
}

// The budget given in the first file's units, each a difference: a degree C is 1.8 F
// whatever the temperature; none given, the defaults.
TEST(Calibration, TheBudgetInTheCardsUnits) {
  CalibrationOptions given;
  given.tempsd = 1, given.altsd = 15.24, given.windsd = 1.852;
  const ErrorBudget metric =
      budgetof(given, {SpeedUnit::kmh, SpeedUnit::kmh, TemperatureUnit::C, AltitudeUnit::m});
  EXPECT_NEAR(metric.tempF, 1.8, 1e-12);
  EXPECT_NEAR(metric.altft, 50, 1e-9);
  EXPECT_NEAR(metric.windkt, 1, 1e-12);
  const ErrorBudget none = budgetof({}, {});
  EXPECT_EQ(none.tempF, budgettempF);
  EXPECT_EQ(none.altft, budgetaltft);
  EXPECT_EQ(none.windkt, budgetwindkt);
}

// The report's title is the one given, else the first card's that has one, and each part of
// the airplane's identity alike; each configuration its fit in the order the rows first name
// them; the log kept only of a file alone.
TEST(Calibration, OfTheFilesRead) {
  std::ifstream in(examples + "/card.csv", std::ios::binary);
  const std::vector<CardRow> rows = reducecard(parsecard(in, "card.csv"));
  ASSERT_EQ(rows.size(), 8u);
  std::vector<InputRead> inputs(3);
  for (const CardRow& r : rows) {
    inputs[r.point <= 4 ? 0 : 1].rows.push_back(r);
    inputs[r.point <= 4 ? 0 : 1].rows.back().config = r.point <= 4 ? "flaps 10" : "flaps up";
  }
  inputs[0].date = "2024-05-02";
  inputs[1].title = "N54321 Cub";
  inputs[2].title = "another";
  inputs[1].airplane.aircraft = "N54321";
  inputs[1].airplane.pilot = "A. Pilot";
  inputs[2].airplane.aircraft = "N99999";
  inputs[2].airplane.type = "Piper J-3";
  const Calibration c = calibrationof(inputs);
  EXPECT_EQ(c.rows.size(), 8u);
  ASSERT_EQ(c.fits.size(), 2u);
  EXPECT_EQ(c.fits[0].config, "flaps 10");
  EXPECT_EQ(c.fits[0].fit.points, 4);
  EXPECT_EQ(c.fits[1].config, "flaps up");
  EXPECT_EQ(c.title, "N54321 Cub");
  EXPECT_EQ(c.dates, std::vector<std::string>{"2024-05-02"});
  EXPECT_FALSE(c.log);
  EXPECT_EQ(calibrationof(inputs, "given").title, "given");
  EXPECT_EQ(c.airplane.aircraft, "N54321");
  EXPECT_EQ(c.airplane.type, "Piper J-3");  // the first card that gives one
  EXPECT_EQ(c.airplane.pilot, "A. Pilot");
  EXPECT_EQ(c.airplane.serial, "");
  CalibrationOptions given;
  given.airplane.pilot = "B. Pilot";
  const Calibration won = calibrationof(inputs, "", given);
  EXPECT_EQ(won.airplane.pilot, "B. Pilot");
  EXPECT_EQ(won.airplane.aircraft, "N54321");

  std::vector<InputRead> alone;
  alone.push_back(lookat(examples + "/flight.csv", {0, true}));
  std::optional<InputFile> notes;
  readinputs(alone, notes, {});
  const Calibration one = calibrationof(alone);
  ASSERT_TRUE(one.log);
  EXPECT_EQ(one.log->points.size(), 5u);
  EXPECT_EQ(one.rows.size(), 5u);
  EXPECT_EQ(one.title, "");
  EXPECT_EQ(one.dates, std::vector<std::string>{"2024-05-04"});
}

}  // namespace
}  // namespace vestrel
