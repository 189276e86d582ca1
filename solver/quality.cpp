#include "solver/quality.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>

#include "airspeed/airspeed.h"
#include "atmosphere/atmosphere.h"
#include "core/angles.h"

namespace vestrel {

namespace {

double windspeed(const State& s) { return std::sqrt(s[0] * s[0] + s[1] * s[1]); }

// Change of the from-direction between two states, deg, the short way round.
double directionchange(const State& from, const State& to) {
  const double change = std::atan2(-to[0], -to[1]) - std::atan2(-from[0], -from[1]);
  return degrees(std::remainder(change, 2 * pi));
}

// Tip of a leg's ground-velocity vector, kt east and north.
std::array<double, 2> tip(const LegObservation& leg) {
  const double phi = radians(leg.track);
  return {leg.groundspeed * std::sin(phi), leg.groundspeed * std::cos(phi)};
}

// Angle at corner a of the triangle a, b, c, deg.
double cornerangle(const std::array<double, 2>& a, const std::array<double, 2>& b,
                   const std::array<double, 2>& c) {
  const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
  return degrees(std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy)));
}

double distance(const std::array<double, 2>& a, const std::array<double, 2>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

}  // namespace

ClosestTracks closesttracks(const std::vector<LegObservation>& legs) {
  ClosestTracks closest{std::numeric_limits<double>::infinity(), {0, 0}};
  for (std::size_t a = 0; a < legs.size(); ++a)
    for (std::size_t b = a + 1; b < legs.size(); ++b) {
      const double angle = angledifference(legs[a].track, legs[b].track);
      if (angle < closest.angle) closest = {angle, {int(a) + 1, int(b) + 1}};
    }
  return closest;
}

bool legholds(const State& state, const LegObservation& leg) {
  const double tas = KCAStoKTAS(leg.kias + state[2], leg.pressAlt, leg.tempF);
  const double residual = rsdcloverleaf(state[0], state[1], state[2], leg.groundspeed, leg.kias,
                                        leg.track, leg.pressAlt, leg.tempF);
  return std::fabs(residual) < convergedresidual * tas * tas;
}

bool plausiblecorrection(double c, double kias) {
  // Written so that a not-a-number is implausible.
  return std::fabs(c) <= implausiblecorrection && std::fabs(c) <= implausiblefraction * kias &&
         kias + c > 0;
}

double implausibleby(double c, double kias) {
  if (std::isnan(c) || std::isnan(kias)) return std::numeric_limits<double>::quiet_NaN();
  const double limit = std::min(implausiblecorrection, implausiblefraction * kias);
  return std::max(std::fabs(c) - limit, -(kias + c));
}

double tipangle(const LegObservation& leg1, const LegObservation& leg2,
                const LegObservation& leg3) {
  const auto a = tip(leg1), b = tip(leg2), c = tip(leg3);
  const double sides[] = {distance(a, b), distance(b, c), distance(c, a)};
  const double angles[] = {cornerangle(a, b, c), cornerangle(b, c, a), cornerangle(c, a, b)};
  if (std::isnan(sides[0] + sides[1] + sides[2] + angles[0] + angles[1] + angles[2]))
    return std::numeric_limits<double>::quiet_NaN();
  // Two tips that coincide to rounding (the same leg typed twice) leave the circle free.
  const double longest = *std::max_element(std::begin(sides), std::end(sides));
  if (*std::min_element(std::begin(sides), std::end(sides)) <= 1e-9 * longest) return 180;
  return *std::max_element(std::begin(angles), std::end(angles));
}

std::string solvefailurereason(const std::vector<LegObservation>& legs) {
  for (std::size_t i = 0; i < legs.size(); ++i)
    if (legs[i].tempF < -FtoR)
      return "The outside air temperature of leg " + std::to_string(i + 1) +
             " is below absolute zero: check its numbers";
  for (std::size_t i = 0; i < legs.size(); ++i)
    for (std::size_t j = i + 1; j < legs.size(); ++j)
      if (legs[i].groundspeed == legs[j].groundspeed &&
          angledifference(legs[i].track, legs[j].track) == 0)
        return "Legs " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
               " have the same track and ground speed: the wind cannot be solved";
  if (std::all_of(legs.begin(), legs.end(), [](const LegObservation& l) { return l.kias == 0; }))
    return "The indicated airspeed is 0 on every leg: the correction cannot be solved";
  return "";
}

SolutionQuality solutionquality(const LegObservation& leg1, const LegObservation& leg2,
                                const LegObservation& leg3, const State& state) {
  const std::array<LegObservation, 3> legs{leg1, leg2, leg3};
  SolutionQuality q{};

  const double speed = windspeed(state);
  double c2 = 0, speed2 = 0, direction2 = 0;
  try {
    for (int leg = 0; leg < 3; ++leg)
      for (int nudge = 0; nudge < 2; ++nudge) {
        std::array<LegObservation, 3> moved = legs;
        if (nudge == 0)
          moved[leg].groundspeed += gsresolution;
        else
          moved[leg].track += trackresolution;
        const State s = solvevestrel(0, 0, 0, moved[0], moved[1], moved[2]);
        const double dc = s[2] - state[2];
        const double dspeed = windspeed(s) - speed;
        const double ddirection = directionchange(state, s);
        c2 += dc * dc;
        speed2 += dspeed * dspeed;
        direction2 += ddirection * ddirection;
      }
    q.csigma = std::sqrt(c2);
    q.windspeedsigma = std::sqrt(speed2);
    q.winddirectionsigma = std::sqrt(direction2);
  } catch (const std::exception&) {  // a nudged solve failed: its spread is unknown
    q.csigma = q.windspeedsigma = q.winddirectionsigma = std::numeric_limits<double>::quiet_NaN();
  }

  q.converged = state.allFinite();
  q.plausible = true;
  for (int leg = 0; leg < 3; ++leg) {
    const LegObservation& l = legs[leg];
    if (!plausiblecorrection(state[2], l.kias)) q.plausible = false;
    q.tas[leg] = KCAStoKTAS(l.kias + state[2], l.pressAlt, l.tempF);
    if (!legholds(state, l)) q.converged = false;
  }

  q.tipangle = tipangle(leg1, leg2, leg3);
  const ClosestTracks closest = closesttracks({leg1, leg2, leg3});
  q.closestangle = closest.angle;
  q.closestlegs = closest.legs;

  q.windratio = speed / *std::min_element(q.tas.begin(), q.tas.end());
  return q;
}

}  // namespace vestrel
