#include "solver/verdict.h"

#include <Eigen/LU>
#include <Eigen/QR>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "airspeed/airspeed.h"
#include "atmosphere/checkedmath.h"
#include "solver/quality.h"

namespace vestrel {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr int gpssteps = 2;  // per leg: one ground-speed step, one track step

void warn(PointVerdict& v, WarningKind kind, std::vector<int> legs = {}, double value = nan,
          double reference = nan) {
  v.warnings.push_back({kind, std::move(legs), value, reference});
}

// The change of a leg's residual, kt^2, for one GPS step of its ground speed and one of its
// track, at state x: central differences, as the Jacobian takes them.
std::array<double, gpssteps> residualsteps(const State& x, const LegObservation& l) {
  const auto f = [&](double groundspeed, double track) {
    return rsdcloverleaf(x[0], x[1], x[2], groundspeed, l.kias, track, l.pressAlt, l.tempF);
  };
  return {(f(l.groundspeed + delta, l.track) - f(l.groundspeed - delta, l.track)) / 2.0 / delta *
              gsresolution,
          (f(l.groundspeed, l.track + delta) - f(l.groundspeed, l.track - delta)) / 2.0 / delta *
              trackresolution};
}

// The legs numbered in used, in that order.
std::vector<LegObservation> legsof(const std::vector<LegObservation>& legs,
                                   const std::vector<int>& used) {
  std::vector<LegObservation> chosen;
  for (int leg : used) chosen.push_back(legs[leg - 1]);
  return chosen;
}

bool plausibleonall(double c, const std::vector<LegObservation>& legs) {
  return std::all_of(legs.begin(), legs.end(),
                     [c](const LegObservation& l) { return plausiblecorrection(c, l.kias); });
}

// Wind over the slowest of the legs' true airspeeds at the state's correction.
double windratio(const State& x, const std::vector<LegObservation>& legs) {
  double slowest = std::numeric_limits<double>::infinity();
  for (const LegObservation& l : legs)
    slowest = std::min(slowest, KCAStoKTAS(l.kias + x[2], l.pressAlt, l.tempF));
  return std::hypot(x[0], x[1]) / slowest;
}

// The limit a spread is held against: disagreefactor times what GPS resolution explains,
// or the floor when that is smaller or unknown.
double disagreelimit(double gpsspread) {
  const double limit = disagreefactor * gpsspread;
  return limit > disagreefloor ? limit : disagreefloor;
}

// The sample deviation that one GPS step on each leg alone would give the corrections of
// the solved combinations, to first order, with every combination linearised at the one
// state x the legs would share: a combination that a bad leg has thrown far away does not
// widen what it is held against. nan below two solved combinations.
double combinationgpsspread(const std::vector<LegObservation>& legs, const FourLegSolution& f,
                            const State& x) {
  std::array<std::array<double, 4>, 4 * gpssteps> dc{};  // per step, per combination
  int solved = 0;
  for (int k = 0; k < 4; ++k) {
    if (!f.solved[k]) continue;
    ++solved;
    const auto& which = FourLegSolution::legsof[k];
    const std::vector<LegObservation> three = legsof(legs, {which.begin(), which.end()});
    const Jacobian jacobian = legsjacobian(x, three).second;
    const Eigen::PartialPivLU<Jacobian> lu(jacobian);
    for (int i = 0; i < 3; ++i) {
      const auto steps = residualsteps(x, three[i]);
      for (int s = 0; s < gpssteps; ++s) {
        State change = State::Zero();
        change[i] = steps[s];
        dc[(which[i] - 1) * gpssteps + s][k] = -lu.solve(change)[2];
      }
    }
  }
  if (solved < 2) return nan;
  double squares = 0;
  for (const auto& step : dc) {
    double mean = 0;
    for (int k = 0; k < 4; ++k)
      if (f.solved[k]) mean += step[k] / solved;
    for (int k = 0; k < 4; ++k)
      if (f.solved[k]) squares += (step[k] - mean) * (step[k] - mean);
  }
  return std::sqrt(squares / (solved - 1));
}

// All legs at once by least squares, and whether they agree: the residuals in knots (each
// over twice its leg's true airspeed, the distance of its tip from its circle) against what
// one GPS step on each leg would leave, both as root mean squares over the n - 3 degrees of
// freedom. The sigmas follow from the same steps, to first order.
struct LeastSquares {
  State state;
  double residual, limit;  // kt
  bool agree;
  double csigma, windspeedsigma, winddirectionsigma;
};

LeastSquares leastsquares(const std::vector<LegObservation>& legs) {
  LeastSquares fit{};
  const State x = solveleastsquares(0, 0, 0, legs);
  fit.state = x;
  const auto [rsd, jacobian] = legsjacobian(x, legs);
  const auto n = static_cast<Eigen::Index>(legs.size());
  Eigen::VectorXd toknots(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    const LegObservation& l = legs[i];
    toknots[i] = 1.0 / (2.0 * KCAStoKTAS(l.kias + x[2], l.pressAlt, l.tempF));
  }
  const double freedom = static_cast<double>(n - 3);
  fit.residual = std::sqrt(rsd.cwiseProduct(toknots).squaredNorm() / freedom);

  const Eigen::ColPivHouseholderQR<Eigen::MatrixX3d> qr(jacobian);
  const double speed = std::hypot(x[0], x[1]);
  double left = 0, c2 = 0, speed2 = 0, direction2 = 0;
  for (Eigen::Index i = 0; i < n; ++i) {
    const auto steps = residualsteps(x, legs[i]);
    for (int s = 0; s < gpssteps; ++s) {
      Eigen::VectorXd change = Eigen::VectorXd::Zero(n);
      change[i] = steps[s];
      const State dx = -qr.solve(change);
      left += (change + jacobian * dx).cwiseProduct(toknots).squaredNorm();
      c2 += dx[2] * dx[2];
      const double dspeed = (x[0] * dx[0] + x[1] * dx[1]) / speed;
      const double ddirection = (x[1] * dx[0] - x[0] * dx[1]) / (speed * speed) * 180 / pi;
      speed2 += dspeed * dspeed;
      direction2 += ddirection * ddirection;
    }
  }
  fit.limit = disagreelimit(std::sqrt(left / freedom));
  fit.agree = !(fit.residual > fit.limit);
  fit.csigma = std::sqrt(c2);
  fit.windspeedsigma = std::sqrt(speed2);
  fit.winddirectionsigma = std::sqrt(direction2);
  return fit;
}

// Three legs, in the order solved, reported by state: the sigmas and warnings of
// solutionquality. The legs are numbered as the point numbers them.
void reportthree(PointVerdict& v, const std::vector<LegObservation>& legs,
                 const std::array<int, 3>& used, const State& state) {
  const LegObservation &a = legs[used[0] - 1], &b = legs[used[1] - 1], &d = legs[used[2] - 1];
  const SolutionQuality q = solutionquality(a, b, d, state);
  v.reported = true;
  v.state = state;
  v.legsused = {used.begin(), used.end()};
  v.csigma = q.csigma;
  v.windspeedsigma = q.windspeedsigma;
  v.winddirectionsigma = q.winddirectionsigma;
  const bool flat = !(q.tipangle <= flattips);  // a not-a-number angle fits no circle either
  if (!q.converged) warn(v, WarningKind::nofit);
  if (!q.plausible && !std::isnan(state[2])) warn(v, WarningKind::implausible, {}, state[2]);
  if (flat) warn(v, WarningKind::flattips, {}, q.tipangle);
  if (q.closestangle < closetracks) {
    std::vector<int> pair{used[q.closestlegs[0] - 1], used[q.closestlegs[1] - 1]};
    std::sort(pair.begin(), pair.end());
    warn(v, WarningKind::closetracks, pair, q.closestangle);
  }
  // A wind from a circle that does not fit says nothing about the air.
  if (q.windratio > strongwind && q.plausible && !flat)
    warn(v, WarningKind::strongwind, {}, q.windratio);
  v.fit = q.converged && q.plausible;
}

void fourlegs(PointVerdict& v, const std::vector<LegObservation>& legs) {
  const FourLegSolution& f = v.four = solvefourlegs(legs[0], legs[1], legs[2], legs[3]);
  if (f.solvedcount == 0) throw std::runtime_error(f.failure[0]);
  if (f.suspectleg != 0) {
    const int k = f.suspectleg % 4;  // combination 123 leaves out leg 4, 234 leg 1, ...
    reportthree(v, legs, FourLegSolution::legsof[k], f.combinations[k]);
    std::sort(v.legsused.begin(), v.legsused.end());
    warn(v, WarningKind::suspectleg, {f.suspectleg});
    return;
  }

  // The mean of the plausible combinations; of all solved when none is plausible.
  const int plausiblecount =
      static_cast<int>(std::count(f.plausible.begin(), f.plausible.end(), true));
  State mean = State::Zero();
  for (int k = 0; k < 4; ++k)
    if (plausiblecount > 0 ? f.plausible[k] : f.solved[k]) mean += f.combinations[k];
  mean /= plausiblecount > 0 ? plausiblecount : f.solvedcount;

  double flattest = 0;
  std::vector<int> unsolvedlegs;
  bool converged = true;
  for (int k = 0; k < 4; ++k) {
    const auto& which = FourLegSolution::legsof[k];
    if (!f.solved[k]) {
      unsolvedlegs.insert(unsolvedlegs.end(), which.begin(), which.end());
      continue;
    }
    const State& s = f.combinations[k];
    for (int leg : which)
      if (!s.allFinite() || !legholds(s, legs[leg - 1])) converged = false;
    flattest =
        std::max(flattest, tipangle(legs[which[0] - 1], legs[which[1] - 1], legs[which[2] - 1]));
  }
  const bool flat = !(flattest <= flattips);
  const double limit = disagreelimit(combinationgpsspread(legs, f, mean));
  if (f.csd > limit) warn(v, WarningKind::legsdisagree, {1, 2, 3, 4}, f.csd, limit);
  if (f.solvedcount < 4) warn(v, WarningKind::unsolved, unsolvedlegs, f.solvedcount);
  if (flat) warn(v, WarningKind::flattips, {}, flattest);
  const ClosestTracks closest = closesttracks(legs);
  if (closest.angle < closetracks)
    warn(v, WarningKind::closetracks, {closest.legs[0], closest.legs[1]}, closest.angle);
  if (f.csd > limit) return;  // nothing to report

  v.reported = true;
  v.state = mean;
  v.legsused = {1, 2, 3, 4};
  v.csigma = f.csd;
  const bool plausible = plausibleonall(mean[2], legs);
  if (!converged) warn(v, WarningKind::nofit);
  if (!plausible && !std::isnan(mean[2])) warn(v, WarningKind::implausible, {}, mean[2]);
  const double ratio = windratio(mean, legs);
  if (ratio > strongwind && plausible && !flat) warn(v, WarningKind::strongwind, {}, ratio);
  v.fit = converged && plausible;
}

// Five legs or more: all at once; when they disagree, the one leg whose leaving out
// brings the others to agree is named and the others reported.
void manylegs(PointVerdict& v, const std::vector<LegObservation>& legs) {
  const int n = static_cast<int>(legs.size());
  std::vector<int> everyleg;
  for (int leg = 1; leg <= n; ++leg) everyleg.push_back(leg);
  std::vector<int> used = everyleg;
  LeastSquares fit = leastsquares(legs);
  if (!fit.agree) {
    int suspect = 0, explaining = 0;
    LeastSquares without{};
    for (int out = 1; out <= n; ++out) {
      std::vector<int> rest = everyleg;
      rest.erase(rest.begin() + (out - 1));
      try {
        const LeastSquares restfit = leastsquares(legsof(legs, rest));
        if (!restfit.agree || ++explaining > 1) continue;
        suspect = out;
        used = rest;
        without = restfit;
      } catch (const std::exception&) {  // the others alone cannot be solved: no explanation
      }
    }
    if (explaining != 1) {
      warn(v, WarningKind::legsdisagree, everyleg, fit.residual, fit.limit);
      return;
    }
    warn(v, WarningKind::suspectleg, {suspect});
    fit = without;
  }
  v.reported = true;
  v.state = fit.state;
  v.legsused = used;
  v.csigma = fit.csigma;
  v.windspeedsigma = fit.windspeedsigma;
  v.winddirectionsigma = fit.winddirectionsigma;
  const std::vector<LegObservation> chosen = legsof(legs, used);
  const bool finite = fit.state.allFinite();
  const bool plausible = plausibleonall(fit.state[2], chosen);
  if (!finite) warn(v, WarningKind::nofit);
  if (!plausible && !std::isnan(fit.state[2])) warn(v, WarningKind::implausible, {}, fit.state[2]);
  const double ratio = windratio(fit.state, chosen);
  if (ratio > strongwind && plausible) warn(v, WarningKind::strongwind, {}, ratio);
  v.fit = finite && plausible;
}

// Legs whose value of one quantity lies further than limit from the median of all legs,
// while more than half of the legs lie within it; each against the median of those.
void apartlegs(PointVerdict& v, const std::vector<LegObservation>& legs,
               double LegObservation::*quantity, double limit, WarningKind kind) {
  std::vector<double> values;
  for (const LegObservation& l : legs) values.push_back(l.*quantity);
  if (std::any_of(values.begin(), values.end(), [](double x) { return std::isnan(x); })) return;
  const auto median = [](std::vector<double> x) {
    std::sort(x.begin(), x.end());
    const std::size_t half = x.size() / 2;
    return x.size() % 2 == 1 ? x[half] : (x[half - 1] + x[half]) / 2.0;
  };
  const double middle = median(values);
  std::vector<double> agreeing;
  for (double x : values)
    if (std::fabs(x - middle) <= limit) agreeing.push_back(x);
  if (2 * agreeing.size() <= values.size()) return;  // no majority to hold a leg against
  const double others = median(agreeing);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (std::fabs(values[i] - middle) > limit)
      warn(v, kind, {static_cast<int>(i) + 1}, values[i], others);
}

}  // namespace

