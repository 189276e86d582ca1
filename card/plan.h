// A calibration flight planned: its speed points, the tracks to fly each on, and the empty test
// card that matches the kneeboard card (planpdf.h) to type the readings into after the flight.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/card.h"
#include "core/units.h"

namespace vestrel {

// Speed points a plan holds: a flight's worth, twice over.
constexpr std::size_t planpointsmost = 24;
// Without speeds given, the points whose airspeeds the pilot writes in.
constexpr std::size_t planblankpoints = 8;
// Legs a point is planned as: three 120 deg apart, or four on a box, which checks them.
constexpr int planlegsfew = 3, planlegsbox = 4;
// The tracks are turned in steps of this many deg: a number easy to hold and to read back.
constexpr int plantrackstep = 5;

// The wind forecast at the altitude to be flown: the direction it blows from, deg true, and
// its speed, in the plan's unit of ground speed.
struct PlanWind {
  double from;
  double speed;
};

struct Plan {
  // The indicated airspeeds to hold, in units' airspeed unit, in the order to fly them;
  // empty: planblankpoints points, their airspeeds for the pilot to write in.
  std::vector<double> speeds;
  int legs = planlegsbox;
  std::optional<PlanWind> wind;
  Units units{};  // of the kneeboard's boxes and the card's columns
  std::string title;
  AirplaneIdentity airplane{};
  std::string cardname;  // the empty card's file name, as the kneeboard names it
};

// The tracks to fly, deg true, leg 1 first, each turn to the right: three 120 deg apart or
// four on a box, from 360 without a wind; with one, turned so that every leg lies as far as
// any can from straight into or down it (30 deg off for three legs, 45 for four), to the
// nearest plantrackstep. North is 360, never 0.
std::vector<int> plantracks(int legs, const std::optional<PlanWind>& wind);

// A track as the pilot reads it: three digits, north 360 ("015", "360").
std::string tracktext(int track);

// The number of points the plan holds: its speeds, or planblankpoints.
std::size_t planpointcount(const Plan& plan);

// The empty test card of the plan, written by cardtext: above its header the title and each
// part of the airplane's identity as the card's own comments ("# aircraft: N662EZ", read back
// by cardheading), and what the kneeboard card plans; then a row for each leg of each point,
// numbered as the kneeboard numbers them, the readings' cells empty, each point under a comment
// of its airspeed and tracks. Filled in, it is a card.
std::string plancard(const Plan& plan);

// The speeds of --speeds and the window's box: numbers between commas, each above 0 and at
// most cardspeedmax in the plan's unit, at most planpointsmost of them. Throws
// std::invalid_argument saying what is wanted.
std::vector<double> readplanspeeds(std::string_view text);

// A wind as DIR/SPEED ("240/15"): the direction 0 to 360 deg, the speed 0 to cardspeedmax.
// Throws std::invalid_argument saying what is wanted.
PlanWind readplanwind(std::string_view text);

}  // namespace vestrel
