// The text of a card or of the pilot's notes, a row at a time: CSV under a header row that
// names the columns, blank lines and lines starting with # passed over, within a card's
// limits (card.h) so that any file read as one costs bounded time and memory.
#pragma once

#include <cstddef>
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

// The values of a row, one for each of the columns the header names. A configuration named
// last is free text, its commas its own; where leftoff allows (the notes), it may be left off.
// False, with the fault, where the count is still off.
bool rowvalues(Faults& faults, std::string_view row, std::string_view content,
               const ColumnHeader& h, std::size_t columns, bool leftoff,
               std::vector<std::string_view>& values);

// Whether the first row of a file's head that is neither blank nor a comment names one of
// the columns of layout, or the head holds no such row yet (the reader then says what is
// missing).
bool namesacolumn(std::string_view head, const ColumnLayout& layout);

}  // namespace vestrel