PointVerdict pointverdict(const std::vector<LegObservation>& legs) {
  const int n = static_cast<int>(legs.size());
  if (n < fewestlegs || n > mostlegs)
    throw std::invalid_argument("a speed point has " + std::to_string(fewestlegs) + " to " +
                                std::to_string(mostlegs) + " legs, not " + std::to_string(n));
  PointVerdict v{};
  v.legcount = n;
  v.reported = false;
  v.state = State::Constant(nan);
  v.csigma = v.windspeedsigma = v.winddirectionsigma = nan;
  v.four.solvedcount = 0;
  v.fit = false;

  if (n == 3)
    reportthree(v, legs, {1, 2, 3}, solvevestrel(0, 0, 0, legs[0], legs[1], legs[2]));
  else if (n == 4)
    fourlegs(v, legs);
  else
    manylegs(v, legs);

  apartlegs(v, legs, &LegObservation::pressAlt, apartaltitude, WarningKind::apartaltitude);
  apartlegs(v, legs, &LegObservation::tempF, aparttemperature, WarningKind::aparttemperature);
  apartlegs(v, legs, &LegObservation::kias, apartairspeed, WarningKind::apartairspeed);
  // By weight; within a kind they were found leg by leg.
  std::stable_sort(v.warnings.begin(), v.warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.kind < b.kind; });

  // Means summed in leg order, then divided, as the window has always taken them.
  const std::vector<int> over = v.reported ? v.legsused : [n] {
    std::vector<int> all;
    for (int leg = 1; leg <= n; ++leg) all.push_back(leg);
    return all;
  }();
  double kias = 0, alt = 0, tempF = 0;
  for (int leg : over) {
    kias += legs[leg - 1].kias;
    alt += legs[leg - 1].pressAlt;
    tempF += legs[leg - 1].tempF;
  }
  const double count = static_cast<double>(over.size());
  v.kias = kias / count;
  v.alt = alt / count;
  v.tempF = tempF / count;
  for (const LegObservation& l : legs)
    v.tas.push_back(v.reported ? KCAStoKTAS(l.kias + v.state[2], l.pressAlt, l.tempF) : nan);
  return v;
}

}  // namespace vestrel
