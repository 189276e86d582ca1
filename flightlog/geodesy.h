// Where a track's airplane went over the ground: the displacement between two positions on
// the WGS-84 ellipsoid in a local east-north frame, from which a leg's ground velocity is its
// displacement over its duration.
#pragma once

namespace vestrel {

constexpr double wgs84a = 6378137;                        // equatorial radius, m
constexpr double wgs84f = 1 / 298.257223563;              // flattening
constexpr double wgs84e2 = wgs84f * (2 - wgs84f);         // first eccentricity squared
constexpr double metrestofeet = 1 / 0.3048;               // ft in a metre, exactly
constexpr double metrespersecondtoknots = 3600 / 1852.0;  // kt in a metre a second, exactly

// Radius of curvature of the meridian at latitude lat, deg: a (1 - e2) / w^3 with
// w = sqrt(1 - e2 sin^2 lat), m. A degree of latitude spans this times pi / 180.
double meridionalradius(double lat);

// Radius of curvature in the prime vertical at latitude lat, deg: a / w, m. The parallel's
// radius is this times cos lat, so a degree of longitude spans that times pi / 180.
double primeverticalradius(double lat);

struct EastNorth {
  double east, north;  // m
};

// The displacement from (lat0, lon0) to (lat, lon), deg, in metres east and north, with the
// radii at the mean latitude: the rhumb line that a constant track flies, within a few
// centimetres over 50 km. Longitudes differing by more than 180 deg are taken the short way,
// across the antimeridian.
EastNorth eastnorth(double lat0, double lon0, double lat, double lon);

}  // namespace vestrel
