#include <gtest/gtest.h>

#include "solver/solver.h"

namespace {
long conversions = 0;
}

// Link-time wrapper of vestrel::KCAStoKTAS(double, double, double).
extern "C" double __real__ZN7vestrel10KCAStoKTASEddd(double, double, double);
extern "C" double __wrap__ZN7vestrel10KCAStoKTASEddd(double kcas, double pressAlt, double tempF) {
  ++conversions;
  return __real__ZN7vestrel10KCAStoKTASEddd(kcas, pressAlt, tempF);
}

namespace vestrel {
namespace {

TEST(EvaluationCount, EverySolveMakes21By100ResidualEvaluations) {
  const struct {
    const char* name;
    State start;
    LegObservation leg1, leg2, leg3;
  } rows[] = {
      {"first worked example",
       {0, 0, 0},
       {78, 86.9, 3, 2500, 48},
       {98, 86.9, 117, 2500, 48},
       {81, 86.9, 233, 2500, 48}},
      {"already exact at the start",
       {0, 0, -5},
       {100, 105, 0, 0, 59},
       {100, 105, 120, 0, 59},
       {100, 105, 240, 0, 59}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    conversions = 0;
    solvevestrel(r.start[0], r.start[1], r.start[2], r.leg1, r.leg2, r.leg3);
    EXPECT_EQ(conversions, 21 * 100);
  }
}

TEST(EvaluationCount, OneJacobianIs21Residuals) {
  conversions = 0;
  rsdjacobian(0, 0, 0, 78, 86.9, 3, 2500, 48, 98, 86.9, 117, 2500, 48, 81, 86.9, 233, 2500, 48);
  EXPECT_EQ(conversions, 21);
}

}  // namespace
}  // namespace vestrel
