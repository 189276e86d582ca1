// Small readers for the cells of a data log: the fields of a row, the clock, the units.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "card/textinput.h"

namespace vestrel {

// The lines of a stream read a block at a time into one buffer, each line a view into it,
// without a copy: a log of any size in bounded memory, at the speed of a bare pass.
struct LineReader {
  std::istream& in;
  std::size_t limit;                            // bytes of a line, at most
  std::vector<char> buffer;                     // limit and one block
  std::size_t begin = 0, end = 0, scanned = 0;  // the unread bytes; those without a line end
  bool atend = false;                           // the stream is read to its end
  bool unended = false;                         // the last line read had no line end
};

LineReader linereader(std::istream& in, std::size_t limit);

// The next line, as readline gives it (without "\n" or "\r\n"; toolong with its first
// limit bytes, and then nothing more is read); valid until the next call.
LineRead nextline(LineReader& reader, std::string_view& line);

// The fields between the commas of line, untrimmed, at most most of them, into fields,
// whose storage is reused from row to row.
void splitinto(std::string_view line, std::vector<std::string_view>& fields, std::size_t most);

// The text with its ASCII letters in lower case (column names, units).
std::string lowercase(std::string_view s);

// A clock cell: "H:MM:SS" with an optional fraction of a second, optionally after a date
// and a space or "T" and before a "Z"; or a plain number of seconds (a session's clock).
struct Clock {
  double seconds;         // from midnight, or the plain number
  std::string_view text;  // the time as written, without the date
  bool timeofday;         // a time of day (it may roll over at midnight)
};
bool readclock(std::string_view cell, Clock& clock);

// What a unit is read for, and its conversion to the project's units: kt, deg F, ft, inHg
// and deg.
enum class UnitKind { speed, temperature, altitude, pressure, angle };
struct Unit {
  double scale = 1, offset = 0;  // project unit = value * scale + offset
  bool magnetic = false;         // an angle marked magnetic
  bool istrue = false;           // an angle marked true
};

// The unit as written ("kt", "knots", "deg C", "ft Baro", "inch Hg", "mb", "deg true"); an
// empty text is the family's usual unit (kt, deg C, ft, inHg, deg). False when not known.
bool readunit(UnitKind kind, std::string_view text, Unit& unit);

}  // namespace vestrel
