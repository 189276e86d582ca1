#include <Eigen/Cholesky>
#include <Eigen/QR>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "card/reduce.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "solver/solver.h"
#include "solver/warnings.h"

namespace vestrel {

namespace {

// Upper 5% points of F(1, n) for n = 1 to 30 (F(1, n) is Student's t(n) squared at 97.5%).
constexpr double fpoint[] = {161.45, 18.513, 10.128, 7.7086, 6.6079, 5.9874, 5.5914, 5.3177,
                             5.1174, 4.9646, 4.8443, 4.7472, 4.6672, 4.6001, 4.5431, 4.4940,
                             4.4513, 4.4139, 4.3807, 4.3512, 4.3248, 4.3009, 4.2793, 4.2597,
                             4.2417, 4.2252, 4.2100, 4.1960, 4.1830, 4.1709};

// Upper 5% point of F(1, n), n >= 1. Between the tabulated 30, 40, 60 and 120 the value
// of the lower one serves, a little stricter than the exact one.
double fcritical(int n) {
  if (n <= 30) return fpoint[n - 1];
  if (n < 40) return 4.1709;
  if (n < 60) return 4.0847;
  if (n < 120) return 4.0012;
  return 3.9201;
}

// The quadratic must also cut the chi-square by more than this a point: a gain that
// rounding alone makes on exact data is no curvature.
constexpr double noisegain = 1e-6;

// One point as the fit takes it: its speed and c, kt, its own variances (readings', wind's
// drift), kt^2, and what one sigma of the shared errors moves it by, kt: the probe's (every
// point alike) and its flight's altimeter's.
struct Sample {
  double x, y;
  double readings, wind;
  double temp, alt;
  std::size_t flight;  // counted from 0 among the flights of the points fitted
};

// The points' covariance V = D + t t^T + sum over flights of h_f h_f^T: D the own variances,
// t the probe's column over every point, h_f the altimeter's over the points of flight f. By
// Woodbury, V^-1 = D^-1 - D^-1 U M^-1 U^T D^-1 with U = [t h_1 ... h_F] and M = I + U^T D^-1
// U, which is an arrow (the probe's row and column, and a diagonal, the flights sharing no
// altimeter): every product with V^-1 costs a pass over the points, whatever their number.
class PointCovariance {
 public:
  explicit PointCovariance(const std::vector<Sample>& points) : points_(points) {
    std::size_t flights = 0;
    for (const Sample& p : points) flights = std::max(flights, p.flight + 1);
    corner_ = 1;
    edge_.assign(flights, 0);
    diagonal_.assign(flights, 1);
    for (const Sample& p : points) {
      const double own = p.readings + p.wind;
      corner_ += p.temp * p.temp / own;
      edge_[p.flight] += p.temp * p.alt / own;
      diagonal_[p.flight] += p.alt * p.alt / own;
    }
    schur_ = corner_;
    for (std::size_t f = 0; f < flights; ++f) schur_ -= edge_[f] * edge_[f] / diagonal_[f];
  }

  // V^-1 v.
  Eigen::VectorXd solve(const Eigen::VectorXd& v) const {
    const std::size_t n = points_.size();
    Eigen::VectorXd w(static_cast<Eigen::Index>(n));
    double q0 = 0;
    std::vector<double> q(diagonal_.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
      const Sample& p = points_[i];
      w[static_cast<Eigen::Index>(i)] = v[static_cast<Eigen::Index>(i)] / (p.readings + p.wind);
      q0 += p.temp * w[static_cast<Eigen::Index>(i)];
      q[p.flight] += p.alt * w[static_cast<Eigen::Index>(i)];
    }
    // M s = q on the arrow: the corner from its Schur complement, then each flight's.
    double rest = q0;
    for (std::size_t f = 0; f < q.size(); ++f) rest -= edge_[f] * q[f] / diagonal_[f];
    const double s0 = rest / schur_;
    for (std::size_t f = 0; f < q.size(); ++f) q[f] = (q[f] - edge_[f] * s0) / diagonal_[f];
    for (std::size_t i = 0; i < n; ++i) {
      const Sample& p = points_[i];
      w[static_cast<Eigen::Index>(i)] -=
          (p.temp * s0 + p.alt * q[p.flight]) / (p.readings + p.wind);
    }
    return w;
  }

