#include "calibration/calibration.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "files/textinput.h"

namespace vestrel {

std::vector<CardRow> allrows(const std::vector<InputRead>& inputs) {
  std::vector<CardRow> rows;
  std::set<std::string> configs;
  for (std::size_t file = 0; file < inputs.size(); ++file)
    for (const CardRow& r : inputs[file].rows) {
      const InputRead& in = inputs[file];
      if (configs.insert(r.config).second && configs.size() > cardconfiglimit)
        throw CalibrationRefused("the files name more than the " + std::to_string(cardconfiglimit) +
                                 " configurations one calibration may hold: " +
                                 (r.config.empty() ? "the default" : "'" + r.config + "'") +
                                 " of '" + shownname(in.path) + "' is one more");
      rows.push_back(r);
      rows.back().units = rows.front().units;       // the first file's, for every number shown
      rows.back().flight = static_cast<int>(file);  // one file, one flight: one altimeter
      // The decimals of its readings are of its own units: in others, its means are in full.
      if (rows.back().units.airspeed != r.units.airspeed) rows.back().kiasdecimals = -1;
      if (rows.back().units.altitude != r.units.altitude) rows.back().altdecimals = -1;
    }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CardRow& a, const CardRow& b) { return a.kias < b.kias; });
  return rows;
}

std::vector<std::string> datesflown(const std::vector<InputRead>& inputs) {
  std::set<std::string> dates;
  for (const InputRead& in : inputs)
    if (!in.date.empty()) dates.insert(in.date);
  if (dates.size() <= datesmost) return {dates.begin(), dates.end()};
  return {*dates.begin() + " to " + *dates.rbegin() + " (" + std::to_string(dates.size()) +
          " days)"};
}

ErrorBudget budgetof(const CalibrationOptions& o, const Units& u) {
  ErrorBudget b;
  // Sigmas are differences: a degree C is 1.8 F whatever the temperature.
  if (!std::isnan(o.tempsd)) b.tempF = temptoF(o.tempsd, u.temperature) - temptoF(0, u.temperature);
  if (!std::isnan(o.altsd)) b.altft = alttoft(o.altsd, u.altitude);
  if (!std::isnan(o.windsd)) b.windkt = speedtokt(o.windsd, u.groundspeed);
  return b;
}

Calibration calibrationof(std::vector<InputRead>& inputs, const std::string& title,
                          const CalibrationOptions& options) {
  Calibration c;
  c.rows = allrows(inputs);
  const Units units = c.rows.empty() ? Units{} : c.rows.front().units;
  c.budget = budgetof(options, units);
  applybudget(c.rows, c.budget);
  c.fits = fitcalibration(c.rows, options.degree);
  std::vector<LimitRange> ranges = options.limits;
  for (LimitRange& r : ranges)
    r.low = speedtokt(r.low, units.airspeed), r.high = speedtokt(r.high, units.airspeed);
  c.limits = limitchecks(c.fits, ranges);
  if (inputs.size() == 1) c.log = std::move(inputs.front().log);
  c.title = title;
  for (const InputRead& in : inputs)
    if (c.title.empty()) c.title = in.title;
  c.dates = datesflown(inputs);
  c.airplane = options.airplane;
  for (const InputRead& in : inputs) c.airplane = identitywith(c.airplane, in.airplane);
  return c;
}

}  // namespace vestrel
