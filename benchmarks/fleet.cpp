// Speed of many logs reduced as vestrel-card reduces several files: a hundred three-hour
// flight-deck logs at 1 Hz, each read and reduced on its own, as many at a time as the
// machine has cores, then every point in one table with the fit and the handbook table;
// against the same logs reduced one at a time as the command reduces a log given alone, the
// sum of one log's time. speedup reads the gain on the cores counted (and busy_cores how many
// the reduction kept busy, fewer where other work holds them); per_log_ms, the cost of a log
// among many, is what a fleet's year of logs costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "calibration/inputs.h"
#include "calibration/parallel.h"
#include "card/report.h"
#include "clocks.h"
#include "flightlog/report.h"
#include "threehours.h"

namespace vestrel {
namespace {

constexpr int fleetlogs = 100;

// The logs written to a folder of their own, removed at the end of the run.
struct Fleet {
  std::filesystem::path folder;
  std::vector<std::string> paths;
  std::size_t bytes = 0;
  Fleet() {
    folder = std::filesystem::temp_directory_path() /
             ("vestrel-bench-fleet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string log = flownlog(threehourflight(LogLayout::flightdeck, 1));
    for (int i = 0; i < fleetlogs; ++i) {
      paths.push_back((folder / ("flight" + std::to_string(i + 1) + ".csv")).string());
      std::ofstream(paths.back(), std::ios::binary) << log;
      bytes += log.size();
    }
  }
  ~Fleet() { std::filesystem::remove_all(folder); }
};

// The files reduced as the command reduces them, to the tables it prints (and the listing of
// a log given alone).
std::string reduced(const std::vector<std::string>& paths) {
  std::vector<InputRead> inputs;
  for (const std::string& path : paths) inputs.push_back(lookat(path, {0, true}));
  std::optional<InputFile> notes;
  readinputs(inputs, notes, {});
  for (const InputRead& in : inputs)
    if (!in.failure.empty()) throw std::runtime_error(in.failure);
  const Calibration c = calibrationof(inputs);
  return (c.log ? flightlogtext(*c.log) : std::string()) + cardtable(c.rows, c.fits) +
         handbooktext(c.rows, c.fits);
}

// All at once and one at a time, in turns, so that both see the same machine load.
void fleet(benchmark::State& state) {
  static const Fleet logs;
  double together = 0, alone = 0, busy = 0;
  for (auto _ : state) {
    const double before = wallseconds(), cpubefore = cpuseconds();
    std::string text = reduced(logs.paths);
    benchmark::DoNotOptimize(text);
    const double all = wallseconds();
    busy += cpuseconds() - cpubefore;
    for (const std::string& path : logs.paths) {
      std::string one = reduced({path});
      benchmark::DoNotOptimize(one);
    }
    const double after = wallseconds();
    together += all - before;
    alone += after - all;
  }
  const auto perlog = [](double seconds) {
    return benchmark::Counter(1e3 * seconds / fleetlogs, benchmark::Counter::kAvgIterations);
  };
  state.counters["cores"] = static_cast<double>(cores());
  state.counters["speedup"] = alone / together;
  // The cores the reduction of all of them kept busy: its CPU time over its time.
  state.counters["busy_cores"] = busy / together;
  state.counters["whole_ms"] =
      benchmark::Counter(1e3 * together, benchmark::Counter::kAvgIterations);
  state.counters["alone_sum_ms"] =
      benchmark::Counter(1e3 * alone, benchmark::Counter::kAvgIterations);
  state.counters["per_log_ms"] = perlog(together);
  state.counters["alone_per_log_ms"] = perlog(alone);
  state.counters["MB"] = static_cast<double>(logs.bytes) / 1e6;
}

BENCHMARK(fleet)
    ->Name("fleet_100_logs_3h_1Hz_on_all_cores_vs_one_at_a_time")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace vestrel
