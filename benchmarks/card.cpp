// Speed of a whole card: a 50-point flight, each point flown as four legs (or three), read
// from its CSV text, reduced point by point, fitted, and written as the table and the CSV.
// The goal is a 50-point four-leg card in under 0.2 s on one core.
#include "card/card.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "card/reduce.h"
#include "card/report.h"
#include "core/text.h"
#include "solver/solver.h"

namespace vestrel {
namespace {

constexpr int cardpoints = 50;

// A small airplane's curve flown from 60 KIAS in steps of 1.5 kt at 4500 ft and 45 F, wind
// 240 at 15 kt, written as a pilot writes: whole knots and whole degrees.
std::string fiftypointcard(int legs) {
  std::string card = "point,leg,kias,gs,track,oat_f,alt_ft\n";
  for (int p = 0; p < cardpoints; ++p) {
    const double kias = 60 + 1.5 * p, x = kias - 60;
    const double c = 0.0008 * x * x - 0.13 * x + 2.5;
    for (int l = 0; l < legs; ++l) {
      const auto [gs, track] = gndspeedtrack(kias + c, 360.0 * l / legs, 4500, 45, 240, 15);
      card += std::to_string(p + 1) + "," + std::to_string(l + 1) + "," + fixedtext(kias, 0, 1) +
              "," + fixedtext(gs, 0, 0) + "," + fixedtext(track, 0, 0) + ",45,4500\n";
    }
  }
  return card;
}

void cardbench(benchmark::State& state) {
  const std::string card = fiftypointcard(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::vector<CardRow> rows = reducecard(parsecard(card, "card.csv"));
    const CorrectionFit fit = fitcorrection(rows);
    std::string table = cardtable(rows, fit), csv = cardcsv(rows);
    benchmark::DoNotOptimize(table);
    benchmark::DoNotOptimize(csv);
  }
  state.counters["points"] = cardpoints;
}

BENCHMARK(cardbench)
    ->Name("card_50_points")
    ->ArgName("legs")
    ->Arg(4)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vestrel
