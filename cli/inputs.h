// The card, log or track vestrel-card reads, and a track's notes: opened and told, held
// against the outputs, then read and reduced.
#pragma once

#include <optional>
#include <vector>

#include "card/reduce.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "flightlog/input.h"

namespace vestrel {

// The input of o, opened and told from its first bytes; a FIFO or a device is read as a
// stream.
InputFile openthe(const Options& o);

// The input is neither an output's file nor standard output's, a card is given no option
// that only a log or a track takes, and only a track is given notes.
void checkinput(const Options& o, const std::vector<Output>& outputs, const InputFile& input);

// The pilot's notes of o, opened (a FIFO or a device read as a stream) and held against the
// outputs as the input is; nothing where o gives none.
std::optional<InputFile> opennotes(const Options& o, const std::vector<Output>& outputs);

// The input read, and where it is a track with notes, its points by them.
FlightInput readall(InputFile& input, std::optional<InputFile>& notes, const Options& o);

// The rows of reducecard, saying how far a long run is: on standard error, when that is a
// terminal, on one line that it clears at the end.
std::vector<CardRow> reduceall(const std::vector<CardPoint>& points);

}  // namespace vestrel
