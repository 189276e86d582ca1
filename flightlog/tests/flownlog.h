// Data logs of flights flown in the forward model: legs at known indicated airspeeds and
// headings in one wind, an airspeed indicator with a known correction, turns between the
// legs, noise on every reading, and the untidiness of real logs on request. Written in
// either family's layout.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "airspeed/airspeed.h"
#include "flightlog/flightlog.h"
#include "flightlog/geodesy.h"
#include "solver/solver.h"

namespace vestrel {

enum class LogLayout {
  flightdeck,  // Garmin: units row, padded short names, AltInd and BaroA, magnetic tracks and
               // the variation east positive (true = TRK + MagVar)
  efis,        // Garmin: long names with units, short names, AltP, true tracks, the variation
               // east negative
  skyview,     // Dynon: one header row, units in parentheses
};

// A small airplane's correction: +2.5 kt at 60 KIAS, falling to -2.7 kt at 130.
inline double flowncurve(double kias) {
  const double x = kias - 60;
  return 0.0008 * x * x - 0.13 * x + 2.5;
}

struct FlownLeg {
  double kias, heading, seconds, alt;  // kt, deg true, s, ft of pressure altitude
};

struct FlownLog {
  LogLayout layout = LogLayout::flightdeck;
  std::vector<FlownLeg> legs;  // flown in turn, a turn at 3 deg/s or a change between each
  double windfrom = 240, windspeed = 15;  // deg true, kt
  double tempF = 45;                      // deg F
  double variation = 13;                  // deg east
  bool positions = false;    // Garmin: Latitude and Longitude columns, where the airplane is
  double setting = 30.12;    // altimeter setting, inHg
  double rate = 1;           // rows a second
  double clock = 10 * 3600;  // the log's clock at its first row, s from midnight
  double ground = 0;         // s on the ground before the legs, GPS cells empty (no fix)
  double noise = 1;          // times the usual noise of each reading
  int fillers = 0;           // columns of other quantities (engine, radios) beside ours
  bool plus = false;         // numbers with a leading +
  std::vector<int> repeated, skipped;  // rows written twice, rows not written
  // kt: leg k's IAS eases from wander[k] / 2 above its kias as it starts to as far below as it
  // ends (half a cosine), its mean the kias; a leg past the vector's end holds its kias.
  std::vector<double> wander;
  bool cutlast = false;             // the last row cut in the middle, no line end
  std::size_t nuls = 0;             // NUL bytes at the end
  std::string date = "2024-05-04";  // of every row
  std::string ident;                // the airframe the header names: a flight deck's system_id, an
                                    // EFIS's aircraft_ident (empty: N12345); none in Dynon's layout
  unsigned seed = 20240504;         // of the readings' noise
  double cshift = 0;                // kt on the correction everywhere: the system changed (a leak)
  double tempbias = 0;              // deg F the probe reads off, the same on every row
  double altbias = 0;               // ft the altimeter reads off, the same on every row
};

struct FlownTruth {
  std::vector<std::array<double, 2>> legs;  // steady from, to: s from midnight
  std::size_t rows = 0;                     // rows written, the cut one included
  // Of a track recorded as an app records it (flowntrack.h): its extra fixes between the
  // app's own, and the app's own that repeat the position of one.
  std::size_t extras = 0, repeats = 0;
};

namespace flown {

// The turn and the change of speed and height from leg a, its IAS at its end, to leg b, its
// IAS as it starts: at 3 deg/s, 1 kt/s and 500 ft/min, 10 s at least.
inline double turnseconds(const FlownLeg& a, const FlownLeg& b, double aend, double bstart) {
  const double turn = std::fabs(std::remainder(b.heading - a.heading, 360.0)) / 3;
  const double speed = std::fabs(bstart - aend) / 1.0;  // 1 kt/s
  const double climb = std::fabs(b.alt - a.alt) / (500.0 / 60);
  return std::max({turn, speed, climb, 10.0});
}
inline double turnseconds(const FlownLeg& a, const FlownLeg& b) {
  return turnseconds(a, b, a.kias, b.kias);
}

inline std::string number(double v, int decimals, bool plus) {
  char text[48];
  std::snprintf(text, sizeof text, plus ? "%+.*f" : "%.*f", decimals, v);
  return text;
}

constexpr double startlatitude = 41.33, startlongitude = -72.05;  // deg

// A position carried dt seconds at gs kt on track deg, with the radii at the middle latitude.
inline void carry(double& latitude, double& longitude, double gs, double track, double dt) {
  const double metres = gs / metrespersecondtoknots * dt;
  const double phi = track * 3.141592653589793 / 180;
  const double mid =
      latitude + metres * std::cos(phi) / meridionalradius(latitude) * 90 / 3.141592653589793;
  latitude += metres * std::cos(phi) / meridionalradius(mid) * 180 / 3.141592653589793;
  longitude += metres * std::sin(phi) /
               (primeverticalradius(mid) * std::cos(mid * 3.141592653589793 / 180)) * 180 /
               3.141592653589793;
}

inline std::string clocktext(double seconds) {
  const auto whole = static_cast<long long>(std::floor(seconds)) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                whole % 60);
  return text;
}

// The IAS of leg k at into s from its start.
inline double legias(const FlownLog& f, std::size_t k, double into) {
  const FlownLeg& l = f.legs[k];
  if (k >= f.wander.size() || l.seconds <= 0) return l.kias;
  return l.kias +
         f.wander[k] / 2 * std::cos(3.141592653589793 * std::min(into, l.seconds) / l.seconds);
}

// The turn after leg k.
inline double turnseconds(const FlownLog& f, std::size_t k) {
  return turnseconds(f.legs[k], f.legs[k + 1], legias(f, k, f.legs[k].seconds),
                     legias(f, k + 1, 0));
}

}  // namespace flown

