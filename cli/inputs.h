// The cards, logs and tracks vestrel-card reads, and a track's notes: each opened and told,
// held against the outputs and each other, then read and reduced, several at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/reduce.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "flightlog/input.h"

namespace vestrel {

// One file given, looked at, then read.
struct InputRead {
  std::string path;  // as given
  InputKind kind = InputKind::card;
  FileIdentity identity;
  std::optional<InputFile> held;  // a FIFO or a device, held from its first look; a regular
                                  // file is opened again to be read, and must be the same file
  std::string failure;            // why it cannot be read, its lines as its reader gives them;
                                  // empty when it is read
  // Once read:
  std::vector<CardRow> rows;     // in order of indicated airspeed
  std::optional<FlightLog> log;  // a log's or a track's, kept when it is the only file
  std::string line;              // the file in one line among several, its name first
  std::string date;              // the date flown, YYYY-MM-DD; empty where it gives none
  std::string title;             // a card's "# title:"; empty where none
};

// Each file of o opened and its kind told from its first bytes (a FIFO or a device is read
// as a stream). A file that cannot be opened is marked failed, and the others are looked at
// on. Throws the refusal of the command: a file that is an output's or standard output's,
// two names of one file.
std::vector<InputRead> lookatinputs(const Options& o, const std::vector<Output>& outputs);

// What the options ask of the files' kinds: nothing that only a log or a track takes where
// none is one; notes for a track, and with several files for their one track; no track
// without notes among several files. Throws the refusal.
void checkkinds(const Options& o, const std::vector<InputRead>& inputs);

// The pilot's notes of o, opened (a FIFO or a device read as a stream) and held against the
// outputs as the inputs are; nothing where o gives none.
std::optional<InputFile> opennotes(const Options& o, const std::vector<Output>& outputs);

// Each file not failed read and reduced, on the machine's cores, each on its own: a track
// with the notes, the points of the logs and tracks in o's configuration where they name
// none, and with several files each row's source (the file and its point, or the log's time).
// A file that fails is marked so. On a terminal, standard error says how far it is: the
// points of one file, the files of several.
void readinputs(std::vector<InputRead>& inputs, std::optional<InputFile>& notes, const Options& o,
                bool terminal);

// The failures of the files, a file's lines as its reader gives them, in the order given; past
// cardfaultlimit files, a line of how many more. Empty when none failed.
std::string failures(const std::vector<InputRead>& inputs);

// Every file's rows in one table, in order of indicated airspeed, each in the units of the
// first file that gives a point. Throws the refusal where they name more configurations than
// cardconfiglimit.
std::vector<CardRow> allrows(const std::vector<InputRead>& inputs);

// The dates flown, each once and in order: up to four of them; more as the first and the last
// and how many days.
std::vector<std::string> datesflown(const std::vector<InputRead>& inputs);

// The calibration of the files read: every point (allrows), the fit of each configuration,
// the one log or track where it is the only file (taken from inputs), the report's title (o's,
// else the first card's that has one) and the dates flown.
Calibration calibrationof(const Options& o, std::vector<InputRead>& inputs);

// What standard output says: with one file, a log's or a track's listing (and, where a track
// has no notes, that its points need them), then where there are points the table of them,
// the fit of each configuration, and the handbook table; with several, a line a file first.
std::string calibrationtext(const Options& o, const std::vector<InputRead>& inputs,
                            const Calibration& calibration);

}  // namespace vestrel
