#include "card/rows.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/text.h"
#include "files/openinput.h"

namespace vestrel {

bool nextrow(LineReader& lines, Faults& faults, std::size_t& bytes, const RowWords& words,
             std::string_view& row, std::string_view& content) {
  std::string_view text;
  for (;;) {
    errno = 0;
    const LineRead got = nextline(lines, text);
    if (got == LineRead::end) return false;
    const int line = ++faults.line;
    if (got == LineRead::error) {
      faults.add(0,
                 std::string("cannot read: ") + (errno != 0 ? std::strerror(errno) : "read error"));
      return false;
    }
    if (got == LineRead::toolong) {
      faults.add(0, "the line is longer than " + std::to_string(cardlinelimit) +
                        " bytes, the most " + words.line + " may hold");
      return false;
    }
    bytes += text.size() + 1;
    if (bytes > cardbytelimit) {
      faults.add(0, std::string(words.goes) + " on past " + std::to_string(cardbytelimit >> 20) +
                        " MiB, the most " + words.holds + " may hold");
      return false;
    }
    row = line == 1 ? withoutbyteordermark(text) : text;
    content = trimmed(row);
    if (!content.empty() && content.front() != '#') return true;
  }
}

bool rowvalues(Faults& faults, std::string_view row, std::string_view content,
               const ColumnHeader& h, std::size_t columns, bool leftoff,
               std::vector<std::string_view>& values) {
  values = splitfields(row);
  const bool configlast = h.config >= 0 && static_cast<std::size_t>(h.config) + 1 == columns;
  if (configlast && leftoff && values.size() + 1 == columns)
    values.push_back(content.substr(content.size()));
  if (configlast && values.size() > columns) {
    const std::string_view first = values[columns - 1], last = values.back();
    values.resize(columns);
    values.back() = std::string_view(first.data(), last.data() + last.size() - first.data());
  }
  if (values.size() == columns) return true;
  const int column = values.size() > columns
                         ? columnof(row, values[columns])
                         : columnof(row, content) + static_cast<int>(content.size());
  faults.add(column, std::to_string(values.size()) + " values where the header names " +
                         std::to_string(columns) + " columns");
  return false;
}

bool namesacolumn(std::string_view head, const ColumnLayout& layout) {
  if (crlineends(head)) return false;
  std::string_view rest = withoutbyteordermark(head);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos) return false;
    for (std::string_view field : splitfields(line)) {
      if (!field.empty() && field.back() == '\r') field.remove_suffix(1);
      const std::string name = lowercase(field);
      for (const ColumnName& c : layout.names)
        if (c.name == name) return true;
    }
    return false;
  }
  // Blank lines and comments alone, or nothing: the reader says that the header is missing.
  return head.find('\0') == std::string_view::npos;
}

}  // namespace vestrel
