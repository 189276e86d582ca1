// The files vestrel-card writes: looked at before the input is read, made in memory, then
// written whole or not at all.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "card/reduce.h"
#include "cli/options.h"
#include "files/writefile.h"
#include "flightlog/flightlog.h"

namespace vestrel {

struct Output {
  const char* option;  // "--csv", "--plot", "--legs" or "--legs-plot"
  OutputFile file;
};

// The outputs asked for, refused before the input is read when one is a folder or no file
// at all, when two name one file, or when one is the file of standard output.
std::vector<Output> checkoutputs(const Options& o);

// What each output holds, in their order. Pictures need the application object.
std::vector<QByteArray> outputcontents(const Options& o, const std::vector<Output>& outputs,
                                       const std::vector<CardRow>& rows, const CorrectionFit& fit,
                                       const std::optional<FlightLog>& log);

}  // namespace vestrel
