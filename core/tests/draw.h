// Uniform and normal numbers for the Monte Carlo tests, from the standard's own 64-bit
// Mersenne twister, whose sequence the standard fixes; the distributions are written out
// here, since the library's are not, so that a seed gives the same draws on every machine.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

#include "core/angles.h"

namespace vestrel {

struct Draw {
  std::mt19937_64 bits;
  explicit Draw(std::uint64_t seed = 20240522) : bits(seed) {}
  double uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(bits() >> 11) * 0x1.0p-53;
  }
  double normal(double sigma) {  // Box-Muller, one of the pair
    const double u = 1 - uniform(0, 1), v = uniform(0, 1);
    return sigma * std::sqrt(-2 * std::log(u)) * std::cos(2 * pi * v);
  }
  double sign() { return uniform(0, 1) < 0.5 ? -1 : 1; }
};

}  // namespace vestrel
