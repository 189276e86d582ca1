#include "flightlog/track.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/angles.h"
#include "core/checkedmath.h"
#include "flightlog/course.h"
#include "flightlog/geodesy.h"
#include "flightlog/legs.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

// The fixes of a track into its course, its legs and its counts.
struct TrackLegs {
  const std::string& name;
  FlightLog& log;
  LegDetector detector;
  double lasttime = nan, lastlatitude = nan, lastlongitude = nan;  // of the last position

  void add(const TrackFix& f) {
    const bool placed = !std::isnan(f.latitude) && !std::isnan(f.longitude);
    double groundspeed = f.groundspeed, track = f.course;
    const bool own = !std::isnan(groundspeed) && !std::isnan(track);
    if (!own) {
      // The velocity from the last position, where it is recent.
      groundspeed = track = nan;
      const double seconds = f.time - lasttime;
      if (placed && seconds > 0 && seconds <= leggap) {
        const EastNorth d = eastnorth(lastlatitude, lastlongitude, f.latitude, f.longitude);
        groundspeed = std::hypot(d.east, d.north) / seconds * metrespersecondtoknots;
        track = direction(d.east, d.north);
      }
    }
    if (placed) {
      lasttime = f.time;
      lastlatitude = f.latitude;
      lastlongitude = f.longitude;
    }
    addtocourse(log.course, f.time, {track, groundspeed, nan, f.height});
    if (!placed || std::isnan(groundspeed) || std::isnan(track)) {
      ++log.novalue;
      return;
    }
    LogSample x{f.time, f.clock, f.line, nan, groundspeed, track, nan, nan, f.bank, nan};
    x.latitude = f.latitude;
    x.longitude = f.longitude;
    x.height = f.height;
    x.ownvelocity = own;
    addsample(detector, x);
    if (detector.legs.size() > loglegsmax)
      throw trackfault(
          name, f.line,
          "more than " + std::to_string(loglegsmax) + " steady legs: not the track of a flight");
  }
};

}  // namespace

FlightLog readtrackfixes(std::istream& in, const std::string& name, const FormatRules& rules,
                         const FlightLogOptions& options) {
  FlightLog log;
  log.leastleg = options.leastleg;
  log.format.rules = &rules;
  TrackLegs legs{name, log, {}};
  legs.detector.leastleg = options.leastleg;
  rules.fixes(in, name, log, [&legs](const TrackFix& f) { legs.add(f); });
  endlegs(legs.detector);
  log.legs = std::move(legs.detector.legs);
  log.points = formpoints(log.legs);
  return log;
}

}  // namespace vestrel
