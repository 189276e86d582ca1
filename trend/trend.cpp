#include "trend/trend.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/checkedmath.h"
#include "files/textinput.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

// A quadratic from this many points at three speeds (samespeed apart), as the calibration's
// curve has it.
constexpr int shapequadraticpoints = quadraticpoints;

// One point as the curve takes it: speed and c, kt; its own variance (readings and wind's
// drift), kt^2; what one sigma of its flight's altimeter and temperature probe moves it by, kt.
struct Sample {
  double x, y, own, alt, temp;
};

// A sigma a point can be weighted by.
bool knownsigma(double sigma) { return std::isfinite(sigma) && sigma > 0; }

// The row as a sample, where it is fit to read a curve from.
std::optional<Sample> sampleof(const CardRow& r) {
  if (!(infit(r) && std::isfinite(r.c) && std::isfinite(r.kias) && knownsigma(r.csigma)))
    return std::nullopt;
  const bool parts = std::isfinite(r.csigmareadings);
  const auto known = [](double v) { return std::isfinite(v) ? v : 0.0; };
  const double readings = parts ? r.csigmareadings : r.csigma,
               wind = parts ? known(r.csigmawind) : 0;
  const double own = readings * readings + wind * wind;
  if (!(own > 0)) return std::nullopt;
  return Sample{r.kias, r.c, own, parts ? known(r.calt) : 0, parts ? known(r.ctemp) : 0};
}

// A flight's points in one configuration, and its place in time.
struct FlightPoints {
  std::size_t flight;
  double days;
  std::vector<Sample> samples;
};

// The covariance of one flight's points, D + U U^T: their own variances D and the flight's
// altimeter and probe, U = [alt temp]. Its inverse by Woodbury, D^-1 - D^-1 U M^-1 U^T D^-1
// with M = I + U^T D^-1 U, 2 by 2: a product costs a pass over the points.
class FlightCovariance {
 public:
  explicit FlightCovariance(const std::vector<Sample>& s) : s_(s) {
    Eigen::Matrix2d m = Eigen::Matrix2d::Identity();
    for (const Sample& p : s) {
      const Eigen::Vector2d u(p.alt, p.temp);
      m += u * u.transpose() / p.own;
    }
    inverse_ = m.inverse();
  }

  // V^-1 v.
  Eigen::VectorXd solve(const Eigen::VectorXd& v) const {
    Eigen::VectorXd w(v.size());
    Eigen::Vector2d q = Eigen::Vector2d::Zero();
    for (Eigen::Index i = 0; i < v.size(); ++i) {
      const Sample& p = s_[static_cast<std::size_t>(i)];
      w[i] = v[i] / p.own;
      q += Eigen::Vector2d(p.alt, p.temp) * w[i];
    }
    const Eigen::Vector2d r = inverse_ * q;
    for (Eigen::Index i = 0; i < v.size(); ++i) {
      const Sample& p = s_[static_cast<std::size_t>(i)];
      w[i] -= (p.alt * r[0] + p.temp * r[1]) / p.own;
    }
    return w;
  }

 private:
  const std::vector<Sample>& s_;
  Eigen::Matrix2d inverse_;
};

// What each flight's points give: their weighted mean carried to the reference speed along the
// curve, its variance, and what the persistent errors move it by.
struct Carried {
  std::vector<double> c, variance, temp, alt;
};

