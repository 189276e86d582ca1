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
// Why the point or group of that index cannot be opened; empty when it can.
using Refusal = std::function<QString(std::size_t)>;

// The speed points of a test card or a flight log (name, the file's), each with what the card
// would say of it, its airspeed and altitude in u; a log's with their times.
void pickpoint(QWidget* window, const PointsFile& file, const QString& name, const Units& u,
               const Refusal& refusal, const Picked& picked);

// A track's groups of legs, each a row with its legs beneath it, their ground speeds in u:
// picking a leg picks its group.
void picklegs(QWidget* window, const PointsFile& file, const QString& name, const Units& u,
              const Refusal& refusal, const Picked& picked);

// In either list a row that cannot be opened is greyed, with why in its tooltip, and cannot
// be picked; the first that can is picked to begin with, and where none can, the list says so
// above its Open, which stays off: the list is never left for a refusal.

}  // namespace vestrel
