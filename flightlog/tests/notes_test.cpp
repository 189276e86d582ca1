// The pilot's notes of a track's speed points, read with a card's names, units and ranges.
#include "flightlog/notes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vestrel {
namespace {

std::string faultsof(const std::string& text) {
  try {
    parsenotes(text, "notes.csv");
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "read";
}

// What a pilot writes: comments, a header in its own order and case, times with and without
// seconds, the pilot's units, a configuration with commas of its own or none at all.
TEST(ParseNotes, ReadsWhatAPilotWrites) {
  const PilotNotes notes = parsenotes(
      "\xEF\xBB\xBF# 4 May, local time\r\n"
      "ALT_M,oat_c,Start,ias_mph,config\r\n"
      "1371.6,7.5,9:04,80.5,flaps 10, gear down\r\n"
      "\n"
      "1371.6, -2 ,14:09:30,115\r\n"
      "0,0,23:59:59,0,\r\n",
      "notes.csv");
  ASSERT_EQ(notes.points.size(), 3u);
  EXPECT_EQ(notes.units.airspeed, SpeedUnit::mph);
  EXPECT_EQ(notes.units.groundspeed, SpeedUnit::kt);
  EXPECT_EQ(notes.units.temperature, TemperatureUnit::C);
  EXPECT_EQ(notes.units.altitude, AltitudeUnit::m);
  const struct {
    int line;
    double start;
    const char* starttext;
    double kias, tempF, pressAlt;
    const char* config;
  } expected[] = {
      {3, 9 * 3600 + 4 * 60, "9:04", 80.5 * 1609.344 / 1852, 45.5, 4500, "flaps 10, gear down"},
      {5, 14 * 3600 + 9 * 60 + 30, "14:09:30", 115 * 1609.344 / 1852, 28.4, 4500, ""},
      {6, 86399, "23:59:59", 0, 32, 0, ""},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const NotedPoint& p = notes.points[i];
    const auto& e = expected[i];
    EXPECT_EQ(p.line, e.line) << i;
    EXPECT_EQ(p.start, e.start) << i;
    EXPECT_EQ(p.starttext, e.starttext) << i;
    EXPECT_NEAR(p.kias, e.kias, 1e-9) << i;
    EXPECT_NEAR(p.tempF, e.tempF, 1e-9) << i;
    EXPECT_NEAR(p.pressAlt, e.pressAlt, 1e-6) << i;
    EXPECT_EQ(p.config, e.config) << i;
  }
}

// Notes kept in a spreadsheet are read as a card is: between semicolons with decimal commas,
// or with quoted cells, as the same notes with points.
TEST(ParseNotes, ReadsASpreadsheetsExport) {
  const PilotNotes plain =
      parsenotes("start,kias,oat_c,alt_ft,config\n10:04,86.9,7.5,4500,flaps 10\n", "notes.csv");
  for (const char* text : {"start;kias;oat_c;alt_ft;config\r\n10:04;86,9;7,5;4500;flaps 10\r\n",
                           "\"start\",\"kias\",\"oat_c\",\"alt_ft\",\"config\"\n\"10:04\",\"86,9\","
                           "\"7,5\",4500,\"flaps "
                           "10\"\n"}) {
    SCOPED_TRACE(text);
    const PilotNotes notes = parsenotes(text, "notes.csv");
    ASSERT_EQ(notes.points.size(), 1u);
    EXPECT_EQ(notes.points[0].start, plain.points[0].start);
    EXPECT_EQ(notes.points[0].kias, plain.points[0].kias);
    EXPECT_EQ(notes.points[0].tempF, plain.points[0].tempF);
    EXPECT_EQ(notes.points[0].config, "flaps 10");
  }
  EXPECT_EQ(faultsof("start;kias;oat_c;alt_ft\n10:04;86.9;7,5;4500\n"),
            "notes.csv:2:7: kias '86.9' is not a number: with ';' between the cells the decimal "
            "mark is a comma");
}

TEST(ParseNotes, ListsEveryFaultAsACardDoes) {
  const std::string header = "start,kias,oat_f,alt_ft\n";
  const struct {
    const char* name;
    std::string text, faults;
  } cases[] = {
      {"a time of the 25th hour, a time in words, one with a fraction",
       header + "24:00,90,45,4500\nnoon,90,45,4500\n10:04:05.5,90,45,4500\n",
       "notes.csv:2:1: start '24:00' is not a time of day, HH:MM or HH:MM:SS\n"
       "notes.csv:3:1: start 'noon' is not a time of day, HH:MM or HH:MM:SS\n"
       "notes.csv:4:1: start '10:04:05.5' is not a time of day, HH:MM or HH:MM:SS"},
      {"numbers, ranges and empty cells",
       header + "10:04,8O,45,4500\n10:09,90,151,\n,1000,45,60001\n",
       "notes.csv:2:7: kias '8O' is not a number\n"
       "notes.csv:3:10: oat_f 151 is outside -100 to 150 deg F\n"
       "notes.csv:3:14: alt_ft is empty\n"
       "notes.csv:4:1: start is empty\n"
       "notes.csv:4:2: kias 1000 is outside 0 to 999.9 kt\n"
       "notes.csv:4:10: alt_ft 60001 is outside -2000 to 60000 ft"},
      {"a row short of a value without a configuration", header + "10:04,90,45\n",
       "notes.csv:2:12: 3 values where the header names 4 columns"},
      {"a configuration past its length",
       "start,kias,oat_f,alt_ft,config\n10:04,90,45,4500," + std::string(101, 'f') + "\n",
       "notes.csv:2:18: config '" + std::string(40, 'f') +
           "... (101 characters)' is longer than 40 characters"},
      {"configurations a spreadsheet would run, or that turn the text around",
       "start,kias,oat_f,alt_ft,config\n10:04,90,45,4500,=HYPERLINK(\"x\")\n"
       "10:09,90,45,4500,flaps \xe2\x80\xae"
       "02\n",
       "notes.csv:2:18: config '=HYPERLINK(\"x\")' begins with '=', which a spreadsheet takes for "
       "a "
       "formula\n"
       "notes.csv:3:18: config 'flaps \\xe2\\x80\\xae02' holds the bidirectional control U+202E"},
      {"a card's columns", "point,leg,kias,gs,track,oat_f,alt_ft\n",
       "notes.csv:1:1: unknown column 'point': the header names start,kias (or ias_mph, "
       "ias_kmh),oat_f (or oat_c),alt_ft (or alt_m), and may name config\n"
       "notes.csv:1:7: unknown column 'leg': the header names start,kias (or ias_mph, "
       "ias_kmh),oat_f (or oat_c),alt_ft (or alt_m), and may name config\n"
       "notes.csv:1:16: unknown column 'gs': the header names start,kias (or ias_mph, "
       "ias_kmh),oat_f (or oat_c),alt_ft (or alt_m), and may name config\n"
       "notes.csv:1:19: unknown column 'track': the header names start,kias (or ias_mph, "
       "ias_kmh),oat_f (or oat_c),alt_ft (or alt_m), and may name config\n"
       "notes.csv:1: no column start"},
      {"no header", "# nothing yet\n",
       "notes.csv: no header row: the first row names the columns start,kias (or ias_mph, "
       "ias_kmh),oat_f (or oat_c),alt_ft (or alt_m)"},
      {"no row", header, "notes.csv: no speed point under the header"},
  };
  for (const auto& c : cases) EXPECT_EQ(faultsof(c.text), c.faults) << c.name;
  std::string many = header;
  for (std::size_t i = 0; i <= cardpointlimit; ++i) many += "10:00,90,45,4500\n";
  EXPECT_EQ(faultsof(many),
            "notes.csv:1002: one row more than the 1000 speed points the notes "
            "may hold");
}

TEST(ParseNotes, AreToldFromTheirHeader) {
  EXPECT_TRUE(isnotes("# 4 May\nstart,kias,oat_f,alt_ft\n"));
  EXPECT_TRUE(isnotes("OAT_C,Start\n"));
  EXPECT_TRUE(isnotes("# nothing yet\n"));
  EXPECT_FALSE(isnotes("point,leg,gs,track\n"));
  EXPECT_FALSE(isnotes("<?xml version=\"1.0\"?><gpx>"));
}

}  // namespace
}  // namespace vestrel
