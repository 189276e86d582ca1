// A card flown in several configurations: the column that names them, a curve for each.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/reduce.h"
#include "card/report.h"
#include "core/checkedmath.h"
#include "flowncard.h"

namespace vestrel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const std::string header = "point,leg,kias,gs,track,oat_f,alt_ft,config\n";

// Three legs of point p in config, on the line after the header.
std::string legsof(int p, const std::string& config) {
  std::string lines;
  for (int leg = 1; leg <= 3; ++leg)
    lines += std::to_string(p) + "," + std::to_string(leg) + ",90," + std::to_string(80 + leg * 5) +
             "," + std::to_string(leg * 120 - 120) + ",45,4500," + config + "\n";
  return lines;
}

// The name trimmed, a name in UTF-8, an empty cell the default, and the column anywhere.
TEST(ConfigColumn, NamesEachPointsConfiguration) {
  const std::vector<CardPoint> points =
      parsecard(header + legsof(1, "  flaps up ") + legsof(2, "flaps 20\xc2\xb0") + legsof(3, "") +
                    legsof(4, "flaps up"),
                "card.csv");
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].config, "flaps up");
  EXPECT_EQ(points[1].config, "flaps 20\xc2\xb0");
  EXPECT_EQ(points[2].config, "");
  EXPECT_EQ(points[3].config, "flaps up");
  const std::vector<CardPoint> first = parsecard(
      "CONFIG,point,leg,kias,gs,track,oat_f,alt_ft\n"
      "gear down,1,1,90,80,0,45,4500\ngear down,1,2,90,100,120,45,4500\n"
      "gear down,1,3,90,95,240,45,4500\n",
      "card.csv");
  EXPECT_EQ(first[0].config, "gear down");
  // Without the column, every point is in the default.
  EXPECT_EQ(parsecard(flowncard(exampleflight(), true), "card.csv")[0].config, "");
}

// Last, the column takes a row's commas as its own, as a card of a log's points writes them;
// elsewhere a comma is one more value.
TEST(ConfigColumn, TakesItsCommasWhereItIsLast) {
  const std::vector<CardPoint> points = parsecard(
      header + legsof(1, "flaps up, cowl flaps closed") + legsof(2, ",gear down,"), "card.csv");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].config, "flaps up, cowl flaps closed");
  EXPECT_EQ(points[1].config, ",gear down,");
  try {
    parsecard("config,point,leg,kias,gs,track,oat_f,alt_ft\nflaps up, cowl,1,1,90,80,0,45,4500\n",
              "card.csv");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "card.csv:2:31: 9 values where the header names 8 columns");
  }
}

struct BadConfig {
  const char* name;
  std::string card;
  std::string message;
};

void PrintTo(const BadConfig& k, std::ostream* os) { *os << k.name; }  // for test names

class ConfigFault : public testing::TestWithParam<BadConfig> {};

