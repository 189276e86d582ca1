// Small readers for the cells of a data log: the fields of a row, the clock, the units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/textinput.h"

namespace vestrel {

// The fields between the commas of line, untrimmed, at most most of them, into fields,
// whose storage is reused from row to row.
void splitinto(std::string_view line, std::vector<std::string_view>& fields, std::size_t most);

// A clock cell: "H:MM:SS" with an optional fraction of a second, optionally after a date
// and a space or "T" and before a "Z"; or a plain number of seconds (a session's clock), 0
// to sessionclockmost.
constexpr double sessionclockmost = 366 * 86400.0;  // s: a session past a year is no session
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
