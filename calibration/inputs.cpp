#include "calibration/inputs.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "calibration/parallel.h"
#include "files/textinput.h"
#include "flightlog/notes.h"
#include "flightlog/report.h"

namespace vestrel {

namespace {

// The file read, as it was looked at: nothing else is opened or read.
InputFile openagain(const InputRead& in) {
  const std::string shown = shownname(in.path);
  InputFile file = openflightinputagain(in.path, shown, in.identity, in.limits);
  if (kindof(file) != in.kind)
    throw std::runtime_error(shown + ": cannot read: replaced since it was looked at");
  return file;
}

// A track's points by the notes.
void readnotes(FlightInput& read, InputFile& notes, const ReadOptions& options) {
  LineReader lines = linereader(*notes.stream, cardlinelimit);
  PilotNotes noted;
  try {
    noted = parsenotes(lines, notes.shown);
  } catch (const std::runtime_error&) {
    if (notes.overlimit())
      throw std::runtime_error(notes.shown + ": cannot read: larger than " +
                               std::to_string(cardbytelimit >> 20) + " MiB");
    throw;
  }
  applynotes(*read.log, noted, notes.shown, options.utcoffset);
  read.points = tocardpoints(*read.log);
}

// A file's name without its folders.
std::string filenameof(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

// The name each file's points are told by among several: the file's own, without the folders
// a page has no room for; where two files given share one, the paths as given. The names are
// counted in one pass, as a fleet's thousands of logs are.
std::vector<std::string> sourcenames(const std::vector<InputRead>& inputs) {
  std::vector<std::string> names;
  std::map<std::string, std::size_t> given;
  for (const InputRead& in : inputs) ++given[names.emplace_back(filenameof(in.path))];
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = shownname(given[names[i]] > 1 ? inputs[i].path : names[i]);
  return names;
}

// Each row's legs given the clock they began at, where the log or track tells it; and the
// wind of a log's magnetic tracks that it gives no variation for marked magnetic.
void timelegs(std::vector<CardRow>& rows, const FlightLog& log) {
  for (CardRow& r : rows) {
    r.magnetic = log.format.rules->kind == InputKind::log && !truetracks(log.format);
    const auto p = static_cast<std::size_t>(r.point - 1);
    if (r.point < 1 || p >= log.points.size()) continue;
    const std::vector<std::size_t>& legs = log.points[p].legs;
    for (std::size_t k = 0; k < r.flown.size() && k < legs.size(); ++k)
      if (legs[k] < log.legs.size()) r.flown[k].start = log.legs[legs[k]].starttext;
  }
}

// One file read and reduced; its points' configuration given where they name none, and
// among several files their source, the file told by name.
void readone(InputRead& in, const std::string& name, std::optional<InputFile>& notes,
             std::mutex& notestaken, const ReadOptions& options, bool several,
             const ReadProgress& progress) {
  InputFile file = in.held ? std::move(*in.held) : openagain(in);
  in.held.reset();
  FlightInput read = readinput(file, options.flightlog);
  if (in.kind == InputKind::track && notes) {
    const std::lock_guard<std::mutex> lock(notestaken);
    readnotes(read, *notes, options);
  }
  if (read.log && !options.config.empty()) {
    // A log rarely says where the flaps were: the configuration given does, where the notes
    // do not.
    for (SpeedPointFound& p : read.log->points)
      if (p.config.empty()) p.config = options.config;
    for (CardPoint& p : read.points)
      if (p.config.empty()) p.config = options.config;
  }
  const std::size_t count = read.points.size();
  std::function<void(std::size_t)> reduced;
  if (!several && progress.points)
    reduced = [&](std::size_t done) { progress.points(done, count); };
  // Alone, a file's points fill the cores; among several, the files do.
  in.rows =
      reducecard(read.points, reduced, in.kind == InputKind::log ? options.logoat : options.oat,
                 Iteration::converged, several ? Spread() : Spread(inparallel));
  const std::string shown = shownname(in.path);
  if (read.log) {
    in.date = read.log->date;
    in.airframe = read.log->format.airframe;
    if (!read.log->points.empty() && !read.log->points.front().legs.empty())
      in.time = read.log->legs.at(read.log->points.front().legs.front()).start;
    in.line = shown + ": " + flightlogline(*read.log);
    timelegs(in.rows, *read.log);
  } else {
    in.line = shown + ": test card, " + std::to_string(count) +
              (count == 1 ? " speed point" : " speed points");
  }
  if (several) {
    for (CardRow& r : in.rows) {
      if (!read.log) {
        r.source = name + " point " + std::to_string(r.point);
        continue;
      }
      // A log's points are numbered from 1 in time order: the time its first leg began.
      const SpeedPointFound& p = read.log->points.at(static_cast<std::size_t>(r.point - 1));
      r.source = name + " " + read.log->legs.at(p.legs.front()).starttext;
    }
  }
  // Among several files a track's line is all that is said of it: every row of its notes
  // that gives no point is said under it, as its listing alone says them.
  if (several && read.log && !read.log->notesname.empty()) in.notesaid = notestext(*read.log);
  if (!several) in.log = std::move(read.log);
}

}  // namespace

InputRead lookat(const std::string& path, const InputLimits& limits) {
  InputRead in;
  in.path = path;
  in.limits = limits;
  std::optional<InputFile> file;
  try {
    file = openflightinput(path, shownname(path), limits);
  } catch (const std::exception& e) {
    in.failure = e.what();
    return in;
  }
  in.kind = kindof(*file);
  in.identity = file->identity;
  if (in.kind == InputKind::card) {
    const CardHeading heading = cardheading(file->head());
    in.title = heading.title;
    in.date = heading.date;
    in.airplane = heading.identity;
    // The airframe a card names for its trend: its own comment, else its registration.
    in.airframe = !heading.airframe.empty() ? heading.airframe : heading.identity.aircraft;
    in.maintenance = heading.maintenance;
  }
  // A stream cannot be opened again: it is held. Of regular files, only their identity.
  if (in.identity.kind == FileKind::stream) in.held = std::move(file);
  return in;
}

std::vector<InputRead> lookatall(const std::vector<std::string>& paths, const InputLimits& limits) {
  std::vector<InputRead> inputs(paths.size());
  // A look opens a file and reads its first bytes: thousands of logs are looked at on the
  // cores as they are read, not one after another.
  inparallel(paths.size(), [&](std::size_t i) {
    try {
      inputs[i] = lookat(paths[i], limits);
    } catch (const std::exception& e) {  // memory, which a look at thousands may run out of
      inputs[i].path = paths[i];
      inputs[i].failure = shownname(paths[i]) + ": cannot read: " + e.what();
    }
  });
  return inputs;
}

InputFile lookatnotes(const std::string& path) {
  return openinput(path, shownname(path), {static_cast<long long>(cardbytelimit), true},
                   {{"the pilot's notes (start,kias,oat_f,alt_ft)", isnotes}});
}

void readinputs(std::vector<InputRead>& inputs, std::optional<InputFile>& notes,
                const ReadOptions& options, const ReadProgress& progress) {
  const bool several = inputs.size() > 1;
  std::vector<std::size_t> toread;
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].failure.empty()) toread.push_back(i);
  std::mutex notestaken, said;
  std::size_t done = 0;
  const std::vector<std::string> names = sourcenames(inputs);
  inparallel(toread.size(), [&](std::size_t k) {
    InputRead& in = inputs[toread[k]];
    try {
      readone(in, names[toread[k]], notes, notestaken, options, several, progress);
    } catch (const std::exception& e) {
      in.failure = e.what();
      in.rows.clear();
      in.log.reset();
    }
    if (!several || !progress.files) return;
    const std::lock_guard<std::mutex> lock(said);
    progress.files(++done, toread.size());
  });
}

}  // namespace vestrel
