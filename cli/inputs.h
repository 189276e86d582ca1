// The cards, logs and tracks vestrel-card is given, and a track's notes: each looked at
// (calibration/inputs.h) and held against the outputs and each other, what the options ask
// of their kinds, then read, saying on a terminal how far it is, and their failures listed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calibration/inputs.h"
#include "cli/options.h"
#include "cli/outputs.h"

namespace vestrel {

// Each file of o looked at, a FIFO or a device read as a stream. A file that cannot be
// opened is marked failed, and the others are looked at on. Throws the refusal of the
// command: a file that is an output's or standard output's, two names of one file.
std::vector<InputRead> lookatinputs(const Options& o, const std::vector<Output>& outputs);

// What the options ask of the files' kinds: nothing that only a log or a track takes where
// none is one; notes for a track, and with several files for their one track; no track
// without notes among several files. Throws the refusal.
void checkkinds(const Options& o, const std::vector<InputRead>& inputs);

// The pilot's notes of o, looked at and held against the outputs as the inputs are; nothing
// where o gives none.
std::optional<InputFile> opennotes(const Options& o, const std::vector<Output>& outputs);

// The files read and reduced (readinputs) as o asks. On a terminal, standard error says how
// far it is, on one line cleared at the end: the points of one file, the files of several.
void readwithprogress(std::vector<InputRead>& inputs, std::optional<InputFile>& notes,
                      const Options& o, bool terminal);

// The failures of the files, a file's lines as its reader gives them, in the order given; past
// cardfaultlimit files, a line of how many more. Empty when none failed.
std::string failures(const std::vector<InputRead>& inputs);

}  // namespace vestrel
