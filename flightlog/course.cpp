#include "flightlog/course.h"

#include <cmath>
#include <limits>

#include "core/checkedmath.h"

namespace vestrel {

namespace {

// Degrees clockwise from a to b, 0 to 360.
double clockwise(double a, double b) {
  const double d = std::fmod(b - a, 360.0);
  return d < 0 ? d + 360 : d;
}

// Bucket b takes in the values of other. The track's arc is kept as (low, width) in the
// low and high of the track, width = high - low.
void mergebucket(CourseBucket& b, const CourseBucket& other) {
  for (int q = 0; q < coursequantities; ++q) {
    if (q == coursetrack) {
      double width = b.high[q] - b.low[q];
      mergearc(b.low[q], width, other.low[q], other.high[q] - other.low[q]);
      b.high[q] = b.low[q] + width;
    } else {
      b.low[q] = std::fmin(b.low[q], other.low[q]);
      b.high[q] = std::fmax(b.high[q], other.high[q]);
    }
  }
}

CourseBucket emptybucket() {
  CourseBucket b;
  b.low.fill(nan);
  b.high.fill(nan);
  return b;
}

}  // namespace

void mergearc(double& start, double& width, double otherstart, double otherwidth) {
  if (std::isnan(otherstart)) return;
  if (std::isnan(start)) {
    start = otherstart, width = otherwidth;
    return;
  }
  // The arc from either start that reaches round the other arc; the shorter wins.
  const double fromthis = std::fmax(width, clockwise(start, otherstart) + otherwidth);
  const double fromother = std::fmax(otherwidth, clockwise(otherstart, start) + width);
  if (fromother < fromthis) start = otherstart;
  width = std::fmin(360.0, std::fmin(fromthis, fromother));
}

void addtocourse(FlightCourse& course, double time,
                 const std::array<double, coursequantities>& values) {
  if (std::isnan(course.start)) course.start = std::floor(time);
  const double offset = std::fmax(0.0, time - course.start);
  while (offset / course.width >= static_cast<double>(coursebuckets)) {
    // Full: each bucket takes in its right neighbour, and covers twice the time.
    const std::size_t n = course.buckets.size();
    for (std::size_t i = 0; i < n; i += 2) {
      CourseBucket merged = course.buckets[i];
      if (i + 1 < n) mergebucket(merged, course.buckets[i + 1]);
      course.buckets[i / 2] = merged;
    }
    course.buckets.resize((n + 1) / 2);
    course.width *= 2;
  }
  const auto index = checkedinteger<std::size_t>(offset / course.width);
  if (index >= course.buckets.size()) course.buckets.resize(index + 1, emptybucket());
  CourseBucket row = emptybucket();
  row.low = values;
  row.high = values;
  mergebucket(course.buckets[index], row);
}

}  // namespace vestrel
