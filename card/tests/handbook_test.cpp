// The handbook table: round speeds within the flown range, the curve and its band read
// there, the altimeter correction at three pressure altitudes; as data, text and CSV.
#include "card/handbook.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "card/reduce.h"
#include "card/report.h"
#include "core/checkedmath.h"

namespace vestrel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct SpeedsCase {
  const char* name;
  double low, high;
  std::vector<double> speeds;
};

void PrintTo(const SpeedsCase& k, std::ostream* os) { *os << k.name; }  // for test names

class RoundSpeeds : public testing::TestWithParam<SpeedsCase> {};

TEST_P(RoundSpeeds, LieWithinTheFittedRange) {
  EXPECT_EQ(roundspeeds(GetParam().low, GetParam().high), GetParam().speeds);
}

const SpeedsCase speedscases[] = {
    {"NarrowInFives", 63.4, 117.8, {65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115}},
    {"SixtyWideInFives", 60, 120, {60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120}},
    {"WiderInTens", 60, 130.5, {60, 70, 80, 90, 100, 110, 120, 130}},
    // The ends of a card in km/h read in knots and back: on the round speed all the same.
    {"EndsWithinAHair",
     99.99999999999999,
     140.00000000000003,
     {100, 105, 110, 115, 120, 125, 130, 135, 140}},
    {"EndsJustInside", 100.01, 139.99, {105, 110, 115, 120, 125, 130, 135}},
    {"OneRoundSpeed", 91, 96, {95}},
    {"NoRoundSpeed", 91, 94, {}},
    {"HundredsOfKnots",
     40,
     900,
     {50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 850, 900}},
    {"NotANumber", nan, 100, {}},
    {"Reversed", 120, 80, {}},
};

