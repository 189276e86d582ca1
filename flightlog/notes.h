// The pilot's notes of a track read and laid on its legs: a track records where the airplane
// went, never its airspeed, temperature or pressure altitude, and the notes give those once a
// point, with when the point began.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "card/card.h"
#include "files/textinput.h"
#include "flightlog/flightlog.h"

namespace vestrel {

// The notes of a track's speed points: CSV text of one row a point under a header row that
// names the columns, in any order,
//
//   start,kias,oat_f,alt_ft,config
//
// start, when the point's first leg began by the track's clock ("10:04" or "10:04:30");
// kias (or ias_mph, ias_kmh), oat_f (or oat_c) and alt_ft (or alt_m), the indicated airspeed,
// outside air temperature and pressure altitude held on every leg, by a card's names (columns.h)
// and in the ranges a card takes; config, optional, the configuration in words as a card's
// (last, it may hold commas). Blank lines and lines starting with # are skipped. Read with a
// card's limits, at most cardpointlimit rows.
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

constexpr double noteslack = 60;       // s: a leg may begin this long before the time noted
constexpr double noteslate = 10 * 60;  // s: a point's first leg begins at most this long after it
constexpr double utcoffsetmost = 14;   // h: the clocks of the world lie within this of UTC

// Each row of the notes, in the order of their times, gives the point of the steady legs that
// begin from its start (noteslack before it) until the next row's start, in a row as a
// point's legs are (legsintime), the first of them within noteslate of its start, three of
// them on tracks closetracks apart; its legs take the row's airspeed, temperature and
// pressure altitude, and the point its configuration. The notes' clock is utcoffset hours
// ahead of the track's UTC; each row's time of day is taken on the day nearest the track's
// legs. A row that gives no point says why, by its line, in log.notes; where a row's time
// lies on no leg, log.notesclock gives the legs' span in UTC and the --utc-offset, if any,
// that puts a steady leg at every row's start: of the whole hours, else of the half hours,
// the nearest to utcoffset. A point of five legs or
// more that disagree in one wind but fit it at two airspeeds, its first legs at one and the
// rest at another (a row forgotten between two points), says so in its row's note. The
// points replace log.points, in time order; log.units become the notes'. name: the notes'
// file as messages name it.
void applynotes(FlightLog& log, const PilotNotes& notes, const std::string& name,
                double utcoffset = 0);

}  // namespace vestrel