// The curve's shape from every flight's points, and each flight's c at the reference speed.
// The curve c = b0 + b1 u + b2 u^2, u = (KIAS - reference) / half, by generalised least squares
// with each flight's covariance; a flight's c at the reference is m + (e - g) b with m its
// points' weighted mean and g their weighted basis (e = (1, 0, 0), the basis at the
// reference): its variance 1/w + C00 - g C g^T, C the coefficients' covariance. The sigmas are
// scaled up where the points scatter about their own flight's level more than they say.
Carried carry(const std::vector<FlightPoints>& flights, double reference, int degree, double half) {
  const int k = degree + 1;
  Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(k, k);
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(k), bytemp = rhs, byalt = rhs;
  struct Terms {
    double w, m, mtemp, malt;
    Eigen::RowVectorXd g;
  };
  std::vector<Terms> terms;
  std::vector<Eigen::MatrixXd> designs;
  std::vector<Eigen::VectorXd> values;
  int count = 0;
  for (const FlightPoints& f : flights) {
    const auto n = static_cast<Eigen::Index>(f.samples.size());
    Eigen::MatrixXd x(n, k);
    Eigen::VectorXd y(n), t(n), a(n);
    for (Eigen::Index i = 0; i < n; ++i) {
      const Sample& s = f.samples[static_cast<std::size_t>(i)];
      const double u = (s.x - reference) / half;
      for (int j = 0; j < k; ++j) x(i, j) = j == 0 ? 1 : j == 1 ? u : u * u;
      y[i] = s.y, t[i] = s.temp, a[i] = s.alt;
    }
    const FlightCovariance v(f.samples);
    Eigen::MatrixXd z(n, k);
    for (int j = 0; j < k; ++j) z.col(j) = v.solve(x.col(j));
    const Eigen::VectorXd wy = v.solve(y), wt = v.solve(t), wa = v.solve(a);
    normal += x.transpose() * z;
    rhs += x.transpose() * wy;
    bytemp += x.transpose() * wt;
    byalt += x.transpose() * wa;
    const Eigen::RowVectorXd ones = z.colwise().sum();  // 1^T V^-1 X
    const double w = ones[0];
    terms.push_back({w, wy.sum() / w, wt.sum() / w, wa.sum() / w, ones / w});
    designs.push_back(std::move(x));
    values.push_back(std::move(y));
    count += static_cast<int>(n);
  }
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(normal);
  const Eigen::MatrixXd covariance = ldlt.solve(Eigen::MatrixXd::Identity(k, k));
  const Eigen::VectorXd b = ldlt.solve(rhs), btemp = ldlt.solve(bytemp), balt = ldlt.solve(byalt);
  // The scatter of the points about their own flight's level: what no change of the airframe
  // between flights makes.
  double chisquare = 0;
  for (std::size_t f = 0; f < flights.size(); ++f) {
    const FlightCovariance v(flights[f].samples);
    const Eigen::VectorXd r = values[f] - designs[f] * b;
    const double level = v.solve(r).sum() / terms[f].w;
    const Eigen::VectorXd about = r - Eigen::VectorXd::Constant(r.size(), level);
    chisquare += about.dot(v.solve(about));
  }
  const int freedom = count - static_cast<int>(flights.size()) - degree;
  const double reduced = freedom > 0 ? chisquare / freedom : 0;
  const double scale2 = reduced > 1 ? reduced : 1;
  Carried out;
  for (const Terms& t : terms) {
    Eigen::RowVectorXd e = Eigen::RowVectorXd::Zero(k);
    e[0] = 1;
    const Eigen::RowVectorXd h = e - t.g;
    out.c.push_back(t.m + h.dot(b));
    out.temp.push_back(t.mtemp + h.dot(btemp));
    out.alt.push_back(t.malt + h.dot(balt));
    const double variance = 1 / t.w + covariance(0, 0) - t.g.dot(covariance * t.g.transpose());
    out.variance.push_back(scale2 * std::max(variance, 1e-6 / t.w));
  }
  return out;
}

// The run's weighted mean of c and its sigma, kt.
std::pair<double, double> weightedmean(const std::vector<TrendPoint>& points, std::size_t begin,
                                       std::size_t end) {
  double sw = 0, swc = 0;
  for (std::size_t j = begin; j < end; ++j) {
    const double w = 1 / (points[j].sigma * points[j].sigma);
    sw += w, swc += w * (points[j].c - points[begin].c);
  }
  return {points[begin].c + swc / sw, 1 / std::sqrt(sw)};
}

}  // namespace

