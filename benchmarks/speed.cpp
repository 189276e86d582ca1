// Speed of the airspeed conversion, the residuals and their Jacobian, a whole solve and its
// texts, against a floor: the same 2100 conversions and residuals written as the bare
// formula, with the same elementary-function calls and none of our checks, functions or
// Newton structure. A solve should stay within 1.5 times the floor; the solve/floor counter
// of solvevestrel_vs_floor reads that ratio directly.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <vector>

#include "airspeed/airspeed.h"
#include "atmosphere/atmosphere.h"
#include "core/angles.h"
#include "solver/solver.h"

namespace vestrel {
namespace {

using Legs = std::array<LegObservation, 3>;

// The first worked example: 86.9 KIAS on three tracks at 2500 ft and 48 deg F.
constexpr Legs example{
    {{78, 86.9, 3, 2500, 48}, {98, 86.9, 117, 2500, 48}, {81, 86.9, 233, 2500, 48}}};

// Per leg and Newton step: the residual and a central difference for each of wx, wy, c.
constexpr int evaluationsperleg = 7;
constexpr int evaluationspersolve = newtonsteps * 3 * evaluationsperleg;

// Time per residual evaluation, s: the benchmark's CPU time over the evaluations it made.
benchmark::Counter perevaluation() {
  return benchmark::Counter(evaluationspersolve, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void KCAStoKTASbench(benchmark::State& state) {
  double kcas = 86.9, pressAlt = 2500, tempF = 48;
  for (auto _ : state) {
    // Inputs the compiler must reload each pass, so the conversion is never hoisted.
    benchmark::DoNotOptimize(kcas);
    benchmark::DoNotOptimize(pressAlt);
    benchmark::DoNotOptimize(tempF);
    double ktas = KCAStoKTAS(kcas, pressAlt, tempF);
    benchmark::DoNotOptimize(ktas);
  }
}

void rsdjacobianbench(benchmark::State& state) {
  Legs legs = example;
  State start(0, 0, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(legs);
    benchmark::DoNotOptimize(start);
    const LegObservation &a = legs[0], &b = legs[1], &c = legs[2];
    auto result = rsdjacobian(start[0], start[1], start[2], a.groundspeed, a.kias, a.track,
                              a.pressAlt, a.tempF, b.groundspeed, b.kias, b.track, b.pressAlt,
                              b.tempF, c.groundspeed, c.kias, c.track, c.pressAlt, c.tempF);
    benchmark::DoNotOptimize(result);
  }
}

State solveexample(Legs& legs, State& start) {
  benchmark::DoNotOptimize(legs);
  benchmark::DoNotOptimize(start);
  State solved = solvevestrel(start[0], start[1], start[2], legs[0], legs[1], legs[2]);
  benchmark::DoNotOptimize(solved);
  return solved;
}

void solvevestrelbench(benchmark::State& state) {
  Legs legs = example;
  State start(0, 0, 0);
  for (auto _ : state) solveexample(legs, start);
  state.counters["s_per_evaluation"] = perevaluation();
}

void solvestateToWindCorrectionbench(benchmark::State& state) {
  State solved = solvevestrel(0, 0, 0, example[0], example[1], example[2]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(solved);
    auto texts = solvestateToWindCorrection(solved);
    benchmark::DoNotOptimize(texts);
  }
}

// Inputs of one residual evaluation, as the solve sees them.
struct Evaluation {
  double kcas, pressAlt, tempF, track, groundspeed, wx, wy;
};

// One solve's worth of evaluations, 100 steps x 3 legs x 7: the correction settling from 0
// towards -5 kt with the +-delta of the central differences, the wind with its own, and the
// example's legs climbing half a foot and cooling a hundredth of a degree F per step so
// that no two steps repeat. Worked out once, outside the timing.
std::vector<Evaluation> evaluations() {
  std::vector<Evaluation> list;
  list.reserve(evaluationspersolve);
  for (int step = 0; step < newtonsteps; ++step) {
    const double correction = -5.0 * (1.0 - std::pow(0.5, step));
    for (const LegObservation& leg : example)
      for (int k = 0; k < evaluationsperleg; ++k)
        list.push_back({leg.kias + correction +
                            (k == 5   ? delta
                             : k == 6 ? -delta
                                      : 0.0),
                        leg.pressAlt + 0.5 * step, leg.tempF - 0.01 * step, leg.track,
                        leg.groundspeed,
                        10.0 + (k == 1   ? delta
                                : k == 2 ? -delta
                                         : 0.0),
                        -7.0 + (k == 3   ? delta
                                : k == 4 ? -delta
                                         : 0.0)});
  }
  return list;
}

// The floor: each residual as the bare formula at flight altitudes (layer 1), written
// inline. It makes the solve's elementary-function calls, compiled alike (3 pow calls,
// 3 square-root instructions, one sincos call for the pair), each power waiting for its
// base as in the formula, and nothing else: no checks, atmosphere layers, functions of
// ours, differences or linear algebra.
void floorpass(const std::vector<Evaluation>& list) {
  for (const Evaluation& e : list) {
    const double standard = T0 + lapse1 * e.pressAlt;
    const double mach = e.kcas * KTtoFPS / std::sqrt(gamma * R * standard);
    const double impact = P0 * (std::pow(0.2 * mach * mach + 1.0, 3.5) - 1.0);
    const double ratio = std::pow(standard / T0, -g0 / R / lapse1);
    const double sound = std::sqrt(gamma * R * (e.tempF + FtoR));
    const double tas =
        std::sqrt(2 * sound * sound / 0.4 * (std::pow(impact / P0 / ratio + 1, 1 / 3.5) - 1)) /
        KTtoFPS;
    const double phi = radians(e.track);
    const double east = e.groundspeed * std::sin(phi) - e.wx;
    const double north = e.groundspeed * std::cos(phi) - e.wy;
    double residual = -(tas * tas) + east * east + north * north;
    benchmark::DoNotOptimize(residual);
  }
}

void floorbench(benchmark::State& state) {
  std::vector<Evaluation> list = evaluations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.data());
    floorpass(list);
  }
  state.counters["s_per_evaluation"] = perevaluation();
}

// For comparison only: the same calls with their arguments worked out beforehand, so that
// no call waits for another. The processor overlaps them freely, which no conversion can:
// each of its powers needs the result before it.
struct Unchained {
  double impactbase, staticbase, velocitybase, soundstandard, soundmeasured, truesquare, phi;
};

void unchainedbench(benchmark::State& state) {
  std::vector<Unchained> arguments;
  for (const Evaluation& e : evaluations()) {
    const double standard = T0 + lapse1 * e.pressAlt;
    const double mach = e.kcas * KTtoFPS / std::sqrt(gamma * R * standard);
    const double impact = P0 * (std::pow(0.2 * mach * mach + 1.0, 3.5) - 1.0);
    const double velocitybase = impact / P0 / std::pow(standard / T0, -g0 / R / lapse1) + 1;
    const double soundmeasured = gamma * R * (e.tempF + FtoR);
    arguments.push_back(
        {0.2 * mach * mach + 1.0, standard / T0, velocitybase, gamma * R * standard, soundmeasured,
         2 * soundmeasured / 0.4 * (std::pow(velocitybase, 1 / 3.5) - 1), radians(e.track)});
  }
  double impactexponent = 3.5, staticexponent = -g0 / R / lapse1, velocityexponent = 1 / 3.5;
  for (auto _ : state) {
    // Exponents read at run time, as in the solve, so no power turns into multiplications.
    benchmark::DoNotOptimize(impactexponent);
    benchmark::DoNotOptimize(staticexponent);
    benchmark::DoNotOptimize(velocityexponent);
    for (const Unchained& a : arguments) {
      double results[] = {std::pow(a.impactbase, impactexponent),
                          std::pow(a.staticbase, staticexponent),
                          std::pow(a.velocitybase, velocityexponent),
                          std::sqrt(a.soundstandard),
                          std::sqrt(a.soundmeasured),
                          std::sqrt(a.truesquare),
                          std::sin(a.phi),
                          std::cos(a.phi)};
      benchmark::DoNotOptimize(results);
    }
  }
  state.counters["s_per_evaluation"] = perevaluation();
}

// CPU time of this thread, s: a time slice lost to another process counts on neither side.
double threadseconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Solve and floor taken in turns, so that both see the same machine load; solve/floor is
// the ratio of their summed times, solve_us and floor_us their means per pass.
void solvevestrelvsfloorbench(benchmark::State& state) {
  std::vector<Evaluation> list = evaluations();
  Legs legs = example;
  State start(0, 0, 0);
  double solvetime = 0, floortime = 0;
  for (auto _ : state) {
    const double before = threadseconds();
    solveexample(legs, start);
    const double between = threadseconds();
    benchmark::DoNotOptimize(list.data());
    floorpass(list);
    const double after = threadseconds();
    solvetime += between - before;
    floortime += after - between;
  }
  state.counters["solve/floor"] = solvetime / floortime;
  state.counters["solve_us"] =
      benchmark::Counter(1e6 * solvetime, benchmark::Counter::kAvgIterations);
  state.counters["floor_us"] =
      benchmark::Counter(1e6 * floortime, benchmark::Counter::kAvgIterations);
}

BENCHMARK(KCAStoKTASbench)->Name("KCAStoKTAS");
BENCHMARK(rsdjacobianbench)->Name("rsdjacobian");
BENCHMARK(solvevestrelbench)->Name("solvevestrel")->Unit(benchmark::kMicrosecond);
BENCHMARK(solvestateToWindCorrectionbench)->Name("solvestateToWindCorrection");
BENCHMARK(floorbench)->Name("floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(unchainedbench)->Name("floor_unchained_calls")->Unit(benchmark::kMicrosecond);
BENCHMARK(solvevestrelvsfloorbench)->Name("solvevestrel_vs_floor")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vestrel
