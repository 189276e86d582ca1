// The example fleet of the README and the help page (card/examples/fleet/): two airframes' year
// of lessons, each lesson's natural speed point written as a card of its legs, as --legs writes
// a log's (each leg's readings to a tenth, with the sigmas of a log's means), under its airframe
// and date. N123AB holds steady; N456CD's static port leaks from 2024-07-01, taking c down
// 1.5 kt, until the seal is replaced on 2024-10-01, which the first card after it says. Flown
// in the forward model, each flight in its own wind and air, its probe and altimeter off by
// draws of the error budget's sizes, each reading by a draw of its sigma.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "flightlog/tests/flownlog.h"
#include "trend/tests/flownyear.h"

namespace vestrel {

// Each card's file name and text, in the order flown, airframe by airframe.
inline std::vector<std::pair<std::string, std::string>> examplefleet() {
  std::vector<std::pair<std::string, std::string>> cards;
  const auto tenth = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return std::string(text);
  };
  for (const bool leaking : {false, true}) {
    FlownYear y;
    y.ident = leaking ? "N456CD" : "N123AB";
    y.flights = 60, y.lessons = 0.45, y.seed = leaking ? 22 : 21;
    if (leaking) y.from = "2024-07-01", y.step = -1.5;
    Draw draw(y.seed + 100);
    bool mended = false;
    for (YearFlight& f : flownyear(y)) {
      if (!f.lesson) continue;
      std::string card = "# airframe: " + y.ident + "\n# date: " + f.log.date + "\n";
      if (leaking && f.log.date >= "2024-10-01") {
        f.log.cshift = 0;
        if (!mended) card += "# maintenance: static port seal replaced\n";
        mended = true;
      }
      card += "point,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd,ias_sd\n";
      for (std::size_t k = 0; k < f.log.legs.size(); ++k) {
        const FlownLeg& l = f.log.legs[k];
        const auto [gs, track] = flownvelocity(f.log, k);
        card += "1," + std::to_string(k + 1) + "," + tenth(l.kias + draw.normal(0.1)) + "," +
                tenth(gs + draw.normal(0.1)) + "," +
                tenth(std::fmod(track + draw.normal(1) + 360, 360)) + "," +
                tenth(f.log.tempF + f.log.tempbias) + "," +
                std::to_string(std::lround(l.alt + f.log.altbias)) + ",0.10,1.00,0.10\n";
      }
      cards.emplace_back(y.ident + "-" + f.log.date + ".csv", card);
    }
  }
  return cards;
}

}  // namespace vestrel
