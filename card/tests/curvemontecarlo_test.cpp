// Does the handbook band cover the airplane's curve, and each point's +/- its correction, as
// often as they claim, once the errors the legs share are drawn too? Calibration flights of
// the example airplane flown in the forward model, each with its own temperature-probe error
// and altimeter error and each point with its own drift of the wind over its legs, all at the
// error budget's default sizes, on top of the reading errors; reduced and fitted as any card
// is. And points of mixed speed, whose legs' airspeeds differ on a steep curve. A fixed seed
// makes every run the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "card/handbook.h"
#include "card/reduce.h"
#include "core/angles.h"
#include "core/tests/draw.h"
#include "flowncard.h"
#include "solver/solver.h"
#include "solver/verdict.h"

namespace vestrel {
namespace {

// One leg flown at true indicated airspeed kias on heading in a wind (east, north, kt),
// read with the errors of sigmas and the shared ones: its temperature and altitude read off
// by the probe's and the altimeter's errors.
LegObservation flownleg(double kias, double c, double heading, double east, double north,
                        double alt, double tempF, const ReadingSigmas& sigmas, double tempoff,
                        double altoff, Draw& draw) {
  const double from = direction(-east, -north), speed = std::hypot(east, north);
  const auto [gs, track] = gndspeedtrack(kias + c, heading, alt, tempF, from, speed);
  return {gs + draw.normal(sigmas.groundspeed),
          kias + draw.normal(sigmas.kias),
          std::fmod(track + draw.normal(sigmas.track) + 360, 360),
          alt + altoff,
          tempF + tempoff,
          sigmas};
}

struct Coverage {
  int count = 0, within1 = 0, within2 = 0;
  void add(double off, double sigma) {
    ++count;
    if (std::fabs(off) <= sigma) ++within1;
    if (std::fabs(off) <= 2 * sigma) ++within2;
  }
  double one() const { return static_cast<double>(within1) / count; }
  double two() const { return static_cast<double>(within2) / count; }
};

void expectcovers(const Coverage& c, const char* what) {
  std::printf("%s: %d, within 1 sigma %.1f%%, 2 sigma %.1f%%\n", what, c.count, 100 * c.one(),
              100 * c.two());
  EXPECT_GE(c.one(), 0.62) << what;
  EXPECT_LE(c.one(), 0.80) << what;
  EXPECT_GE(c.two(), 0.91) << what;
  EXPECT_LE(c.two(), 0.99) << what;
}

struct Flights {
  const char* name;
  ReadingSigmas sigmas;  // of the readings, as the legs carry them
  int flights;
};

void PrintTo(const Flights& k, std::ostream* os) { *os << k.name; }

class WholeCalibration : public testing::TestWithParam<Flights> {};

// Flights of eight points at 60 to 130 KIAS, four-leg boxes at 4500 ft, each flight in its own
// wind, with its own probe and altimeter error drawn at the budget's sizes (2 F, 50 ft) and a
// drift of the wind over each point's legs (1 kt each way, linear from the first leg to the
// last). One sigma of the band covers the curve at the table's round speeds in 62 to 80% of
// them and two in 91 to 99%, and each point's +/- its own correction alike; few points are
// called off the curve.
TEST_P(WholeCalibration, BandAndPointsCoverTheTruth) {
  const Flights& k = GetParam();
  Draw draw(20240607);
  for (const char ch : std::string(k.name)) draw.bits.discard(static_cast<unsigned char>(ch));
  const ErrorBudget budget;
  Coverage band, points;
  int offcurve = 0, rows = 0;
  for (int flight = 0; flight < k.flights; ++flight) {
    const double windfrom = draw.uniform(0, 360), windspeed = draw.uniform(0, 25);
    const double east = -windspeed * std::sin(radians(windfrom)),
                 north = -windspeed * std::cos(radians(windfrom));
    const double tempoff = draw.normal(budget.tempF), altoff = draw.normal(budget.altft);
    const double start = draw.uniform(0, 360), alt = 4500, tempF = 45;
    std::vector<CardPoint> card;
    for (int p = 0; p < 8; ++p) {
      const double kias = 60 + 10 * p;
      const double driftx = draw.normal(budget.windkt), drifty = draw.normal(budget.windkt);
      CardPoint point{p + 1, 1, {1, 2, 3, 4}, {}, {}};
      for (int leg = 0; leg < 4; ++leg) {
        const double share = leg / 3.0, heading = start + 90 * leg + draw.uniform(-5, 5);
        point.legs.push_back(flownleg(kias, examplecurve(kias), heading, east + share * driftx,
                                      north + share * drifty, alt, tempF, k.sigmas, tempoff, altoff,
                                      draw));
      }
      card.push_back(point);
    }
    std::vector<CardRow> reduced = reducecard(card);
    const std::vector<ConfigFit> fits = fitcalibration(reduced);
    for (const CardRow& r : reduced) {
      ++rows;
      if (r.offcurve) ++offcurve;
      if (std::isfinite(r.c)) points.add(r.c - examplecurve(r.kias), r.csigma);
    }
    const CorrectionFit& fit = fits.front().fit;
    for (const double ias : roundspeeds(std::nearbyint(fit.kiaslow), std::nearbyint(fit.kiashigh)))
      band.add(fitvalue(fit, ias) - examplecurve(ias), fitsigma(fit, ias));
  }
  std::printf("%s: %d flights, %d of %d points off the curve\n", k.name, k.flights, offcurve, rows);
  expectcovers(band, "the handbook band");
  expectcovers(points, "the points' +/-");
  EXPECT_LE(offcurve, rows / 50);
}

const Flights flights[] = {
    {"TypedLegs", ReadingSigmas{}, 150},
    {"LogLikeLegs", ReadingSigmas{0.1, 1, 0.1}, 150},
};

std::string nameof(const testing::TestParamInfo<Flights>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(MonteCarlo, WholeCalibration, testing::ValuesIn(flights), nameof);

struct Mixed {
  const char* name;
  int legs;
  double (*curve)(double);
  int points;
};

void PrintTo(const Mixed& k, std::ostream* os) { *os << k.name; }

double steep(double kias) { return 2 - 0.1 * (kias - 60); }  // 1 kt less per 10 kt faster

class MixedSpeed : public testing::TestWithParam<Mixed> {};

// Points of a log's ordinary flying: legs at indicated airspeeds spread over 10 kt, read with
// a log's tight sigmas (0.1 kt, 1 deg, 0.1 kt), on a curve whose c changes 1 kt per 10 kt or
// on the example's. Each point's +/- (its readings' part: no shared error is drawn, and
// none is budgeted) covers the correction at the speed it is given at as a sigma claims: its
// legs weighed as its solve weighs them, not their mean.
TEST_P(MixedSpeed, PointsCoverTheirCorrection) {
  const Mixed& k = GetParam();
  Draw draw(20240608);
  for (const char ch : std::string(k.name)) draw.bits.discard(static_cast<unsigned char>(ch));
  const ReadingSigmas sigmas{0.1, 1, 0.1};
  std::vector<CardPoint> card;
  for (int p = 0; p < k.points; ++p) {
    const double low = draw.uniform(60, 120), windfrom = draw.uniform(0, 360);
    const double windspeed = draw.uniform(0, 25), start = draw.uniform(0, 360);
    const double east = -windspeed * std::sin(radians(windfrom)),
                 north = -windspeed * std::cos(radians(windfrom));
    CardPoint point{p + 1, 1, {}, {}, {}};
    point.mixedspeed = true;
    double heading = start;
    for (int leg = 0; leg < k.legs; ++leg) {
      // The slowest and the fastest leg 10 kt apart, the others between, on tracks turned
      // by 40 to 140 deg from one leg to the next, as ordinary flying turns.
      const double kias = leg == 0 ? low : leg == 1 ? low + 10 : low + draw.uniform(0, 10);
      heading += leg == 0 ? 0 : draw.uniform(40, 140);
      point.legnumbers.push_back(leg + 1);
      point.legs.push_back(
          flownleg(kias, k.curve(kias), heading, east, north, 4500, 45, sigmas, 0, 0, draw));
    }
    card.push_back(point);
  }
  std::vector<CardRow> rows = reducecard(card);
  applybudget(rows, ErrorBudget{0, 0, 0});
  Coverage covered, onec;
  for (const CardRow& r : rows)
    if (std::isfinite(r.c)) covered.add(r.c - k.curve(r.kias), r.csigma);
  // What one c through the legs gives, at their mean airspeed, with the verdict's sigma.
  for (const CardPoint& point : card) {
    const PointVerdict v = pointverdict(point.legs, PointFlown::mixedspeed);
    if (v.reported) onec.add(v.state[2] - k.curve(v.kias), v.csigma);
  }
  std::printf("%s, one c at the legs' mean: within 1 sigma %.1f%%, 2 sigma %.1f%%\n", k.name,
              100 * onec.one(), 100 * onec.two());
  expectcovers(covered, k.name);
}

const Mixed mixed[] = {
    {"ThreeLegsSteep", 3, steep, 600},
    {"FourLegsSteep", 4, steep, 600},
    {"FiveLegsSteep", 5, steep, 600},
    {"FourLegsExampleCurve", 4, examplecurve, 600},
};

std::string mixedname(const testing::TestParamInfo<Mixed>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(MonteCarlo, MixedSpeed, testing::ValuesIn(mixed), mixedname);

}  // namespace
}  // namespace vestrel
