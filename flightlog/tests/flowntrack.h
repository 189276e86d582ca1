// Tracks of flights flown in the forward model, as a tablet, a phone or a panel GPS records
// them: the positions the ground velocity carries the airplane to, a fix a row, with the
// speed, course, height and bank each format holds, noise on each, and each format's
// rounding of positions; and, on request, as a tablet app writes them, with positions a
// second stale, extra fixes between its own and noise on every position.
#pragma once

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "flightlog/geodesy.h"
#include "flownlog.h"

namespace vestrel {

enum class TrackLayout {
  gpx11,           // GPX 1.1, positions, heights and times only
  gpx11extension,  // GPX 1.1 with a speed and course in each point's extension
  gpx10,           // GPX 1.0, speed and course in each point
  kml,             // a tablet's KML: gx:Track, then arrays of course, speed, altitude, bank
  nmea,            // NMEA 0183, RMC and GGA each second
  kmlpositions,    // a phone app's KML: gx:Track of times and positions, no arrays
};

// How the fixes are recorded. By default a fix every 1 / rate s (FlownLog::rate) at the
// exact position of its time. Otherwise as a phone's or a tablet's app records them: the GPS
// solves a position each second; the app writes a fix every 1 / rate s (a whole number of
// seconds) carrying the last solution's position, stale by up to a second, and writes some
// solutions as fixes of their own between (fresh, so off its step, some under half a second
// after its fix, and the app's next fix then repeats their position); every solution off by
// white noise.
struct TrackRecorder {
  double noise = 0;   // m: one sigma of each position's east and north error
  double stale = 0;   // s: the app's fixes carry the solution this much before their time
  double extras = 0;  // of the solutions, the share also written as fixes of their own
  unsigned seed = 20250101;
};

namespace flown {

constexpr double geoidheight = 120;  // ft: the height above the pressure altitude flown

inline std::string printed(const char* format, double a, double b = 0, double c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// "2024-05-04T10:00:00Z", with hundredths of a second where the clock has them.
inline std::string isotime(double clock) {
  const double whole = std::floor(clock);
  std::string text = "2024-05-04T" + flown::clocktext(whole);
  if (clock != whole) text += printed("%.2f", clock - whole).substr(1);
  return text + "Z";
}

inline std::string nmeasentence(const std::string& body) {
  unsigned sum = 0;
  for (char ch : body) sum ^= static_cast<unsigned char>(ch);
  const char* hex = "0123456789ABCDEF";
  return "$" + body + "*" + hex[sum >> 4] + hex[sum & 15] + "\r\n";
}

// "ddmm.mmmmm,N" of a latitude or "dddmm.mmmmm,E" of a longitude.
inline std::string nmeaangle(double angle, bool latitude) {
  const double a = std::fabs(angle);
  double degrees = std::floor(a), minutes = std::round((a - degrees) * 60 * 1e5) / 1e5;
  if (minutes >= 60) degrees += 1, minutes -= 60;
  const char* hemisphere = latitude ? (angle < 0 ? "S" : "N") : (angle < 0 ? "W" : "E");
  return printed(latitude ? "%02.0f%08.5f" : "%03.0f%08.5f", degrees, minutes) + "," + hemisphere;
}

// n attributes of an XML tag, each of its own name: ' a0="" a1="" ... a9="" aa="" ...',
// numbered in hex.
inline std::string attributes(std::size_t n) {
  std::string text;
  char name[24];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, " a%zx=\"\"", i);
    text += name;
  }
  return text;
}

}  // namespace flown

