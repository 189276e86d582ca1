// A test card: the legs of a flight's speed points as the pilot wrote them down, one row
// per leg, in CSV text:
//
//   point,leg,kias,gs,track,oat_f,alt_ft    (oat_c in place of oat_f for deg C)
//
// Columns in any order; blank lines and lines starting with # are skipped.
#pragma once

#include <string>
#include <vector>

#include "solver/solver.h"

namespace vestrel {

// What the window's form accepts for a leg, and so what a card may hold.
constexpr double cardspeedmax = 999.9;  // indicated airspeed and ground speed, 0 up to this, kt
constexpr double cardtrackmax = 360;    // track, 0 up to this, deg
constexpr double cardtempmin = -100;    // outside air temperature, deg F
constexpr double cardtempmax = 150;
constexpr double cardaltmin = -2000;  // pressure altitude, ft
constexpr double cardaltmax = 60000;

struct CardPoint {
  int point;                         // the card's number of the speed point
  int line;                          // line of its first leg on the card
  std::vector<int> legnumbers;       // the card's leg numbers, ascending
  std::vector<LegObservation> legs;  // in that order, temperatures in deg F
};

// The points of a card, in the order their first legs appear, each with three or four
// legs. name is the card's file name, for messages. Throws std::runtime_error on the first
// fault, worded "name:line: what is wrong" (or "name: what is wrong" for the whole card).
std::vector<CardPoint> parsecard(const std::string& text, const std::string& name);

}  // namespace vestrel
