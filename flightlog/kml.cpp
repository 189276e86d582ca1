// KML tracks: gx:Track's when and gx:coord, and the gx:SimpleArrayData arrays of a tablet's
// track log (course, speed_kts, altitude, bank), which may follow the track.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/checkedmath.h"
#include "flightlog/geodesy.h"
#include "flightlog/track.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

constexpr float none = std::numeric_limits<float>::quiet_NaN();

// The arrays read, by their names; each value as a point takes it (nan where not).
enum Array { acourse, aspeed, aaltitude, abank, arrays };
constexpr std::array<const char*, arrays> arraynames{"course", "speed_kts", "altitude", "bank"};

float arrayvalue(Array a, double v) {
  const bool fits = a == acourse  ? v >= 0 && v <= 360
                    : a == aspeed ? v >= 0 && v <= 1000
                    : a == abank  ? v >= -180 && v <= 180
                                  : std::isfinite(v);
  return fits ? static_cast<float>(v) : none;
}

// A point held until the arrays that may follow it are read.
struct Point {
  double time = nan;                                     // s, of the track
  double latitude = nan, longitude = nan, height = nan;  // deg, deg, ft
  std::array<float, arrays> values{none, none, none, none};
  long long line = 0;
};

struct Track {
  std::size_t first = 0, count = 0;  // its points
};

// An array read into the points from offset on: kept only where it is as long as the points
// it goes with.
struct ArrayRead {
  Array which;
  std::size_t offset, length;
  int track;  // the track it lies in; -1 for all the file's points
};

enum Text { tnone, twhen, tcoord, tmode, tvalue };

struct KmlReader {
  const std::string& name;
  TrackDays days{};
  std::vector<Point> points{};
  std::vector<Track> tracks{};
  std::vector<ArrayRead> arraysread{};
  int trackdepth = 0;  // of the open gx:Track; 0 while none
  std::size_t whens = 0, coords = 0;
  bool relative = false;  // the open track's heights are above the ground, not the sea
  int arraydepth = 0;     // of the open array; 0 while none
  ArrayRead array{acourse, 0, 0, -1};
  Text text = tnone;
  int textdepth = 0;
  std::string value{};
  long long line = 0;

  Point& point(std::size_t index) {
    if (index >= points.size()) {
      if (points.size() >= trackfixesmax)
        throw trackfault(
            name, line,
            "more than " + std::to_string(trackfixesmax) + " points in the track: not read");
      points.resize(index + 1);
    }
    return points[index];
  }

  void endtrack() {
    Track t{tracks.empty() ? 0 : tracks.back().first + tracks.back().count,
            std::max(whens, coords)};
    if (relative)
      for (std::size_t i = t.first; i < t.first + t.count; ++i) points[i].height = nan;
    tracks.push_back(t);
    trackdepth = 0;
  }

  void endtext(const XmlToken& xml) {
    const std::size_t first = tracks.empty() ? 0 : tracks.back().first + tracks.back().count;
    switch (text) {
      case twhen: {
        Point& p = point(first + whens++);
        long long day;
        double seconds;
        if (readisotime(value, day, seconds)) p.time = tracktime(days, day, seconds);
        if (p.line == 0) p.line = xml.line;
        break;
      }
      case tcoord: {
        Point& p = point(first + coords++);
        p.line = xml.line;
        // Longitude, latitude and height, m, apart by blanks.
        std::array<double, 3> v{nan, nan, nan};
        std::string_view rest = stripped(value);
        for (std::size_t i = 0; i < v.size() && !rest.empty(); ++i) {
          const std::size_t end = rest.find_first_of(" \t\r\n");
          v[i] = numberof(rest.substr(0, end));
          rest = stripped(rest.substr(std::min(end, rest.size())));
        }
        if (v[0] >= -180 && v[0] <= 180 && v[1] >= -90 && v[1] <= 90) {
          p.longitude = v[0];
          p.latitude = v[1];
        }
        p.height = v[2] * metrestofeet;
        break;
      }
      case tmode:
        if (stripped(value) == "relativeToGround" || stripped(value) == "relativeToSeaFloor")
          relative = true;
        break;
      case tvalue: {
        const std::size_t index = array.offset + array.length++;
        if (index < points.size())
          points[index].values[array.which] = arrayvalue(array.which, numberof(value));
        break;
      }
      case tnone:
        break;
    }
    text = tnone;
  }