TEST_P(ConfigFault, IsToldInItsLine) {
  try {
    parsecard(GetParam().card, "card.csv");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Nine configurations: the ninth point's config is one too many.
std::string nineconfigs() {
  std::string card = header;
  for (int p = 1; p <= 9; ++p) card += legsof(p, "flaps " + std::to_string(p * 5));
  return card;
}

// A point whose third leg, on line 4, is in config: its field from column 23.
std::string thirdleg(const std::string& config) {
  return header + "1,1,90,85,0,45,4500,flaps up\n1,2,90,90,120,45,4500,flaps up\n" +
         "1,3,90,95,240,45,4500," + config + "\n";
}

const BadConfig badconfigs[] = {
    {"LongerThanFortyCharacters", thirdleg(std::string(41, 'x')),
     "card.csv:4:23: config '" + std::string(40, 'x') +
         "... (41 characters)' is longer than 40 characters"},
    {"ControlCharacter", thirdleg("flaps\tup"),
     "card.csv:4:23: config 'flaps\\x09up' holds a control character"},
    {"NotUtf8", thirdleg("flaps \xff"), "card.csv:4:23: config 'flaps \\xff' is not UTF-8 text"},
    {"OverlongUtf8", thirdleg("\xc0\xaf"), "card.csv:4:23: config '\\xc0\\xaf' is not UTF-8 text"},
    {"BidirectionalControl",
     thirdleg("flaps \xe2\x80\xae"
              "02"),
     "card.csv:4:23: config 'flaps \\xe2\\x80\\xae02' holds the bidirectional control U+202E"},
    // A spreadsheet takes these for formulas: a card read back, and the CSV, would run them.
    {"Formula", thirdleg("=cmd|' /C calc'!A0"),
     "card.csv:4:23: config '=cmd|' /C calc'!A0' begins with '=', which a spreadsheet takes for "
     "a formula"},
    {"Plus", thirdleg("+10 flaps"),
     "card.csv:4:23: config '+10 flaps' begins with '+', which a spreadsheet takes for a formula"},
    {"Minus", thirdleg("-"),
     "card.csv:4:23: config '-' begins with '-', which a spreadsheet takes for a formula"},
    {"At", thirdleg("@SUM(1+1)"),
     "card.csv:4:23: config '@SUM(1+1)' begins with '@', which a spreadsheet takes for a "
     "formula"},
    {"TwoInOnePoint", thirdleg("flaps 20"),
     "card.csv:4:23: point 1 is in config 'flaps 20' here and in 'flaps up' on line 2: a point "
     "is flown in one configuration"},
    {"DefaultInANamedPoint", thirdleg(""),
     "card.csv:4:23: point 1 is in config '' here and in 'flaps up' on line 2: a point is flown "
     "in one configuration"},
    // Each leg of the ninth configuration's point is one too many.
    {"NineConfigurations", nineconfigs(),
     "card.csv:26:21: config 'flaps 45' is one configuration more than the 8 a card may hold\n"
     "card.csv:27:23: config 'flaps 45' is one configuration more than the 8 a card may hold\n"
     "card.csv:28:23: config 'flaps 45' is one configuration more than the 8 a card may hold"},
    {"NamedTwice", "point,leg,config,kias,gs,track,oat_f,alt_ft,Config\n",
     "card.csv:1:45: column config is named twice"},
};

INSTANTIATE_TEST_SUITE_P(Faults, ConfigFault, testing::ValuesIn(badconfigs),
                         [](const testing::TestParamInfo<BadConfig>& info) {
                           return std::string(info.param.name);
                         });

TEST(ConfigColumn, TakesFortyCharactersOfAnyLanguage) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\xc3\xa9";  // e acute, two bytes
  EXPECT_EQ(parsecard(header + legsof(1, forty), "card.csv")[0].config, forty);
  EXPECT_THROW(parsecard(header + legsof(1, forty + "e"), "card.csv"), std::runtime_error);
}

// Two curves flown on one card, the points of each configuration numbered on: flaps 20 at
// 50 to 90 KIAS on c = 4 - 0.05 KIAS, flaps up at 60 to 130 KIAS on c = 2 - 0.04 KIAS.
double flapstwenty(double kias) { return 4 - 0.05 * kias; }
double flapsup(double kias) { return 2 - 0.04 * kias; }

std::string withconfig(const std::string& card, const std::string& config, int pointsbefore) {
  std::string out = header;
  std::size_t line = card.find('\n', card.find("point,")) + 1;
  while (line < card.size()) {
    const std::size_t end = card.find('\n', line);
    const std::string legline = card.substr(line, end - line);
    const std::size_t comma = legline.find(',');
    out += std::to_string(std::stoi(legline.substr(0, comma)) + pointsbefore) +
           legline.substr(comma) + "," + config + "\n";
    line = end + 1;
  }
  return out;
}

std::string twoconfigurations() {
  const Flight up{{70, 90, 110, 130, 60}, {360, 90, 180, 270}, 240, 15, 4500, 45, flapsup};
  const Flight twenty{{50, 60, 70, 80, 90}, {360, 90, 180, 270}, 240, 15, 4500, 45, flapstwenty};
  const std::string upcard = withconfig(flowncard(up, false), "flaps up", 0);
  return upcard + withconfig(flowncard(twenty, false), "flaps 20", 5).substr(header.size());
}

TEST(FitByConfig, FitsEachConfigurationAlone) {
  const std::vector<CardRow> rows = reducecard(parsecard(twoconfigurations(), "card.csv"));
  ASSERT_EQ(rows.size(), 10u);
  const std::vector<ConfigFit> fits = fitbyconfig(rows);
  ASSERT_EQ(fits.size(), 2u);
  // In the order the rows, slowest first, name them.
  EXPECT_EQ(fits[0].config, "flaps 20");
  EXPECT_EQ(fits[1].config, "flaps up");
  const struct {
    const CorrectionFit& fit;
    std::array<double, 2> line;
    double low, high;
  } expected[] = {{fits[0].fit, {4, -0.05}, 50, 90}, {fits[1].fit, {2, -0.04}, 60, 130}};
  for (const auto& e : expected) {
    EXPECT_EQ(e.fit.degree, 2);  // five points: a quadratic, its squared term nothing
    EXPECT_EQ(e.fit.points, 5);
    EXPECT_NEAR(e.fit.coefficient[0], e.line[0], 1e-6);
    EXPECT_NEAR(e.fit.coefficient[1], e.line[1], 1e-8);
    EXPECT_NEAR(e.fit.coefficient[2], 0, 1e-10);
    EXPECT_EQ(e.fit.kiaslow, e.low);
    EXPECT_EQ(e.fit.kiashigh, e.high);
  }
  // Fitted together they would make one curve of neither.
  EXPECT_GT(fitcorrection(rows).chisquare, 100 * (fits[0].fit.chisquare + fits[1].fit.chisquare));
}

// A card without configurations is one configuration, its fit the card's.
TEST(FitByConfig, OneConfigurationIsTheWholeCard) {
  const std::vector<CardRow> rows =
      reducecard(parsecard(flowncard(exampleflight(), true), "card.csv"));
  const std::vector<ConfigFit> fits = fitbyconfig(rows);
  ASSERT_EQ(fits.size(), 1u);
  EXPECT_EQ(fits[0].config, "");
  EXPECT_EQ(fits[0].fit.coefficient, fitcorrection(rows).coefficient);
  EXPECT_EQ(fits[0].fit.covariance, fitcorrection(rows).covariance);
  EXPECT_EQ(cardtable(rows, fits), cardtable(rows, fitcorrection(rows)));
  EXPECT_EQ(cardcsv(rows), cardcsv(rows, fitcorrection(rows)));
  const std::vector<ConfigFit> none = fitbyconfig({});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].fit.degree, 0);
}

