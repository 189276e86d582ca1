#include "core/text.h"

#include <cmath>
#include <cstdio>

namespace vestrel {

std::string fixedtext(double value, int width, int decimals) {
  // glibc rounds the exact binary value with ties to even; it would print "-nan".
  if (std::isnan(value)) value = std::fabs(value);
  char text[512];  // wide enough for every finite double
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

std::string numbertext(double value, int decimals) {
  std::string text = fixedtext(value, 0, decimals);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string lowercase(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

}  // namespace vestrel
