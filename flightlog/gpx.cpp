// GPX 1.0 and 1.1 tracks: trk, trkseg, trkpt.
#include <cmath>
#include <limits>
#include <string>

#include "core/checkedmath.h"
#include "flightlog/geodesy.h"
#include "flightlog/track.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

// The texts of one trkpt.
struct Point {
  int depth = 0;  // of the trkpt; 0 while none is open
  long long line = 0;
  double latitude = nan, longitude = nan;
  std::string time, ele, speed, course;
};

double within(double v, double least, double most) { return v >= least && v <= most ? v : nan; }

}  // namespace

bool isgpx(std::string_view head) { return rootelement(head) == "gpx"; }

void readgpx(std::istream& in, const std::string& name, FlightLog& log, const TrackFixes& fix) {
  TrackDays days;
  Point point;
  std::string* text = nullptr;  // the text being read
  int textdepth = 0;
  const auto handon = [&] {
    ++log.rows;
    long long day;
    double seconds;
    if (!readisotime(point.time, day, seconds)) {
      ++log.notime;
      return;
    }
    const double time = tracktime(days, day, seconds);
    if (log.date.empty()) log.date = datetext(days.first);
    const std::string clock = clocktext(time);
    const double latitude = within(point.latitude, -90, 90);
    const double longitude = within(point.longitude, -180, 180);
    fix({time, clock, point.line, std::isnan(longitude) ? nan : latitude,
         std::isnan(latitude) ? nan : longitude, numberof(point.ele) * metrestofeet,
         within(numberof(point.speed), 0, 1000) * metrespersecondtoknots,
         within(numberof(point.course), 0, 360), nan});
  };
  const auto token = [&](const XmlToken& xml) {
    const int depth = xml.depth;
    if (xml.kind == XmlKind::text) {
      if (text) appendtext(*text, xml.text);
      return;
    }
    if (xml.kind == XmlKind::end) {
      if (text && depth == textdepth) text = nullptr;
      if (point.depth > 0 && depth == point.depth) {
        handon();
        point.depth = 0;
      }
      return;
    }
    const std::string_view local = xml.name;
    if (point.depth == 0) {
      if (local == "trkpt")
        point =
            Point{depth, xml.line, attributenumber(xml, "lat"), attributenumber(xml, "lon"), {}, {},
                  {},    {}};
      return;
    }
    // The time and height are the point's own; a speed and course may be in an extension.
    std::string* into = nullptr;
    if (depth == point.depth + 1 && local == "time") into = &point.time;
    if (depth == point.depth + 1 && local == "ele") into = &point.ele;
    if (local == "speed") into = &point.speed;
    if (local == "course") into = &point.course;
    if (into && into->empty() && !text) {
      text = into;
      textdepth = depth;
    }
  };
  long long rootline = 1;
  if (!readxml(in, name, token, rootline) && point.depth > 0) {
    ++log.rows;
    ++log.cut;
  }
  if (log.rows == 0)
    throw trackfault(name, rootline,
                     "no track point (trkpt): a GPX file of waypoints or routes holds no track");
}

}  // namespace vestrel