// Rows (KIAS, c) with a sigma of 0.1 kt, in the configurations given, fitted.
std::vector<CardRow> rowsof(const std::vector<std::array<double, 2>>& points,
                            const std::vector<std::string>& configs) {
  std::vector<CardRow> rows;
  for (std::size_t i = 0; i < points.size(); ++i) {
    CardRow r{};
    r.point = static_cast<int>(i) + 1;
    r.legs = 4;
    r.kias = points[i][0];
    r.c = points[i][1];
    r.csigma = 0.1;
    r.kcas = r.kias + r.c;
    r.ktas = r.kcas + 8;
    r.windfrom = 240, r.windspeed = 15, r.alt = 4500, r.dh = 10 * r.c;
    r.fitted = true;
    r.config = configs[i];
    rows.push_back(r);
  }
  return rows;
}

// Two configurations, one of them the default, in the table: a column of their names, the
// fit of each under its name; a configuration with no fit says so.
TEST(ConfigTable, NamesTheConfigurationOfEachRowAndFit) {
  std::vector<CardRow> rows = rowsof({{60, 1}, {70, 0.5}, {80, 0.25}, {90, nan}, {100, -0.5}},
                                     {"", "flaps 20", "", "flaps 20", ""});
  rows[3].warning = "legs disagree", rows[3].fitted = false, rows[3].csigma = nan;
  rows[1].fitted = false, rows[1].warning = "implausible";
  EXPECT_EQ(cardtable(rows, fitbyconfig(rows)),
            "point legs   KIAS      c   +/-   KCAS   KTAS  wind  wind    alt    dh  config     "
            "warning\n"
            "               kt     kt    kt     kt     kt  from    kt     ft    ft\n"
            "    1    4   60.0   1.00  0.10   61.0   69.0   240  15.0   4500   +10  (default)\n"
            "    2    4   70.0   0.50  0.10   70.5   78.5   240  15.0   4500    +5  flaps 20   "
            "implausible\n"
            "    3    4   80.0   0.25  0.10   80.2   88.2   240  15.0   4500    +2  (default)\n"
            "    4    4   90.0                              240  15.0   4500        flaps 20   "
            "legs disagree\n"
            "    5    4  100.0  -0.50  0.10   99.5  107.5   240  15.0   4500    -5  (default)\n"
            "\n"
            "wind: the direction it blows from, deg, and its speed. dh: feet to add to the\n"
            "indicated altitude, the airspeed error taken as all static-source error.\n"
            "\n"
            "Configuration (default):\n"
            "Fit over 3 points, 60 to 100 KIAS: c = -0.0375 KIAS + 3.25 kt\n"
            "(a line: a quadratic from 5 points up)\n"
            "1 sigma of the fit: 0.09 kt at 60, 0.06 at 80 and 0.09 at 100 KIAS, from the points' "
            "sigmas\n"
            "\n"
            "Configuration flaps 20:\n"
            "No fit: the usable points give fewer than two speeds.\n"
            "Left out of the fit (legs disagree, no fit, implausible, solver error or off the "
            "curve): point 2, 4\n");
}