// The flight's timeline: on the ground, then each leg and the turn after it, and a turn away
// after the last leg.
struct FlownTimeline {
  std::vector<double> starts;  // of the legs, s from the first row
  double total = 0;            // s of the whole
};

inline FlownTimeline flowntimeline(const FlownLog& f, FlownTruth* truth) {
  FlownTimeline timeline;
  double t = f.ground;
  for (std::size_t k = 0; k < f.legs.size(); ++k) {
    timeline.starts.push_back(t);
    t += f.legs[k].seconds;
    if (k + 1 < f.legs.size()) t += flown::turnseconds(f, k);
  }
  timeline.total = t + 5;
  if (truth) {
    truth->legs.clear();
    for (std::size_t k = 0; k < f.legs.size(); ++k)
      truth->legs.push_back(
          {f.clock + timeline.starts[k], f.clock + timeline.starts[k] + f.legs[k].seconds});
  }
  return timeline;
}

// Where the airplane is at s from the first row: on the ground, on leg k, or turning after it.
struct FlownState {
  bool flying;
  double kias, heading, alt, roll;  // kt, deg true, ft of pressure altitude, deg
};

inline FlownState flownstate(const FlownLog& f, const FlownTimeline& timeline, double s) {
  const std::vector<double>& starts = timeline.starts;
  FlownState state{s >= f.ground, 0, 0, f.legs.empty() ? 0 : f.legs[0].alt, 0};
  if (!state.flying) return state;
  std::size_t k = 0;
  while (k + 1 < f.legs.size() && s >= starts[k + 1]) ++k;
  const FlownLeg& a = f.legs[k];
  const double into = s - starts[k] - a.seconds;
  state.kias = flown::legias(f, k, s - starts[k]), state.heading = a.heading, state.alt = a.alt;
  if (into > 0 && k + 1 == f.legs.size()) {  // the turn away after the last leg
    state.heading = a.heading + 3 * into;
    state.roll = 20;
  } else if (into > 0) {
    const FlownLeg& b = f.legs[k + 1];
    const double share = into / flown::turnseconds(f, k);
    const double turn = std::remainder(b.heading - a.heading, 360.0);
    const double from = flown::legias(f, k, a.seconds), to = flown::legias(f, k + 1, 0);
    state.heading = a.heading + share * turn;
    state.kias = from + share * (to - from);
    state.alt = a.alt + share * (b.alt - a.alt);
    if (turn != 0) state.roll = turn > 0 ? 20 : -20;
  }
  return state;
}

