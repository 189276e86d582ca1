#include "card/reduce.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "airspeed/airspeed.h"
#include "atmosphere/atmosphere.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "solver/quality.h"
#include "solver/verdict.h"

namespace vestrel {

namespace {

constexpr double sqinpersqft = 144;  // psi to lbf/ft^2

// A warning in a word or two; the legs by the card's own numbers.
std::string warningword(const Warning& w, const PointVerdict& v, const CardPoint& p) {
  const auto leg = [&p](int i) { return "leg " + std::to_string(p.legnumbers[i - 1]); };
  switch (w.kind) {
    case WarningKind::legsdisagree:
      return "legs disagree";
    case WarningKind::suspectleg:
      return leg(w.legs[0]) + " suspect";
    case WarningKind::unsolved:
      return fixedtext(w.value, 0, 0) + " of " + std::to_string(v.legcount) + " solved";
    case WarningKind::nofit:
      return "no fit";
    case WarningKind::implausible:
      return "implausible";
    case WarningKind::flattips:
      return "flat tips";
    case WarningKind::apartaltitude:
      return leg(w.legs[0]) + " altitude";
    case WarningKind::aparttemperature:
      return leg(w.legs[0]) + " temperature";
    case WarningKind::apartairspeed:
      return leg(w.legs[0]) + " airspeed";
    case WarningKind::closetracks:
      return "close tracks";
    case WarningKind::strongwind:
      return "strong wind";
  }
  return "";
}

// A chance as a percentage to 0.01%, or "under 0.01%".
std::string percenttext(double chance) {
  const std::string digits = fixedtext(100 * chance, 0, 2);
  return digits == "0.00" ? "under 0.01%" : digits + "%";
}

// Why legs that disagree give no correction: by how much, in the card's unit of airspeed,
// and how seldom reading errors alone miss by as much.
std::string disagreenote(const Warning& w, const PointVerdict& v, SpeedUnit unit) {
  const std::string by = fixedtext(speedfromkt(w.value, unit), 0, 2) + " " + unitname(unit);
  return "the legs disagree: " +
         (v.legcount == 4 ? "c spreads +/- " + by + " between the combinations"
                          : "they miss one wind by +/- " + by) +
         ", a misfit reading errors alone leave in " + percenttext(w.reference) +
         " of points (the limit is " + fixedtext(100 * disagreelevel, 0, 0) + "%)";
}

CardRow verdictrow(const CardPoint& p) {
  CardRow row{};
  row.point = p.point;
  row.legs = static_cast<int>(p.legs.size());
  row.units = p.units;
  row.config = p.config;
  row.c = row.csigma = row.kcas = row.ktas = row.windfrom = row.windspeed = row.dh = nan;
  try {
    const PointVerdict v = pointverdict(p.legs);
    row.kias = v.kias;
    row.alt = v.alt;
    row.tempF = v.tempF;
    for (const Warning& w : v.warnings)
      row.warning += (row.warning.empty() ? "" : "; ") + warningword(w, v, p);
    row.fitted = v.fit;
    if (!v.reported) {
      row.note = disagreenote(v.warnings.front(), v, p.units.airspeed);
      return row;
    }
    row.c = v.state[2];
    row.csigma = v.csigma;
    row.windfrom = direction(-v.state[0], -v.state[1]);
    row.windspeed = std::hypot(v.state[0], v.state[1]);
    row.kcas = row.kias + row.c;
    row.ktas = KCAStoKTAS(row.kcas, row.alt, v.tempF);
    row.dh = altimetercorrection(row.kias, row.c, row.alt);
  } catch (const std::exception& e) {
    // The means of all legs, as the card gives them.
    row.kias = row.alt = row.tempF = 0;
    for (const LegObservation& l : p.legs)
      row.kias += l.kias, row.alt += l.pressAlt, row.tempF += l.tempF;
    row.kias /= row.legs;
    row.alt /= row.legs;
    row.tempF /= row.legs;
    const std::string reason = solvefailurereason(p.legs);
    row.c = row.csigma = row.kcas = row.ktas = row.windfrom = row.windspeed = row.dh = nan;
    row.warning = "solver error";
    row.note = reason.empty() ? e.what() : reason;
    row.fitted = false;
  }
  return row;
}

// The verdict's row, and last, since it is how the point was flown and no fault, a point of
// mixed speed said so.
CardRow reducepoint(const CardPoint& p) {
  CardRow row = verdictrow(p);
  if (p.mixedspeed) row.warning += (row.warning.empty() ? "" : "; ") + std::string("mixed speed");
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

std::vector<CardRow> reducecard(const std::vector<CardPoint>& points,
                                const std::function<void(std::size_t done)>& progress) {
  std::vector<CardRow> rows;
  rows.reserve(points.size());
  for (const CardPoint& p : points) {
    rows.push_back(reducepoint(p));
    if (progress) progress(rows.size());
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CardRow& a, const CardRow& b) { return a.kias < b.kias; });
  return rows;
}

}  // namespace vestrel
