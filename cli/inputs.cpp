#include "cli/inputs.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "flightlog/notes.h"

namespace vestrel {

namespace {

// On a terminal, a card of this many points or more says how far its reduction is, every
// progressstep points (a point of eight legs takes up to some 10 ms).
constexpr std::size_t progressfrom = 100;
constexpr std::size_t progressstep = 10;

}  // namespace

InputFile openthe(const Options& o) { return openflightinput(o.input, o.input, {0, true}); }

namespace {

// What a file may not be: an output's file, or standard output's.
void checkagainst(const std::vector<Output>& outputs, const FileIdentity& identity,
                  const std::string& what) {
  for (const Output& out : outputs)
    if (samefile(out.file.identity, identity))
      throw refusal(std::string(out.option) + " '" + out.file.path + "' is " + what +
                    " itself: it would replace " + what);
  if (samefile(identify(STDOUT_FILENO), identity))
    throw refusal("standard output is " + what + " itself: the table would replace it");
}

}  // namespace

void checkinput(const Options& o, const std::vector<Output>& outputs, const InputFile& input) {
  const InputKind kind = kindof(input);
  const std::string what = kind == InputKind::card  ? "the card"
                           : kind == InputKind::log ? "the log"
                                                    : "the track";
  if (kind == InputKind::card) {
    const std::pair<const char*, bool> logonly[] = {{"--legs", !o.legs.empty()},
                                                    {"--legs-plot", !o.legsplot.empty()},
                                                    {"--min-leg", o.minlegset}};
    for (const auto& [option, given] : logonly)
      if (given)
        throw refusal(std::string(option) + " is for a data log or a GPS track, and '" + o.input +
                      "' is a test card");
  }
  if (kind != InputKind::track && !o.notes.empty())
    throw refusal("--notes is for a GPS track, and '" + o.input + "' is " +
                  (kind == InputKind::card ? "a test card"
                                           : "a data log, whose legs have their own airspeed"));
  checkagainst(outputs, input.identity, what);
}

std::optional<InputFile> opennotes(const Options& o, const std::vector<Output>& outputs) {
  if (o.notes.empty()) return std::nullopt;
  InputFile notes = openinput(o.notes, o.notes, {static_cast<long long>(cardbytelimit), true},
                              {{"the pilot's notes (start,kias,oat_f,alt_ft)", isnotes}});
  checkagainst(outputs, notes.identity, "the notes");
  return notes;
}

FlightInput readall(InputFile& input, std::optional<InputFile>& notes, const Options& o) {
  FlightInput read = readinput(input, {o.minleg});
  if (!notes) return read;
  LineReader lines = linereader(*notes->stream, cardlinelimit);
  PilotNotes noted;
  try {
    noted = parsenotes(lines, notes->shown);
  } catch (const std::runtime_error&) {
    if (notes->overlimit())
      throw std::runtime_error(notes->shown + ": cannot read: larger than " +
                               std::to_string(cardbytelimit >> 20) + " MiB");
    throw;
  }
  applynotes(*read.log, noted, notes->shown, o.utcoffset);
  read.points = tocardpoints(*read.log);
  return read;
}

std::vector<CardRow> reduceall(const std::vector<CardPoint>& points) {
  const bool show = points.size() >= progressfrom && isatty(STDERR_FILENO);
  int shown = 0;
  std::vector<CardRow> rows = reducecard(points, [&](std::size_t done) {
    if (show && (done % progressstep == 0 || done == points.size()))
      shown = std::fprintf(stderr, "\r%s: reduced %zu of %zu points", program, done, points.size());
  });
  if (show && shown > 0) std::fprintf(stderr, "\r%*s\r", shown - 1, "");
  return rows;
}

}  // namespace vestrel