double daysfromdate(const std::string& date) {
  if (!isodate(date)) return nan;
  return static_cast<double>(daynumber(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                                       std::stoi(date.substr(8, 2))));
}

std::string datefromdays(long long days) {
  // Civil from days, by eras of 400 years.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = std::clamp(yoe + era * 400 + (month <= 2 ? 1 : 0), 0LL, 9999LL);
  const auto digits = [](long long v, std::size_t n) {
    std::string text = std::to_string(v);
    return std::string(n > text.size() ? n - text.size() : 0, '0') + text;
  };
  return digits(year, 4) + "-" + digits(month, 2) + "-" + digits(day, 2);
}

std::optional<TrendChange> chartrun(std::vector<TrendPoint>& points, std::size_t begin,
                                    std::size_t end) {
  std::optional<std::size_t> alarm;
  // The weighted mean of those before as the first's c and their deviations' mean from it:
  // flights that read alike give their c exactly.
  const double first = begin < end ? points[begin].c : 0;
  double sw = 0, swc = 0, upper = 0, lower = 0;
  for (std::size_t j = begin; j < end; ++j) {
    TrendPoint& p = points[j];
    p.z = p.upper = p.lower = nan;
    p.off = false;
    if (alarm) continue;
    const double w = 1 / (p.sigma * p.sigma);
    if (j > begin) {
      p.z = (p.c - (first + swc / sw)) / std::sqrt(p.sigma * p.sigma + 1 / sw);
      const double held = std::clamp(p.z, -chartclip, chartclip);
      upper = std::max(0.0, upper + held - chartslack);
      lower = std::max(0.0, lower - held - chartslack);
      p.upper = upper, p.lower = lower;
      if (upper > chartlimit || lower > chartlimit) alarm = j;
    }
    sw += w, swc += w * (p.c - first);
  }
  if (!alarm) {
    for (std::size_t j = begin; j < end; ++j) points[j].off = std::fabs(points[j].z) > chartclip;
    return std::nullopt;
  }
  // The change the flights of the run fit best: a step at a flight, or a drift from the flight
  // before it on, each the least chi-square over the flights it may start at (from the second
  // to the one the chart signalled at), from the run's running sums. Days from the run's first
  // flight, so that their squares lose nothing.
  const std::size_t n = end - begin;
  std::vector<double> w(n + 1, 0), wy(n + 1, 0), wyy(n + 1, 0), wt(n + 1, 0), wtt(n + 1, 0),
      wty(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const TrendPoint& p = points[begin + i];
    const double v = 1 / (p.sigma * p.sigma), t = p.days - points[begin].days;
    w[i + 1] = w[i] + v, wy[i + 1] = wy[i] + v * p.c, wyy[i + 1] = wyy[i] + v * p.c * p.c;
    wt[i + 1] = wt[i] + v * t, wtt[i + 1] = wtt[i] + v * t * t, wty[i + 1] = wty[i] + v * t * p.c;
  }
  TrendChange best{};
  double least = HUGE_VAL;
  for (std::size_t tau = 1; tau <= *alarm - begin; ++tau) {
    const double wb = w[tau], wa = w[n] - w[tau], yb = wy[tau], ya = wy[n] - wy[tau];
    const double step = (wyy[tau] - yb * yb / wb) + (wyy[n] - wyy[tau] - ya * ya / wa);
    if (step < least) {
      least = step;
      best = {ChangeKind::step,
              begin + tau,
              *alarm,
              ya / wa - yb / wb,
              std::sqrt(1 / wb + 1 / wa),
              yb / wb,
              1 / std::sqrt(wb),
              static_cast<int>(tau)};
    }
    // c = mu + r s, s the days from the flight before the first that moved, 0 before it.
    const double from = points[begin + tau - 1].days - points[begin].days;
    const double s1 = (wt[n] - wt[tau]) - from * wa;
    const double s2 = (wtt[n] - wtt[tau]) - 2 * from * (wt[n] - wt[tau]) + from * from * wa;
    const double sy = (wty[n] - wty[tau]) - from * ya;
    const double det = w[n] * s2 - s1 * s1;
    if (!(det > 1e-9 * w[n] * s2)) continue;  // every flight after it on one day
    const double mu = (s2 * wy[n] - s1 * sy) / det, rate = (w[n] * sy - s1 * wy[n]) / det;
    const double drift = wyy[n] - (mu * wy[n] + rate * sy);
    if (drift < least) {
      least = drift;
      best = {ChangeKind::drift,
              begin + tau,
              *alarm,
              rate * monthdays,
              std::sqrt(w[n] / det) * monthdays,
              mu,
              std::sqrt(s2 / det),
              static_cast<int>(tau)};
    }
  }
  for (std::size_t j = begin; j < best.first; ++j)
    points[j].off = std::fabs(points[j].z) > chartclip;
  return best;
}

