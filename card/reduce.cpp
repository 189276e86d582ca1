#include "card/reduce.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "airspeed/airspeed.h"
#include "atmosphere/atmosphere.h"
#include "atmosphere/checkedmath.h"
#include "solver/fourlegs.h"
#include "solver/quality.h"

namespace vestrel {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double sqinpersqft = 144;  // psi to lbf/ft^2

double fromdirection(double wx, double wy) {
  const double direction = std::atan2(-wx, -wy) * 180 / pi;
  return direction < 0 ? direction + 360 : direction + 0.0;  // + 0.0: never "-0"
}

void addwarning(CardRow& row, const std::string& word) {
  row.warning += (row.warning.empty() ? "" : "; ") + word;
}

// The leg holds at state as solutionquality's convergence asks: residual under 1e-9 of TAS^2.
bool satisfies(const State& s, const LegObservation& l) {
  const double tas = KCAStoKTAS(l.kias + s[2], l.pressAlt, l.tempF);
  const double residual =
      rsdcloverleaf(s[0], s[1], s[2], l.groundspeed, l.kias, l.track, l.pressAlt, l.tempF);
  return std::fabs(residual) < convergedresidual * tas * tas;
}

// c, its GPS-resolution sigma, the wind and the warnings of three legs solved to state.
void threelegs(CardRow& row, const LegObservation& a, const LegObservation& b,
               const LegObservation& d, const State& state) {
  const SolutionQuality q = solutionquality(a, b, d, state);
  row.c = state[2];
  row.csigma = q.csigma;
  row.windfrom = fromdirection(state[0], state[1]);
  row.windspeed = std::hypot(state[0], state[1]);
  if (!q.converged) addwarning(row, "no fit");
  if (!q.plausible) addwarning(row, "implausible");
  if (q.tipangle > flattips) addwarning(row, "flat tips");
  if (q.closestangle < closetracks) addwarning(row, "close tracks");
  if (q.windratio > strongwind) addwarning(row, "strong wind");
  row.fitted = q.converged && q.plausible;
}

void fourlegs(CardRow& row, const CardPoint& p) {
  const std::vector<LegObservation>& legs = p.legs;
  const FourLegSolution f = solvefourlegs(legs[0], legs[1], legs[2], legs[3]);
  if (f.solvedcount == 0) throw std::runtime_error(f.failure[0]);

  if (f.suspectleg != 0) {
    // One leg spoils the three combinations that hold it: the fourth is the point.
    const int k = f.suspectleg % 4;  // combination 123 leaves out leg 4, 234 leg 1, ...
    const auto& which = FourLegSolution::legsof[k];
    addwarning(row, "leg " + std::to_string(p.legnumbers[f.suspectleg - 1]) + " suspect");
    threelegs(row, legs[which[0] - 1], legs[which[1] - 1], legs[which[2] - 1], f.combinations[k]);
    return;
  }

  row.c = f.mean[2];
  row.csigma = f.csd;
  row.windfrom = fromdirection(f.mean[0], f.mean[1]);
  row.windspeed = std::hypot(f.mean[0], f.mean[1]);
  bool converged = true, plausible = true;
  double flattest = 0;
  for (int k = 0; k < 4; ++k) {
    if (!f.solved[k]) continue;
    const auto& which = FourLegSolution::legsof[k];
    const State& s = f.combinations[k];
    double kias = 0;
    for (int leg : which) {
      if (!s.allFinite() || !satisfies(s, legs[leg - 1])) converged = false;
      kias += legs[leg - 1].kias / 3.0;
    }
    if (!plausiblecorrection(s[2], kias)) plausible = false;
    flattest =
        std::max(flattest, tipangle(legs[which[0] - 1], legs[which[1] - 1], legs[which[2] - 1]));
  }
  if (f.solvedcount < 4) addwarning(row, std::to_string(f.solvedcount) + " of 4 solved");
  if (!converged) addwarning(row, "no fit");
  if (!plausible) addwarning(row, "implausible");
  if (flattest > flattips) addwarning(row, "flat tips");
  if (closesttracks(legs).angle < closetracks) addwarning(row, "close tracks");
  double slowest = std::numeric_limits<double>::infinity();
  for (const LegObservation& l : legs)
    slowest = std::min(slowest, KCAStoKTAS(l.kias + row.c, l.pressAlt, l.tempF));
  if (row.windspeed / slowest > strongwind) addwarning(row, "strong wind");
  row.fitted = converged && plausible;
}

CardRow reducepoint(const CardPoint& p) {
  CardRow row{};
  row.point = p.point;
  row.legs = static_cast<int>(p.legs.size());
  double tempF = 0;
  for (const LegObservation& l : p.legs) {
    row.kias += l.kias / row.legs;
    row.alt += l.pressAlt / row.legs;
    tempF += l.tempF / row.legs;
  }
  row.c = row.csigma = row.kcas = row.ktas = row.windfrom = row.windspeed = row.dh = nan;
  try {
    if (row.legs == 3)
      threelegs(row, p.legs[0], p.legs[1], p.legs[2],
                solvevestrel(0, 0, 0, p.legs[0], p.legs[1], p.legs[2]));
    else
      fourlegs(row, p);
    row.kcas = row.kias + row.c;
    row.ktas = KCAStoKTAS(row.kcas, row.alt, tempF);
    row.dh = altimetercorrection(row.kias, row.c, row.alt);
  } catch (const std::exception& e) {
    const std::string reason = solvefailurereason(p.legs);
    row.c = row.csigma = row.kcas = row.ktas = row.windfrom = row.windspeed = row.dh = nan;
    row.warning = "solver error";
    row.note = reason.empty() ? e.what() : reason;
    row.fitted = false;
  }
  return row;
}

}  // namespace

double altimetercorrection(double kias, double c, double pressAlt) {
  // The total pressure is taken as right and the static source as wrong by dp = p
  // measured - p true. The indicator then sees qc(KIAS) = pt - p measured while the air
  // gives qc(KCAS) = pt - p true, so dp = qc(KCAS) - qc(KIAS), both by the sea-level
  // definition. With c > 0 the static source reads too high a pressure, so the altimeter,
  // on the same source, reads too low: true = indicated + dp / (rho g), since pressure
  // falls by rho g per foot of climb. Density at the point's pressure altitude.
  const double dp =
      deltaPcalFromAirspeed((kias + c) * KTtoFPS, T0) - deltaPcalFromAirspeed(kias * KTtoFPS, T0);
  return dp * sqinpersqft / (density(pressAlt) * g0);
}

std::vector<CardRow> reducecard(const std::vector<CardPoint>& points) {
  std::vector<CardRow> rows;
  rows.reserve(points.size());
  for (const CardPoint& p : points) rows.push_back(reducepoint(p));
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CardRow& a, const CardRow& b) { return a.kias < b.kias; });
  return rows;
}

}  // namespace vestrel
