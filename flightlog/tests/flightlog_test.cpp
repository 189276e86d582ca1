#include "flightlog/flightlog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "airspeed/airspeed.h"
#include "atmosphere/atmosphere.h"
#include "card/card.h"
#include "card/reduce.h"
#include "card/report.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "flightlog/course.h"
#include "flightlog/input.h"
#include "flightlog/legs.h"
#include "flightlog/logtext.h"
#include "flightlog/report.h"
#include "flownlog.h"

namespace vestrel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

FlightLog readtext(const std::string& text, const FlightLogOptions& options = {}) {
  std::istringstream in(text);
  return readflightlog(in, "flight.csv", options);
}

std::string failure(const std::string& text) {
  try {
    readtext(text);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no failure";
}

double angleoff(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// A Garmin log with field of the lines given (from 1, as awk counts them) set to value; none
// given, of every row of data.
std::string logwith(const std::string& log, const std::vector<int>& lines, int field,
                    const std::string& value) {
  std::istringstream in(log);
  std::string out, row;
  for (int n = 1; std::getline(in, row); ++n) {
    if ((lines.empty() && n > 3) || std::find(lines.begin(), lines.end(), n) != lines.end()) {
      std::size_t start = 0;
      for (int f = 1; f < field; ++f) start = row.find(',', start) + 1;
      row.replace(start, row.find(',', start) - start, value);
    }
    out += row + "\n";
  }
  return out;
}

// The README's example log so changed.
std::string examplewith(const std::vector<int>& lines, int field, const std::string& value) {
  return logwith(flownlog(examplelog()), lines, field, value);
}

// Two speed points, flown at 10:00:00 on the log's clock in a wind from 240 at 15 kt: a box
// of four 60 s legs at 80 KIAS, then three legs at 100 KIAS on tracks 120 deg apart.
FlownLog twopoints() {
  FlownLog f;
  f.legs = boxes({80}, 60, 4500);
  for (double heading : {0.0, 120.0, 240.0}) f.legs.push_back({100, heading, 60, 4600});
  return f;
}

// The rules of the first row of the readers' table of kind that knows head.
const FormatRules& rulesof(std::string_view head, InputKind kind) {
  int learned = 0;
  const InputReader* reader = readerof(head, kind, learned);
  if (reader == nullptr) throw std::logic_error("no reader knows the head");
  return reader->rules;
}

// Each row of the readers' table is whole: it is known by one test of the first bytes, and a
// log's has its header reader, a track's its fixes, each its name in a listing.
TEST(ReadersTable, EachRowIsWhole) {
  for (const InputReader& r : inputreaders()) {
    SCOPED_TRACE(r.format.name);
    EXPECT_NE((r.format.knows == nullptr), (r.format.learns == nullptr));
    EXPECT_NE(r.read, nullptr);
    EXPECT_EQ(r.rules.header != nullptr, r.rules.kind == InputKind::log);
    EXPECT_EQ(r.rules.fixes != nullptr, r.rules.kind == InputKind::track);
    EXPECT_EQ(std::string(r.rules.listed).empty(), r.rules.kind == InputKind::card);
  }
}

TEST(LogFamilies, ToldFromTheFirstLine) {
  const struct {
    const char* name;
    std::string head;
    const char* family;  // as a listing names it
  } cases[] = {
      {"Garmin", "#airframe_info, log_version=\"1.00\"\n#yyy-mm-dd,hh:mm:ss", "Garmin data log"},
      {"Garmin after a byte-order mark", "\xEF\xBB\xBF#airframe_info,product=\"GDU 460\"",
       "Garmin data log"},
      {"Dynon", "Session Time,System Time,GPS Date & Time,Pitch (deg)\n1,2,3,4",
       "Dynon SkyView data log"},
      {"Dynon, the GPS clock alone", "gps date & time,Indicated Airspeed (knots)",
       "Dynon SkyView data log"},
      {"a test card", "# flight 12\npoint,leg,kias,gs,track,oat_f,alt_ft\n", "none"},
      {"Garmin without its first line: the decks' units",
       "#yyy-mm-dd, hh:mm:ss,   hh:mm, ft Baro\n  Lcl Date, Lcl Time", "Garmin data log"},
      {"Garmin without its first line: the EFIS's long names",
       "Date (yyyy-mm-dd),Time (hh:mm:ss),UTC Time (hh:mm:ss)", "Garmin data log"},
      {"Garmin without its first two lines: the short names",
       "  Lcl Date, Lcl Time, UTCOfst,  AltInd", "Garmin data log"},
      {"Dynon's name on a later line", "Pitch (deg)\nSession Time", "none"},
      {"airframe line not at the start", " #airframe_info,", "none"},
      {"empty", "", "none"},
  };
  for (const auto& c : cases) {
    int learned = 0;
    const InputReader* reader = readerof(c.head, InputKind::log, learned);
    EXPECT_STREQ(reader != nullptr ? reader->rules.listed : "none", c.family) << c.name;
  }
}

// A card is told by its header row as a spreadsheet exports it too: between semicolons, its
// names quoted, after a byte-order mark; a row that names no column of a card is none.
TEST(Cards, ToldFromTheFirstBytes) {
  const struct {
    const char* name;
    std::string head;
    bool card;
  } cases[] = {
      {"commas", "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,86.9", true},
      {"semicolons", "point;leg;kias;gs;track;oat_f;alt_ft\r\n1;1;86,9", true},
      {"every name quoted", "\"point\",\"leg\",\"kias\",\"gs\",\"track\",\"oat_f\"", true},
      {"quoted, between semicolons, after a byte-order mark",
       "\xEF\xBB\xBF\"point\";\"leg\";\"ias_kmh\"\n", true},
      {"a comment above", "# sep=;\npoint;leg;kias\n", true},
      {"no card's name", "time;speed;course\n", false},
      {"a name inside a quoted cell", "\"time,point\",speed\n", false},
      {"a quote left open", "\"point,leg,kias\n", false},
  };
  for (const auto& c : cases) {
    int learned = 0;
    EXPECT_EQ(readerof(c.head, InputKind::card, learned) != nullptr, c.card) << c.name;
  }
}

// The airframe a Garmin log names in its first line: a touch-screen EFIS's registration, else
// a flight deck's serial, which stays with the airframe; never a type's name, and nothing that
// is no printable text of a line, is cut by a comma or is longer than a name is (the serial
// then, where the log gives one).
TEST(LogFamilies, AGarminLogNamesItsAirframe) {
  const std::string rows =
      "#yyy-mm-dd, hh:mm:ss, ft Baro, inch, deg C, kt, kt, deg\n"
      "  Lcl Date, Lcl Time,  AltInd, BaroA,   OAT,    IAS, GndSpd,    TRK\n"
      "2024-05-04, 10:00:00,    4500, 30.12,     7,     80,     90,     10\n";
  const struct {
    std::string first, airframe;
  } cases[] = {
      {"#airframe_info,log_version=\"1.00\",product=\"GDU 460\",aircraft_ident=\"N662EZ\","
       "system_id=\"60002CA61BD97\",unit=\"MFD1\"",
       "N662EZ"},
      {"#airframe_info, log_version=\"1.00\", airframe_name=\"Cirrus SR22 Turbo (3600 GW)\", "
       "system_id=\"256EB5967\", mode=NORMAL, ",
       "256EB5967"},
      {"#airframe_info, airframe_name=\"Skyhawk\", product=\"GDU 1040\"", ""},
      {"#airframe_info, system_id=256EB5967", "256EB5967"},
      {"#airframe_info, aircraft_ident=\"N1, N2\", system_id=\"9\"", "9"},
      {"#airframe_info, aircraft_ident=\"\", system_id=\"256EB5967\"", "256EB5967"},
      {"#airframe_info, aircraft_ident=\"N1\x1b[2J\"", ""},
      {"#airframe_info, aircraft_ident=\"" + std::string(airframelength + 1, 'N') + "\"", ""},
      {"#airframe_info, aircraft_ident=\"" + std::string(airframelength, 'N') + "\"",
       std::string(airframelength, 'N')},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readtext(c.first + "\n" + rows).format.airframe, c.airframe) << c.first;
  // Without its first line, a log names none.
  EXPECT_EQ(readtext(rows).format.airframe, "");
}

// A Garmin log without its first line (edited in a spreadsheet, or cut by a converter) keeps
// its row of column names: read by them, in the family's usual units, it gives the whole log's
// legs, points, tracks and variation. Without its units or long names too, the decks' name of
// the altimeter setting (BaroA, the EFIS's Baro) tells that the tracks are magnetic.
TEST(LogFamilies, AGarminLogWithoutItsFirstLineIsReadByItsNames) {
  const struct {
    const char* name;
    LogLayout layout;
    int cut;  // lines cut from the start
  } cases[] = {
      {"a flight deck's, its first line cut", LogLayout::flightdeck, 1},
      {"a flight deck's, its units cut too", LogLayout::flightdeck, 2},
      {"an EFIS's, its first line cut", LogLayout::efis, 1},
      {"an EFIS's, its long names cut too", LogLayout::efis, 2},
  };
  for (const auto& c : cases) {
    FlownLog f = twopoints();
    f.layout = c.layout;
    const std::string whole = flownlog(f);
    std::size_t at = 0;
    for (int i = 0; i < c.cut; ++i) at = whole.find('\n', at) + 1;
    const FlightLog read = readtext(whole), cut = readtext(whole.substr(at));
    EXPECT_STREQ(cut.format.rules->listed, "Garmin data log") << c.name;
    EXPECT_EQ(cut.format.product, "") << c.name;
    EXPECT_EQ(cut.format.magnetic, c.layout == LogLayout::flightdeck) << c.name;
    EXPECT_DOUBLE_EQ(cut.format.variation, 13) << c.name;
    EXPECT_EQ(cut.rows, read.rows) << c.name;
    ASSERT_EQ(cut.legs.size(), 7u) << c.name;
    ASSERT_EQ(cut.points.size(), 2u) << c.name;
    for (std::size_t i = 0; i < cut.legs.size(); ++i) {
      EXPECT_EQ(cut.legs[i].start, read.legs[i].start) << c.name;
      EXPECT_EQ(cut.legs[i].track, read.legs[i].track) << c.name;
      EXPECT_EQ(cut.legs[i].pressalt, read.legs[i].pressalt) << c.name;
      EXPECT_EQ(cut.legs[i].oat, read.legs[i].oat) << c.name;
    }
    EXPECT_EQ(flightlogtext(cut).substr(0, 29), "Garmin data log: 625 rows\nTra") << c.name;

    // Opened as an input, it is read by the row it opens on as its row learned it.
    QTemporaryDir folder;
    const std::string path = folder.filePath("cut.csv").toStdString();
    std::ofstream(path, std::ios::binary) << whole.substr(at);
    InputFile file = openflightinput(path, "cut.csv", {});
    const FlightInput input = readinput(file);
    ASSERT_TRUE(input.log) << c.name;
    EXPECT_EQ(input.log->rows, cut.rows) << c.name;
    EXPECT_EQ(input.log->legs.size(), cut.legs.size()) << c.name;
    EXPECT_EQ(input.log->format.magnetic, cut.format.magnetic) << c.name;
    EXPECT_EQ(input.points.size(), 2u) << c.name;
  }
}

TEST(LogClock, IsATimeOfDayOrASessionsSeconds) {
  const struct {
    const char* cell;
    bool read;
    double seconds;
  } cases[] = {
      {"10:00:00", true, 36000},  {"2024-05-04T10:00:01.5Z", true, 36001.5},
      {"3600.25", true, 3600.25}, {"31622400", true, sessionclockmost},
      {"31622401", false, nan},   {"1e12", false, nan},
      {"1e300", false, nan},      {"-1", false, nan},
      {"3.6e3", false, nan},      {"+3600", false, nan},
      {"10:60:00", false, nan},   {"10:00:00.5e1", false, nan},
  };
  for (const auto& c : cases) {
    Clock clock{};
    EXPECT_EQ(readclock(c.cell, clock), c.read) << c.cell;
    if (c.read) {
      EXPECT_EQ(clock.seconds, c.seconds) << c.cell;
    }
  }
}

// The date flown is the first the log's rows give as a date of the calendar: a date that is
// no date is passed over, and a log of a session's seconds gives none.
TEST(LogClock, TheDateFlownIsTheFirstDateOfTheRows) {
  EXPECT_EQ(readtext(examplewith({4, 5}, 1, "2024-02-30")).date, "2024-05-04");
  EXPECT_EQ(readtext(examplewith({}, 1, "05/04/2024")).date, "");
  std::string session =
      "Session Time,Indicated Airspeed (knots),Ground Speed (knots),Ground Track (deg),"
      "OAT (deg C),Pressure Altitude (ft)\n";
  for (int i = 0; i <= 60; ++i) session += std::to_string(i) + ",100,110,45,10,5000\n";
  const FlightLog log = readtext(session);
  EXPECT_EQ(log.legs.size(), 1u);
  EXPECT_EQ(log.date, "");
}

// A clock cell of no session in the example log is a row without a time: the course keeps
// the flight's own span, not one stretched to the garbled second.
TEST(LogClock, AGarbledCellLeavesTheFlightAsFlown) {
  for (const char* cell : {"1e12", "1e300"}) {
    const FlightLog log = readtext(examplewith({500}, 2, cell));
    EXPECT_EQ(log.notime, 1) << cell;
    EXPECT_EQ(log.legs.size(), 16u) << cell;
    EXPECT_EQ(log.points.size(), 5u) << cell;
    EXPECT_EQ(log.course.width, 2) << cell;
  }
}

// The variation of the example log, 13.0 deg E in every row (MagVar +13.0, as the flight decks
// log it), with its column garbled: a reading over 180 deg either way is none, and the median
// of the others is taken.
TEST(LogVariation, IsTheMedianOfItsReadings) {
  const struct {
    const char* name;
    std::vector<int> lines;  // none: every row
    const char* cell;
    double variation;
    const char* tracks;  // the listing's second line
  } cases[] = {
      {"1e300 in every row",
       {},
       "1e300",
       nan,
       "Tracks magnetic, and no variation in the log: a wind from them is magnetic."},
      {"180.1 W in every row",
       {},
       "180.1",
       nan,
       "Tracks magnetic, and no variation in the log: a wind from them is magnetic."},
      {"180 E in every row",
       {},
       "180.0",
       180,
       "Tracks magnetic, made true with the log's variation of 180.0 deg E."},
      {"two cells of 9999",
       {600, 1200},
       "9999",
       13,
       "Tracks magnetic, made true with the log's variation of 13.0 deg E."},
      {"two cells of 170 W",
       {600, 1200},
       "-170",
       13,
       "Tracks magnetic, made true with the log's variation of 13.0 deg E."},
  };
  for (const auto& c : cases) {
    const FlightLog log = readtext(examplewith(c.lines, 13, c.cell));
    if (std::isnan(c.variation))
      EXPECT_TRUE(std::isnan(log.format.variation)) << c.name << ": " << log.format.variation;
    else
      EXPECT_DOUBLE_EQ(log.format.variation, c.variation) << c.name;
    const std::string text = flightlogtext(log);
    const std::size_t second = text.find('\n') + 1;
    EXPECT_EQ(text.substr(second, text.find('\n', second) - second), c.tracks) << c.name;
    ASSERT_EQ(log.points.size(), 5u) << c.name;
    for (const CardRow& row : reducecard(tocardpoints(log)))
      EXPECT_NEAR(row.c, flowncurve(row.kias), 0.1) << c.name << ", point " << row.point;
  }
}

// A flight deck's log with positions: the course between them is the magnetic track plus the
// variation logged east positive, as the decks log it. Written with the other sign, the
// positions show it; where neither sign fits, the listing says so and the wind is in doubt.
TEST(LogVariation, ItsSignIsCheckedAgainstThePositions) {
  const struct {
    const char* name;
    LogLayout layout;
    const char* cell;  // of MagVar in every row; null: as the layout writes it
    double variation;
    VariationCheck check;
    const char* tracks;  // the listing's second and third lines
    bool truewind;
  } cases[] = {
      {"the decks' sign", LogLayout::flightdeck, nullptr, 13, VariationCheck::fits,
       "Tracks magnetic, made true with the log's variation of 13.0 deg E.", true},
      {"the other sign", LogLayout::flightdeck, "-13.0", 13, VariationCheck::reversed,
       "Tracks magnetic, made true with the log's variation of 13.0 deg E: the course between\n"
       "its positions shows it logged with the other sign.",
       true},
      {"a variation that fits neither", LogLayout::flightdeck, "5.0", 5, VariationCheck::neither,
       "Tracks magnetic, made true with the log's variation of 5.0 deg E, though the course\n"
       "between its positions is its track +13.0 deg, which fits neither sign of it: check the\n"
       "wind's direction.",
       false},
      {"the EFIS: true tracks, not checked", LogLayout::efis, nullptr, 13, VariationCheck::none,
       "Tracks true.", true},
  };
  for (const auto& c : cases) {
    FlownLog f = twopoints();
    f.layout = c.layout;
    f.positions = true;
    std::string text = flownlog(f);
    if (c.cell) text = logwith(text, {}, 15, c.cell);
    const FlightLog log = readtext(text);
    EXPECT_DOUBLE_EQ(log.format.variation, c.variation) << c.name;
    EXPECT_EQ(log.format.variationcheck, c.check) << c.name;
    const std::string listing = flightlogtext(log);
    const std::size_t second = listing.find('\n') + 1;
    EXPECT_EQ(listing.substr(second, listing.find("\n\n") - second), c.tracks) << c.name;
    ASSERT_EQ(log.points.size(), 2u) << c.name;
    for (const CardRow& row : reducecard(tocardpoints(log))) {
      EXPECT_NEAR(row.c, flowncurve(row.kias), 0.3) << c.name << ", point " << row.point;
      EXPECT_EQ(std::fabs(row.windfrom - 240) < 1.5, c.truewind) << c.name << ": " << row.windfrom;
    }
  }
}

// A track cell beyond a turn either way (-360 to 720 deg) is no reading; within, it is the
// direction it names.
TEST(LogTrack, BeyondATurnIsNoReading) {
  const struct {
    const char* cell;
    double track;  // of the leg; nan: no leg, each row without a reading
  } cases[] = {
      {"45", 45},   {"-1", 359},   {"719", 359},  {"720", 0},     {"-360", 0},
      {"721", nan}, {"-361", nan}, {"9999", nan}, {"1e300", nan},
  };
  const std::string header =
      "Session Time,Indicated Airspeed (knots),Ground Speed (knots),Ground Track (deg),"
      "OAT (deg C),Pressure Altitude (ft)\n";
  for (const auto& c : cases) {
    std::string text = header;
    for (int i = 0; i < 40; ++i) text += std::to_string(i) + ",100,110," + c.cell + ",10,5000\n";
    const FlightLog log = readtext(text);
    if (std::isnan(c.track)) {
      EXPECT_TRUE(log.legs.empty()) << c.cell;
      EXPECT_EQ(log.novalue, 40) << c.cell;
    } else {
      ASSERT_EQ(log.legs.size(), 1u) << c.cell;
      EXPECT_LT(angleoff(log.legs[0].track, c.track), 1e-9) << c.cell;
    }
  }
  // One cell of 9999 in a leg held on 45 deg: that row is left out, not read as 279 deg.
  std::string text = header;
  for (int i = 0; i < 40; ++i)
    text += std::to_string(i) + ",100,110," + (i == 20 ? "9999" : "45") + ",10,5000\n";
  const FlightLog log = readtext(text);
  ASSERT_EQ(log.legs.size(), 1u);
  EXPECT_EQ(log.novalue, 1);
  EXPECT_EQ(log.legs[0].samples, 39);
  EXPECT_LT(angleoff(log.legs[0].track, 45), 1e-9);
}

// The rows left out for a reading are counted by the column that lacked it: one column named
// alone, several each with its rows (a row lacking two counts under both), in the log's order.
TEST(LogListing, NamesTheColumnARowLacked) {
  const std::string header =
      "Session Time,Indicated Airspeed (knots),Ground Speed (knots),Ground Track (deg),"
      "OAT (deg C),Pressure Altitude (ft)\n";
  const struct {
    const char* name;
    std::vector<std::pair<int, const char*>> rows;  // row: its cells after the time
    const char* left;
  } cases[] = {
      {"an empty track",
       {{3, "100,110,,10,5000"}, {4, "100,110,,10,5000"}},
       "2 left out (2 with Ground Track empty or no reading)"},
      {"two columns",
       {{3, ",110,45,10,5000"}, {4, "100,110,45,9999,5000"}, {5, ",110,45,,5000"}},
       "3 left out (3 with a cell empty or no reading: Indicated Airspeed in 2, OAT in 2)"},
  };
  for (const auto& c : cases) {
    std::string text = header;
    for (int i = 0; i < 40; ++i) {
      std::string cells = "100,110,45,10,5000";
      for (const auto& [row, other] : c.rows)
        if (row == i) cells = other;
      text += std::to_string(i) + "," + cells + "\n";
    }
    const std::string listing = flightlogtext(readtext(text));
    EXPECT_EQ(listing.substr(0, listing.find('\n')),
              "Dynon SkyView data log: 40 rows, " + std::string(c.left))
        << c.name;
  }
}

// The altimeter's setting turns its scale: it shows the standard height of the static pressure
// less that of the setting, at every height. Held to the ICAO relation in hPa (standard height
// 145366.45 ft (1 - (p / 1013.25)^0.190284)), of which the National Weather Service's
// altimeter-setting equation is a form: within a foot, the atmosphere's own constants
// (FtoR 459.7, its lapse rate) over the setting's height. Scaling the static pressure by the
// setting instead (p = p_std(indicated) x setting / 29.92) misses by -93 ft at 10,000 ft with 28.50
// inHg and by +35 ft with 30.50; a sea level of 14.69 psi (29.91 inHg) would put 29.92 at -10 ft.
double icaopressurealtitude(double indicated, double setting) {
  return indicated + 145366.45 * (1 - std::pow(setting / hPatoinHg / 1013.25, 0.190284));
}

TEST(PressureAltitude, IsTheAltimetersRelation) {
  const struct {
    double indicated, setting;  // ft, inHg
  } cases[] = {
      {10000, 28.50}, {10000, 30.50}, {10000, 29.92}, {0, 29.92},     {2000, 30.42},
      {3000, 30.12},  {4800, 29.42},  {2500, 31.00},  {4500, 30.92},  {4500, 28.50},
      {10000, 30.24}, {-1000, 30.80}, {25000, 29.10}, {30000, 30.45},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(pressurealtitude(c.indicated, c.setting),
                icaopressurealtitude(c.indicated, c.setting), 1)
        << c.indicated << " ft at " << c.setting << " inHg";
    EXPECT_NEAR(indicatedaltitude(pressurealtitude(c.indicated, c.setting), c.setting), c.indicated,
                1e-6);
  }
  // The standard setting is the scale's zero, exactly: the altimeter then shows pressure altitude.
  EXPECT_EQ(settingheight(altimeterreference), 0);
  EXPECT_EQ(pressurealtitude(1234, altimeterreference), 1234);
  // 29.92 inHg, the standard setting rounded, lies a foot above the scale's zero.
  EXPECT_NEAR(settingheight(29.92), 1.17, 0.05);
  // The setting's height is the same at every height, above the tropopause too.
  EXPECT_NEAR(pressurealtitude(45000, 30.5) - 45000, pressurealtitude(0, 30.5), 1e-9);
  EXPECT_NEAR(indicatedaltitude(pressurealtitude(45000, 30.5), 30.5), 45000, 1e-6);
  EXPECT_TRUE(std::isnan(pressurealtitude(150001, 29.92)));
  EXPECT_TRUE(std::isnan(pressurealtitude(nan, 29.92)));
  EXPECT_TRUE(std::isnan(pressurealtitude(1000, nan)));
}

// A real log that gives both: its own pressure altitude and the one from its indicated
// altitude and setting (29.95 inHg), row by row, agree to the foot it rounds to.
TEST(PressureAltitude, AgreesWithARealLogsOwn) {
  std::ifstream file(VESTREL_FLIGHTLOG_DATA "/efis-circuit.csv", std::ios::binary);
  ASSERT_TRUE(file);
  std::string line;
  for (int i = 0; i < 3; ++i) std::getline(file, line);
  std::vector<double> differences;
  while (std::getline(file, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    // AltP, AltInd and Baro, as the header names them.
    if (cells.size() < 34 || cells[18].empty() || cells[19].empty() || cells[33].empty()) continue;
    differences.push_back(pressurealtitude(std::stod(cells[19]), std::stod(cells[33])) -
                          std::stod(cells[18]));
  }
  ASSERT_GT(differences.size(), 250u);
  std::nth_element(differences.begin(), differences.begin() + differences.size() / 2,
                   differences.end());
  EXPECT_NEAR(differences[differences.size() / 2], 0, 1);
}

struct LayoutCase {
  const char* name;
  LogLayout layout;
  double rate;       // rows a second
  bool plus;         // numbers with a leading +
  std::size_t nuls;  // at the end
  bool magnetic;     // tracks
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class Layouts : public testing::TestWithParam<LayoutCase> {};

// A box of four 60 s legs at 80 KIAS in each layout, after 20 s on the ground without a GPS
// fix, one row written twice and one left out, the last row cut and NUL bytes after it.
TEST_P(Layouts, FindTheLegsFlownWithTheirTimesAndMeans) {
  const LayoutCase& c = GetParam();
  FlownLog f;
  f.layout = c.layout;
  f.rate = c.rate;
  f.plus = c.plus;
  f.nuls = c.nuls;
  f.legs = boxes({80}, 60, 4500);
  f.ground = 20;
  f.repeated = {130};
  f.skipped = {150};
  f.cutlast = true;
  f.fillers = 40;
  FlownTruth truth;
  const FlightLog log = readtext(flownlog(f, &truth));

  EXPECT_STREQ(log.format.rules->listed,
               c.layout == LogLayout::skyview ? "Dynon SkyView data log" : "Garmin data log");
  EXPECT_EQ(log.format.magnetic, c.magnetic);
  if (c.layout == LogLayout::skyview)
    EXPECT_TRUE(std::isnan(log.format.variation));
  else
    EXPECT_NEAR(log.format.variation, 13, 1e-9);
  EXPECT_EQ(log.rows, static_cast<long long>(truth.rows));
  EXPECT_EQ(log.date, "2024-05-04");  // a Garmin's date column, Dynon's before its clock
  // On the ground without a GPS fix: Dynon's clock is the GPS's.
  EXPECT_EQ(c.layout == LogLayout::skyview ? log.notime : log.nofix,
            static_cast<long long>(f.ground * f.rate));
  EXPECT_EQ(log.nofix + log.novalue + log.notime, static_cast<long long>(f.ground * f.rate));
  EXPECT_EQ(log.cut, 1);

  ASSERT_EQ(log.legs.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("leg " + std::to_string(k + 1));
    const FlightLeg& l = log.legs[k];
    EXPECT_EQ(l.starttext, flown::clocktext(truth.legs[k][0]));
    EXPECT_EQ(l.endtext, flown::clocktext(truth.legs[k][1]));
    EXPECT_EQ(l.start, truth.legs[k][0]);
    EXPECT_EQ(l.end, truth.legs[k][1]);
    EXPECT_NEAR(l.kias, 80, 0.15);
    const auto [gs, track] = flownvelocity(f, k);
    EXPECT_NEAR(l.groundspeed, gs, 0.15);
    EXPECT_LT(angleoff(l.track + (c.magnetic ? f.variation : 0), track), 0.15);
    EXPECT_NEAR(l.pressalt, 4500, 5);
    EXPECT_NEAR(l.oat, 45, 0.1);
    // Uniform noise of +/-0.6 kt and deg, +/-0.4 kt: deviations of 0.35 and 0.23.
    EXPECT_NEAR(l.kiassd, 0.35, 0.07);
    EXPECT_NEAR(l.tracksd, 0.35, 0.07);
    EXPECT_NEAR(l.groundspeedsd, 0.23, 0.05);
    EXPECT_NEAR(l.pressaltsd, 8.7, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FlightLog, Layouts,
    testing::Values(LayoutCase{"flightdeck_1Hz", LogLayout::flightdeck, 1, false, 300, true},
                    LayoutCase{"efis_1Hz_NULs_longer_than_a_line", LogLayout::efis, 1, false,
                               100000, false},
                    LayoutCase{"skyview_4Hz_leading_plus", LogLayout::skyview, 4, true, 0, false},
                    LayoutCase{"skyview_16Hz", LogLayout::skyview, 16, false, 10, false}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// A leg flown due north in a wind from the south: its tracks scatter either side of 360,
// and their vector mean is north, where the mean of the angles would be near 180.
TEST(Legs, MeanTrackAcrossNorthIsTheVectorMean) {
  FlownLog f;
  f.layout = LogLayout::efis;
  f.windfrom = 180;
  f.noise = 3;  // tracks +/-1.8 deg
  f.legs = {{90, 360, 120, 3000}};
  const FlightLog log = readtext(flownlog(f));
  ASSERT_EQ(log.legs.size(), 1u);
  EXPECT_LT(angleoff(log.legs[0].track, 0), 0.3);
  EXPECT_NEAR(log.legs[0].tracksd, 1.04, 0.2);
  EXPECT_NEAR(log.legs[0].groundspeed, flownvelocity(f, 0).first, 0.3);
}

struct DetectorCase {
  const char* name;
  std::function<void(LogSample&, int)> change;  // to row i of 90 steady rows at 1 Hz
  std::vector<std::array<double, 2>> legs;      // from, to, s
};

// Ninety rows a second apart, steady but for the change, legs of 20 s or more: steady on
// average, within the bands about the running means; a leg ends where the band was crossed,
// and the next starts there.
TEST(Legs, EndWhereTheFlightStopsBeingSteady) {
  const auto skip = [](LogSample& x, int) { x.time = nan; };
  // A track's fix: no airspeed, temperature or pressure altitude; a height, no bank.
  const auto track = [](LogSample& x) {
    x.kias = x.pressalt = x.oat = x.roll = nan;
    x.height = 5000;
  };
  const DetectorCase cases[] = {
      {"steady", [](LogSample&, int) {}, {{0, 89}}},
      {"no bank in the log", [](LogSample& x, int) { x.roll = nan; }, {{0, 89}}},
      {"a one-second gust", [](LogSample& x, int i) { x.kias += i == 45 ? 10 : 0; }, {{0, 89}}},
      {"two seconds off the speed",
       [](LogSample& x, int i) { x.kias += i == 45 || i == 46 ? 10 : 0; },
       {{0, 89}}},
      {"three seconds off the speed",
       [](LogSample& x, int i) { x.kias += i >= 45 && i <= 47 ? 10 : 0; },
       {{0, 44}, {48, 89}}},
      {"a new height from row 60",
       [](LogSample& x, int i) { x.pressalt += i >= 60 ? 150 : 0; },
       {{0, 59}, {60, 89}}},
      {"a track 6 deg off from row 50",
       [](LogSample& x, int i) { x.track += i >= 50 ? 6 : 0; },
       {{0, 49}, {50, 89}}},
      {"a heading wandering 3 deg either way",
       [](LogSample& x, int i) { x.track += 3 * std::sin(i * pi / 15); },
       {{0, 89}}},
      {"the IAS easing from 104 to 96 kt",
       [](LogSample& x, int i) { x.kias += 4 * std::cos(i * pi / 89); },
       {{0, 89}}},
      {"rows 40 to 49 missing",
       [&skip](LogSample& x, int i) {
         if (i >= 40 && i < 50) skip(x, i);
       },
       {{0, 39}, {50, 89}}},
      {"the clock back 5 s at row 60",
       [](LogSample& x, int i) { x.time -= i >= 60 ? 5 : 0; },
       {{0, 59}, {55, 84}}},
      {"too slow to be flying", [](LogSample& x, int) { x.kias = 25; }, {}},
      {"banked 10 deg", [](LogSample& x, int) { x.roll = 10; }, {}},
      // Drifts, which a running mean follows half way: they end a leg at twice the band.
      {"a slow turn of 8 deg", [](LogSample& x, int i) { x.track += 8.0 * i / 89; }, {{0, 89}}},
      {"a slow turn of 12 deg", [](LogSample& x, int i) { x.track += 12.0 * i / 89; }, {{0, 73}}},
      {"a slow climb of 240 ft",
       [](LogSample& x, int i) { x.pressalt += 240.0 * i / 89; },
       {{0, 73}}},
      {"a track: a new height from row 60",
       [&track](LogSample& x, int i) {
         track(x);
         x.height += i >= 60 ? 150 : 0;
       },
       {{0, 59}, {60, 89}}},
      {"a track: 12 kt faster from row 30",
       [&track](LogSample& x, int i) {
         track(x);
         x.groundspeed += i >= 30 ? 12 : 0;
       },
       {{0, 29}, {30, 89}}},
      {"a track taxiing",
       [&track](LogSample& x, int) {
         track(x);
         x.groundspeed = 20;
       },
       {}},
  };
  for (const DetectorCase& c : cases) {
    LegDetector d;
    d.leastleg = 20;
    for (int i = 0; i < 90; ++i) {
      LogSample x{double(i), "10:00:00", i + 4, 100, 110, 45, 5000, 40, 0, nan};
      c.change(x, i);
      if (!std::isnan(x.time)) addsample(d, x);
    }
    endlegs(d);
    std::vector<std::array<double, 2>> found;
    for (const FlightLeg& l : d.legs) found.push_back({l.start, l.end});
    EXPECT_EQ(found, c.legs) << c.name;
  }
}

// The gust stays in the leg's sums: its mean holds the 10 kt of that second.
TEST(Legs, AGustStaysInTheMeans) {
  LegDetector d;
  for (int i = 0; i < 60; ++i)
    addsample(d, {double(i), "10:00:00", 1, i == 30 ? 110.0 : 100.0, 110, 45, 5000, 40, 0, nan});
  endlegs(d);
  ASSERT_EQ(d.legs.size(), 1u);
  EXPECT_EQ(d.legs[0].samples, 60);
  EXPECT_DOUBLE_EQ(d.legs[0].kias, 100 + 10.0 / 60);
}

struct SigmaCase {
  const char* name;
  int seconds;                                  // of samples a second apart
  std::function<void(LogSample&, int)> change;  // to the steady sample at second i
  double groundspeed, track, kias;              // the leg's sigmas expected, kt, deg, kt
};

// A leg's sigmas are the standard errors of its means from batches of 10 s, not from samples
// a second apart, and never below what the log shows. A slow change, half the leg at one
// value and half at another, is six batches of two values: a batch means' deviation of half
// the step times sqrt(6 / 5), over sqrt(6), where the samples' own would give a quarter of it.
TEST(Legs, SigmasAreTheMeansStandardErrorsFromBatches) {
  const double half = 2.4 * pi / 180;  // of a track's step, rad
  const SigmaCase cases[] = {
      {"steady: what the log shows", 60, [](LogSample&, int) {}, 0.1, 1, 0.1},
      {"every speed in whole knots", 60,
       [](LogSample& x, int) { x.groundspeed = 110, x.kias = 100; }, 1, 1, 1},
      {"airspeed a knot higher for the second half", 60,
       [](LogSample& x, int i) { x.kias += i >= 30 ? 1 : 0; }, 0.1, 1, std::sqrt(0.05)},
      {"ground speed 4 kt higher for the second half", 60,
       [](LogSample& x, int i) { x.groundspeed += i >= 30 ? 4 : 0; }, 2 / std::sqrt(5.0), 1, 0.1},
      {"track 4.8 deg right for the second half", 60,
       [](LogSample& x, int i) { x.track += i >= 30 ? 4.8 : 0; }, 0.1,
       std::tan(half) / std::sqrt(5.0) * 180 / pi, 0.1},
      // 15 s: one batch and five samples, too few for their scatter: the samples' spread.
      {"a leg of one batch", 15, [](LogSample& x, int i) { x.kias += i >= 8 ? 1 : 0; }, 0.1, 1,
       std::sqrt(8 * 7 / 15.0 / 14)},
  };
  for (const SigmaCase& c : cases) {
    SCOPED_TRACE(c.name);
    LegDetector d;
    d.leastleg = 10;
    for (int i = 0; i < c.seconds; ++i) {
      LogSample x{double(i), "10:00:00", 1, 100.3, 110.2, 45.3, 5000, 40, 0, nan};
      c.change(x, i);
      addsample(d, x);
    }
    endlegs(d);
    ASSERT_EQ(d.legs.size(), 1u);
    EXPECT_NEAR(d.legs[0].sigma.groundspeed, c.groundspeed, 1e-6);
    EXPECT_NEAR(d.legs[0].sigma.track, c.track, 1e-6);
    EXPECT_NEAR(d.legs[0].sigma.kias, c.kias, 1e-6);
  }
}

// Two speed points, a box of four legs and three legs 120 deg apart, in a wind from 240 at
// 15 kt: the points formed are the ones flown, their tracks are made true, and the card's
// reducer finds the correction and the true wind from them.
TEST(SpeedPoints, FormedFromTheLegsOfAPatternAndReduced) {
  const FlownLog f = twopoints();
  const FlightLog log = readtext(flownlog(f));
  ASSERT_EQ(log.legs.size(), 7u);
  ASSERT_EQ(log.points.size(), 2u);
  EXPECT_EQ(log.points[0].legs, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(log.points[1].legs, (std::vector<std::size_t>{4, 5, 6}));
  for (std::size_t i = 0; i < log.legs.size(); ++i)
    EXPECT_EQ(log.legs[i].point, i < 4 ? 1 : 2) << "leg " << i + 1;

  const std::vector<CardPoint> points = tocardpoints(log);
  ASSERT_EQ(points.size(), 2u);
  for (std::size_t k = 0; k < 7; ++k) {
    const CardPoint& p = points[k < 4 ? 0 : 1];
    const std::size_t leg = k < 4 ? k : k - 4;
    EXPECT_EQ(p.legnumbers[leg], static_cast<int>(leg) + 1);
    EXPECT_LT(angleoff(p.legs[leg].track, flownvelocity(f, k).second), 0.15) << "leg " << k + 1;
    // Read with the sigmas of the leg's own samples, not the typed model's.
    EXPECT_EQ(p.legs[leg].sigma.groundspeed, log.legs[k].sigma.groundspeed);
    EXPECT_EQ(p.legs[leg].sigma.track, log.legs[k].sigma.track);
    EXPECT_EQ(p.legs[leg].sigma.kias, log.legs[k].sigma.kias);
    EXPECT_LT(p.legs[leg].sigma.groundspeed, gssigma);
  }

  for (const CardRow& row : reducecard(points)) {
    SCOPED_TRACE("point " + std::to_string(row.point));
    EXPECT_NEAR(row.c, flowncurve(row.kias), 0.3);
    EXPECT_NEAR(row.windfrom, 240, 1.5);
    EXPECT_NEAR(row.windspeed, 15, 0.5);
  }
}

// Legs that do not make a speed point: the log gives them, no point, and says so.
TEST(SpeedPoints, NoneWhereNoPatternWasFlown) {
  const struct {
    const char* name;
    std::vector<FlownLeg> legs;
  } cases[] = {
      {"a cruise on one track",
       {{110, 90, 600, 6500}, {110, 100, 600, 6500}, {110, 92, 600, 6500}}},
      {"three speeds 10 kt apart", {{80, 0, 60, 4500}, {90, 120, 60, 4500}, {100, 240, 60, 4500}}},
      {"three heights 1000 ft apart",
       {{80, 0, 60, 4500}, {80, 120, 60, 5500}, {80, 240, 60, 6500}}},
      {"a leg of 25 min between the others",
       {{80, 0, 60, 4500}, {80, 120, 1500, 4500}, {80, 240, 60, 4500}}},
      {"two legs", {{80, 0, 60, 4500}, {80, 120, 60, 4500}}},
      {"tracks 20 deg apart", {{80, 0, 60, 4500}, {80, 20, 60, 4500}, {80, 40, 60, 4500}}},
  };
  const std::string nopoint =
      "The legs form no speed point: no 3 to 8 legs within 20 min at one speed and\n"
      "height, three of them on tracks 30 deg apart.\n";
  for (const auto& c : cases) {
    FlownLog f;
    f.legs = c.legs;
    const FlightLog log = readtext(flownlog(f));
    EXPECT_EQ(log.legs.size(), c.legs.size()) << c.name;
    EXPECT_TRUE(log.points.empty()) << c.name;
    const std::string text = flightlogtext(log);
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), nopoint.size())), nopoint) << c.name;
  }
}

// Points of mixed speed: of the legs left in no point at 4 kt, 3 to 8 in a row with their
// IAS within 10 kt, under the same rules of time, height, temperature and tracks.
TEST(SpeedPoints, OfMixedSpeedFromTheLegsLeftInNone) {
  struct Found {
    std::vector<std::size_t> legs;
    bool mixed;
  };
  const auto three = [](double a, double b, double c) {
    return std::vector<FlownLeg>{{a, 0, 60, 4500}, {b, 120, 60, 4500}, {c, 240, 60, 4500}};
  };
  const auto joined = [](std::vector<FlownLeg> a, const std::vector<FlownLeg>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* name;
    std::vector<FlownLeg> legs;
    std::vector<Found> points;
  } cases[] = {
      {"a lesson's five legs at 97 to 107 KIAS", trainingflight().legs, {{{0, 1, 2, 3, 4}, true}}},
      {"IAS within 4 kt: a point as ever", three(100, 102, 104), {{{0, 1, 2}, false}}},
      {"IAS 12 kt apart: none", three(97, 103, 109), {}},
      {"two points within 4 kt, not one of mixed speed",
       joined(three(100, 101, 102), three(110, 109, 108)),
       {{{0, 1, 2}, false}, {{3, 4, 5}, false}}},
      {"a box within 4 kt, then legs of mixed speed",
       joined(boxes({80}, 60, 4500), three(97, 102, 107)),
       {{{0, 1, 2, 3}, false}, {{4, 5, 6}, true}}},
      {"legs of mixed speed before a point within 4 kt, numbered in time",
       joined(three(95, 100, 104), three(110, 110, 110)),
       {{{0, 1, 2}, true}, {{3, 4, 5}, false}}},
      {"legs of mixed speed at heights 1000 ft apart: none",
       {{97, 0, 60, 4500}, {102, 120, 60, 5500}, {107, 240, 60, 4500}},
       {}},
      {"legs of mixed speed on tracks 20 deg apart: none",
       {{97, 0, 60, 4500}, {102, 20, 60, 4500}, {107, 40, 60, 4500}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlownLog f;
    f.legs = c.legs;
    const FlightLog log = readtext(flownlog(f));
    ASSERT_EQ(log.legs.size(), c.legs.size());
    ASSERT_EQ(log.points.size(), c.points.size());
    std::vector<int> numbers(log.legs.size(), 0);
    for (std::size_t p = 0; p < c.points.size(); ++p) {
      EXPECT_EQ(log.points[p].legs, c.points[p].legs) << "point " << p + 1;
      EXPECT_EQ(log.points[p].mixedspeed, c.points[p].mixed) << "point " << p + 1;
      for (std::size_t i : c.points[p].legs) numbers[i] = static_cast<int>(p) + 1;
    }
    for (std::size_t i = 0; i < log.legs.size(); ++i)
      EXPECT_EQ(log.legs[i].point, numbers[i]) << "leg " << i + 1;
  }
}

// The lesson's legs reduced together agree on the wind flown and on the correction of the
// curve at their mean IAS: its slope over their 10 kt moves c by 0.7 kt end to end, and the
// one c falls in the middle. The table, the CSV, the listing and the card say it is of mixed
// speed.
TEST(SpeedPoints, OfMixedSpeedReducedToOneWindAndTheCurvesCorrection) {
  const FlownLog f = trainingflight();
  const FlightLog log = readtext(flownlog(f));
  ASSERT_EQ(log.points.size(), 1u);
  const std::vector<CardPoint> points = tocardpoints(log);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points[0].mixedspeed);
  const std::vector<CardRow> rows = reducecard(points);
  ASSERT_EQ(rows.size(), 1u);
  const CardRow& row = rows[0];
  EXPECT_NEAR(row.kias, 102, 0.1);
  EXPECT_NEAR(row.c, flowncurve(102), 0.2);
  EXPECT_NEAR(row.windfrom, 240, 1.5);
  EXPECT_NEAR(row.windspeed, 15, 0.5);
  EXPECT_TRUE(row.fitted);
  EXPECT_EQ(row.warning, "mixed speed");

  const std::string table = cardtable(rows, fitcorrection(rows));
  const std::size_t at = table.find("\n    1 ") + 1;
  const std::string line = table.substr(at, table.find('\n', at) - at);
  EXPECT_EQ(line.substr(line.size() - 13), "  mixed speed");
  const std::string csv = cardcsv(rows);
  EXPECT_EQ(csv.substr(csv.find('\n') + 1, 2), "1,");
  EXPECT_EQ(csv.substr(csv.size() - 13), ",mixed speed\n");

  const std::string text = flightlogtext(log);
  EXPECT_EQ(text.substr(text.find("1 speed point:")),
            "1 speed point:\n"
            "  point  legs    KIAS      alt  from\n"
            "      1   1-5   102.0     3500  10:00:00 to 10:16:50  mixed speed, IAS 97.0 to "
            "107.0 kt\n");
  const std::string card = flightlogcard(log, "flight.csv");
  EXPECT_NE(card.find("ias_sd\n# point 1: mixed speed, IAS 97.0 to 107.0 kt\n# point 1 leg 1: "),
            std::string::npos);
}

// An ordinary lesson as its flight deck logs it, its airspeed wandering on every leg and by
// 7.5 kt on the minute's leg of 285 deg: its five legs are found whole, and form one point of
// mixed speed, which reduces to the wind flown and to the curve's correction at the legs'
// mean airspeed (its slope over their 5 kt moves c by 0.3 kt end to end). The wandering
// leg's IAS sigma holds its scatter, so the verdict weighs it less.
TEST(SpeedPoints, ALessonsWanderingLegsFormAPointOfMixedSpeed) {
  const FlownLog f = lessonflight();
  FlownTruth truth;
  const FlightLog log = readtext(flownlog(f, &truth));
  const std::size_t flown[] = {0, 1, 2, 4, 5};  // of f.legs: the orbit's half holds no leg
  ASSERT_EQ(log.legs.size(), 5u) << flightlogtext(log);
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE("leg " + std::to_string(k + 1));
    const FlightLeg& l = log.legs[k];
    EXPECT_NEAR(l.start, truth.legs[flown[k]][0], 2);
    EXPECT_NEAR(l.end, truth.legs[flown[k]][1], 2);
    EXPECT_NEAR(l.kias, f.legs[flown[k]].kias, 0.2);
  }
  ASSERT_EQ(log.points.size(), 1u);
  EXPECT_EQ(log.points[0].legs, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(log.points[0].mixedspeed);
  const std::vector<CardRow> rows = reducecard(tocardpoints(log));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].kias, 104, 0.2);
  EXPECT_NEAR(rows[0].c, flowncurve(rows[0].kias), 0.15);
  EXPECT_NEAR(rows[0].windfrom, 240, 1.5);
  EXPECT_NEAR(rows[0].windspeed, 15, 0.5);
  EXPECT_EQ(rows[0].warning, "mixed speed");
  for (std::size_t k : {0, 1, 2, 4})
    EXPECT_GT(log.legs[3].sigma.kias, 3 * log.legs[k].sigma.kias) << "leg " << k + 1;
}

// A Dynon log of legs of 40 s at 110 kt over the ground, each (IAS kt, track deg, OAT deg C,
// pressure altitude ft), 10 s of turning between them.
std::string dynonlegs(const std::vector<std::array<double, 4>>& legs) {
  std::string text =
      "Session Time,Indicated Airspeed (knots),Ground Speed (knots),Ground Track (deg),"
      "OAT (deg C),Pressure Altitude (ft)\n";
  int t = 0;
  for (const auto& [ias, track, oat, alt] : legs)
    for (int i = 0; i < 50; ++i)
      text += std::to_string(t++) + "," + fixedtext(ias, 0, 1) + ",110," +
              fixedtext(std::fmod(track + (i < 40 ? 0 : 30 * (i - 39)), 360), 0, 0) + "," +
              fixedtext(oat, 0, 1) + "," + fixedtext(alt, 0, 0) + "\n";
  return text;
}

// Legs outside the ranges a card takes are named with the range that keeps them out of a
// point, and the lack of a point says so where they are the reason.
TEST(SpeedPoints, LegsOutsideACardsRangesAreNamed) {
  const struct {
    const char* name;
    std::vector<std::array<double, 4>> legs;
    std::size_t points;
    std::string tail;  // from the legs outside to the end, or of the text before the points
  } cases[] = {
      {"-99 C",
       {{80, 0, -99, 4500}, {80, 120, -99, 4500}, {80, 240, -99, 4500}},
       0,
       "Legs outside the ranges a card takes, in no point:\n"
       "  leg 1: OAT -146.2 F, outside a card's -100 to 150 F\n"
       "  leg 2: OAT -146.2 F, outside a card's -100 to 150 F\n"
       "  leg 3: OAT -146.2 F, outside a card's -100 to 150 F\n"
       "\n"
       "The legs form no speed point: every leg lies outside the ranges a card takes (above).\n"},
      {"1010 kt and -4999 ft among others",
       {{80, 0, 7, 4500}, {80, 120, 7, 4500}, {1010, 240, 7, 4500}, {80, 240, 7, -4999}},
       0,
       "Legs outside the ranges a card takes, in no point:\n"
       "  leg 3: IAS 1010.0 kt, outside a card's 0 to 999.9 kt\n"
       "  leg 4: altitude -4999 ft, outside a card's -2000 to 60000 ft\n"
       "\n"
       "The legs form no speed point: those outside the ranges a card takes (above) are in\n"
       "none, and no 3 to 8 others in a row lie within 20 min at one speed and height,\n"
       "three of them on tracks 30 deg apart.\n"},
      {"a point and a leg at -4999 ft",
       {{80, 0, 7, 4500}, {80, 120, 7, 4500}, {80, 240, 7, 4500}, {80, 300, 7, -4999}},
       1,
       "Legs outside the ranges a card takes, in no point:\n"
       "  leg 4: altitude -4999 ft, outside a card's -2000 to 60000 ft\n"
       "\n"},
  };
  for (const auto& c : cases) {
    const FlightLog log = readtext(dynonlegs(c.legs));
    ASSERT_EQ(log.legs.size(), c.legs.size()) << c.name;
    EXPECT_EQ(log.points.size(), c.points) << c.name;
    std::string text = flightlogtext(log);
    text = text.substr(0, text.find("1 speed point:"));
    const std::size_t from = text.find("Legs outside");
    EXPECT_EQ(from == std::string::npos ? text : text.substr(from), c.tail) << c.name;
  }
}

// A leg without an airspeed, a temperature or a pressure altitude (a GPS track's) is in no
// point, and outside no range: the lack of a point says what it says of any legs.
TEST(SpeedPoints, ALegWithoutAnAirspeedLiesOutsideNoRange) {
  FlightLog log;
  for (int k = 0; k < 3; ++k) {
    const double start = 90.0 * k;
    log.legs.push_back({"0", "0", start, start + 60, 1, 61, nan, nan, 110, 120.0 * k, 0.2, 0.4, nan,
                        nan, nan, nan, nan, 0});
  }
  log.points = formpoints(log.legs);
  EXPECT_TRUE(log.points.empty());
  const std::string text = flightlogtext(log);
  EXPECT_EQ(text.find("outside"), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind("\n\n") + 2),
            "The legs form no speed point: no 3 to 8 legs within 20 min at one speed and\n"
            "height, three of them on tracks 30 deg apart.\n");
}

// What was read, how the tracks stand, the legs and the points, as printed.
TEST(FlightLogText, ListsTheLegsAndPoints) {
  FlownLog f = twopoints();
  f.ground = 5;
  f.fillers = 2;
  const FlightLog log = readtext(flownlog(f));
  EXPECT_EQ(flightlogtext(log),
            "Garmin data log (GDU 1040): 630 rows, 5 left out (5 without a GPS fix)\n"
            "Tracks magnetic, made true with the log's variation of 13.0 deg E.\n"
            "\n"
            "7 steady legs of 30 s or more:\n"
            "  leg  start     length  track     GS    IAS      alt    OAT  point\n"
            "                      s  deg M     kt     kt       ft      F\n"
            "    1  10:00:05      60    355   94.3   80.1     4499   45.0      1\n"
            "    2  10:01:35      60     73   99.2   80.1     4500   45.0      1\n"
            "    3  10:03:05      60    158   79.5   80.0     4501   45.0      1\n"
            "    4  10:04:35      60    263   73.3   80.0     4500   45.0      1\n"
            "    5  10:06:05      60    353  114.0  100.0     4601   45.0      2\n"
            "    6  10:07:45      60    101  114.0  100.1     4602   45.0      2\n"
            "    7  10:09:25      60    227   90.8  100.0     4600   45.0      2\n"
            "\n"
            "2 speed points:\n"
            "  point  legs    KIAS      alt  from\n"
            "      1   1-4    80.1     4500  10:00:05 to 10:05:35\n"
            "      2   5-7   100.0     4601  10:06:05 to 10:10:25\n");
}

// A Dynon log's tracks are true, and the listing says so; a temperature that rounds to
// zero has no sign.
TEST(FlightLogText, SaysTheTracksAreTrue) {
  const std::string text = flightlogtext(readtext(dynonlegs({{80, 0, -17.8, 4500}})));
  EXPECT_EQ(text.substr(text.find("1 steady leg")),
            "1 steady leg of 30 s or more:\n"
            "  leg  start  length  track     GS    IAS      alt    OAT  point\n"
            "                   s  deg T     kt     kt       ft      F\n"
            "    1  0          39      0  110.0   80.0     4500    0.0\n"
            "\n"
            "The legs form no speed point: no 3 to 8 legs within 20 min at one speed and\n"
            "height, three of them on tracks 30 deg apart.\n");
}

TEST(FlightLogText, SaysWhenThereIsNoLeg) {
  FlownLog f;
  f.layout = LogLayout::efis;
  f.legs = {{80, 0, 20, 4500}};
  EXPECT_EQ(flightlogtext(readtext(flownlog(f))),
            "Garmin data log (GDU 460): 25 rows\n"
            "Tracks true.\n"
            "\n"
            "No steady leg of 30 s or more, so no speed point.\n");
}

// The wind reduced from a log's points is true where its tracks are, or are made so.
TEST(FlightLogText, SaysWhetherTheWindIsTrueOrMagnetic) {
  const struct {
    bool magnetic;
    double variation;
    const char* text;
  } cases[] = {
      {false, nan, "Wind from: true north, as the log's tracks.\n"},
      {false, 13, "Wind from: true north, as the log's tracks.\n"},
      {true, 13,
       "Wind from: true north, the log's magnetic tracks made true with its 13.0 deg E.\n"},
      {true, -4.25,
       "Wind from: true north, the log's magnetic tracks made true with its 4.2 deg W.\n"},
      {true, nan, "Wind from: magnetic north, as the log's tracks: the log gives no variation.\n"},
  };
  for (const auto& c : cases) {
    LogFormat format;
    format.rules = &rulesof("#airframe_info,", InputKind::log);
    format.magnetic = c.magnetic;
    format.variation = c.variation;
    EXPECT_EQ(flightlogwindtext(format), c.text) << c.magnetic << " " << c.variation;
    EXPECT_EQ(truetracks(format), std::string(c.text).find("true") != std::string::npos);
  }
}

// The card of the points found reads back to the same legs within the digits written, and
// each leg's comment line gives its times in the log.
TEST(FlightLogCard, ReadsBackAsTheSamePoints) {
  const FlightLog log = readtext(flownlog(twopoints()));
  const std::string card = flightlogcard(log, "flight.csv");
  const std::vector<CardPoint> found = tocardpoints(log);
  const std::vector<CardPoint> read = parsecard(card, "legs.csv");
  ASSERT_EQ(read.size(), found.size());
  for (std::size_t p = 0; p < read.size(); ++p) {
    EXPECT_EQ(read[p].point, found[p].point);
    EXPECT_EQ(read[p].legnumbers, found[p].legnumbers);
    ASSERT_EQ(read[p].legs.size(), found[p].legs.size());
    for (std::size_t k = 0; k < read[p].legs.size(); ++k) {
      SCOPED_TRACE("point " + std::to_string(p + 1) + " leg " + std::to_string(k + 1));
      const LegObservation &a = read[p].legs[k], &b = found[p].legs[k];
      EXPECT_NEAR(a.kias, b.kias, 0.05 + 1e-9);
      EXPECT_NEAR(a.groundspeed, b.groundspeed, 0.05 + 1e-9);
      EXPECT_NEAR(a.track, b.track, 0.05 + 1e-9);
      EXPECT_NEAR(a.tempF, b.tempF, 0.05 + 1e-9);
      EXPECT_NEAR(a.pressAlt, b.pressAlt, 0.5 + 1e-9);
      EXPECT_NEAR(a.sigma.groundspeed, b.sigma.groundspeed, 0.005 + 1e-9);
      EXPECT_NEAR(a.sigma.track, b.sigma.track, 0.005 + 1e-9);
      EXPECT_NEAR(a.sigma.kias, b.sigma.kias, 0.005 + 1e-9);
    }
  }
  // The flown log's noise, independent from sample to sample, leaves a minute's means far
  // steadier than the log's tenth of a knot and a degree.
  EXPECT_EQ(card.substr(0, card.find("\n# point 1 leg 2")),
            "# Speed points found in flight.csv, a Garmin data log (GDU 1040)\n"
            "# Tracks magnetic, made true with the log's variation of 13.0 deg E.\n"
            "point,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd,ias_sd\n"
            "# point 1 leg 1: 10:00:00 to 10:01:00, 60 s, 61 samples\n"
            "1,1,80.0,94.3,8.0,45.0,4501,0.10,1.00,0.10");
}

// Points of a named configuration: the card gives it last in a column config, commas and all,
// and reads back with it; a point of none reads back in the default.
TEST(FlightLogCard, GivesEachPointsConfiguration) {
  FlightLog log = readtext(flownlog(twopoints()));
  ASSERT_EQ(log.points.size(), 2u);
  log.points[0].config = "flaps up, cowl flaps closed";
  const std::string card = flightlogcard(log, "flight.csv");
  EXPECT_NE(card.find("\npoint,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd,ias_sd,config\n"),
            std::string::npos);
  EXPECT_NE(card.find(",1.00,0.10,flaps up, cowl flaps closed\n"), std::string::npos);
  EXPECT_EQ(card.find("# point 1:"), std::string::npos);
  const std::vector<CardPoint> read = parsecard(card, "legs.csv");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].config, "flaps up, cowl flaps closed");
  EXPECT_EQ(read[1].config, "");
}

// A log among several files in one line: its format, legs and points, and a wind that stays
// magnetic; a track by whose notes.
TEST(FlightLogText, SaysTheLogInOneLine) {
  FlightLog log = readtext(flownlog(twopoints()));
  EXPECT_EQ(flightlogline(log), "Garmin data log (GDU 1040), 7 steady legs, 2 speed points");
  log.legs.resize(1);
  log.points.resize(1);
  log.format.variation = nan;
  EXPECT_EQ(flightlogline(log),
            "Garmin data log (GDU 1040), 1 steady leg, 1 speed point; wind from magnetic north: no "
            "variation in the log");
  log.format = LogFormat{};
  log.format.rules = &rulesof("<gpx>", InputKind::track);
  log.notesname = "notes.csv";
  EXPECT_EQ(flightlogline(log), "GPX track by the notes notes.csv, 1 steady leg, 1 speed point");
}

// A log of more points than a card may hold (three legs of a minute every five minutes from
// midnight): its card holds the first cardpointlimit and says which are left out, and the
// program reads it back.
TEST(FlightLogCard, HoldsWhatACardMayHold) {
  FlightLog log;
  log.format.rules = &rulesof("Session Time", InputKind::log);
  const std::size_t points = cardpointlimit + 2;
  for (std::size_t p = 0; p < points; ++p) {
    SpeedPointFound found;
    for (int k = 0; k < 3; ++k) {
      const double start = 300.0 * static_cast<double>(p) + 90 * k;
      const std::string clock = std::to_string(static_cast<long long>(start));
      found.legs.push_back(log.legs.size());
      log.legs.push_back({clock, clock, start, start + 60, 1, 61, 80, 0.3, 90, 120.0 * k, 0.2, 0.4,
                          4500, 8, 45, 0.1, nan, static_cast<int>(p) + 1});
    }
    log.points.push_back(found);
  }
  const std::string card = flightlogcard(log, "flight.csv");
  EXPECT_EQ(flightlogcardleftout(log),
            "speed points 1001 to 1002 of the log, from 300000, are left out: a card holds at "
            "most 1000");
  EXPECT_EQ(card.substr(0, card.find("point,leg")),
            "# Speed points found in flight.csv, a Dynon SkyView data log\n"
            "# Tracks true.\n"
            "# The speed points 1001 to 1002 of the log, from 300000, are left out: a card "
            "holds at most 1000.\n");
  const std::vector<CardPoint> read = parsecard(card, "legs.csv");
  ASSERT_EQ(read.size(), cardpointlimit);
  EXPECT_EQ(read.back().point, static_cast<int>(cardpointlimit));

  log.points.resize(cardpointlimit);
  EXPECT_EQ(flightlogcardleftout(log), "");
  EXPECT_EQ(parsecard(flightlogcard(log, "flight.csv"), "legs.csv").size(), cardpointlimit);
}

// Faults that stop a reading, each in one line with the log's name and line.
TEST(FlightLogFaults, SayWhatIsWrongInOneLine) {
  std::string many = "Session Time,GPS Date & Time,Ground Speed (knots),OAT (deg C)";
  std::string shown = "Session Time, GPS Date & Time, Ground Speed, OAT";
  for (int i = 1; i <= 40; ++i) {
    many += ",E1 X" + std::to_string(i) + " (psi)";
    if (i <= 26) shown += ", E1 X" + std::to_string(i);
  }
  const struct {
    const char* name;
    std::string text, message;
  } cases[] = {
      {"no temperature",
       "#airframe_info, product=\"GDU 1040\"\n"
       "#yyy-mm-dd, hh:mm:ss, ft Baro, inch, kt, kt, deg\n"
       "  Lcl Date, Lcl Time,  AltInd, BaroA,    IAS, GndSpd,    TRK\n"
       "2024-05-04, 10:00:00,    4500, 30.12,     80,     90,     10\n",
       "flight.csv:3: no column of outside air temperature; the columns found: Lcl Date, Lcl "
       "Time, AltInd, BaroA, IAS, GndSpd, TRK"},
      {"an indicated altitude without its setting",
       "#airframe_info, product=\"GDU 1040\"\n"
       "#yyy-mm-dd, hh:mm:ss, ft Baro, deg C, kt, kt, deg\n"
       "  Lcl Date, Lcl Time,  AltInd,   OAT,    IAS, GndSpd,    TRK\n",
       "flight.csv:3: no column of pressure altitude (nor indicated altitude with the altimeter "
       "setting); the columns found: Lcl Date, Lcl Time, AltInd, OAT, IAS, GndSpd, TRK"},
      {"two missing of many columns", many + "\n",
       "flight.csv:1: no column of indicated airspeed, ground track or pressure altitude (nor "
       "indicated altitude with the altimeter setting); the columns found: " +
           shown + " and 14 more"},
      {"a unit not known",
       "Session Time,Indicated Airspeed (knots),Ground Speed (knots),Ground Track (deg),"
       "OAT (K),Pressure Altitude (ft)\n",
       "flight.csv:1: column OAT is in 'K', a unit not read here"},
      {"a test card", "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,80,90,10,45,4500\n",
       "flight.csv:1: not a data log: the first line is neither a Garmin \"#airframe_info\" line "
       "nor a Dynon SkyView header"},
      {"the header cut short", "#airframe_info, product=\"GDU 1040\"\n#yyy-mm-dd, hh:mm:ss\n",
       "flight.csv:2: the log ends before its column names"},
      {"a name that would take over the terminal",
       "Session Time,Indicated Airspeed (knots),\x1b[2J\n",
       "flight.csv:1: no column of ground speed, ground track, outside air temperature or "
       "pressure altitude (nor indicated altitude with the altimeter setting); the columns "
       "found: Session Time, Indicated Airspeed, \\x1b[2J"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.name;
}

// A stream that serves its head, then 'x' for ever, counting what it served.
struct Endless : std::streambuf {
  std::string head;
  std::size_t served = 0;
  char block[4096];

  int_type underflow() override {
    std::size_t n = sizeof block;
    if (served < head.size()) {
      n = std::min(n, head.size() - served);
      std::memcpy(block, head.data() + served, n);
    } else {
      std::memset(block, 'x', n);
    }
    served += n;
    setg(block, block, block + n);
    return traits_type::to_int_type(block[0]);
  }
};

TEST(FlightLogFaults, AnEndlessLineIsRefusedWithoutReadingOn) {
  Endless source;
  source.head =
      "Session Time,Indicated Airspeed (knots),Ground Speed (knots),Ground Track (deg),"
      "OAT (deg C),Pressure Altitude (ft)\n1,80,90,10,7,4500\n2,80,90,10,7,4500\n";
  std::istream in(&source);
  try {
    readflightlog(in, "flight.csv");
    ADD_FAILURE() << "an endless line was read";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "flight.csv:4: a line longer than 65536 bytes: not a row of a data log");
  }
  // The limit and one block of as much read ahead, at most.
  EXPECT_LE(source.served, source.head.size() + 2 * loglinelimit + sizeof source.block);
}

// Forty steady rows of a Dynon log with the given columns and values: its one leg.
struct UnitCase {
  const char* name;
  std::string columns, values;
  double FlightLeg::*quantity;
  double expected, tolerance;
};

TEST(FlightLogUnits, AreReadFromTheHeader) {
  const std::string knots = "Indicated Airspeed (knots),Ground Speed (knots),Ground Track (deg),";
  const UnitCase cases[] = {
      {"knots", knots + "OAT (deg C),Pressure Altitude (ft)", "100,110,45,10,5000",
       &FlightLeg::kias, 100, 1e-9},
      {"mph",
       "Indicated Airspeed (mph),Ground Speed (mph),Ground Track (deg),OAT (deg C),"
       "Pressure Altitude (ft)",
       "115.078,126.586,45,10,5000", &FlightLeg::kias, 100, 0.001},
      {"km/h",
       "Indicated Airspeed (km/h),Ground Speed (km/h),Ground Track (deg),OAT (deg C),"
       "Pressure Altitude (ft)",
       "185.2,203.72,45,10,5000", &FlightLeg::groundspeed, 110, 0.001},
      {"deg C", knots + "OAT (deg C),Pressure Altitude (ft)", "100,110,45,10,5000", &FlightLeg::oat,
       50, 1e-9},
      {"deg F", knots + "OAT (deg F),Pressure Altitude (ft)", "100,110,45,50,5000", &FlightLeg::oat,
       50, 1e-9},
      {"metres", knots + "OAT (deg C),Pressure Altitude (m)", "100,110,45,10,1524",
       &FlightLeg::pressalt, 5000, 0.01},
      {"pressure altitude as AltPress, beside an indicated altitude and setting",
       knots + "OAT (deg C),Indicated Altitude (ft),Barometer Setting (inHg),AltPress (ft)",
       "100,110,45,10,4500,30.92,4321", &FlightLeg::pressalt, 4321, 1e-9},
      {"setting in inHg", knots + "OAT (deg C),Indicated Altitude (ft),Barometer Setting (inHg)",
       "100,110,45,10,4500,30.92", &FlightLeg::pressalt, pressurealtitude(4500, 30.92), 0.01},
      {"setting in mb", knots + "OAT (deg C),Indicated Altitude (ft),Barometer Setting (mb)",
       "100,110,45,10,4500,1013.25", &FlightLeg::pressalt, pressurealtitude(4500, 29.92126), 0.01},
      {"a true airspeed in a unit not known, left unread",
       knots + "OAT (deg C),Pressure Altitude (ft),True Airspeed (furlongs)",
       "100,110,45,10,5000,9", &FlightLeg::kias, 100, 1e-9},
  };
  for (const UnitCase& c : cases) {
    std::string text = "Session Time," + c.columns + "\n";
    for (int i = 0; i < 40; ++i) text += std::to_string(i) + "," + c.values + "\n";
    const FlightLog log = readtext(text);
    ASSERT_EQ(log.legs.size(), 1u) << c.name;
    EXPECT_NEAR(log.legs[0].*c.quantity, c.expected, c.tolerance) << c.name;
  }
}

// The log of a real flight: its own true airspeed against our conversion of its indicated
// airspeed at the pressure altitude read, the log's own or made from its indicated altitude
// and setting, on every stretch held 5 s: within a few tenths of a knot.
TEST(RealLog, ItsTrueAirspeedIsOurs) {
  std::ifstream file(VESTREL_FLIGHTLOG_DATA "/efis-circuit.csv", std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string own = buffer.str();
  std::string made = own;
  made.replace(made.find("Pressure Altitude (ft)"), 17, "Pressure Alt Hidden");
  made.replace(made.find(",AltP,"), 6, ",AltH,");

  const FlightLog log = readtext(own, {5});
  EXPECT_EQ(log.format.product, "GDU 460");
  EXPECT_FALSE(log.format.magnetic);
  EXPECT_NEAR(log.format.variation, 12.8, 0.1);
  const FlightLog fromsetting = readtext(made, {5});
  ASSERT_EQ(fromsetting.legs.size(), log.legs.size());
  ASSERT_GE(log.legs.size(), 5u);
  for (std::size_t i = 0; i < log.legs.size(); ++i) {
    for (const FlightLeg* l : {&log.legs[i], &fromsetting.legs[i]}) {
      SCOPED_TRACE(l->starttext);
      EXPECT_NEAR(KCAStoKTAS(l->kias, l->pressalt, l->oat), l->logtas, 0.4);
    }
    EXPECT_NEAR(fromsetting.legs[i].pressalt, log.legs[i].pressalt, 40) << log.legs[i].starttext;
  }
  EXPECT_TRUE(readtext(own).legs.empty());  // a circuit holds nothing for 30 s
}

// The README's example log is the flight flown in the model, as examplelog writes it, and
// holds the five points flown and the leg out before them.
TEST(ExampleLog, IsTheFlightFlown) {
  std::ifstream file(VESTREL_EXAMPLE_LOG, std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream buffer;
  buffer << file.rdbuf();
  const FlownLog flown = examplelog();
  EXPECT_TRUE(buffer.str() == flownlog(flown)) << "regenerate it with examplelog";
  EXPECT_LT(buffer.str().size(), 200000u);
  const FlightLog log = readtext(buffer.str());
  ASSERT_EQ(log.legs.size(), flown.legs.size());
  EXPECT_EQ(log.legs[0].point, 0);
  ASSERT_EQ(log.points.size(), 5u);
  for (const CardRow& row : reducecard(tocardpoints(log))) {
    SCOPED_TRACE("point " + std::to_string(row.point));
    EXPECT_NEAR(row.c, flowncurve(row.kias), 0.1);
    EXPECT_EQ(row.warning, "");
  }
}

TEST(Course, MergesArcsTheShortWayRound) {
  const struct {
    double start, width, otherstart, otherwidth, mergedstart, mergedwidth;
  } cases[] = {
      {350, 0, 10, 0, 350, 20},    {10, 0, 350, 0, 350, 20},  {0, 90, 180, 90, 0, 270},
      {0, 200, 180, 200, 0, 360},  {nan, nan, 5, 0, 5, 0},    {5, 10, nan, nan, 5, 10},
      {100, 50, 120, 10, 100, 50}, {340, 30, 0, 20, 340, 40},
  };
  for (const auto& c : cases) {
    double start = c.start, width = c.width;
    mergearc(start, width, c.otherstart, c.otherwidth);
    EXPECT_EQ(start, c.mergedstart) << c.start << "+" << c.otherstart;
    EXPECT_EQ(width, c.mergedwidth) << c.start << "+" << c.otherstart;
  }
}

// Ten hours at 1 Hz: at most coursebuckets buckets, each 64 s, holding the values flown.
TEST(Course, StaysBoundedOverALongFlight) {
  FlownLog f;
  f.layout = LogLayout::skyview;
  f.legs = {{100, 360, 36000, 3000}};
  const FlightLog log = readtext(flownlog(f));
  EXPECT_EQ(log.course.width, 64);
  EXPECT_EQ(log.course.buckets.size(), 563u);
  EXPECT_LE(log.course.buckets.size(), coursebuckets);
  // All but the last, which holds the turn away.
  for (std::size_t i = 0; i + 1 < log.course.buckets.size(); ++i) {
    const CourseBucket& b = log.course.buckets[i];
    EXPECT_GE(b.low[courseias], 99.4);
    EXPECT_LE(b.high[courseias], 100.6);
    EXPECT_LE(b.high[coursetrack] - b.low[coursetrack], 1.3);  // an arc across north
  }
  ASSERT_EQ(log.legs.size(), 1u);
  EXPECT_EQ(log.legs[0].samples, 36001);
}

}  // namespace
}  // namespace vestrel
