#include "unitsmenu.h"

#include <QAction>

#include "settings.h"

namespace vestrel {

namespace {

// The unit's name, as a number is followed by it and the settings keep it.
QString nameof(const Unit& unit) {
  return std::visit([](auto u) { return QString(QLatin1String(unitname(u))); }, unit);
}

// The name of the unit of unit's quantity that an earlier run kept.
const QString& keptname(const Settings& kept, const Unit& unit) {
  if (std::holds_alternative<SpeedUnit>(unit)) return kept.speed;
  if (std::holds_alternative<TemperatureUnit>(unit)) return kept.temperature;
  return kept.altitude;
}

}  // namespace

UnitActions findunitactions(const QObject& window) {
  UnitActions actions{};
  for (std::size_t i = 0; i < unitchoicecount; ++i)
    actions[i] = window.findChild<QAction*>(QLatin1String(unitchoices[i].action));
  return actions;
}

Units withunit(Units u, const Unit& unit) {
  if (const auto* speed = std::get_if<SpeedUnit>(&unit))
    u.airspeed = u.groundspeed = *speed;
  else if (const auto* temperature = std::get_if<TemperatureUnit>(&unit))
    u.temperature = *temperature;
  else
    u.altitude = std::get<AltitudeUnit>(unit);
  return u;
}

bool ischosen(const Units& u, const Unit& unit) {
  if (const auto* speed = std::get_if<SpeedUnit>(&unit)) return u.airspeed == *speed;
  if (const auto* temperature = std::get_if<TemperatureUnit>(&unit))
    return u.temperature == *temperature;
  return u.altitude == std::get<AltitudeUnit>(unit);
}

void tickunits(const UnitActions& actions, const Units& u) {
  for (std::size_t i = 0; i < unitchoicecount; ++i)
    if (actions[i] != nullptr) actions[i]->setChecked(ischosen(u, unitchoices[i].unit));
}

Units keptunits(const UnitActions& actions, const Settings& kept) {
  Units u;
  for (std::size_t i = 0; i < unitchoicecount; ++i)
    if (actions[i] != nullptr && keptname(kept, unitchoices[i].unit) == nameof(unitchoices[i].unit))
      u = withunit(u, unitchoices[i].unit);
  return u;
}

void keepunits(const QString& path, const Units& u) {
  keepsettings(path, {{speedkey, QLatin1String(unitname(u.airspeed))},
                      {temperaturekey, QLatin1String(unitname(u.temperature))},
                      {altitudekey, QLatin1String(unitname(u.altitude))}});
}

}  // namespace vestrel
