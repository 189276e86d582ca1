// Weighted least squares over 3 to 8 legs: each leg's miss from the wind's circle in knots,
// weighed by the scatter its readings give it (the reading model of solver.h), the state's
// covariance from the same weights, and the chi-square that says whether the legs agree.
#pragma once

#include <Eigen/Core>
#include <vector>

#include "solver/solver.h"

namespace vestrel {

constexpr int weightedsteps = 50;  // most Gauss-Newton steps after the start
// kt: a step shorter than this ends the iteration; far below any reading.
constexpr double weightedstepmin = 1e-10;

// The miss of one leg at state, kt: |ground velocity - wind| - KTAS(kias + c), the length
// of the air vector the readings give against the true airspeed the correction gives.
double legresidual(const State& state, const LegObservation& leg);

// Its one sigma, kt: the leg's reading sigmas carried through the residual's sensitivity
// to each reading (ground speed along the air vector, track across it, indicated airspeed
// through dKTAS/dKCAS) at state, as root sum of squares.
double legresidualsigma(const State& state, const LegObservation& leg);

// Probability that a chi-square of freedom degrees (1 or more) reaches chisquare or more:
// the regularised upper incomplete gamma Q(freedom / 2, chisquare / 2), in closed form
// for whole degrees (to the last bits for the few of a point; e^-y underflows past
// chisquare 1400). 1 at chisquare 0 or below, 0 at infinity; nan in, nan out.
double chisquareprobability(double chisquare, int freedom);

struct WeightedFit {
  State state;                 // wx, wy, c, kt
  Eigen::VectorXd residuals;   // kt, per leg, at state
  Eigen::VectorXd sigmas;      // kt, each residual's one sigma at state
  double chisquare;            // sum of (residual / sigma)^2
  int freedom;                 // legs - 3
  double probability;          // chisquareprobability of the fit; nan at three legs
  double rms;                  // root mean square residual over freedom, kt; nan at three legs
  Eigen::Matrix3d covariance;  // of state from the reading sigmas alone, kt^2
  double scale;                // sqrt(chisquare / freedom) where over 1, else 1
  double csigma;               // scale times the covariance's sigma of c, kt
  double windspeedsigma;       // likewise of the wind speed, kt
  double winddirectionsigma;   // likewise of the direction it blows from, deg; infinity
                               // in a calm, where the speed takes the components' sigma
};

// Gauss-Newton on the weighted residuals from solveleastsquares' state (three legs:
// solvevestrel's, the same to the last bits but for the order of the arithmetic), each step's
// weights those of the state it starts from, a step halved until it lowers the chi-square
// at those weights, and the iteration ended by a short step, a step that lowers nothing,
// or weightedsteps. Three legs take no step: their exact solution, solvevestrel's, is the
// fit whatever the weights. The sigmas are scaled by sqrt(chisquare / freedom) when the
// legs scatter more than their readings say, never below the readings' own. Throws
// std::invalid_argument for fewer than three legs and std::runtime_error("singular
// matrix") when the legs cannot fix the state; the failures of the conversions pass
// through.
// Its start is solved as iteration says (solver.h): the window's 100 steps, or converged.
WeightedFit solveweighted(const std::vector<LegObservation>& legs,
                          Iteration iteration = Iteration::fixed);

// The same from start, a state near the answer (that of more legs than these, or of the same
// legs read a little otherwise): what solveleastsquares' 100 steps would have found first.
// The iteration ends where the chi-square no longer resolves a step, which a Jacobian of
// central differences (delta) leaves some 1e-7 kt coarse: starts 1e-12 kt apart may end up to
// a few 1e-7 kt apart in c.
WeightedFit solveweighted(const std::vector<LegObservation>& legs, const State& start);

}  // namespace vestrel
