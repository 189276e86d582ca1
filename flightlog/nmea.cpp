// NMEA 0183 sentences from a panel GPS or a logger: RMC and GGA, of any talker.
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/checkedmath.h"
#include "files/textinput.h"
#include "flightlog/geodesy.h"
#include "flightlog/logtext.h"
#include "flightlog/track.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

constexpr std::size_t fieldsmax = 20;  // fields of a sentence read, at most

// A sentence's start: "$", a talker and a type in five capitals or digits, a comma.
bool sentencestart(std::string_view s) {
  if (s.size() < 7 || s[0] != '$' || s[6] != ',') return false;
  for (std::size_t i = 1; i < 6; ++i)
    if (!((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= '0' && s[i] <= '9'))) return false;
  return true;
}

int hexdigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// The sentence between "$" and "*", where the two hex digits after the "*" are the XOR of
// its bytes.
bool checked(std::string_view sentence, std::string_view& body) {
  const std::size_t star = sentence.rfind('*');
  if (star == std::string_view::npos || star + 3 != stripped(sentence).size()) return false;
  const int high = hexdigit(sentence[star + 1]), low = hexdigit(sentence[star + 2]);
  if (high < 0 || low < 0) return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  body = sentence.substr(1, star - 1);
  return sum == static_cast<unsigned>(high * 16 + low);
}

// "hhmmss" with an optional fraction, its digits only: s from midnight.
bool readtimeofday(std::string_view s, double& seconds) {
  if (s.size() < 6) return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  const auto two = [&s](std::size_t i) { return (s[i] - '0') * 10 + (s[i + 1] - '0'); };
  double fraction = 0;
  if (s.size() > 6 && (s[6] != '.' || !readdecimal("0" + std::string(s.substr(6)), fraction)))
    return false;
  if (two(0) > 23 || two(2) > 59 || two(4) > 60) return false;
  seconds = 3600.0 * two(0) + 60.0 * two(2) + two(4) + fraction;
  return true;
}

// "ddmmyy": a daynumber, years from 1980 to 2079.
bool readdate(std::string_view s, long long& day) {
  if (s.size() != 6) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  const auto two = [&s](std::size_t i) { return (s[i] - '0') * 10 + (s[i + 1] - '0'); };
  const int date = two(0), month = two(2), year = two(4);
  if (date < 1 || date > 31 || month < 1 || month > 12) return false;
  day = daynumber(year < 80 ? 2000 + year : 1900 + year, month, date);
  return true;
}

// "ddmm.mmmm" or "dddmm.mmmm" and its hemisphere: deg, negative south and west; nan where
// not a position.
double readangle(std::string_view text, std::string_view hemisphere, double most) {
  const double v = numberof(text);
  const double degrees = std::floor(v / 100), minutes = v - 100 * degrees;
  if (!(v >= 0 && minutes < 60)) return nan;
  const double angle = degrees + minutes / 60;
  if (angle > most) return nan;
  if (hemisphere == "S" || hemisphere == "W") return -angle;
  return hemisphere == "N" || hemisphere == "E" ? angle : nan;
}

// The sentences of one second.
struct Epoch {
  bool open = false;
  double seconds = 0;  // of the time of day
  long long line = 0;
  bool dated = false;
  long long day = 0;  // of the date, where dated
  double latitude = nan, longitude = nan, height = nan, groundspeed = nan, course = nan;
};

struct NmeaReader {
  FlightLog& log;
  const TrackFixes& fix;
  Epoch epoch{};
  // Days: counted from the first fix, over midnight where the time of day goes back by
  // more than half a day; a date, once read, sets them, its offset taken from the first.
  long long days = 0, datebase = 0;
  bool based = false;
  double lastseconds = nan;

  void handon() {
    if (!epoch.open) return;
    epoch.open = false;
    ++log.rows;
    if (epoch.seconds < lastseconds - secondsaday / 2) ++days;
    lastseconds = epoch.seconds;
    if (epoch.dated) {
      if (!based) {
        datebase = epoch.day - days;
        log.date = datetext(datebase);  // the first fix's: days count from it
      }
      based = true;
      days = epoch.day - datebase;
    }
    const double time = static_cast<double>(days) * secondsaday + epoch.seconds;
    const std::string clock = clocktext(time);
    fix({time, clock, epoch.line, epoch.latitude, epoch.longitude, epoch.height, epoch.groundspeed,
         epoch.course, nan});
  }

