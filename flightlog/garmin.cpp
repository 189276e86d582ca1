#include <string>
#include <string_view>
#include <vector>

#include "files/openinput.h"
#include "files/textinput.h"
#include "flightlog/logfamily.h"

namespace vestrel {

namespace {

constexpr std::size_t productlength = 64;  // characters of the product name kept

std::string product(std::string_view airframeinfo) {
  constexpr std::string_view key = "product=\"";
  const std::size_t at = airframeinfo.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view value = airframeinfo.substr(at + key.size());
  value = value.substr(0, value.find('"'));
  return std::string(value.substr(0, productlength));
}

}  // namespace

bool isgarminlog(std::string_view head) {
  return !crlineends(head) && firstline(head).substr(0, 14) == "#airframe_info";
}

LogHeader readgarminheader(LogLines& in, std::string_view first, LogFormat& format) {
  format.product = product(first);
  // A row of units (flight decks, starting with #) or of long names with units (the EFIS),
  // then the short names.
  std::string_view line;
  bool cutshort, stop;
  if (!in.next(line, cutshort, stop) || stop)
    throw in.fault(in.line, "the log ends before its column names");
  const long long unitline = in.line;
  const std::string unitstext(line);
  if (!in.next(line, cutshort, stop) || stop)
    throw in.fault(in.line, "the log ends before its column names");
  LogHeader header;
  std::string_view unitsview = trimmed(unitstext);
  header.unitsrow = !unitsview.empty() && unitsview.front() == '#';
  if (header.unitsrow) unitsview.remove_prefix(1);
  const std::vector<std::string_view> units = splitfields(unitsview);
  const std::vector<std::string_view> fields = splitfields(line);
  std::string_view name, unit;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    LogColumn c{std::string(fields[i]), "", "", unitline};
    if (i < units.size()) {
      if (header.unitsrow) {
        c.unit = std::string(units[i]);
      } else {
        splitunit(units[i], name, unit);
        c.longname = std::string(name);
        c.unit = std::string(unit);
      }
    }
    header.columns.push_back(c);
  }
  return header;
}

}  // namespace vestrel
