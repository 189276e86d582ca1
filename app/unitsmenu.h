// The Units menu: one action of the form's for each unit the pilot may choose, each of them
// optional; a unit whose action the form lacks is never chosen. Airspeeds and ground speeds
// share one unit.
#pragma once

#include <QString>
#include <array>
#include <iterator>
#include <variant>

#include "core/units.h"

class QAction;
class QObject;

namespace vestrel {

struct Settings;

// A unit of one of the quantities the menu offers.
using Unit = std::variant<SpeedUnit, TemperatureUnit, AltitudeUnit>;

// An entry of the menu: the form's action and its unit.
struct UnitChoice {
  const char* action;
  Unit unit;
};
inline constexpr UnitChoice unitchoices[] = {
    {"speedkt", SpeedUnit::kt},           {"speedmph", SpeedUnit::mph},
    {"speedkmh", SpeedUnit::kmh},         {"temperatureF", TemperatureUnit::F},
    {"temperatureC", TemperatureUnit::C}, {"altitudeft", AltitudeUnit::ft},
    {"altitudem", AltitudeUnit::m},
};
inline constexpr std::size_t unitchoicecount = std::size(unitchoices);

// The form's action of each entry of unitchoices, null where the form has none.
using UnitActions = std::array<QAction*, unitchoicecount>;

// The actions in window's form.
UnitActions findunitactions(const QObject& window);

// u with unit chosen (a speed unit for airspeeds and ground speeds alike); whether it is the
// one chosen in u.
Units withunit(Units u, const Unit& unit);
bool ischosen(const Units& u, const Unit& unit);

// Ticks the action of each unit chosen in u, and clears the others.
void tickunits(const UnitActions& actions, const Units& u);

// The units an earlier run chose, of those the form offers; kt, deg F and ft for the rest.
Units keptunits(const UnitActions& actions, const Settings& kept);
// Keeps the units chosen in the settings at path, for the next run.
void keepunits(const QString& path, const Units& u);

}  // namespace vestrel
