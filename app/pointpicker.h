// The lists File > Open offers when a file holds more than one speed point: its points, or a
// GPS track's steady legs grouped by time, in a dialog over the window to pick one from.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>

#include "core/units.h"

class QWidget;

namespace vestrel {

struct PointsFile;

// What is done with the row picked: the index of the point or of the group of legs.
using Picked = std::function<void(std::size_t)>;

// The speed points of a test card or a flight log (name, the file's), each with what the card
// would say of it, its airspeed and altitude in u; a log's with their times.
void pickpoint(QWidget* window, const PointsFile& file, const QString& name, const Units& u,
               const Picked& picked);

// A track's groups of legs, each a row with its legs beneath it, their ground speeds in u:
// picking a leg picks its group.
void picklegs(QWidget* window, const PointsFile& file, const QString& name, const Units& u,
              const Picked& picked);

}  // namespace vestrel
