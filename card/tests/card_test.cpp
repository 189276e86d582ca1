#include "card/card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "airspeed/airspeed.h"
#include "card/reduce.h"
#include "card/report.h"
#include "core/checkedmath.h"
#include "flowncard.h"

namespace vestrel {
namespace {

using namespace std::string_literals;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// What a pilot may write beyond the plain form: a byte-order mark, DOS line ends, comments,
// blank lines, a header in capitals and in its own order, spaces around values, oat_c with
// a sign, points and legs out of order, and every value at an end of its range.
TEST(ParseCard, ReadsWhatAPilotWrites) {
  const std::string card =
      "\xEF\xBB\xBF# flight 12\r\n"
      "\r\n"
      "  Leg, POINT ,kias,gs,track,alt_ft,oat_c\r\n"
      "2,7,80,81,10,4500,+7.5\r\n"
      "  # a note between legs\n"
      "1,7,80,79, 200 ,4500,7\n"
      "3,7,80,84,100,4600,-73.3\n"
      "1,2,0,0,0,-2000,65.5\n"
      "2,2,999.9,999.9,360,60000,0\n"
      "3,2,60,61,120,0,10\n"
      "4,2,60,62,240,0,10";  // no line end at the end
  const std::vector<CardPoint> points = parsecard(card, "card.csv");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].point, 7);
  EXPECT_EQ(points[0].line, 4);
  EXPECT_EQ(points[0].legnumbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(points[1].point, 2);
  EXPECT_EQ(points[1].line, 8);
  EXPECT_EQ(points[1].legnumbers, (std::vector<int>{1, 2, 3, 4}));
  // Legs in the order of their numbers, each in the fixed order gs, kias, track, alt, deg F.
  const LegObservation& first = points[0].legs[0];
  EXPECT_EQ(first.groundspeed, 79);
  EXPECT_EQ(first.kias, 80);
  EXPECT_EQ(first.track, 200);
  EXPECT_EQ(first.pressAlt, 4500);
  EXPECT_DOUBLE_EQ(first.tempF, 44.6);  // 7 C
  EXPECT_DOUBLE_EQ(points[0].legs[1].tempF, 45.5);
  EXPECT_DOUBLE_EQ(points[0].legs[2].tempF, -99.94);
  EXPECT_EQ(points[1].legs[1].groundspeed, 999.9);
  EXPECT_EQ(points[1].legs[1].track, 360);
  EXPECT_EQ(points[1].legs[1].pressAlt, 60000);
  EXPECT_EQ(points[1].legs[0].pressAlt, -2000);
}

// A card in the pilot's own units, speeds of two kinds apart (an airspeed indicator in mph,
// a GPS in km/h), reads in kt, deg F and ft and keeps the units it was written in.
// A card as spreadsheets export it: between semicolons with decimal commas (as much of
// Europe's do), or between commas with the cells that hold a comma quoted, its header quoted
// too. Either reads as the card written with points between commas, to the last bit.
TEST(ParseCard, ReadsASpreadsheetsExport) {
  const std::string plain =
      "point,leg,kias,gs,track,oat_f,alt_ft,config\n"
      "1,1,86.9,78,3.5,48,2500,flaps up\n1,2,86.9,98,117,48,2500,flaps up\n"
      "1,3,86.9,81.25,233,-1.5,2500,flaps up\n";
  const struct {
    const char* name;
    std::string card;
  } exports[] = {
      {"semicolons, decimal commas",
       "point;leg;kias;gs;track;oat_f;alt_ft;config\r\n"
       "1;1;86,9;78;3,5;48;2500;flaps up\r\n1;2;86,9;98;117;48;2500;flaps up\r\n"
       "1;3;86,9;81,25;233;-1,5;2500;flaps up\r\n"},
      {"semicolons, every cell quoted",
       "\"point\";\"leg\";\"kias\";\"gs\";\"track\";\"oat_f\";\"alt_ft\";\"config\"\n"
       "\"1\";\"1\";\"86,9\";\"78\";\"3,5\";\"48\";\"2500\";\"flaps up\"\n"
       "\"1\";\"2\";\"86,9\";\"98\";\"117\";\"48\";\"2500\";\"flaps up\"\n"
       "\"1\";\"3\";\"86,9\";\"81,25\";\"233\";\"-1,5\";\"2500\";\"flaps up\"\n"},
      {"commas, the cells with a decimal comma quoted, the header all quoted",
       "\"point\",\"leg\",\"kias\",\"gs\",\"track\",\"oat_f\",\"alt_ft\",\"config\"\n"
       "1,1,\"86,9\",78,\"3,5\",48,2500,flaps up\n1,2,\"86,9\",98,117,48,2500,flaps up\n"
       "1,3, \"86,9\" ,\"81,25\",233,\"-1,5\",2500,\"flaps up\"\n"},
  };
  const std::vector<CardPoint> expected = parsecard(plain, "card.csv");
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    const std::vector<CardPoint> points = parsecard(e.card, "export.csv");
    ASSERT_EQ(points.size(), expected.size());
    ASSERT_EQ(points[0].legs.size(), 3u);
    EXPECT_EQ(points[0].config, "flaps up");
    for (std::size_t l = 0; l < 3; ++l) {
      const LegObservation &a = points[0].legs[l], &b = expected[0].legs[l];
      EXPECT_EQ(a.kias, b.kias);
      EXPECT_EQ(a.groundspeed, b.groundspeed);
      EXPECT_EQ(a.track, b.track);
      EXPECT_EQ(a.tempF, b.tempF);
      EXPECT_EQ(a.pressAlt, b.pressAlt);
    }
  }
  // A quoted cell holds the separator and doubled quotes as its own; last, a configuration
  // between semicolons takes them as its own, as one between commas takes commas.
  const std::vector<CardPoint> quoted = parsecard(
      "point,leg,kias,gs,track,oat_f,alt_ft,config\n"
      "1,1,86.9,78,3,48,2500,\"flaps \"\"20\"\", gear down\"\n"
      "1,2,86.9,98,117,48,2500,\"flaps \"\"20\"\", gear down\"\n"
      "1,3,86.9,81,233,48,2500,\"flaps \"\"20\"\", gear down\"\n",
      "card.csv");
  EXPECT_EQ(quoted[0].config, "flaps \"20\", gear down");
  const std::vector<CardPoint> semicolons = parsecard(
      "point;leg;kias;gs;track;oat_f;alt_ft;config\n1;1;86,9;78;3;48;2500;flaps 20; gear down\n"
      "1;2;86,9;98;117;48;2500;flaps 20; gear down\n1;3;86,9;81;233;48;2500;flaps 20; gear down\n",
      "card.csv");
  EXPECT_EQ(semicolons[0].config, "flaps 20; gear down");
}

TEST(ParseCard, ReadsItsUnitsByColumnName) {
  const std::vector<CardPoint> points = parsecard(
      "point,leg,ias_mph,gs_kmh,track,oat_c,alt_m\n"
      "1,1,100,150,10,15,1000\n1,2,100,180,130,-40,1000\n1,3,100,165.5,250,15,3048\n",
      "card.csv");
  ASSERT_EQ(points.size(), 1u);
  const LegObservation& first = points[0].legs[0];
  EXPECT_NEAR(first.kias, 100 * 1609.344 / 1852, 1e-9);
  EXPECT_NEAR(first.groundspeed, 150 / 1.852, 1e-9);
  EXPECT_EQ(first.track, 10);
  EXPECT_NEAR(first.tempF, 59, 1e-12);
  EXPECT_NEAR(first.pressAlt, 1000 / 0.3048, 1e-9);
  EXPECT_NEAR(points[0].legs[1].tempF, -40, 1e-12);
  EXPECT_NEAR(points[0].legs[2].pressAlt, 10000, 1e-9);
  const Units u = points[0].units;
  EXPECT_TRUE(u.airspeed == SpeedUnit::mph && u.groundspeed == SpeedUnit::kmh &&
              u.temperature == TemperatureUnit::C && u.altitude == AltitudeUnit::m);
  EXPECT_TRUE(parsecard("point,leg,kias,gs,track,oat_f,alt_ft\n1,1,90,80,0,45,500\n1,2,90,99,120,"
                        "45,500\n1,3,90,95,240,45,500\n",
                        "card.csv")[0]
                  .units == Units{});
}

// A leg's own sigmas, in the units of its speeds' columns; an empty cell, or no column,
// leaves a leg the reading model's.
TEST(ParseCard, ReadsTheSigmasOfItsLegs) {
  const std::vector<CardPoint> points = parsecard(
      "point,leg,ias_kmh,gs_mph,track,oat_c,alt_m,track_sd,gs_sd_mph,ias_sd_kmh\n"
      "1,1,160,90,10,15,1000,2,1.5,1.852\n1,2,160,100,130,15,1000,,,\n"
      "1,3,160,95,250,15,1000,0.25,,\n",
      "card.csv");
  ASSERT_EQ(points.size(), 1u);
  const std::vector<LegObservation>& legs = points[0].legs;
  EXPECT_EQ(legs[0].sigma.track, 2);
  EXPECT_NEAR(legs[0].sigma.groundspeed, 1.5 * 1609.344 / 1852, 1e-12);
  EXPECT_NEAR(legs[0].sigma.kias, 1, 1e-12);
  EXPECT_EQ(legs[1].sigma.groundspeed, gssigma);
  EXPECT_EQ(legs[1].sigma.track, tracksigma);
  EXPECT_EQ(legs[1].sigma.kias, iassigma);
  EXPECT_EQ(legs[2].sigma.track, 0.25);
  EXPECT_EQ(legs[2].sigma.groundspeed, gssigma);
  const LegObservation plain =
      parsecard(
          "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,90,80,0,45,500\n1,2,90,99,120,45,500\n"
          "1,3,90,95,240,45,500\n",
          "card.csv")[0]
          .legs[0];
  EXPECT_EQ(plain.sigma.groundspeed, gssigma);
  EXPECT_EQ(plain.sigma.track, tracksigma);
  EXPECT_EQ(plain.sigma.kias, iassigma);
}

