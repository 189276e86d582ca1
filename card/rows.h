// The text of a card or of the pilot's notes, a row at a time: CSV under a header row that
// names the columns, blank lines and lines starting with # passed over, within a card's
// limits (card.h) so that any file read as one costs bounded time and memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "card/card.h"
#include "card/columns.h"
#include "card/faults.h"
#include "files/textinput.h"

namespace vestrel {

// How a card's or the notes' limits are said: "the most a card's line may hold", "the card
// goes on past 64 MiB, the most a card may hold".
struct RowWords {
  const char* line;   // a line of the file
  const char* goes;   // the file, and its verb
  const char* holds;  // what holds at most the file's bytes
};
constexpr RowWords cardwords{"a card's line", "the card goes", "a card"};

// The next row of a card or of the notes that holds something, a byte-order mark dropped and
// blank lines and comments passed over, with its content trimmed; bytes counts what was read,
// faults.line the lines. False at the end, or after a fault that leaves the rest unreadable
// (a read error, a line or a file over its limit).
bool nextrow(LineReader& lines, Faults& faults, std::size_t& bytes, const RowWords& words,
             std::string_view& row, std::string_view& content);

// How a card's or the notes' rows are written, told from the header row: the character
// between the cells, a comma, or a semicolon as spreadsheets export CSV where the comma is
// the decimal mark (much of Europe), and so the decimal mark of the numbers.
struct RowDialect {
  char separator = ',';
  char decimal() const { return separator == ';' ? ',' : '.'; }
};

// The dialect of a header row: a semicolon where its cells split at semicolons name more of
// layout's columns than split at commas, else a comma.
RowDialect rowdialect(std::string_view header, const ColumnLayout& layout);

// One cell of a row, as RFC 4180 quotes it: a cell in double quotes holds separators and
// doubled quotes ("") as its own text, and ends at its closing quote (a cell never spans
// lines); a cell without quotes is all up to the next separator. Either is trimmed of blanks.
struct Cell {
  std::string text;        // without its quotes, a doubled quote one
  std::size_t begin, end;  // its bytes in the row, quotes included, blanks not
  bool quoted;
  int column() const { return static_cast<int>(begin) + 1; }  // from 1, as faults count
};

// The cells of a row in dialect; a quote left open, or text after a closing quote, adds its
// fault (false).
bool splitcells(Faults& faults, std::string_view row, const RowDialect& dialect,
                std::vector<Cell>& cells);

// The header row of a card or the notes read: its dialect, its cells split and the columns
// they name of layout, columns the count of its cells; false, its faults added, where the
// rows after it cannot be read.
bool readheaderrow(Faults& faults, std::string_view row, const ColumnLayout& layout,
                   RowDialect& dialect, std::vector<Cell>& cells, ColumnHeader& h,
                   std::size_t& columns);

// The cells of a row, one for each of the columns the header names. A configuration named
// last is free text, its separators its own; where leftoff allows (the notes), it may be left
// off. False, with the fault, where the count is still off: with commas between the cells,
// where as many cells too many are numbers written with a decimal comma, that is said.
bool rowvalues(Faults& faults, std::string_view row, std::string_view content,
               const RowDialect& dialect, const ColumnHeader& h, std::size_t columns, bool leftoff,
               std::vector<Cell>& cells);

// A cell's number in dialect: readnumber's C notation, but for the decimal mark. Between
// semicolons it is the comma, and a point is refused (a spreadsheet's thousands separator
// there: 2.500 may be 2500); between commas it is the point, and a quoted cell may give a
// comma instead ("86,9"), unless three digits follow it (1,500 may be a thousands
// separator). False where the cell is no number, with why in hint ("" where the plain
// "is not a number" says all).
bool readcell(const Cell& cell, const RowDialect& dialect, double& value, std::string& hint);

// Whether the first row of a file's head that is neither blank nor a comment names one of
// the columns of layout, in either dialect and with its names quoted or not, or the head
// holds no such row yet (the reader then says what is missing).
bool namesacolumn(std::string_view head, const ColumnLayout& layout);

}  // namespace vestrel
