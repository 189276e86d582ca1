// The example fleet of the README and the help page (card/examples/fleet/): two airframes' year
// of lessons, each flight's natural speed point written as the card --legs writes of its log,
// under its airframe and date. N123AB holds steady; N456CD's static port leaks from 2024-07-01,
// taking c down 1.5 kt, until the seal is replaced on 2024-10-01, which the first card after it
// says.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flightlog/report.h"
#include "trend/tests/flownyear.h"

namespace vestrel {

// Each card's file name and text, in the order flown, airframe by airframe.
inline std::vector<std::pair<std::string, std::string>> examplefleet() {
  std::vector<std::pair<std::string, std::string>> cards;
  for (const bool leaking : {false, true}) {
    FlownYear y;
    y.ident = leaking ? "N456CD" : "N123AB";
    y.flights = 60, y.lessons = 0.45, y.seed = leaking ? 12 : 11;
    if (leaking) y.from = "2024-07-01", y.step = -1.5;
    bool mended = false;
    for (YearFlight& f : flownyear(y)) {
      if (!f.lesson) continue;
      std::string heading = "# airframe: " + y.ident + "\n# date: " + f.log.date + "\n";
      if (leaking && f.log.date >= "2024-10-01") {
        f.log.cshift = 0;
        if (!mended) heading += "# maintenance: static port seal replaced\n";
        mended = true;
      }
      const std::string name = y.ident + "-" + f.log.date + ".csv";
      std::istringstream in(flownlog(f.log));
      cards.emplace_back(name, heading + flightlogcard(readflightlog(in, name), name));
    }
  }
  return cards;
}

}  // namespace vestrel
