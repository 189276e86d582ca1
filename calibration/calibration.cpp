#include "calibration/calibration.h"

#include <algorithm>
#include <set>

#include "files/textinput.h"

namespace vestrel {

std::vector<CardRow> allrows(const std::vector<InputRead>& inputs) {
  std::vector<CardRow> rows;
  std::set<std::string> configs;
  for (const InputRead& in : inputs)
    for (const CardRow& r : in.rows) {
      if (configs.insert(r.config).second && configs.size() > cardconfiglimit)
        throw CalibrationRefused("the files name more than the " + std::to_string(cardconfiglimit) +
                                 " configurations one calibration may hold: " +
                                 (r.config.empty() ? "the default" : "'" + r.config + "'") +
                                 " of '" + shownname(in.path) + "' is one more");
      rows.push_back(r);
      rows.back().units = rows.front().units;  // the first file's, for every number shown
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

Calibration calibrationof(std::vector<InputRead>& inputs, const std::string& title) {
  Calibration c;
  c.rows = allrows(inputs);
  c.fits = fitbyconfig(c.rows);
  if (inputs.size() == 1) c.log = std::move(inputs.front().log);
  c.title = title;
  for (const InputRead& in : inputs)
    if (c.title.empty()) c.title = in.title;
  c.dates = datesflown(inputs);
  return c;
}

}  // namespace vestrel