// The log's text, and when each leg was steady.
inline std::string flownlog(const FlownLog& f, FlownTruth* truth = nullptr) {
  using flown::number;
  const FlownTimeline timeline = flowntimeline(f, truth);
  const double total = timeline.total;

  std::mt19937 generator(f.seed);
  const auto noise = [&](double size) {
    return f.noise * size * (2.0 * generator() / 4294967295.0 - 1);
  };
  std::string text;
  const bool garmin = f.layout != LogLayout::skyview;
  std::string units, longnames, names;
  const auto column = [&](const char* unit, const char* longname, const char* name) {
    units += std::string(units.empty() ? "#" : ",") + unit;
    longnames += std::string(longnames.empty() ? "" : ",") + longname;
    names += std::string(names.empty() ? "" : ",") + name;
  };
  if (f.layout == LogLayout::flightdeck) {
    text =
        "#airframe_info, log_version=\"1.00\", airframe_name=\"Skyhawk\", product=\"GDU 1040\", "
        "software_version=\"9.00\"" +
        (f.ident.empty() ? std::string() : ", system_id=\"" + f.ident + "\"") + "\n";
    for (const auto& c : {std::array<const char*, 2>{"yyy-mm-dd", "  Lcl Date"},
                          {"hh:mm:ss", " Lcl Time"},
                          {"hh:mm", " UTCOfst"},
                          {"degrees", "    Latitude"},
                          {"degrees", "   Longitude"},
                          {"ft Baro", "  AltInd"},
                          {"inch", "  BaroA"},
                          {"deg C", "    OAT"},
                          {"kt", "    IAS"},
                          {"kt", " GndSpd"},
                          {"deg", "   Roll"},
                          {"deg", "    HDG"},
                          {"deg", "    TRK"},
                          {"kt", "    TAS"},
                          {"deg", " MagVar"}})
      if (f.positions || std::string(c[1]).find("itude") == std::string::npos)
        column(c[0], "", c[1]);
  } else if (f.layout == LogLayout::efis) {
    text = "#airframe_info,log_version=\"1.00\",product=\"GDU 460\",aircraft_ident=\"" +
           (f.ident.empty() ? std::string("N12345") : f.ident) + "\"\n";
    column("", "Date (yyyy-mm-dd)", "Lcl Date");
    column("", "Time (hh:mm:ss)", "Lcl Time");
    column("", "UTC Offset (hh:mm)", "UTCOfst");
    if (f.positions) {
      column("", "Latitude (deg)", "Latitude");
      column("", "Longitude (deg)", "Longitude");
    }
    column("", "Pressure Altitude (ft)", "AltP");
    column("", "Baro Setting (inch Hg)", "Baro");
    column("", "Outside Air Temp (deg C)", "OAT");
    column("", "Indicated Airspeed (kt)", "IAS");
    column("", "GPS Ground Speed (kt)", "GndSpd");
    column("", "Roll (deg)", "Roll");
    column("", "Magnetic Heading (deg)", "HDG");
    column("", "GPS Ground Track (deg)", "TRK");
    column("", "True Airspeed (kt)", "TAS");
    column("", "Magnetic Variation (deg)", "MagVar");
  } else {
    for (const char* name :
         {"Session Time", "GPS Date & Time", "Pressure Altitude (ft)", "Barometer Setting (inHg)",
          "OAT (deg C)", "Indicated Airspeed (knots)", "Ground Speed (knots)", "Roll (deg)",
          "Magnetic Heading (deg)", "Ground Track (deg)", "True Airspeed (knots)"})
      column("", name, name);
  }
  for (int i = 0; i < f.fillers; ++i) {
    const std::string name = "E1 X" + std::to_string(i + 1);
    column("psi", (name + " (psi)").c_str(), name.c_str());
  }
  if (f.layout == LogLayout::flightdeck) text += units + "\n" + names + "\n";
  if (f.layout == LogLayout::efis) text += longnames + "\n" + names + "\n";
  if (f.layout == LogLayout::skyview) text += longnames + "\n";

  // The ground velocity at s from the first row: kt, deg true.
  const auto velocity = [&](double s) {
    const FlownState at = flownstate(f, timeline, s);
    if (!at.flying) return std::pair<double, double>{0, 0};
    return gndspeedtrack(at.kias + flowncurve(at.kias) + f.cshift, at.heading, at.alt, f.tempF,
                         f.windfrom, f.windspeed);
  };
  const int rows = static_cast<int>(std::ceil(total * f.rate));
  std::string row;
  std::size_t written = 0;
  double latitude = flown::startlatitude, longitude = flown::startlongitude;
  for (int i = 0; i < rows; ++i) {
    const double s = i / f.rate;
    if (i > 0) {  // carried from the last row at the velocity of the middle of the interval
      const auto [gs, track] = velocity(s - 0.5 / f.rate);
      flown::carry(latitude, longitude, gs, track, 1 / f.rate);
    }
    const auto [flying, kias, heading, alt, roll] = flownstate(f, timeline, s);
    const double kcas = kias + flowncurve(kias) + f.cshift;
    const auto [gs, track] = velocity(s);
    const double tas = flying ? KCAStoKTAS(kcas, alt, f.tempF) : 0;
    const double shownalt = alt + f.altbias + noise(15);
    const double oatC = (f.tempF + f.tempbias - 32) / 1.8 + noise(0.2);
    const double shownias = flying ? kias + noise(0.6) : 0;
    const double showngs = gs + noise(0.4);
    double showntrack = std::fmod(track + noise(0.6) + 360, 360.0);
    const bool magnetic = f.layout == LogLayout::flightdeck;
    if (magnetic) showntrack = std::fmod(showntrack - f.variation + 360, 360.0);
    const double magneticheading = std::fmod(heading - f.variation + 360, 360.0);
    const double shownroll = roll + noise(1.5);
    const double clock = f.clock + s;
    const std::string gpscell = flying ? number(showngs, 1, f.plus) : "";
    const std::string trackcell = flying ? number(showntrack, 1, false) : "";
    row.clear();
    if (garmin) {
      const std::string pad = f.layout == LogLayout::flightdeck ? "  " : "";
      row = f.date + "," + pad + flown::clocktext(clock) + "," + pad + "-05:00,";
      if (f.positions && flying)
        row += pad + number(latitude, 7, false) + "," + pad + number(longitude, 7, false) + ",";
      else if (f.positions)
        row += pad + "," + pad + ",";
      if (f.layout == LogLayout::flightdeck)
        row += pad + number(std::round(indicatedaltitude(shownalt, f.setting)), 0, f.plus) + ",";
      else
        row += number(std::round(shownalt), 0, f.plus) + ",";
      row += pad + number(f.setting, 2, false) + "," + pad + number(oatC, 1, f.plus) + "," + pad +
             number(shownias, 1, false) + "," + pad + gpscell + "," + pad +
             number(shownroll, 2, f.plus) + "," + pad + number(magneticheading, 1, false) + "," +
             pad + trackcell + "," + pad + number(std::round(tas), 0, false) + "," + pad +
             number(f.layout == LogLayout::flightdeck ? f.variation : -f.variation, 1, f.plus);
    } else {
      row = number(s, 2, false) + "," + (flying ? f.date + " " + flown::clocktext(clock) : "") +
            "," + number(std::round(shownalt), 0, f.plus) + "," + number(f.setting, 2, false) +
            "," + number(oatC, 1, f.plus) + "," + number(shownias, 1, false) + "," + gpscell + "," +
            number(shownroll, 1, f.plus) + "," + number(magneticheading, 1, false) + "," +
            trackcell + "," + number(std::round(tas), 0, false);
    }
    const std::string pad = f.layout == LogLayout::flightdeck ? "   " : "";
    for (int c = 0; c < f.fillers; ++c)
      row += "," + pad + number(40 + c % 50 + noise(0.5), 1, false);
    if (std::find(f.skipped.begin(), f.skipped.end(), i) != f.skipped.end()) continue;
    const int copies =
        std::find(f.repeated.begin(), f.repeated.end(), i) != f.repeated.end() ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      if (f.cutlast && i + 1 == rows && c + 1 == copies) {
        text += row.substr(0, row.size() / 2);
      } else {
        text += row + "\n";
      }
      ++written;
    }
  }
  text += std::string(f.nuls, '\0');
  if (truth) truth->rows = written;
  return text;
}

