#include "card/rows.h"

#include <algorithm>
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

namespace {

bool blank(char ch) { return ch == ' ' || ch == '\t'; }

// The cells of row as splitcells reads them, a fault's words in fault where one is found;
// cells hold all read up to it.
void cellsof(std::string_view row, char separator, std::vector<Cell>& cells, std::string& fault,
             int& faultcolumn) {
  cells.clear();
  std::size_t at = 0;
  for (;;) {
    while (at < row.size() && blank(row[at])) ++at;
    Cell cell{{}, at, at, false};
    if (at < row.size() && row[at] == '"') {
      cell.quoted = true;
      std::size_t i = at + 1;
      for (;; ++i) {
        if (i >= row.size()) {
          fault = "the quote opened here is not closed on its line";
          faultcolumn = static_cast<int>(at) + 1;
          cells.push_back(std::move(cell));
          return;
        }
        if (row[i] != '"') {
          cell.text += row[i];
        } else if (i + 1 < row.size() && row[i + 1] == '"') {
          cell.text += '"';
          ++i;
        } else {
          break;
        }
      }
      cell.end = i + 1;
      cell.text = std::string(trimmed(cell.text));
      std::size_t next = cell.end;
      while (next < row.size() && blank(row[next])) ++next;
      if (next < row.size() && row[next] != separator) {
        fault = "text after the closing quote of a cell";
        faultcolumn = static_cast<int>(next) + 1;
        cells.push_back(std::move(cell));
        return;
      }
      at = next;
    } else {
      const std::size_t stop = std::min(row.find(separator, at), row.size());
      const std::string_view text = trimmed(row.substr(at, stop - at));
      cell.text = std::string(text);
      cell.end = at + text.size();
      at = stop;
    }
    cells.push_back(std::move(cell));
    if (at >= row.size()) return;
    ++at;  // past the separator
  }
}

// Digits and nothing else, at least one.
bool digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// A whole number as a spreadsheet writes one before its decimal comma: digits, a sign before.
bool wholepart(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return digits(text);
}

// Whether cells more than the header's columns are numbers written with a decimal comma, as
// a spreadsheet writes them between commas: read along the header, each number's column
// taking one cell or two (a whole number, then digits), the point's and the leg's a whole
// number, a configuration's any one cell, they fill the columns exactly. Columns are few (a
// header names each once), so this costs little.
bool decimalcommas(const std::vector<Cell>& cells, const ColumnHeader& h, std::size_t columns) {
  const std::size_t n = cells.size();
  // reach[c][i]: the first c columns can take the first i cells.
  std::vector<std::vector<bool>> reach(columns + 1, std::vector<bool>(n + 1, false));
  reach[0][0] = true;
  for (std::size_t c = 0; c < columns; ++c) {
    const int column = static_cast<int>(c);
    const bool whole = column == h.at[cardcolumn::point] || column == h.at[cardcolumn::leg];
    const bool text = column == h.config;
    for (std::size_t i = 0; i < n; ++i) {
      if (!reach[c][i]) continue;
      const std::string& cell = cells[i].text;
      double value = 0;
      if (text || (whole ? digits(cell) : cell.empty() || readnumber(cell, value)))
        reach[c + 1][i + 1] = true;
      if (!whole && !text && i + 1 < n && wholepart(cell) && digits(cells[i + 1].text))
        reach[c + 1][i + 2] = true;
    }
  }
  return reach[columns][n];
}

}  // namespace

RowDialect rowdialect(std::string_view header, const ColumnLayout& layout) {
  const auto named = [&](char separator) {
    std::vector<Cell> cells;
    std::string fault;
    int column = 0;
    cellsof(header, separator, cells, fault, column);
    return std::count_if(cells.begin(), cells.end(), [&layout](const Cell& c) {
      const std::string name = lowercase(c.text);
      return name == configcolumn ||
             std::any_of(layout.names.begin(), layout.names.end(),
                         [&name](const ColumnName& n) { return n.name == name; });
    });
  };
  return {named(';') > named(',') ? ';' : ','};
}

