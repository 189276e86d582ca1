#include "files/textinput.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vestrel {

LineReader linereader(std::istream& in, std::size_t limit) {
  // A line of limit bytes, its "\r", and a block after it; left uninitialised, since only
  // what is read into it is looked at.
  const std::size_t size = limit + 1 + lineblock;
  return LineReader{in, limit, std::unique_ptr<char[]>(new char[size]), size};
}

LineRead nextline(LineReader& r, std::string_view& line) {
  for (;;) {
    char* data = r.buffer.get();
    const void* found = std::memchr(data + r.scanned, '\n', r.end - r.scanned);
    if (found || (r.atend && r.begin < r.end)) {
      const std::size_t stop =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : r.end;
      line = std::string_view(data + r.begin, stop - r.begin);
      r.unended = !found;
      r.begin = r.scanned = found ? stop + 1 : stop;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() <= r.limit) return LineRead::line;
      line = line.substr(0, r.limit);
      r.begin = r.scanned = r.end;
      r.atend = true;
      return LineRead::toolong;
    }
    if (r.atend) {
      line = {};
      return LineRead::end;
    }
    // No line end among the unread bytes: past the limit and a "\r", no line can end well.
    if (r.end - r.begin > r.limit + 1) {
      line = std::string_view(data + r.begin, r.limit);
      r.begin = r.scanned = r.end;
      r.atend = true;
      return LineRead::toolong;
    }
    // The unread bytes to the front, and the next block after them.
    std::memmove(data, data + r.begin, r.end - r.begin);
    r.end -= r.begin;
    r.scanned = r.end;
    r.begin = 0;
    try {
      r.in.read(data + r.end, static_cast<std::streamsize>(r.size - r.end));
    } catch (...) {  // a stream made to throw has set its state first
    }
    if (r.in.bad()) {
      line = {};
      r.begin = r.scanned = r.end;
      r.atend = true;
      return LineRead::error;
    }
    r.end += static_cast<std::size_t>(r.in.gcount());
    r.atend = r.in.eof() || r.in.gcount() == 0;
  }
}

LineRead peekline(LineReader& r, std::string_view& line) {
  const LineRead got = nextline(r, line);
  if (got == LineRead::line || got == LineRead::toolong) {
    // Back to the line's first byte, still in the buffer: a line too long is found too long
    // again, since nothing more is read after it.
    r.begin = r.scanned = static_cast<std::size_t>(line.data() - r.buffer.get());
  }
  return got;
}

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view withoutbyteordermark(std::string_view text) {
  constexpr std::string_view byteordermark = "\xEF\xBB\xBF";
  if (text.substr(0, byteordermark.size()) == byteordermark)
    text.remove_prefix(byteordermark.size());
  return text;
}

std::vector<std::string_view> splitfields(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t comma = line.find(',');
    out.push_back(trimmed(line.substr(0, comma)));
    if (comma == std::string_view::npos) return out;
    line.remove_prefix(comma + 1);
  }
}

bool calendardate(int year, int month, int day) {
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month >= 1 && month <= 12 && day >= 1 &&
         day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool isodate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const auto number = [text](std::size_t at, std::size_t count, int& value) {
    const char* begin = text.data() + at;
    const auto [stop, error] = std::from_chars(begin, begin + count, value);
    return error == std::errc() && stop == begin + count && begin[0] != '+' && begin[0] != '-';
  };
  int year = 0, month = 0, day = 0;
  return number(0, 4, year) && number(5, 2, month) && number(8, 2, day) &&
         calendardate(year, month, day);
}

bool readnumber(std::string_view text, double& value) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

bool readdecimal(std::string_view text, double& value) {
  std::size_t digits = 0, points = 0;
  for (const char ch : text) {
    if (ch >= '0' && ch <= '9')
      ++digits;
    else if (ch == '.')
      ++points;
    else
      return false;
  }
  return digits > 0 && points <= 1 && readnumber(text, value);
}

std::string shownfield(std::string_view text) {
  std::string out;
  const std::size_t shown = text.size() > shownlength ? shownlength : text.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " characters)";
  return out;
}

namespace {

bool controlcharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; });
}

// Text that reads back as itself from UTF-8: no byte outside a character, no overlong form.
bool utf8(std::string_view text) {
  const QByteArray bytes(text.data(), static_cast<int>(text.size()));
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The first character of UTF-8 text that sets or turns the direction of the text after it,
// as "U+202E"; empty where none does: the marks (U+061C, U+200E, U+200F), the embeddings and
// overrides (U+202A to U+202E) and the isolates (U+2066 to U+2069).
std::string bidirectionalcontrol(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned code = 0;
    if (byte(i) == 0xd8 && byte(i + 1) == 0x9c) code = 0x061c;
    if (byte(i) == 0xe2 && i + 2 < text.size()) {
      const unsigned c = 0x2000 | (byte(i + 1) & 0x3fu) << 6 | (byte(i + 2) & 0x3fu);
      if ((byte(i + 1) == 0x80 || byte(i + 1) == 0x81) &&
          (c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069)))
        code = c;
    }
    if (code != 0) {
      char name[8];
      std::snprintf(name, sizeof name, "U+%04X", code);
      return name;
    }
  }
  return "";
}

}  // namespace

std::string textfault(std::string_view text) {
  if (controlcharacter(text)) return "holds a control character";
  if (!utf8(text)) return "is not UTF-8 text";
  if (const std::string code = bidirectionalcontrol(text); !code.empty())
    return "holds the bidirectional control " + code;
  return "";
}

std::string shownname(std::string_view name) {
  return textfault(name).empty() ? std::string(name) : shownfield(name);
}

}  // namespace vestrel
