// The three hours of flight the benchmarks read: ten speed points, then a cruise, logged
// with as many columns as a flight deck writes.
#pragma once

#include <cstddef>

#include "flightlog/tests/flownlog.h"

namespace vestrel {

constexpr int fillercolumns = 47;  // beside the 13 the layouts write: 60 in all
constexpr double threehours = 3 * 3600;

// Ten speed points from 60 to 150 KIAS, each a box of four 60 s legs, then a cruise out
// and back to make up three hours.
inline FlownLog threehourflight(LogLayout layout, double rate) {
  FlownLog f;
  f.layout = layout;
  f.rate = rate;
  f.fillers = fillercolumns;
  f.ground = 300;
  f.legs = boxes({60, 70, 80, 90, 100, 110, 120, 130, 140, 150}, 60, 4500);
  double flown = f.ground;
  for (std::size_t k = 0; k < f.legs.size(); ++k)
    flown += f.legs[k].seconds +
             (k + 1 < f.legs.size() ? flown::turnseconds(f.legs[k], f.legs[k + 1]) : 0);
  const double cruise = (threehours - flown - 120) / 2;
  f.legs.push_back({120, 90, cruise, 6500});
  f.legs.push_back({120, 270, cruise, 6500});
  return f;
}

}  // namespace vestrel
