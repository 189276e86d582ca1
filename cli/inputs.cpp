#include "cli/inputs.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "files/textinput.h"

namespace vestrel {

namespace {

// The command reads a file of any size, and a FIFO or a device as a stream.
constexpr InputLimits inputlimits{0, true};

// On a terminal, a card of this many points or more says how far its reduction is, every
// progressstep points (a point of eight legs takes up to some 10 ms).
constexpr std::size_t progressfrom = 100;
constexpr std::size_t progressstep = 10;

// What a file may not be: an output's file, or standard output's.
void checkagainst(const std::vector<Output>& outputs, const FileIdentity& identity,
                  const std::string& what) {
  for (const Output& out : outputs)
    if (samefile(out.file.identity, identity))
      throw refusal(std::string(out.option) + " '" + shownname(out.file.path) + "' is " + what +
                    " itself: it would replace " + what);
  if (samefile(identify(STDOUT_FILENO), identity))
    throw refusal("standard output is " + what + " itself: the table would replace it");
}

// The temperatures' options, each of the files whose temperatures it tells of: --oat of those
// typed (a card's, a track's notes), --log-oat of a log's column.
void checktemperatures(const Options& o, const std::vector<InputRead>& inputs) {
  bool typed = false, logged = false;
  for (const InputRead& in : inputs) {
    typed = typed || in.kind != InputKind::log;
    logged = logged || in.kind == InputKind::log;
  }
  const auto given = [&inputs](const char* one) {
    if (inputs.size() > 1)
      return "none of the " + std::to_string(inputs.size()) + " files is " + one;
    const InputRead& in = inputs.front();
    return "'" + shownname(in.path) + "' is " +
           (in.kind == InputKind::log     ? "a data log, whose OAT column is the air's "
                                            "temperature from its air-data computer (--log-oat)"
            : in.kind == InputKind::track ? "a GPS track, whose temperatures are the notes' (--oat)"
                                          : "a test card, whose temperatures are typed (--oat)");
  };
  if (o.oatset && !typed)
    throw refusal("--oat is for the temperatures typed on a test card or in a track's notes, and " +
                  given("one"));
  if (o.logoatset && !logged)
    throw refusal("--log-oat is for a data log's OAT column, and " + given("one"));
}

}  // namespace

std::vector<InputRead> lookatinputs(const Options& o, const std::vector<Output>& outputs) {
  std::vector<InputRead> inputs = lookatall(o.inputs, inputlimits);
  // The first of each file by device and inode: two names of one are found in one pass over
  // thousands. A character device is never one file with another (samefile).
  std::map<std::pair<dev_t, ino_t>, std::size_t> first;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const InputRead& in = inputs[i];
    if (!in.failure.empty()) continue;
    const std::string what = in.kind == InputKind::card  ? "the card"
                             : in.kind == InputKind::log ? "the log"
                                                         : "the track";
    checkagainst(outputs, in.identity, what);
    if (S_ISCHR(in.identity.status.st_mode)) continue;
    const auto [at, added] =
        first.insert({{in.identity.status.st_dev, in.identity.status.st_ino}, i});
    if (!added)
      throw refusal("'" + shownname(inputs[at->second].path) + "' and '" + shownname(in.path) +
                    "' name one file: its points would count twice");
  }
  return inputs;
}

void checkkinds(const Options& o, const std::vector<InputRead>& inputs) {
  // A file that failed is of no kind known: it is reported, and nothing is written.
  for (const InputRead& in : inputs)
    if (!in.failure.empty()) return;
  checktemperatures(o, inputs);
  if (inputs.size() == 1) {
    const InputRead& in = inputs.front();
    if (in.kind == InputKind::card) {
      const std::pair<const char*, bool> logonly[] = {{"--legs", !o.legs.empty()},
                                                      {"--legs-plot", !o.legsplot.empty()},
                                                      {"--min-leg", o.minlegset},
                                                      {"--config", !o.config.empty()}};
      for (const auto& [option, given] : logonly)
        if (given)
          throw refusal(std::string(option) + " is for a data log or a GPS track, and '" +
                        shownname(in.path) + "' is a test card");
    }
    if (in.kind != InputKind::track && !o.notes.empty())
      throw refusal("--notes is for a GPS track, and '" + shownname(in.path) + "' is " +
                    (in.kind == InputKind::card
                         ? "a test card"
                         : "a data log, whose legs have their own airspeed"));
    return;
  }
  std::vector<const InputRead*> tracks;
  bool flights = false;  // a log or a track among them
  for (const InputRead& in : inputs) {
    if (in.kind == InputKind::track) tracks.push_back(&in);
    flights = flights || in.kind != InputKind::card;
  }
  const std::string files = std::to_string(inputs.size()) + " files";
  const std::pair<const char*, bool> flightonly[] = {{"--min-leg", o.minlegset},
                                                     {"--config", !o.config.empty()}};
  for (const auto& [option, given] : flightonly)
    if (given && !flights)
      throw refusal(std::string(option) + " is for a data log or a GPS track, and none of the " +
                    files + " is one");
  if (tracks.size() > 1)
    throw refusal("'" + shownname(tracks[0]->path) + "' and '" + shownname(tracks[1]->path) +
                  "' are GPS tracks: the files of one calibration hold one track at most, its "
                  "points by the --notes");
  if (tracks.size() == 1 && o.notes.empty())
    throw refusal("'" + shownname(tracks[0]->path) +
                  "' is a GPS track: its speed points need the pilot's notes, --notes NOTES.csv");
  if (tracks.empty() && !o.notes.empty())
    throw refusal("--notes is for a GPS track, and none of the " + files + " is one");
}

std::optional<InputFile> opennotes(const Options& o, const std::vector<Output>& outputs) {
  if (o.notes.empty()) return std::nullopt;
  InputFile notes = lookatnotes(o.notes);
  checkagainst(outputs, notes.identity, "the notes");
  return notes;
}

void readwithprogress(std::vector<InputRead>& inputs, std::optional<InputFile>& notes,
                      const Options& o, bool terminal) {
  ReadProgress progress;
  int shown = 0;  // characters of the line said, to clear
  if (terminal) {
    progress.points = [&](std::size_t done, std::size_t count) {
      if (count < progressfrom || (done % progressstep != 0 && done != count)) return;
      shown = std::fprintf(stderr, "\r%s: reduced %zu of %zu points", program, done, count);
      if (done == count && shown > 0) std::fprintf(stderr, "\r%*s\r", shown - 1, "");
    };
    progress.files = [&](std::size_t done, std::size_t count) {
      shown = std::fprintf(stderr, "\r%s: read %zu of %zu files", program, done, count);
    };
  }
  readinputs(inputs, notes, {{o.minleg}, o.config, o.utcoffset, o.oat, o.logoat}, progress);
  if (inputs.size() > 1 && shown > 0) std::fprintf(stderr, "\r%*s\r", shown - 1, "");
}

std::string failures(const std::vector<InputRead>& inputs) {
  std::string text;
  std::size_t failed = 0;
  for (const InputRead& in : inputs) {
    if (in.failure.empty()) continue;
    if (++failed <= cardfaultlimit) text += in.failure + "\n";
  }
  if (failed > cardfaultlimit)
    text += std::string(program) + ": and " + std::to_string(failed - cardfaultlimit) +
            (failed - cardfaultlimit == 1 ? " more file" : " more files") +
            " that cannot be read\n";
  if (failed > 0 && inputs.size() > 1)
    text += std::string(program) + ": " + std::to_string(failed) + " of " +
            std::to_string(inputs.size()) + " files cannot be read: nothing is written\n";
  return text;
}

}  // namespace vestrel
