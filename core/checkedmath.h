// Checked elementary functions for the atmosphere and airspeed relations.
//
// A square root or power of a negative number is a domain failure, a division by
// zero (also zero to a negative power) is a division-by-zero failure, and a finite
// argument whose result overflows to infinity is an overflow failure: each is thrown
// as the matching std exception. Underflow is no failure, the result just goes
// (gradually) to zero. Infinities and not-a-numbers that arrive as arguments are
// carried through unchecked, except where the function itself has no value there
// (the sine or cosine of an infinity, the square root of -inf).
#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vestrel {

// A value that is not there: an empty cell, a reading a log does not hold, a sigma that
// cannot be told. It travels through the arithmetic and prints as "nan" or an empty cell.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

inline double checkedsqrt(double x) {
  if (x < 0.0) throw std::domain_error("square root of a negative number");
  return std::sqrt(x);
}

inline double checkeddiv(double numerator, double divisor) {
  if (divisor == 0.0) throw std::domain_error("division by zero");
  return numerator / divisor;
}

inline double checkedpow(double base, double exponent) {
  if (base == 0.0 && exponent < 0.0) throw std::domain_error("division by zero");
  if (base < 0.0 && std::isfinite(base) && std::isfinite(exponent) &&
      exponent != std::trunc(exponent))
    throw std::domain_error("power of a negative number");
  const double result = std::pow(base, exponent);
  if (std::isinf(result) && std::isfinite(base) && std::isfinite(exponent))
    throw std::overflow_error("power overflows");
  return result;
}

inline double checkedexp(double x) {
  const double result = std::exp(x);
  if (std::isinf(result) && std::isfinite(x)) throw std::overflow_error("exponential overflows");
  return result;
}

inline double checkedsin(double x) {
  if (std::isinf(x)) throw std::domain_error("sine of an infinite angle");
  return std::sin(x);
}

inline double checkedcos(double x) {
  if (std::isinf(x)) throw std::domain_error("cosine of an infinite angle");
  return std::cos(x);
}

}  // namespace vestrel
