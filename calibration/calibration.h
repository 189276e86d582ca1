// The airplane's calibration from the files read (inputs.h): every point in one table, the
// curve of each configuration, and what a report says of them, its title and the dates flown.
#pragma once

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration/inputs.h"
#include "card/handbook.h"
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
// order of the files), each in the units of the first file that gives a point and given its
// flight, the file's place among inputs. Throws
// CalibrationRefused, naming the file and its configuration, where they name more
// configurations than cardconfiglimit.
std::vector<CardRow> allrows(const std::vector<InputRead>& inputs);

// The dates flown, each once and in order: up to datesmost of them; more as the first and the
// last and how many days ("2024-05-02 to 2024-06-11 (5 days)").
std::vector<std::string> datesflown(const std::vector<InputRead>& inputs);

// What a calibration is asked beside its files, each in the units of the first file that gives
// a point (its card's or its log's): the error budget's sigmas, of the temperature probe, the
// altimeter and the wind's drift over a point's legs (each nan: the default, ErrorBudget), the
// curve (FitDegree), and the speeds the airworthiness rule asks for (LimitRange, indicated).
struct CalibrationOptions {
  double tempsd = std::numeric_limits<double>::quiet_NaN();  // in the card's temperature unit
  double altsd = std::numeric_limits<double>::quiet_NaN();   // in its altitude unit
  double windsd = std::numeric_limits<double>::quiet_NaN();  // in its ground speed unit
  FitDegree degree = FitDegree::automatic;
  std::vector<LimitRange> limits;  // in its airspeed unit
  AirplaneIdentity airplane{};     // given: each part it has wins over the cards'
};

// What the outputs are made of: every point in one table, the fit of each configuration with
// the budget applied and the points off the curve marked, each configuration held to the
// airworthiness rule, the one log or track where it is the only file, and the report's title
// and dates.
struct Calibration {
  std::vector<CardRow> rows;
  std::vector<ConfigFit> fits;
  ErrorBudget budget;
  std::vector<LimitCheck> limits;
  std::optional<FlightLog> log;
  std::string title;
  std::vector<std::string> dates;
  AirplaneIdentity airplane;
};

// The budget of options in kt, deg F and ft, from the units its sigmas are given in.
ErrorBudget budgetof(const CalibrationOptions& options, const Units& units);

// The calibration of the files read: every point (allrows) with the budget of options applied,
// the fit of each configuration (fitcalibration) and its limit (limitchecks), the one log or
// track where it is the only file (taken from inputs), the report's title (title, else the
// first card's that has one), the dates flown, and the airplane's identity: each part of
// options' where it has one, else of the first card that has one.
Calibration calibrationof(std::vector<InputRead>& inputs, const std::string& title = {},
                          const CalibrationOptions& options = {});

}  // namespace vestrel
