#include "solver/solver.h"

#include <Eigen/LU>
#include <Eigen/QR>
#include <cmath>
#include <stdexcept>

#include "airspeed/airspeed.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"

namespace vestrel {

namespace {

// The three entries of one Jacobian row and the residual of one leg: seven evaluations.
template <typename Residuals, typename Rows>
void legrow(Eigen::Index row, double wx, double wy, double c, const LegObservation& leg,
            Residuals& rsd, Rows& jacobian, LegResidual residual = rsdcloverleaf) {
  const auto f = [&leg, residual](double x, double y, double z) {
    return residual(x, y, z, leg.groundspeed, leg.kias, leg.track, leg.pressAlt, leg.tempF);
  };
  rsd(row) = f(wx, wy, c);
  jacobian(row, 0) = (f(wx + delta, wy, c) - f(wx - delta, wy, c)) / 2.0 / delta;
  jacobian(row, 1) = (f(wx, wy + delta, c) - f(wx, wy - delta, c)) / 2.0 / delta;
  jacobian(row, 2) = (f(wx, wy, c + delta) - f(wx, wy, c - delta)) / 2.0 / delta;
}

}  // namespace

double rsdcloverleaf(double wx, double wy, double correction, double groundspeed, double kias,
                     double track, double pressAlt, double tempF) {
  const double tas = KCAStoKTAS(kias + correction, pressAlt, tempF);
  const double phi = radians(track);
  const double east = groundspeed * checkedsin(phi) - wx;
  const double north = groundspeed * checkedcos(phi) - wy;
  return -(tas * tas) + east * east + north * north;
}

std::pair<State, Jacobian> rsdjacobian(double windx, double windy, double correction, double gs1,
                                       double as1, double tk1, double hp1, double t1, double gs2,
                                       double as2, double tk2, double hp2, double t2, double gs3,
                                       double as3, double tk3, double hp3, double t3,
                                       LegResidual residual) {
  State rsd;
  Jacobian jacobian;
  legrow(0, windx, windy, correction, {gs1, as1, tk1, hp1, t1}, rsd, jacobian, residual);
  legrow(1, windx, windy, correction, {gs2, as2, tk2, hp2, t2}, rsd, jacobian, residual);
  legrow(2, windx, windy, correction, {gs3, as3, tk3, hp3, t3}, rsd, jacobian, residual);
  return {rsd, jacobian};
}

State iterate(const State& state, double gs1, double as1, double tk1, double hp1, double t1,
              double gs2, double as2, double tk2, double hp2, double t2, double gs3, double as3,
              double tk3, double hp3, double t3, LegResidual residual) {
  const auto [rsd, jacobian] =
      rsdjacobian(state[0], state[1], state[2], gs1, as1, tk1, hp1, t1, gs2, as2, tk2, hp2, t2, gs3,
                  as3, tk3, hp3, t3, residual);
  // Eigen leaves an exactly zero pivot on the diagonal of U and goes on; that is singular.
  const Eigen::PartialPivLU<Jacobian> lu(jacobian);
  if ((lu.matrixLU().diagonal().array() == 0.0).any()) throw std::runtime_error("singular matrix");
  const Jacobian inverse = lu.inverse();
  return state - inverse * rsd;
}

State solvevestrel(double wx, double wy, double c, const LegObservation& leg1,
                   const LegObservation& leg2, const LegObservation& leg3, LegResidual residual) {
  State state(wx, wy, c);
  for (int step = 0; step < newtonsteps; ++step)
    state = iterate(state, leg1.groundspeed, leg1.kias, leg1.track, leg1.pressAlt, leg1.tempF,
                    leg2.groundspeed, leg2.kias, leg2.track, leg2.pressAlt, leg2.tempF,
                    leg3.groundspeed, leg3.kias, leg3.track, leg3.pressAlt, leg3.tempF, residual);
  return state;
}

State solvenewton(double wx, double wy, double c, const LegObservation& leg1,
                  const LegObservation& leg2, const LegObservation& leg3, Iteration iteration,
                  LegResidual residual) {
  if (iteration == Iteration::fixed) return solvevestrel(wx, wy, c, leg1, leg2, leg3, residual);
  State state(wx, wy, c);
  for (int step = 0; step < newtonsteps; ++step) {
    const State next =
        iterate(state, leg1.groundspeed, leg1.kias, leg1.track, leg1.pressAlt, leg1.tempF,
                leg2.groundspeed, leg2.kias, leg2.track, leg2.pressAlt, leg2.tempF,
                leg3.groundspeed, leg3.kias, leg3.track, leg3.pressAlt, leg3.tempF, residual);
    const bool settled = (next - state).cwiseAbs().maxCoeff() < convergedstep;
    state = next;
    if (settled) break;
  }
  return state;
}

std::pair<Eigen::VectorXd, Eigen::MatrixX3d> legsjacobian(const State& state,
                                                          const std::vector<LegObservation>& legs) {
  const auto n = static_cast<Eigen::Index>(legs.size());
  Eigen::VectorXd rsd(n);
  Eigen::MatrixX3d jacobian(n, 3);
  for (Eigen::Index i = 0; i < n; ++i)
    legrow(i, state[0], state[1], state[2], legs[i], rsd, jacobian);
  return {rsd, jacobian};
}

State solveleastsquares(double wx, double wy, double c, const std::vector<LegObservation>& legs,
                        Iteration iteration) {
  if (legs.size() < 3) throw std::invalid_argument("least squares needs three legs or more");
  State state(wx, wy, c);
  for (int step = 0; step < newtonsteps; ++step) {
    const auto [rsd, jacobian] = legsjacobian(state, legs);
    const Eigen::ColPivHouseholderQR<Eigen::MatrixX3d> qr(jacobian);
    if (qr.rank() < 3) throw std::runtime_error("singular matrix");
    const State move = qr.solve(rsd);
    state -= move;
    if (iteration == Iteration::converged && move.cwiseAbs().maxCoeff() < convergedstep) break;
  }
  return state;
}

std::pair<std::string, std::string> solvestateToWindCorrection(const State& state) {
  const double wx = state[0];
  const double wy = state[1];
  const double c = state[2];
  const double speed = std::sqrt(wx * wx + wy * wy);
  const double from = direction(-wx, -wy);
  return {" " + fixedtext(from, 3, 0) + " deg at " + fixedtext(speed, 3, 1) + " knots",
          std::string(" KCAS = KIAS ") + (c < 0 ? "-" : "+") + " " + fixedtext(std::fabs(c), 3, 1)};
}

std::pair<std::string, std::string> solvestateToWindCorrection(const State& state, SpeedUnit unit) {
  if (unit == SpeedUnit::kt) return solvestateToWindCorrection(state);
  const double speed = speedfromkt(std::sqrt(state[0] * state[0] + state[1] * state[1]), unit);
  const double c = speedfromkt(state[2], unit);
  return {" " + fixedtext(direction(-state[0], -state[1]), 3, 0) + " deg at " +
              fixedtext(speed, 3, 1) + " " + unitname(unit),
          std::string(" CAS = IAS ") + (c < 0 ? "-" : "+") + " " + fixedtext(std::fabs(c), 3, 1)};
}

std::pair<double, double> gndspeedtrack(double KCAS, double heading, double altitude, double tempF,
                                        double winddirection, double wind) {
  const double tas = KCAStoKTAS(KCAS, altitude, tempF);
  const double theta = radians(heading);
  const double beta = radians(winddirection);
  const double east = tas * checkedsin(theta) - wind * checkedsin(beta);
  const double north = tas * checkedcos(theta) - wind * checkedcos(beta);
  return {std::sqrt(east * east + north * north), direction(east, north)};
}

}  // namespace vestrel
