#include "boxunits.h"

#include <string>

namespace vestrel {

const char* const quantities[quantitycount] = {"IAS", "GS", "Trk", "T", "Alt"};
const char* const nouns[quantitycount] = {"indicated airspeed", "ground speed", "track",
                                          "outside air temperature", "pressure altitude"};

// A quantity's number in the chosen units from one in kt, deg F or ft, and back; how many
// of the unit make one of those; the unit's name. Tracks are degrees in every unit.
double inunit(int q, double base, const Units& u) {
  if (q == ias || q == gs) return speedfromkt(base, u.airspeed);
  if (q == oat) return tempfromF(base, u.temperature);
  if (q == alt) return altfromft(base, u.altitude);
  return base;
}
double inbase(int q, double v, const Units& u) {
  if (q == ias || q == gs) return speedtokt(v, u.airspeed);
  if (q == oat) return temptoF(v, u.temperature);
  if (q == alt) return alttoft(v, u.altitude);
  return v;
}
double perbase(int q, const Units& u) {
  if (q == ias || q == gs) return perknot(u.airspeed);
  if (q == oat) return perdegreeF(u.temperature);
  if (q == alt) return perfoot(u.altitude);
  return 1;
}
const char* unitof(int q, const Units& u) {
  if (q == ias || q == gs) return unitname(u.airspeed);
  if (q == oat) return unitname(u.temperature);
  if (q == alt) return unitname(u.altitude);
  return "deg";
}
const char* wordsof(int q, const Units& u) {
  if (q == ias || q == gs) return unitwords(u.airspeed);
  if (q == oat) return unitwords(u.temperature);
  if (q == alt) return unitwords(u.altitude);
  return "degrees";
}
bool sameunit(int q, const Units& a, const Units& b) {
  return std::string(unitof(q, a)) == unitof(q, b);
}

LegObservation observation(const std::array<double, quantitycount>& numbers,
                           const ReadingSigmas& sigma) {
  return {numbers[gs], numbers[ias], numbers[trk], numbers[alt], numbers[oat], sigma};
}

std::array<double, quantitycount> byquantity(const LegObservation& leg) {
  std::array<double, quantitycount> numbers{};
  numbers[ias] = leg.kias;
  numbers[gs] = leg.groundspeed;
  numbers[trk] = leg.track;
  numbers[oat] = leg.tempF;
  numbers[alt] = leg.pressAlt;
  return numbers;
}

}  // namespace vestrel