// Points of several files: a column of where each came from, and the lines under the table
// name a point by it.
TEST(ConfigTable, NamesTheSourceOfEachRow) {
  std::vector<CardRow> rows = rowsof({{60, 1}, {70, 0.5}, {80, nan}}, {"", "", ""});
  rows[2].warning = "legs disagree", rows[2].fitted = false, rows[2].csigma = nan;
  rows[2].note = "the legs disagree: ...";
  rows[0].source = "monday.csv point 1";
  rows[1].source = "fl\xc3\xbcg.csv 10:04:00";
  rows[2].source = "monday.csv point 3";
  EXPECT_EQ(
      cardtable(rows, fitbyconfig(rows)),
      "point legs   KIAS      c   +/-   KCAS   KTAS  wind  wind    alt    dh  source        "
      "      warning\n"
      "               kt     kt    kt     kt     kt  from    kt     ft    ft\n"
      "    1    4   60.0   1.00  0.10   61.0   69.0   240  15.0   4500   +10  monday.csv "
      "point 1\n"
      "    2    4   70.0   0.50  0.10   70.5   78.5   240  15.0   4500    +5  fl\xc3\xbcg.csv "
      "10:04:00\n"
      "    3    4   80.0                              240  15.0   4500        monday.csv "
      "point 3  legs disagree\n"
      "\n"
      "wind: the direction it blows from, deg, and its speed. dh: feet to add to the\n"
      "indicated altitude, the airspeed error taken as all static-source error.\n"
      "\n"
      "Fit over 2 points, 60 to 70 KIAS: c = -0.0500 KIAS + 4.00 kt\n"
      "(a line: a quadratic from 5 points up)\n"
      "1 sigma of the fit: 0.10 kt at 60, 0.07 at 65 and 0.10 at 70 KIAS, from the points' "
      "sigmas\n"
      "Left out of the fit (legs disagree, no fit, implausible, solver error or off the "
      "curve): monday.csv point 3\n"
      "monday.csv point 3: the legs disagree: ...\n");
}

// A whole card in one named configuration: no column, its fit headed by its name.
TEST(ConfigTable, NamesTheOneConfigurationAboveItsFit) {
  const std::vector<CardRow> rows =
      rowsof({{60, 1}, {80, 0.25}, {100, -0.5}}, {"flaps up", "flaps up", "flaps up"});
  const std::string table = cardtable(rows, fitbyconfig(rows));
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "point legs   KIAS      c   +/-   KCAS   KTAS  wind  wind    alt    dh  warning");
  EXPECT_NE(table.find("\n\nConfiguration flaps up:\nFit over 3 points"), std::string::npos);
}

