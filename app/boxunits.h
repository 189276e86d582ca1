// The five quantities of a leg as the window's boxes hold them, and their units: the
// pilot's chosen units in the boxes and texts, kt, deg F and ft in the solve. What a box
// says of itself in the chosen units: its name, its unit's label, why it cannot be used.
#pragma once

#include <QString>
#include <array>
#include <string>

#include "core/units.h"
#include "solver/solver.h"

class LegBox;

namespace vestrel {

constexpr int quantitycount = 5;
// Per leg, in reading order; the boxes are named "box" + the quantity's name + the leg.
enum BoxQuantity { ias, gs, trk, oat, alt };
extern const char* const quantities[quantitycount];  // "IAS", "GS", "Trk", "T", "Alt"
extern const char* const nouns[quantitycount];       // "indicated airspeed", ...

// A quantity's number in the chosen units from one in kt, deg F or ft, and back; how many
// of the unit make one of those; the unit's name and its words. Tracks are degrees in every
// unit.
double inunit(int q, double base, const Units& u);
double inbase(int q, double v, const Units& u);
double perbase(int q, const Units& u);
const char* unitof(int q, const Units& u);
const char* wordsof(int q, const Units& u);
bool sameunit(int q, const Units& a, const Units& b);

// A leg's five numbers by quantity, in the boxes' order (that of a card's columns too), as the
// solver takes a leg: ground speed, indicated airspeed, track, pressure altitude, temperature;
// and a leg's numbers by quantity again.
LegObservation observation(const std::array<double, quantitycount>& numbers,
                           const ReadingSigmas& sigma);
std::array<double, quantitycount> byquantity(const LegObservation& leg);

// Why the box of leg and quantity q cannot be used to todo ("solve", "save"), in u: it holds
// no number, or one outside its range. Empty when it can.
std::string boxrefusal(const LegBox& box, int leg, int q, const Units& u, const char* todo);

// The box of quantity q, shown in before, shown in next: its range the form's converted and
// rounded outward, its decimals enough to hold the form's resolution, its quantity the same.
// A box without a number keeps what it shows; a box whose unit is the same is left alone.
void convertbox(LegBox& box, int q, const Units& before, const Units& next);

// The box's name for a screen reader in u: the form's, its unit's words those of u ("Leg 1
// indicated airspeed in knots" names the unit it is in).
QString boxaccessiblename(const LegBox& box, int q, const Units& u);

// The label of quantity q's unit beside its boxes, in u: formtext, the form's own, in the
// form's unit.
QString unitlabeltext(int q, const Units& u, const QString& formtext);

// A leg as its boxes show it, a number or not, with the units: "Leg 1: indicated airspeed
// 86.9 kt, ground speed ...".
QString legtext(int leg, const std::array<LegBox*, quantitycount>& boxes, const Units& u);

}  // namespace vestrel