namespace {

// The flight's place in time: its date's days and its clock's share of the day, noon where
// not known.
double daysof(const TrendFlight& f) {
  return daysfromdate(f.date) + (std::isfinite(f.time) ? f.time / 86400 : 0.5);
}

// The airframe's chart of one configuration.
AirframeTrend trendofconfig(const std::vector<TrendFlight>& flights,
                            const std::vector<std::size_t>& ofairframe, const std::string& airframe,
                            const std::string& config, const std::vector<WorkMark>& work,
                            const TrendOptions& options) {
  AirframeTrend trend{airframe, config, nan, 0, 0, {}, {}};
  std::vector<FlightPoints> with;
  std::vector<double> xs;
  for (const std::size_t i : ofairframe) {
    FlightPoints f{i, daysof(flights[i]), {}};
    for (const CardRow& r : flights[i].rows)
      if (r.config == config)
        if (const std::optional<Sample> s = sampleof(r))
          f.samples.push_back(*s), xs.push_back(s->x);
    if (!f.samples.empty()) with.push_back(std::move(f));
  }
  if (with.empty()) return trend;
  const double low = *std::min_element(xs.begin(), xs.end());
  const double high = *std::max_element(xs.begin(), xs.end());
  trend.reference =
      std::isnan(options.reference) ? std::round((low + high) / 2) : options.reference;
  const int speeds = speedsamong(xs);
  int degree = static_cast<int>(xs.size()) >= shapequadraticpoints && speeds >= 3
                   ? 2
                   : std::min(1, speeds - 1);
  if (options.degree == FitDegree::line) degree = std::min(degree, 1);
  const double half = std::max((high - low) / 2, 1.0);
  // Points that cannot fix a curve of the degree (their speeds too near for the arithmetic)
  // take the next lower.
  Carried carried = carry(with, trend.reference, degree, half);
  const auto finite = [](const Carried& c) {
    for (std::size_t f = 0; f < c.c.size(); ++f)
      if (!std::isfinite(c.c[f]) || !std::isfinite(c.variance[f]) || !std::isfinite(c.temp[f]) ||
          !std::isfinite(c.alt[f]))
        return false;
    return true;
  };
  while (degree > 0 && !finite(carried)) carried = carry(with, trend.reference, --degree, half);
  if (!finite(carried)) return trend;
  trend.degree = degree;
  double sw = 0, swtemp = 0, swalt = 0;
  for (std::size_t f = 0; f < with.size(); ++f) {
    trend.points.push_back({with[f].flight, static_cast<int>(with[f].samples.size()), carried.c[f],
                            std::sqrt(carried.variance[f]), with[f].days});
    const double w = 1 / carried.variance[f];
    sw += w, swtemp += w * carried.temp[f], swalt += w * carried.alt[f];
  }
  trend.persistent = std::hypot(swtemp / sw, swalt / sw);
  // Runs: from the first flight, and from the first flight on or after each work's date.
  std::vector<const WorkMark*> marks;
  for (const WorkMark& m : work) marks.push_back(&m);
  std::stable_sort(marks.begin(), marks.end(),
                   [](const WorkMark* a, const WorkMark* b) { return a->date < b->date; });
  std::size_t begin = 0;
  std::string workdate, workwhat;
  const auto close = [&](std::size_t end) {
    if (end <= begin) return;
    TrendRun run{begin, end, workdate, workwhat, nan, nan, std::nullopt, nan, nan};
    run.change = chartrun(trend.points, begin, end);
    const auto [level, sigma] =
        weightedmean(trend.points, begin, run.change ? run.change->first : end);
    run.level = level, run.levelsigma = sigma;
    if (!run.change) {
      run.last = level, run.lastsigma = sigma;
    } else if (run.change->kind == ChangeKind::step) {
      std::tie(run.last, run.lastsigma) = weightedmean(trend.points, run.change->first, end);
    } else {
      // The drift's line at the run's last flight.
      const double to = trend.points[end - 1].days - trend.points[run.change->first - 1].days;
      run.last = run.change->before + run.change->size / monthdays * to;
      run.lastsigma = std::hypot(run.change->beforesigma, run.change->sigma / monthdays * to);
    }
    trend.runs.push_back(run);
    begin = end;
  };
  for (const WorkMark* m : marks) {
    const double from = daysfromdate(m->date);
    std::size_t at = begin;
    while (at < trend.points.size() && trend.points[at].days < from) ++at;
    close(at);
    if (at == begin) workdate = m->date, workwhat = m->what;
  }
  close(trend.points.size());
  return trend;
}

}  // namespace

