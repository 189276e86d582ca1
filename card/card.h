// A test card: the legs of a flight's speed points as the pilot wrote them down, one row
// per leg, in CSV text:
//
//   point,leg,kias,gs,track,oat_f,alt_ft
//
// or in the pilot's own units, by the column names: ias_mph or ias_kmh for kias, gs_mph or
// gs_kmh for gs, oat_c for oat_f, alt_m for alt_ft. Columns in any order; blank lines and
// lines starting with # are skipped.
//
// A card may also give a leg the one sigma of its readings where the reading model's
// (solver.h) does not hold: gs_sd, track_sd (deg) and ias_sd, each sigma of a speed in the
// unit of its speed's column and named so (gs_sd_mph beside gs_mph). An empty cell leaves
// that leg the model's.
//
// A card flown in more than one configuration names each leg's in a column config, in free
// text ("flaps up", "flaps 20", "gear down"); every leg of a point in the same one, spelled
// alike. An empty cell, or no column, is the card's default configuration. Last, the column
// takes a row's commas as its own ("flaps up, cowl flaps closed").
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "core/units.h"
#include "files/textinput.h"
#include "solver/solver.h"

namespace vestrel {

// What the window's form accepts for a leg, and so what a card may hold.
constexpr double cardspeedmax = 999.9;  // indicated airspeed and ground speed, 0 up to this, kt
constexpr double cardtrackmax = 360;    // track, 0 up to this, deg
constexpr double cardtracksdmax = 180;  // a track's sigma, above 0 up to this, deg: past it, any
                                        // track is as likely
constexpr double cardtempmin = -100;    // outside air temperature, deg F
constexpr double cardtempmax = 150;
constexpr double cardaltmin = -2000;  // pressure altitude, ft
constexpr double cardaltmax = 60000;
// The decimals the form gives those values: in another unit a card takes the range
// converted and rounded outward to the decimals that hold the same resolution.
constexpr int cardspeeddecimals = 1;
constexpr int cardtempdecimals = 1;
constexpr int cardaltdecimals = 0;

// A point is flown as three to eight legs.
constexpr std::size_t cardlegsmin = 3;
constexpr std::size_t cardlegsmax = 8;

// What a card may be, so that any file read as one costs bounded time and memory. A real
// card is a few kB with a line under 100 bytes and a dozen points.
constexpr std::size_t cardlinelimit = 65536;     // bytes a line, its end not counted
constexpr std::size_t cardbytelimit = 64 << 20;  // bytes a card, line ends counted
constexpr std::size_t cardpointlimit = 1000;     // speed points a card
constexpr std::size_t cardfaultlimit = 20;       // faults listed before the rest are counted
constexpr std::size_t cardconfiglength = 40;     // characters of a configuration's name
constexpr std::size_t cardconfiglimit = 8;       // configurations a card, each its own colour

struct CardPoint {
  int point;                         // the card's number of the speed point
  int line;                          // line of its first leg on the card
  std::vector<int> legnumbers;       // the card's leg numbers, ascending
  std::vector<LegObservation> legs;  // in that order, in kt, deg F and ft
  Units units{};                     // those the card wrote them in, to write them back in
  std::string
      config{};  // the configuration flown (flaps, gear, power), trimmed; empty: the default
  // Its legs were flown at indicated airspeeds further apart than a point's few knots, as a
  // log's ordinary flying gives them: its verdict says so (PointFlown). A card's own points
  // never are.
  bool mixedspeed = false;
};

// The points of a card, in the order their first legs appear, each with three to eight
// legs, read from in as a stream. name is the card's file name, for messages. A card with
// faults throws std::runtime_error listing them all, one a line in the order of the card,
// as a compiler lists them: "name:line:column: what is wrong" (without the column where
// the whole line is at fault, "name: what is wrong" for the whole card); past
// cardfaultlimit of them, one more line says how many more there are. A fault that leaves
// the rest unreadable (the header, a line or card over its limit, a read error) ends the
// list.
std::vector<CardPoint> parsecard(std::istream& in, const std::string& name);
// The same from lines, a reader of cardlinelimit whose first line may have been peeked at.
std::vector<CardPoint> parsecard(LineReader& lines, const std::string& name);
std::vector<CardPoint> parsecard(const std::string& text, const std::string& name);

// What is wrong with a text a table, a CSV or a report prints, as the rest of a sentence
// naming it ("holds a control character", "is not UTF-8 text"); empty when nothing: it is
// UTF-8 text of a line.
std::string textfault(std::string_view text);

// The same of a configuration's name, which is also at most cardconfiglength characters.
std::string configfault(std::string_view name);

// What a card's comment lines above its header row say of the flight: "# title: ..." (printable
// UTF-8) and "# date: YYYY-MM-DD" (a date of the calendar), the first of each; empty where
// none. Read from the card's first bytes (its head), so they are found where they belong, at
// its top.
struct CardHeading {
  std::string title;
  std::string date;
};
CardHeading cardheading(std::string_view head);

// Whether a file's first bytes are a card's: text whose first row that is neither blank nor
// a comment names one of a card's columns, or that holds no such row yet (the card reader
// then says what is missing).
bool iscard(std::string_view head);

// The pilot's notes of a GPS track's speed points, which a track cannot give: CSV text of one
// row a point under a header row that names the columns, in any order,
//
//   start,kias,oat_f,alt_ft,config
//
// start, when the point's first leg began by the track's clock ("10:04" or "10:04:30");
// kias (or ias_mph, ias_kmh), oat_f (or oat_c) and alt_ft (or alt_m), the indicated airspeed,
// outside air temperature and pressure altitude held on every leg, in the ranges a card takes;
// config, optional, the configuration in words as a card's (last, it may hold commas). Blank
// lines and lines starting with # are skipped. Read with a card's limits, at most
// cardpointlimit rows.
struct NotedPoint {
  int line;                      // of the notes
  double start;                  // s from midnight of the clock the notes are kept in
  std::string starttext;         // as written
  double kias, tempF, pressAlt;  // kt, deg F, ft
  std::string config;            // as written; empty where none
};
struct PilotNotes {
  std::vector<NotedPoint> points;  // in the notes' order
  Units units{};                   // those the notes are written in (ground speeds in kt)
};

// The notes read from lines, a reader of cardlinelimit. Throws std::runtime_error listing
// every fault as parsecard does ("notes.csv:3:7: kias '8O' is not a number").
PilotNotes parsenotes(LineReader& lines, const std::string& name);
PilotNotes parsenotes(std::istream& in, const std::string& name);
PilotNotes parsenotes(const std::string& text, const std::string& name);

// Whether a file's first bytes are the notes': text whose first row that is neither blank
// nor a comment names one of their columns, or that holds no such row yet.
bool isnotes(std::string_view head);

// The header row of a card in units: "point,leg,kias,gs,track,oat_f,alt_ft" in kt, deg F
// and ft, "point,leg,ias_mph,gs_mph,track,oat_c,alt_m" in mph, deg C and m.
std::string cardheaderrow(const Units& units);

}  // namespace vestrel
