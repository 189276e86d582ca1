#include "flightlog/geodesy.h"

#include <cmath>

#include "core/angles.h"

namespace vestrel {

namespace {

// sqrt(1 - e2 sin^2 lat), of lat in radians.
double w(double phi) {
  const double s = std::sin(phi);
  return std::sqrt(1 - wgs84e2 * s * s);
}

}  // namespace

double meridionalradius(double lat) {
  const double wphi = w(radians(lat));
  return wgs84a * (1 - wgs84e2) / (wphi * wphi * wphi);
}

double primeverticalradius(double lat) { return wgs84a / w(radians(lat)); }

EastNorth eastnorth(double lat0, double lon0, double lat, double lon) {
  const double mean = (lat0 + lat) / 2;
  const double dlon = std::remainder(lon - lon0, 360.0);
  return {radians(dlon) * primeverticalradius(mean) * std::cos(radians(mean)),
          radians(lat - lat0) * meridionalradius(mean)};
}

}  // namespace vestrel
