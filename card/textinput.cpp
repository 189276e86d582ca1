#include "card/textinput.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vestrel {

LineRead readline(std::istream& in, std::string& line, std::size_t limit) {
  // getline with a count stops at the limit instead of growing the string without end;
  // one byte more than the limit shows whether the line ends in time.
  line.resize(limit + 2);  // and the NUL that getline writes after what it stores
  in.getline(line.data(), static_cast<std::streamsize>(limit + 2));
  const auto got = static_cast<std::size_t>(in.gcount());
  if (in.bad()) {
    line.clear();
    return LineRead::error;
  }
  if (in.fail() && !in.eof() && got >= limit + 1) {  // stored limit + 1 bytes, no line end
    line.resize(limit);
    return LineRead::toolong;
  }
  if (got == 0 && in.eof()) {
    line.clear();
    return LineRead::end;
  }
  // gcount counts the "\n" that ended the line; a last line without one has none.
  std::size_t length = got;
  if (!in.eof() && length > 0) --length;
  if (length > limit) {
    line.resize(limit);
    return LineRead::toolong;
  }
  line.resize(length);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  in.clear(in.rdstate() & std::ios::eofbit);  // a short last line is a line, not a failure
  return LineRead::line;
}

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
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

bool readnumber(std::string_view text, double& value) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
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

}  // namespace vestrel
