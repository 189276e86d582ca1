#include "solver/weighted.h"

#include <Eigen/QR>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "airspeed/airspeed.h"
#include "core/angles.h"
#include "core/checkedmath.h"

namespace vestrel {

namespace {

constexpr int halvings = 30;  // of a step that does not lower the chi-square, before giving up

// One leg at a state: its residual, kt, the residual's gradient in wx, wy and c, and the
// residual's variance from the leg's readings, kt^2.
struct LegTerms {
  double residual;
  Eigen::RowVector3d gradient;
  double variance;
};

LegTerms legterms(const State& x, const LegObservation& l) {
  const double phi = radians(l.track);
  const double sine = checkedsin(phi), cosine = checkedcos(phi);
  const double east = l.groundspeed * sine - x[0];
  const double north = l.groundspeed * cosine - x[1];
  const double air = std::hypot(east, north);
  const double kcas = l.kias + x[2];
  const double tas = KCAStoKTAS(kcas, l.pressAlt, l.tempF);
  // dKTAS / dKCAS by central differences, with the step the Jacobians take.
  const double slope = (KCAStoKTAS(kcas + delta, l.pressAlt, l.tempF) -
                        KCAStoKTAS(kcas - delta, l.pressAlt, l.tempF)) /
                       2.0 / delta;
  // The ground speed moves the tip along the track, the track (per degree) across it.
  const double alongtrack = (east * sine + north * cosine) / air;
  const double acrosstrack = radians(l.groundspeed * (east * cosine - north * sine) / air);
  const double gs = alongtrack * l.sigma.groundspeed;
  const double track = acrosstrack * l.sigma.track;
  const double ias = slope * l.sigma.kias;
  return {air - tas, Eigen::RowVector3d(-east / air, -north / air, -slope),
          gs * gs + track * track + ias * ias};
}

// The legs at state: residuals, their sigmas and the Jacobian.
void evaluate(const State& x, const std::vector<LegObservation>& legs, Eigen::VectorXd& r,
              Eigen::VectorXd& s, Eigen::MatrixX3d& jacobian) {
  for (Eigen::Index i = 0; i < r.size(); ++i) {
    const LegTerms t = legterms(x, legs[i]);
    r[i] = t.residual;
    s[i] = std::sqrt(t.variance);
    jacobian.row(i) = t.gradient;
  }
}

// (J^T J)^-1 of a full-rank J from its QR with column pivoting, J P = Q R: P R^-1 R^-T P^T.
Eigen::Matrix3d inversenormal(const Eigen::ColPivHouseholderQR<Eigen::MatrixX3d>& qr) {
  const Eigen::Matrix3d r = qr.matrixR().topLeftCorner<3, 3>().triangularView<Eigen::Upper>();
  const Eigen::Matrix3d rinverse =
      r.triangularView<Eigen::Upper>().solve(Eigen::Matrix3d::Identity());
  const Eigen::Matrix3d p = qr.colsPermutation().toDenseMatrix().cast<double>();
  return p * rinverse * rinverse.transpose() * p.transpose();
}

}  // namespace

double legresidual(const State& state, const LegObservation& leg) {
  return legterms(state, leg).residual;
}

double legresidualsigma(const State& state, const LegObservation& leg) {
  return std::sqrt(legterms(state, leg).variance);
}

double chisquareprobability(double chisquare, int freedom) {
  if (std::isnan(chisquare) || freedom < 1) return nan;
  if (chisquare <= 0) return 1;
  if (std::isinf(chisquare)) return 0;
  const double y = chisquare / 2;
  // Whole freedom k: Q(k/2, y) = e^-y (1 + y + ... + y^(k/2 - 1) / (k/2 - 1)!) when k is
  // even; erfc(sqrt y) + e^-y (y^(1/2) / Gamma(3/2) + ... + y^(k/2 - 1) / Gamma(k/2)) when
  // odd. Each term is the one before times y / (its power), e^-y taken into the first.
  double term = freedom % 2 == 0 ? std::exp(-y) : std::exp(-y) * 2.0 * std::sqrt(y / pi);
  double sum = freedom % 2 == 0 ? term : std::erfc(std::sqrt(y)) + (freedom > 1 ? term : 0.0);
  for (double power = freedom % 2 == 0 ? 1.0 : 1.5; power < freedom / 2.0; power += 1.0) {
    term *= y / power;
    sum += term;
  }
  return sum;
}

WeightedFit solveweighted(const std::vector<LegObservation>& legs, Iteration iteration) {
  if (legs.size() < 3)
    throw std::invalid_argument("weighted least squares needs three legs or more");
  return solveweighted(legs, legs.size() == 3
                                 ? solvenewton(0, 0, 0, legs[0], legs[1], legs[2], iteration)
                                 : solveleastsquares(0, 0, 0, legs, iteration));
}

WeightedFit solveweighted(const std::vector<LegObservation>& legs, const State& start) {
  if (legs.size() < 3)
    throw std::invalid_argument("weighted least squares needs three legs or more");
  const auto n = static_cast<Eigen::Index>(legs.size());
  WeightedFit fit{};
  fit.freedom = static_cast<int>(n) - 3;
  State x = start;
  Eigen::VectorXd r(n), s(n), trialr(n), trials(n);
  Eigen::MatrixX3d jacobian(n, 3), trialjacobian(n, 3);
  evaluate(x, legs, r, s, jacobian);
  const auto weighted = [&] {
    const Eigen::VectorXd weight = s.cwiseInverse();
    return Eigen::ColPivHouseholderQR<Eigen::MatrixX3d>(weight.asDiagonal() * jacobian);
  };
  // Three legs have no freedom: their exact solution, where there is one, is the start,
  // whatever the weights, and where there is none the weights make no better one.
  for (int step = 0; step < weightedsteps && fit.freedom > 0; ++step) {
    const auto qr = weighted();
    if (qr.rank() < 3) throw std::runtime_error("singular matrix");
    const State dx = -qr.solve(r.cwiseQuotient(s));
    if (!dx.allFinite()) break;
    // A step must lower the chi-square at the weights it was taken with: weights of the
    // state it lands on would reward a state whose readings merely scatter more.
    const double before = r.cwiseQuotient(s).squaredNorm();
    double share = 1;
    bool lower = false;
    for (int h = 0; h < halvings && !lower; ++h) {
      if (h > 0) share /= 2;
      const State trial = x + share * dx;
      double after = nan;
      try {
        evaluate(trial, legs, trialr, trials, trialjacobian);
        after = trialr.cwiseQuotient(s).squaredNorm();
      } catch (const std::exception&) {  // a step too far for the conversions: halve it
      }
      if (after < before) {
        lower = true;
        x = trial;
        r.swap(trialr);
        s.swap(trials);
        jacobian.swap(trialjacobian);
      }
    }
    if (!lower || share * dx.norm() < weightedstepmin) break;
  }
  const double chisquare = r.cwiseQuotient(s).squaredNorm();

  fit.state = x;
  fit.residuals = r;
  fit.sigmas = s;
  fit.chisquare = chisquare;
  const auto qr = weighted();
  if (qr.rank() < 3) throw std::runtime_error("singular matrix");
  fit.covariance = inversenormal(qr);
  if (fit.freedom > 0) {
    fit.probability = chisquareprobability(chisquare, fit.freedom);
    fit.rms = std::sqrt(r.squaredNorm() / fit.freedom);
    const double reduced = chisquare / fit.freedom;
    fit.scale = reduced > 1 ? std::sqrt(reduced) : 1.0;
  } else {
    fit.probability = fit.rms = nan;
    fit.scale = 1;
  }
  // Wind speed and the direction it blows from, to first order in wx and wy. In a calm
  // the speed scatters as the components do and the direction is anything.
  const Eigen::Matrix3d& c = fit.covariance;
  fit.csigma = fit.scale * std::sqrt(c(2, 2));
  const double speed2 = x[0] * x[0] + x[1] * x[1], speed = std::sqrt(speed2);
  if (speed2 > 0) {
    const Eigen::Vector3d alongwind(x[0] / speed, x[1] / speed, 0);
    const Eigen::Vector3d turn(degrees(x[1] / speed2), degrees(-x[0] / speed2), 0);
    fit.windspeedsigma = fit.scale * std::sqrt(alongwind.dot(c * alongwind));
    fit.winddirectionsigma = fit.scale * std::sqrt(turn.dot(c * turn));
  } else {
    fit.windspeedsigma = fit.scale * std::sqrt((c(0, 0) + c(1, 1)) / 2);
    fit.winddirectionsigma = std::numeric_limits<double>::infinity();
  }
  return fit;
}

}  // namespace vestrel
