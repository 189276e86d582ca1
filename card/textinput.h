// Reading untrusted text (a test card, a flight log): a line at a time in bounded memory,
// fields split at commas, numbers read the same in every locale, and a field quoted in a
// message so that it can neither flood nor take over the terminal.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

enum class LineRead {
  line,     // a whole line, in line
  end,      // nothing left to read
  toolong,  // more than the limit: line holds its first limit bytes, the stream is left there
  error,    // the file could not be read on
};

// Reads the next line of in into line, without its "\n" or "\r\n"; the last line needs no
// end. A line longer than limit bytes is not read on: the caller refuses it at once, so that
// a file without line ends (/dev/zero) costs neither memory nor time. NUL bytes are kept.
LineRead readline(std::istream& in, std::string& line, std::size_t limit);

// The line without blanks (space, tab) at either end.
std::string_view trimmed(std::string_view s);

// The fields between the commas of a line, each trimmed; no quoting.
std::vector<std::string_view> splitfields(std::string_view line);

// The field as a whole, finite number in C's notation, whatever the locale; a leading +
// is allowed, as temperatures and some logs carry one.
bool readnumber(std::string_view text, double& value);

constexpr std::size_t shownlength = 40;  // characters of a field a message quotes at most

// The field as a message quotes it: at most shownlength characters, then "..." and how
// long it was; a byte outside printable ASCII (a control character, an escape, a NUL, a
// byte of UTF-8) as \xHH and a backslash as \\, so that nothing reaches the terminal raw.
std::string shownfield(std::string_view text);

}  // namespace vestrel