// Ground speed and track of leg k as flown, without noise: what the log's means should be.
inline std::pair<double, double> flownvelocity(const FlownLog& f, std::size_t k) {
  const FlownLeg& l = f.legs[k];
  return gndspeedtrack(l.kias + flowncurve(l.kias) + f.cshift, l.heading, l.alt, f.tempF,
                       f.windfrom, f.windspeed);
}

// A box of four legs on the headings 360, 090, 180 and 270 at each speed, legs of seconds.
inline std::vector<FlownLeg> boxes(const std::vector<double>& speeds, double seconds, double alt) {
  std::vector<FlownLeg> legs;
  for (double kias : speeds)
    for (double heading : {360.0, 90.0, 180.0, 270.0})
      legs.push_back({kias, heading, seconds, alt});
  return legs;
}

// The example log of the README (card/examples/flight.csv): a flight deck's log, tracks
// magnetic with the variation logged as the decks log it (east positive), of half a minute on the
// ground without a GPS fix, a leg out at 110 KIAS that forms no point, and five speed points from
// 60 to 130 KIAS, each three 60 s legs on the headings 360, 120 and 240, in the usual wind from 240
// at 15 kt; one row written twice and one left out.
inline FlownLog examplelog() {
  FlownLog f;
  f.ground = 30;
  f.legs = {{110, 90, 90, 3500}};
  for (double kias : {60, 75, 90, 110, 130})
    for (double heading : {360.0, 120.0, 240.0}) f.legs.push_back({kias, heading, 60, 4500});
  f.repeated = {400};
  f.skipped = {900};
  return f;
}

