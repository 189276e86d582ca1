// The table that goes into the pilot's operating handbook: calibrated airspeed at round
// indicated airspeeds, read from each configuration's curve within the speeds it was flown
// at, with the curve's one sigma and the altimeter correction at a few pressure altitudes.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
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
  // The parts of cassigma (BandPart), whose squares sum to its square, in that unit.
  double readings = 0, wind = 0, shared = 0;
  double limit = 0;  // what the airworthiness rule allows there (limitat), in that unit
};

// The airworthiness rule of light airplanes: the system error, position error included and
// the airspeed indicator's own calibration error left out, may not exceed 3% of the
// calibrated airspeed or 5 kt, whichever is greater, from 1.3 VS1 to VNE (or VMO) flaps up
// and from 1.3 VS1 to VFE flaps down. Vestrel's c includes the indicator's own error: a pass
// is conservative.
constexpr double limitshare = 0.03;
constexpr double limitfloorkt = 5;

// The error the rule allows at a calibrated airspeed, kt.
double limitat(double kcas);

// The speeds the rule asks a configuration to be held to, indicated, kt: for the
// configuration named, or for every one without a range of its own where all is set.
struct LimitRange {
  std::string config;
  bool all = true;
  double low, high;
};

// A configuration held to the rule over the speeds its curve spans, within those it is asked
// for where they are given. The curve is read at fine steps: where its error takes the
// largest share of what the rule allows with two sigma of the curve added, that error and that
// bound; within where the bound is within everywhere, over where the curve's own error is
// over somewhere, and not shown within where only the bound is.
enum class LimitVerdict { nofit, within, notshown, over };

struct LimitCheck {
  std::string config;
  LimitVerdict verdict = LimitVerdict::nofit;
  double low = 0, high = 0;  // indicated airspeeds held to the rule, kt
  // Those asked (LimitRange), kt; nan where none is given.
  double asklow = std::numeric_limits<double>::quiet_NaN();
  double askhigh = std::numeric_limits<double>::quiet_NaN();
  double at = 0;       // the indicated airspeed where the bound takes the largest share, kt
  double error = 0;    // |c| there, kt
  double percent = 0;  // that of the calibrated airspeed there, %
  double bound = 0;    // |c| + 2 sigma there, kt
  double allowed = 0;  // what the rule allows there, kt
  // Where the curve's own error is over the rule (verdict over), kt.
  double overlow = std::numeric_limits<double>::quiet_NaN();
  double overhigh = std::numeric_limits<double>::quiet_NaN();
};

// Steps a fitted range is read at: fine enough that the largest error lies within a hair of
// one, few enough to cost nothing.
constexpr int limitsteps = 1000;

// Each configuration of fits held to the rule, in their order, within the range of ranges
// that names it, or else the one for all; a range it does not reach checks nothing
// (LimitVerdict::nofit, with the range asked).
std::vector<LimitCheck> limitchecks(const std::vector<ConfigFit>& fits,
                                    const std::vector<LimitRange>& ranges = {});

// The step between round speeds over a fitted range of span, in the card's unit.
double handbookstepfor(double span);

// The round speeds from low to high, both in the card's unit, none beyond them: a speed
// within a hair (the last bits of a conversion) of an end is within.
std::vector<double> roundspeeds(double low, double high);

// The rows of each configuration of fits (fitbyconfig of rows), in their order, each from
// the round speeds of its fitted range as its text shows it, to the whole unit; a
// configuration without a fit has none. Units are those of the rows' card.
std::vector<HandbookRow> handbook(const std::vector<CardRow>& rows,
                                  const std::vector<ConfigFit>& fits);

}  // namespace vestrel
