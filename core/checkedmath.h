// Checked elementary functions for the atmosphere and airspeed relations, and the checked
// conversion of a double to a count or a clock.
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
#include <type_traits>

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

// x made a whole number of type Int, as a cast makes it (towards zero: round or floor first
// to have it otherwise); throws std::range_error where x is not finite or its whole part lies
// outside Int's range, where the cast itself would be undefined. Every count and clock made
// from a double is made by it.
template <class Int>
Int checkedinteger(double x) {
  static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
  // 2^digits: the least power of two past Int's largest, exact as a double.
  constexpr double past = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2;
  constexpr double least = std::is_signed_v<Int> ? -past : 0;
  const double whole = std::trunc(x);
  if (!(whole >= least && whole < past))
    throw std::range_error("a number outside the range of a count or a clock");
  return static_cast<Int>(whole);
}

}  // namespace vestrel
