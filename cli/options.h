// The command line of vestrel-card: its options read and checked before anything is read or
// written.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "card/pdfreport.h"
#include "card/plan.h"
#include "flightlog/flightlog.h"
#include "solver/probe.h"
#include "trend/trend.h"

namespace vestrel {

constexpr char program[] = "vestrel-card";
constexpr int defaultwidth = 800, defaultheight = 500;  // px, the calibration
constexpr int stripwidth = 1000, stripheight = 600;     // px, the strip chart: hours of flight
constexpr int leastwidth = 240, leastheight = 160;      // px: room for the axes and legend
constexpr int largestside = 8000;  // px: a PNG of 8000 x 8000 paints 256 MB in a few seconds

// The shortest leg, s: a second is the least a log resolves; past an hour no point's
// span could hold three legs.
constexpr double leastminleg = 1, mostminleg = 3600;

// The most the error budget's sigmas may be, in the card's units: a probe 20 degrees off, an
// altimeter 1000 ft or m off or a wind drifting 20 kt, mph or km/h over a point is no
// calibration to fit; 0 takes an error out of the budget.
constexpr double mostoatsd = 20, mostaltsd = 1000, mostwindsd = 20;

struct Options {
  std::vector<std::string> inputs;  // test cards, data logs and GPS tracks, in the order given
  std::string notes;                // the pilot's notes of a track's points
  std::string config;               // of the points of the logs and tracks that name none
  std::string csv;
  std::string plot;
  std::string legs;
  std::string legsplot;
  std::string table;           // the handbook table as CSV
  std::string report;          // the printable report, PDF
  std::string title;           // of the report; empty: a card's, or a plain one
  std::optional<Paper> paper;  // of the report; none: the locale's
  int width = defaultwidth, height = defaultheight;
  bool sized = false;
  double minleg = FlightLogOptions{}.leastleg;  // s
  bool minlegset = false;
  double utcoffset = 0;  // h: the notes' clock ahead of UTC
  bool utcoffsetset = false;
  // The error budget, the curve and the speeds the airworthiness rule asks for, in the units
  // of the first file's points.
  CalibrationOptions calibration;
  bool help = false;
  // What the temperatures read: those typed (a card's, the notes') and a log's OAT column; the
  // probe's recovery is one for both.
  TemperatureProbe oat{}, logoat{};
  bool oatset = false, logoatset = false, recoveryset = false;
  // The paperwork: the airplane's identity is o.calibration's, each part given winning over
  // the cards'; the kneeboard card of a flight to come (--plan), no file read, with its empty
  // test card, plancard or else the plan's name with .csv for .pdf.
  std::string plan, plancard;
  Plan planned;  // its speeds, legs and wind
  // The airframe over months: the trend's CSV and chart, the airframe of the files that name
  // none, the reference speed (KIAS, kt; nan: each airframe's middle) and work on the systems.
  std::string trend, trendplot, airframe;
  TrendOptions trendoptions;
};

// The options of argv. Throws std::runtime_error with the usage when they are off.
Options readoptions(int argc, char** argv);

// The command refused as given, an output that would replace what it must not, say: before
// anything is written, and before the input is read past the look at its first bytes.
std::runtime_error refusal(const std::string& what);

// A name that ends in tail, whatever the case of its letters.
bool endswith(const std::string& name, const std::string& tail);

// The empty test card of the --plan: --plan-card's, else the plan's name with ".csv" for its
// ".pdf", which is never written over (implied set).
std::string plancardpath(const Options& o, bool* implied = nullptr);

// The paper of the report or the plan: o's, else the locale's (the first set of LC_ALL, LC_PAPER
// and LANG, as the C library takes them): Letter where it names the United States, Canada, Mexico
// or the Philippines (en_US.UTF-8, fr_CA, es_MX, fil_PH), else A4.
Paper paperof(const Options& o);

}  // namespace vestrel
