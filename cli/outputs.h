// The files vestrel-card writes: looked at before the input is read, made in memory, then
// written whole or not at all.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "card/pdfreport.h"
#include "card/reduce.h"
#include "cli/options.h"
#include "files/writefile.h"
#include "flightlog/flightlog.h"

namespace vestrel {

struct Output {
  const char* option;  // "--csv", "--plot", "--legs", "--legs-plot", "--table" or "--report"
  OutputFile file;
};

// The outputs asked for, refused before the input is read when one is a folder or no file
// at all, when two name one file, or when one is the file of standard output.
std::vector<Output> checkoutputs(const Options& o);

// What the outputs are made of: every point in one table, the fit of each configuration, the
// one log or track where it is the only file, and the report's title and dates.
struct Calibration {
  std::vector<CardRow> rows;
  std::vector<ConfigFit> fits;
  std::optional<FlightLog> log;
  std::string title;
  std::vector<std::string> dates;
};

// What each output holds, in their order. Pictures and the report need the application
// object.
std::vector<QByteArray> outputcontents(const Options& o, const std::vector<Output>& outputs,
                                       const Calibration& calibration);

}  // namespace vestrel
