// Angles as a pilot gives them, in degrees clockwise from north, and in radians inside the
// trigonometry. One function each for the conversion, the direction of a vector and the
// angle between two tracks, so that every room turns and compares tracks alike.
#pragma once

#include <cmath>

namespace vestrel {

constexpr double pi = 3.14159265358979323846;

// Degrees to radians: multiplied by pi first, then divided by 180, the leg equation's order,
// which its results keep to the last bit.
constexpr double radians(double degrees) { return degrees * pi / 180.0; }

// Radians to degrees: multiplied by 180 first, then divided by pi.
constexpr double degrees(double radians) { return radians * 180 / pi; }

// The direction of the vector (east, north), deg clockwise from north, 0 to 360; a direction
// a hair below 0 becomes 360. Adding 0.0 turns the -0 that atan2 gives for a -0 east
// component into 0, so due north never reads "-0".
inline double direction(double east, double north) {
  const double d = degrees(std::atan2(east, north));
  return d < 0 ? d + 360 : d + 0.0;
}

// The angle between two tracks or headings, deg, 0 to 180 whichever way round they lie.
inline double angledifference(double a, double b) {
  return std::fabs(std::remainder(a - b, 360.0));
}

}  // namespace vestrel