  // The diagonal of V^-1.
  Eigen::VectorXd inversediagonal() const {
    Eigen::VectorXd d(static_cast<Eigen::Index>(points_.size()));
    for (std::size_t i = 0; i < points_.size(); ++i) {
      const Sample& p = points_[i];
      const double own = p.readings + p.wind, e = edge_[p.flight], g = diagonal_[p.flight];
      // The entries of M^-1 that a point's row of U meets: the corner, its flight's edge and
      // its flight's diagonal.
      const double m00 = 1 / schur_, m0f = -e / (g * schur_),
                   mff = 1 / g + e * e / (g * g * schur_);
      const double quadratic =
          p.temp * p.temp * m00 + 2 * p.temp * p.alt * m0f + p.alt * p.alt * mff;
      d[static_cast<Eigen::Index>(i)] = 1 / own - quadratic / (own * own);
    }
    return d;
  }

 private:
  const std::vector<Sample>& points_;
  double corner_, schur_;
  std::vector<double> edge_, diagonal_;
};

// The generalised least-squares fit of c on the powers of u = (x - mid) / half up to degree:
// its coefficients on u and on x, the chi-square of the residuals under V, the coefficients'
// covariance on u and its parts, and each point's leave-one-out residual and that residual's
// sigma (Dubrule's: with Q = V^-1 - V^-1 X C X^T V^-1, the residual from the fit of the others,
// their shared errors' tie to the point taken in, is (Q y)_i / Q_ii with variance 1 / Q_ii; nan
// where the others cannot fix the curve without the point).
struct Generalised {
  std::array<double, 3> coefficient;
  double chisquare;
  Coefficients covariance;
  std::array<Coefficients, bandparts> parts;
  Eigen::VectorXd loo, loosigma;
};

Generalised generalised(const std::vector<Sample>& points, double mid, double half, int degree) {
  const auto n = static_cast<Eigen::Index>(points.size());
  const int k = degree + 1;
  Eigen::MatrixXd design(n, k);
  Eigen::VectorXd y(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    const Sample& p = points[static_cast<std::size_t>(i)];
    const double u = (p.x - mid) / half;
    for (int j = 0; j < k; ++j) design(i, j) = std::pow(u, j);
    y[i] = p.y;
  }
  const PointCovariance v(points);
  Eigen::MatrixXd z(n, k);  // V^-1 X
  for (int j = 0; j < k; ++j) z.col(j) = v.solve(design.col(j));
  const Eigen::MatrixXd normal = design.transpose() * z;
  const Eigen::MatrixXd c = normal.ldlt().solve(Eigen::MatrixXd::Identity(k, k));
  const Eigen::MatrixXd gain = c * z.transpose();  // the estimator: b = gain y
  const Eigen::VectorXd p = gain * y;
  const Eigen::VectorXd residual = y - design * p;
  const Eigen::VectorXd vr = v.solve(residual);
  Generalised g{};
  g.chisquare = residual.dot(vr);
  // Cov b = gain V gain^T, V split into its parts.
  Eigen::MatrixXd part[bandparts];
  for (Eigen::MatrixXd& m : part) m = Eigen::MatrixXd::Zero(k, k);
  Eigen::VectorXd readings(n), wind(n), temp(n);
  std::vector<Eigen::VectorXd> alt;
  for (Eigen::Index i = 0; i < n; ++i) {
    const Sample& s = points[static_cast<std::size_t>(i)];
    readings[i] = s.readings, wind[i] = s.wind, temp[i] = s.temp;
    if (alt.size() <= s.flight) alt.resize(s.flight + 1, Eigen::VectorXd::Zero(k));
    alt[s.flight] += gain.col(i) * s.alt;
  }
  part[0] = gain * readings.asDiagonal() * gain.transpose();
  part[1] = gain * wind.asDiagonal() * gain.transpose();
  const Eigen::VectorXd bytemp = gain * temp;
  part[2] = bytemp * bytemp.transpose();
  for (const Eigen::VectorXd& a : alt) part[2] += a * a.transpose();
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      g.covariance[i][j] = c(i, j);
      for (std::size_t q = 0; q < bandparts; ++q) g.parts[q][i][j] = part[q](i, j);
    }
  const Eigen::VectorXd dinverse = v.inversediagonal();
  g.loo = g.loosigma = Eigen::VectorXd::Constant(n, nan);
  for (Eigen::Index i = 0; i < n; ++i) {
    const double q = dinverse[i] - z.row(i).dot(c * z.row(i).transpose());
    if (!(q > 1e-9 * dinverse[i])) continue;  // the point holds up the curve alone
    g.loo[i] = vr[i] / q;
    g.loosigma[i] = 1 / std::sqrt(q);
  }
  // c = p0 + p1 u + p2 u^2 with u = (x - mid) / half.
  const double p2 = degree == 2 ? p[2] / (half * half) : 0, p1 = p[1] / half;
  g.coefficient = {p[0] - p1 * mid + p2 * mid * mid, p1 - 2 * p2 * mid, p2};
  return g;
}

// A sigma a point can be weighted by.
bool knownsigma(double sigma) { return std::isfinite(sigma) && sigma > 0; }

// The fitted c is read to this, kt (or the unit it is shown in): each coefficient is written with
// the decimals that keep its term within it at the fastest point fitted.
constexpr double readresolution = 0.01;

}  // namespace