// The CSV names each row's configuration and source, quoted where CSV needs it, and gives
// each row the band of its own configuration's curve: flaps 20 has none.
TEST(ConfigCsv, NamesConfigurationAndSource) {
  std::vector<CardRow> rows = rowsof({{60, 1}, {70, 0.5}, {80, 0.25}, {90, nan}, {100, -0.5}},
                                     {"", "flaps 20", "", "flaps 20", ""});
  rows[3].warning = "legs disagree", rows[3].fitted = false, rows[3].csigma = nan;
  rows[0].source = "monday.csv point 1";
  rows[1].source = "a, \"b\".csv point 2";
  rows[4].source = "log 12:03:10";
  EXPECT_EQ(cardcsv(rows),
            "point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,c_fit_sigma,"
            "c_sigma_readings,c_sigma_wind,c_sigma_shared,warning,"
            "config,source\n"
            "1,60,1,0.1,61,69,240,15,4500,10,0.09128709291752769,,,,,,monday.csv point 1\n"
            "2,70,0.5,0.1,70.5,78.5,240,15,4500,5,,,,,,flaps 20,\"a, \"\"b\"\".csv point 2\"\n"
            "3,80,0.25,0.1,80.25,88.25,240,15,4500,2.5,0.05773502691896258,,,,,,\n"
            "4,90,,,,,240,15,4500,,,,,,legs disagree,flaps 20,\n"
            "5,100,-0.5,0.1,99.5,107.5,240,15,4500,-5,0.09128709291752769,,,,,,log 12:03:10\n");
  // Configurations without sources, and sources without configurations.
  for (CardRow& r : rows) r.source.clear();
  const std::string configs = cardcsv(rows);
  EXPECT_EQ(configs.substr(0, configs.find('\n')),
            "point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,c_fit_sigma,"
            "c_sigma_readings,c_sigma_wind,c_sigma_shared,warning,"
            "config");
  for (CardRow& r : rows) r.config.clear(), r.source = "card.csv";
  const std::string sources = cardcsv(rows);
  EXPECT_EQ(sources.substr(0, sources.find('\n')),
            "point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,c_fit_sigma,"
            "c_sigma_readings,c_sigma_wind,c_sigma_shared,warning,"
            "source");
}

// A text cell that a spreadsheet would take for a formula (a file's name in the source column
// may be one) is written after a ', quoted as CSV needs; a formula's character inside a name,
// and a negative number, are as they are.
TEST(ConfigCsv, NoCellIsAFormula) {
  const std::pair<const char*, const char*> sources[] = {
      {"=HYPERLINK(\"x.example\",\"open me\").csv point 1",
       "\"'=HYPERLINK(\"\"x.example\"\",\"\"open me\"\").csv point 1\""},
      {"+1.csv point 2", "'+1.csv point 2"},
      {"-x.csv point 3", "'-x.csv point 3"},
      {"@SUM(A1).csv point 4", "'@SUM(A1).csv point 4"},
      {"\tx.csv point 5", "'\tx.csv point 5"},
      {"\rx.csv point 6", "\"'\rx.csv point 6\""},
      {"a=b-c+d@e.csv point 7", "a=b-c+d@e.csv point 7"},
  };
  std::vector<CardRow> rows =
      rowsof({{60, 1}, {70, -0.5}, {80, -1}, {90, -1.5}, {100, -2}, {110, -2.5}, {120, -3}},
             std::vector<std::string>(7));
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].source = sources[i].first;
  const char* ctexts[] = {"1", "-0.5", "-1", "-1.5", "-2", "-2.5", "-3"};
  const std::string csv = cardcsv(rows);
  std::vector<std::string> lines;  // no cell holds a line's end
  for (std::size_t at = csv.find('\n') + 1, end; at < csv.size(); at = end + 1) {
    end = csv.find('\n', at);
    lines.push_back(csv.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_EQ(line.substr(0, line.find(',', line.find(',', line.find(',') + 1) + 1) + 1),
              std::to_string(i + 1) + "," + std::to_string(60 + 10 * i) + "," + ctexts[i] + ",")
        << "a number stays a number";
    const std::string cell = std::string(",") + sources[i].second;  // the source, last
    ASSERT_GE(line.size(), cell.size()) << i;
    EXPECT_EQ(line.substr(line.size() - cell.size()), cell) << i;
  }
}

}  // namespace
}  // namespace vestrel