INSTANTIATE_TEST_SUITE_P(Ranges, RoundSpeeds, testing::ValuesIn(speedscases),
                         [](const testing::TestParamInfo<SpeedsCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RoundSpeedsOfAnyRange, AreAFewRowsWithinIt) {
  const std::vector<double> speeds = roundspeeds(-1e308, 1e308);
  EXPECT_LE(speeds.size(), handbookrowsmost);
  for (const double s : speeds) EXPECT_TRUE(s >= -1e308 && s <= 1e308) << s;
}

// Fitted rows (KIAS, c, sigma) in kt, in a card of units and a configuration.
std::vector<CardRow> rowsof(const std::vector<std::array<double, 3>>& points,
                            const std::string& config = "", const Units& units = {}) {
  std::vector<CardRow> rows;
  for (const auto& p : points) {
    CardRow r{};
    r.point = static_cast<int>(rows.size()) + 1;
    r.kias = p[0], r.c = p[1], r.csigma = p[2];
    r.fitted = true;
    r.config = config;
    r.units = units;
    rows.push_back(r);
  }
  return rows;
}

std::vector<CardRow> joined(std::vector<CardRow> a, const std::vector<CardRow>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Three points at 80, 100 and 120 KIAS, the middle one 1 kt up and read ten times less
// surely: the line lies level at 1 / 201 kt, with the band sqrt(1 / 201) kt at 100 KIAS,
// where the slope's sqrt(1 / 200) kt per 20 kt adds (u^2 / 200, u = (KIAS - 100) / 20)
// away from it.
TEST(Handbook, ReadsTheCurveAndItsBand) {
  const std::vector<CardRow> rows = rowsof({{80, 0, 0.1}, {100, 1, 1}, {120, 0, 0.1}});
  const std::vector<HandbookRow> table = handbook(rows, fitbyconfig(rows));
  ASSERT_EQ(table.size(), 9u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const HandbookRow& r = table[i];
    SCOPED_TRACE(r.ias);
    EXPECT_EQ(r.config, "");
    EXPECT_EQ(r.ias, 80 + 5.0 * i);
    EXPECT_NEAR(r.cas, r.ias + 1.0 / 201, 1e-12);
    const double u = (r.ias - 100) / 20;
    EXPECT_NEAR(r.cassigma, std::sqrt(1.0 / 201 + u * u / 200), 1e-12);
  }
  EXPECT_NEAR(table[4].cassigma, 0.070535, 1e-6);  // at 100 KIAS
  EXPECT_NEAR(table[0].cassigma, 0.099876, 1e-6);  // at 80
}

// A hand calculation from published values of the ICAO standard atmosphere, as for the
// altimeter correction of a point (card_test), with c = +3 kt:
// - 100 KIAS: the static source reads 2.086 lbf/ft^2 high (qc 36.135 at 103 kt against
//   34.049 at 100), so the altimeter reads low by 2.086 / (rho g0) with rho g0 = 0.076474,
//   0.065899 and 0.0017556 * 32.174 = 0.056485 lbf/ft^3 at sea level, 5000 and 10000 ft:
//   27.28, 31.66 and 36.93 ft.
// - 200 km/h = 107.991 KIAS in a card in km/h and m: with p0 = 101325 Pa and a0 = 661.479
//   kt, qc = p0 ((1 + 0.2 (V / a0)^2)^3.5 - 1) is 842.60 Pa at 107.991 kt and 950.56 Pa at
//   110.991 kt: 107.96 Pa high; rho g0 = 1.2250, 1.0581 and 0.90925 kg/m^3 times 9.80665
//   m/s^2 at sea level, 1500 and 3000 m: 8.987, 10.404 and 12.107 m.
struct AltimeterCase {
  const char* name;
  std::vector<CardRow> rows;
  double ias;  // the round speed checked, in the card's unit
  double cas;
  std::array<double, 3> dh;  // in the card's unit of altitude
  double tolerance;          // 0.1 ft: the published and our own constants differ by 0.05%
  std::vector<double> speeds;
};

void PrintTo(const AltimeterCase& k, std::ostream* os) { *os << k.name; }  // for test names

class HandbookAltimeter : public testing::TestWithParam<AltimeterCase> {};

TEST_P(HandbookAltimeter, MatchesTheHandCalculation) {
  const AltimeterCase& k = GetParam();
  const std::vector<HandbookRow> table = handbook(k.rows, fitbyconfig(k.rows));
  std::vector<double> speeds;
  for (const HandbookRow& r : table) {
    speeds.push_back(r.ias);
    if (r.ias != k.ias) continue;
    EXPECT_NEAR(r.cas, k.cas, 1e-9);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.dh[i], k.dh[i], k.tolerance) << i;
  }
  EXPECT_EQ(speeds, k.speeds);
}

const Units metric{SpeedUnit::kmh, SpeedUnit::kmh, TemperatureUnit::C, AltitudeUnit::m};

const AltimeterCase altimetercases[] = {
    {"KnotsAndFeet",
     rowsof({{80, 3, 0.1}, {100, 3, 0.1}, {120, 3, 0.1}}),
     100,
     103,
     {27.28, 31.66, 36.93},
     0.1,
     {80, 85, 90, 95, 100, 105, 110, 115, 120}},
    // Flown at 150, 200 and 250 km/h, read in knots: the ends are round speeds still.
    {"KilometresPerHourAndMetres",
     rowsof({{150 / 1.852, 3, 0.1}, {200 / 1.852, 3, 0.1}, {250 / 1.852, 3, 0.1}}, "", metric),
     200,
     200 + 3 * 1.852,
     {8.987, 10.404, 12.107},
     0.03,
     {150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250}},
};

INSTANTIATE_TEST_SUITE_P(Icao, HandbookAltimeter, testing::ValuesIn(altimetercases),
                         [](const testing::TestParamInfo<AltimeterCase>& info) {
                           return std::string(info.param.name);
                         });

// Each configuration from its own curve, in the fits' order; one without a fit has no rows.
TEST(Handbook, GivesEachConfigurationItsRows) {
  const std::vector<CardRow> rows =
      joined(joined(rowsof({{60, 2, 0.1}, {70, 1, 0.1}}, "flaps 20"),
                    rowsof({{80, -1, 0.1}, {90, -1, 0.1}}, "flaps up")),
             rowsof({{75, 0, 0.1}}, "gear down"));
  const std::vector<ConfigFit> fits = fitbyconfig(rows);
  const std::vector<HandbookRow> table = handbook(rows, fits);
  ASSERT_EQ(table.size(), 6u);
  const struct {
    const char* config;
    double ias, cas;
  } expected[] = {{"flaps 20", 60, 62}, {"flaps 20", 65, 66.5}, {"flaps 20", 70, 71},
                  {"flaps up", 80, 79}, {"flaps up", 85, 84},   {"flaps up", 90, 89}};
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].config, expected[i].config) << i;
    EXPECT_EQ(table[i].ias, expected[i].ias) << i;
    EXPECT_NEAR(table[i].cas, expected[i].cas, 1e-9) << i;
  }
}

