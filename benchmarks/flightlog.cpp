// Speed of a flight's data log reduced as vestrel-card reduces it, from the file to its legs
// and speed points, each point by its verdict, the fit and the texts, against a bare pass over
// the same bytes (read the file, count its lines), both from a file of three hours' flight:
// at 1 Hz in the flight-deck layout (10,800 rows of 60 columns) and at 16 Hz in the Dynon
// layout (172,800 rows). The whole should stay within 10 times the bare pass, and the 1 Hz
// log under 0.1 s on one core; whole/bare of each benchmark reads that ratio directly.
//
// Tracks of the same three hours at 1 Hz, a phone's GPX (positions, heights, times) and a
// tablet's KML (a gx:Track, then its arrays), read to their legs against the same bare pass,
// with the same goals, and against Qt's XML reader alone over the same bytes (its tokens
// read, nothing done with them), the floor of any reading with it: xml/bare and whole/xml.
#include "flightlog/flightlog.h"

#include <benchmark/benchmark.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "card/reduce.h"
#include "card/report.h"
#include "flightlog/report.h"
#include "flightlog/tests/flownlog.h"
#include "flightlog/tests/flowntrack.h"
#include "flightlog/track.h"
#include "threehours.h"

namespace vestrel {
namespace {

// The log written once to a file of its own, removed at the end of the run.
struct LogFile {
  std::filesystem::path path;
  std::size_t bytes = 0;
  LogFile(const FlownLog& flight, const std::string& name) : LogFile(flownlog(flight), name) {}
  LogFile(const std::string& text, const std::string& name) {
    path = std::filesystem::temp_directory_path() /
           ("vestrel-bench-" + std::to_string(std::time(nullptr)) + "-" + name);
    std::ofstream(path, std::ios::binary) << text;
    bytes = text.size();
  }
  ~LogFile() { std::filesystem::remove(path); }
};

// CPU time of this thread, s: a time slice lost to another process counts on neither side.
double threadseconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The bare pass: the file's bytes read and its lines counted.
std::size_t countlines(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::vector<char> block(1 << 16);
  std::size_t lines = 0, got;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
    lines += static_cast<std::size_t>(std::count(block.data(), block.data() + got, '\n'));
  std::fclose(file);
  return lines;
}

// The reduction and the bare pass taken in turns, so that both see the same machine load.
void wholevsbare(benchmark::State& state, const LogFile& log) {
  double readtime = 0, reducetime = 0, baretime = 0;
  std::size_t legs = 0, points = 0;
  for (auto _ : state) {
    const double before = threadseconds();
    std::ifstream in(log.path, std::ios::binary);
    const FlightLog read = readflightlog(in, "flight.csv");
    const double wasread = threadseconds();
    const std::vector<CardRow> rows = reducecard(tocardpoints(read));
    const CorrectionFit fit = fitcorrection(rows);
    std::string text = flightlogtext(read) + "\n" + cardtable(rows, fit);
    benchmark::DoNotOptimize(text);
    const double reduced = threadseconds();
    std::size_t lines = countlines(log.path);
    benchmark::DoNotOptimize(lines);
    const double after = threadseconds();
    readtime += wasread - before;
    reducetime += reduced - wasread;
    baretime += after - reduced;
    legs = read.legs.size();
    points = rows.size();
  }
  const auto permilli = [](double seconds) {
    return benchmark::Counter(1e3 * seconds, benchmark::Counter::kAvgIterations);
  };
  state.counters["whole/bare"] = (readtime + reducetime) / baretime;
  state.counters["whole_ms"] = permilli(readtime + reducetime);
  state.counters["read_ms"] = permilli(readtime);
  state.counters["reduce_ms"] = permilli(reducetime);
  state.counters["bare_ms"] = permilli(baretime);
  state.counters["MB"] = static_cast<double>(log.bytes) / 1e6;
  state.counters["legs"] = static_cast<double>(legs);
  state.counters["points"] = static_cast<double>(points);
}

void flightdeck1Hz(benchmark::State& state) {
  static const LogFile log(threehourflight(LogLayout::flightdeck, 1), "deck-1Hz.csv");
  wholevsbare(state, log);
}

void skyview16Hz(benchmark::State& state) {
  static const LogFile log(threehourflight(LogLayout::skyview, 16), "skyview-16Hz.csv");
  wholevsbare(state, log);
}

// Qt's XML reader over the file, a block at a time: its tokens counted.
std::size_t xmltokens(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::vector<char> block(1 << 16);
  QXmlStreamReader xml;
  std::size_t tokens = 0, got;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
    xml.addData(QByteArray(block.data(), static_cast<int>(got)));
    while (xml.readNext() != QXmlStreamReader::Invalid) ++tokens;
  }
  std::fclose(file);
  return tokens;
}

// A track read to its legs, the bare pass and Qt's reader alone, in turns.
void trackvsbare(benchmark::State& state, const LogFile& track) {
  double readtime = 0, baretime = 0, xmltime = 0;
  std::size_t legs = 0;
  for (auto _ : state) {
    const double before = threadseconds();
    std::ifstream in(track.path, std::ios::binary);
    const FlightLog read = readtrack(in, "track");
    benchmark::DoNotOptimize(read.legs.data());
    const double wasread = threadseconds();
    std::size_t lines = countlines(track.path);
    benchmark::DoNotOptimize(lines);
    const double bare = threadseconds();
    std::size_t tokens = xmltokens(track.path);
    benchmark::DoNotOptimize(tokens);
    const double after = threadseconds();
    readtime += wasread - before;
    baretime += bare - wasread;
    xmltime += after - bare;
    legs = read.legs.size();
  }
  state.counters["whole/bare"] = readtime / baretime;
  state.counters["xml/bare"] = xmltime / baretime;
  state.counters["whole/xml"] = readtime / xmltime;
  state.counters["xml_ms"] = benchmark::Counter(1e3 * xmltime, benchmark::Counter::kAvgIterations);
  state.counters["read_ms"] =
      benchmark::Counter(1e3 * readtime, benchmark::Counter::kAvgIterations);
  state.counters["bare_ms"] =
      benchmark::Counter(1e3 * baretime, benchmark::Counter::kAvgIterations);
  state.counters["MB"] = static_cast<double>(track.bytes) / 1e6;
  state.counters["legs"] = static_cast<double>(legs);
}

void gpx1Hz(benchmark::State& state) {
  static const LogFile track(
      flowntrack(threehourflight(LogLayout::flightdeck, 1), TrackLayout::gpx11), "phone-1Hz.gpx");
  trackvsbare(state, track);
}

void kml1Hz(benchmark::State& state) {
  static const LogFile track(
      flowntrack(threehourflight(LogLayout::flightdeck, 1), TrackLayout::kml), "tablet-1Hz.kml");
  trackvsbare(state, track);
}

BENCHMARK(flightdeck1Hz)
    ->Name("flightlog_reduced_flightdeck_1Hz_vs_bare")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(skyview16Hz)
    ->Name("flightlog_reduced_skyview_16Hz_vs_bare")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gpx1Hz)->Name("flightlog_track_gpx_1Hz_vs_bare")->Unit(benchmark::kMillisecond);
BENCHMARK(kml1Hz)->Name("flightlog_track_kml_1Hz_vs_bare")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vestrel