std::vector<AirframeTrend> trendof(const std::vector<TrendFlight>& flights,
                                   const TrendOptions& options) {
  // Airframes by name, the unnamed last; each one's flights in the order flown.
  std::map<std::string, std::vector<std::size_t>> byname;
  for (std::size_t i = 0; i < flights.size(); ++i) {
    const TrendFlight& f = flights[i];
    const bool points = std::any_of(f.rows.begin(), f.rows.end(),
                                    [](const CardRow& r) { return sampleof(r).has_value(); });
    if (points && std::isnan(daysfromdate(f.date)))
      throw TrendRefused(f.file +
                         ": no date flown (a log's clock, a card's \"# date: YYYY-MM-DD\"): a "
                         "trend needs the date of every flight with speed points");
    byname[f.airframe].push_back(i);
  }
  std::vector<std::pair<std::string, std::vector<std::size_t>>> airframes(byname.begin(),
                                                                          byname.end());
  std::stable_partition(airframes.begin(), airframes.end(),
                        [](const auto& a) { return !a.first.empty(); });
  std::vector<AirframeTrend> trends;
  for (auto& [name, ofairframe] : airframes) {
    std::stable_sort(ofairframe.begin(), ofairframe.end(), [&](std::size_t a, std::size_t b) {
      return daysof(flights[a]) < daysof(flights[b]);
    });
    std::vector<WorkMark> work;
    for (const WorkMark& m : options.work)
      if (m.airframe.empty() || m.airframe == name) work.push_back(m);
    std::vector<std::string> configs;
    for (const std::size_t i : ofairframe) {
      if (!flights[i].maintenance.empty())
        work.push_back({name, flights[i].date, flights[i].maintenance});
      for (const CardRow& r : flights[i].rows)
        if (sampleof(r) && std::find(configs.begin(), configs.end(), r.config) == configs.end()) {
          // A chart a configuration, as many as a calibration holds: each one a pass over the
          // airframe's flights.
          if (configs.size() == cardconfiglimit)
            throw TrendRefused(flights[i].file + ": '" + r.config + "' is one configuration more " +
                               "than the " + std::to_string(cardconfiglimit) + " the flights of " +
                               (name.empty() ? "one airframe" : name) + " may name");
          configs.push_back(r.config);
        }
    }
    for (const std::string& config : configs)
      trends.push_back(trendofconfig(flights, ofairframe, name, config, work, options));
  }
  return trends;
}

}  // namespace vestrel
