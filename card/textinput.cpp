#include "card/textinput.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vestrel {

LineRead readline(std::istream& in, std::string& line, std::size_t limit) {
  // A byte at a time from the stream's buffer into a string that keeps its room from line
  // to line: the cost is that of the bytes read, never that of the limit.
  line.clear();
  const std::istream::sentry ready(in, true);  // no blanks skipped
  if (!ready) return in.bad() ? LineRead::error : LineRead::end;
  std::streambuf& buffer = *in.rdbuf();
  LineRead result = LineRead::line;
  try {
    for (bool any = false;; any = true) {
      const int ch = buffer.sbumpc();
      if (ch == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit);
        if (!any) return LineRead::end;
        break;
      }
      if (ch == '\n') break;
      if (line.size() > limit) {  // limit bytes and a "\r" at most, and no line end
        result = LineRead::toolong;
        break;
      }
      line.push_back(static_cast<char>(ch));
    }
  } catch (...) {  // the stream's buffer reports a failed read so
    line.clear();
    in.setstate(std::ios::badbit);
    return LineRead::error;
  }
  if (result == LineRead::line && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > limit) result = LineRead::toolong;
  if (result == LineRead::toolong) line.resize(limit);
  return result;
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
