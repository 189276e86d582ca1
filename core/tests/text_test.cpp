#include "core/text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/angles.h"

namespace vestrel {
namespace {

TEST(Texts, FixedTextRoundsLikePrintf) {
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } rows[] = {
      {86.5, 3, 0, " 86"},       {87.5, 3, 0, " 88"}, {0.5, 3, 0, "  0"},  {2500, 4, 0, "2500"},
      {14500, 4, 0, "14500"},    {0, 4, 0, "   0"},   {2.25, 3, 1, "2.2"}, {-NAN, 4, 0, " nan"},
      {-INFINITY, 3, 1, "-inf"}, {-0.4, 3, 0, " -0"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(fixedtext(r.value, r.width, r.decimals), r.text);
  }
}

// A number that rounds to nothing takes no sign; one that does not keeps it.
TEST(Texts, NumberTextNeverShowsMinusZero) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } rows[] = {
      {-0.04, 1, "0.0"}, {-0.0, 0, "0"},   {-0.05, 1, "-0.1"}, {-0.4, 0, "0"},
      {-0.6, 0, "-1"},   {2.25, 1, "2.2"}, {-NAN, 2, "nan"},   {-INFINITY, 1, "-inf"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(numbertext(r.value, r.decimals), r.text);
  }
}

TEST(Texts, LowercaseTouchesOnlyAsciiCapitals) {
  EXPECT_EQ(lowercase("Lcl Time"), "lcl time");
  EXPECT_EQ(lowercase("OAT_\xC3\x89"), "oat_\xC3\x89");  // UTF-8 bytes unchanged
}

TEST(Angles, DirectionAndDifference) {
  const struct {
    double east, north, direction;
  } directions[] = {{0, 1, 0}, {-0.0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}};
  for (const auto& r : directions) {
    SCOPED_TRACE(r.direction);
    EXPECT_NEAR(direction(r.east, r.north), r.direction, 1e-12);
    EXPECT_FALSE(std::signbit(direction(r.east, r.north)));
  }
  EXPECT_EQ(direction(-1e-300, 1), 360);  // a hair west of north
  const struct {
    double a, b, difference;
  } differences[] = {{350, 10, 20}, {10, 350, 20}, {0, 180, 180}, {-90, 270, 0}, {720, 45, 45}};
  for (const auto& r : differences) {
    SCOPED_TRACE(std::to_string(r.a) + " and " + std::to_string(r.b));
    EXPECT_EQ(angledifference(r.a, r.b), r.difference);
  }
  EXPECT_EQ(radians(180), pi);
  EXPECT_EQ(degrees(pi), 180);
}

}  // namespace
}  // namespace vestrel
