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

namespace vestrel {

namespace {

// Upper 5% points of F(1, n) for n = 2 to 30 (F(1, n) is Student's t(n) squared at 97.5%).
constexpr double fpoint[] = {18.513, 10.128, 7.7086, 6.6079, 5.9874, 5.5914, 5.3177, 5.1174,
                             4.9646, 4.8443, 4.7472, 4.6672, 4.6001, 4.5431, 4.4940, 4.4513,
                             4.4139, 4.3807, 4.3512, 4.3248, 4.3009, 4.2793, 4.2597, 4.2417,
                             4.2252, 4.2100, 4.1960, 4.1830, 4.1709};

// Upper 5% point of F(1, n), n >= 2. Between the tabulated 30, 40, 60 and 120 the value
// of the lower one serves, a little stricter than the exact one.
double fcritical(int n) {
  if (n <= 30) return fpoint[n - 2];
  if (n < 40) return 4.1709;
  if (n < 60) return 4.0847;
  if (n < 120) return 4.0012;
  return 3.9201;
}

// The quadratic must also cut the chi-square by more than this a point: a gain that
// rounding alone makes on exact data is no curvature.
constexpr double noisegain = 1e-6;

// Weighted least squares of y on the powers of x up to degree, each point weighted by
// 1 / sigma^2: the raw coefficients, the chi-square of the weighted residuals and the
// coefficients' covariance on u. Solved on u, x centred and scaled to -1..1, which keeps
// the columns of the quadratic apart, then expanded back.
struct Weighted {
  std::array<double, 3> coefficient;
  double chisquare;
  std::array<std::array<double, 3>, 3> covariance;  // of the coefficients on u, kt^2
};

Weighted leastsquares(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                      const Eigen::VectorXd& sigma, double mid, double half, int degree) {
  const Eigen::ArrayXd u = (x.array() - mid) / half;
  const Eigen::VectorXd weight = sigma.cwiseInverse();
  Eigen::MatrixXd design(x.size(), degree + 1);
  for (int j = 0; j <= degree; ++j) design.col(j) = u.pow(j).matrix();
  design = weight.asDiagonal() * design;
  const Eigen::VectorXd wy = weight.cwiseProduct(y);
  const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(design);
  const Eigen::VectorXd p = qr.solve(wy);
  Weighted w{};
  w.chisquare = (design * p - wy).squaredNorm();
  // (D^T D)^-1 from D P = Q R: P R^-1 R^-T P^T.
  const int k = degree + 1;
  const Eigen::MatrixXd r = qr.matrixR().topLeftCorner(k, k).triangularView<Eigen::Upper>();
  const Eigen::MatrixXd rinverse =
      r.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(k, k));
  const Eigen::MatrixXd perm = qr.colsPermutation().toDenseMatrix().cast<double>();
  const Eigen::MatrixXd covariance = perm * rinverse * rinverse.transpose() * perm.transpose();
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) w.covariance[i][j] = covariance(i, j);
  // c = p0 + p1 u + p2 u^2 with u = (x - mid) / half.
  const double p2 = degree == 2 ? p[2] / (half * half) : 0, p1 = p[1] / half;
  w.coefficient = {p[0] - p1 * mid + p2 * mid * mid, p1 - 2 * p2 * mid, p2};
  return w;
}

// A sigma a point can be weighted by.
bool knownsigma(double sigma) { return std::isfinite(sigma) && sigma > 0; }

// Indicated airspeeds within this count as one speed, kt: the same point flown twice (its
// means can differ in the last bit) or two means of whole knots a third apart. A slope
// between them is the noise of c over nothing.
constexpr double samespeed = 0.5;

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

// The fitted c is read to this, kt (or the unit it is shown in): each coefficient is written with
// the decimals that keep its term within it at the fastest point fitted.
constexpr double readresolution = 0.01;

}  // namespace

