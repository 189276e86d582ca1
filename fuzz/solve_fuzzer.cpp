// Fuzz target for the numerical core. Every call either returns, carrying infinities and
// not-a-numbers through, or throws a std::exception (a domain, overflow or singular-matrix
// failure); the bisections end, with "failed" when the bracket cannot hold the target.
// Anything else thrown, a sanitizer report or a search that never ends is a finding.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "airspeed/airspeed.h"
#include "atmosphere/atmosphere.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "solver/fourlegs.h"
#include "solver/quality.h"
#include "solver/solver.h"

namespace {

// The input is read as raw 8-byte doubles in this order, so every bit pattern occurs:
// finite, huge, subnormal, signed zero, infinities and not-a-numbers. A short input
// reads zeros past its end.
enum Field : std::size_t {
  legs = 0,         // three legs of ground speed, kias, track, pressure altitude, temperature
  start = 15,       // wx, wy, c the Newton steps start from
  pressure = 18,    // target, low, high of a search on the pressure ratio
  simple = 21,      // target, low, high of searches on a cube and a square root
  kcas = 24,        // KTAS, low, high, pressure altitude, temperature of findKCAS
  forward = 29,     // KCAS, heading, altitude, temperature, wind direction, wind speed
  fieldcount = 35,  // 280 bytes
};

using Fields = std::array<double, fieldcount>;

// A throw that is not a std::exception escapes the window's handler: it is a finding.
template <typename Call>
void guarded(const char* name, const Call& call) {
  try {
    call();
  } catch (const std::exception&) {
    // The documented way out of a computation that has no value.
  } catch (...) {
    std::fprintf(stderr, "%s threw something that is not a std::exception\n", name);
    std::abort();
  }
}

void require(bool holds, const char* what, const std::string& text) {
  if (holds) return;
  std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
  std::abort();
}

bool startswith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

bool endswith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The wind and calibration texts never throw on the numbers, whatever the state, and keep
// their frame around the figures.
void texts(const vestrel::State& state) {
  try {
    const auto [wind, calibration] = vestrel::solvestateToWindCorrection(state);
    require(startswith(wind, " ") && endswith(wind, " knots") &&
                wind.find(" deg at ") != std::string::npos,
            "wind text out of shape", wind);
    require(
        startswith(calibration, " KCAS = KIAS + ") || startswith(calibration, " KCAS = KIAS - "),
        "calibration text out of shape", calibration);
  } catch (...) {
    std::fputs("solvestateToWindCorrection threw on the numbers\n", stderr);
    std::abort();
  }
}

// The window's figures: mean altitude "%4.0f", mean airspeed "%3.0f", wind speed and
// correction "%3.1f", and the details' "%.1f" and "%.0f".
void figures(double value) {
  try {
    for (const auto& [width, decimals] :
         {std::pair{4, 0}, std::pair{3, 0}, std::pair{3, 1}, std::pair{0, 1}, std::pair{0, 0}})
      require(!vestrel::fixedtext(value, width, decimals).empty(), "empty figure", "");
  } catch (...) {
    std::fputs("fixedtext threw on the numbers\n", stderr);
    std::abort();
  }
}

vestrel::LegObservation leg(const Fields& f, std::size_t n) {
  const std::size_t i = legs + 5 * n;
  return {f[i], f[i + 1], f[i + 2], f[i + 3], f[i + 4]};
}

}  // namespace

// A failed search writes "failed" to standard output on every such input: keep it quiet.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fields f{};
  std::memcpy(f.data(), data, size < sizeof f ? size : sizeof f);

  for (const double value : f) figures(value);

  // The window's solve from an arbitrary start, then its texts.
  const vestrel::State begin(f[start], f[start + 1], f[start + 2]);
  texts(begin);
  guarded("solvevestrel", [&] {
    const vestrel::State end =
        vestrel::solvevestrel(begin[0], begin[1], begin[2], leg(f, 0), leg(f, 1), leg(f, 2));
    texts(end);
    for (const double value : end) figures(value);
    // The window's details under the two lines, from the solved state.
    guarded("solutionquality", [&] {
      const vestrel::SolutionQuality q =
          vestrel::solutionquality(leg(f, 0), leg(f, 1), leg(f, 2), end);
      for (const double value : {q.csigma, q.windspeedsigma, q.winddirectionsigma, q.tas[0],
                                 q.tas[1], q.tas[2], q.closestangle, 100 * q.windratio})
        figures(value);
    });
  });
  // Four legs, the fourth read from the forward model's fields: failures of a combination
  // are reported in the result, never thrown; the leg named is one of the four or none.
  const vestrel::LegObservation fourth{f[forward], f[forward + 1], f[forward + 2], f[forward + 3],
                                       f[forward + 4]};
  guarded("solvefourlegs", [&] {
    const vestrel::FourLegSolution s =
        vestrel::solvefourlegs(leg(f, 0), leg(f, 1), leg(f, 2), fourth);
    require(s.suspectleg >= 0 && s.suspectleg <= 4, "suspect leg out of range",
            std::to_string(s.suspectleg));
    texts(s.mean);
    for (const double value : {s.csd, s.tasmean, s.tassd}) figures(value);
  });
  require(vestrel::solvefailurereason({leg(f, 0), leg(f, 1), leg(f, 2), fourth}).size() < 200,
          "failure reason too long", "");
  figures(vestrel::tipangle(leg(f, 0), leg(f, 1), leg(f, 2)));
  vestrel::plausiblecorrection(f[start + 2], f[legs + 1]);
  figures((f[legs + 1] + f[legs + 6] + f[legs + 11]) / 3.0);  // mean indicated airspeed
  figures((f[legs + 3] + f[legs + 8] + f[legs + 13]) / 3.0);  // mean pressure altitude

  const double target = f[pressure], low = f[pressure + 1], high = f[pressure + 2];
  guarded("findval on pressureratio",
          [&] { vestrel::findval(vestrel::pressureratio, target, low, high); });

  const double value = f[simple], from = f[simple + 1], to = f[simple + 2];
  guarded("findval on a cube",
          [&] { vestrel::findval([](double x) { return x * x * x; }, value, from, to); });
  // A function that throws below zero: its failure passes through the search.
  guarded("findval on a square root",
          [&] { vestrel::findval(vestrel::checkedsqrt, value, from, to); });

  guarded("findKCAS",
          [&] { vestrel::findKCAS(f[kcas], f[kcas + 1], f[kcas + 2], f[kcas + 3], f[kcas + 4]); });

  guarded("gndspeedtrack", [&] {
    vestrel::gndspeedtrack(f[forward], f[forward + 1], f[forward + 2], f[forward + 3],
                           f[forward + 4], f[forward + 5]);
  });
  return 0;
}
