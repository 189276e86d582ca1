// The files the window opens and saves: a test card or a flight log read for its speed
// points, a GPS track for its steady legs, told from the content as vestrel-card tells them,
// and a card written whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

#include "card/card.h"
#include "flightlog/flightlog.h"

namespace vestrel {

// The largest file the window reads, bytes, so that an open keeps the window waiting a
// second or two at most: a card holds at most 64 MiB, a flight log of ten hours at 16
// samples a second some 200 MB, and a log reads at several hundred MB a second.
inline constexpr qint64 pointfilelimit = qint64(512) << 20;

struct PointsFile {
  std::vector<CardPoint> points;   // in the file's order; none of a track
  std::vector<std::string> times;  // of each point, from the log's clock; empty for a card
  std::string note;                // what the pilot should know of the file, or empty
  // A track's steady legs, their ground speeds and tracks those of their displacement (true),
  // grouped by time into the points they may be (legsbytime): the pilot's guess to check.
  bool track = false;
  std::vector<FlightLeg> legs;
  std::vector<std::vector<std::size_t>> groups;  // indices into legs
};

// The speed points of the test card or flight log at path, or the steady legs of the GPS
// track. Throws std::runtime_error with one line that says why it cannot be read, the file
// named by its name alone: not a regular file, larger than pointfilelimit, a log without a
// speed point, a track without a steady leg, or the first fault of a card and how many more
// there are ("card.csv:7:11: track '3O7' is not a number (and 2 more faults)").
PointsFile readpointsfile(const QString& path);

}  // namespace vestrel