  // The epoch of the sentence's time, the last one handed on when this is another.
  Epoch* at(std::string_view timefield, long long line) {
    double seconds;
    if (!readtimeofday(timefield, seconds)) {
      ++log.rows;
      ++log.notime;
      return nullptr;
    }
    if (!epoch.open || std::fabs(seconds - epoch.seconds) > 1e-6) {
      handon();
      epoch = Epoch{};
      epoch.open = true;
      epoch.seconds = seconds;
      epoch.line = line;
    }
    return &epoch;
  }

  void position(Epoch& e, std::string_view lat, std::string_view ns, std::string_view lon,
                std::string_view ew) {
    const double latitude = readangle(lat, ns, 90), longitude = readangle(lon, ew, 180);
    if (std::isnan(latitude) || std::isnan(longitude)) return;
    e.latitude = latitude;
    e.longitude = longitude;
  }

  void sentence(const std::vector<std::string_view>& f, long long line) {
    const std::string_view type = f[0].substr(2);
    if (f[0][0] == 'P') return;  // a maker's own
    if (type == "RMC" && f.size() >= 10) {
      Epoch* e = at(f[1], line);
      if (!e) return;
      e->dated = readdate(f[9], e->day) || e->dated;
      // Status A, and a mode indicator, where there is one, other than N: a fix.
      const bool valid = f[2] == "A" && !(f.size() >= 13 && f[12].substr(0, 1) == "N");
      if (!valid) return;
      position(*e, f[3], f[4], f[5], f[6]);
      const double speed = numberof(f[7]), course = numberof(f[8]);
      e->groundspeed = speed >= 0 && speed <= 1000 ? speed : nan;
      e->course = course >= 0 && course <= 360 ? course : nan;
    } else if (type == "GGA" && f.size() >= 11) {
      Epoch* e = at(f[1], line);
      if (!e || f[6].empty() || f[6] == "0") return;  // quality 0: no fix
      if (std::isnan(e->latitude)) position(*e, f[2], f[3], f[4], f[5]);
      const double altitude = numberof(f[9]);
      if (f[10] == "M") e->height = altitude * metrestofeet;
      if (f[10] == "F") e->height = altitude;
    }
  }
};

// What a byte is in a receiver's stream: text of a sentence, a line's end, or binary (a
// receiver's own packets, NUL bytes, anything outside printable ASCII).
enum StreamByte : unsigned char { stext, sline, sbinary };

constexpr std::array<unsigned char, 256> streambytes = [] {
  std::array<unsigned char, 256> t{};
  for (std::size_t c = 0; c < t.size(); ++c)
    t[c] = (c >= 0x20 && c < 0x7f) || c == '\t' || c == '\r' ? stext : sbinary;
  t['\n'] = sline;
  return t;
}();

// The sentences of a stream, a line at a time, and the binary between them passed over: a
// stretch of it from one sentence to the next, whatever it holds (line ends too), counted
// once. A stretch of NUL bytes alone to the end of the file is its end, as a power loss
// leaves it.
struct NmeaScan {
  NmeaReader reader;
  const std::string& name;
  std::string text{};        // of the line, since its start or the last binary byte
  long long line = 1;        // of the byte looked at
  long long lastline = 0;    // the last line read
  bool binary = false;       // in a stretch of binary
  bool nulsonly = false;     // the stretch is NUL bytes alone so far
  bool cutsentence = false;  // the stretch broke into a sentence: garbled, or cut at the end
  std::size_t stretch = 0;   // bytes of the stretch
  std::vector<std::string_view> fields{};

  // Where the text holds the start of a sentence ("$", a talker and a type, a comma).
  bool holdssentence() const {
    const std::size_t dollar = text.rfind('$');
    return dollar != std::string::npos && sentencestart(std::string_view(text).substr(dollar));
  }

