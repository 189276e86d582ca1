// The airplane's calibration from the files read (inputs.h): every point in one table, the
// curve of each configuration, and what a report says of them, its title and the dates flown.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration/inputs.h"
#include "card/reduce.h"
#include "flightlog/flightlog.h"

namespace vestrel {

// Dates flown listed one by one up to this many; more are a span.
constexpr std::size_t datesmost = 4;

// Files that cannot make one calibration, as they are: more configurations than one holds.
struct CalibrationRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every file's rows in one table, in order of indicated airspeed (those of a speed in the
// order of the files), each in the units of the first file that gives a point. Throws
// CalibrationRefused, naming the file and its configuration, where they name more
// configurations than cardconfiglimit.
std::vector<CardRow> allrows(const std::vector<InputRead>& inputs);

// The dates flown, each once and in order: up to datesmost of them; more as the first and the
// last and how many days ("2024-05-02 to 2024-06-11 (5 days)").
std::vector<std::string> datesflown(const std::vector<InputRead>& inputs);

// What the outputs are made of: every point in one table, the fit of each configuration, the
// one log or track where it is the only file, and the report's title and dates.
struct Calibration {
  std::vector<CardRow> rows;
  std::vector<ConfigFit> fits;
  std::optional<FlightLog> log;
  std::string title;
  std::vector<std::string> dates;
};

// The calibration of the files read: every point (allrows), the fit of each configuration,
// the one log or track where it is the only file (taken from inputs), the report's title
// (title, else the first card's that has one) and the dates flown.
Calibration calibrationof(std::vector<InputRead>& inputs, const std::string& title = {});

}  // namespace vestrel
