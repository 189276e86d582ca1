#include "card/reduce.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "airspeed/airspeed.h"
#include "atmosphere/atmosphere.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "solver/quality.h"
#include "solver/verdict.h"
#include "solver/warnings.h"

namespace vestrel {

namespace {

constexpr double sqinpersqft = 144;  // psi to lbf/ft^2

// A number the card's words hold: how far legs miss, to the hundredth in the card's unit of
// airspeed, a chance, a count.
std::string wordnumber(Measure measure, double x, SpeedUnit unit) {
  switch (measure) {
    case Measure::misfit:
      return fixedtext(speedfromkt(x, unit), 0, 2) + " " + unitname(unit);
    case Measure::chance:
      return percenttext(x);
    case Measure::solved:
      return fixedtext(x, 0, 0);
    case Measure::none:
    case Measure::correction:
    case Measure::altitude:
    case Measure::temperature:
    case Measure::airspeed:
    case Measure::angle:
    case Measure::windratio:
    case Measure::sigmas:
      break;  // the row's own columns give these
  }
  return "";
}

// The slots of a warning's words on the card: its legs by the card's own numbers.
WarningSlots cardslots(const Warning& w, int legcount, const CardPoint& p) {
  const WarningWords& words = warningwords(w.kind);
  WarningSlots slots;
  std::string* const legs[] = {&slots.leg, &slots.otherleg, &slots.thirdleg};
  for (std::size_t i = 0; i < w.legs.size() && i < std::size(legs); ++i)
    *legs[i] = std::to_string(p.legnumbers[w.legs[i] - 1]);
  slots.value = wordnumber(words.value, w.value, p.units.airspeed);
  slots.reference = wordnumber(words.reference, w.reference, p.units.airspeed);
  slots.legcount = std::to_string(legcount);
  if (words.value == Measure::misfit) slots.misfit = wordsfilled(misfitwords(legcount).card, slots);
  return slots;
}

// The warnings in a word or two each, joined, after the words given first.
std::string warningtext(std::string text, const std::vector<Warning>& warnings, int legcount,
                        const CardPoint& p) {
  for (const Warning& w : warnings)
    text += (text.empty() ? "" : "; ") +
            wordsfilled(warningwords(w.kind).word, cardslots(w, legcount, p));
  return text;
}

// The quantity of the legs numbered over (from 1), in the card's unit by inunit.
template <typename Convert>
std::vector<double> readingsof(const std::vector<LegObservation>& legs,
                               const std::vector<int>& over, double LegObservation::*quantity,
                               Convert inunit) {
  std::vector<double> values;
  values.reserve(over.size());
  for (int leg : over) values.push_back(inunit(legs[leg - 1].*quantity));
  return values;
}

// The means of a row: of the legs over, its airspeed and altitude with the decimals they were
// written to, and its temperature the air's (air: the legs at the air's temperature).
void means(CardRow& row, const CardPoint& p, const std::vector<LegObservation>& air,
           const std::vector<int>& over) {
  const auto same = [](double x) { return x; };
  row.kias = readingsmean(readingsof(p.legs, over, &LegObservation::kias, same));
  row.alt = readingsmean(readingsof(p.legs, over, &LegObservation::pressAlt, same));
  row.tempF = readingsmean(readingsof(air, over, &LegObservation::tempF, same));
  std::vector<double> rises = readingsof(p.legs, over, &LegObservation::tempF, same);
  for (std::size_t i = 0; i < rises.size(); ++i) rises[i] -= air[over[i] - 1].tempF;
  row.ramrise = readingsmean(rises);
  const SpeedUnit speed = p.units.airspeed;
  const AltitudeUnit altitude = p.units.altitude;
  row.kiasdecimals = readingdecimals(readingsof(
      p.legs, over, &LegObservation::kias, [speed](double kt) { return speedfromkt(kt, speed); }));
  row.altdecimals =
      readingdecimals(readingsof(p.legs, over, &LegObservation::pressAlt,
                                 [altitude](double ft) { return altfromft(ft, altitude); }));
}

// The lines under a point's: its combinations as the card numbers its legs, c to the
// hundredth in its unit, then what its legs cannot tell.
std::vector<std::string> detaillines(const PointVerdict& v, const CardPoint& p) {
  std::vector<std::string> lines;
  for (const CombinationShown& shown : combinationsshown(v)) {
    WarningSlots slots;
    slots.leg = std::to_string(p.legnumbers[shown.leftout - 1]);
    for (const int leg : shown.legs)
      slots.combination +=
          (slots.combination.empty() ? "" : ", ") + std::to_string(p.legnumbers[leg - 1]);
    const std::string c = numbertext(speedfromkt(shown.c, p.units.airspeed), 2);
    slots.value = (shown.c > 0 && c.find_first_not_of("0.") != std::string::npos ? "+" : "") + c +
                  " " + unitname(p.units.airspeed);
    lines.push_back(wordsfilled(
        std::isnan(shown.c) ? combinationwords.unsolved : combinationwords.solved, slots));
  }
  if (*blindspotwords(v.blindspot).card != '\0') lines.push_back(blindspotwords(v.blindspot).card);
  return lines;
}

// The share of the time from the point's first leg to its last at which each leg it stands on
// was flown: by the legs' times where the record gives them, else evenly in the card's order.
std::vector<double> timeshares(const CardPoint& p, const std::vector<int>& used) {
  const std::size_t n = p.legs.size();
  const bool timed = p.legtimes.size() == n && n > 1 && p.legtimes.back() > p.legtimes.front();
  std::vector<double> shares;
  for (const int leg : used) {
    const std::size_t i = static_cast<std::size_t>(leg) - 1;
    shares.push_back(timed ? (p.legtimes[i] - p.legtimes.front()) /
                                 (p.legtimes.back() - p.legtimes.front())
                           : static_cast<double>(i) / static_cast<double>(n - 1));
  }
  return shares;
}

// What the budget's errors move the row's c by, and the speed its legs measure at where their
// airspeeds differ; a point whose sensitivities cannot be worked out is not fitted.
void budgetsensitivity(CardRow& row, const CardPoint& p, const PointVerdict& v) {
  std::vector<LegObservation> used;
  for (const int leg : v.legsused) used.push_back(p.legs[static_cast<std::size_t>(leg) - 1]);
  PointSensitivity s{nan, nan, nan, nan, nan};
  try {
    State state = v.state;
    if (p.mixedspeed && used.size() >= 4) {
      // Legs flown at airspeeds apart on a curve see c change along them: with a leg to
      // spare, the curve's slope through them is theirs to fit, and c is their mean's.
      const SlopeFit sloped = slopefit(used, v.state);
      if (!sloped.state.allFinite() || !std::isfinite(sloped.csigma)) throw std::range_error("");
      state = sloped.state;
      used = sloped.legs;
      row.c = state[2];
      row.csigma = row.csigmareadings = sloped.csigma;
    }
    s = pointsensitivity(used, timeshares(p, v.legsused), state);
    // Only a point flown at airspeeds apart, and of legs that hold their c, measures c
    // elsewhere than at its mean (of four legs or more, the slope took that). Its solve may
    // weigh a leg against the others, and so reach past their airspeeds.
    if (!p.mixedspeed || used.size() >= 4 || !v.fit) s.speedoffset = 0;
  } catch (const std::exception&) {  // a leg the conversions refuse once moved: none known
  }
  const double wind = std::hypot(s.windeast, s.windnorth);
  if (std::isfinite(s.temp) && std::isfinite(s.alt) && std::isfinite(wind) &&
      std::isfinite(s.speedoffset)) {
    row.dcdtemp = s.temp;
    row.dcdalt = s.alt;
    row.dcdwind = wind;
    row.kiasspread = s.speedoffset;
    row.kias += s.speedoffset;
  } else {
    row.fitted = false;
  }
  applybudget(row, ErrorBudget{});
}

// The verdict's row.
CardRow reducepoint(const CardPoint& p, const TemperatureProbe& probe, Iteration iteration) {
  const PointFlown flown = p.mixedspeed ? PointFlown::mixedspeed : PointFlown::onespeed;
  CardRow row{};
  row.point = p.point;
  row.legs = static_cast<int>(p.legs.size());
  row.units = p.units;
  row.config = p.config;
  row.c = row.csigma = row.kcas = row.ktas = row.windfrom = row.windspeed = row.dh = nan;
  std::vector<int> all;  // the legs, numbered from 1
  for (int leg = 1; leg <= row.legs; ++leg) all.push_back(leg);
  for (std::size_t i = 0; i < p.legs.size(); ++i)
    row.flown.push_back(
        {i < p.legnumbers.size() ? p.legnumbers[i] : static_cast<int>(i) + 1, p.legs[i], false});
  try {
    const ProbedVerdict probed = probedverdict(p.legs, flown, probe, iteration);
    const PointVerdict& v = probed.verdict;
    for (std::size_t i = 0; i < row.flown.size(); ++i)
      row.flown[i].used = std::find(v.legsused.begin(), v.legsused.end(),
                                    static_cast<int>(i) + 1) != v.legsused.end();
    means(row, p, probed.legs, v.legsused.empty() ? all : v.legsused);
    row.warning = warningtext("", v.warnings, v.legcount, p);
    row.fitted = v.fit;
    row.details = detaillines(v, p);
    if (!v.reported) {
      // Why there is no correction: the first warning, the heaviest, says.
      const Warning& why = v.warnings.front();
      row.note = wordsfilled(warningwords(why.kind).note, cardslots(why, v.legcount, p));
      return row;
    }
    row.c = v.state[2];
    row.csigma = row.csigmareadings = v.csigma;
    budgetsensitivity(row, p, v);
    row.windfrom = direction(-v.state[0], -v.state[1]);
    row.windspeed = std::hypot(v.state[0], v.state[1]);
    row.kcas = row.kias + row.c;
    row.ktas = KCAStoKTAS(row.kcas, row.alt, row.tempF);
    row.dh = altimetercorrection(row.kias, row.c, row.alt);
  } catch (const std::exception& e) {
    // The means of all legs, as the card gives them, the temperatures as read.
    means(row, p, p.legs, all);
    const std::string reason = solvefailurereason(p.legs);
    row.c = row.csigma = row.kcas = row.ktas = row.windfrom = row.windspeed = row.dh = nan;
    // The failure, then how the point was flown, which a failure does not change.
    row.warning = warningtext("solver error", flownwarnings(flown), row.legs, p);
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

double readingsmean(const std::vector<double>& readings) {
  if (readings.empty()) return nan;
  double deviations = 0;
  for (double x : readings) deviations += x - readings.front();
  return readings.front() + deviations / static_cast<double>(readings.size());
}

int readingdecimals(const std::vector<double>& readings) {
  int decimals = 0;
  for (double x : readings) {
    if (!std::isfinite(x)) return -1;
    for (;; ++decimals) {
      if (decimals > readingdecimalsmost) return -1;
      const double scaled = x * std::pow(10.0, decimals);
      // Within a billionth of its last decimal, or of what the scaling itself rounds.
      const double off = std::fabs(scaled - std::nearbyint(scaled));
      if (off <= std::max(1e-9, 8 * std::numeric_limits<double>::epsilon() * std::fabs(scaled)))
        break;
    }
  }
  return decimals;
}

std::vector<CardRow> reducecard(const std::vector<CardPoint>& points,
                                const std::function<void(std::size_t done)>& progress,
                                const TemperatureProbe& probe, Iteration iteration,
                                const Spread& spread) {
  std::vector<CardRow> rows(points.size());
  std::mutex said;
  std::size_t done = 0;
  const auto reduceone = [&](std::size_t i) {
    rows[i] = reducepoint(points[i], probe, iteration);
    if (!progress) return;
    const std::lock_guard<std::mutex> lock(said);
    progress(++done);
  };
  if (spread && points.size() > 1) {
    spread(points.size(), reduceone);
  } else {
    for (std::size_t i = 0; i < points.size(); ++i) reduceone(i);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CardRow& a, const CardRow& b) { return a.kias < b.kias; });
  return rows;
}

}  // namespace vestrel
