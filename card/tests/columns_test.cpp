// The card's columns: the header row of the pilot's units, and the one writing of a card,
// which the window's Save and the cards of a log's or a track's legs share.
#include "card/columns.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "card/card.h"
#include "core/checkedmath.h"

namespace vestrel {
namespace {

// The header a card of given units is written under, read back as those units.
TEST(CardHeader, NamesTheUnits) {
  const struct {
    Units units;
    const char* header;
  } rows[] = {
      {{}, "point,leg,kias,gs,track,oat_f,alt_ft"},
      {{SpeedUnit::mph, SpeedUnit::mph, TemperatureUnit::C, AltitudeUnit::m},
       "point,leg,ias_mph,gs_mph,track,oat_c,alt_m"},
      {{SpeedUnit::kmh, SpeedUnit::kt, TemperatureUnit::F, AltitudeUnit::m},
       "point,leg,ias_kmh,gs,track,oat_f,alt_m"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(cardheaderrow(r.units), r.header);
    const std::string card = cardheaderrow(r.units) +
                             "\n1,1,90,80,0,45,500\n1,2,90,99,120,45,500\n1,3,90,95,240,45,500\n";
    EXPECT_TRUE(parsecard(card, "card.csv")[0].units == r.units) << r.header;
  }
}

// The window's one point as its boxes hold it: each leg's indicated airspeed, ground speed,
// track, temperature and altitude as typed in units, taken to kt, deg F and ft as the window
// takes them, with the leg's sigmas in kt and deg.
CardPoint boxed(const std::vector<std::array<double, 5>>& typed, const Units& u,
                const ReadingSigmas& sigma = {}) {
  CardPoint p{1, 0, {}, {}, u, {}};
  for (const std::array<double, 5>& t : typed) {
    p.legnumbers.push_back(static_cast<int>(p.legs.size()) + 1);
    p.legs.push_back({speedtokt(t[1], u.groundspeed), speedtokt(t[0], u.airspeed), t[2],
                      alttoft(t[4], u.altitude), temptoF(t[3], u.temperature), sigma});
  }
  return p;
}

// The cards the window's Save writes of its boxes, in each of its units, with a leg's own
// sigmas where an opened file gave them (in the speeds' unit), byte for byte.
TEST(CardText, WritesTheWindowsSave) {
  const Units mphcm{SpeedUnit::mph, SpeedUnit::mph, TemperatureUnit::C, AltitudeUnit::m};
  const Units kmh{SpeedUnit::kmh, SpeedUnit::kmh, TemperatureUnit::F, AltitudeUnit::ft};
  const Units mph{SpeedUnit::mph, SpeedUnit::mph, TemperatureUnit::F, AltitudeUnit::ft};
  const struct {
    const char* name;
    CardPoint point;
    bool sigmas;
    std::string card;
  } cases[] = {
      {"kt, three legs",
       boxed({{86.9, 78, 3, 48, 2500}, {86.9, 98, 117, 48, 2500}, {86.9, 81, 233, 48, 2500}}, {}),
       false,
       "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,86.9,78.0,3.0,48.0,2500\n"
       "1,2,86.9,98.0,117.0,48.0,2500\n1,3,86.9,81.0,233.0,48.0,2500\n"},
      {"mph, deg C and m, four legs",
       boxed({{100, 89.8, 3, 8.89, 762},
              {100, 112.8, 117, 8.89, 762},
              {100, 93.2, 233, 8.89, 762},
              {100, 84, 299, 8.89, 762}},
             mphcm),
       false,
       "point,leg,ias_mph,gs_mph,track,oat_c,alt_m\n"
       "1,1,100.0,89.8,3.0,8.89,762.0\n1,2,100.0,112.8,117.0,8.89,762.0\n"
       "1,3,100.0,93.2,233.0,8.89,762.0\n1,4,100.0,84.0,299.0,8.89,762.0\n"},
      {"km/h, four legs",
       boxed({{160.9, 144.5, 3, 48, 2500},
              {160.9, 181.5, 117, 48, 2500},
              {160.9, 150, 233, 48, 2500},
              {160.9, 135.2, 299, 48, 2500}},
             kmh),
       false,
       "point,leg,ias_kmh,gs_kmh,track,oat_f,alt_ft\n"
       "1,1,160.9,144.5,3.0,48.0,2500\n1,2,160.9,181.5,117.0,48.0,2500\n"
       "1,3,160.9,150.0,233.0,48.0,2500\n1,4,160.9,135.2,299.0,48.0,2500\n"},
      {"mph, a card's own sigmas",
       boxed({{100, 89.8, 3, 48, 2500}, {100, 112.8, 117, 48, 2500}, {100, 93.2, 233, 48, 2500}},
             mph, {0.1, 0.5, 0.1}),
       true,
       "point,leg,ias_mph,gs_mph,track,oat_f,alt_ft,gs_sd_mph,track_sd,ias_sd_mph\n"
       "1,1,100.0,89.8,3.0,48.0,2500,0.12,0.50,0.12\n"
       "1,2,100.0,112.8,117.0,48.0,2500,0.12,0.50,0.12\n"
       "1,3,100.0,93.2,233.0,48.0,2500,0.12,0.50,0.12\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cardtext({c.point}, c.point.units, c.sigmas), c.card) << c.name;
    // And it reads back as the boxes held it.
    const std::vector<CardPoint> read = parsecard(c.card, "saved.csv");
    ASSERT_EQ(read.size(), 1u) << c.name;
    EXPECT_TRUE(read[0].units == c.point.units) << c.name;
    for (std::size_t k = 0; k < read[0].legs.size(); ++k) {
      const LegObservation &got = read[0].legs[k], &want = c.point.legs[k];
      EXPECT_NEAR(got.kias, want.kias, 1e-9) << c.name;
      EXPECT_NEAR(got.groundspeed, want.groundspeed, 1e-9) << c.name;
      EXPECT_NEAR(got.tempF, want.tempF, 1e-9) << c.name;
      EXPECT_NEAR(got.pressAlt, want.pressAlt, 1e-9) << c.name;
    }
  }
}

// Comments where they were asked for, one "# " a line; the configuration last, commas and
// all, and an empty cell for a point without one; a value that rounds to nothing without a
// sign; a value or a sigma that is not there an empty cell; and every leg under its own number.
TEST(CardText, WritesCommentsConfigurationsAndEmptyCells) {
  const ReadingSigmas own{0.25, 1.5, nan};
  CardPoint flapped{7, 0, {1, 2, 4}, {}, {}, "flaps 10, gear down"};
  flapped.legs = {{80, 90, 10, 4500, 31.995, own},
                  {99.96, 90, 130.04, 4500.4, 45, own},
                  {85, 90, 250, -0.1, 45, own}};
  CardPoint clean{8, 0, {1, 2, 3}, {}, {}, ""};
  clean.legs = {
      {80, nan, 0, nan, nan, {}}, {100, nan, 120, nan, nan, {}}, {90, nan, 240, nan, nan, {}}};
  CardComments comments;
  comments.head = "Speed points of a test\n\nflown on 4 May\n";
  comments.points = {"point 7: mixed speed"};
  comments.legs = {{"leg one", "leg two\nin two lines", ""}};
  comments.tail = "The rest left out.";
  const Units metric{SpeedUnit::kt, SpeedUnit::kt, TemperatureUnit::C, AltitudeUnit::m};
  EXPECT_EQ(cardtext({flapped, clean}, metric, true, comments),
            "# Speed points of a test\n#\n# flown on 4 May\n"
            "point,leg,kias,gs,track,oat_c,alt_m,gs_sd,track_sd,ias_sd,config\n"
            "# point 7: mixed speed\n"
            "# leg one\n7,1,90.0,80.0,10.0,0.00,1371.6,0.25,1.50,,flaps 10, gear down\n"
            "# leg two\n# in two lines\n"
            "7,2,90.0,100.0,130.0,7.22,1371.7,0.25,1.50,,flaps 10, gear down\n"
            "7,4,90.0,85.0,250.0,7.22,0.0,0.25,1.50,,flaps 10, gear down\n"
            "8,1,,80.0,0.0,,,0.50,1.00,0.50,\n8,2,,100.0,120.0,,,0.50,1.00,0.50,\n"
            "8,3,,90.0,240.0,,,0.50,1.00,0.50,\n"
            "# The rest left out.\n");
  // Without sigmas or configurations, and without comments, the plain card.
  flapped.config.clear();
  EXPECT_EQ(cardtext({flapped}, {}, false),
            "point,leg,kias,gs,track,oat_f,alt_ft\n7,1,90.0,80.0,10.0,32.0,4500\n"
            "7,2,90.0,100.0,130.0,45.0,4500\n7,4,90.0,85.0,250.0,45.0,0\n");
}

}  // namespace
}  // namespace vestrel