// The title and date a card's comments give above its header row, the first of each; a
// title that is not text of a line, a date that is not one of the calendar, a comment
// below the header or a line the head cuts are none.
TEST(CardHeading, ReadsTitleAndDateAboveTheHeader) {
  const std::string header = "point,leg,kias,gs,track,oat_f,alt_ft\n";
  const std::string longname(cardairframelength + 1, 'N');
  const struct {
    std::string head;
    const char* title;
    const char* date;
    std::string airframe = "";
    const char* maintenance = "";
  } cases[] = {
      {"# title: N12345 Skyhawk, flaps up\n# Date: 2024-05-04\n" + header,
       "N12345 Skyhawk, flaps up", "2024-05-04"},
      {"\xef\xbb\xbf\n#title:Sch\xc3\xb6ne Reise  \r\n#  date :  2024-02-29\r\n" + header,
       "Sch\xc3\xb6ne Reise", "2024-02-29"},
      {"# title: first\n# title: second\n# date: 2024-05-04\n# date: 2024-05-05\n" + header,
       "first", "2024-05-04"},
      {"# title:\n# date: 2023-02-29\n# date: 4 May 2024\n" + header, "", ""},
      {"# title: bell\x07\n# title: \xff\xfe\n" + header, "", ""},
      {header + "# title: below\n# date: 2024-05-04\n", "", ""},
      {"# 4500 ft, 45 F: no title\n# title: cut at the end of the head", "", ""},
      {"# Airframe:  N456CD \n# airframe: N789EF\n# maintenance: static ports resealed\n" + header,
       "", "", "N456CD", "static ports resealed"},
      {"# airframe: " + longname + "\n# airframe: bell\x07\n# maintenance:\n" + header, "", ""},
      {"# airframe: " + longname.substr(1) + "\n" + header, "", "", longname.substr(1)},
  };
  for (const auto& c : cases) {
    const CardHeading heading = cardheading(c.head);
    EXPECT_EQ(heading.title, c.title) << c.head;
    EXPECT_EQ(heading.date, c.date) << c.head;
    EXPECT_EQ(heading.airframe, c.airframe) << c.head;
    EXPECT_EQ(heading.maintenance, c.maintenance) << c.head;
  }
}

