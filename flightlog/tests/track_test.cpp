#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "flightlog/geodesy.h"

namespace vestrel {
namespace {

// A degree of latitude and of longitude centred on each latitude, as the meridian's arc and
// the parallel's circle on WGS-84 give them (the meridian integrated numerically): a sphere,
// or another flattening, is metres off.
TEST(Geodesy, ADegreeSpansTheEllipsoidsArc) {
  const struct {
    double lat, northmetres, eastmetres;
  } cases[] = {
      {0, 110574.30, 111319.49},  {15, 110648.72, 107550.49}, {30, 110852.46, 96486.28},
      {45, 111131.78, 78846.84},  {60, 111412.27, 55800.00},  {75, 111618.36, 28902.01},
      {-45, 111131.78, 78846.84},
  };
  for (const auto& c : cases) {
    const EastNorth north = eastnorth(c.lat - 0.5, 20, c.lat + 0.5, 20);
    EXPECT_NEAR(north.north, c.northmetres, 0.05) << c.lat;
    EXPECT_NEAR(north.east, 0, 1e-9) << c.lat;
    const EastNorth east = eastnorth(c.lat, -0.5, c.lat, 0.5);
    EXPECT_NEAR(east.east, c.eastmetres, 0.01) << c.lat;
    EXPECT_NEAR(east.north, 0, 1e-9) << c.lat;
  }
}

// Vincenty's example, Flinders Peak to Buninyong, 54,972.271 m on the geodesic from an
// azimuth of 306 deg 52' 05.37" to 307 deg 10' 25.07": the rhumb line between them is
// 54,972.34 m on 307.0212 deg, the mean of the azimuths, and across the antimeridian the
// short way round.
TEST(Geodesy, DisplacementIsTheRhumbLine) {
  const auto dms = [](double d, double m, double s) {
    return std::copysign(std::fabs(d) + m / 60 + s / 3600, d);
  };
  const EastNorth d = eastnorth(dms(-37, 57, 3.72030), dms(144, 25, 29.52440),
                                dms(-37, 39, 10.15610), dms(143, 55, 35.38390));
  EXPECT_NEAR(std::hypot(d.east, d.north), 54972.34, 0.1);
  EXPECT_NEAR(direction(d.east, d.north), 307.0212, 2e-4);

  // A fiftieth of a degree of the equator, either way across the antimeridian.
  EXPECT_NEAR(eastnorth(0, 179.99, 0, -179.99).east, 2226.39, 0.01);
  EXPECT_NEAR(eastnorth(0, -179.99, 0, 179.99).east, -2226.39, 0.01);
}

TEST(Geodesy, DirectionIsClockwiseFromNorth) {
  const struct {
    double east, north, degrees;
  } cases[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {-1, 1, 315}, {-0.0, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(direction(c.east, c.north), c.degrees) << c.east << "," << c.north;
}

}  // namespace
}  // namespace vestrel
