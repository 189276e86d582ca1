// Every input that holds speed points, behind one table of readers: a test card, a flight's
// data log (and its families), a GPS track (and its formats), told from their first bytes.
// Adding a format is adding a reader and a row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "card/card.h"
#include "files/openinput.h"
#include "flightlog/flightlog.h"

namespace vestrel {

enum class InputKind {
  card,   // speed points as the pilot wrote them
  log,    // a flight's own data log: its steady legs and the points they form
  track,  // a GPS track: its steady legs, whose points need the pilot's notes
};

struct FlightInput {
  InputKind kind;
  std::vector<CardPoint> points;  // in the card's order, or in time order; none of a track
  std::optional<FlightLog> log;   // what a log or a track holds besides: its legs, its course
};

struct InputReader {
  InputFormat format;  // its name in messages, and whether it knows a file's first bytes
  InputKind kind;
  FlightInput (*read)(InputFile& file, const FlightLogOptions& options);
};

// The readers, in the order a file's first bytes are offered to them.
const std::vector<InputReader>& inputreaders();

// The input at path opened and told by the readers' table (files/openinput.h says how).
InputFile openflightinput(const std::string& path, const std::string& shown,
                          const InputLimits& limits);

// The kind of an input told by openflightinput.
InputKind kindof(const InputFile& file);

// The input read by its reader. Throws std::runtime_error as the reader does ("name:line:
// what is wrong", a card's faults one a line), or "name: cannot read: ..." when the file
// could not be read on or passed its limit.
FlightInput readinput(InputFile& file, const FlightLogOptions& options = {});

}  // namespace vestrel
