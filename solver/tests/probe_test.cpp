#include "solver/probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "airspeed/airspeed.h"

namespace vestrel {
namespace {

using Legs = std::vector<LegObservation>;

// Legs flown in the forward model at calibrated kias + c, 4500 ft and 45 F, in a wind of 15 kt
// from 240, each with the temperature a probe of recovery reads on it.
Legs probedlegs(const std::vector<double>& headings, double kias, double c, double recovery) {
  Legs legs;
  for (double heading : headings) {
    const auto [gs, track] = gndspeedtrack(kias + c, heading, 4500, 45, 240, 15);
    legs.push_back({gs, kias, track, 4500, indicatedtemperature(45, kias + c, 4500, recovery)});
  }
  return legs;
}

// A panel gauge's temperature typed as the air's moves c by -0.14, -0.46 and -1.09 kt at 80,
// 120 and 160 kt for a probe that reads the whole ram rise, and by some 0.8 of it for one that
// reads the usual share; read as indicated with the probe's recovery, the legs give back the c
// flown, a curved airplane's too (whose legs' ram rise is that of its calibrated airspeed, not
// its indicated), with three legs or five.
TEST(ProbedVerdict, TakesTheRamRiseOff) {
  const struct {
    double kias, c, recovery;
    int legs;
    double shift;  // of c, kt, the probe's reading taken as the air's
  } cases[] = {
      {80, 0, 1, 3, -0.14},        {120, 0, 1, 3, -0.46},
      {160, 0, 1, 3, -1.09},       {120, 0, proberecovery, 3, -0.37},
      {160, -2.5, 1, 5, -1.04},    {80, 0.22, proberecovery, 5, -0.11},
      {120, -2.42, 0.9, 3, -0.39},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.kias << " KIAS, c " << k.c << ", recovery " << k.recovery
                                    << ", " << k.legs << " legs");
    const Legs legs = probedlegs(
        k.legs == 3 ? std::vector<double>{0, 120, 240} : std::vector<double>{0, 72, 144, 216, 288},
        k.kias, k.c, k.recovery);
    const ProbedVerdict asread = probedverdict(legs, PointFlown::onespeed, {});
    EXPECT_NEAR(asread.verdict.state[2], k.c + k.shift, 0.005);
    EXPECT_EQ(asread.legs[0].tempF, legs[0].tempF);
    const ProbedVerdict probed =
        probedverdict(legs, PointFlown::onespeed, {OatReading::indicated, k.recovery});
    ASSERT_TRUE(probed.verdict.reported);
    EXPECT_NEAR(probed.verdict.state[2], k.c, 1e-6);
    for (const LegObservation& l : probed.legs) EXPECT_NEAR(l.tempF, 45, 1e-6);
    EXPECT_NEAR(probed.verdict.tempF, 45, 1e-6);
  }
}

// A point that gives no c keeps its legs' temperatures taken off at c = 0; a solve that fails
// throws as the verdict's does.
TEST(ProbedVerdict, WithoutACorrection) {
  Legs legs = probedlegs({0, 90, 180, 270}, 120, 0, 1);
  legs[1].groundspeed += 10;  // no one leg to blame among four
  const TemperatureProbe probe{OatReading::indicated, 1};
  const ProbedVerdict probed = probedverdict(legs, PointFlown::onespeed, probe);
  ASSERT_FALSE(probed.verdict.reported);
  for (std::size_t i = 0; i < legs.size(); ++i)
    EXPECT_EQ(probed.legs[i].tempF,
              statictemperature(legs[i].tempF, legs[i].kias, legs[i].pressAlt, 1));
  Legs cold = legs;
  cold[0].tempF = -500;  // below absolute zero
  EXPECT_THROW(probedverdict(cold, PointFlown::onespeed, probe), std::domain_error);
}

}  // namespace
}  // namespace vestrel
