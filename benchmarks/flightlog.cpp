// Speed of a flight's data log reduced as vestrel-card reduces it, from the file to its legs
// and speed points, each point by its verdict, the fit and the texts, against a bare pass over
// the same bytes (read the file, count its lines), both from a file of three hours' flight:
// at 1 Hz in the flight-deck layout (10,800 rows of 60 columns) and at 16 Hz in the Dynon
// layout (172,800 rows). The whole should stay within 10 times the bare pass, and the 1 Hz
// log under 0.1 s on one core; whole/bare of each benchmark reads that ratio directly.
//
// Tracks of the same three hours at 1 Hz, a phone's GPX (positions, heights, times) and a
// tablet's KML (a gx:Track, then its arrays), read to their legs against the same bare pass,
// with the same goals; beside them the tracks' XML reading alone (its tokens handed to
// nothing: xml/bare), and the two parsers it was chosen between alone over the same bytes,
// libxml2's SAX parser without the gate the reading puts before it (sax/bare) and Qt's
// stream reader (qt/bare). And a GPX made to cost the most a byte the bounds allow, at two
// sizes, and one of 800,000 attributes on one point, refused.
#include "flightlog/flightlog.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "card/reduce.h"
#include "card/report.h"
#include "flightlog/report.h"
#include "flightlog/tests/flownlog.h"
#include "flightlog/tests/flowntrack.h"
#include "flightlog/track.h"
#include "flightlog/trackinput.h"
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

// Qt's XML reader over the file, a block at a time: its tokens counted. The reader the
// tracks were read with before, kept here as the measure of the choice.
std::size_t qttokens(const std::filesystem::path& path) {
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

void quiet(void*, const char*, ...) {}

// libxml2's SAX parser alone over the file, a block at a time, as the tracks' reader drives
// it but without its gate: its elements and texts counted.
std::size_t saxtokens(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::size_t tokens = 0;
  xmlSAXHandler sax{};
  sax.initialized = 1;
  sax.startElement = [](void* n, const xmlChar*, const xmlChar**) {
    ++*static_cast<std::size_t*>(n);
  };
  sax.endElement = [](void* n, const xmlChar*) { ++*static_cast<std::size_t*>(n); };
  sax.characters = [](void* n, const xmlChar*, int) { ++*static_cast<std::size_t*>(n); };
  sax.warning = sax.error = sax.fatalError = quiet;
  xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, &tokens, nullptr, 0, nullptr);
  xmlCtxtUseOptions(context, XML_PARSE_NONET);
  std::vector<char> block(1 << 16);
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
    if (xmlParseChunk(context, block.data(), static_cast<int>(got), 0) != 0) break;
  xmlParseChunk(context, nullptr, 0, 1);
  xmlFreeParserCtxt(context);
  std::fclose(file);
  return tokens;
}

// The tracks' own XML reading, gate and parser, its tokens handed to nothing: the floor of
// every reading of a GPX or a KML.
std::size_t xmltokens(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::size_t tokens = 0;
  long long rootline = 0;
  readxml(
      in, "track", [&tokens](const XmlToken&) { ++tokens; }, rootline);
  return tokens;
}

double timed(const std::function<void()>& run) {
  const double before = threadseconds();
  run();
  return threadseconds() - before;
}

