// The units a pilot reads: speeds in knots, statute miles or kilometres per hour,
// temperatures in deg F or deg C, altitudes in feet or metres. Everything beneath the
// programs works in kt, deg F and ft; these convert at the edge, where a number is typed,
// read from a file or written, by the units' exact definitions.
#pragma once

#include <cmath>

namespace vestrel {

constexpr double NMtoM = 1852;      // metres in a nautical mile, exactly: 1 kt = 1852 m/h
constexpr double SMtoM = 1609.344;  // metres in a statute mile, exactly
constexpr double KMtoM = 1000;      // metres in a kilometre
constexpr double FTtoM = 0.3048;    // metres in a foot, exactly

enum class SpeedUnit { kt, mph, kmh };
enum class TemperatureUnit { F, C };
enum class AltitudeUnit { ft, m };

// The units of one set of numbers, as typed, read or written; kt, deg F and ft by default.
struct Units {
  SpeedUnit airspeed = SpeedUnit::kt;     // indicated, calibrated, true airspeed; the correction
  SpeedUnit groundspeed = SpeedUnit::kt;  // ground speeds and the wind
  TemperatureUnit temperature = TemperatureUnit::F;
  AltitudeUnit altitude = AltitudeUnit::ft;
};

constexpr bool operator==(const Units& a, const Units& b) {
  return a.airspeed == b.airspeed && a.groundspeed == b.groundspeed &&
         a.temperature == b.temperature && a.altitude == b.altitude;
}
constexpr bool operator!=(const Units& a, const Units& b) { return !(a == b); }

// How many of the unit make one knot, one deg F (a difference), one foot.
constexpr double perknot(SpeedUnit unit) {
  return unit == SpeedUnit::mph ? NMtoM / SMtoM : unit == SpeedUnit::kmh ? NMtoM / KMtoM : 1;
}
constexpr double perdegreeF(TemperatureUnit unit) {
  return unit == TemperatureUnit::C ? 5.0 / 9 : 1;
}
constexpr double perfoot(AltitudeUnit unit) { return unit == AltitudeUnit::m ? FTtoM : 1; }

// A speed of kt knots in unit, and a speed in unit in knots; knots pass unchanged.
constexpr double speedfromkt(double kt, SpeedUnit unit) {
  return unit == SpeedUnit::kt ? kt : kt * perknot(unit);
}
constexpr double speedtokt(double speed, SpeedUnit unit) {
  return unit == SpeedUnit::kt ? speed : speed / perknot(unit);
}

// A temperature of f deg F in unit, and back: C = (F - 32) * 5 / 9.
constexpr double tempfromF(double f, TemperatureUnit unit) {
  return unit == TemperatureUnit::C ? (f - 32) * 5 / 9 : f;
}
constexpr double temptoF(double t, TemperatureUnit unit) {
  return unit == TemperatureUnit::C ? t * 9 / 5 + 32 : t;
}

// An altitude of ft feet in unit, and back.
constexpr double altfromft(double ft, AltitudeUnit unit) {
  return unit == AltitudeUnit::m ? ft * FTtoM : ft;
}
constexpr double alttoft(double alt, AltitudeUnit unit) {
  return unit == AltitudeUnit::m ? alt / FTtoM : alt;
}

// The unit as a number is followed by it: "kt", "mph", "km/h"; "F", "C"; "ft", "m".
constexpr const char* unitname(SpeedUnit unit) {
  return unit == SpeedUnit::mph ? "mph" : unit == SpeedUnit::kmh ? "km/h" : "kt";
}
constexpr const char* unitname(TemperatureUnit unit) {
  return unit == TemperatureUnit::C ? "C" : "F";
}
constexpr const char* unitname(AltitudeUnit unit) { return unit == AltitudeUnit::m ? "m" : "ft"; }

// The unit in words, as a screen reader says it: "knots", "degrees Celsius", "metres".
constexpr const char* unitwords(SpeedUnit unit) {
  return unit == SpeedUnit::mph   ? "miles per hour"
         : unit == SpeedUnit::kmh ? "kilometres per hour"
                                  : "knots";
}
constexpr const char* unitwords(TemperatureUnit unit) {
  return unit == TemperatureUnit::C ? "degrees Celsius" : "degrees Fahrenheit";
}
constexpr const char* unitwords(AltitudeUnit unit) {
  return unit == AltitudeUnit::m ? "metres" : "feet";
}

// The decimals that let a number in a unit hold what decimals gave it in the base unit:
// the fewest whose last digit, perbase of them to one base unit, is no coarser than the
// base's last digit (deg C to 0.1 deg F: two; m to 1 ft: one; km/h to 0.1 kt: one).
inline int decimalsfor(double perbase, int decimals) {
  const double step = std::pow(10.0, -decimals) * perbase;
  int d = 0;
  while (std::pow(10.0, -d) > step * (1 + 1e-12) && d < 17) ++d;
  return d;
}

// value rounded to decimals downward (up false) or upward: the end of a range converted
// from another unit, rounded outward so that the range still holds every value it held. A
// value already on a step but for the last bits of the conversion (-2000 ft as -609.6 m)
// stays on it.
inline double roundedout(double value, int decimals, bool up) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  const double nearest = std::round(scaled);
  if (std::fabs(scaled - nearest) <= 1e-9 * std::fmax(1.0, std::fabs(scaled)))
    return nearest / scale;
  return (up ? std::ceil(scaled) : std::floor(scaled)) / scale;
}

}  // namespace vestrel
