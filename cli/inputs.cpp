#include "cli/inputs.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "card/report.h"
#include "flightlog/notes.h"
#include "flightlog/report.h"

namespace vestrel {

namespace {

// On a terminal, a card of this many points or more says how far its reduction is, every
// progressstep points (a point of eight legs takes up to some 10 ms).
constexpr std::size_t progressfrom = 100;
constexpr std::size_t progressstep = 10;

// Dates flown listed one by one up to this many; more are a span.
constexpr std::size_t datesmost = 4;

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

// A file's name as a table and a CSV give it: as it is where it is UTF-8 text of a line,
// else as a message quotes it.
std::string shownname(const std::string& path) {
  return textfault(path).empty() ? path : shownfield(path);
}

// The cores this process may run on.
std::size_t cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

// work(0) to work(count - 1), each once, on as many threads as there are cores; work throws
// nothing. Where no more threads can be started, those there are do the rest.
void inparallel(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t i; (i = next++) < count;) work(i);
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < std::min(cores(), count); ++t) {
    try {
      threads.emplace_back(worker);
    } catch (const std::system_error&) {
      break;
    }
  }
  worker();
  for (std::thread& t : threads) t.join();
}

// The rows of reducecard, saying how far a long run is: on standard error, when show, on one
// line that it clears at the end.
std::vector<CardRow> reduceall(const std::vector<CardPoint>& points, bool show) {
  show = show && points.size() >= progressfrom;
  int shown = 0;
  std::vector<CardRow> rows = reducecard(points, [&](std::size_t done) {
    if (show && (done % progressstep == 0 || done == points.size()))
      shown = std::fprintf(stderr, "\r%s: reduced %zu of %zu points", program, done, points.size());
  });
  if (show && shown > 0) std::fprintf(stderr, "\r%*s\r", shown - 1, "");
  return rows;
}

// The file read, as it was looked at.
InputFile openagain(const InputRead& in) {
  InputFile file = openflightinput(in.path, in.path, {0, true});
  if (file.identity.status.st_dev != in.identity.status.st_dev ||
      file.identity.status.st_ino != in.identity.status.st_ino || kindof(file) != in.kind)
    throw std::runtime_error(in.path + ": cannot read: replaced since it was looked at");
  return file;
}

// A track's points by the notes.
void readnotes(FlightInput& read, InputFile& notes, const Options& o) {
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
  applynotes(*read.log, noted, notes.shown, o.utcoffset);
  read.points = tocardpoints(*read.log);
}

// One file read and reduced.
void readone(InputRead& in, std::optional<InputFile>& notes, const Options& o, bool several,
             bool terminal) {
  InputFile file = in.held ? std::move(*in.held) : openagain(in);
  in.held.reset();
  FlightInput read = readinput(file, {o.minleg});
  if (in.kind == InputKind::track && notes) readnotes(read, *notes, o);
  if (read.log && !o.config.empty()) {
    // A log rarely says where the flaps were: the command line does, where the notes do not.
    for (SpeedPointFound& p : read.log->points)
      if (p.config.empty()) p.config = o.config;
    for (CardPoint& p : read.points)
      if (p.config.empty()) p.config = o.config;
  }
  in.rows = reduceall(read.points, terminal && !several);
  const std::string name = shownname(in.path);
  if (read.log) {
    in.date = read.log->date;
    in.line = name + ": " + flightlogline(*read.log);
  } else {
    in.line = name + ": test card, " + std::to_string(read.points.size()) +
              (read.points.size() == 1 ? " speed point" : " speed points");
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
  if (!several) in.log = std::move(read.log);
}

}  // namespace

std::vector<InputRead> lookatinputs(const Options& o, const std::vector<Output>& outputs) {
  std::vector<InputRead> inputs(o.inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    InputRead& in = inputs[i];
    in.path = o.inputs[i];
    std::optional<InputFile> file;
    try {
      file = openflightinput(in.path, in.path, {0, true});
    } catch (const std::exception& e) {
      in.failure = e.what();
      continue;
    }
    in.kind = kindof(*file);
    in.identity = file->identity;
    const std::string what = in.kind == InputKind::card  ? "the card"
                             : in.kind == InputKind::log ? "the log"
                                                         : "the track";
    checkagainst(outputs, in.identity, what);
    for (std::size_t j = 0; j < i; ++j)
      if (inputs[j].failure.empty() && samefile(inputs[j].identity, in.identity))
        throw refusal("'" + inputs[j].path + "' and '" + in.path +
                      "' name one file: its points would count twice");
    if (in.kind == InputKind::card) {
      const CardHeading heading = cardheading(file->head());
      in.title = heading.title;
      in.date = heading.date;
    }
    // A stream cannot be opened again: it is held. Of regular files, only their identity.
    if (in.identity.kind == FileKind::stream) in.held = std::move(file);
  }
  return inputs;
}