// The airplane's identity from the same comments, each part by its key: the first of each, as
// a title, of text of a line (a control or a bidirectional character makes none) and at most
// identitylength characters, a letter of two bytes counted once.
TEST(CardHeading, ReadsTheAirplanesIdentity) {
  const std::string header = "point,leg,kias,gs,track,oat_f,alt_ft\n";
  const std::string sixty(identitylength, 'x');
  const CardHeading all = cardheading(
      "# aircraft: N662EZ\n# Type: Van's RV-7A\n# serial : 70123\n# instrument: UMA 3-1/8, "
      "s/n 4411\n#  Static Source: fuselage ports\n# pilot: A. Pilot\n# observer: B. "
      "Observer\n# aircraft: N12345\n" +
      header + "# serial: below the header\n");
  EXPECT_EQ(all.identity.aircraft, "N662EZ");
  EXPECT_EQ(all.identity.type, "Van's RV-7A");
  EXPECT_EQ(all.identity.serial, "70123");
  EXPECT_EQ(all.identity.instrument, "UMA 3-1/8, s/n 4411");
  EXPECT_EQ(all.identity.staticsource, "fuselage ports");
  EXPECT_EQ(all.identity.pilot, "A. Pilot");
  EXPECT_EQ(all.identity.observer, "B. Observer");
  const struct {
    std::string value;
    std::string read;
  } cases[] = {
      {sixty, sixty},
      {sixty + "x", ""},
      {std::string(identitylength - 1, 'x') + "\xc3\xb6",
       std::string(identitylength - 1, 'x') + "\xc3\xb6"},
      {"N1\xe2\x80\xae"
       "2",
       ""},  // U+202E, the right-to-left override
      {"N1\x1b[2J", ""},
      {"\xff", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cardheading("# pilot: " + c.value + "\n" + header).identity.pilot, c.read) << c.value;
}

struct BadCard {
  const char* name;
  std::string card;
  std::string message;
};

void PrintTo(const BadCard& k, std::ostream* os) { *os << k.name; }  // for test names

class ParseBadCard : public testing::TestWithParam<BadCard> {};

// Each fault gets its own message naming the file, the line and, where one field is at
// fault, its column; every fault of the card is listed, one a line, in the card's order.
TEST_P(ParseBadCard, NamesFileLineAndColumn) {
  try {
    parsecard(GetParam().card, "card.csv");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// A card of three good legs for point 1 after the header, then the given lines from line 5.
std::string cardwith(const std::string& lines,
                     const std::string& header = "point,leg,kias,gs,track,oat_f,alt_ft") {
  return header + "\n1,1,90,80,0,45,4500\n1,2,90,100,120,45,4500\n1,3,90,95,240,45,4500\n" + lines;
}

// Legs 4 up to last of point 1, for a card that goes past the most legs a point has.
std::string morelegs(int last) {
  std::string lines;
  for (int leg = 4; leg <= last; ++leg)
    lines += "1," + std::to_string(leg) + ",90,80," + std::to_string(leg * 10) + ",45,4500\n";
  return lines;
}

const std::string longfield(60000, '7');

// What a header names, as an unknown column is told.
const std::string headernames =
    "the header names point,leg,kias (or ias_mph, ias_kmh),gs (or gs_mph, gs_kmh),track,oat_f "
    "(or oat_c),alt_ft (or alt_m), and may name gs_sd (or gs_sd_mph, gs_sd_kmh),track_sd,ias_sd "
    "(or ias_sd_mph, ias_sd_kmh),config";

const BadCard badcards[] = {
    {"TrackNotANumber", cardwith("2,1,90,80,3O7,45,4500\n"),
     "card.csv:5:11: track '3O7' is not a number"},
    {"KiasTwoPoints", cardwith("2,1,90.1.2,80,30,45,4500\n"),
     "card.csv:5:5: kias '90.1.2' is not a number"},
    {"NotANumberAtAll", cardwith("2,1,90,nan,30,45,4500\n"),
     "card.csv:5:8: gs 'nan' is not a number"},
    {"Infinite", cardwith("2,1,90,80,30,45,inf\n"), "card.csv:5:17: alt_ft 'inf' is not a number"},
    {"ColumnAfterBlanks", cardwith("2, 1 ,\t90 ,80,30, 4 5,4500\n"),
     "card.csv:5:19: oat_f '4 5' is not a number"},
    {"DecimalComma", cardwith("2,1,90,80,30,45,4500,5\n"),
     "card.csv:5:22: 8 values where the header names 7 columns"
     ": a number written with a decimal comma, read as two? Write a decimal point, or put "
     "';' between the cells, as a spreadsheet does"},
    // A cell too many that no number's decimal comma makes: no hint.
    {"TooManyNotANumber", cardwith("2,1,90,80,30,45,4500,x\n"),
     "card.csv:5:22: 8 values where the header names 7 columns"},
    // Too many, but the point's cell is no whole number however they are joined: no hint.
    {"TooManyNotADecimalComma", cardwith("x,2,1,90,80,30,45,4500\n"),
     "card.csv:5:19: 8 values where the header names 7 columns"},
    {"TooFewValues", cardwith("2,1,90,80,30,45\n"),
     "card.csv:5:16: 6 values where the header names 7 columns"},
    {"EmptyValue", cardwith("2,1,,80,30,45,4500\n"), "card.csv:5:5: kias is empty"},
    // The pilot's own numbers left to fill in, as in a card of a track's legs: one fault.
    {"UnnotedValues", cardwith("2,1,,80,30,,\n"),
     "card.csv:5:5: kias, oat_f and alt_ft are empty: fill in the indicated airspeed, "
     "temperature and pressure altitude flown"},
    {"TwoUnnotedValues", cardwith("2,1,90,80,30,,\n"),
     "card.csv:5:14: oat_f and alt_ft are empty: fill in the temperature and pressure altitude "
     "flown"},
    {"PointNotWhole", cardwith("2.5,1,90,80,30,45,4500\n"),
     "card.csv:5:1: point '2.5' is not a whole number from 1"},
    {"LegZero", cardwith("2,0,90,80,30,45,4500\n"),
     "card.csv:5:3: leg '0' is not a whole number from 1"},
    {"PointPastInt", cardwith("2147483648,1,90,80,30,45,4500\n"),
     "card.csv:5:1: point '2147483648' is not a whole number from 1"},
    {"DuplicateLeg", cardwith("1,2,90,80,30,45,4500\n"),
     "card.csv:5:3: point 1 has leg 2 twice (first on line 3)"},
    {"NinthLeg", cardwith(morelegs(9)),
     "card.csv:10:3: point 1 has more than 8 legs: a point has 3 to 8"},
    {"TwoLegs", cardwith("# point 2\n2,1,90,80,30,45,4500\n2,2,90,80,150,45,4500\n"),
     "card.csv:6: point 2 has 2 legs: a point needs 3 to 8"},
    {"OneLeg", cardwith("2,1,90,80,30,45,4500\n"),
     "card.csv:5: point 2 has 1 leg: a point needs 3 to 8"},
    {"KiasBelow", cardwith("2,1,-0.1,80,30,45,4500\n"),
     "card.csv:5:5: kias -0.1 is outside 0 to 999.9 kt"},
    {"KiasAbove", cardwith("2,1,1000,80,30,45,4500\n"),
     "card.csv:5:5: kias 1000 is outside 0 to 999.9 kt"},
    {"GsAbove", cardwith("2,1,90,999.95,30,45,4500\n"),
     "card.csv:5:8: gs 999.95 is outside 0 to 999.9 kt"},
    {"TrackBelow", cardwith("2,1,90,80,-1,45,4500\n"),
     "card.csv:5:11: track -1 is outside 0 to 360 deg"},
    {"TrackAbove", cardwith("2,1,90,80,360.5,45,4500\n"),
     "card.csv:5:11: track 360.5 is outside 0 to 360 deg"},
    {"OatFBelow", cardwith("2,1,90,80,30,-100.5,4500\n"),
     "card.csv:5:14: oat_f -100.5 is outside -100 to 150 deg F"},
    {"OatFAbove", cardwith("2,1,90,80,30,151,4500\n"),
     "card.csv:5:14: oat_f 151 is outside -100 to 150 deg F"},
    {"OatCAbove", cardwith("2,1,90,80,30,66,4500\n", "point,leg,kias,gs,track,oat_c,alt_ft"),
     "card.csv:5:14: oat_c 66 is outside -73.34 to 65.56 deg C (-100 to 150 deg F)"},
    {"OatCBelow", cardwith("2,1,90,80,30,-73.4,4500\n", "point,leg,kias,gs,track,oat_c,alt_ft"),
     "card.csv:5:14: oat_c -73.4 is outside -73.34 to 65.56 deg C (-100 to 150 deg F)"},
    // In other units the window's ranges converted, rounded outward to the same resolution.
    {"IasMphAbove",
     cardwith("2,1,1150.8,80,30,45,4500\n", "point,leg,ias_mph,gs,track,oat_f,alt_ft"),
     "card.csv:5:5: ias_mph 1150.8 is outside 0 to 1150.7 mph (0 to 999.9 kt)"},
    {"GsKmhAbove", cardwith("2,1,90,1852,30,45,4500\n", "point,leg,kias,gs_kmh,track,oat_f,alt_ft"),
     "card.csv:5:8: gs_kmh 1852 is outside 0 to 1851.9 km/h (0 to 999.9 kt)"},
    {"AltMBelow", cardwith("2,1,90,80,30,45,-609.7\n", "point,leg,kias,gs,track,oat_f,alt_m"),
     "card.csv:5:17: alt_m -609.7 is outside -609.6 to 18288.0 m (-2000 to 60000 ft)"},
    {"AltBelow", cardwith("2,1,90,80,30,45,-2001\n"),
     "card.csv:5:17: alt_ft -2001 is outside -2000 to 60000 ft"},
    {"AltAbove", cardwith("2,1,90,80,30,45,60001\n"),
     "card.csv:5:17: alt_ft 60001 is outside -2000 to 60000 ft"},
    // A leg's sigmas: above 0, a track's up to half a turn, each speed's in its speed's unit.
    {"SigmaOutOfRange",
     "point,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd\n1,1,90,80,0,45,4500,0,1\n"
     "1,2,90,100,120,45,4500,,\n1,3,90,95,240,45,4500,0.5,181\n",
     "card.csv:2:21: gs_sd 0 is not above 0\n"
     "card.csv:4:27: track_sd 181 is outside 0 to 180 deg"},
    {"SigmaInAnotherUnit", "point,leg,kias,gs_mph,track,oat_f,alt_ft,gs_sd\n",
     "card.csv:1:42: gs_sd is not in the unit of gs_mph: name it gs_sd_mph"},
    {"BothSigmas", "point,leg,kias,gs,track,oat_f,alt_ft,ias_sd,ias_sd_kmh\n",
     "card.csv:1:45: both ias_sd and ias_sd_kmh: give the indicated airspeed's sigma once"},
    {"MissingColumn", "# card\npoint,leg,kias,track,oat_f,alt_ft\n1,1,90,0,45,4500\n",
     "card.csv:2: no column gs, gs_mph or gs_kmh"},
    {"MissingTemperature", "point,leg,kias,gs,track,alt_ft\n",
     "card.csv:1: no column oat_f or oat_c"},
    {"BothTemperatures", "point,leg,kias,gs,track,oat_f,oat_c,alt_ft\n",
     "card.csv:1:31: both oat_f and oat_c: give the temperature once"},
    {"BothAirspeeds", "point,leg,kias,ias_mph,gs,track,oat_f,alt_ft\n",
     "card.csv:1:16: both kias and ias_mph: give the indicated airspeed once"},
    {"BothAltitudes", "point,leg,kias,gs,track,oat_f,alt_m,ALT_FT\n",
     "card.csv:1:37: both alt_m and alt_ft: give the pressure altitude once"},
    {"ColumnTwice", "point,leg,kias,gs,GS,track,oat_f,alt_ft\n",
     "card.csv:1:19: column gs is named twice"},
    {"UnknownColumn", "point,leg,kias,gs,trk,oat_f,alt_ft\n",
     "card.csv:1:19: unknown column 'trk': " + headernames + "\ncard.csv:1: no column track"},
    {"NoHeaderRow", "1,1,90,80,0,45,4500\n",
     "card.csv:1:1: unknown column '1': " + headernames +
         "\n"
         "card.csv:1:3: unknown column '1': " +
         headernames +
         "\n"
         "card.csv:1:5: unknown column '90': " +
         headernames +
         "\n"
         "card.csv:1:8: unknown column '80': " +
         headernames +
         "\n"
         "card.csv:1:11: unknown column '0': " +
         headernames +
         "\n"
         "card.csv:1:13: unknown column '45': " +
         headernames +
         "\n"
         "card.csv:1:16: unknown column '4500': " +
         headernames +
         "\n"
         "card.csv:1: no column point\n"
         "card.csv:1: no column leg\n"
         "card.csv:1: no column kias, ias_mph or ias_kmh\n"
         "card.csv:1: no column gs, gs_mph or gs_kmh\n"
         "card.csv:1: no column track\n"
         "card.csv:1: no column oat_f or oat_c\n"
         "card.csv:1: no column alt_ft or alt_m"},
    {"Empty", "# nothing flown\n\n",
     "card.csv: no header row: the first row names the columns "
     "point,leg,kias (or ias_mph, ias_kmh),gs (or gs_mph, gs_kmh),track,oat_f (or oat_c),alt_ft "
     "(or alt_m)"},
    {"HeaderOnly", "point,leg,kias,gs,track,oat_f,alt_ft\n", "card.csv: no legs under the header"},
    // A field as the message quotes it: escapes for what a terminal would act on, at most
    // 40 characters.
    {"EscapeInField", cardwith("2,1,90,80,\x1b[2J\x1b]0;x\a,45,4500\n"),
     "card.csv:5:11: track '\\x1b[2J\\x1b]0;x\\x07' is not a number"},
    {"NulInField",
     cardwith("2,1,90,8\0"
              "0,30,45,4500\n"s),
     "card.csv:5:8: gs '8\\x000' is not a number"},
    {"LongField", cardwith("2,1,90,80," + longfield + ",45,4500\n"),
     "card.csv:5:11: track '" + longfield.substr(0, 40) +
         "... (60000 characters)' is not a number"},
    {"LongNumberInRange", cardwith("2,1,90,80," + std::string(100, '0') + "361,45,4500\n"),
     "card.csv:5:11: track " + std::string(40, '0') +
         "... (103 characters) is outside 0 to 360 deg"},
    // Three faults at once, in the card's order whatever order they are found in; the
    // point whose leg is refused is not also said to be short of legs.
    {"ThreeFaults",
     cardwith("2,1,90,80,30,45,4500\n2,2,90,8O,150,,4500\n2,3,90,70,270,45,4500\n"
              "3,1,90,80,30,45,4500\n"),
     "card.csv:6:8: gs '8O' is not a number\n"
     "card.csv:6:15: oat_f is empty\n"
     "card.csv:8: point 3 has 1 leg: a point needs 3 to 8"},
    // A leg refused for its count of values does not make its point short of legs either.
    {"DecimalCommaInAPoint",
     cardwith("2,1,90,80,30,45,4500\n2,2,90,80,150,45,4500\n2,3,90,80,270,45,4500,5\n"),
     "card.csv:7:23: 8 values where the header names 7 columns"
     ": a number written with a decimal comma, read as two? Write a decimal point, or put "
     "';' between the cells, as a spreadsheet does"},
    // As spreadsheets export: between semicolons the decimal mark is a comma, and a point,
    // a thousands separator there (2.500 may be 2500), is refused; between commas a quoted
    // comma is a decimal one, unless three digits follow it alone (1,500).
    {"PointBetweenSemicolons", "point;leg;kias;gs;track;oat_f;alt_ft\n1;1;86,9;78;3;48;2.500\n",
     "card.csv:2:18: alt_ft '2.500' is not a number: with ';' between the cells the decimal "
     "mark is a comma"},
    {"QuotedThousands", cardwith("2,1,90,80,30,45,\"4,500\"\n"),
     "card.csv:5:17: alt_ft '4,500' is not a number: a decimal comma or a thousands "
     "separator? Write it with a decimal point, or without the comma"},
    {"QuotedNotANumber", cardwith("2,1,\"9,0,5\",80,30,45,4500\n"),
     "card.csv:5:5: kias '9,0,5' is not a number"},
    {"UnquotedCommaBetweenSemicolons",
     "point;leg;kias;gs;track;oat_f;alt_ft\n1;1;86,9;78;3;48,5,1;2500\n",
     "card.csv:2:15: oat_f '48,5,1' is not a number"},
    // A quote is closed on its line, and nothing but blanks follows it in its cell.
    {"QuoteLeftOpen", cardwith("2,1,\"90,80,30,45,4500\n"),
     "card.csv:5:5: the quote opened here is not closed on its line"},
    {"TextAfterTheQuote", cardwith("2,1,\"90\"0,80,30,45,4500\n"),
     "card.csv:5:9: text after the closing quote of a cell"},
    {"QuotedHeaderLeftOpen", "\"point,leg,kias,gs,track,oat_f,alt_ft\n",
     "card.csv:1:1: the quote opened here is not closed on its line"},
    // A line past its limit ends the reading at once, after the faults before it.
    {"LongLine", cardwith("2,1,x,80,30,45,4500\n" + std::string(100000, ',') + "\n2,2,y\n"),
     "card.csv:5:5: kias 'x' is not a number\n"
     "card.csv:6: the line is longer than 65536 bytes, the most a card's line may hold"},
};

INSTANTIATE_TEST_SUITE_P(Faults, ParseBadCard, testing::ValuesIn(badcards),
                         [](const testing::TestParamInfo<BadCard>& info) {
                           return std::string(info.param.name);
                         });

// The message of a card read, empty when it reads.
std::string faultsof(std::istream& in) {
  try {
    parsecard(in, "card.csv");
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(ParseCard, TakesUpToEightLegsAPoint) {
  const std::vector<CardPoint> points = parsecard(cardwith(morelegs(8)), "card.csv");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].legnumbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(points[0].legs[7].track, 80);
}

// Past twenty faults the rest are counted in one line.
TEST(ParseCard, ListsTwentyFaultsThenCountsTheRest) {
  std::string lines, listed;
  for (int line = 5; line < 5 + 25; ++line) {
    lines += "2,1,90,80,x,45,4500\n";
    if (line < 5 + 20)
      listed += "card.csv:" + std::to_string(line) + ":11: track 'x' is not a number\n";
  }
  std::istringstream in(cardwith(lines));
  EXPECT_EQ(faultsof(in), listed + "card.csv: 5 more faults not listed");
}

// A card of more points than a card may hold is refused at the first point too many.
TEST(ParseCard, RefusesThePointPastTheLimit) {
  std::string card = "point,leg,kias,gs,track,oat_f,alt_ft\n";
  for (std::size_t p = 1; p <= cardpointlimit + 1; ++p)
    for (int leg = 1; leg <= 3; ++leg)
      card += std::to_string(p) + "," + std::to_string(leg) + ",90,80," +
              std::to_string(leg * 120) + ",45,4500\n";
  card += "not even read\n";
  std::istringstream in(card);
  EXPECT_EQ(faultsof(in),
            "card.csv:3002:1: point 1001 is one point more than the 1000 a card "
            "may hold");
  std::istringstream fewer(card.substr(0, card.find("1001,")));
  EXPECT_EQ(parsecard(fewer, "card.csv").size(), cardpointlimit);
}

// A stream of comments that never ends, as from a program that writes on and on: read
// only as far as the most a card may hold.
struct EndlessComments : std::streambuf {
  EndlessComments() { setg(line, line, line + sizeof line - 1); }
  int_type underflow() override {
    setg(line, line, line + sizeof line - 1);
    return traits_type::to_int_type(line[0]);
  }
  char line[65] = "# on and on and on and on and on and on and on and on and on an\n";
};

TEST(ParseCard, StopsAnEndlessCardAtItsLimit) {
  EndlessComments comments;
  std::istream in(&comments);
  // 64-byte lines: the first past 64 MiB is line 2^20 + 1.
  EXPECT_EQ(faultsof(in),
            "card.csv:1048577: the card goes on past 64 MiB, the most a card may "
            "hold");
}

TEST(ParseCard, SaysWhenTheCardCannotBeRead) {
  std::ifstream folder(".");
  EXPECT_EQ(faultsof(folder), "card.csv:1: cannot read: Is a directory");
}

// A curve flown in the forward model and written in full comes back point by point, with
// the wind that flew it, and the fit gives back the curve's own coefficients.
struct CurveCase {
  const char* name;
  std::vector<double> speeds;
  std::vector<double> headings;
  double (*curve)(double);
  int degree;                 // the fit the curve asks for
  std::array<double, 3> fit;  // its coefficients
  // How far the points' sigmas, unequal by under 1%, may weigh a fit through points off it
  // from the equal weights of the figures above: kt, kt per kt.
  std::array<double, 2> weighing{0, 0};
};

void PrintTo(const CurveCase& k, std::ostream* os) { *os << k.name; }  // for test names

double straightcurve(double kias) { return 2.0 - 0.04 * kias; }

class FlownCurve : public testing::TestWithParam<CurveCase> {};

TEST_P(FlownCurve, ComesBack) {
  const CurveCase& k = GetParam();
  Flight flight{k.speeds, k.headings, 240, 15, 4500, 45, k.curve};
  const std::vector<CardRow> rows = reducecard(parsecard(flowncard(flight, false), "flown.csv"));
  ASSERT_EQ(rows.size(), k.speeds.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CardRow& r = rows[i];
    SCOPED_TRACE(r.point);
    EXPECT_EQ(r.kias, i == 0 ? 60 : rows[i - 1].kias + 10);  // in order of speed
    EXPECT_EQ(r.legs, static_cast<int>(k.headings.size()));
    EXPECT_NEAR(r.c, k.curve(r.kias), 0.05);
    EXPECT_NEAR(r.c, k.curve(r.kias), 1e-7);  // exact legs: exact to the solve
    // The readings' own sigma, however exactly the legs agree: about 0.75 kt on each leg's
    // miss over sqrt 3 or 2 legs and the 1.05 kt of true airspeed a knot of c makes; the
    // whole +/- holds the error budget's besides.
    EXPECT_NEAR(r.csigmareadings, r.legs == 4 ? 0.35 : 0.41, 0.03);
    EXPECT_GT(r.csigma, r.csigmareadings);
    EXPECT_EQ(r.kcas, r.kias + r.c);
    EXPECT_NEAR(r.ktas, KCAStoKTAS(r.kias + k.curve(r.kias), 4500, 45), 1e-6);
    EXPECT_NEAR(r.windfrom, 240, 1e-6);
    EXPECT_NEAR(r.windspeed, 15, 1e-6);
    EXPECT_EQ(r.alt, 4500);
    EXPECT_EQ(r.dh, altimetercorrection(r.kias, r.c, 4500));
    EXPECT_EQ(r.warning, "");
    EXPECT_TRUE(r.fitted);
  }
  const CorrectionFit fit = fitcorrection(rows);
  EXPECT_EQ(fit.degree, k.degree);
  EXPECT_EQ(fit.points, static_cast<int>(rows.size()));
  EXPECT_NEAR(fit.coefficient[0], k.fit[0], 1e-5 + k.weighing[0]);
  EXPECT_NEAR(fit.coefficient[1], k.fit[1], 1e-7 + k.weighing[1]);
  EXPECT_NEAR(fit.coefficient[2], k.fit[2], 1e-9);
}

// examplecurve expanded: 0.0008 (k - 60)^2 - 0.13 (k - 60) + 2.5.
constexpr std::array<double, 3> examplecoefficients{0.0008 * 3600 + 0.13 * 60 + 2.5,
                                                    -0.0008 * 120 - 0.13, 0.0008};
const std::vector<double> eightspeeds{130, 60, 100, 70, 110, 80, 120, 90};  // flown any order

const CurveCase curves[] = {
    {"QuadraticFourLegs", eightspeeds, {360, 90, 180, 270}, examplecurve, 2, examplecoefficients},
    {"QuadraticThreeLegs", eightspeeds, {10, 130, 250}, examplecurve, 2, examplecoefficients},
    // Four points are too few to try a quadratic: the line of least squares through the
    // curve's 2.5, 1.28, 0.22 and -0.68 kt at 60 to 90 KIAS has the slope -53 / 500 =
    // -0.106 about their mean 0.83 kt at 75 KIAS, so c = 0.83 + 0.106 * 75 - 0.106 KIAS.
    {"QuadraticFourPoints",
     {60, 70, 80, 90},
     {0, 120, 240},
     examplecurve,
     1,
     {8.78, -0.106, 0},
     {0.002, 2e-5}},
    // Eight points are a quadratic, whose squared term comes back as nothing.
    {"StraightEightPoints", eightspeeds, {360, 90, 180, 270}, straightcurve, 2, {2.0, -0.04, 0}},
};

INSTANTIATE_TEST_SUITE_P(Curves, FlownCurve, testing::ValuesIn(curves),
                         [](const testing::TestParamInfo<CurveCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vestrel

namespace vestrel {
namespace {

// Legs of one point, flown in the forward model at kias + c on the given headings.
std::vector<LegObservation> flownlegs(double kias, double c, const std::vector<double>& headings,
                                      double windfrom = 240, double windspeed = 15) {
  std::vector<LegObservation> legs;
  for (double h : headings) {
    const auto [gs, track] = gndspeedtrack(kias + c, h, 4500, 45, windfrom, windspeed);
    legs.push_back({gs, kias, track, 4500, 45});
  }
  return legs;
}

CardPoint pointof(std::vector<LegObservation> legs, std::vector<int> numbers = {}) {
  if (numbers.empty())
    for (std::size_t i = 0; i < legs.size(); ++i) numbers.push_back(static_cast<int>(i) + 1);
  return {1, 3, numbers, legs};
}

struct PointCase {
  const char* name;
  CardPoint point;
  double c;  // the correction it must give, nan where there is none
  std::string warning;
  bool fitted;
  std::string note;
};

void PrintTo(const PointCase& k, std::ostream* os) { *os << k.name; }  // for test names

class ReducePoint : public testing::TestWithParam<PointCase> {};

TEST_P(ReducePoint, GivesItsCorrectionAndWarnings) {
  const PointCase& k = GetParam();
  const std::vector<CardRow> rows = reducecard({k.point});
  ASSERT_EQ(rows.size(), 1u);
  const CardRow& r = rows[0];
  EXPECT_EQ(r.warning, k.warning);
  EXPECT_EQ(r.fitted, k.fitted);
  EXPECT_EQ(r.note, k.note);
  if (std::isnan(k.c)) {
    EXPECT_TRUE(std::isnan(r.c) && std::isnan(r.csigma) && std::isnan(r.kcas) &&
                std::isnan(r.ktas) && std::isnan(r.windfrom) && std::isnan(r.dh));
  } else {
    EXPECT_NEAR(r.c, k.c, 1e-6);
    EXPECT_TRUE(std::isfinite(r.csigma));
  }
}

std::vector<LegObservation> withgroundspeed(std::vector<LegObservation> legs, int leg, double by) {
  legs[leg].groundspeed += by;
  return legs;
}

// Three legs, the second flown and written 1500 ft below the others.
std::vector<LegObservation> secondlegbelow() {
  std::vector<LegObservation> legs = flownlegs(90, -1, {0, 120, 240});
  const auto [gs, track] = gndspeedtrack(89, 120, 3000, 45, 240, 15);
  legs[1] = {gs, 90, track, 3000, 45};
  return legs;
}

std::vector<LegObservation> withlegcopied(std::vector<LegObservation> legs, int from, int to) {
  legs[to] = legs[from];
  return legs;
}

// A point of mixed speed, as a log's ordinary flying gives one.
CardPoint mixedspeed(CardPoint point) {
  point.mixedspeed = true;
  return point;
}

const PointCase pointcases[] = {
    {"Clean", pointof(flownlegs(90, -1, {0, 120, 240})), -1, "", true, ""},
    {"CloseTracks", pointof(flownlegs(90, -1, {0, 20, 200})), -1, "close tracks", true, ""},
    {"FlatTips", pointof(flownlegs(90, -1, {0, 10, 20})), -1, "flat tips; close tracks", true, ""},
    {"StrongWind", pointof(flownlegs(60, 1, {0, 120, 240}, 240, 58)), 1, "strong wind", true, ""},
    {"Implausible", pointof(flownlegs(90, 20, {0, 120, 240})), 20, "implausible", false, ""},
    // Ground speed of the third leg 100 kt off: only the combination without it holds.
    {"SuspectLeg",
     pointof(withgroundspeed(flownlegs(90, -1, {0, 90, 180, 270}), 2, 100), {2, 4, 6, 8}), -1,
     "leg 6 suspect", true, ""},
    // The same leg typed twice: the two combinations holding both cannot be solved.
    {"FourLegsTwoAlike", pointof(withlegcopied(flownlegs(90, -1, {0, 90, 180, 270}), 0, 1)), -1,
     "2 of 4 solved; close tracks", true, ""},
    // Ground speed of the third leg 10 kt off: every combination moves, none stands alone.
    {"LegsDisagree", pointof(withgroundspeed(flownlegs(90, -1, {0, 90, 180, 270}), 2, 10)), nan,
     "legs disagree", false,
     "the legs disagree: c spreads +/- 2.62 kt between the combinations, a misfit reading errors "
     "alone leave in under 0.01% of points (the limit is 1%)"},
    // Far from the others, but as flown: named, and the point stands.
    {"AltitudeApart", pointof(secondlegbelow(), {1, 3, 5}), -1, "leg 3 altitude", true, ""},
    {"FiveLegs", pointof(flownlegs(90, -1, {0, 72, 144, 216, 288})), -1, "", true, ""},
    {"FiveLegsOneSuspect",
     pointof(withgroundspeed(flownlegs(90, -1, {0, 72, 144, 216, 288}), 3, -10), {1, 2, 3, 4, 6}),
     -1, "leg 4 suspect", true, ""},
    // Two of five legs 10 kt off, one up, one down: leaving out either leaves the other.
    {"FiveLegsDisagree",
     pointof(withgroundspeed(withgroundspeed(flownlegs(90, -1, {0, 72, 144, 216, 288}), 0, 10), 1,
                             -10)),
     nan, "legs disagree", false,
     "the legs disagree: they miss one wind by +/- 8.48 kt, a misfit reading errors alone leave "
     "in under 0.01% of points (the limit is 1%)"},
    {"ThreeLegsTwoAlike", pointof(withlegcopied(flownlegs(90, -1, {0, 120, 240}), 0, 1)), nan,
     "solver error", false,
     "Legs 1 and 2 have the same track and ground speed: the wind cannot be solved"},
    {"FourLegsAllAlike",
     pointof(withlegcopied(
         withlegcopied(withlegcopied(flownlegs(90, -1, {0, 90, 180, 270}), 0, 1), 0, 2), 0, 3)),
     nan, "solver error", false,
     "Legs 1 and 2 have the same track and ground speed: the wind cannot be solved"},
    // How the point was flown, after whatever the verdict says of it.
    {"MixedSpeed", mixedspeed(pointof(flownlegs(90, -1, {0, 120, 240}))), -1, "mixed speed", true,
     ""},
    {"MixedSpeedCloseTracks", mixedspeed(pointof(flownlegs(90, -1, {0, 20, 200}))), -1,
     "close tracks; mixed speed", true, ""},
    {"MixedSpeedLegsDisagree",
     mixedspeed(pointof(withgroundspeed(flownlegs(90, -1, {0, 90, 180, 270}), 2, 10))), nan,
     "legs disagree; mixed speed", false,
     "the legs disagree: c spreads +/- 2.62 kt between the combinations, a misfit reading errors "
     "alone leave in under 0.01% of points (the limit is 1%)"},
    {"MixedSpeedUnsolved",
     mixedspeed(pointof(withlegcopied(flownlegs(90, -1, {0, 120, 240}), 0, 1))), nan,
     "solver error; mixed speed", false,
     "Legs 1 and 2 have the same track and ground speed: the wind cannot be solved"},
};

INSTANTIATE_TEST_SUITE_P(Points, ReducePoint, testing::ValuesIn(pointcases),
                         [](const testing::TestParamInfo<PointCase>& info) {
                           return std::string(info.param.name);
                         });

// Four legs in whole knots and degrees round a box, flown with c -2.00 kt at 120 KIAS: the
// legs agree to a hair, and c comes with the sigma its readings give it, not the nothing
// their agreement would say.
TEST(ReduceCard, FourWholeKnotLegsCoverTheirCorrection) {
  const std::vector<CardRow> rows = reducecard(
      parsecard("point,leg,kias,gs,track,oat_f,alt_ft\n1,1,120,142,39,50,3000\n"
                "1,2,120,108,127,50,3000\n1,3,120,108,235,50,3000\n1,4,120,142,323,50,3000\n",
                "card.csv"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].warning, "");
  EXPECT_NEAR(rows[0].csigmareadings, 0.37, 0.005);
  EXPECT_NEAR(rows[0].c, -2.00, 2 * rows[0].csigmareadings);
}

// Temperatures read off a panel gauge, the air's 45 F and the ram rise of each leg: taken as
// the air's, c comes out low; taken as indicated, each row gives back the c flown, the air's
// temperature and the rise it took off. A point that fails keeps its temperatures as read.
TEST(ReduceCard, TakesAProbesRamRiseOffWhereTold) {
  const struct {
    double kias, c, rise;  // rise: deg F, of the point's true airspeed
  } flown[] = {{80, 0.2, 1.74}, {120, -2.4, 3.76}, {160, -2.5, 6.73}};
  std::vector<CardPoint> points;
  for (const auto& f : flown) {
    std::vector<LegObservation> legs = flownlegs(f.kias, f.c, {0, 120, 240});
    for (LegObservation& l : legs) l.tempF = indicatedtemperature(45, f.kias + f.c, 4500, 1);
    points.push_back(pointof(legs));
    points.back().point = static_cast<int>(points.size());
  }
  points.push_back(pointof(withlegcopied(points[2].legs, 0, 2)));  // fails
  points.back().point = 4;
  const std::vector<CardRow> asread = reducecard(points);
  const std::vector<CardRow> rows =
      reducecard(points, {}, TemperatureProbe{OatReading::indicated, 1});
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(flown[i].kias);
    const CardRow& r = rows[i];
    ASSERT_EQ(r.point, static_cast<int>(i) + 1);
    EXPECT_NEAR(r.c, flown[i].c, 1e-6);
    EXPECT_LT(asread[i].c, r.c - 0.1);
    EXPECT_NEAR(r.tempF, 45, 1e-6);
    EXPECT_NEAR(r.ramrise, flown[i].rise, 0.01);
    EXPECT_NEAR(r.ktas, KCAStoKTAS(r.kcas, 4500, 45), 1e-6);
  }
  EXPECT_EQ(rows[3].warning, "solver error");
  EXPECT_EQ(rows[3].tempF, points[3].legs[0].tempF);
  EXPECT_EQ(rows[3].ramrise, 0);
}

// Four legs judged by their combinations show each under the point's line, by the card's own
// leg numbers, with c to the hundredth: where they disagree, with what four legs cannot tell;
// where one leg was named from them, the combinations that name it. Three legs, which always
// fit, and four that agree, show nothing under theirs.
TEST(Report, TableShowsTheCombinationsUnderTheirPoint) {
  const std::string card =
      "point,leg,kias,gs,track,oat_f,alt_ft\n"
      "1,2,86.9,78,3,48,2500\n1,4,86.9,98,117,48,2500\n1,6,86.9,81,233,48,2500\n"
      "1,8,86.9,83,299,48,2500\n"
      "2,1,86.9,78,3,48,2500\n2,2,86.9,198,117,48,2500\n2,3,86.9,81,233,48,2500\n"
      "2,4,86.9,73,299,48,2500\n"
      "3,1,96.9,78,3,48,2500\n3,2,96.9,98,117,48,2500\n3,3,96.9,81,233,48,2500\n"
      "4,1,86.9,78,3,48,2500\n4,2,86.9,98,117,48,2500\n4,3,86.9,81,233,48,2500\n"
      "4,4,86.9,73,299,48,2500\n";
  const std::vector<CardRow> rows = reducecard(parsecard(card, "card.csv"));
  const std::string table = cardtable(rows, fitbyconfig(rows));
  const std::string head = table.substr(0, table.find("\n\nwind:"));
  EXPECT_EQ(
      head,
      "point legs   KIAS      c   +/-   KCAS   KTAS  wind  wind    alt    dh  warning\n"
      "               kt     kt    kt     kt     kt  from    kt     ft    ft\n"
      "    1    4   86.9                                          2500        legs disagree\n"
      "           Without leg 2 (legs 4, 6, 8): c +0.67 kt\n"
      "           Without leg 4 (legs 2, 6, 8): c -12.31 kt\n"
      "           Without leg 6 (legs 2, 4, 8): c +1.38 kt\n"
      "           Without leg 8 (legs 2, 4, 6): c -4.27 kt\n"
      "           Four legs show that they disagree, not which is wrong: a fifth leg names it\n"
      "    2    4   86.9  -4.28  1.69   82.6   85.5   306  12.6   2500   -35  leg 2 suspect\n"
      "           Without leg 1 (legs 2, 3, 4): c +45.68 kt\n"
      "           Without leg 2 (legs 1, 3, 4): c -4.28 kt\n"
      "           Without leg 3 (legs 1, 2, 4): c +47.86 kt\n"
      "           Without leg 4 (legs 1, 2, 3): c +35.85 kt\n"
      "    4    4   86.9  -4.27  0.44   82.6   85.5   306  12.6   2500   -35\n"
      "    3    3   96.9 -14.27  0.52   82.6   85.5   306  12.6   2500  -123");
  // Rows of the CSV only: the lines are the table's.
  EXPECT_EQ(cardcsv(rows).find("Without"), std::string::npos);
}

// In the card's unit of airspeed: the point of leg 3 10 kt off, from a card in km/h.
TEST(ReduceCard, CombinationsInTheCardsUnit) {
  CardPoint point = pointof(withgroundspeed(flownlegs(90, -1, {0, 90, 180, 270}), 2, 10));
  point.units.airspeed = SpeedUnit::kmh;
  const std::vector<CardRow> rows = reducecard({point});
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].details.size(), 5u) << rows[0].warning;
  // Without the leg 10 kt off, the three as flown: c -1 kt, -1.85 km/h.
  EXPECT_EQ(rows[0].details[2], "Without leg 3 (legs 1, 2, 4): c -1.85 km/h");
}

// A point that cannot be solved is its own row; the others reduce as if it were not there.
TEST(ReduceCard, AFailedPointLeavesTheOthers) {
  CardPoint bad = pointof(withlegcopied(flownlegs(100, -1.4, {0, 120, 240}), 0, 2));
  CardPoint slow = pointof(flownlegs(70, 1.3, {0, 120, 240}));
  CardPoint fast = pointof(flownlegs(130, -2.7, {0, 120, 240}));
  bad.point = 2, slow.point = 1, fast.point = 3;
  const std::vector<CardRow> rows = reducecard({fast, bad, slow});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].point, 1);
  EXPECT_NEAR(rows[0].c, 1.3, 1e-6);
  EXPECT_EQ(rows[1].point, 2);
  EXPECT_EQ(rows[1].warning, "solver error");
  EXPECT_EQ(rows[1].kias, 100);
  EXPECT_EQ(rows[1].alt, 4500);
  EXPECT_EQ(rows[2].point, 3);
  EXPECT_NEAR(rows[2].c, -2.7, 1e-6);
  const CorrectionFit fit = fitcorrection(rows);
  EXPECT_EQ(fit.points, 2);
  EXPECT_NEAR(fitvalue(fit, 100), (1.3 - 2.7) / 2, 1e-6);
}

// The command's reductions stop their solves once converged: every row as the window's hundred
// steps give it, c within the weighted fit's own resolution (a few 1e-7 kt), the table's texts
// the same. Points of three to eight legs with reading errors, a disagreeing one among them.
TEST(ReduceCard, ConvergedSolvesGiveTheHundredStepsRows) {
  std::vector<CardPoint> points;
  for (int n = 3; n <= 8; ++n)
    for (const double kias : {65.0, 100.0, 140.0}) {
      std::vector<double> headings;
      for (int k = 0; k < n; ++k) headings.push_back(360.0 * k / n + 11 * (k % 2));
      std::vector<LegObservation> legs = flownlegs(kias, examplecurve(kias), headings, 200, 22);
      for (std::size_t k = 0; k < legs.size(); ++k) {
        legs[k].groundspeed += 0.4 * static_cast<double>((k * 7 + n) % 5) - 0.8;
        legs[k].track += 0.5 * static_cast<double>((k * 3 + n) % 5) - 1;
      }
      if (n == 6 && kias == 100) legs[2].groundspeed += 12;  // a suspect leg
      points.push_back(pointof(legs));
      points.back().point = static_cast<int>(points.size());
    }
  const std::vector<CardRow> hundred = reducecard(points, {}, {}, Iteration::fixed);
  const std::vector<CardRow> converged = reducecard(points);
  ASSERT_EQ(converged.size(), hundred.size());
  for (std::size_t i = 0; i < hundred.size(); ++i) {
    SCOPED_TRACE(hundred[i].point);
    EXPECT_EQ(converged[i].point, hundred[i].point);
    EXPECT_EQ(converged[i].warning, hundred[i].warning);
    EXPECT_NEAR(converged[i].c, hundred[i].c, hundred[i].legs == 3 ? 1e-11 : 1e-6);
    EXPECT_NEAR(converged[i].csigma, hundred[i].csigma, 1e-7);
  }
  EXPECT_EQ(cardtable(converged, fitbyconfig(converged)), cardtable(hundred, fitbyconfig(hundred)));
}

// Spread over threads, a card's points reduce to the same rows, each point once, and progress
// hears every count from 1 to the points' once.
TEST(ReduceCard, SpreadOverThreadsGivesTheSameRows) {
  std::vector<CardPoint> points;
  for (const double kias : {70.0, 130.0, 90.0, 110.0, 60.0}) {
    points.push_back(pointof(flownlegs(kias, examplecurve(kias), {0, 90, 180, 270})));
    points.back().point = static_cast<int>(points.size());
  }
  const Spread backwards = [](std::size_t count, const std::function<void(std::size_t)>& work) {
    std::vector<std::thread> threads;
    for (std::size_t i = count; i-- > 0;) threads.emplace_back(work, i);
    for (std::thread& t : threads) t.join();
  };
  std::vector<std::size_t> heard;
  const std::vector<CardRow> spread = reducecard(
      points, [&heard](std::size_t done) { heard.push_back(done); }, {}, Iteration::converged,
      backwards);
  const std::vector<CardRow> alone = reducecard(points);
  ASSERT_EQ(spread.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    EXPECT_EQ(spread[i].point, alone[i].point);
    EXPECT_EQ(spread[i].c, alone[i].c);
    EXPECT_EQ(spread[i].csigma, alone[i].csigma);
  }
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
}

// A hand calculation from published values of the ICAO standard atmosphere, in English
// units: sea-level pressure p0 = 2116.22 lbf/ft^2 and speed of sound a0 = 661.48 kt,
// density 0.0023769 slug/ft^3 at sea level and 0.0020482 slug/ft^3 at 5000 ft, standard
// gravity 32.174 ft/s^2. Impact pressure by the sea-level definition,
// qc(V) = p0 ((1 + 0.2 (V / a0)^2)^3.5 - 1):
//   100 kt: V / a0 = 0.151176, (1 + 0.2 * 0.0228542)^3.5 = 1.0160896, qc = 34.049 lbf/ft^2
//   103 kt: V / a0 = 0.155711, (1 + 0.2 * 0.0242461)^3.5 = 1.0170754, qc = 36.135 lbf/ft^2
//    97 kt: V / a0 = 0.146641, (1 + 0.2 * 0.0215036)^3.5 = 1.0151336, qc = 32.026 lbf/ft^2
// 100 KIAS with c = +3: the static source reads 36.135 - 34.049 = 2.086 lbf/ft^2 high,
// so the altimeter reads low by 2.086 / (0.0020482 * 32.174 = 0.065899) = 31.66 ft at
// 5000 ft, or by 2.086 / (0.0023769 * 32.174 = 0.076474) = 27.28 ft at sea level. With
// c = -3 it reads high by (34.049 - 32.026) / 0.065899 = 30.70 ft.
struct AltimeterCase {
  double kias, c, alt, dh;
};

void PrintTo(const AltimeterCase& k, std::ostream* os) {
  *os << k.kias << " KIAS, c " << k.c << " kt, " << k.alt << " ft";
}

class Altimeter : public testing::TestWithParam<AltimeterCase> {};

TEST_P(Altimeter, MatchesTheHandCalculation) {
  const AltimeterCase& k = GetParam();
  // 0.1 ft: the published and our own constants differ by under 0.05%; taking the
  // density at the wrong altitude, or the speed of sound at the standard temperature
  // of the altitude, is off by a foot or more.
  EXPECT_NEAR(altimetercorrection(k.kias, k.c, k.alt), k.dh, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Icao, Altimeter,
                         testing::Values(AltimeterCase{100, 3, 5000, 31.66},
                                         AltimeterCase{100, 3, 0, 27.28},
                                         AltimeterCase{100, -3, 5000, -30.70}));

// Rows that the fit reads: (KIAS, c), all fitted unless said, each with a sigma of 0.1 kt,
// so that the fit weighs them alike.
std::vector<CardRow> rowsof(const std::vector<std::array<double, 2>>& points) {
  std::vector<CardRow> rows;
  for (const auto& p : points) {
    CardRow r{};
    r.kias = p[0];
    r.c = p[1];
    r.csigma = 0.1;
    r.fitted = true;
    rows.push_back(r);
  }
  return rows;
}

// KIAS 80 to 120 (x = -2 to 2 in steps of 10 kt) with c = a x^2 + e, where e = (-0.05,
// 0.1, 0, -0.1, 0.05) is orthogonal to 1, x and x^2. The quadratic then fits exactly a x^2
// and leaves |e|^2 = 0.025; the line fits the constant 2a and leaves 0.025 + a^2 * 14.
// F = a^2 * 14 / (0.025 / 2): 11.2 for a = 0.1, under F(1, 2) = 18.513; 44.8 for a = 0.2.
std::vector<CardRow> curved(double a) {
  const double e[] = {-0.05, 0.1, 0, -0.1, 0.05};
  std::vector<std::array<double, 2>> points;
  for (int x = -2; x <= 2; ++x) points.push_back({100 + 10.0 * x, a * x * x + e[x + 2]});
  return rowsof(points);
}

std::vector<CardRow> withoutlier(std::vector<CardRow> rows) {
  rows.push_back(rowsof({{95, 9}})[0]);
  rows.back().fitted = false;
  return rows;
}

struct FitCase {
  const char* name;
  std::vector<CardRow> rows;
  int degree;
  std::array<double, 3> coefficient;
  double fstatistic;
  int points;
  std::string equation;
  FitDegree asked = FitDegree::automatic;
};

void PrintTo(const FitCase& k, std::ostream* os) { *os << k.name; }  // for test names

class Fit : public testing::TestWithParam<FitCase> {};

// A quadratic from five points at three speeds up, a line below or where asked; the squared
// term's F beside it, whichever it is.
TEST_P(Fit, TakesTheDegreeItsPointsHold) {
  const FitCase& k = GetParam();
  const CorrectionFit fit = fitcorrection(k.rows, k.asked);
  EXPECT_EQ(fit.degree, k.degree);
  EXPECT_EQ(fit.points, k.points);
  for (int j = 0; j < 3 && k.degree > 0; ++j)
    EXPECT_NEAR(fit.coefficient[j], k.coefficient[j], 1e-9);
  if (std::isnan(k.fstatistic))
    EXPECT_TRUE(std::isnan(fit.fstatistic));
  else
    EXPECT_NEAR(fit.fstatistic, k.fstatistic, 1e-9);
  EXPECT_EQ(fitequation(fit), k.equation);
}

const std::array<double, 3> clearcurve{20, -0.4, 0.002};  // 0.002 (KIAS - 100)^2
const std::string clearequation = "c = 0.0020000 KIAS^2 - 0.40000 KIAS + 20.00";

// Slope (-2.435 - 0.125) / 50 = -0.0512 through 0.125 kt at 80 KIAS.
const std::vector<CardRow> twopoints = rowsof({{80, 0.125}, {130, -2.435}});

const FitCase fitcases[] = {
    // 0.1 x^2 = 0.001 (KIAS - 100)^2, though the F-test would not call for it.
    {"SlightCurve",
     curved(0.1),
     2,
     {10, -0.2, 0.001},
     11.2,
     5,
     "c = 0.0010000 KIAS^2 - 0.20000 KIAS + 10.00"},
    {"SlightCurveAsALine",
     curved(0.1),
     1,
     {0.2, 0, 0},
     11.2,
     5,
     "c = 0.00000 KIAS + 0.20",
     FitDegree::line},
    {"ClearCurve", curved(0.2), 2, clearcurve, 44.8, 5, clearequation},
    {"ClearCurveOutlierLeftOut", withoutlier(curved(0.2)), 2, clearcurve, 44.8, 5, clearequation},
    {"TwoPoints", twopoints, 1, {4.221, -0.0512}, nan, 2, "c = -0.05120 KIAS + 4.22"},
    {"OneSpeed", rowsof({{90, 1}, {90, 2}, {90, 1.5}}), 0, {}, nan, 3, "no fit"},
    // The same point flown twice, its legs typed in another order: means a bit apart.
    {"OneSpeedFlownTwice",
     rowsof({{124.66666666666667, -5.62}, {124.66666666666666, -5.63}}),
     0,
     {},
     nan,
     2,
     "no fit"},
    {"OneSpeedWithinHalfAKnot", rowsof({{90, 1}, {90.5, 2}}), 0, {}, nan, 2, "no fit"},
    // Five points at two speeds: a line through them, no quadratic tried.
    {"FivePointsTwoSpeeds",
     rowsof({{80, 2}, {80.3, 1.9925}, {120, 1}, {120.4, 0.99}, {120.2, 0.995}}),
     1,
     {4, -0.025, 0},
     nan,
     5,
     "c = -0.02500 KIAS + 4.00"},
    {"Nothing", {}, 0, {}, nan, 0, "no fit"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Fit, testing::ValuesIn(fitcases),
                         [](const testing::TestParamInfo<FitCase>& info) {
                           return std::string(info.param.name);
                         });

// Three points at 80, 100 and 120 KIAS, the middle one 1 kt up and read ten times less
// surely: weights 100, 1 and 100 put the line at 1 / 201 kt, level, and its band at 100 KIAS
// at sqrt(1 / 201) kt; at 120 the slope's sqrt(1 / 200) per 20 kt adds. The chi-square
// 0.995 on one degree of freedom leaves the points' sigmas unscaled.
TEST(Fit, WeighsEachPointByItsSigmaAndGivesItsBand) {
  std::vector<CardRow> rows = rowsof({{80, 0}, {100, 1}, {120, 0}});
  rows[1].csigma = 1;
  const CorrectionFit fit = fitcorrection(rows);
  ASSERT_EQ(fit.degree, 1);
  EXPECT_NEAR(fitvalue(fit, 100), 1.0 / 201, 1e-12);
  EXPECT_NEAR(fit.coefficient[1], 0, 1e-12);
  EXPECT_NEAR(fit.chisquare, 200.0 / 201, 1e-12);
  EXPECT_EQ(fit.sigmascale, 1);
  EXPECT_NEAR(fitsigma(fit, 100), std::sqrt(1.0 / 201), 1e-12);
  EXPECT_NEAR(fitsigma(fit, 120), std::sqrt(1.0 / 201 + 1.0 / 200), 1e-12);
  EXPECT_NEAR(fitsigma(fit, 80), fitsigma(fit, 120), 1e-12);
  // The same band in km/h, at the same speed.
  EXPECT_NEAR(fitsigma(fitinunit(fit, SpeedUnit::kmh), 120 * 1.852), 1.852 * fitsigma(fit, 120),
              1e-12);
  EXPECT_TRUE(std::isnan(fitsigma(fitcorrection({}), 100)));

  // A point without a sigma to weigh it by is left out.
  rows.push_back(rowsof({{110, 5}})[0]);
  rows.back().csigma = nan;
  rows.push_back(rowsof({{90, 5}})[0]);
  rows.back().csigma = 0;
  EXPECT_EQ(fitcorrection(rows).points, 3);
  EXPECT_EQ(fitcorrection(rows).coefficient, fit.coefficient);
}

TEST(Fit, HoldsTheQuadraticToItsFivePercentPoint) {
  EXPECT_EQ(fitcorrection(curved(0.2)).fcritical, 18.513);  // F(1, 2)
  std::vector<CardRow> rows = curved(0.2);
  for (int i = 0; i < 4; ++i) rows.push_back(rows[i]);  // 9 points: F(1, 6)
  EXPECT_EQ(fitcorrection(rows).fcritical, 5.9874);
}

// Four rows that show every way a number is written: ties to the even digit, values
// stored just below or above a tie, a nan (negative, too), a zero of negative sign, an
// altimeter correction and a negative correction that round to nothing.
std::vector<CardRow> textrows() {
  std::vector<CardRow> rows = rowsof({{80, 0.125}, {120, nan}, {130, -2.435}, {100, -0.004}});
  const double numbers[4][7] = {{0.3, 80.125, 85.5, 240, 15.25, 4500, 0.4},
                                {-nan, nan, nan, nan, nan, 4550, nan},
                                {0.05, 127.565, 135, -0.0, 14.95, 4500, -12.5},
                                {0.2, 99.996, 107.1, 240.5, 15, 4500, -0.03}};
  for (int i = 0; i < 4; ++i) {
    CardRow& r = rows[i];
    r.csigma = numbers[i][0], r.kcas = numbers[i][1], r.ktas = numbers[i][2];
    r.windfrom = numbers[i][3], r.windspeed = numbers[i][4], r.alt = numbers[i][5];
    r.dh = numbers[i][6];
  }
  rows[0].point = 2, rows[0].legs = 3;
  rows[1].point = 1, rows[1].legs = 4, rows[1].fitted = false;
  rows[1].warning = "solver error";
  rows[1].note = "Legs 1 and 2 have the same track and ground speed: the wind cannot be solved";
  rows[2].point = 5, rows[2].legs = 4;
  rows[2].warning = "close tracks; strong wind";
  rows[3].point = 7, rows[3].legs = 5, rows[3].fitted = false;
  rows[3].warning = "no fit";
  return rows;
}

// The line through two points carries their sigmas, 0.3 kt at 80 KIAS and 0.05 at 130, by
// the share each has of it: at 105 KIAS sqrt((0.5 * 0.3)^2 + (0.5 * 0.05)^2) = 0.152 kt, at
// 120 sqrt((0.2 * 0.3)^2 + (0.8 * 0.05)^2) = 0.0721.
TEST(Report, Table) {
  const std::vector<CardRow> rows = textrows();
  EXPECT_EQ(cardtable(rows, fitcorrection(rows)),
            "point legs   KIAS      c   +/-   KCAS   KTAS  wind  wind    alt    dh  warning\n"
            "               kt     kt    kt     kt     kt  from    kt     ft    ft\n"
            "    2    3   80.0   0.12  0.30   80.1   85.5   240  15.2   4500     0\n"
            "    1    4  120.0                                          4550        solver error\n"
            "    5    4  130.0  -2.44  0.05  127.6  135.0     0  14.9   4500   -12  "
            "close tracks; strong wind\n"
            "    7    5  100.0   0.00  0.20  100.0  107.1   240  15.0   4500     0  no fit\n"
            "\n"
            "wind: the direction it blows from, deg, and its speed. dh: feet to add to the\n"
            "indicated altitude, the airspeed error taken as all static-source error.\n"
            "\n"
            "Fit over 2 points, 80 to 130 KIAS: c = -0.05120 KIAS + 4.22 kt\n"
            "(a line: a quadratic from 5 points up)\n"
            "1 sigma of the fit: 0.30 kt at 80, 0.15 at 105 and 0.05 at 130 KIAS, from the "
            "points' sigmas\n"
            "Left out of the fit (legs disagree, no fit, implausible, solver error or off the "
            "curve): point 1, 7\n"
            "Point 1: Legs 1 and 2 have the same track and ground speed: the wind cannot be "
            "solved\n");
}

// The same rows from a card in km/h, a GPS in mph and metres: every speed and altitude in its
// unit (figures worked out apart from the program), the names and the unit row to match.
std::vector<CardRow> inotherunits(std::vector<CardRow> rows) {
  for (CardRow& r : rows)
    r.units = {SpeedUnit::kmh, SpeedUnit::mph, TemperatureUnit::C, AltitudeUnit::m};
  return rows;
}

TEST(Report, TableInOtherUnits) {
  const std::vector<CardRow> rows = inotherunits(textrows());
  EXPECT_EQ(cardtable(rows, fitcorrection(rows)),
            "point legs    IAS      c   +/-    CAS    TAS  wind  wind    alt    dh  warning\n"
            "             km/h   km/h  km/h   km/h   km/h  from   mph      m     m\n"
            "    2    3  148.2   0.23  0.56  148.4  158.3   240  17.5   1372  +0.1\n"
            "    1    4  222.2                                          1387        solver error\n"
            "    5    4  240.8  -4.51  0.09  236.3  250.0     0  17.2   1372  -3.8  "
            "close tracks; strong wind\n"
            "    7    5  185.2  -0.01  0.37  185.2  198.3   240  17.3   1372   0.0  no fit\n"
            "\n"
            "wind: the direction it blows from, deg, and its speed. dh: metres to add to the\n"
            "indicated altitude, the airspeed error taken as all static-source error.\n"
            "\n"
            "Fit over 2 points, 148 to 241 km/h IAS: c = -0.05120 IAS + 7.82 km/h\n"
            "(a line: a quadratic from 5 points up)\n"
            "1 sigma of the fit: 0.56 km/h at 148, 0.28 at 194 and 0.09 at 241 km/h IAS, from the "
            "points' sigmas\n"
            "Left out of the fit (legs disagree, no fit, implausible, solver error or off the "
            "curve): point 1, 7\n"
            "Point 1: Legs 1 and 2 have the same track and ground speed: the wind cannot be "
            "solved\n");
}

// The curve's degree and why, and the squared term's F beside it as information.
TEST(Report, TableTellsTheDegreeAndTheFStatistic) {
  const std::string quadratic = cardtable(curved(0.2), fitcorrection(curved(0.2)));
  EXPECT_NE(
      quadratic.find("(a quadratic, as from 5 points up; F of the squared term 44.8, its 5% point "
                     "18.51)\n"),
      std::string::npos);
  const std::string slight = cardtable(curved(0.1), fitcorrection(curved(0.1)));
  EXPECT_NE(slight.find("(a quadratic, as from 5 points up; F of the squared term 11.2, its 5% "
                        "point 18.51)\n"),
            std::string::npos);
  const std::string line = cardtable(curved(0.1), fitcorrection(curved(0.1), FitDegree::line));
  EXPECT_NE(line.find("(a line, as asked; F of the squared term 11.2, its 5% point 18.51)\n"),
            std::string::npos);
  std::vector<CardRow> four = curved(0.1);
  four.pop_back();
  EXPECT_NE(cardtable(four, fitcorrection(four))
                .find("(a line: a quadratic from 5 points up; F of the squared term "),
            std::string::npos);
  // The line 0.2 kt misses the points by 0.15, 0, -0.2, -0.2 and 0.25 kt, a chi-square of
  // 16.5 at 0.1 kt each on 3 degrees of freedom: its band is the points' scaled by
  // sqrt(16.5 / 3) = 2.35, at 100 KIAS 2.35 * 0.1 / sqrt 5 = 0.10 kt, at 80 and 120 KIAS,
  // where the slope's own 0.1 / sqrt 2.5 adds, 0.18.
  EXPECT_NE(line.find("1 sigma of the fit: 0.18 kt at 80, 0.10 at 100 and 0.18 at 120 KIAS, the "
                      "points' sigmas scaled by their scatter (x 2.35)\n"),
            std::string::npos);
  EXPECT_NE(cardtable({}, fitcorrection({}))
                .find("No fit: the usable points give fewer than "
                      "two speeds.\n"),
            std::string::npos);
}

// A CSV held against the rows it must have, cell by cell. A cell expected as "~x" must be a
// number within a billionth of x: the last of its 17 digits move with the order of the
// arithmetic that made it, a wrong constant moves far more. Any other cell must be its text
// exactly: the header, the empty cell of a number there is none of, a warning, and a number
// the arithmetic leaves as it was, in the shortest text that reads back to it.
void expectcsv(const std::string& csv, const std::vector<std::string>& expected) {
  const auto split = [](const std::string& text, char at) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, at);) parts.push_back(part);
    if (!text.empty() && text.back() == at && at == ',') parts.push_back("");
    return parts;
  };
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv.back(), '\n');
  const std::vector<std::string> lines = split(csv, '\n');
  ASSERT_EQ(lines.size(), expected.size()) << csv;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const std::vector<std::string> cells = split(lines[r], ','), want = split(expected[r], ',');
    ASSERT_EQ(cells.size(), want.size()) << lines[r];
    for (std::size_t i = 0; i < cells.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(r + 1) + " cell " + std::to_string(i + 1));
      if (want[i].empty() || want[i][0] != '~') {
        EXPECT_EQ(cells[i], want[i]);
        continue;
      }
      const double x = std::stod(want[i].substr(1));
      std::size_t used = 0;
      EXPECT_NEAR(std::stod(cells[i], &used), x, 1e-9 * std::fabs(x)) << cells[i];
      EXPECT_EQ(used, cells[i].size()) << cells[i];
    }
  }
}

