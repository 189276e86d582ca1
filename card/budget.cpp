// What the errors the legs share move a point's correction by: the solve linearised at its
// state. The legs' misses r(x, p) are held at their weighted least-squares minimum, so a
// small change dp of what every leg shares moves the state by
//
//   dx = -(J^T W J)^-1 J^T W (dr/dp) dp
//
// with J the misses' Jacobian in (wx, wy, c) and W their weights, 1 / sigma^2 (three legs:
// dx = -J^-1 (dr/dp) dp, whatever the weights). One solve's worth of arithmetic for every
// error, where solving again for each would cost a solve each.
#include <Eigen/Cholesky>
#include <algorithm>
#include <cmath>

#include "card/reduce.h"
#include "core/checkedmath.h"
#include "solver/weighted.h"

namespace vestrel {

namespace {

// Steps of the central differences: what the budget's errors are, or less, within which a
// miss is as straight as the solve takes it.
constexpr double tempstep = 1;  // deg F
constexpr double altstep = 20;  // ft
// The slope's step, kt of c per kt of airspeed, and the most Gauss-Newton steps of its fit,
// which starts from the one-c state, a step or two from its own.
constexpr double slopestep = 1e-4;
constexpr int slopeiterations = 20;

// A leg's miss with one of its readings moved by step either way, over twice the step.
template <typename Move>
double slope(const State& x, const LegObservation& leg, double step, Move move) {
  LegObservation up = leg, down = leg;
  move(up, step);
  move(down, -step);
  return (legresidual(x, up) - legresidual(x, down)) / (2 * step);
}

}  // namespace

PointSensitivity pointsensitivity(const std::vector<LegObservation>& used,
                                  const std::vector<double>& share, const State& state) {
  const auto n = static_cast<Eigen::Index>(used.size());
  Eigen::MatrixX3d jacobian(n, 3);
  Eigen::VectorXd weight(n), bytemp(n), byalt(n), kias(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    const LegObservation& l = used[static_cast<std::size_t>(i)];
    for (int k = 0; k < 3; ++k) {
      State up = state, down = state;
      up[k] += delta;
      down[k] -= delta;
      jacobian(i, k) = (legresidual(up, l) - legresidual(down, l)) / (2 * delta);
    }
    const double sigma = legresidualsigma(state, l);
    weight[i] = 1 / (sigma * sigma);
    bytemp[i] = slope(state, l, tempstep, [](LegObservation& o, double d) { o.tempF += d; });
    byalt[i] = slope(state, l, altstep, [](LegObservation& o, double d) { o.pressAlt += d; });
    kias[i] = l.kias;
  }
  // The row of (J^T W J)^-1 J^T W that gives c.
  const Eigen::Matrix3d normal = jacobian.transpose() * weight.asDiagonal() * jacobian;
  const Eigen::RowVectorXd gain = normal.ldlt().solve(Eigen::Matrix3d::Identity()).row(2) *
                                  jacobian.transpose() * weight.asDiagonal();
  PointSensitivity s{};
  s.temp = -gain.dot(bytemp);
  s.alt = -gain.dot(byalt);
  // The wind w + f d on a leg flown at share f seen as a constant w: its ground velocity
  // moved by f d, which moves its miss by f times the air vector's direction, -J's first
  // two columns.
  Eigen::VectorXd f(n);
  for (Eigen::Index i = 0; i < n; ++i) f[i] = share[static_cast<std::size_t>(i)];
  s.windeast = gain.dot(jacobian.col(0).cwiseProduct(f));
  s.windnorth = gain.dot(jacobian.col(1).cwiseProduct(f));
  // Legs flown at airspeeds K_i on a curve of slope s read c at their mean K as
  // c(K) + s m, m the solve's own weighing of K_i - K: their c is that of K + m. A miss moves
  // with a leg's airspeed as with c (only their sum is the calibrated airspeed).
  s.speedoffset = 0;
  if (kias.maxCoeff() > kias.minCoeff()) {
    const Eigen::VectorXd apart = kias.array() - kias.mean();
    s.speedoffset = gain.dot(jacobian.col(2).cwiseProduct(apart));
  }
  return s;
}

SlopeFit slopefit(const std::vector<LegObservation>& used, const State& start) {
  const auto n = static_cast<Eigen::Index>(used.size());
  double mean = 0;
  for (const LegObservation& l : used) mean += l.kias;
  mean /= static_cast<double>(n);
  // The legs as a solve of one c sees them: each leg's airspeed moved by the curve's slope
  // over its distance from the mean, so that K + c is its calibrated airspeed.
  const auto sloped = [&](double slope) {
    std::vector<LegObservation> legs = used;
    for (LegObservation& l : legs) l.kias += slope * (l.kias - mean);
    return legs;
  };
  const auto residuals = [&](const Eigen::Vector4d& x) {
    const std::vector<LegObservation> legs = sloped(x[3]);
    Eigen::VectorXd r(n);
    for (Eigen::Index i = 0; i < n; ++i)
      r[i] = legresidual(x.head<3>(), legs[static_cast<std::size_t>(i)]);
    return r;
  };
  Eigen::Vector4d x(start[0], start[1], start[2], 0);
  Eigen::VectorXd weight(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    const double sigma = legresidualsigma(start, used[static_cast<std::size_t>(i)]);
    weight[i] = 1 / (sigma * sigma);
  }
  const double steps[] = {delta, delta, delta, slopestep};
  Eigen::MatrixXd jacobian(n, 4);
  Eigen::Matrix4d normal;
  for (int iteration = 0; iteration < slopeiterations; ++iteration) {
    for (int k = 0; k < 4; ++k) {
      Eigen::Vector4d up = x, down = x;
      up[k] += steps[k];
      down[k] -= steps[k];
      jacobian.col(k) = (residuals(up) - residuals(down)) / (2 * steps[k]);
    }
    normal = jacobian.transpose() * weight.asDiagonal() * jacobian;
    const Eigen::Vector4d step =
        -normal.ldlt().solve(jacobian.transpose() * weight.asDiagonal() * residuals(x));
    if (!step.allFinite()) break;
    x += step;
    if (step.norm() < weightedstepmin) break;
  }
  const Eigen::VectorXd r = residuals(x);
  const double chisquare = r.cwiseAbs2().dot(weight);
  const int freedom = static_cast<int>(n) - 4;
  const double reduced = freedom > 0 ? chisquare / freedom : 0;
  const Eigen::Matrix4d covariance = normal.ldlt().solve(Eigen::Matrix4d::Identity());
  SlopeFit fit;
  fit.state = x.head<3>();
  fit.slope = x[3];
  fit.csigma = std::sqrt(covariance(2, 2)) * (reduced > 1 ? std::sqrt(reduced) : 1.0);
  fit.legs = sloped(x[3]);
  return fit;
}

void applybudget(CardRow& r, const ErrorBudget& budget) {
  r.budget = budget;
  if (!std::isfinite(r.c) || !std::isfinite(r.csigmareadings)) {
    r.csigmawind = r.ctemp = r.calt = r.csigmashared = nan;
    return;
  }
  r.csigmawind = budget.windkt * r.dcdwind;
  r.ctemp = budget.tempF * r.dcdtemp;
  r.calt = budget.altft * r.dcdalt;
  r.csigmashared = std::hypot(r.ctemp, r.calt);
  r.csigma = std::sqrt(r.csigmareadings * r.csigmareadings + r.csigmawind * r.csigmawind +
                       r.csigmashared * r.csigmashared);
}

void applybudget(std::vector<CardRow>& rows, const ErrorBudget& budget) {
  for (CardRow& r : rows) applybudget(r, budget);
}

}  // namespace vestrel
