#include "flightlog/logtext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/text.h"
#include "core/units.h"
#include "files/textinput.h"
#include "flightlog/flightlog.h"

namespace vestrel {

namespace {

bool digit(char ch) { return ch >= '0' && ch <= '9'; }

// The whole number of the digits at the front of s, at least least and at most most of
// them, taken off s.
bool digits(std::string_view& s, std::size_t least, std::size_t most, int& value) {
  std::size_t n = 0;
  value = 0;
  while (n < s.size() && n < most && digit(s[n])) value = value * 10 + (s[n++] - '0');
  s.remove_prefix(n);
  return n >= least;
}

bool colon(std::string_view& s) {
  if (s.empty() || s.front() != ':') return false;
  s.remove_prefix(1);
  return true;
}

// The unit without blanks, degree signs or a leading "deg"/"degrees", in lower case.
std::string bare(std::string_view text) {
  std::string out;
  const std::string lower = lowercase(text);
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '.') continue;
    if (lower.compare(i, 2, "\xc2\xb0") == 0) {  // the degree sign in UTF-8
      ++i;
      continue;
    }
    out += lower[i];
  }
  for (const char* prefix : {"degrees", "degree", "deg"})
    if (out.compare(0, std::strlen(prefix), prefix) == 0) return out.substr(std::strlen(prefix));
  return out;
}

bool oneof(const std::string& s, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&s](const char* n) { return s == n; });
}

}  // namespace

void splitinto(std::string_view line, std::vector<std::string_view>& fields, std::size_t most) {
  fields.clear();
  while (fields.size() < most) {
    const std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return;
    line.remove_prefix(comma + 1);
  }
}

bool readclock(std::string_view cell, Clock& clock) {
  std::string_view s = trimmed(cell);
  if (s.find(':') == std::string_view::npos) {
    clock.text = s;
    clock.timeofday = false;
    return readdecimal(s, clock.seconds) && clock.seconds <= sessionclockmost;
  }
  // A date before the time ends at a space or a "T".
  const std::size_t split = s.find_last_of(" T");
  if (split != std::string_view::npos) s.remove_prefix(split + 1);
  if (!s.empty() && s.back() == 'Z') s.remove_suffix(1);
  clock.text = s;
  int hours, minutes, seconds;
  if (!digits(s, 1, 3, hours) || !colon(s) || !digits(s, 2, 2, minutes) || minutes > 59 ||
      !colon(s) || !digits(s, 2, 2, seconds) || seconds > 60)
    return false;
  double fraction = 0;
  if (!s.empty()) {
    if (s.front() != '.' || s.size() < 2 || !readdecimal("0" + std::string(s), fraction))
      return false;
  }
  clock.seconds = 3600.0 * hours + 60.0 * minutes + seconds + fraction;
  clock.timeofday = true;
  return true;
}

bool readunit(UnitKind kind, std::string_view text, Unit& unit) {
  unit = Unit{};
  const std::string u = bare(text);
  switch (kind) {
    case UnitKind::speed:
      if (oneof(u, {"", "kt", "kts", "knot", "knots"})) return true;
      if (oneof(u, {"mph"})) return unit.scale = 1 / perknot(SpeedUnit::mph), true;
      if (oneof(u, {"km/h", "kmh", "kph"})) return unit.scale = 1 / perknot(SpeedUnit::kmh), true;
      if (oneof(u, {"m/s", "mps"})) return unit.scale = 3600 / NMtoM, true;  // s in an hour
      return false;
    case UnitKind::temperature:
      if (oneof(u, {"", "c", "celsius"}))
        return unit.scale = 9.0 / 5, unit.offset = 32, true;  // F = C * 9 / 5 + 32
      return oneof(u, {"f", "fahrenheit"});
    case UnitKind::altitude:
      // Flight decks write "ft Baro" or "ft msl": the first word is the unit.
      if (u.compare(0, 2, "ft") == 0 || u.compare(0, 4, "feet") == 0) return true;
      if (oneof(u, {"m", "meters", "metres"}))
        return unit.scale = 1 / perfoot(AltitudeUnit::m), true;
      return u.empty();
    case UnitKind::pressure:
      if (oneof(u, {"", "inch", "inches", "inchhg", "inhg", "in"})) return true;
      if (oneof(u, {"mb", "mbar", "hpa"})) return unit.scale = hPatoinHg, true;
      return false;
    case UnitKind::angle:
      unit.magnetic = u == "m" || u.find("mag") != std::string::npos;
      unit.istrue = u == "t" || u.find("true") != std::string::npos;
      return u.empty() || unit.magnetic || unit.istrue;
  }
  return false;
}

}  // namespace vestrel
