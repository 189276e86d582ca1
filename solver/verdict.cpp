#include "solver/verdict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "airspeed/airspeed.h"
#include "core/checkedmath.h"
#include "solver/quality.h"
#include "solver/weighted.h"

namespace vestrel {

namespace {

void warn(PointVerdict& v, WarningKind kind, std::vector<int> legs = {}, double value = nan,
          double reference = nan) {
  v.warnings.push_back({kind, std::move(legs), value, reference});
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

bool agree(const WeightedFit& fit) { return !(fit.probability < disagreelevel); }

// The chi-square and its chance, of the legs the verdict speaks of.
void consistency(PointVerdict& v, const WeightedFit& fit) {
  v.chisquare = fit.chisquare;
  v.freedom = fit.freedom;
  v.probability = fit.probability;
  v.sigmascale = fit.scale;
}

// The fit reported, on the legs numbered in used, ascending.
void report(PointVerdict& v, const WeightedFit& fit, std::vector<int> used) {
  v.reported = true;
  v.state = fit.state;
  v.legsused = std::move(used);
  v.csigma = fit.csigma;
  v.windspeedsigma = fit.windspeedsigma;
  v.winddirectionsigma = fit.winddirectionsigma;
  consistency(v, fit);
}

// A sigma a curve can weigh the point by.
bool knownsigma(double sigma) { return std::isfinite(sigma) && sigma > 0; }

// Three legs, numbered as the point numbers them, reported by their exact fit: whether it
// holds them, is plausible and stands on a good triangle.
void reportthree(PointVerdict& v, const std::vector<LegObservation>& legs,
                 const std::array<int, 3>& used, const WeightedFit& fit) {
  std::vector<int> sorted(used.begin(), used.end());
  std::sort(sorted.begin(), sorted.end());
  report(v, fit, sorted);
  const State& x = fit.state;
  const std::vector<LegObservation> three = legsof(legs, {used.begin(), used.end()});
  bool converged = x.allFinite();
  for (const LegObservation& l : three)
    if (!legholds(x, l)) converged = false;
  const bool plausible = plausibleonall(x[2], three);
  const double angle = tipangle(three[0], three[1], three[2]);
  const bool flat = !(angle <= flattips);  // a not-a-number angle fits no circle either
  if (!converged) warn(v, WarningKind::nofit);
  if (!plausible && !std::isnan(x[2])) warn(v, WarningKind::implausible, {}, x[2]);
  if (flat) warn(v, WarningKind::flattips, {}, angle);
  const ClosestTracks closest = closesttracks(three);
  if (closest.angle < closetracks) {
    std::vector<int> pair{used[closest.legs[0] - 1], used[closest.legs[1] - 1]};
    std::sort(pair.begin(), pair.end());
    warn(v, WarningKind::closetracks, pair, closest.angle);
  }
  // A wind from a circle that does not fit says nothing about the air.
  const double ratio = windratio(x, three);
  if (ratio > strongwind && plausible && !flat) warn(v, WarningKind::strongwind, {}, ratio);
  v.fit = converged && plausible && knownsigma(v.csigma);
}

// A leg whose value of one quantity lies further than limit from the median of all legs,
// while more than half of the legs lie within it: the leg, numbered from 1, its value and the
// median of the legs within.
struct Apart {
  int leg;
  double value, others;
};

std::vector<Apart> apartlegs(const std::vector<LegObservation>& legs,
                             double LegObservation::*quantity, double limit) {
  std::vector<double> values;
  for (const LegObservation& l : legs) values.push_back(l.*quantity);
  if (std::any_of(values.begin(), values.end(), [](double x) { return std::isnan(x); })) return {};
  const auto median = [](std::vector<double> x) {
    std::sort(x.begin(), x.end());
    const std::size_t half = x.size() / 2;
    return x.size() % 2 == 1 ? x[half] : (x[half - 1] + x[half]) / 2.0;
  };
  const double middle = median(values);
  std::vector<double> agreeing;
  for (double x : values)
    if (std::fabs(x - middle) <= limit) agreeing.push_back(x);
  if (2 * agreeing.size() <= values.size()) return {};  // no majority to hold a leg against
  const double others = median(agreeing);
  std::vector<Apart> apart;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (std::fabs(values[i] - middle) > limit)
      apart.push_back({static_cast<int>(i) + 1, values[i], others});
  return apart;
}

// What a pilot reads off the instruments and writes for each leg, and how far a leg may stand
// apart from the others in it.
struct ApartRule {
  double LegObservation::*quantity;
  double limit;
  WarningKind kind;
};
constexpr ApartRule apartrules[] = {
    {&LegObservation::pressAlt, apartaltitude, WarningKind::apartaltitude},
    {&LegObservation::tempF, aparttemperature, WarningKind::aparttemperature},
    {&LegObservation::kias, apartairspeed, WarningKind::apartairspeed},
};

// The one leg that stands apart in any of the readings, 0 where none or more than one does.
int oneapartleg(const std::vector<LegObservation>& legs) {
  int one = 0;
  for (const ApartRule& rule : apartrules)
    for (const Apart& a : apartlegs(legs, rule.quantity, rule.limit)) {
      if (one != 0 && one != a.leg) return 0;
      one = a.leg;
    }
  return one;
}

void fourlegs(PointVerdict& v, const std::vector<LegObservation>& legs, Iteration iteration) {
  const FourLegSolution& f = v.four = solvefourlegs(legs[0], legs[1], legs[2], legs[3], iteration);
  if (f.solvedcount == 0) throw std::runtime_error(f.failure[0]);
  const WeightedFit all = solveweighted(legs, iteration);
  if (!agree(all)) {
    // Every leg misses the circle of the other three by as many of its sigmas as any other:
    // only what the scatter cannot see names one. First a correction no instrument has on
    // every combination but one, then the one leg whose own readings stand apart.
    int suspect = f.suspectleg;
    WarningKind why = WarningKind::suspectbycorrection;
    if (suspect == 0) {
      suspect = oneapartleg(legs);
      why = WarningKind::suspectbyreading;
      if (suspect != 0 && !f.plausible[suspect % 4]) suspect = 0;
    }
    if (suspect != 0) {
      const int k = suspect % 4;  // combination 123 leaves out leg 4, 234 leg 1, ...
      const auto& which = FourLegSolution::legsof[k];
      reportthree(v, legs, which,
                  solveweighted(legsof(legs, {which.begin(), which.end()}), f.combinations[k]));
      warn(v, why, {suspect});
      return;
    }
    v.blindspot = Blindspot::fourlegs;
  }

  double flattest = 0;
  std::vector<int> unsolvedlegs;
  bool converged = all.state.allFinite();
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
  if (!agree(all)) warn(v, WarningKind::legsdisagree, {1, 2, 3, 4}, f.csd, all.probability);
  if (f.solvedcount < 4) warn(v, WarningKind::unsolved, unsolvedlegs, f.solvedcount);
  if (flat) warn(v, WarningKind::flattips, {}, flattest);
  const ClosestTracks closest = closesttracks(legs);
  if (closest.angle < closetracks)
    warn(v, WarningKind::closetracks, {closest.legs[0], closest.legs[1]}, closest.angle);
  if (!agree(all)) {  // nothing to report
    consistency(v, all);
    return;
  }

  report(v, all, {1, 2, 3, 4});
  const bool plausible = plausibleonall(all.state[2], legs);
  if (!converged) warn(v, WarningKind::nofit);
  if (!plausible && !std::isnan(all.state[2])) warn(v, WarningKind::implausible, {}, all.state[2]);
  const double ratio = windratio(all.state, legs);
  if (ratio > strongwind && plausible && !flat) warn(v, WarningKind::strongwind, {}, ratio);
  v.fit = converged && plausible && knownsigma(v.csigma);
}

// Five legs or more: all at once; when they disagree, the one leg whose leaving out
// brings the others to agree is named and the others reported.
void manylegs(PointVerdict& v, const std::vector<LegObservation>& legs, Iteration iteration) {
  const int n = static_cast<int>(legs.size());
  std::vector<int> everyleg;
  for (int leg = 1; leg <= n; ++leg) everyleg.push_back(leg);
  std::vector<int> used = everyleg;
  WeightedFit fit = solveweighted(legs, iteration);
  if (!agree(fit)) {
    int suspect = 0, explaining = 0;
    std::optional<WeightedFit> without;
    for (int out = 1; out <= n; ++out) {
      std::vector<int> rest = everyleg;
      rest.erase(rest.begin() + (out - 1));
      try {
        const WeightedFit restfit = solveweighted(legsof(legs, rest), fit.state);
        if (!agree(restfit) || ++explaining > 1) continue;
        suspect = out;
        used = rest;
        without = restfit;
      } catch (const std::exception&) {  // the others alone cannot be solved: no explanation
      }
    }
    if (explaining != 1) {
      warn(v, WarningKind::legsdisagree, everyleg, fit.rms, fit.probability);
      consistency(v, fit);
      return;
    }
    warn(v, WarningKind::suspectleg, {suspect});
    fit = *without;
  }
  report(v, fit, used);
  const std::vector<LegObservation> chosen = legsof(legs, used);
  const bool finite = fit.state.allFinite();
  const bool plausible = plausibleonall(fit.state[2], chosen);
  if (!finite) warn(v, WarningKind::nofit);
  if (!plausible && !std::isnan(fit.state[2])) warn(v, WarningKind::implausible, {}, fit.state[2]);
  const double ratio = windratio(fit.state, chosen);
  if (ratio > strongwind && plausible) warn(v, WarningKind::strongwind, {}, ratio);
  v.fit = finite && plausible && knownsigma(v.csigma);
}

}  // namespace

std::vector<Warning> flownwarnings(PointFlown flown) {
  if (flown == PointFlown::mixedspeed) return {{WarningKind::mixedspeed, {}, nan, nan}};
  return {};
}

PointVerdict pointverdict(const std::vector<LegObservation>& legs, PointFlown flown,
                          Iteration iteration) {
  const int n = static_cast<int>(legs.size());
  if (n < fewestlegs || n > mostlegs)
    throw std::invalid_argument("a speed point has " + std::to_string(fewestlegs) + " to " +
                                std::to_string(mostlegs) + " legs, not " + std::to_string(n));
  PointVerdict v{};
  v.legcount = n;
  v.reported = false;
  v.state = State::Constant(nan);
  v.csigma = v.windspeedsigma = v.winddirectionsigma = nan;
  v.chisquare = v.probability = v.sigmascale = nan;
  v.freedom = n - 3;
  v.four.solvedcount = 0;
  v.fit = false;

  v.blindspot = Blindspot::none;
  if (n == 3) {
    reportthree(v, legs, {1, 2, 3}, solveweighted(legs, iteration));
    v.blindspot = Blindspot::threelegs;
  } else if (n == 4) {
    fourlegs(v, legs, iteration);
  } else {
    manylegs(v, legs, iteration);
  }

  for (const ApartRule& rule : apartrules)
    for (const Apart& a : apartlegs(legs, rule.quantity, rule.limit))
      warn(v, rule.kind, {a.leg}, a.value, a.others);
  for (Warning& w : flownwarnings(flown)) v.warnings.push_back(std::move(w));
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
