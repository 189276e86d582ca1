// The five quantities of a leg as the window's boxes hold them, and their units: the
// pilot's chosen units in the boxes and texts, kt, deg F and ft in the solve.
#pragma once

#include <array>

#include "core/units.h"
#include "solver/solver.h"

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

}  // namespace vestrel
