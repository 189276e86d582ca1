// The flight's course kept for a strip chart in bounded memory: time buckets of the least
// and greatest value of each quantity, merged in pairs when there are too many.
#pragma once

#include <array>

#include "flightlog/flightlog.h"

namespace vestrel {

// Adds the values (track, ground speed, indicated airspeed, pressure altitude; nan where a
// row has none) of the row at time, s, to its bucket.
void addtocourse(FlightCourse& course, double time,
                 const std::array<double, coursequantities>& values);

// The smallest arc, (start 0 to 360, width at most 360) deg, that holds two arcs; an arc
// of nan start is empty.
void mergearc(double& start, double& width, double otherstart, double otherwidth);

}  // namespace vestrel
