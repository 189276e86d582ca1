#include <string>
#include <string_view>

#include "core/text.h"
#include "files/openinput.h"
#include "files/textinput.h"
#include "flightlog/logfamily.h"
#include "flightlog/logtext.h"

namespace vestrel {

bool isdynonlog(std::string_view head) {
  if (crlineends(head)) return false;
  for (std::string_view f : splitfields(firstline(head))) {
    const std::string name = lowercase(f);
    if (name == "session time" || name == "gps date & time") return true;
  }
  return false;
}

LogHeader readdynonheader(LogLines& in, std::string_view first, int, LogFormat&) {
  LogHeader header;
  std::string_view name, unit;
  for (std::string_view f : splitfields(first)) {
    splitunit(f, name, unit);
    header.columns.push_back({"", std::string(name), std::string(unit), in.line});
  }
  return header;
}

}  // namespace vestrel
