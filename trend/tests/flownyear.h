// A year of one airframe's data logs as a flight school flies it, in the forward model: lessons,
// some holding a natural speed point (three to five steady legs of a minute or more round the
// compass within minutes, at speeds a few knots apart), the others cross-countries out and
// back, which hold none; each flight in a wind and air of its own, with its own probe and
// altimeter errors at the error budget's sizes; and from a date, where asked, the
// pitot-static system changed: a step of c, or a drift.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "card/reduce.h"
#include "core/tests/draw.h"
#include "flightlog/flightlog.h"
#include "flightlog/tests/flownlog.h"
#include "trend/trend.h"

namespace vestrel {

struct FlownYear {
  std::string ident;  // the airframe, as its logs' header names it
  LogLayout layout = LogLayout::efis;
  int flights = 300;
  double lessons = 0.35;             // share of the flights holding a speed point
  std::string start = "2024-01-01";  // the first day of the year flown
  std::string from;                  // the system changed from this date on; empty: never
  double step = 0;                   // kt on c from then on
  double drift = 0;                  // kt a month on c from then on
  std::uint64_t seed = 1;
};

// Flight i of the year: its log, and what it flew.
struct YearFlight {
  FlownLog log;
  bool lesson;
  double shift;  // kt on c that day
};

inline std::vector<YearFlight> flownyear(const FlownYear& y) {
  Draw draw(y.seed);
  const double start = daysfromdate(y.start),
               from = y.from.empty() ? HUGE_VAL : daysfromdate(y.from);
  std::vector<YearFlight> out;
  for (int i = 0; i < y.flights; ++i) {
    const double day = start + std::floor(365.0 * i / y.flights);
    FlownLog f;
    f.layout = y.layout;
    f.ident = y.ident;
    f.date = datefromdays(static_cast<long long>(day));
    f.seed = static_cast<unsigned>(y.seed * 1000003 + static_cast<std::uint64_t>(i));
    f.clock = 3600 * (8 + std::floor(draw.uniform(0, 9)));
    f.ground = 20;
    f.windfrom = draw.uniform(0, 360), f.windspeed = draw.uniform(3, 20);
    f.tempF = draw.uniform(25, 85);
    f.setting = draw.uniform(29.7, 30.3);
    f.tempbias = draw.normal(budgettempF), f.altbias = draw.normal(budgetaltft);
    const double shift = day >= from ? y.step + y.drift * (day - from) / monthdays : 0;
    f.cshift = shift;
    const bool lesson = draw.uniform(0, 1) < y.lessons;
    if (lesson) {
      // Three to five legs round the compass, each a minute or two, at a speed and height
      // the lesson holds, a knot or two apart.
      const int legs = 3 + static_cast<int>(draw.uniform(0, 3));
      const double kias = draw.uniform(85, 115), alt = 500 * std::round(draw.uniform(5, 11));
      double heading = draw.uniform(0, 360);
      for (int k = 0; k < legs; ++k) {
        f.legs.push_back({kias + draw.uniform(-1.5, 1.5), std::fmod(heading, 360.0),
                          draw.uniform(70, 120), alt});
        heading += 360.0 / legs + draw.uniform(-15, 15);
      }
    } else {
      // Out and back on one line: two tracks, no point.
      const double heading = draw.uniform(0, 360), alt = 500 * std::round(draw.uniform(9, 15));
      f.legs = {{120, heading, 150, alt}, {120, std::fmod(heading + 180, 360.0), 150, alt}};
    }
    out.push_back({f, lesson, shift});
  }
  return out;
}

// The flights of the year as the trend takes them, each log read and reduced as the command
// reduces one: in memory, named flight-NNN.csv.
inline std::vector<TrendFlight> yearflights(const std::vector<YearFlight>& year) {
  std::vector<TrendFlight> flights;
  for (std::size_t i = 0; i < year.size(); ++i) {
    std::istringstream in(flownlog(year[i].log));
    const std::string name = "flight-" + std::to_string(1000 + i).substr(1) + ".csv";
    const FlightLog log = readflightlog(in, name);
    TrendFlight f{log.format.airframe,          log.date, std::nan(""), name, "",
                  reducecard(tocardpoints(log))};
    if (!log.points.empty()) f.time = log.legs.at(log.points.front().legs.front()).start;
    flights.push_back(std::move(f));
  }
  return flights;
}

}  // namespace vestrel