bool splitcells(Faults& faults, std::string_view row, const RowDialect& dialect,
                std::vector<Cell>& cells) {
  std::string fault;
  int column = 0;
  cellsof(row, dialect.separator, cells, fault, column);
  if (fault.empty()) return true;
  faults.add(column, fault);
  return false;
}

bool rowvalues(Faults& faults, std::string_view row, std::string_view content,
               const RowDialect& dialect, const ColumnHeader& h, std::size_t columns, bool leftoff,
               std::vector<Cell>& cells) {
  if (!splitcells(faults, row, dialect, cells)) return false;
  const bool configlast = h.config >= 0 && static_cast<std::size_t>(h.config) + 1 == columns;
  const std::size_t contentend =
      static_cast<std::size_t>(content.data() - row.data()) + content.size();
  if (configlast && leftoff && cells.size() + 1 == columns)
    cells.push_back({{}, contentend, contentend, false});
  if (configlast && cells.size() > columns) {
    // The configuration's text as written, from its first cell to the row's last.
    Cell& config = cells[columns - 1];
    config.end = cells.back().end;
    config.text = std::string(row.substr(config.begin, config.end - config.begin));
    config.quoted = false;
    cells.resize(columns);
  }
  if (cells.size() == columns) return true;
  const int column =
      cells.size() > columns ? cells[columns].column() : static_cast<int>(contentend) + 1;
  std::string fault = std::to_string(cells.size()) + " values where the header names " +
                      std::to_string(columns) + " columns";
  if (cells.size() > columns && dialect.separator == ',' && decimalcommas(cells, h, columns))
    fault +=
        ": a number written with a decimal comma, read as two? Write a decimal point, or put "
        "';' between the cells, as a spreadsheet does";
  faults.add(column, fault);
  return false;
}

bool readcell(const Cell& cell, const RowDialect& dialect, double& value, std::string& hint) {
  hint.clear();
  std::string_view text = cell.text;
  const std::size_t comma = text.find(','), point = text.find('.');
  if (dialect.decimal() == ',') {
    if (point != std::string_view::npos) {
      hint = "with ';' between the cells the decimal mark is a comma";
      return false;
    }
  } else if (comma != std::string_view::npos && cell.quoted) {
    // A spreadsheet's quoted decimal comma: one, digits either side, not three alone after.
    const std::string_view after = text.substr(comma + 1);
    if (point != std::string_view::npos || after.find(',') != std::string_view::npos ||
        !wholepart(text.substr(0, comma)) || !digits(after))
      return false;
    if (after.size() == 3) {
      hint =
          "a decimal comma or a thousands separator? Write it with a decimal point, or "
          "without the comma";
      return false;
    }
  } else if (comma != std::string_view::npos) {
    return false;
  }
  if (comma == std::string_view::npos) return readnumber(text, value);
  std::string withpoint(text);
  withpoint[comma] = '.';
  return readnumber(withpoint, value);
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
    std::string_view row = line;
    if (row.back() == '\r') row.remove_suffix(1);
    std::vector<Cell> cells;
    std::string fault;
    int column = 0;
    cellsof(row, rowdialect(row, layout).separator, cells, fault, column);
    for (const Cell& cell : cells) {
      const std::string name = lowercase(cell.text);
      for (const ColumnName& c : layout.names)
        if (c.name == name) return true;
    }
    return false;
  }
  // Blank lines and comments alone, or nothing: the reader says that the header is missing.
  return head.find('\0') == std::string_view::npos;
}

bool readheaderrow(Faults& faults, std::string_view row, const ColumnLayout& layout,
                   RowDialect& dialect, std::vector<Cell>& cells, ColumnHeader& h,
                   std::size_t& columns) {
  dialect = rowdialect(row, layout);
  if (!splitcells(faults, row, dialect, cells)) return false;
  std::vector<HeaderName> names;
  for (const Cell& c : cells) names.push_back({c.text, c.column()});
  const bool readable = readcolumnheader(faults, names, h, layout);
  columns = cells.size();
  return readable;
}

}  // namespace vestrel
