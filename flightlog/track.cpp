#include "flightlog/track.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include "core/angles.h"
#include "core/checkedmath.h"
#include "flightlog/course.h"
#include "flightlog/geodesy.h"
#include "flightlog/legs.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

// The head already read, then the rest of the stream.
struct Rejoined : std::streambuf {
  std::string head;
  std::istream& rest;
  bool headgiven = false;
  std::vector<char> block;

  Rejoined(std::string h, std::istream& r) : head(std::move(h)), rest(r), block(xmlblock) {}

  int_type underflow() override {
    if (!headgiven) {
      headgiven = true;
      if (!head.empty()) {
        setg(head.data(), head.data(), head.data() + head.size());
        return traits_type::to_int_type(head[0]);
      }
    }
    rest.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (rest.bad()) throw std::ios_base::failure("cannot be read on");
    const std::streamsize got = rest.gcount();
    if (got <= 0) return traits_type::eof();
    setg(block.data(), block.data(), block.data() + got);
    return traits_type::to_int_type(block[0]);
  }
};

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

TrackFamily trackfamily(std::string_view head) {
  if (isgpx(head)) return TrackFamily::gpx;
  if (iskml(head)) return TrackFamily::kml;
  if (isnmea(head)) return TrackFamily::nmea;
  return TrackFamily::none;
}

FlightLog readtrack(std::istream& in, const std::string& name, const FlightLogOptions& options) {
  if (!(options.leastleg > 0 && std::isfinite(options.leastleg)))
    throw std::invalid_argument("the shortest leg must be a positive number of seconds");
  std::string head(trackheadbytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) throw trackfault(name, 1, "cannot be read");
  head.resize(static_cast<std::size_t>(in.gcount()));

  FlightLog log;
  log.leastleg = options.leastleg;
  log.format.track = trackfamily(head);
  if (log.format.track == TrackFamily::none)
    throw trackfault(name, 1,
                     head.empty() ? "empty: not a track"
                                  : "not a track: neither GPX, KML nor NMEA 0183 sentences");
  TrackLegs legs{name, log, {}};
  legs.detector.leastleg = options.leastleg;
  const TrackFixes fix = [&legs](const TrackFix& f) { legs.add(f); };
  Rejoined whole(std::move(head), in);
  std::istream rejoined(&whole);
  switch (log.format.track) {
    case TrackFamily::gpx:
      readgpx(rejoined, name, log, fix);
      break;
    case TrackFamily::kml:
      readkml(rejoined, name, log, fix);
      break;
    case TrackFamily::nmea:
      readnmea(rejoined, name, log, fix);
      break;
    case TrackFamily::none:
      break;
  }
  endlegs(legs.detector);
  log.legs = std::move(legs.detector.legs);
  log.points = formpoints(log.legs);
  return log;
}

}  // namespace vestrel