// The text: what the table holds, then the rows of each configuration under its name; a
// configuration without a fit in a line. The band 0.1 kt over sqrt 3 at 100 KIAS, where
// the slope's 0.1 kt over sqrt 2 per 20 kt adds in quadrature away from it.
TEST(Handbook, Text) {
  const std::vector<CardRow> rows =
      joined(rowsof({{80, 3, 0.1}, {100, 3, 0.1}, {120, 3, 0.1}}, "flaps up"),
             rowsof({{75, 0, 0.1}}, "flaps 20"));
  EXPECT_EQ(handbooktext(rows, fitbyconfig(rows)),
            "Handbook table: KCAS read from the fitted curve at round KIAS from the slowest to "
            "the\n"
            "fastest point fitted, +/- the curve's 1 sigma. dh: feet to add to the indicated\n"
            "altitude at each pressure altitude, the whole airspeed error taken as static-source "
            "error.\n"
            "\n"
            "Configuration flaps up:\n"
            "  KIAS   KCAS   +/-       dh       dh       dh\n"
            "    kt     kt    kt     0 ft  5000 ft 10000 ft\n"
            "    80   83.0  0.09      +22      +25      +30\n"
            "    85   88.0  0.08      +23      +27      +31\n"
            "    90   93.0  0.07      +25      +28      +33\n"
            "    95   98.0  0.06      +26      +30      +35\n"
            "   100  103.0  0.06      +27      +32      +37\n"
            "   105  108.0  0.06      +29      +33      +39\n"
            "   110  113.0  0.07      +30      +35      +41\n"
            "   115  118.0  0.08      +31      +36      +43\n"
            "   120  123.0  0.09      +33      +38      +44\n"
            "\n"
            "Configuration flaps 20: no fit, so no table.\n");
  // One configuration, the card's default: no name; in km/h and m.
  const std::vector<CardRow> kmh =
      rowsof({{150 / 1.852, 3, 0.1}, {160 / 1.852, 3, 0.1}}, "", metric);
  EXPECT_EQ(handbooktext(kmh, fitbyconfig(kmh)),
            "Handbook table: CAS read from the fitted curve at round IAS from the slowest to the\n"
            "fastest point fitted, +/- the curve's 1 sigma. dh: metres to add to the indicated\n"
            "altitude at each pressure altitude, the whole airspeed error taken as static-source "
            "error.\n"
            "\n"
            "   IAS    CAS   +/-       dh       dh       dh\n"
            "  km/h   km/h  km/h      0 m   1500 m   3000 m\n"
            "   150  155.6  0.19     +6.7     +7.8     +9.1\n"
            "   155  160.6  0.13     +7.0     +8.1     +9.4\n"
            "   160  165.6  0.19     +7.2     +8.3     +9.7\n");
  // Without a fit, no explanation of a table there is not: only that there is no fit, for no
  // points and for one.
  EXPECT_EQ(handbooktext({}, fitbyconfig({})), "No fit, so no handbook table.\n");
  const std::vector<CardRow> one = rowsof({{150 / 1.852, 3, 0.1}}, "", metric);
  EXPECT_EQ(handbooktext(one, fitbyconfig(one)), "No fit, so no handbook table.\n");
}

// The CSV: every number in full, zero without a sign, the default configuration an empty
// cell; two points 10 kt apart, each read to 0.1 kt, give the band 0.1 kt at either and
// 0.1 / sqrt 2 between.
TEST(Handbook, Csv) {
  const std::vector<CardRow> rows = rowsof({{80, 1, 0.1}, {90, 0, 0.1}});
  EXPECT_EQ(handbookcsv(rows, fitbyconfig(rows)),
            "config,kias,kcas,kcas_sigma,dh_ft_0,dh_ft_5000,dh_ft_10000,kcas_sigma_readings,"
            "kcas_sigma_wind,kcas_sigma_shared,limit_kt\n"
            ",80,81,0.1,7.180323969907418,8.333019923653637,9.723099464036064,0.1,0,0,5\n"
            ",85,85.5,0.07071067811865477,3.8054142950191427,4.416317880787731,5.153029563485404,"
            "0.07071067811865477,0,0,5\n"
            ",90,90,0.1,0,0,0,0.1,0,0,5\n");
}

// The columns' names follow the card's units.
TEST(Handbook, CsvNamesItsUnits) {
  const struct {
    Units units;
    const char* header;
  } cases[] = {
      {{},
       "config,kias,kcas,kcas_sigma,dh_ft_0,dh_ft_5000,dh_ft_10000,kcas_sigma_readings,"
       "kcas_sigma_wind,kcas_sigma_shared,limit_kt"},
      {{SpeedUnit::mph, SpeedUnit::kt, TemperatureUnit::F, AltitudeUnit::m},
       "config,ias_mph,cas_mph,cas_sigma_mph,dh_m_0,dh_m_1500,dh_m_3000,cas_sigma_readings_mph,"
       "cas_sigma_wind_mph,cas_sigma_shared_mph,limit_mph"},
      {metric,
       "config,ias_kmh,cas_kmh,cas_sigma_kmh,dh_m_0,dh_m_1500,dh_m_3000,cas_sigma_readings_kmh,"
       "cas_sigma_wind_kmh,cas_sigma_shared_kmh,limit_kmh"},
      {{SpeedUnit::kmh, SpeedUnit::kt, TemperatureUnit::F, AltitudeUnit::ft},
       "config,ias_kmh,cas_kmh,cas_sigma_kmh,dh_ft_0,dh_ft_5000,dh_ft_10000,"
       "cas_sigma_readings_kmh,cas_sigma_wind_kmh,cas_sigma_shared_kmh,limit_kmh"},
  };
  for (const auto& k : cases) {
    const std::vector<CardRow> rows = rowsof({{80, 1, 0.1}, {90, 0, 0.1}}, "", k.units);
    const std::string csv = handbookcsv(rows, fitbyconfig(rows));
    EXPECT_EQ(csv.substr(0, csv.find('\n')), k.header);
  }
}

}  // namespace
}  // namespace vestrel
