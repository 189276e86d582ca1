// Reading untrusted text (a test card, a flight log): a line at a time in bounded memory,
// fields split at commas, numbers read the same in every locale, and a field quoted in a
// message so that it can neither flood nor take over the terminal.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

enum class LineRead {
  line,     // a whole line, in line
  end,      // nothing left to read
  toolong,  // more than the limit: line holds its first limit bytes, and nothing more is read
  error,    // the file could not be read on
};

constexpr std::size_t lineblock = 1 << 16;  // bytes a line reader reads from its stream at a time

// The lines of a stream, read a block at a time into one buffer and handed out as views into
// it: the cost is that of the bytes read, the memory that of one line and one block.
struct LineReader {
  std::istream& in;
  std::size_t limit;                            // bytes of a line, at most, its end not counted
  std::unique_ptr<char[]> buffer;               // room for a line over the limit and a block
  std::size_t size = 0;                         // of the buffer
  std::size_t begin = 0, end = 0, scanned = 0;  // the unread bytes; those without a line end
  bool atend = false;                           // nothing more is read from the stream
  bool unended = false;                         // the last line read had no line end
};

LineReader linereader(std::istream& in, std::size_t limit);

// The next line, without its "\n" or "\r\n"; the last line needs no end. The view holds
// until the next call. A line longer than the limit is toolong, with its first limit bytes,
// and then the reader reads no more: the caller refuses it at once, so that a stream without
// line ends (/dev/zero) costs neither memory nor time. NUL bytes are kept.
LineRead nextline(LineReader& reader, std::string_view& line);

// The next line as nextline gives it, left to be given again by the next call: a line
// or one too long is read again, an end or an error is not.
LineRead peekline(LineReader& reader, std::string_view& line);

// The line without blanks (space, tab) at either end.
std::string_view trimmed(std::string_view s);

// The text without the UTF-8 byte-order mark a file's first line may begin with.
std::string_view withoutbyteordermark(std::string_view text);

// The fields between the commas of a line, each trimmed; no quoting.
std::vector<std::string_view> splitfields(std::string_view line);

// A day of the Gregorian calendar: month 1 to 12, day 1 to that month's last (February's
// 29th in a leap year only), whatever the year.
bool calendardate(int year, int month, int day);

// A date of the Gregorian calendar written as ISO 8601 writes it, YYYY-MM-DD, and nothing else.
bool isodate(std::string_view text);

// The field as a whole, finite number in C's notation, whatever the locale; a leading +
// is allowed, as temperatures and some logs carry one.
bool readnumber(std::string_view text, double& value);

// A time or a part of one as clocks write it: digits, with one decimal point at most among
// or after them, and nothing else (no sign, no exponent, no blank), read as readnumber reads
// it. A clock is never read by readnumber: "123519.9e9" is no second of a day.
bool readdecimal(std::string_view text, double& value);

constexpr std::size_t shownlength = 40;  // characters of a field a message quotes at most

// The field as a message quotes it: at most shownlength characters, then "..." and how
// long it was; a byte outside printable ASCII (a control character, an escape, a NUL, a
// byte of UTF-8) as \xHH and a backslash as \\, so that nothing reaches the terminal raw.
std::string shownfield(std::string_view text);

// What is wrong with a text a table, a CSV or a report prints, as the rest of a sentence
// naming it ("holds a control character", "is not UTF-8 text", "holds the bidirectional
// control U+202E"); empty when nothing: it is UTF-8 text of a line, and shows as it reads,
// no character of it turning the text around it (as U+202E, the right-to-left override,
// turns "gpx.exe" into what reads "exe.xpg").
std::string textfault(std::string_view text);

// A file's name as every message, listing and table gives it: as it is where textfault
// finds nothing wrong with it, else as shownfield quotes it, so that no name reaches the
// terminal or a table raw, whatever it holds.
std::string shownname(std::string_view name);

}  // namespace vestrel
