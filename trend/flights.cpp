#include "trend/flights.h"

#include "files/textinput.h"

namespace vestrel {

std::vector<TrendFlight> trendflights(const std::vector<InputRead>& inputs,
                                      const std::string& airframe,
                                      const CalibrationOptions& options) {
  Units units{};
  for (const InputRead& in : inputs)
    if (!in.rows.empty()) {
      units = in.rows.front().units;
      break;
    }
  const ErrorBudget budget = budgetof(options, units);
  std::vector<TrendFlight> flights;
  flights.reserve(inputs.size());
  for (const InputRead& in : inputs) {
    TrendFlight f{in.airframe.empty() ? airframe : in.airframe,
                  in.date,
                  in.time,
                  shownname(in.path),
                  in.maintenance,
                  in.rows};
    applybudget(f.rows, budget);
    flights.push_back(std::move(f));
  }
  return flights;
}

}  // namespace vestrel
