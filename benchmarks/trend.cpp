// Speed of a fleet's year charted as vestrel-card --trend charts it: airframes of one-to-two-hour
// flight-deck logs at 1 Hz (60 columns, as a flight deck writes them), each log read on the
// cores, each file once, its points reduced, then each airframe's curve and chart, the CSV and
// the lines; against the same logs each reduced alone, as the command reduces a log given
// alone, the sum of one log's time. speedup reads the gain on the cores counted (busy_cores, how
// many the run kept busy), per_log_ms what a log costs among many, trend_ms the charts and texts
// alone. A year of 50 airframes of 300 logs (40 GB of logs) is scaled down to airframes x logs
// (the arguments), and the charts of the whole fleet's 15,000 flights timed apart, from their
// rows (trend_fleet): a log's cost and the charts' add up, the logs sharing nothing.
#include "trend/trend.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration/inputs.h"
#include "calibration/parallel.h"
#include "clocks.h"
#include "flightlog/tests/flownlog.h"
#include "threehours.h"
#include "trend/flights.h"

namespace vestrel {
namespace {

// A flight of 1 to 2 hours: a lesson (a natural speed point of four legs of 90 s, then airwork,
// legs of 20 s turning, which hold none) or a cross-country out and back.
FlownLog hourslong(bool lesson, double hours, double kias) {
  FlownLog f;
  f.layout = LogLayout::flightdeck;
  f.fillers = fillercolumns;
  f.ground = 300;
  f.ident = "TEMPLATE";
  f.date = "2024-01-01";
  if (lesson) {
    for (int k = 0; k < 4; ++k) f.legs.push_back({kias, 40.0 + 90 * k, 90, 3500});
    for (double t = 900; t < hours * 3600 - 600; t += 80)
      f.legs.push_back({kias - 10 + static_cast<double>(f.legs.size() % 20),
                        std::fmod(37.0 * static_cast<double>(f.legs.size()), 360), 20, 3500});
  } else {
    const double leg = (hours * 3600 - 600) / 2;
    f.legs = {{115, 70, leg, 6500}, {115, 250, leg, 6500}};
  }
  return f;
}

// The logs written into a folder of their own, removed at the end of the run: a few flights
// flown once, each file one of them with its airframe and date.
struct FleetYear {
  std::filesystem::path folder;
  std::vector<std::string> paths;
  std::size_t bytes = 0;
  FleetYear(int airframes, int logs) {
    folder = std::filesystem::temp_directory_path() /
             ("vestrel-bench-trend-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> flown;
    for (int k = 0; k < 8; ++k)
      flown.push_back(flownlog(hourslong(k % 3 == 0, 1 + k / 8.0, 90 + 3 * k)));
    for (int a = 0; a < airframes; ++a)
      for (int i = 0; i < logs; ++i) {
        std::string text = flown[static_cast<std::size_t>(a + i) % flown.size()];
        const std::string ident = "N" + std::to_string(100 + a) + "AB";
        text.replace(text.find("TEMPLATE"), 8, ident);
        const std::string date = datefromdays(19723 + i * 365 / logs);
        for (std::size_t at = 0; (at = text.find("2024-01-01", at)) != std::string::npos; at += 10)
          text.replace(at, 10, date);
        paths.push_back((folder / (ident + "-" + std::to_string(i) + ".csv")).string());
        std::ofstream(paths.back(), std::ios::binary) << text;
        bytes += text.size();
      }
  }
  ~FleetYear() { std::filesystem::remove_all(folder); }
};

struct Charted {
  std::string csv;
  std::size_t lines = 0, charted = 0;
  double lookseconds = 0, trendseconds = 0;
};

// The files charted as the command charts them: looked at and read on the cores, then the
// trend, its CSV and its lines.
Charted charted(const std::vector<std::string>& paths) {
  const double looking = wallseconds();
  std::vector<InputRead> inputs = lookatall(paths, {0, true});
  const double looked = wallseconds() - looking;
  std::optional<InputFile> notes;
  readinputs(inputs, notes, {});
  for (const InputRead& in : inputs)
    if (!in.failure.empty()) throw std::runtime_error(in.failure);
  const double start = wallseconds();
  const std::vector<TrendFlight> flights = trendflights(inputs, "");
  const std::vector<AirframeTrend> trends = trendof(flights);
  Charted c{trendcsv(flights, trends), 0, 0, looked, 0};
  for (const AirframeTrend& t : trends) {
    c.lines += trendline(flights, t).size();
    c.charted += t.points.size();
  }
  c.trendseconds = wallseconds() - start;
  return c;
}

// All at once and one at a time, in turns, so that both see the same machine load.
void fleetyear(benchmark::State& state) {
  const int airframes = static_cast<int>(state.range(0)), logs = static_cast<int>(state.range(1));
  const FleetYear year(airframes, logs);
  const double count = static_cast<double>(year.paths.size());
  double together = 0, alone = 0, busy = 0, trend = 0, look = 0, flightsofpoints = 0;
  for (auto _ : state) {
    const double before = wallseconds(), cpubefore = cpuseconds();
    Charted all = charted(year.paths);
    benchmark::DoNotOptimize(all);
    const double after = wallseconds();
    busy += cpuseconds() - cpubefore;
    trend += all.trendseconds;
    look += all.lookseconds;
    flightsofpoints = static_cast<double>(all.charted);
    for (const std::string& path : year.paths) {
      Charted one = charted({path});
      benchmark::DoNotOptimize(one);
    }
    together += after - before;
    alone += wallseconds() - after;
  }
  const auto ms = [](double seconds) {
    return benchmark::Counter(1e3 * seconds, benchmark::Counter::kAvgIterations);
  };
  state.counters["cores"] = static_cast<double>(cores());
  state.counters["logs"] = count;
  state.counters["charted"] = flightsofpoints;  // flights with a speed point
  state.counters["MB"] = static_cast<double>(year.bytes) / 1e6;
  state.counters["speedup"] = alone / together;
  state.counters["busy_cores"] = busy / together;
  state.counters["whole_ms"] = ms(together);
  state.counters["alone_sum_ms"] = ms(alone);
  state.counters["per_log_ms"] = ms(together / count);
  state.counters["alone_per_log_ms"] = ms(alone / count);
  state.counters["trend_ms"] = ms(trend);
  state.counters["look_ms"] = ms(look);  // of the whole: the files looked at, their heads read
}

BENCHMARK(fleetyear)
    ->Name("trend_fleet_year_1to2h_1Hz_on_all_cores_vs_one_at_a_time")
    ->Args({10, 30})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The charts of a whole fleet's year from its flights' rows: 50 airframes of 300 flights, a
// third with a point, 15,000 flights; what --trend adds to the logs' reading at full size.
void trendfleet(benchmark::State& state) {
  std::vector<TrendFlight> flights;
  for (int a = 0; a < 50; ++a)
    for (int i = 0; i < 300; ++i) {
      TrendFlight f{"N" + std::to_string(100 + a),
                    datefromdays(19723 + i * 365 / 300),
                    std::nan(""),
                    "f.csv",
                    "",
                    {}};
      if (i % 3 == 0) {
        CardRow r{};
        r.point = 1, r.legs = 4, r.kias = 90 + (i * 7) % 30, r.fitted = true;
        r.c = flowncurve(r.kias) + 0.1 * ((i * 13) % 7 - 3);
        r.csigma = 0.33, r.csigmareadings = 0.12, r.csigmawind = 0.22;
        r.ctemp = -0.2, r.calt = -0.09;
        f.rows.push_back(r);
      }
      flights.push_back(std::move(f));
    }
  for (auto _ : state) {
    const std::vector<AirframeTrend> trends = trendof(flights);
    std::string csv = trendcsv(flights, trends);
    benchmark::DoNotOptimize(csv);
  }
  state.counters["flights"] = static_cast<double>(flights.size());
}

BENCHMARK(trendfleet)->Name("trend_fleet_50x300_charts")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vestrel
