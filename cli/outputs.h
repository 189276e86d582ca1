// What vestrel-card writes: the files, looked at before the input is read, made in memory,
// then written whole or not at all; and the text of standard output.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "card/pdfreport.h"
#include "card/plan.h"
#include "card/reduce.h"
#include "cli/options.h"
#include "files/writefile.h"
#include "flightlog/flightlog.h"
#include "trend/trend.h"

namespace vestrel {

struct Output {
  const char* option;  // "--csv", "--plot", "--legs", "--legs-plot", "--table", "--report",
                       // "--plan", "--plan-card", "--trend" or "--trend-plot"
  OutputFile file;
};

// The outputs asked for, refused before the input is read when one is a folder or no file
// at all, when two name one file, or when one is the file of standard output.
std::vector<Output> checkoutputs(const Options& o);

// What each output holds, in their order. Pictures and the report need the application
// object.
std::vector<QByteArray> outputcontents(const Options& o, const std::vector<Output>& outputs,
                                       const Calibration& calibration);

// The kneeboard card of the --plan, with the title and the airplane given.
Plan planof(const Options& o);

// What standard output says of the --plan: its points, tracks and files.
std::string plantext(const Options& o);

// What the outputs of --trend hold, --trend the CSV and --trend-plot the chart, in their order.
// The chart needs the application object.
std::vector<QByteArray> trendcontents(const std::vector<Output>& outputs,
                                      const std::vector<TrendFlight>& flights,
                                      const std::vector<AirframeTrend>& trends);

// What standard output says of --trend: how many files, flights with points and airframes,
// then a line an airframe and configuration, wrapped within 88 columns.
std::string trendtext(const std::vector<TrendFlight>& flights,
                      const std::vector<AirframeTrend>& trends);

// What standard output says: with one file, a log's or a track's listing (and, where a track
// has no notes, that its points need them), then where there are points the table of them,
// the fit of each configuration, and the handbook table; with several, a line a file first.
std::string calibrationtext(const Options& o, const std::vector<InputRead>& inputs,
                            const Calibration& calibration);

}  // namespace vestrel
