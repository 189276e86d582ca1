// The airframe over months: the pitot-static system's health from every flight's points. A
// calibration is flown once; a static port's seal leaks, a drain clogs, a probe is bent on the
// ramp. Ordinary flights hold natural speed points, and each flight's c at one reference
// speed, charted over the dates against what its own sigma allows, shows a step or a drift.
//
// For each airframe and configuration: the curve's shape from all its points, fitted by
// generalised least squares with each flight's shared errors (the temperature probe's and the
// altimeter's, both the flight's own over months: a probe in the sun one day and in the shade
// the next, a setting read off each flight), then each flight's c at the reference speed, its
// points' weighted mean carried there along the curve, with its one sigma. Those, in date
// order, are held to a control chart: a two-sided CUSUM of their standardised innovations
// (each flight against the weighted mean of those before it since the chart began), which
// signals a step or a drift, told apart and dated by the better of the two fitted to the
// flights of its run.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "card/reduce.h"

namespace vestrel {

// The chart. Each flight's innovation z (its c less the weighted mean of those before it in its
// run, over the root of both variances) is standard normal while nothing changes, whatever the
// flights' sigmas; held to within chartclip, so that one flight far off (a mistyped card, a bad
// leg) is no step on its own, it feeds the sums S+ = max(0, S+ + z - chartslack) and
// S- = max(0, S- - z - chartslack), and the chart signals where either passes chartlimit.
// Simulated (trend/tests/chart_test.cpp, 80,000 runs of no change, 20,000 of each change): a
// false alarm in 0.43% of runs of 100 charted flights and 1.45% of 300; a step of 3.3 of a
// flight's sigmas (1 kt at a log point's 0.3 kt) seen within 3 flights in half of the runs, 4
// in 95% and 5 in 99%; a drift of 0.125 of a sigma a flight (0.3 kt a month at eight charted
// flights a month) within 16, 21 and 22.
constexpr double chartslack = 0.75;  // k, in sigmas
constexpr double chartlimit = 6;     // h, in sigmas
constexpr double chartclip = 4;      // sigmas: an innovation counts at most this much
constexpr double monthdays = 365.2425 / 12;

// One flight as the trend takes it.
struct TrendFlight {
  std::string airframe;  // as its file names it, or the one given; empty where none is named
  std::string date;      // flown, YYYY-MM-DD
  double time = std::numeric_limits<double>::quiet_NaN();  // s from midnight; nan: not known
  std::string file;                                        // its name as the texts show it
  std::string maintenance;  // work on the pitot-static system before it, as a card says it
  std::vector<CardRow> rows;
};

// Work on an airframe's pitot-static system: its chart starts again with the first flight on
// or after date.
struct WorkMark {
  std::string airframe;  // the airframe's name; empty: every airframe
  std::string date;      // YYYY-MM-DD
  std::string what;      // what was done, where a card says it; empty where not told
};

struct TrendOptions {
  // The reference speed, KIAS in kt; nan: the middle of each airframe's and configuration's
  // points' range, to the whole knot.
  double reference = std::numeric_limits<double>::quiet_NaN();
  std::vector<WorkMark> work;
  FitDegree degree = FitDegree::automatic;
};

// Flights that cannot be charted as given: one without a date.
struct TrendRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class ChangeKind { step, drift };

// One flight's c at the reference speed.
struct TrendPoint {
  std::size_t flight;  // its index among the flights given
  int points;          // its speed points in the curve
  double c;            // kt
  double sigma;        // one sigma of c, kt: its own errors and the curve's shape that carries it
  double days;         // when it was flown, days from 1970-01-01
  // Its innovation and the chart's two sums after it; nan for a run's first flight and after
  // the chart signalled.
  double z = std::numeric_limits<double>::quiet_NaN();
  double upper = std::numeric_limits<double>::quiet_NaN();
  double lower = std::numeric_limits<double>::quiet_NaN();
  bool off = false;  // its innovation beyond chartclip, before any change: one flight far off
};

// What the chart signalled, and what the flights of its run say of it.
struct TrendChange {
  ChangeKind kind;
  std::size_t first;           // the first flight it points at, an index into the points
  std::size_t alarm;           // where the chart passed its limit
  double size;                 // step: kt; drift: kt a month
  double sigma;                // of size
  double before, beforesigma;  // c before it, kt
  int beforecount;             // flights before it in the run
};

// The flights from the chart's start (the first, or work on the system) to the next start.
struct TrendRun {
  std::size_t begin, end;  // indices into the points
  std::string workdate;    // the work it starts after; empty for the first run
  std::string workwhat;
  double level, levelsigma;  // c of its flights, kt, before any change: their weighted mean
  std::optional<TrendChange> change;
  double last, lastsigma;  // c at its last flight, kt: the level after a step, a drift's end
};

struct AirframeTrend {
  std::string airframe;  // empty: none named
  std::string config;    // empty: the default
  double reference;      // KIAS, kt
  int degree;            // of the curve's shape: 0 (one speed), 1 or 2
  // One sigma of what an error every flight shares alike moves a level by, kt: the budget's
  // probe and altimeter, off the same way on every flight. No change between flights shows
  // it; a level's +/- in the texts holds it beside its flights' own.
  double persistent = 0;
  std::vector<TrendPoint> points;  // in the order flown
  std::vector<TrendRun> runs;
};

// Each airframe's and configuration's trend, airframes in the order of their names (the
// unnamed last), configurations in the order first flown. Throws TrendRefused naming a flight
// without a date.
std::vector<AirframeTrend> trendof(const std::vector<TrendFlight>& flights,
                                   const TrendOptions& options = {});

// The chart of points of one run from begin to end (c and sigma set, in the order flown):
// their innovations, sums and flights off set, and the change it signals where it does.
std::optional<TrendChange> chartrun(std::vector<TrendPoint>& points, std::size_t begin,
                                    std::size_t end);

// Days from 1970-01-01 of a date YYYY-MM-DD of the Gregorian calendar; nan for no such date.
double daysfromdate(const std::string& date);
// The date YYYY-MM-DD of a whole number of days from 1970-01-01, years 0 to 9999.
std::string datefromdays(long long days);

// "airframe,date,file,config,points,c_ref,c_ref_sigma,alarm", then a row a flight with points
// in each configuration, airframes and configurations as trendof gives them, each in the order
// flown; c_ref in kt, numbers in full (the shortest text that reads back to the same double),
// texts as a spreadsheet takes them safely. alarm, at the flight where the chart signalled, its
// kind and the first flight it points at ("step from 2024-08-12 (f.csv)"); at a flight far off
// alone, "off by 5.2 sigma".
std::string trendcsv(const std::vector<TrendFlight>& flights,
                     const std::vector<AirframeTrend>& trends);

// The airframe's name as the texts give it, with its configuration where not the default:
// "N123AB", "N123AB (flaps 20)", "(unnamed)".
std::string trendname(const AirframeTrend& trend);

// A line of what the chart says of an airframe: "N123AB: steady, c at 100 KIAS -2.8 +/- 0.2 kt
// over 41 flights", or where it moved, by how much, from when, and what to check.
std::string trendline(const std::vector<TrendFlight>& flights, const AirframeTrend& trend);

}  // namespace vestrel
