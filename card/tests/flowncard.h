// Test cards flown in the forward model: the legs that a known calibration curve gives in
// one wind, written as a card, with every number in full or rounded as a pilot writes.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "solver/solver.h"

namespace vestrel {

// A small airplane's curve: +2.5 kt at 60 KIAS, falling to -2.7 kt at 130.
inline double examplecurve(double kias) {
  const double x = kias - 60;
  return 0.0008 * x * x - 0.13 * x + 2.5;
}

struct Flight {
  std::vector<double> speeds;    // the indicated airspeed of each point, kt
  std::vector<double> headings;  // of the legs of every point, deg
  double windfrom, windspeed;    // deg, kt
  double alt, tempF;             // ft, deg F
  double (*curve)(double);       // c at KIAS, kt
};

// The example card of the README: eight points of four legs, 4500 ft, 45 F, wind 240/15.
inline Flight exampleflight() {
  return {
      {60, 70, 80, 90, 100, 110, 120, 130}, {360, 90, 180, 270}, 240, 15, 4500, 45, examplecurve};
}

inline std::string number(double v, bool rounded) {
  if (rounded) return std::to_string(std::lround(v));
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The card, points numbered from 1 in the order of speeds. Rounded: whole knots, whole
// degrees, whole deg F and altitude to 100 ft.
inline std::string flowncard(const Flight& f, bool rounded) {
  std::string card = "# Speed points at " + number(f.alt, true) + " ft, " + number(f.tempF, true) +
                     " F, wind from " + number(f.windfrom, true) + " at " +
                     number(f.windspeed, true) + " kt; legs on headings";
  for (double h : f.headings) card += " " + number(h, true);
  card += "\npoint,leg,kias,gs,track,oat_f,alt_ft\n";
  for (std::size_t p = 0; p < f.speeds.size(); ++p)
    for (std::size_t l = 0; l < f.headings.size(); ++l) {
      const double kias = f.speeds[p];
      const auto [gs, track] = gndspeedtrack(kias + f.curve(kias), f.headings[l], f.alt, f.tempF,
                                             f.windfrom, f.windspeed);
      const double alt = rounded ? std::round(f.alt / 100) * 100 : f.alt;
      card += std::to_string(p + 1) + "," + std::to_string(l + 1) + "," + number(kias, rounded) +
              "," + number(gs, rounded) + "," + number(track, rounded) + "," +
              number(f.tempF, rounded) + "," + number(alt, rounded) + "\n";
    }
  return card;
}

}  // namespace vestrel
