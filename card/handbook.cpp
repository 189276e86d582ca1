#include "card/handbook.h"

#include <algorithm>
#include <cmath>

namespace vestrel {

namespace {

// Past the wide step, these; the last spans any range a card can hold in few rows.
constexpr double widersteps[] = {20, 50, 100, 200, 500, 1000};

// Within this share of a step, a speed is on the round speed: 150 km/h read in knots and
// back differs from 150 in its last bits, not in what was flown.
constexpr double onstep = 1e-9;

// Whether a span in steps gives more rows than a table holds: counted as a double, which any
// span holds.
bool overrows(double span, double step) {
  return std::floor(span / step) + 1 > static_cast<double>(handbookrowsmost);
}

}  // namespace

double limitat(double kcas) { return std::max(limitshare * kcas, limitfloorkt); }

namespace {

const LimitRange* rangefor(const std::vector<LimitRange>& ranges, const std::string& config) {
  const LimitRange* all = nullptr;
  for (const LimitRange& r : ranges) {
    if (!r.all && r.config == config) return &r;
    if (r.all && !all) all = &r;
  }
  return all;
}

LimitCheck limitcheck(const ConfigFit& f, const LimitRange* asked) {
  LimitCheck check;
  check.config = f.config;
  const CorrectionFit& fit = f.fit;
  if (asked) check.asklow = asked->low, check.askhigh = asked->high;
  if (fit.degree == 0) return check;
  check.low = asked ? std::max(fit.kiaslow, asked->low) : fit.kiaslow;
  check.high = asked ? std::min(fit.kiashigh, asked->high) : fit.kiashigh;
  if (!(check.low <= check.high)) return check;  // the points do not reach what is asked
  double share = -1;
  bool over = false, boundover = false;
  for (int k = 0; k <= limitsteps; ++k) {
    const double kias = check.low + (check.high - check.low) * k / limitsteps;
    const double c = fitvalue(fit, kias), error = std::fabs(c);
    const double allowed = limitat(kias + c), bound = error + 2 * fitsigma(fit, kias);
    if (error > allowed) {
      if (!over) check.overlow = kias;
      check.overhigh = kias;
      over = true;
    }
    if (bound > allowed) boundover = true;
    if (bound / allowed > share) {
      share = bound / allowed;
      check.at = kias;
      check.error = error;
      check.percent = 100 * error / (kias + c);
      check.bound = bound;
      check.allowed = allowed;
    }
  }
  check.verdict = over        ? LimitVerdict::over
                  : boundover ? LimitVerdict::notshown
                              : LimitVerdict::within;
  return check;
}

}  // namespace

std::vector<LimitCheck> limitchecks(const std::vector<ConfigFit>& fits,
                                    const std::vector<LimitRange>& ranges) {
  std::vector<LimitCheck> checks;
  for (const ConfigFit& f : fits) checks.push_back(limitcheck(f, rangefor(ranges, f.config)));
  return checks;
}

double handbookstepfor(double span) {
  if (span <= handbookwidespan) return handbookstep;
  double step = handbookwidestep;
  for (const double wider : widersteps)
    if (overrows(span, step)) step = wider;
  return step;
}

std::vector<double> roundspeeds(double low, double high) {
  std::vector<double> speeds;
  if (!(std::isfinite(low) && std::isfinite(high) && high >= low)) return speeds;
  const double step = handbookstepfor(high - low);
  const double first = std::ceil(low / step - onstep), last = std::floor(high / step + onstep);
  // A count, not a running speed, ends the loop, and never past the most rows: a range of
  // any size costs a table's rows.
  for (double k = 0; k <= last - first && speeds.size() < handbookrowsmost; ++k)
    speeds.push_back((first + k) * step);
  return speeds;
}

std::vector<HandbookRow> handbook(const std::vector<CardRow>& rows,
                                  const std::vector<ConfigFit>& fits) {
  const Units u = rows.empty() ? Units{} : rows.front().units;
  const std::array<double, handbookaltitudecount>& altitudes = handbookaltitudes(u.altitude);
  std::vector<HandbookRow> table;
  for (const ConfigFit& f : fits) {
    if (f.fit.degree == 0) continue;
    const CorrectionFit fit = fitinunit(f.fit, u.airspeed);
    // The range as the fit's text shows it, to the whole unit: a fastest point of 129.99 is
    // the 130 it is shown as, and its row is in the table.
    for (const double ias :
         roundspeeds(std::nearbyint(fit.kiaslow), std::nearbyint(fit.kiashigh))) {
      const double c = fitvalue(fit, ias);
      HandbookRow row{f.config, ias, ias + c, fitsigma(fit, ias), {}};
      row.readings = fitsigma(fit, ias, BandPart::readings);
      row.wind = fitsigma(fit, ias, BandPart::wind);
      row.shared = fitsigma(fit, ias, BandPart::shared);
      row.limit = speedfromkt(limitat(speedtokt(ias + c, u.airspeed)), u.airspeed);
      for (std::size_t i = 0; i < handbookaltitudecount; ++i)
        row.dh[i] =
            altfromft(altimetercorrection(speedtokt(ias, u.airspeed), speedtokt(c, u.airspeed),
                                          alttoft(altitudes[i], u.altitude)),
                      u.altitude);
      table.push_back(row);
    }
  }
  return table;
}

}  // namespace vestrel
