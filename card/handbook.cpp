#include "card/handbook.h"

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
    for (const double ias : roundspeeds(fit.kiaslow, fit.kiashigh)) {
      const double c = fitvalue(fit, ias);
      HandbookRow row{f.config, ias, ias + c, fitsigma(fit, ias), {}};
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
