// A whole card reduced: one row per speed point, the altimeter correction the same
// static-source error causes, and a curve of the correction against indicated airspeed.
//
// Each point's c carries two kinds of error: its legs' readings, which differ from leg to leg
// and from point to point, and the errors of the error budget (ErrorBudget), which the legs
// share: the temperature probe's, the same on every point of the airplane's files; the
// altimeter's, the same on every point of one file (one flight); and a drift of the wind over
// a point's legs, its own. Each row keeps what those move its c by, so that a curve can be
// fitted with the points' whole covariance, the shared errors tying them together.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "card/card.h"
#include "solver/probe.h"

namespace vestrel {

// The error budget: one sigma of each error the legs of a point share, which no scatter of
// the legs can show. The defaults:
// - The temperature probe, 2 F: an outside-air gauge is read to a degree or two and a probe
//   in the sun or near the engine reads high by as much; one probe, so the same on every
//   point of the airplane's files. 2 F moves c by about 0.1% of the airspeed.
// - The altimeter, 50 ft: the instrument's own scale error (a sensitive altimeter is allowed
//   some 20 to 30 ft near the ground, more higher up) and the setting's hundredth of an inch
//   (10 ft) held for a flight, so the same on every point of one file.
// - A drift of the wind over a point's legs, 1 kt east and 1 kt north between its first leg
//   and its last, linearly in time between them: a few minutes in the smooth air a
//   calibration is flown in; each point's own.
constexpr double budgettempF = 2;
constexpr double budgetaltft = 50;
constexpr double budgetwindkt = 1;

struct ErrorBudget {
  double tempF = budgettempF;    // deg F
  double altft = budgetaltft;    // ft
  double windkt = budgetwindkt;  // kt, in each of east and north
};

// A leg of a point as it was read, for an inspector to work the point again by hand: its
// number on the card, its readings (kt, deg F and ft, the temperature as read) with their
// sigmas, whether the point's c stands on it (a suspect leg left out does not, nor any leg of
// a point without a c), and the clock
// where it began where the record tells it (a log's, a track's); empty for a card's leg.
struct RowLeg {
  int number;
  LegObservation reading;
  bool used = false;
  std::string start{};
};

// A point's row renders its verdict (solver/verdict.h): the numbers of the legs it stands
// on, and its warnings in the same order as the window gives them.
struct CardRow {
  int point;    // the card's number of the point
  int legs;     // 3 to 8, as on the card
  double kias;  // indicated airspeed of the legs used, kt: their mean, or where they were
                // flown at different airspeeds, the speed their solve weighs them to (kiasspread)
  double c;     // correction, KCAS = KIAS + c, kt; nan when the legs disagree
  // Its one sigma, kt: the root sum of squares of its parts below, the readings' and the error
  // budget's.
  double csigma;
  double kcas, ktas;           // at the mean altitude and temperature, kt
  double windfrom, windspeed;  // deg (the direction it blows from) and kt
  double alt;                  // mean pressure altitude of the legs used, ft
  double dh;                   // altimeter correction, ft: add it to the indicated altitude
  std::string warning;         // short words joined by "; ", empty when none
  std::string note;            // why the point has no correction, or why it is left out of
                               // the curve (offcurve); empty when neither
  // Lines the table prints under the point's: each three-leg combination's c, in the card's
  // leg numbers and unit, where four legs were judged by them, and what the legs cannot tell.
  std::vector<std::string> details{};
  bool fitted;    // its c is fit to read a curve from
  Units units{};  // the card's, for the texts: the numbers above stay in kt and ft
  // Mean temperature of the legs used, deg F: the air's, where the legs read a probe's (the ram
  // rise taken off; ramrise its mean over those legs, deg F, 0 where they read the air's).
  double tempF = std::numeric_limits<double>::quiet_NaN();
  double ramrise = 0;
  // The decimals the legs' indicated airspeeds and pressure altitudes were written to, in the
  // card's units (units, as the point was read): the means kias and alt are written to one more.
  // -1 where a reading has more than readingdecimalsmost, as a log's, which are themselves
  // means: then they are written in full.
  int kiasdecimals = -1, altdecimals = -1;
  std::string config{};  // the configuration flown, as the card names it; empty: the default
  std::string source{};  // where the point came from (a file and its point, a log's time), for
                         // the reader of a calibration of many inputs; set by the caller
  // The parts of csigma, each one sigma of c, kt: its readings' (the verdict's: the legs'
  // reading sigmas carried through, scaled up by their own scatter where larger), the wind's
  // drift over its legs, and the errors it shares with other points (temperature probe and
  // altimeter, root sum of squares). Set by applybudget; nan where the point has no c.
  double csigmareadings = std::numeric_limits<double>::quiet_NaN();
  double csigmawind = std::numeric_limits<double>::quiet_NaN();
  double csigmashared = std::numeric_limits<double>::quiet_NaN();
  // What one sigma of the probe's and of the altimeter's error moves c by, with its sign, kt:
  // the shared parts, which the fit holds as covariance between the points.
  double ctemp = std::numeric_limits<double>::quiet_NaN();
  double calt = std::numeric_limits<double>::quiet_NaN();
  // What the budget's errors move c by, from the solve's sensitivities: kt per deg F of every
  // leg's temperature, per ft of every leg's pressure altitude, and per kt of a change of the
  // wind from the first leg to the last (the root sum of squares of east and north).
  double dcdtemp = std::numeric_limits<double>::quiet_NaN();
  double dcdalt = std::numeric_limits<double>::quiet_NaN();
  double dcdwind = std::numeric_limits<double>::quiet_NaN();
  // Where the legs' airspeeds differ: kias less the legs' mean, kt; 0 where they are one.
  double kiasspread = 0;
  // The file (the flight) the point came from, counted from 0 in the order the files are
  // given: the points of one share its altimeter's error. Set by the caller.
  int flight = 0;
  // Decided by the calibration, not by the point: its c lies off the curve of the others
  // (fitcalibration), and it is left out of the fit.
  bool offcurve = false;
  ErrorBudget budget{};         // the one applied (applybudget), for the texts to say
  std::vector<RowLeg> flown{};  // its legs, every one, in the card's order
  // The wind's direction is from magnetic north: the log it came from gave magnetic tracks
  // and no variation to make them true. Set by the caller; a card's tracks are a GPS's, true.
  bool magnetic = false;
};

// Whether a row's c is in its curve: fit to read one from, and not found off it.
inline bool infit(const CardRow& r) { return r.fitted && !r.offcurve; }

// The budget's parts of each row's csigma, and csigma itself, from the row's sensitivities:
// csigmawind, ctemp, calt and csigmashared, then csigma as the root sum of squares with its
// readings' part. Rows without a c keep nan.
void applybudget(std::vector<CardRow>& rows, const ErrorBudget& budget);
void applybudget(CardRow& row, const ErrorBudget& budget);

// Altitude, ft, to add to the indicated altitude at pressAlt when the whole airspeed
// error c at kias is static-source error: (qc(KIAS + c) - qc(KIAS)) / (density * g0).
double altimetercorrection(double kias, double c, double pressAlt);

// The finest readings whose decimals are told: past these, a reading is a mean or a conversion.
constexpr int readingdecimalsmost = 6;

// The mean of readings, each one's deviation from the first averaged and added to it: equal
// readings give that reading exactly (three of 86.9 give 86.9, where their sum over three gives
// 86.90000000000002), and readings near each other lose nothing to their common part.
double readingsmean(const std::vector<double>& readings);

// The fewest decimals, 0 to readingdecimalsmost, that write every one of readings as it reads,
// to within a billionth of the last decimal (a reading converted from another unit and back);
// -1 where more are needed.
int readingdecimals(const std::vector<double>& readings);

// One row per point of 3 to 8 legs, in order of indicated airspeed, each as pointverdict
// decides it: a leg named suspect is left out, legs that disagree give a row without a
// correction ("legs disagree", and a note that says by how much). A point whose solve fails
// gets a row of nan with the warning "solver error". A point of mixed speed (CardPoint) says
// so last, as its verdict does, after a failure too. Each row with a c has its sensitivities
// to the budget's errors and the default budget applied (applybudget). progress, when given,
// hears how many points are reduced after each, one call at a time, so that a long run can say
// how far it is. The legs' temperatures are probe's: read as indicated, each leg is solved at
// the air's temperature (probedverdict). The solves stop where converged (solver.h: a step
// under convergedstep), unlike the window's hundred steps, which give the same c to its last
// few bits; iteration fixed takes the hundred. spread, where given, reduces the points on
// several threads (calibration/parallel.h), each point on its own: the rows are the same.
using Spread = std::function<void(std::size_t count, const std::function<void(std::size_t)>& work)>;
std::vector<CardRow> reducecard(const std::vector<CardPoint>& points,
                                const std::function<void(std::size_t done)>& progress = {},
                                const TemperatureProbe& probe = {},
                                Iteration iteration = Iteration::converged,
                                const Spread& spread = {});

// What the errors of the budget move a point's c by, and the speed the point measures, from
// the solve's sensitivities at its state: of the legs it stands on (those used), leg i of
// them flown at share[i] of the time from the point's first leg to its last.
struct PointSensitivity {
  double temp;         // dc per deg F of every leg's temperature, kt/F
  double alt;          // dc per ft of every leg's pressure altitude, kt/ft
  double windeast;     // dc per kt of an east (and a north) change of the wind from the
  double windnorth;    // first leg to the last, linear in time, kt/kt
  double speedoffset;  // kt: the legs' airspeeds weighed as the solve weighs their c, less
                       // their mean; 0 where the airspeeds are one
};
PointSensitivity pointsensitivity(const std::vector<LegObservation>& used,
                                  const std::vector<double>& share, const State& state);

// The legs of a point of mixed speed fitted with the curve's slope through them as a fourth
// unknown beside the wind and c: each leg's calibrated airspeed K + c + slope (K - mean K),
// so that c is the correction at the legs' mean airspeed whatever the slope, by weighted least
// squares from start (the one-c state) at the legs' reading sigmas there. With four legs it
// fits them exactly; with more its sigma is scaled up by its own scatter where larger, which
// the slope no longer adds to. legs: the legs as the one-c solve sees them at that slope.
struct SlopeFit {
  State state;    // wx, wy, c, kt
  double slope;   // kt of c per kt of airspeed
  double csigma;  // of c, kt
  std::vector<LegObservation> legs;
};
SlopeFit slopefit(const std::vector<LegObservation>& used, const State& start);

constexpr int quadraticpoints = 5;  // fewest points a quadratic is fitted to

// A point is off the curve when its c lies further than this many of its sigmas from the
// curve of the other points (the leave-one-out residual, the sigma that of the residual: the
// point's own and shared errors and the curve's without it, as the stated sigmas give them,
// never scaled by the scatter the point itself adds). At 3, a point whose errors are as
// stated is called off the curve in 0.27% of points, about one card of 8 points in 50; a
// temperature typed in Celsius at 75 KIAS is some 10 of a track's point's sigmas off, an
// altitude typed in metres some 15.
constexpr double offcurvesigmas = 3;
// A point is left out only where the points left still test the curve, one more than it
// needs (four for a quadratic, three for a line); and at most offcurvemost of a
// configuration are, so that a fit costs a few passes over the points whatever they are: a
// card with more points off its curve is wrong throughout (in other units, say), which no
// one point mends.
constexpr int offcurvemost = 8;

// Which curve a configuration is fitted with: a quadratic from quadraticpoints points at
// three speeds up and a line below, or a line, where the pilot insists.
enum class FitDegree { automatic, line };

// A point off the curve: the row's index among the rows fitted, how far its c lies from the
// curve of the others at its speed (c less the curve, kt), and that residual's one sigma.
struct OffCurve {
  std::size_t row;
  double residual;
  double sigma;
};

// The parts of a curve's uncertainty, each a covariance of its coefficients: from the points'
// readings, from the wind's drift over their legs, and from the errors they share (the
// temperature probe and the altimeter). The first two shrink as points are added, the third
// does not.
enum class BandPart { readings, wind, shared };
constexpr std::size_t bandparts = 3;

using Coefficients = std::array<std::array<double, 3>, 3>;

struct CorrectionFit {
  int degree;                         // 1 a line, 2 a quadratic, 0 none (under two speeds)
  std::array<double, 3> coefficient;  // c = [0] + [1] KIAS + [2] KIAS^2, kt
  int points;                         // rows it fits (those marked fitted, less those off it)
  double kiaslow, kiashigh;           // indicated airspeeds it spans, kt
  // Of the quadratic term over the line, on the points fitted, and the 5% point of F(1,
  // points - 3) it would be held against: information, not the choice; nan where a
  // quadratic cannot be fitted (under four points or three speeds).
  double fstatistic;
  double fcritical;
  // The curve's uncertainty: the covariance of b in c = b0 + b1 u + b2 u^2, u = (KIAS -
  // centre) / halfspan, from the points' whole covariance (each point's sigmas and the
  // errors they share) and scaled by sigmascale^2, kt^2; and its parts, which sum to it.
  double centre = std::numeric_limits<double>::quiet_NaN();  // kt
  double halfspan = std::numeric_limits<double>::quiet_NaN();
  Coefficients covariance{};
  std::array<Coefficients, bandparts> parts{};
  double chisquare = std::numeric_limits<double>::quiet_NaN();  // of the residuals
  int freedom = 0;                                              // points - degree - 1
  // sqrt(chisquare / freedom) where over 1 (the points scatter more than their sigmas
  // say), else 1.
  double sigmascale = std::numeric_limits<double>::quiet_NaN();
  bool lineasked = false;            // a line, as asked (FitDegree::line)
  std::vector<OffCurve> offcurve{};  // the points left out, in the order they were found
  // Where points lie off the curve and leaving them out one by one settles nothing (too few
  // would be left to test the rest, or more than offcurvemost): the largest leave-one-out
  // residual of the points, in its sigmas, and none is left out; 0 where settled.
  double unsettled = 0;
};

// Generalised least squares through the fitted rows with a known sigma, with their whole
// covariance: each row's own variance (its readings' and its wind's drift) on the diagonal,
// and the shared errors between the rows (ctemp between any two, calt between two of one
// flight). A quadratic from quadraticpoints points at three speeds up, a line below, or a
// line where degree says so. Then the points off the curve: while one can be left out and
// the rest still test the curve, the one whose leave-one-out residual is largest, if over
// offcurvesigmas of its sigma, is left out and the curve fitted again, at most offcurvemost
// times. They are left out where that settles, the points kept all within offcurvesigmas of
// the curve of the others; where a quadratic's does not, a line's, where that settles (the
// curve then a line); where neither does, none is (unsettled). Rows already marked offcurve
// are left out from the start (and said again, against the curve of the others), and count
// towards the choice of the degree as the points they were, where those left still test it.
CorrectionFit fitcorrection(const std::vector<CardRow>& rows,
                            FitDegree degree = FitDegree::automatic);

// The fit of one configuration: its name as the rows give it (empty: the default) and the
// curve through its rows alone.
struct ConfigFit {
  std::string config;
  CorrectionFit fit;
};

// Indicated airspeeds within this count as one speed, kt: the same point flown twice (its
// means can differ in the last bit) or two means of whole knots a third apart. A slope
// between them is the noise of c over nothing.
constexpr double samespeed = 0.5;

// The number of speeds among xs, each within samespeed of the slowest of its group.
int speedsamong(std::vector<double> xs);

// One fit per configuration, each by fitcorrection of its rows alone, in the order the rows
// first name them; without rows, the default's, which is no fit. Each OffCurve's row is the
// index in rows.
std::vector<ConfigFit> fitbyconfig(const std::vector<CardRow>& rows,
                                   FitDegree degree = FitDegree::automatic);

// The calibration's own judgement of its points: fitbyconfig, then each row found off its
// configuration's curve marked offcurve, its warning given "off the curve" and its note the
// card's words of it. Marked, the rows fit to the same curves again.
std::vector<ConfigFit> fitcalibration(std::vector<CardRow>& rows,
                                      FitDegree degree = FitDegree::automatic);

// The fitted correction at kias, kt (nan without a fit).
double fitvalue(const CorrectionFit& fit, double kias);

// One sigma of the fitted correction at kias, kt, from the fit's covariance (nan without
// a fit); and the part of it from part, whose squares sum to its square.
double fitsigma(const CorrectionFit& fit, double kias);
double fitsigma(const CorrectionFit& fit, double kias, BandPart part);

// "c = a KIAS^2 + b KIAS + d", each term to 0.01 kt at the fastest point fitted; "no fit"
// without one.
std::string fitequation(const CorrectionFit& fit);

// The fit with indicated airspeed and c in unit: the same curve, its coefficients and its
// covariance scaled.
CorrectionFit fitinunit(const CorrectionFit& fit, SpeedUnit unit);

// The equation in unit: "c = a IAS^2 + b IAS + d" to 0.01 of the unit (fitequation's text
// in kt).
std::string fitequation(const CorrectionFit& fit, SpeedUnit unit);

}  // namespace vestrel
