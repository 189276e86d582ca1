// The card or log vestrel-card reads: opened and told, held against the outputs, then read
// and reduced.
#pragma once

#include <vector>

#include "card/reduce.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "flightlog/input.h"

namespace vestrel {

// The input of o, opened and told from its first bytes; a FIFO or a device is read as a
// stream.
InputFile openthe(const Options& o);

// The input is neither an output's file nor standard output's, and a card is given no option
// that only a log takes.
void checkinput(const Options& o, const std::vector<Output>& outputs, const InputFile& input);

// The rows of reducecard, saying how far a long run is: on standard error, when that is a
// terminal, on one line that it clears at the end.
std::vector<CardRow> reduceall(const std::vector<CardPoint>& points);

}  // namespace vestrel