// The number of speeds among xs, each within samespeed of the slowest of its group.
int speedsamong(std::vector<double> xs) {
  std::sort(xs.begin(), xs.end());
  int speeds = 0;
  for (std::size_t i = 0; i < xs.size(); ++speeds) {
    const double slowest = xs[i];
    while (i < xs.size() && xs[i] - slowest <= samespeed) ++i;
  }
  return speeds;
}

namespace {

// The fitted and the left-out points of one configuration, by their rows.
struct Points {
  std::vector<Sample> samples;
  std::vector<std::size_t> rows;
};

std::vector<double> speedsof(const std::vector<Sample>& points) {
  std::vector<double> xs;
  for (const Sample& p : points) xs.push_back(p.x);
  return xs;
}

// The centre and half-span of the points' speeds.
// The lowest and highest airspeed of the points, as they have them.
std::pair<double, double> endsof(const std::vector<Sample>& points) {
  double low = points.front().x, high = low;
  for (const Sample& p : points) low = std::min(low, p.x), high = std::max(high, p.x);
  return {low, high};
}

std::pair<double, double> spanof(const std::vector<Sample>& points) {
  const auto [low, high] = endsof(points);
  return {(high + low) / 2, (high - low) / 2};
}

Generalised generalised(const std::vector<Sample>& points, int degree) {
  const auto [mid, half] = spanof(points);
  return generalised(points, mid, half, degree);
}

// The leave-one-out residual of the point left out, against the curve of points, and its
// sigma: the point fitted with them, its residual from the others.
std::pair<double, double> residualagainst(std::vector<Sample> points, const Sample& out,
                                          int degree) {
  points.push_back(out);
  const Generalised g = generalised(points, degree);
  return {g.loo[g.loo.size() - 1], g.loosigma[g.loosigma.size() - 1]};
}

// The largest leave-one-out residual of the points, in its sigmas, and where: -1 where none
// is known.
std::pair<double, Eigen::Index> worstof(const Generalised& g) {
  Eigen::Index worst = -1;
  double most = 0;
  for (Eigen::Index i = 0; i < g.loo.size(); ++i) {
    const double ratio = std::fabs(g.loo[i]) / g.loosigma[i];
    if (ratio > most) most = ratio, worst = i;  // nan is never over
  }
  return {most, worst};
}

// The points off the curve of degree among points: while a point can be left out and the
// rest still test the curve (degree + 2 of them), the one whose leave-one-out residual is the
// largest, if over offcurvesigmas of its sigma, is left out, at most offcurvemost; settled
// where the points kept then all lie within offcurvesigmas of the curve of the others. A
// point left out early can be one that a point off beside it pushed off (the end of the
// speeds flown, which the curve reaches past its neighbour): settled, each left out that lies
// within offcurvesigmas of the curve of those kept, and keeps them settled, is taken back, the
// nearest first. Each left out is then said against the curve of those kept.
struct Search {
  std::vector<Eigen::Index> kept, removed;  // indices into the points, kept in their order
  std::vector<double> residual, sigma;      // of each removed
  bool settled = false;
  double worst = 0;  // the largest leave-one-out residual of all the points, in its sigmas
};

std::vector<Sample> ofthese(const std::vector<Sample>& points,
                            const std::vector<Eigen::Index>& at) {
  std::vector<Sample> these;
  for (const Eigen::Index i : at) these.push_back(points[static_cast<std::size_t>(i)]);
  return these;
}

Search searchoff(const std::vector<Sample>& points, int degree) {
  Search s;
  for (Eigen::Index i = 0; i < static_cast<Eigen::Index>(points.size()); ++i) s.kept.push_back(i);
  for (;;) {
    const std::vector<Sample> now = ofthese(points, s.kept);
    const auto [most, worst] = worstof(generalised(now, degree));
    if (s.removed.empty()) s.worst = most;
    if (!(most > offcurvesigmas)) {
      s.settled = true;
      break;
    }
    const bool room = static_cast<int>(now.size()) - 1 >= degree + 2 &&
                      static_cast<int>(s.removed.size()) < offcurvemost;
    if (!room) return s;
    s.removed.push_back(s.kept[static_cast<std::size_t>(worst)]);
    s.kept.erase(s.kept.begin() + worst);
  }
  for (bool taken = true; taken && !s.removed.empty();) {
    taken = false;
    const std::vector<Sample> now = ofthese(points, s.kept);
    std::vector<std::pair<double, std::size_t>> near;  // in sigmas, of each removed
    for (std::size_t k = 0; k < s.removed.size(); ++k) {
      const auto [residual, sigma] =
          residualagainst(now, points[static_cast<std::size_t>(s.removed[k])], degree);
      if (std::fabs(residual) / sigma <= offcurvesigmas)
        near.emplace_back(std::fabs(residual) / sigma, k);
    }
    std::sort(near.begin(), near.end());
    for (const auto& [ratio, k] : near) {
      std::vector<Eigen::Index> with = s.kept;
      with.insert(std::upper_bound(with.begin(), with.end(), s.removed[k]), s.removed[k]);
      if (worstof(generalised(ofthese(points, with), degree)).first > offcurvesigmas) continue;
      s.kept = std::move(with);
      s.removed.erase(s.removed.begin() + static_cast<std::ptrdiff_t>(k));
      taken = true;
      break;
    }
  }
  const std::vector<Sample> kept = ofthese(points, s.kept);
  for (const Eigen::Index i : s.removed) {
    const auto [residual, sigma] =
        residualagainst(kept, points[static_cast<std::size_t>(i)], degree);
    s.residual.push_back(residual);
    s.sigma.push_back(sigma);
  }
  return s;
}

}  // namespace

