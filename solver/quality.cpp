#include "solver/quality.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "airspeed/airspeed.h"
#include "atmosphere/checkedmath.h"

namespace vestrel {

namespace {

double windspeed(const State& s) { return std::sqrt(s[0] * s[0] + s[1] * s[1]); }

// Change of the from-direction between two states, deg, the short way round.
double directionchange(const State& from, const State& to) {
  const double change = std::atan2(-to[0], -to[1]) - std::atan2(-from[0], -from[1]);
  return std::remainder(change, 2 * pi) * 180 / pi;
}

// Angle between two tracks, 0 to 180 deg.
double trackangle(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

}  // namespace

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
  for (int leg = 0; leg < 3; ++leg) {
    const LegObservation& l = legs[leg];
    q.tas[leg] = KCAStoKTAS(l.kias + state[2], l.pressAlt, l.tempF);
    const double residual = rsdcloverleaf(state[0], state[1], state[2], l.groundspeed, l.kias,
                                          l.track, l.pressAlt, l.tempF);
    // Written so that a not-a-number counts as not converged.
    if (!(std::fabs(residual) < convergedresidual * q.tas[leg] * q.tas[leg])) q.converged = false;
  }

  q.closestangle = std::numeric_limits<double>::infinity();
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      const double angle = trackangle(legs[a].track, legs[b].track);
      if (angle < q.closestangle) {
        q.closestangle = angle;
        q.closestlegs = {a + 1, b + 1};
      }
    }

  q.windratio = speed / *std::min_element(q.tas.begin(), q.tas.end());
  return q;
}

}  // namespace vestrel
