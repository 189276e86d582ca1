// Three-leg GPS airspeed calibration: for three straight legs flown in one wind,
// solve for the wind components (wx, wy) and one correction c, KCAS = KIAS + c.
//
// Speeds in knots, angles in degrees clockwise from north, altitude in ft, temperature
// in deg F. (wx, wy) points where the air goes: a wind from the south has wy > 0.
#pragma once

#include <Eigen/Core>
#include <string>
#include <utility>
#include <vector>

#include "core/units.h"

namespace vestrel {

// The reading model of a typed leg: one sigma of each reading a pilot takes off the GPS
// and the airspeed indicator and holds for a leg, independent from leg to leg. Errors of
// temperature and altitude are shared by the legs (one probe, one altimeter): they bias c
// rather than scatter it, so they are no part of it.
constexpr double gssigma = 0.5;     // ground speed, kt
constexpr double tracksigma = 1.0;  // track, deg
constexpr double iassigma = 0.5;    // indicated airspeed, kt

// One sigma of a leg's readings: the model's unless the leg was measured better or worse.
struct ReadingSigmas {
  double groundspeed = gssigma;  // kt
  double track = tracksigma;     // deg
  double kias = iassigma;        // kt
};

// One leg as recorded, always in this order.
struct LegObservation {
  double groundspeed;     // GPS ground speed, kt
  double kias;            // indicated airspeed, kt
  double track;           // GPS track, deg
  double pressAlt;        // pressure altitude, ft
  double tempF;           // outside air temperature, deg F
  ReadingSigmas sigma{};  // one sigma of groundspeed, track and kias
};

// wx, wy, c: east and north wind components and the airspeed correction, kt.
using State = Eigen::Vector3d;
using Jacobian = Eigen::Matrix3d;

constexpr double delta = 0.001;   // central-difference step for wx, wy and c alike, kt
constexpr int newtonsteps = 100;  // fixed; there is no convergence test

// How a solve of the command's reductions iterates: the window's exactly newtonsteps steps
// (fixed), or until a step moves every part of the state by less than convergedstep, within
// newtonsteps (converged). From a zero start four or five Newton steps reach 1e-12 kt; the
// rest of the hundred move the state by its last bits.
enum class Iteration { fixed, converged };
constexpr double convergedstep = 1e-12;  // kt

// Residual of one leg, kt^2: |ground velocity - wind|^2 - KTAS(kias + correction)^2.
double rsdcloverleaf(double wx, double wy, double correction, double groundspeed, double kias,
                     double track, double pressAlt, double tempF);

// The residual a solve evaluates: rsdcloverleaf, unless a caller that must see each
// evaluation (how many a solve makes) hands in one of its own that calls it.
using LegResidual = double (*)(double wx, double wy, double correction, double groundspeed,
                               double kias, double track, double pressAlt, double tempF);

// Residuals of legs 1 to 3 and their Jacobian by central differences (21 residuals);
// row i is leg i, columns wx, wy, c.
std::pair<State, Jacobian> rsdjacobian(double windx, double windy, double correction, double gs1,
                                       double as1, double tk1, double hp1, double t1, double gs2,
                                       double as2, double tk2, double hp2, double t2, double gs3,
                                       double as3, double tk3, double hp3, double t3,
                                       LegResidual residual = rsdcloverleaf);

// One Newton step: state - inverse(J) * r, the inverse by LU with partial pivoting.
// Throws std::runtime_error("singular matrix") on an exactly zero pivot.
State iterate(const State& state, double gs1, double as1, double tk1, double hp1, double t1,
              double gs2, double as2, double tk2, double hp2, double t2, double gs3, double as3,
              double tk3, double hp3, double t3, LegResidual residual = rsdcloverleaf);

// The state after exactly 100 Newton steps from (wx, wy, c), each of 21 residuals: 2100
// evaluations of the residual whatever the legs, since no step looks at how far it went.
// Failures pass through.
State solvevestrel(double wx, double wy, double c, const LegObservation& leg1,
                   const LegObservation& leg2, const LegObservation& leg3,
                   LegResidual residual = rsdcloverleaf);

// The same Newton steps from (wx, wy, c), as iteration says: exactly solvevestrel's 100 (fixed),
// or until a step moves each of wx, wy and c by less than convergedstep (converged). Failures
// pass through.
State solvenewton(double wx, double wy, double c, const LegObservation& leg1,
                  const LegObservation& leg2, const LegObservation& leg3, Iteration iteration,
                  LegResidual residual = rsdcloverleaf);

// Residuals of any number of legs and their Jacobian by central differences, seven
// residuals a leg, exactly as rsdjacobian evaluates them; row i is leg i, columns wx, wy, c.
std::pair<Eigen::VectorXd, Eigen::MatrixX3d> legsjacobian(const State& state,
                                                          const std::vector<LegObservation>& legs);

// Least squares over three or more legs: exactly 100 Gauss-Newton steps from (wx, wy, c) on
// the residuals of rsdcloverleaf, each step the least-squares solution of J step = r by
// column-pivoting Householder QR (converged: until a step moves each part of the state by less
// than convergedstep). With three legs each step is the Newton step, so it gives
// solvevestrel's answer. Throws std::runtime_error("singular matrix") when the Jacobian's
// columns are dependent, std::invalid_argument for fewer than three legs.
State solveleastsquares(double wx, double wy, double c, const std::vector<LegObservation>& legs,
                        Iteration iteration = Iteration::fixed);

// The wind text " DDD deg at S.S knots" (from-direction, speed) and the calibration text
// " KCAS = KIAS + C.C" (sign "-" only when c < 0). Never throws on the numbers.
std::pair<std::string, std::string> solvestateToWindCorrection(const State& state);

// The same two texts with the speeds in unit: " DDD deg at S.S mph" and " CAS = IAS - C.C",
// the unit to be named after the correction; in kt exactly the texts above, where "knots"
// and the K of KCAS and KIAS name it.
std::pair<std::string, std::string> solvestateToWindCorrection(const State& state, SpeedUnit unit);

// Forward model of one leg: ground speed (kt) and track (deg, 0 to 360) of an aircraft
// flying KCAS on heading in a wind of speed wind from winddirection. No drift correction.
std::pair<double, double> gndspeedtrack(double KCAS, double heading, double altitude, double tempF,
                                        double winddirection, double wind);

}  // namespace vestrel