CorrectionFit fitcorrection(const std::vector<CardRow>& rows, FitDegree asked) {
  CorrectionFit fit{0, {nan, nan, nan}, 0, nan, nan, nan, nan};
  fit.lineasked = asked == FitDegree::line;
  Points in, out;  // fitted, and marked off the curve before
  std::map<int, std::size_t> flights;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CardRow& r = rows[i];
    if (!(r.fitted && std::isfinite(r.c) && std::isfinite(r.kias) && knownsigma(r.csigma)))
      continue;
    // A row whose parts are not known is its sigma alone.
    const bool parts = std::isfinite(r.csigmareadings);
    const auto known = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const double readings = parts ? r.csigmareadings : r.csigma;
    const double wind = parts ? known(r.csigmawind) : 0;
    if (!(readings * readings + wind * wind > 0)) continue;  // its own errors weigh it
    const std::size_t flight = flights.insert({r.flight, flights.size()}).first->second;
    const Sample sample{r.kias,
                        r.c,
                        readings * readings,
                        wind * wind,
                        parts ? known(r.ctemp) : 0,
                        parts ? known(r.calt) : 0,
                        flight};
    Points& to = r.offcurve ? out : in;
    to.samples.push_back(sample);
    to.rows.push_back(i);
  }
  const int usable = static_cast<int>(in.samples.size() + out.samples.size());
  fit.points = static_cast<int>(in.samples.size());
  if (in.samples.empty()) return fit;
  const std::vector<double> xs = speedsof(in.samples);
  fit.kiaslow = *std::min_element(xs.begin(), xs.end());
  fit.kiashigh = *std::max_element(xs.begin(), xs.end());
  std::vector<double> allxs = xs;
  for (const Sample& p : out.samples) allxs.push_back(p.x);
  // The degree of all the usable points, before any was found off the curve: a point left
  // out does not make a quadratic a line. Points are held against a quadratic wherever they
  // hold one, a line asked for or not: a line's own miss of a curved airplane is no point off.
  int search = usable >= quadraticpoints && speedsamong(allxs) >= 3 ? 2 : 1;
  search = std::min(search, speedsamong(xs) - 1);
  if (search < 1) return fit;  // one speed: no slope
  // A curve of a degree is tested against a point it did not see while one more point than
  // it needs is left: four for a quadratic, three for a line.
  if (static_cast<int>(in.samples.size()) < search + 2 && !out.samples.empty()) search = 1;
  int degree = asked == FitDegree::line ? 1 : search;
  Search found = searchoff(in.samples, search);
  if (search == 2 && (!found.settled || found.kept.size() == 4)) {
    // Two points off among few can hold a quadratic up between them, and four points test a
    // quadratic by one spare equation only: a line, which bends less, may tell them. Where
    // the quadratic does not settle, the line's is taken where it settles, and the curve is
    // a line; where the quadratic settles on four, a line that settles on other points
    // leaves it unsure.
    Search line = searchoff(in.samples, 1);
    std::vector<Eigen::Index> a = found.removed, b = line.removed;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (!found.settled && line.settled)
      found = std::move(line), degree = search = 1;
    else if (found.settled && line.settled && a != b)
      found.settled = false;
  }
  if (found.settled) {
    for (std::size_t k = 0; k < found.removed.size(); ++k)
      fit.offcurve.push_back(
          {in.rows[static_cast<std::size_t>(found.removed[k])], found.residual[k], found.sigma[k]});
    Points kept;
    for (const Eigen::Index i : found.kept) {
      kept.samples.push_back(in.samples[static_cast<std::size_t>(i)]);
      kept.rows.push_back(in.rows[static_cast<std::size_t>(i)]);
    }
    in = std::move(kept);
  } else {
    fit.unsettled = found.worst;
  }
  const Generalised chosen = generalised(in.samples, degree);
  // Those found before, against the curve of the points fitted now.
  std::vector<OffCurve> before;
  for (std::size_t i = 0; i < out.samples.size(); ++i) {
    const auto [residual, sigma] = residualagainst(in.samples, out.samples[i], search);
    before.push_back({out.rows[i], residual, sigma});
  }
  fit.offcurve.insert(fit.offcurve.begin(), before.begin(), before.end());

  const auto [mid, half] = spanof(in.samples);
  fit.centre = mid;
  fit.halfspan = half;
  fit.points = static_cast<int>(in.samples.size());
  // The ends as the points have them, to the last bit (mid - half may round past them).
  std::tie(fit.kiaslow, fit.kiashigh) = endsof(in.samples);
  fit.degree = degree;
  // The squared term's F on the points fitted, for information.
  const int n = fit.points;
  if (n >= 4 && speedsamong(speedsof(in.samples)) >= 3) {
    const Generalised line = degree == 1 ? chosen : generalised(in.samples, 1);
    const Generalised quadratic = degree == 2 ? chosen : generalised(in.samples, 2);
    const double gain = std::max(line.chisquare - quadratic.chisquare, 0.0);
    // A gain that rounding alone makes on exact data is no curvature.
    const bool none = gain <= noisegain * n;
    fit.fstatistic = quadratic.chisquare > 0 ? gain / (quadratic.chisquare / (n - 3))
                     : none                  ? 0
                                             : std::numeric_limits<double>::infinity();
    fit.fcritical = fcritical(n - 3);
  }
  fit.coefficient = chosen.coefficient;
  fit.chisquare = chosen.chisquare;
  fit.freedom = n - degree - 1;
  const double reduced = fit.freedom > 0 ? chosen.chisquare / fit.freedom : 0;
  fit.sigmascale = reduced > 1 ? std::sqrt(reduced) : 1.0;
  const double scale2 = fit.sigmascale * fit.sigmascale;
  fit.covariance = chosen.covariance;
  fit.parts = chosen.parts;
  for (auto& row : fit.covariance)
    for (double& v : row) v *= scale2;
  for (Coefficients& part : fit.parts)
    for (auto& row : part)
      for (double& v : row) v *= scale2;
  return fit;
}

