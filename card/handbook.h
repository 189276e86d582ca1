// The table that goes into the pilot's operating handbook: calibrated airspeed at round
// indicated airspeeds, read from each configuration's curve within the speeds it was flown
// at, with the curve's one sigma and the altimeter correction at a few pressure altitudes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "card/reduce.h"
#include "core/units.h"

namespace vestrel {

// Round speeds every handbookstep of the card's unit of airspeed, or every handbookwidestep
// where the fitted range spans more than handbookwidespan; past handbookrowsmost rows a
// configuration (a range of hundreds of knots) the next of 20, 50, 100... instead.
constexpr double handbookstep = 5;
constexpr double handbookwidestep = 10;
constexpr double handbookwidespan = 60;
constexpr std::size_t handbookrowsmost = 25;

// The pressure altitudes of the altimeter corrections: sea level, 5,000 and 10,000 ft, or
// sea level, 1,500 and 3,000 m.
constexpr std::size_t handbookaltitudecount = 3;
constexpr std::array<double, handbookaltitudecount> handbookaltitudesft{0, 5000, 10000};
constexpr std::array<double, handbookaltitudecount> handbookaltitudesm{0, 1500, 3000};

// Those in unit.
constexpr const std::array<double, handbookaltitudecount>& handbookaltitudes(AltitudeUnit unit) {
  return unit == AltitudeUnit::m ? handbookaltitudesm : handbookaltitudesft;
}

struct HandbookRow {
  std::string config;  // as the rows name it; empty: the default
  double ias;          // a round indicated airspeed, in the card's unit of airspeed
  double cas;          // calibrated airspeed from the configuration's curve, in that unit
  double cassigma;     // the curve's one sigma there, in that unit
  // At each of handbookaltitudes, in the card's unit of altitude: what to add to the
  // indicated altitude when the whole airspeed error is static-source error.
  std::array<double, handbookaltitudecount> dh;
};

// The step between round speeds over a fitted range of span, in the card's unit.
double handbookstepfor(double span);

// The round speeds from low to high, both in the card's unit, none beyond them: a speed
// within a hair (the last bits of a conversion) of an end is within.
std::vector<double> roundspeeds(double low, double high);

// The rows of each configuration of fits (fitbyconfig of rows), in their order, each from
// the round speeds of its fitted range; a configuration without a fit has none. Units are
// those of the rows' card.
std::vector<HandbookRow> handbook(const std::vector<CardRow>& rows,
                                  const std::vector<ConfigFit>& fits);

}  // namespace vestrel
