#include "pointfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "core/text.h"
#include "files/openinput.h"
#include "flightlog/flightlog.h"
#include "flightlog/input.h"
#include "flightlog/legs.h"

namespace vestrel {

namespace {

// A card's faults in one line: the first, and how many more. The list ends, past its
// limit, in a line "name: N more faults not listed".
std::string firstfault(const std::string& faults, const std::string& name) {
  const std::size_t end = faults.find('\n');
  if (end == std::string::npos) return faults;
  long long more = 0;
  for (std::size_t at = end; at != std::string::npos; at = faults.find('\n', at + 1)) ++more;
  const std::string_view last = std::string_view(faults).substr(faults.rfind('\n') + 1);
  const std::string_view count = last.substr(std::min(last.size(), name.size() + 2));
  long long notlisted = 0;
  const auto [stop, error] = std::from_chars(count.data(), count.data() + count.size(), notlisted);
  if (last.substr(0, name.size() + 2) == name + ": " && error == std::errc() &&
      std::string_view(stop, count.data() + count.size() - stop).substr(0, 11) == " more fault")
    more += notlisted - 1;
  return faults.substr(0, end) + " (and " + std::to_string(more) +
         (more == 1 ? " more fault)" : " more faults)");
}

}  // namespace

PointsFile readpointsfile(const QString& path) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  InputFile input =
      openflightinput(QFile::encodeName(path).toStdString(), name, {pointfilelimit, false});
  PointsFile file;
  try {
    FlightInput read = readinput(input);
    file.points = std::move(read.points);
    if (read.kind == InputKind::track) {
      FlightLog& track = *read.log;
      if (track.legs.empty())
        throw std::runtime_error(name + ": no steady leg of " + fixedtext(track.leastleg, 0, 0) +
                                 " s or more in the track");
      file.track = true;
      file.groups = legsbytime(track.legs);
      file.legs = std::move(track.legs);
    } else if (read.log) {
      const FlightLog& log = *read.log;
      if (file.points.empty())
        throw std::runtime_error(name + ": no speed point in the log, " +
                                 std::to_string(log.legs.size()) +
                                 (log.legs.size() == 1 ? " steady leg" : " steady legs"));
      for (const SpeedPointFound& p : log.points)
        file.times.push_back(log.legs[p.legs.front()].starttext + " to " +
                             log.legs[p.legs.back()].endtext);
      if (log.format.magnetic && std::isnan(log.format.variation))
        file.note = "its tracks are magnetic, and so is the wind's direction";
    }
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(firstfault(e.what(), name));
  }
  return file;
}

}  // namespace vestrel
