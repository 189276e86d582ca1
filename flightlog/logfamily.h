// What differs between the families of data log: how each is told from its first line and
// how its header gives the columns and their units, each family in a file of its own
// (garmin.cpp, dynon.cpp) and its row of the readers' table (input.cpp). Everything after
// the header, the rows read into samples, is common to them (read.cpp).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/textinput.h"
#include "flightlog/flightlog.h"

namespace vestrel {

// The lines of a log as its readers take them, counted for messages.
struct LogLines {
  LineReader& lines;
  const std::string& name;
  long long line = 0;  // of the line read last

  std::runtime_error fault(long long at, const std::string& what) const;
  // The next line, NUL bytes and what follows them dropped (a log cut by a power loss ends
  // in them). False at the end of the log. cutshort: the line may have been cut (it is the
  // last, or NUL bytes cut it); stop: nothing follows it.
  bool next(std::string_view& line, bool& cutshort, bool& stop);
};

struct LogColumn {
  std::string shortname, longname;  // as written; either may be empty
  std::string unit;
  long long unitline;  // the line that gives the unit
};

struct LogHeader {
  std::vector<LogColumn> columns;
  bool magnetic = false;  // the family's tracks are magnetic, unless their unit says true
};

// A long column name split into its name and the unit in its closing parentheses.
void splitunit(std::string_view field, std::string_view& name, std::string_view& unit);

// The first line of a log, a byte-order mark dropped. Throws "name:1: empty: not a data log"
// where it has none, as in.next throws where it cannot be read.
std::string firstlogline(LogLines& in);

// The log whose first line in has read: its header by the family's reader of rules, with what
// its row learned of the file's first bytes, then its rows, into its legs and speed points.
// Throws as readflightlog does (flightlog.h); options are checked before.
FlightLog readlogrows(LogLines& in, std::string_view first, const FormatRules& rules, int learned,
                      const FlightLogOptions& options);

// Garmin CSV data logs: a "#airframe_info," line, then a row of units (flight decks,
// starting with #) or of long names with units (the touch-screen EFIS), then the short
// column names. Without the first line (edited in a spreadsheet, or cut by a converter) the
// log opens on the row of units or long names, or on the short names ("Lcl Date,Lcl Time,
// ..."): it is read by those names, in the family's usual units. Which row it opens on is
// learned as the log is told, in opening, and its header read by it.
bool knowsgarminlog(std::string_view head, int& opening);
LogHeader readgarminheader(LogLines& in, std::string_view first, int opening, LogFormat& format);

// Dynon SkyView user data logs: one header row, the units in parentheses; tracks true.
bool isdynonlog(std::string_view head);
LogHeader readdynonheader(LogLines& in, std::string_view first, int, LogFormat& format);

}  // namespace vestrel