// The numbers of the rows as they were set, and the band of the line through the two
// fitted points (Report.Table) at each point's speed: 0.3 kt at 80 KIAS and 0.05 at 130, at
// 120 sqrt((0.2 * 0.3)^2 + (0.8 * 0.05)^2) = 0.0721, at 100 sqrt((0.6 * 0.3)^2 + (0.4 *
// 0.05)^2) = 0.181.
TEST(Report, Csv) {
  expectcsv(cardcsv(textrows()),
            {"point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,c_fit_sigma,"
             "c_sigma_readings,c_sigma_wind,c_sigma_shared,warning",
             "2,80,0.125,0.3,80.125,85.5,240,15.25,4500,0.4,~0.3,,,,",
             "1,120,,,,,,,4550,,~0.0721110255093,,,,solver error",
             "5,130,-2.435,0.05,127.565,135,0,14.95,4500,-12.5,~0.05,,,,close tracks; strong wind",
             "7,100,-0.004,0.2,99.996,107.1,240.5,15,4500,-0.03,~0.181107702763,,,,no fit"});
}

// The mean of equal readings is that reading, exactly; of others, the decimal mean to the last
// bit, whatever the order the legs were typed in.
TEST(ReadingsMean, OfEqualReadingsIsThatReading) {
  for (const std::vector<double>& equal : std::vector<std::vector<double>>{
           {86.9, 86.9, 86.9}, {0.1, 0.1, 0.1, 0.1, 0.1}, {4500, 4500, 4500, 4500}, {-12.3}})
    EXPECT_EQ(readingsmean(equal), equal.front()) << equal.front() << " x " << equal.size();
  const struct {
    std::vector<double> readings;
    double mean;  // the nearest double to the decimal mean (374.6 / 3 is one further)
  } cases[] = {
      {{86.9, 87.0, 86.9}, 86.93333333333334},
      {{87.0, 86.9, 86.9}, 86.93333333333334},
      {{124.1, 124.2, 126.3}, 124.86666666666666},
      {{126.3, 124.1, 124.2}, 124.86666666666666},
      {{2500, 2510, 2500, 2490}, 2500},
  };
  for (const auto& c : cases) EXPECT_EQ(readingsmean(c.readings), c.mean) << c.readings.front();
  EXPECT_TRUE(std::isnan(readingsmean({})));
}