void checkkinds(const Options& o, const std::vector<InputRead>& inputs) {
  // A file that failed is of no kind known: it is reported, and nothing is written.
  for (const InputRead& in : inputs)
    if (!in.failure.empty()) return;
  if (inputs.size() == 1) {
    const InputRead& in = inputs.front();
    if (in.kind == InputKind::card) {
      const std::pair<const char*, bool> logonly[] = {{"--legs", !o.legs.empty()},
                                                      {"--legs-plot", !o.legsplot.empty()},
                                                      {"--min-leg", o.minlegset},
                                                      {"--config", !o.config.empty()}};
      for (const auto& [option, given] : logonly)
        if (given)
          throw refusal(std::string(option) + " is for a data log or a GPS track, and '" + in.path +
                        "' is a test card");
    }
    if (in.kind != InputKind::track && !o.notes.empty())
      throw refusal("--notes is for a GPS track, and '" + in.path + "' is " +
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
    throw refusal("'" + tracks[0]->path + "' and '" + tracks[1]->path +
                  "' are GPS tracks: the files of one calibration hold one track at most, its "
                  "points by the --notes");
  if (tracks.size() == 1 && o.notes.empty())
    throw refusal("'" + tracks[0]->path +
                  "' is a GPS track: its speed points need the pilot's notes, --notes NOTES.csv");
  if (tracks.empty() && !o.notes.empty())
    throw refusal("--notes is for a GPS track, and none of the " + files + " is one");
}

std::optional<InputFile> opennotes(const Options& o, const std::vector<Output>& outputs) {
  if (o.notes.empty()) return std::nullopt;
  InputFile notes = openinput(o.notes, o.notes, {static_cast<long long>(cardbytelimit), true},
                              {{"the pilot's notes (start,kias,oat_f,alt_ft)", isnotes}});
  checkagainst(outputs, notes.identity, "the notes");
  return notes;
}

void readinputs(std::vector<InputRead>& inputs, std::optional<InputFile>& notes, const Options& o,
                bool terminal) {
  const bool several = inputs.size() > 1;
  std::vector<std::size_t> toread;
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].failure.empty()) toread.push_back(i);
  std::mutex said;
  std::size_t done = 0;
  int shown = 0;
  inparallel(toread.size(), [&](std::size_t k) {
    InputRead& in = inputs[toread[k]];
    try {
      readone(in, notes, o, several, terminal);
    } catch (const std::exception& e) {
      in.failure = e.what();
      in.rows.clear();
      in.log.reset();
    }
    if (!several || !terminal) return;
    const std::lock_guard<std::mutex> lock(said);
    shown = std::fprintf(stderr, "\r%s: read %zu of %zu files", program, ++done, toread.size());
  });
  if (several && terminal && shown > 0) std::fprintf(stderr, "\r%*s\r", shown - 1, "");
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

std::vector<CardRow> allrows(const std::vector<InputRead>& inputs) {
  std::vector<CardRow> rows;
  std::set<std::string> configs;
  for (const InputRead& in : inputs)
    for (const CardRow& r : in.rows) {
      if (configs.insert(r.config).second && configs.size() > cardconfiglimit)
        throw refusal("the files name more than the " + std::to_string(cardconfiglimit) +
                      " configurations one calibration may hold: " +
                      (r.config.empty() ? "the default" : "'" + r.config + "'") + " of '" +
                      in.path + "' is one more");
      rows.push_back(r);
      rows.back().units = rows.front().units;  // the first file's, for every number shown
    }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CardRow& a, const CardRow& b) { return a.kias < b.kias; });
  return rows;
}

std::vector<std::string> datesflown(const std::vector<InputRead>& inputs) {
  std::set<std::string> dates;
  for (const InputRead& in : inputs)
    if (!in.date.empty()) dates.insert(in.date);
  if (dates.size() <= datesmost) return {dates.begin(), dates.end()};
  return {*dates.begin() + " to " + *dates.rbegin() + " (" + std::to_string(dates.size()) +
          " days)"};
}

Calibration calibrationof(const Options& o, std::vector<InputRead>& inputs) {
  Calibration c;
  c.rows = allrows(inputs);
  c.fits = fitbyconfig(c.rows);
  if (inputs.size() == 1) c.log = std::move(inputs.front().log);
  c.title = o.title;
  for (const InputRead& in : inputs)
    if (c.title.empty()) c.title = in.title;
  c.dates = datesflown(inputs);
  return c;
}

std::string calibrationtext(const Options& o, const std::vector<InputRead>& inputs,
                            const Calibration& c) {
  const std::string table = cardtable(c.rows, c.fits);
  const std::string handbook = "\n" + handbooktext(c.rows, c.fits);
  if (inputs.size() > 1) {
    std::string text = std::to_string(inputs.size()) + " files, " + std::to_string(c.rows.size()) +
                       (c.rows.size() == 1 ? " speed point" : " speed points") + ":\n";
    for (const InputRead& in : inputs) text += "  " + in.line + "\n";
    return c.rows.empty() ? text : text + "\n" + table + handbook;
  }
  if (!c.log) return table + handbook;
  // The legs and points found, then, where there are points, their calibration.
  std::string text = flightlogtext(*c.log);
  if (!c.log->points.empty()) text += "\n" + table + flightlogwindtext(c.log->format) + handbook;
  if (c.log->format.rules->kind == InputKind::track && o.notes.empty() && !c.log->legs.empty())
    text +=
        "Give them with --notes NOTES.csv, a row a point: start,kias,oat_f,alt_ft (see --help).\n";
  return text;
}

}  // namespace vestrel
