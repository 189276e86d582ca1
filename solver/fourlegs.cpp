#include "solver/fourlegs.h"

#include <cmath>
#include <exception>
#include <limits>

#include "airspeed/airspeed.h"
#include "core/checkedmath.h"
#include "solver/quality.h"
#include "solver/weighted.h"

namespace vestrel {

namespace {

// Sample standard deviation (n - 1) of the values whose flag is set; nan below two.
double sampledeviation(const std::array<double, 4>& values, const std::array<bool, 4>& use) {
  double sum = 0;
  int n = 0;
  for (int i = 0; i < 4; ++i)
    if (use[i]) sum += values[i], ++n;
  if (n < 2) return nan;
  const double mean = sum / n;
  double squares = 0;
  for (int i = 0; i < 4; ++i)
    if (use[i]) squares += (values[i] - mean) * (values[i] - mean);
  return std::sqrt(squares / (n - 1));
}

}  // namespace

FourLegSolution solvefourlegs(const LegObservation& leg1, const LegObservation& leg2,
                              const LegObservation& leg3, const LegObservation& leg4,
                              Iteration iteration) {
  const std::array<LegObservation, 4> legs{leg1, leg2, leg3, leg4};
  FourLegSolution s{};
  s.solvedcount = 0;
  s.mean = State::Zero();
  std::array<double, 4> c{};
  double tassum = 0;
  for (int k = 0; k < 4; ++k) {
    const auto& which = FourLegSolution::legsof[k];
    const LegObservation& a = legs[which[0] - 1];
    const LegObservation& b = legs[which[1] - 1];
    const LegObservation& d = legs[which[2] - 1];
    s.tas[k] = s.csigma[k] = nan;
    s.ruledout[k] = true;
    try {
      s.combinations[k] = solvenewton(0, 0, 0, a, b, d, iteration);
      s.solved[k] = true;
    } catch (const std::exception& e) {
      s.combinations[k] = State::Constant(nan);
      s.failure[k] = e.what();
      continue;
    }
    const State& x = s.combinations[k];
    const double kias = (a.kias + b.kias + d.kias) / 3.0;
    const double alt = (a.pressAlt + b.pressAlt + d.pressAlt) / 3.0;
    const double tempF = (a.tempF + b.tempF + d.tempF) / 3.0;
    s.tas[k] = KCAStoKTAS(kias + x[2], alt, tempF);
    const double wind = std::sqrt(x[0] * x[0] + x[1] * x[1]);
    s.plausible[k] =
        x.allFinite() && plausiblecorrection(x[2], kias) && wind <= strongwind * s.tas[k];
    double windsigma = nan;
    try {  // the three legs' exact fit, from their solution: no step, only its covariance
      const WeightedFit fit = solveweighted({a, b, d}, x);
      s.csigma[k] = fit.csigma;
      windsigma = fit.windspeedsigma;
    } catch (const std::exception&) {  // no covariance at this state: its sigmas are unknown
    }
    // Beyond a limit by more than its sigma allows; a sigma unknown rules out nothing.
    s.ruledout[k] = !x.allFinite() || implausibleby(x[2], kias) > ruledoutsigmas * s.csigma[k] ||
                    wind - strongwind * s.tas[k] > ruledoutsigmas * windsigma;
    c[k] = x[2];
    s.mean += x;
    tassum += s.tas[k];
    ++s.solvedcount;
  }
  if (s.solvedcount == 0) {
    s.mean = State::Constant(nan);
    s.tasmean = s.tassd = s.csd = nan;
  } else {
    s.mean /= s.solvedcount;
    s.tasmean = tassum / s.solvedcount;
    s.tassd = sampledeviation(s.tas, s.solved);
    s.csd = sampledeviation(c, s.solved);
  }
  // One combination plausible and every other beyond doubt implausible: the one leg they
  // share is the one to blame. Combination k leaves out the leg before its first: 123 leaves
  // 4, 234 leaves 1, ...
  int plausiblecount = 0, ruledoutcount = 0, only = -1;
  for (int k = 0; k < 4; ++k) {
    if (s.plausible[k]) ++plausiblecount, only = k;
    if (s.ruledout[k]) ++ruledoutcount;
  }
  s.suspectleg = plausiblecount == 1 && ruledoutcount == 3 ? (only + 3) % 4 + 1 : 0;
  return s;
}

}  // namespace vestrel
