// A calibration flight planned: the tracks turned off the wind, the options' texts read, and
// the empty test card that the card reader takes once it is filled in.
#include "card/plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "card/card.h"
#include "core/angles.h"
#include "flowncard.h"

namespace vestrel {
namespace {

TEST(PlanTracks, ThreeApartOrABoxTurnedOffTheWind) {
  const struct {
    int legs;
    std::optional<PlanWind> wind;
    std::vector<int> tracks;
  } cases[] = {
      {3, std::nullopt, {360, 120, 240}},          {4, std::nullopt, {360, 90, 180, 270}},
      {3, PlanWind{240, 15}, {270, 30, 150}},      {4, PlanWind{240, 15}, {285, 15, 105, 195}},
      {4, PlanWind{357, 20}, {40, 130, 220, 310}},  // 402 deg: round the compass, to 5 deg
      {3, PlanWind{330, 10}, {360, 120, 240}},      // north is 360
      {4, PlanWind{360, 10}, {45, 135, 225, 315}}, {3, PlanWind{0, 0}, {30, 150, 270}},
  };
  for (const auto& c : cases) EXPECT_EQ(plantracks(c.legs, c.wind), c.tracks) << c.legs << " legs";
}

// Whatever the wind, no leg lies within 30 deg (three legs) or 45 deg (four) of straight into
// or down it, but for the rounding to plantrackstep.
TEST(PlanTracks, NoLegIntoOrDownAnyWind) {
  for (const int legs : {3, 4}) {
    const double off = legs == 3 ? 30 : 45;
    for (double from = 0; from < 360; from += 0.5) {
      const std::vector<int> tracks = plantracks(legs, PlanWind{from, 20});
      ASSERT_EQ(tracks.size(), static_cast<std::size_t>(legs));
      for (const int t : tracks) {
        EXPECT_TRUE(t >= 1 && t <= 360) << t;
        EXPECT_EQ(t % plantrackstep, 0) << t;
        const double into = angledifference(t, from), down = angledifference(t, from + 180);
        EXPECT_GE(std::min(into, down), off - plantrackstep / 2.0 - 1e-9)
            << legs << " legs, wind from " << from << ", track " << t;
      }
    }
  }
}

TEST(PlanTexts, SpeedsAndWind) {
  EXPECT_EQ(readplanspeeds("60,70, 80.5"), (std::vector<double>{60, 70, 80.5}));
  std::string most;
  for (std::size_t i = 0; i < planpointsmost; ++i) most += (i ? "," : "") + std::to_string(60 + i);
  EXPECT_EQ(readplanspeeds(most).size(), planpointsmost);
  for (const std::string& bad :
       std::vector<std::string>{"", "60,,70", "0", "60,-70", "1000", "sixty", most + ",90"})
    EXPECT_THROW(readplanspeeds(bad), std::invalid_argument) << bad;
  const PlanWind w = readplanwind("240/15");
  EXPECT_EQ(w.from, 240);
  EXPECT_EQ(w.speed, 15);
  EXPECT_EQ(readplanwind(" 360 / 0 ").from, 360);
  for (const char* bad : {"240", "240/", "/15", "361/15", "240/-1", "240/1000", "w/15", "240/15/3"})
    EXPECT_THROW(readplanwind(bad), std::invalid_argument) << bad;
  EXPECT_EQ(tracktext(15), "015");
  EXPECT_EQ(tracktext(360), "360");
}

// Filled in with what the flight read, the empty card is a card of the plan's points and legs,
// in the plan's units, and its comments give the airplane the plan names.
TEST(PlanCard, FilledInReadsAsACard) {
  Plan plan;
  plan.speeds = {80, 100};
  plan.legs = 4;
  plan.units = {SpeedUnit::mph, SpeedUnit::mph, TemperatureUnit::C, AltitudeUnit::m};
  plan.title = "N54321 ports";
  plan.airplane.aircraft = "N54321";
  plan.airplane.staticsource = "fuselage ports";
  const std::string empty = plancard(plan);
  EXPECT_EQ(empty,
            "# title: N54321 ports\n"
            "# aircraft: N54321\n"
            "# static source: fuselage ports\n"
            "# Kneeboard card of 2 speed points, 4 legs each on a box. Type each leg's readings\n"
            "# into its row: IAS, GPS ground speed and track, OAT and pressure altitude (the\n"
            "# altimeter at 29.92 inHg, 1013 hPa).\n"
            "point,leg,ias_mph,gs_mph,track,oat_c,alt_m\n"
            "# point 1: hold 80 mph IAS; tracks 360, 090, 180, 270\n"
            "1,1,,,,,\n1,2,,,,,\n1,3,,,,,\n1,4,,,,,\n"
            "# point 2: hold 100 mph IAS; tracks 360, 090, 180, 270\n"
            "2,1,,,,,\n2,2,,,,,\n2,3,,,,,\n2,4,,,,,\n");
  EXPECT_THROW(parsecard(empty, "plan.csv"), std::runtime_error);  // nothing typed in yet

  std::string filled;
  for (std::size_t at = 0, end; (end = empty.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = empty.substr(at, end - at);
    if (line.size() > 4 && line.compare(line.size() - 5, 5, ",,,,,") == 0) {
      const int point = line[0] - '0', leg = line[2] - '0';
      line = line.substr(0, 4) + (point == 1 ? "80" : "100") + "," + std::to_string(90 + 10 * leg) +
             "," + std::to_string(90 * (leg - 1)) + ",7,1372";
    }
    filled += line + "\n";
  }
  const std::vector<CardPoint> points = parsecard(filled, "plan.csv");
  ASSERT_EQ(points.size(), 2u);
  for (const CardPoint& p : points) {
    EXPECT_EQ(p.legnumbers, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(p.units.airspeed, SpeedUnit::mph);
    EXPECT_NEAR(p.legs[0].tempF, 44.6, 1e-9);  // 7 C
  }
  const CardHeading heading = cardheading(filled);
  EXPECT_EQ(heading.title, "N54321 ports");
  EXPECT_EQ(heading.identity.aircraft, "N54321");
  EXPECT_EQ(heading.identity.staticsource, "fuselage ports");
}

// Without speeds, the points whose airspeeds the pilot writes in.
TEST(PlanCard, BlankSpeeds) {
  Plan plan;
  plan.legs = 3;
  EXPECT_EQ(planpointcount(plan), planblankpoints);
  const std::string card = plancard(plan);
  EXPECT_NE(card.find("# point 8: hold the airspeed written on the kneeboard card; tracks 360, "
                      "120, 240\n8,1,,,,,\n8,2,,,,,\n8,3,,,,,\n"),
            std::string::npos)
      << card;
  EXPECT_EQ(card.find("9,1"), std::string::npos);
}

}  // namespace
}  // namespace vestrel