std::vector<ConfigFit> fitbyconfig(const std::vector<CardRow>& rows, FitDegree degree) {
  std::vector<std::string> names;
  std::vector<std::vector<CardRow>> ofconfig;
  std::vector<std::vector<std::size_t>> index;
  std::map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CardRow& r = rows[i];
    const auto [at, added] = place.insert({r.config, names.size()});
    if (added) {
      names.push_back(r.config);
      ofconfig.emplace_back();
      index.emplace_back();
    }
    ofconfig[at->second].push_back(r);
    index[at->second].push_back(i);
  }
  if (names.empty()) return {{"", fitcorrection({}, degree)}};
  std::vector<ConfigFit> fits;
  for (std::size_t i = 0; i < names.size(); ++i) {
    fits.push_back({names[i], fitcorrection(ofconfig[i], degree)});
    for (OffCurve& o : fits.back().fit.offcurve) o.row = index[i][o.row];
  }
  return fits;
}

namespace {

// With its sign, but none on a value that rounds to zero.
std::string signedhundredths(double v) {
  const std::string digits = fixedtext(std::fabs(v), 0, 2);
  if (digits.find_first_not_of("0.") == std::string::npos) return digits;
  return (v < 0 ? "-" : "+") + digits;
}

// The card's word for a point off the curve inserted among its warnings in the order of
// their weight: before every other.
void markoffcurve(CardRow& r, const OffCurve& o) {
  const WarningWords& words = warningwords(WarningKind::offcurve);
  static_assert(WarningKind::offcurve < WarningKind::legsdisagree, "the heaviest: said first");
  r.offcurve = true;
  r.warning = r.warning.empty() ? words.word : std::string(words.word) + "; " + r.warning;
  WarningSlots slots;
  slots.value = signedhundredths(speedfromkt(o.residual, r.units.airspeed)) + " " +
                unitname(r.units.airspeed);
  slots.reference = fixedtext(std::fabs(o.residual) / o.sigma, 0, 1);
  r.note = wordsfilled(words.note, slots);
}

}  // namespace

