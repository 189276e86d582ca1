// Every input that holds speed points, behind one table of readers: a test card, a flight's
// data log (and its families), a GPS track (and its formats), told from their first bytes.
// A row of the table is all that is known of its format, as a GDAL driver is: its name in
// messages, how its first bytes are known (and what is learned while looking), its reader,
// and its rules (flightlog.h: how a listing names it, whether it is a track, how its
// variation is signed, its own part of the reading). Nothing else tells the formats apart:
// adding a format is its file and its row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/card.h"
#include "files/openinput.h"
#include "flightlog/flightlog.h"

namespace vestrel {

struct FlightInput {
  InputKind kind;
  std::vector<CardPoint> points;  // in the card's order, or in time order; none of a track
  std::optional<FlightLog> log;   // what a log or a track holds besides: its legs, its course
};

struct InputReader {
  InputFormat format;  // its name in messages, and whether it knows a file's first bytes
  // The file read by the reader of its kind, with the rules of its row.
  FlightInput (*read)(InputFile& file, const FormatRules& rules, const FlightLogOptions& options);
  FormatRules rules;  // its kind, and a log's or a track's rules
};

// The readers, in the order a file's first bytes are offered to them.
const std::vector<InputReader>& inputreaders();

// The first reader of kind that knows head, as openinput asks them, with what it learned in
// learned; nullptr where none does.
const InputReader* readerof(std::string_view head, InputKind kind, int& learned);

// The input at path opened and told by the readers' table (files/openinput.h says how).
InputFile openflightinput(const std::string& path, const std::string& shown,
                          const InputLimits& limits);

// The regular file that openflightinput looked at as looked, opened again at path to be
// read (files/openinput.h says how: nothing else is opened or read).
InputFile openflightinputagain(const std::string& path, const std::string& shown,
                               const FileIdentity& looked, const InputLimits& limits);

// The kind of an input told by openflightinput.
InputKind kindof(const InputFile& file);

// The input read by its reader. Throws std::runtime_error as the reader does ("name:line:
// what is wrong", a card's faults one a line), or "name: cannot read: ..." when the file
// could not be read on or passed its limit.
FlightInput readinput(InputFile& file, const FlightLogOptions& options = {});

}  // namespace vestrel