// The decimals the readings were typed to: the most any of them has, told through a conversion
// to another unit and back; readings that are themselves means are of none.
TEST(ReadingDecimals, AreThoseTyped) {
  const struct {
    std::vector<double> readings;
    int decimals;
  } cases[] = {
      {{86.9, 87, 86.9}, 1},
      {{60, 61, 59}, 0},
      {{4500.25, 4500}, 2},
      {{-0.5, 3}, 1},
      {{speedfromkt(speedtokt(100, SpeedUnit::mph), SpeedUnit::mph)}, 0},
      {{altfromft(alttoft(1371.6, AltitudeUnit::m), AltitudeUnit::m)}, 1},
      {{0.000001}, 6},
      {{0.0000001}, -1},
      {{86.93333333333334}, -1},
      {{86.9, nan}, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readingdecimals(c.readings), c.decimals) << c.readings.front();
}

// The CSV writes a point's mean airspeed and altitude to a decimal more than its legs were
// typed to, the shortest text of that, and whatever is computed in full: three of 86.9 KIAS is
// 86.9, not 86.90000000000002. A log's legs, themselves means, give their point's in full.
TEST(Report, CsvWritesMeansAsTheirReadingsWarrant) {
  const auto cells = [](const std::string& csv, int line) {
    std::istringstream lines(csv);
    std::string text;
    for (int i = 0; i <= line; ++i) std::getline(lines, text);
    std::vector<std::string> row;
    std::istringstream fields(text);
    for (std::string field; std::getline(fields, field, ',');) row.push_back(field);
    return row;
  };
  const auto fulltextof = [](double v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
  };
  const std::string card =
      "point,leg,kias,gs,track,oat_f,alt_ft\n"
      "1,1,86.9,78,3,48,2500\n1,2,86.9,98,117,48,2500\n1,3,86.9,81,233,48,2500\n"
      "2,1,90.1,78,3,48,2500\n2,2,90.2,98,117,48,2510\n2,3,89.9,81,233,48,2500\n";
  const std::string csv = cardcsv(reducecard(parsecard(card, "card.csv")));
  const std::vector<std::string> first = cells(csv, 1), second = cells(csv, 2);
  EXPECT_EQ(first[1], "86.9");
  EXPECT_EQ(first[8], "2500");
  EXPECT_EQ(second[1], "90.07");
  EXPECT_EQ(second[8], "2503.3");
  // What is computed from them, in full: the shortest text that reads back the same.
  const double kcas = std::stod(first[4]);
  EXPECT_EQ(first[4], fulltextof(kcas));
  EXPECT_EQ(kcas, 86.9 + std::stod(first[2]));
  // In another unit, of that unit's readings.
  const std::string mph =
      "point,leg,ias_mph,gs,track,oat_f,alt_m\n"
      "1,1,100,78,3,48,762\n1,2,100,98,117,48,762\n1,3,100,81,233,48,762.5\n";
  const std::vector<std::string> miles = cells(cardcsv(reducecard(parsecard(mph, "card.csv"))), 1);
  EXPECT_EQ(miles[1], "100");
  EXPECT_EQ(miles[8], "762.17");
  // Legs measured, not typed: the point's means in full.
  std::vector<CardPoint> logged = parsecard(card, "card.csv");
  for (LegObservation& l : logged[1].legs) l.kias += 1.0 / 3;
  const std::vector<std::string> measured = cells(cardcsv(reducecard(logged)), 2);
  EXPECT_EQ(measured[1],
            fulltextof(readingsmean({90.1 + 1.0 / 3, 90.2 + 1.0 / 3, 89.9 + 1.0 / 3})));
}

// The same in km/h, mph and metres: each speed by 1.852 km/h or 1852 / 1609.344 mph a knot,
// each altitude by 0.3048 m a foot, the directions as they were.
TEST(Report, CsvInOtherUnits) {
  expectcsv(cardcsv(inotherunits(textrows())),
            {"point,ias_kmh,c_kmh,c_sigma_kmh,cas_kmh,tas_kmh,wind_from,wind_mph,alt_m,dh_m,"
             "c_fit_sigma_kmh,c_sigma_readings_kmh,c_sigma_wind_kmh,c_sigma_shared_kmh,warning",
             "2,~148.16,~0.2315,~0.5556,~148.3915,~158.346,240,~17.5493865824,~1371.6,~0.12192,"
             "~0.5556,,,,",
             "1,~222.24,,,,,,,~1386.84,,~0.133549619243,,,,solver error",
             "5,~240.76,~-4.50962,~0.0926,~236.25038,~250.02,0,~17.204152748,~1371.6,~-3.81,"
             "~0.0926,,,,close tracks; strong wind",
             "7,~185.2,~-0.007408,~0.3704,~185.192592,~198.3492,240.5,~17.2616917204,~1371.6,"
             "~-0.009144,~0.335411465517,,,,no fit"});
}

// The example card written again in mph, deg C and m reduces to the same calibration, told
// in those units: each number of its CSV is the knots' card's converted.
TEST(Report, SameCardInOtherUnitsGivesTheSameCalibration) {
  const std::vector<CardPoint> knots = parsecard(flowncard(exampleflight(), false), "card.csv");
  std::string card = "point,leg,ias_mph,gs_mph,track,oat_c,alt_m\n";
  for (const CardPoint& p : knots)
    for (std::size_t i = 0; i < p.legs.size(); ++i) {
      const LegObservation& l = p.legs[i];
      char line[256];
      std::snprintf(line, sizeof line, "%d,%d,%.17g,%.17g,%.17g,%.17g,%.17g\n", p.point,
                    p.legnumbers[i], l.kias * 1852 / 1609.344, l.groundspeed * 1852 / 1609.344,
                    l.track, (l.tempF - 32) / 1.8, l.pressAlt * 0.3048);
      card += line;
    }
  const auto numbers = [](const std::string& csv) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
      std::vector<double> row;
      std::istringstream fields(line);
      for (std::string field; std::getline(fields, field, ',') && row.size() < 10;)
        row.push_back(std::stod(field));
      rows.push_back(row);
    }
    return rows;
  };
  const std::vector<std::vector<double>> kt = numbers(cardcsv(reducecard(knots)));
  const std::string csv = cardcsv(reducecard(parsecard(card, "card.csv")));
  EXPECT_EQ(
      csv.substr(0, csv.find('\n')),
      "point,ias_mph,c_mph,c_sigma_mph,cas_mph,tas_mph,wind_from,wind_mph,alt_m,dh_m,c_fit_sigma_"
      "mph,c_sigma_readings_mph,c_sigma_wind_mph,c_sigma_shared_mph,warning");
  const std::vector<std::vector<double>> mph = numbers(csv);
  ASSERT_EQ(mph.size(), kt.size());
  const double per[10] = {
      1, 1852 / 1609.344, 1852 / 1609.344, 1852 / 1609.344, 1852 / 1609.344, 1852 / 1609.344,
      1, 1852 / 1609.344, 0.3048,          0.3048};
  for (std::size_t r = 0; r < kt.size(); ++r)
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_NEAR(mph[r][i], kt[r][i] * per[i], 1e-6 * (1 + std::fabs(kt[r][i])))
          << "row " << r << " column " << i;
}

}  // namespace
}  // namespace vestrel

namespace vestrel {
namespace {

// The README's example card is the example curve flown and written down as a pilot writes.
TEST(ExampleCard, IsTheCurveFlownAndRounded) {
  std::ifstream file(VESTREL_EXAMPLE_CARD, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), flowncard(exampleflight(), true));
}

// Whole knots and whole degrees spread the combinations by up to 0.4 kt: GPS resolution,
// not legs that disagree.
TEST(ExampleCard, RaisesNoWarning) {
  const std::vector<CardRow> rows =
      reducecard(parsecard(flowncard(exampleflight(), true), "card.csv"));
  ASSERT_EQ(rows.size(), 8u);
  for (const CardRow& r : rows) {
    EXPECT_EQ(r.warning, "") << "point " << r.point;
    EXPECT_TRUE(r.fitted) << "point " << r.point;
    EXPECT_NEAR(r.c, examplecurve(r.kias), 0.35) << "point " << r.point;
  }
}

}  // namespace
}  // namespace vestrel
