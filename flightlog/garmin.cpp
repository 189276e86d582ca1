#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "files/openinput.h"
#include "files/textinput.h"
#include "flightlog/logfamily.h"
#include "flightlog/logtext.h"

namespace vestrel {

namespace {

constexpr std::size_t productlength = 64;  // characters of the product name kept

// The row a Garmin log opens on, as it is told.
enum Opening {
  wholeheader,   // its own first line, "#airframe_info,..."
  cutfirstline,  // the row of units or of long names
  cuttwolines,   // the short column names
};

std::string product(std::string_view airframeinfo) {
  constexpr std::string_view key = "product=\"";
  const std::size_t at = airframeinfo.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view value = airframeinfo.substr(at + key.size());
  value = value.substr(0, value.find('"'));
  return std::string(value.substr(0, productlength));
}

// The value of key in the "#airframe_info" line, its fields key="value" (or key=value) between
// commas: empty where none, or where it is longer than airframelength or no printable text of
// a line.
std::string infovalue(std::string_view airframeinfo, std::string_view key) {
  for (std::string_view field : splitfields(airframeinfo)) {
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos || lowercase(trimmed(field.substr(0, equals))) != key)
      continue;
    std::string_view value = trimmed(field.substr(equals + 1));
    const bool quoted = !value.empty() && value.front() == '"';
    if (quoted && (value.size() < 2 || value.back() != '"')) return {};  // a comma within it
    if (quoted) value = trimmed(value.substr(1, value.size() - 2));
    if (value.find('"') != std::string_view::npos) return {};
    if (value.empty() || value.size() > airframelength || !textfault(value).empty()) return {};
    return std::string(value);
  }
  return {};
}

// The airframe a log names: its registration (a touch-screen EFIS's aircraft_ident), else the
// flight deck's own serial (system_id), which stays with the airframe; a type's name
// (airframe_name, "Skyhawk") is no airframe of its own.
std::string airframeof(std::string_view airframeinfo) {
  std::string ident = infovalue(airframeinfo, "aircraft_ident");
  return ident.empty() ? infovalue(airframeinfo, "system_id") : ident;
}

bool startsrow(std::string_view line, std::string_view start) {
  return lowercase(trimmed(line).substr(0, start.size())) == start;
}

// The row of short column names, by its clock: "Lcl Date, Lcl Time, ...".
bool namesrow(std::string_view line) {
  for (std::string_view f : splitfields(line))
    if (lowercase(f) == "lcl time") return true;
  return false;
}

// A row that comes before the short names: the flight decks' units ("#yyy-mm-dd, hh:mm:ss,
// ...") or the EFIS's long names with units ("Date (yyyy-mm-dd),Time (hh:mm:ss),...").
bool unitsornames(std::string_view line) {
  return startsrow(line, "#yyy-mm-dd") || startsrow(line, "#yyyy-mm-dd") ||
         startsrow(line, "date (yyyy-mm-dd)");
}

// The columns from the row of units or long names, where the log has one (unitsgiven), and
// the row of short names.
LogHeader columnsof(bool unitsgiven, std::string_view unitstext, long long unitline,
                    std::string_view line) {
  LogHeader header;
  std::string_view unitsview = trimmed(unitstext);
  const bool unitsrow = !unitsview.empty() && unitsview.front() == '#';
  if (unitsrow) unitsview.remove_prefix(1);
  const std::vector<std::string_view> units = splitfields(unitsview);
  const std::vector<std::string_view> fields = splitfields(line);
  std::string_view name, unit;
  bool setting = false;  // the decks' altimeter setting, BaroA (the EFIS's is Baro)
  for (std::size_t i = 0; i < fields.size(); ++i) {
    LogColumn c{std::string(fields[i]), "", "", unitline};
    setting = setting || lowercase(fields[i]) == "baroa";
    if (unitsgiven && i < units.size()) {
      if (unitsrow) {
        c.unit = std::string(units[i]);
      } else {
        splitunit(units[i], name, unit);
        c.longname = std::string(name);
        c.unit = std::string(unit);
      }
    }
    header.columns.push_back(c);
  }
  // A flight deck's tracks are magnetic, the EFIS's true. Without the row that tells them,
  // the decks' own name of the setting does.
  header.magnetic = unitsgiven ? unitsrow : setting;
  return header;
}

}  // namespace

bool knowsgarminlog(std::string_view head, int& opening) {
  if (crlineends(head)) return false;
  const std::string_view first = firstline(head);
  if (first.substr(0, 14) == "#airframe_info")
    opening = wholeheader;
  else if (namesrow(first))
    opening = cuttwolines;
  else if (unitsornames(first))
    opening = cutfirstline;
  else
    return false;
  return true;
}

LogHeader readgarminheader(LogLines& in, std::string_view first, int opening, LogFormat& format) {
  std::string_view line;
  bool cutshort, stop;
  // Without its first line (cut by a converter, or edited in a spreadsheet), the log opens
  // on the row of units or long names, or on the short names themselves.
  if (opening == cuttwolines) return columnsof(false, {}, in.line, first);
  if (opening == cutfirstline) {
    const long long unitline = in.line;
    const std::string unitstext(first);
    if (!in.next(line, cutshort, stop) || stop)
      throw in.fault(in.line, "the log ends before its column names");
    return columnsof(true, unitstext, unitline, line);
  }
  format.product = product(first);
  format.airframe = airframeof(first);
  // A row of units (flight decks, starting with #) or of long names with units (the EFIS),
  // then the short names.
  if (!in.next(line, cutshort, stop) || stop)
    throw in.fault(in.line, "the log ends before its column names");
  const long long unitline = in.line;
  const std::string unitstext(line);
  if (!in.next(line, cutshort, stop) || stop)
    throw in.fault(in.line, "the log ends before its column names");
  return columnsof(true, unitstext, unitline, line);
}

}  // namespace vestrel
