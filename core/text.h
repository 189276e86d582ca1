// The texts of numbers and words that every room writes: one fixed-point formatter, one rule
// for a sign on zero and on nan, and the lower case of ASCII names.
#pragma once

#include <string>
#include <string_view>

namespace vestrel {

// printf-style fixed text of value ("%*.*f"): the exact double rounded with ties to even,
// never cut; a not-a-number is "nan" without sign, an infinity "inf" or "-inf".
std::string fixedtext(double value, int width, int decimals);

// value to decimals, as fixedtext writes it, without a sign where the digits are all zero:
// a value that rounds to nothing never reads as a negative one ("0.0", not "-0.0").
std::string numbertext(double value, int decimals);

// s with its ASCII capitals made small; other bytes, UTF-8 among them, unchanged.
std::string lowercase(std::string_view s);

}  // namespace vestrel