// A flight school's lesson, no calibration pattern flown: five steady legs of three minutes
// on five tracks within 17 minutes, at 97, 99, 102, 105 and 107 KIAS and 3500 ft, in the
// usual wind.
inline FlownLog trainingflight() {
  FlownLog f;
  f.legs = {{97, 40, 180, 3500},
            {99, 130, 180, 3500},
            {102, 215, 180, 3500},
            {105, 300, 180, 3500},
            {107, 10, 180, 3500}};
  return f;
}

// The heading that holds the track given, deg true, at the leg's airspeed in the flight's
// wind: into the wind by the angle whose sine is the crosswind over the true airspeed.
inline double headingfortrack(const FlownLog& f, double track, double kias, double alt) {
  const double tas = KCAStoKTAS(kias + flowncurve(kias), alt, f.tempF);
  const double cross = f.windspeed * std::sin((f.windfrom - track) * 3.141592653589793 / 180);
  return std::fmod(track + std::asin(cross / tas) * 180 / 3.141592653589793 + 360, 360.0);
}

// An ordinary lesson as a flight deck logs it, no calibration pattern flown: five steady legs
// on the tracks 109, 116, 170, 285 and 296 deg within 15 minutes, at 101 to 106 KIAS and
// 3450 to 3530 ft, the airspeed wandering a few knots on each leg and on the leg of 285 deg,
// a minute long, from 107 to 99.5 kt; an orbit between the third and the fourth.
inline FlownLog lessonflight() {
  FlownLog f;
  const struct {
    double track, seconds, kias, alt, wander;
  } legs[] = {{109, 197, 104, 3480, 4},     {116, 120, 106, 3530, 3},
              {170, 150, 101, 3450, 3},     {350, 0, 103, 3480, 0},  // half the orbit
              {285, 67, 103.25, 3500, 7.5}, {296, 140, 105, 3510, 3}};
  for (const auto& l : legs) {
    f.legs.push_back({l.kias, headingfortrack(f, l.track, l.kias, l.alt), l.seconds, l.alt});
    f.wander.push_back(l.wander);
  }
  return f;
}

}  // namespace vestrel