  void notnulsonly() {
    if (!nulsonly) return;
    nulsonly = false;
    if (cutsentence) ++reader.log.corrupt;
    cutsentence = false;
  }

  // The line's text since its start or the binary before it: a sentence read, or one that
  // is garbled counted (in a stretch of binary, a text that is no sentence is part of it).
  void endtext(bool last) {
    lastline = line;
    // A logger may write its own time before the sentence; the sentence starts at the last
    // "$", as "$" is never inside one.
    const std::size_t dollar = text.rfind('$');
    if (dollar == std::string::npos) {
      if (!binary && !stripped(text).empty()) ++reader.log.corrupt;
      text.clear();
      return;
    }
    const std::string_view sentence = stripped(std::string_view(text).substr(dollar));
    std::string_view body;
    if (!sentencestart(sentence) || !checked(sentence, body)) {
      if (!binary) ++(last ? reader.log.cut : reader.log.corrupt);
      text.clear();
      return;
    }
    binary = false;  // a sentence ends the stretch
    splitinto(body, fields, fieldsmax);
    reader.sentence(fields, line);
    text.clear();
  }

  void binarybyte(unsigned char c) {
    if (!binary) {
      binary = true;
      ++reader.log.binary;
      stretch = 0;
      nulsonly = c == 0;
      // A sentence broken into by the stretch is garbled, or cut where the stretch is NUL
      // bytes to the end of the file.
      cutsentence = holdssentence();
      if (cutsentence && !nulsonly) {
        ++reader.log.corrupt;
        cutsentence = false;
      }
    } else if (c != 0) {
      notnulsonly();
    }
    text.clear();
    if (++stretch > binarystretchmax)
      throw trackfault(name, line,
                       "more than " + std::to_string(binarystretchmax) +
                           " bytes of binary data between two sentences: not read on");
  }

  void look(std::string_view bytes) {
    std::size_t from = 0;  // the text not yet taken into text
    const auto taketext = [&](std::size_t to) {
      if (to == from) return;
      if (binary) notnulsonly();
      text.append(bytes.data() + from, to - from);
      if (text.size() > loglinelimit)
        throw trackfault(
            name, line,
            "a line longer than " + std::to_string(loglinelimit) + " bytes: not an NMEA sentence");
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      const unsigned char kind = streambytes[c];
      if (kind == stext) continue;
      taketext(i);
      from = i + 1;
      if (kind == sline) {
        if (binary) notnulsonly();
        endtext(false);
        ++line;
      } else {
        binarybyte(c);
      }
    }
    taketext(bytes.size());
  }

  // The end of the file: the last line may have no end.
  void end() {
    if (binary && nulsonly) {
      // The file's end, not binary between sentences.
      --reader.log.binary;
      if (cutsentence) ++reader.log.cut;
      return;
    }
    if (!text.empty()) endtext(true);
  }
};

// A line that starts with a sentence, blanks before it allowed.
bool sentenceline(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return sentencestart(line);
}

}  // namespace

bool isnmea(std::string_view head) {
  head = withoutbyteordermark(head);
  // A logger may start in the middle of a sentence: the second line is then the first whole.
  const std::size_t end = head.find('\n');
  return sentenceline(head.substr(0, end)) ||
         (end != std::string_view::npos && sentenceline(head.substr(end + 1)));
}

void readnmea(std::istream& in, const std::string& name, FlightLog& log, const TrackFixes& fix) {
  NmeaScan scan{NmeaReader{log, fix}, name};
  std::unique_ptr<char[]> block(new char[lineblock]);
  bool start = true;
  for (;;) {
    in.read(block.get(), static_cast<std::streamsize>(lineblock));
    if (in.bad()) throw trackfault(name, scan.line, "cannot be read on");
    const auto got = static_cast<std::size_t>(in.gcount());
    std::string_view bytes(block.get(), got);
    if (start) bytes = withoutbyteordermark(bytes);
    start = false;
    scan.look(bytes);
    if (got < lineblock) break;
  }
  scan.end();
  scan.reader.handon();
  if (log.rows == 0)
    throw trackfault(name, scan.lastline,
                     "no RMC or GGA sentence: an NMEA file without positions and times");
}

}  // namespace vestrel
