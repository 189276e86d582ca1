// The faults of a card or of the pilot's notes, gathered as they are found and listed as a
// compiler lists them, one a line in the order of the file: "name:line:column: what is
// wrong" (without the column where the whole line is at fault, "name: what is wrong" for the
// whole file); past cardfaultlimit of them, one more line says how many more there are.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

constexpr std::size_t cardfaultlimit = 20;  // faults listed before the rest are counted

struct Fault {
  int line;
  int column;  // from 1; 0 where the whole line is at fault
  std::string what;
};

// The faults of a file as they are found, a line at a time; the first cardfaultlimit of
// them in the order of the file are listed, the rest counted.
struct Faults {
  const std::string& name;  // the file's, for the messages
  int line = 0;             // the line being read
  std::vector<Fault> listed;
  std::vector<Fault> ofline;  // the faults of the line being read, in any order
  std::size_t more = 0;

  void add(int column, const std::string& what);
  // At the end of a line: its faults, left to right, after those of the lines before.
  void endline();
  // Faults found at the end, each on an earlier line: merged into the order of the file.
  void addlate(std::vector<Fault> late);
  bool any() const;
  // Every fault listed, one a line.
  std::runtime_error error() const;
  // A fault of the whole file: "name: what".
  std::runtime_error filefault(const std::string& what) const;
};

// A field as a fault quotes it: "'8O'", shown as shownfield shows it.
std::string quoted(std::string_view field);

// "a, b or c" with conjunction " or ", "a, b and c" with " and ".
std::string listof(const std::vector<std::string_view>& names, const char* conjunction);

}  // namespace vestrel
