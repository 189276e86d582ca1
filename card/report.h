// The reduced card as text: an aligned table for people, CSV for machines.
#pragma once

#include <string>
#include <vector>

#include "card/handbook.h"
#include "card/reduce.h"

namespace vestrel {

// The table, one row per point with its warnings, then the fit and its one-sigma band, the
// points it leaves out and why any point has no correction. Numbers rounded as printf
// rounds, without a sign where they round to zero; a number the point lacks (a failed
// solve) is a blank cell.
std::string cardtable(const std::vector<CardRow>& rows, const CorrectionFit& fit);

// The name a text gives a configuration: its own, or "(default)" for the card's default.
std::string configlabel(const std::string& config);

// The table of rows flown in the configurations of fits (fitbyconfig): with one, as above,
// its fit headed by its name where it has one; with more, a column config before the
// warnings and the fit of each configuration in turn, headed by its name. Where rows have a
// source, a column source before the warnings, and the lines under the table name a point
// by it.
std::string cardtable(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits);

// One header row
// "point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,c_fit_sigma,warning", then
// the rows with every number in full: the shortest text that reads back to the same double,
// zero without a sign; a number the point lacks is an empty cell. c_fit_sigma is the one
// sigma of the fitted curve at the row's indicated airspeed. Where any row names a
// configuration, a column config follows, and where any row has one, a column source; a
// text with a comma, a quote or a line end quoted as CSV quotes it.
std::string cardcsv(const std::vector<CardRow>& rows, const CorrectionFit& fit);
// The same, each row with the band of its configuration's fit.
std::string cardcsv(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits);
// The same with the fits fitbyconfig makes of the rows.
std::string cardcsv(const std::vector<CardRow>& rows);

// The lines that tell a fit in the card's units: its range and equation, whether a line or
// a quadratic and why, and its band; "No fit: ..." without one. As the table gives them.
std::string fitsummary(const CorrectionFit& fit, const Units& units);

// The lines that name the points found off the fit's curve (CorrectionFit::offcurve, the rows
// those of fitbyconfig), each as the table's lines name a point, with its note.
std::string offcurvetext(const std::vector<CardRow>& rows, const CorrectionFit& fit);

// A number as the shortest text that reads back to the same double, in C's notation
// whatever the locale; an empty cell where there is none (nan), and zero without a sign.
std::string fulltext(double v);

// A text cell of a CSV: as it is, or quoted with its quotes doubled where it holds a comma,
// a quote or a line end (a file's name may). A text that begins as a formula does (=, +, -,
// @, a tab or a carriage return) gets a ' before it, as a spreadsheet's own cells take one,
// so that opening the file runs nothing: a file's name in the source column may.
std::string csvfield(const std::string& text);

// A number of a table to decimals, as printf rounds it: empty for nan, without a sign where
// it rounds to zero; and an altimeter correction with its sign ("+12", "-3", "0").
std::string tablenumber(double v, int decimals);
std::string tablesigned(double v, int decimals);

// The handbook table (handbook.h) as text, to print after the fit: what it holds and how
// the altimeter correction is derived, then each configuration's rows under its name (where
// one is named), a configuration without a fit in one line; where no configuration has a
// fit, only that. Numbers as the table rounds them.
std::string handbooktext(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits);

// The handbook table as CSV: "config,kias,kcas,kcas_sigma,dh_ft_0,dh_ft_5000,dh_ft_10000" in
// kt and ft, "config,ias_mph,cas_mph,cas_sigma_mph,dh_m_0,dh_m_1500,dh_m_3000" in mph and m,
// then a row for each round speed, numbers as cardcsv writes them; the default
// configuration is an empty cell.
std::string handbookcsv(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits);

// A number as a short text, as a pilot writes one: to a tenth, without a tenth of nothing
// ("2", "62.5").
std::string shorttext(double v);

// Indicated airspeed's name after a number in unit: "KIAS" in kt, "mph IAS", "km/h IAS".
std::string iasname(SpeedUnit unit);

// "60 to 130 KIAS", "97 to 241 km/h IAS": a range of indicated airspeeds in kt, shown in unit
// to the whole unit; one speed where both ends show alike ("90 KIAS").
std::string iasrange(double low, double high, SpeedUnit unit);

// The speeds a configuration is asked to be held to (LimitCheck) beyond those its points
// reach, as the speeds are shown in unit: "from 50 to 60", "from 130 to 150", both joined by
// " nor "; empty where the points reach all of them, or none is asked.
std::string unreachedspeeds(const LimitCheck& check, SpeedUnit unit);

// The airworthiness rule's lines (limitchecks), in the card's units: what the rule asks, then
// for each configuration (named where fits name one) whether its curve is within, its largest
// error with its share of the calibrated airspeed and its two-sigma bound, where the speeds
// asked are not reached or, where none is asked, that the rule asks for 1.3 VS1 to VNE or VFE;
// last, that c includes the airspeed indicator's own error, so that a pass is conservative.
// Wrapped for a terminal, headed "Airworthiness limit:"; else a line a sentence, for a page
// that wraps its own and heads them.
std::string limittext(const std::vector<LimitCheck>& checks, const Units& units,
                      bool wrapped = true);

}  // namespace vestrel
