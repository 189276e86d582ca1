// The files a command read, as the trend takes them: each file a flight.
#pragma once

#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "calibration/inputs.h"
#include "trend/trend.h"

namespace vestrel {

// Each file of inputs a flight: its date, clock and work as read, its name as the texts show
// it, its rows with the error budget of options applied (in the units of the first file that
// gives a point, as a calibration takes them), its airframe as it names one, else airframe
// (the one given for those that name none; empty: one group).
std::vector<TrendFlight> trendflights(const std::vector<InputRead>& inputs,
                                      const std::string& airframe,
                                      const CalibrationOptions& options = {});

}  // namespace vestrel
