// The files of one calibration (test cards, data logs, a GPS track and its pilot's notes):
// each looked at and told from its first bytes, then read and reduced on the cores, each into
// its own slot, its points given the configuration and, among several files, the source they
// came from. What a program asks of the files besides (what they may not be, which go
// together) is its own, between the look and the read.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/reduce.h"
#include "files/openinput.h"
#include "flightlog/flightlog.h"
#include "flightlog/input.h"
#include "solver/probe.h"

namespace vestrel {

// One file given, looked at, then read.
struct InputRead {
  std::string path;  // as given
  InputKind kind = InputKind::card;
  FileIdentity identity;
  InputLimits limits;             // of its look, and of its read
  std::optional<InputFile> held;  // a FIFO or a device, held from its first look; a regular
                                  // file is opened again to be read, and must be the same file
  std::string failure;            // why it cannot be read, its lines as its reader gives them;
                                  // empty when it is read
  // Once read:
  std::vector<CardRow> rows;     // in order of indicated airspeed
  std::optional<FlightLog> log;  // a log's or a track's, kept when it is the only file
  std::string line;              // the file in one line among several, its name first
  std::string notesaid;          // among several, what a track's notes' rows say, a line each:
                                 // those that give no point and why (flightlog/report.h)
  std::string date;              // the date flown, YYYY-MM-DD; empty where it gives none
  std::string title;             // a card's "# title:"; empty where none
  AirplaneIdentity airplane{};   // what a card's comments say of the airplane
  std::string airframe;     // the airplane a log's header or a card's "# airframe:" names; empty
                            // where it names none
  std::string maintenance;  // a card's "# maintenance:": work on the pitot-static system before
                            // its flight; empty where none
  // When its first speed point began, s from midnight of its date (a log's or a track's clock);
  // nan where it has no point or no clock (a card).
  double time = std::numeric_limits<double>::quiet_NaN();
};

// The file at path opened within limits and its kind told from its first bytes; a card's
// title and date flown from its comments. A stream (a FIFO or a device, where limits let one
// be read), which cannot be opened again, is held; of a regular file only its identity is
// kept. A file that cannot be opened or told is marked failed, in one line that says why.
InputRead lookat(const std::string& path, const InputLimits& limits);

// Each of paths looked at (lookat) on the cores, each on its own, in the order given.
std::vector<InputRead> lookatall(const std::vector<std::string>& paths, const InputLimits& limits);

// The pilot's notes of a track at path, opened (a FIFO or a device read as a stream) and
// told from their first bytes, at most cardbytelimit of them. Throws the one line that says
// why they cannot be read.
InputFile lookatnotes(const std::string& path);

// What the reading asks beside the files.
struct ReadOptions {
  FlightLogOptions flightlog;  // the shortest leg of a log or a track
  std::string config;          // of the points of the logs and tracks that name none
  double utcoffset = 0;        // h: the notes' clock ahead of UTC
  // What the temperatures read: those typed (a card's, a track's notes) and a log's column,
  // which an air-data computer gives as the air's.
  TemperatureProbe oat{};
  TemperatureProbe logoat{};
};

// How far a reading is, for the one who waits. With one file, points hears how many of its
// points are reduced of how many, after each; with several, files hears how many files are
// read (or failed) of those read, after each. Each is called one call at a time, on the
// threads that read.
struct ReadProgress {
  std::function<void(std::size_t done, std::size_t count)> points;
  std::function<void(std::size_t done, std::size_t count)> files;
};

// Each file of inputs not failed read and reduced, on the cores (parallel.h), each on its
// own: a regular file opened again within its limits, and failed unless it is the one looked
// at; a track with the notes; the points of the logs and tracks in options' configuration
// where they name none; each leg of a log's or a track's rows the clock it began at, and the
// rows of a log's magnetic tracks without a variation marked magnetic; and with several
// files each row's source (the file's name and its point, or the time a log's point began;
// the path as given where two files given share a name). The results stand in the order given,
// whatever order they finish in. A file that fails is marked so, its rows and its log dropped, and
// the others are read on. The notes are one track's, read once: among several tracks the first to
// take them reads them, and the others find them read to their end (a program refuses two tracks).
void readinputs(std::vector<InputRead>& inputs, std::optional<InputFile>& notes,
                const ReadOptions& options, const ReadProgress& progress = {});

}  // namespace vestrel
