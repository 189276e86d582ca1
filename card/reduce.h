// A whole card reduced: one row per speed point, the altimeter correction the same
// static-source error causes, and a curve of the correction against indicated airspeed.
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

// A point's row renders its verdict (solver/verdict.h): the numbers of the legs it stands
// on, and its warnings in the same order as the window gives them.
struct CardRow {
  int point;                   // the card's number of the point
  int legs;                    // 3 to 8, as on the card
  double kias;                 // mean indicated airspeed of the legs used, kt
  double c;                    // correction, KCAS = KIAS + c, kt; nan when the legs disagree
  double csigma;               // its 1-sigma, as the verdict gives it
  double kcas, ktas;           // at the mean altitude and temperature, kt
  double windfrom, windspeed;  // deg (the direction it blows from) and kt
  double alt;                  // mean pressure altitude of the legs used, ft
  double dh;                   // altimeter correction, ft: add it to the indicated altitude
  std::string warning;         // short words joined by "; ", empty when none
  std::string note;            // why the point has no correction, empty when it has one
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
};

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
// so last, as its verdict does, after a failure too. progress, when given, hears how many
// points are reduced after each, so that a long run can say how far it is. The legs'
// temperatures are probe's: read as indicated, each leg is solved at the air's temperature
// (probedverdict).
std::vector<CardRow> reducecard(const std::vector<CardPoint>& points,
                                const std::function<void(std::size_t done)>& progress = {},
                                const TemperatureProbe& probe = {});

constexpr int quadraticpoints = 5;  // fewest points a quadratic is tried on

struct CorrectionFit {
  int degree;                         // 1 a line, 2 a quadratic, 0 none (under two speeds)
  std::array<double, 3> coefficient;  // c = [0] + [1] KIAS + [2] KIAS^2, kt
  int points;                         // rows it fits (those marked fitted)
  double kiaslow, kiashigh;           // indicated airspeeds it spans, kt
  double fstatistic;                  // of the quadratic term over the line; nan if not tried
  double fcritical;                   // the 5% point it is held against; nan if not tried
  // The curve's uncertainty: the covariance of b in c = b0 + b1 u + b2 u^2, u = (KIAS -
  // centre) / halfspan, from the points' sigmas and scaled by sigmascale^2, kt^2.
  double centre = std::numeric_limits<double>::quiet_NaN();  // kt
  double halfspan = std::numeric_limits<double>::quiet_NaN();
  std::array<std::array<double, 3>, 3> covariance{};
  double chisquare = std::numeric_limits<double>::quiet_NaN();  // of the weighted residuals
  int freedom = 0;                                              // points - degree - 1
  // sqrt(chisquare / freedom) where over 1 (the points scatter more than their sigmas
  // say), else 1.
  double sigmascale = std::numeric_limits<double>::quiet_NaN();
};

// Least squares through the fitted rows with a known sigma, each weighted by 1 / sigma^2:
// a line, or a quadratic when at least quadraticpoints are fitted and its term passes an
// F-test on the weighted residuals at the 5% level.
CorrectionFit fitcorrection(const std::vector<CardRow>& rows);

// The fit of one configuration: its name as the rows give it (empty: the default) and the
// curve through its rows alone.
struct ConfigFit {
  std::string config;
  CorrectionFit fit;
};

// One fit per configuration, each by fitcorrection of its rows alone, in the order the rows
// first name them; without rows, the default's, which is no fit.
std::vector<ConfigFit> fitbyconfig(const std::vector<CardRow>& rows);

// The fitted correction at kias, kt (nan without a fit).
double fitvalue(const CorrectionFit& fit, double kias);

// One sigma of the fitted correction at kias, kt, from the fit's covariance (nan without
// a fit).
double fitsigma(const CorrectionFit& fit, double kias);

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