std::vector<ConfigFit> fitcalibration(std::vector<CardRow>& rows, FitDegree degree) {
  std::vector<ConfigFit> fits = fitbyconfig(rows, degree);
  for (const ConfigFit& f : fits)
    for (const OffCurve& o : f.fit.offcurve)
      if (!rows[o.row].offcurve) markoffcurve(rows[o.row], o);
  return fits;
}

double fitvalue(const CorrectionFit& fit, double kias) {
  if (fit.degree == 0) return nan;
  const auto& a = fit.coefficient;
  return a[0] + (a[1] + a[2] * kias) * kias;
}

namespace {

double bandof(const CorrectionFit& fit, const Coefficients& covariance, double kias) {
  if (fit.degree == 0) return nan;
  const double u = (kias - fit.centre) / fit.halfspan;
  const double powers[3] = {1, u, u * u};
  double variance = 0;
  for (int i = 0; i <= fit.degree; ++i)
    for (int j = 0; j <= fit.degree; ++j) variance += powers[i] * covariance[i][j] * powers[j];
  return std::sqrt(std::max(variance, 0.0));  // never below 0 by rounding
}

}  // namespace

double fitsigma(const CorrectionFit& fit, double kias) { return bandof(fit, fit.covariance, kias); }

double fitsigma(const CorrectionFit& fit, double kias, BandPart part) {
  return bandof(fit, fit.parts[static_cast<std::size_t>(part)], kias);
}

