// A test card: the legs of a flight's speed points as the pilot wrote them down, one row
// per leg, in CSV text:
//
//   point,leg,kias,gs,track,oat_f,alt_ft
//
// or in the pilot's own units, by the column names: ias_mph or ias_kmh for kias, gs_mph or
// gs_kmh for gs, oat_c for oat_f, alt_m for alt_ft. Columns in any order; blank lines and
// lines starting with # are skipped. As a spreadsheet exports it, too: the cells between
// semicolons with decimal commas, or quoted (rows.h says how).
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
//
// Here the card is read; its columns (their names, units and ranges, the header row) and the
// writing of a card are columns.h's, the listing of its faults faults.h's.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "card/columns.h"
#include "card/faults.h"
#include "core/units.h"
#include "files/textinput.h"
#include "solver/solver.h"

namespace vestrel {

// A point is flown as three to eight legs.
constexpr std::size_t cardlegsmin = 3;
constexpr std::size_t cardlegsmax = 8;

// What a card may be, so that any file read as one costs bounded time and memory. A real
// card is a few kB with a line under 100 bytes and a dozen points.
constexpr std::size_t cardlinelimit = 65536;     // bytes a line, its end not counted
constexpr std::size_t cardbytelimit = 64 << 20;  // bytes a card, line ends counted
constexpr std::size_t cardpointlimit = 1000;     // speed points a card
constexpr std::size_t cardconfiglimit = 8;       // configurations a card, each its own colour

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

// Which airplane was calibrated, with what, and by whom: what a report names in its block of
// the airplane and on every page. Each is text of a line a card's comment or the pilot gives,
// empty where none is.
struct AirplaneIdentity {
  std::string aircraft;      // the registration: "N662EZ"
  std::string type;          // make and model: "Van's RV-7A"
  std::string serial;        // the airframe's serial number
  std::string instrument;    // the airspeed indicator: make, model, serial
  std::string staticsource;  // where the static pressure is taken: "fuselage ports, aft"
  std::string pilot;
  std::string observer;
};

// Each part of the identity once: the key of its comment line ("# static source: ..."), the
// command's option that wins over it, and the name a report gives it.
struct IdentityField {
  const char* key;
  const char* option;
  const char* label;
  std::string AirplaneIdentity::*member;
};
inline constexpr std::array<IdentityField, 7> identityfields{{
    {"aircraft", "--aircraft", "Aircraft", &AirplaneIdentity::aircraft},
    {"type", "--type", "Type", &AirplaneIdentity::type},
    {"serial", "--serial", "Serial", &AirplaneIdentity::serial},
    {"instrument", "--instrument", "Airspeed indicator", &AirplaneIdentity::instrument},
    {"static source", "--static-source", "Static source", &AirplaneIdentity::staticsource},
    {"pilot", "--pilot", "Pilot", &AirplaneIdentity::pilot},
    {"observer", "--observer", "Observer", &AirplaneIdentity::observer},
}};

// Characters a part of the identity may have: a registration is a few, a make and model or a
// name some twenty; more is no name but something pasted.
constexpr std::size_t identitylength = 60;

// What is wrong with a part of the identity, as textfault says it or that it is longer than
// identitylength characters; empty when nothing.
std::string identityfault(std::string_view text);

// The parts of given that it has, the others from fallback.
AirplaneIdentity identitywith(const AirplaneIdentity& given, const AirplaneIdentity& fallback);

// What a card's comment lines above its header row say of the flight: "# title: ..." (printable
// UTF-8), "# date: YYYY-MM-DD" (a date of the calendar), the airplane's identity, each by the
// key of its field ("# aircraft: N662EZ", "# static source: ..."), a line's text of at most
// identitylength characters, "# airframe: ..." (the airplane flown, for its trend over months,
// at most cardairframelength characters of printable text) and "# maintenance: ..." (work
// done on the pitot-static system before this flight, printable text): the first of each;
// empty where none. Read from the card's first bytes (its head), so they are found where they
// belong, at its top.
constexpr std::size_t cardairframelength = 64;
struct CardHeading {
  std::string title;
  std::string date;
  AirplaneIdentity identity{};
  std::string airframe;
  std::string maintenance;
};
CardHeading cardheading(std::string_view head);

// Whether a file's first bytes are a card's: text whose first row that is neither blank nor
// a comment names one of a card's columns, or that holds no such row yet (the card reader
// then says what is missing).
bool iscard(std::string_view head);

}  // namespace vestrel