CorrectionFit fitcorrection(const std::vector<CardRow>& rows) {
  CorrectionFit fit{0, {nan, nan, nan}, 0, nan, nan, nan, nan};
  std::vector<double> xs, ys, sigmas;
  for (const CardRow& r : rows)
    if (r.fitted && std::isfinite(r.c) && std::isfinite(r.kias) && knownsigma(r.csigma))
      xs.push_back(r.kias), ys.push_back(r.c), sigmas.push_back(r.csigma);
  fit.points = static_cast<int>(xs.size());
  if (xs.empty()) return fit;
  const Eigen::Map<const Eigen::VectorXd> x(xs.data(), fit.points), y(ys.data(), fit.points),
      sigma(sigmas.data(), fit.points);
  fit.kiaslow = x.minCoeff();
  fit.kiashigh = x.maxCoeff();
  const int speeds = speedsamong(xs);
  if (speeds < 2) return fit;  // one speed: no slope

  fit.centre = (fit.kiashigh + fit.kiaslow) / 2;
  fit.halfspan = (fit.kiashigh - fit.kiaslow) / 2;
  fit.degree = 1;
  Weighted chosen = leastsquares(x, y, sigma, fit.centre, fit.halfspan, 1);
  if (fit.points >= quadraticpoints && speeds >= 3) {
    const Weighted line = chosen;
    const Weighted quadratic = leastsquares(x, y, sigma, fit.centre, fit.halfspan, 2);
    const int freedom = fit.points - 3;
    const double gain = std::max(line.chisquare - quadratic.chisquare, 0.0);
    fit.fstatistic = quadratic.chisquare > 0
                         ? gain / (quadratic.chisquare / freedom)
                         : (gain > 0 ? std::numeric_limits<double>::infinity() : 0);
    fit.fcritical = fcritical(freedom);
    if (fit.fstatistic > fit.fcritical && gain > noisegain * fit.points) {
      fit.degree = 2;
      chosen = quadratic;
    }
  }
  fit.coefficient = chosen.coefficient;
  fit.chisquare = chosen.chisquare;
  fit.freedom = fit.points - fit.degree - 1;
  const double reduced = fit.freedom > 0 ? chosen.chisquare / fit.freedom : 0;
  fit.sigmascale = reduced > 1 ? std::sqrt(reduced) : 1.0;
  fit.covariance = chosen.covariance;
  for (auto& row : fit.covariance)
    for (double& v : row) v *= fit.sigmascale * fit.sigmascale;
  return fit;
}

std::vector<ConfigFit> fitbyconfig(const std::vector<CardRow>& rows) {
  std::vector<std::string> names;
  std::vector<std::vector<CardRow>> ofconfig;
  std::map<std::string, std::size_t> place;
  for (const CardRow& r : rows) {
    const auto [at, added] = place.insert({r.config, names.size()});
    if (added) {
      names.push_back(r.config);
      ofconfig.emplace_back();
    }
    ofconfig[at->second].push_back(r);
  }
  if (names.empty()) return {{"", fitcorrection({})}};
  std::vector<ConfigFit> fits;
  for (std::size_t i = 0; i < names.size(); ++i)
    fits.push_back({names[i], fitcorrection(ofconfig[i])});
  return fits;
}

double fitvalue(const CorrectionFit& fit, double kias) {
  if (fit.degree == 0) return nan;
  const auto& a = fit.coefficient;
  return a[0] + (a[1] + a[2] * kias) * kias;
}

double fitsigma(const CorrectionFit& fit, double kias) {
  if (fit.degree == 0) return nan;
  const double u = (kias - fit.centre) / fit.halfspan;
  const double powers[3] = {1, u, u * u};
  double variance = 0;
  for (int i = 0; i <= fit.degree; ++i)
    for (int j = 0; j <= fit.degree; ++j) variance += powers[i] * fit.covariance[i][j] * powers[j];
  return std::sqrt(std::max(variance, 0.0));  // never below 0 by rounding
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
  return in;
}

std::string fitequation(const CorrectionFit& fit, SpeedUnit unit) {
  if (unit == SpeedUnit::kt) return fitequation(fit);
  const char* const powers[] = {"", " IAS", " IAS^2"};
  return equation(fitinunit(fit, unit), powers);
}

}  // namespace vestrel