// A track read to its legs, the bare pass, the tracks' XML reading alone, and libxml2's and
// Qt's readers alone, in turns.
void trackvsbare(benchmark::State& state, const LogFile& track) {
  double readtime = 0, baretime = 0, xmltime = 0, saxtime = 0, qttime = 0;
  std::size_t legs = 0;
  for (auto _ : state) {
    readtime += timed([&] {
      std::ifstream in(track.path, std::ios::binary);
      const FlightLog read = readtrack(in, "track");
      benchmark::DoNotOptimize(read.legs.data());
      legs = read.legs.size();
    });
    baretime += timed([&] { benchmark::DoNotOptimize(countlines(track.path)); });
    xmltime += timed([&] { benchmark::DoNotOptimize(xmltokens(track.path)); });
    saxtime += timed([&] { benchmark::DoNotOptimize(saxtokens(track.path)); });
    qttime += timed([&] { benchmark::DoNotOptimize(qttokens(track.path)); });
  }
  const auto permilli = [](double seconds) {
    return benchmark::Counter(1e3 * seconds, benchmark::Counter::kAvgIterations);
  };
  state.counters["whole/bare"] = readtime / baretime;
  state.counters["xml/bare"] = xmltime / baretime;
  state.counters["sax/bare"] = saxtime / baretime;
  state.counters["qt/bare"] = qttime / baretime;
  state.counters["read_ms"] = permilli(readtime);
  state.counters["xml_ms"] = permilli(xmltime);
  state.counters["bare_ms"] = permilli(baretime);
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

// A GPX of points of MB megabytes made to cost the most a byte that the bounds let a file
// cost: each point's tag as many attributes as an element may hold, a name the points share
// and one of their own each until the names allowed are taken. Read to its end, against the
// bare pass: read/bare stays the same as the file grows, where the parser alone takes each
// attribute against every other. Its bytes in MB, the argument.
void attributesvsbare(benchmark::State& state) {
  const auto megabytes = static_cast<std::size_t>(state.range(0));
  static std::map<std::size_t, std::unique_ptr<LogFile>> files;
  std::unique_ptr<LogFile>& file = files[megabytes];
  if (!file) {
    std::string text = "<gpx><trk><trkseg>\n";
    const std::string shared = flown::attributes(xmlattributesmax - 3);
    for (std::size_t i = 0; text.size() < megabytes * 1000000; ++i)
      text += "<trkpt lat=\"1\" lon=\"2\"" + shared + " own" + std::to_string(i % 4000) +
              "=\"\"><time>2024-10-31T14:09:25Z</time></trkpt>\n";
    file = std::make_unique<LogFile>(text + "</trkseg></trk></gpx>\n",
                                     "attributes-" + std::to_string(megabytes) + ".gpx");
  }
  double readtime = 0, baretime = 0;
  for (auto _ : state) {
    readtime += timed([&] {
      std::ifstream in(file->path, std::ios::binary);
      benchmark::DoNotOptimize(readtrack(in, "track").rows);
    });
    baretime += timed([&] { benchmark::DoNotOptimize(countlines(file->path)); });
  }
  state.counters["read/bare"] = readtime / baretime;
  state.counters["read_ms"] =
      benchmark::Counter(1e3 * readtime, benchmark::Counter::kAvgIterations);
  state.counters["MB"] = static_cast<double>(file->bytes) / 1e6;
}

// A point of 800,000 attributes (8.1 MB): refused at the 65th, against the bare pass over
// the whole file.
void refusedvsbare(benchmark::State& state) {
  static const LogFile file(
      "<gpx><trk><trkseg>\n<trkpt lat=\"1\" lon=\"2\"" + flown::attributes(800000) +
          "><time>2024-10-31T14:09:25Z</time></trkpt>\n</trkseg></trk></gpx>\n",
      "attributes-800000.gpx");
  double readtime = 0, baretime = 0;
  for (auto _ : state) {
    readtime += timed([&] {
      std::ifstream in(file.path, std::ios::binary);
      try {
        readtrack(in, "track");
      } catch (const std::runtime_error& e) {
        benchmark::DoNotOptimize(e.what());
      }
    });
    baretime += timed([&] { benchmark::DoNotOptimize(countlines(file.path)); });
  }
  state.counters["refused/bare"] = readtime / baretime;
  state.counters["refused_ms"] =
      benchmark::Counter(1e3 * readtime, benchmark::Counter::kAvgIterations);
  state.counters["MB"] = static_cast<double>(file.bytes) / 1e6;
}

BENCHMARK(flightdeck1Hz)
    ->Name("flightlog_reduced_flightdeck_1Hz_vs_bare")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(skyview16Hz)
    ->Name("flightlog_reduced_skyview_16Hz_vs_bare")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gpx1Hz)->Name("flightlog_track_gpx_1Hz_vs_bare")->Unit(benchmark::kMillisecond);
BENCHMARK(kml1Hz)->Name("flightlog_track_kml_1Hz_vs_bare")->Unit(benchmark::kMillisecond);
BENCHMARK(attributesvsbare)
    ->Name("flightlog_track_gpx_most_attributes_vs_bare")
    ->Arg(4)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(refusedvsbare)
    ->Name("flightlog_track_gpx_800000_attributes_vs_bare")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vestrel