namespace {

std::string equation(const CorrectionFit& fit, const char* const (&powers)[3]) {
  if (fit.degree == 0) return "no fit";
  std::string text = "c =";
  for (int j = fit.degree; j >= 0; --j) {
    const double scale = std::pow(std::max(1.0, std::fabs(fit.kiashigh)), j) / readresolution;
    const int decimals = checkedinteger<int>(std::clamp(std::ceil(std::log10(scale)), 0.0, 17.0));
    const double a = fit.coefficient[j];
    const std::string digits = fixedtext(std::fabs(a), 0, decimals);
    // A coefficient that rounds to zero takes no sign.
    const bool negative = a < 0 && digits.find_first_of("123456789") != std::string::npos;
    if (j == fit.degree)
      text += negative ? " -" : " ";
    else
      text += negative ? " - " : " + ";
    text += digits + powers[j];
  }
  return text;
}

}  // namespace

std::string fitequation(const CorrectionFit& fit) {
  const char* const powers[] = {"", " KIAS", " KIAS^2"};
  return equation(fit, powers);
}

CorrectionFit fitinunit(const CorrectionFit& fit, SpeedUnit unit) {
  // c' = k c(x' / k) for x' = k x: the constant term scales by k, the squared one by 1 / k.
  const double k = perknot(unit);
  CorrectionFit in = fit;
  if (unit == SpeedUnit::kt) return in;
  in.coefficient = {fit.coefficient[0] * k, fit.coefficient[1], fit.coefficient[2] / k};
  in.kiaslow = speedfromkt(fit.kiaslow, unit);
  in.kiashigh = speedfromkt(fit.kiashigh, unit);
  in.centre = speedfromkt(fit.centre, unit);
  in.halfspan = speedfromkt(fit.halfspan, unit);
  for (auto& row : in.covariance)
    for (double& v : row) v *= k * k;
  for (Coefficients& part : in.parts)
    for (auto& row : part)
      for (double& v : row) v *= k * k;
  for (OffCurve& o : in.offcurve) o.residual *= k, o.sigma *= k;
  return in;
}

std::string fitequation(const CorrectionFit& fit, SpeedUnit unit) {
  if (unit == SpeedUnit::kt) return fitequation(fit);
  const char* const powers[] = {"", " IAS", " IAS^2"};
  return equation(fitinunit(fit, unit), powers);
}

}  // namespace vestrel
