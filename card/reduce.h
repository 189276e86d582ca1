// A whole card reduced: one row per speed point, the altimeter correction the same
// static-source error causes, and a curve of the correction against indicated airspeed.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "card/card.h"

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
  bool fitted;                 // its c is fit to read a curve from
  Units units{};               // the card's, for the texts: the numbers above stay in kt and ft
};

// Altitude, ft, to add to the indicated altitude at pressAlt when the whole airspeed
// error c at kias is static-source error: (qc(KIAS + c) - qc(KIAS)) / (density * g0).
double altimetercorrection(double kias, double c, double pressAlt);

// One row per point of 3 to 8 legs, in order of indicated airspeed, each as pointverdict
// decides it: a leg named suspect is left out, legs that disagree give a row without a
// correction ("legs disagree", and a note that says by how much). A point whose solve fails
// gets a row of nan with the warning "solver error". progress, when given, hears how many
// points are reduced after each, so that a long run can say how far it is.
std::vector<CardRow> reducecard(const std::vector<CardPoint>& points,
                                const std::function<void(std::size_t done)>& progress = {});

constexpr int quadraticpoints = 5;  // fewest points a quadratic is tried on

struct CorrectionFit {
  int degree;                         // 1 a line, 2 a quadratic, 0 none (under two speeds)
  std::array<double, 3> coefficient;  // c = [0] + [1] KIAS + [2] KIAS^2, kt
  int points;                         // rows it fits (those marked fitted)
  double kiaslow, kiashigh;           // indicated airspeeds it spans, kt
  double fstatistic;                  // of the quadratic term over the line; nan if not tried
  double fcritical;                   // the 5% point it is held against; nan if not tried
};

// Least squares through the fitted rows: a line, or a quadratic when at least
// quadraticpoints are fitted and its term passes an F-test at the 5% level.
CorrectionFit fitcorrection(const std::vector<CardRow>& rows);

// The fitted correction at kias, kt (nan without a fit).
double fitvalue(const CorrectionFit& fit, double kias);

// "c = a KIAS^2 + b KIAS + d", each term to 0.01 kt at the fastest point fitted; "no fit"
// without one.
std::string fitequation(const CorrectionFit& fit);

// The fit with indicated airspeed and c in unit: the same curve, its coefficients scaled.
CorrectionFit fitinunit(const CorrectionFit& fit, SpeedUnit unit);

// The equation in unit: "c = a IAS^2 + b IAS + d" to 0.01 of the unit (fitequation's text
// in kt).
std::string fitequation(const CorrectionFit& fit, SpeedUnit unit);

}  // namespace vestrel