  void start(const XmlToken& xml) {
    const int depth = xml.depth;
    const auto is = [&xml](const char* n) { return xml.name == n; };
    Text wanted = tnone;
    if (trackdepth == 0 && is("Track")) {
      trackdepth = depth;
      whens = coords = 0;
      relative = false;
    } else if (trackdepth > 0 && is("when")) {
      wanted = twhen;
    } else if (trackdepth > 0 && is("coord")) {
      wanted = tcoord;
    } else if (trackdepth > 0 && (is("altitudeMode"))) {
      wanted = tmode;
    } else if (arraydepth == 0 && is("SimpleArrayData")) {
      const std::string_view named = attribute(xml, "name");
      for (int a = 0; a < arrays; ++a) {
        if (named != arraynames[static_cast<std::size_t>(a)]) continue;
        arraydepth = depth;
        const bool intrack = trackdepth > 0;
        array = {static_cast<Array>(a),
                 intrack ? (tracks.empty() ? 0 : tracks.back().first + tracks.back().count) : 0, 0,
                 intrack ? static_cast<int>(tracks.size()) : -1};
      }
    } else if (arraydepth > 0 && depth == arraydepth + 1 && is("value")) {
      wanted = tvalue;
    }
    if (wanted != tnone && text == tnone) {
      text = wanted;
      textdepth = depth;
      value.clear();
    }
  }

  void token(const XmlToken& xml) {
    line = xml.line;
    const int depth = xml.depth;
    if (xml.kind == XmlKind::start) {
      start(xml);
    } else if (xml.kind == XmlKind::text) {
      if (text != tnone) appendtext(value, xml.text);
    } else {
      if (text != tnone && depth == textdepth) endtext(xml);
      if (arraydepth > 0 && depth == arraydepth) {
        arraysread.push_back(array);
        arraydepth = 0;
      }
      if (trackdepth > 0 && depth == trackdepth) endtrack();
    }
  }

  // Arrays of another length than their points are left unread.
  void checkarrays() {
    for (const ArrayRead& a : arraysread) {
      const std::size_t length =
          a.track >= 0 ? tracks[static_cast<std::size_t>(a.track)].count : points.size();
      if (a.length == length) continue;
      for (std::size_t i = a.offset; i < std::min(points.size(), a.offset + a.length); ++i)
        points[i].values[a.which] = none;
    }
  }
};

}  // namespace

bool iskml(std::string_view head) { return rootelement(head) == "kml"; }

void readkml(std::istream& in, const std::string& name, FlightLog& log, const TrackFixes& fix) {
  KmlReader k{name};
  long long rootline = 1;
  const bool whole = readxml(
      in, name, [&k](const XmlToken& xml) { k.token(xml); }, rootline);
  // An array cut short is of another length than its points.
  if (!whole && k.arraydepth > 0) k.arraysread.push_back(k.array);
  if (!whole && k.trackdepth > 0) {
    // Cut inside a track: the points that have their times and not yet their positions,
    // or the other way round, are lost with the rest of the file.
    const std::size_t lost = std::max(k.whens, k.coords) - std::min(k.whens, k.coords);
    k.whens = k.coords = std::min(k.whens, k.coords);
    k.points.resize(k.points.size() - lost);
    log.rows += static_cast<long long>(lost);
    log.cut += static_cast<long long>(lost);
    k.endtrack();
  }
  if (k.tracks.empty())
    throw trackfault(name, rootline,
                     "no gx:Track: a KML file without a track of times and positions is not "
                     "read");
  k.checkarrays();
  if (k.days.started) log.date = datetext(k.days.first);
  for (const Point& p : k.points) {
    ++log.rows;
    if (std::isnan(p.time)) {
      ++log.notime;
      continue;
    }
    const std::string clock = clocktext(p.time);
    const double height =
        std::isnan(p.height) ? static_cast<double>(p.values[aaltitude]) : p.height;
    fix({p.time, clock, p.line, p.latitude, p.longitude, height,
         static_cast<double>(p.values[aspeed]), static_cast<double>(p.values[acourse]),
         static_cast<double>(p.values[abank])});
  }
  if (log.rows == 0) throw trackfault(name, rootline, "no point in the gx:Track");
}

}  // namespace vestrel