// The track's text, and when each leg was steady.
inline std::string flowntrack(const FlownLog& f, TrackLayout layout, FlownTruth* truth = nullptr,
                              const TrackRecorder& recorder = {}) {
  using flown::printed;
  const FlownTimeline timeline = flowntimeline(f, truth);
  std::mt19937 generator(20241031);
  const auto noise = [&](double size) {
    return f.noise * size * (2.0 * generator() / 4294967295.0 - 1);
  };
  // The ground velocity at s from the first row: kt, deg true.
  const auto velocity = [&](double s) {
    const FlownState at = flownstate(f, timeline, s);
    if (!at.flying) return std::pair<double, double>{0, 0};
    return gndspeedtrack(at.kias + flowncurve(at.kias), at.heading, at.alt, f.tempF, f.windfrom,
                         f.windspeed);
  };

  std::string text, arrays[4];  // KML's course, speed_kts, altitude, bank
  switch (layout) {
    case TrackLayout::gpx11:
    case TrackLayout::gpx11extension:
      text =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<gpx version=\"1.1\" creator=\"flown\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
          "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\">\n"
          " <trk><name>flown</name><trkseg>\n";
      break;
    case TrackLayout::gpx10:
      text =
          "<?xml version=\"1.0\"?>\n"
          "<gpx version=\"1.0\" creator=\"flown\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
          "<trk><trkseg>\n";
      break;
    case TrackLayout::kml:
    case TrackLayout::kmlpositions:
      text =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<kml xmlns=\"http://www.opengis.net/kml/2.2\"  "
          "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n"
          "    <Document>\n        <Placemark>\n            <gx:Track>\n"
          "                <altitudeMode>absolute</altitudeMode>\n";
      break;
    case TrackLayout::nmea:
      break;
  }

  // The fixes: s from the first row, and the position written.
  struct Row {
    double s, latitude, longitude;
  };
  std::vector<Row> rowsof;
  const int rows = static_cast<int>(std::ceil(timeline.total * f.rate));
  const bool recorded = recorder.noise > 0 || recorder.stale > 0 || recorder.extras > 0;
  if (!recorded && f.rate >= 1) {
    double latitude = flown::startlatitude, longitude = flown::startlongitude;
    for (int i = 0; i < rows; ++i) {
      const double s = i / f.rate;
      if (i > 0) {  // carried from the last row at the velocity of the middle of the interval
        const auto [gs, track] = velocity(s - 0.5 / f.rate);
        flown::carry(latitude, longitude, gs, track, 1 / f.rate);
      }
      rowsof.push_back({s, latitude, longitude});
    }
  } else {
    // The airplane carried in steps of a second at most, and each solution where it was then,
    // off by its noise.
    double at = 0, latitude = flown::startlatitude, longitude = flown::startlongitude;
    const auto carried = [&](double to) {
      if (to <= at) return;
      const int steps = static_cast<int>(std::ceil(to - at - 1e-9));
      const double step = (to - at) / steps;
      for (int k = 0; k < steps; ++k, at += step) {
        const auto [gs, track] = velocity(at + step / 2);
        flown::carry(latitude, longitude, gs, track, step);
      }
      at = to;
    };
    std::mt19937 scatter(recorder.seed);
    std::normal_distribution<double> metres(0, 1);
    std::uniform_real_distribution<double> share(0, 1);
    const double degree = 3.141592653589793 / 180;
    const auto solved = [&](double when) {
      carried(when);
      const double east = recorder.noise * metres(scatter);
      const double north = recorder.noise * metres(scatter);
      return Row{when, latitude + north / (meridionalradius(latitude) * degree),
                 longitude +
                     east / (primeverticalradius(latitude) * std::cos(latitude * degree) * degree)};
    };
    // Solutions at whole seconds less the staleness; the app's fixes every 1 / rate s.
    const double every = std::round(1 / f.rate), last = (rows - 1) * every;
    for (int j = 0; j - recorder.stale <= last; ++j) {
      const Row solution = solved(std::max(0.0, j - recorder.stale));
      const bool extra = recorder.stale > 0 && j > 0 && share(scatter) < recorder.extras;
      if (extra) rowsof.push_back(solution);
      for (double s = std::ceil((j - recorder.stale) / every) * every;
           s < j + 1 - recorder.stale && s <= last; s += every) {
        rowsof.push_back({s, solution.latitude, solution.longitude});
        if (truth && extra) ++truth->repeats;
      }
      if (truth && extra) ++truth->extras;
    }
  }
  for (const Row& row : rowsof) {
    const double s = row.s, latitude = row.latitude, longitude = row.longitude;
    const FlownState at = flownstate(f, timeline, s);
    const auto [gs, track] = velocity(s);
    const double clock = f.clock + s;
    const double height = at.alt + flown::geoidheight + noise(15);  // ft
    const double showngs = std::fabs(gs + noise(0.4));
    const double showntrack = std::fmod(track + noise(0.6) + 360, 360.0);
    const double bank = at.roll + noise(1.5);
    switch (layout) {
      case TrackLayout::gpx11:
      case TrackLayout::gpx11extension:
      case TrackLayout::gpx10:
        text += printed("  <trkpt lat=\"%.7f\" lon=\"%.7f\">", latitude, longitude) +
                printed("<ele>%.1f</ele>", height / metrestofeet) + "<time>" +
                flown::isotime(clock) + "</time>";
        if (layout == TrackLayout::gpx10)
          text += printed("<course>%.1f</course><speed>%.2f</speed>", showntrack,
                          showngs / metrespersecondtoknots);
        if (layout == TrackLayout::gpx11extension)
          text += printed(
              "<extensions><gpxtpx:TrackPointExtension><gpxtpx:speed>%.2f</gpxtpx:speed>"
              "<gpxtpx:course>%.1f</gpxtpx:course></gpxtpx:TrackPointExtension></extensions>",
              showngs / metrespersecondtoknots, showntrack);
        text += "</trkpt>\n";
        break;
      case TrackLayout::kml:
        text += "                <when>" + flown::isotime(clock) + "</when>\n" +
                printed("                <gx:coord>%.6f %.6f %.1f</gx:coord>\n", longitude,
                        latitude, height / metrestofeet);
        arrays[0] +=
            printed("                    <gx:value>%.2f</gx:value>\n", gs < 1 ? -1.0 : showntrack);
        arrays[1] += printed("                    <gx:value>%.2f</gx:value>\n", showngs);
        arrays[2] += printed("                    <gx:value>%.2f</gx:value>\n", height);
        arrays[3] += printed("                    <gx:value>%.2f</gx:value>\n", bank);
        break;
      case TrackLayout::kmlpositions:
        text += "                <when>" + flown::isotime(clock) + "</when>\n" +
                printed("                <gx:coord>%.7f %.7f %.1f</gx:coord>\n", longitude,
                        latitude, height / metrestofeet);
        break;
      case TrackLayout::nmea: {
        const std::string time = flown::clocktext(clock).erase(5, 1).erase(2, 1) +
                                 printed("%.2f", clock - std::floor(clock)).substr(1);
        const std::string position =
            flown::nmeaangle(latitude, true) + "," + flown::nmeaangle(longitude, false);
        text += flown::nmeasentence("GPGGA," + time + "," + position + ",1,09,0.9," +
                                    printed("%.1f", height / metrestofeet) + ",M,-34.2,M,,");
        text += flown::nmeasentence("GPRMC," + time + ",A," + position + "," +
                                    printed("%.2f,%.2f", showngs, showntrack) + ",040524,13.0,W,A");
        break;
      }
    }
  }

  switch (layout) {
    case TrackLayout::gpx11:
    case TrackLayout::gpx11extension:
    case TrackLayout::gpx10:
      text += "</trkseg></trk>\n</gpx>\n";
      break;
    case TrackLayout::kml: {
      text +=
          "            </gx:Track>\n        </Placemark>\n        <ExtendedData>\n"
          "            <SchemaData>\n";
      const char* names[] = {"course", "speed_kts", "altitude", "bank"};
      for (int a = 0; a < 4; ++a)
        text += std::string("                <gx:SimpleArrayData name=\"") + names[a] + "\">\n" +
                arrays[a] + "                </gx:SimpleArrayData>\n";
      text += "            </SchemaData>\n        </ExtendedData>\n    </Document>\n</kml>\n";
      break;
    }
    case TrackLayout::kmlpositions:
      text += "            </gx:Track>\n        </Placemark>\n    </Document>\n</kml>\n";
      break;
    case TrackLayout::nmea:
      break;
  }
  return text;
}

}  // namespace vestrel
