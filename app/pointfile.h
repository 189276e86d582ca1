// The files the window opens and saves: a test card or a flight log read for its speed
// points, a GPS track for its steady legs, told from the content as vestrel-card tells them,
// and a card written whole or not at all; File > Open's and Save's dialogs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "boxunits.h"
#include "card/card.h"
#include "core/units.h"
#include "flightlog/flightlog.h"
#include "solver/solver.h"

class QWidget;

namespace vestrel {

// The largest file the window reads, bytes, so that an open keeps the window waiting a
// second or two at most: a card holds at most 64 MiB, a flight log of ten hours at 16
// samples a second some 200 MB, and a log reads at several hundred MB a second.
inline constexpr qint64 pointfilelimit = qint64(512) << 20;

struct PointsFile {
  std::vector<CardPoint> points;   // in the file's order; none of a track
  std::vector<std::string> times;  // of each point, from the log's clock; empty for a card
  std::string note;                // what the pilot should know of the file, or empty
  // The date flown (YYYY-MM-DD: a card's "# date:", a log's or a track's clock) and a card's
  // "# title:", as a card written of its points carries them; empty where it gives none.
  std::string date, title;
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

// Where the legs in the boxes come from, for the comments of a card they are saved as.
struct LegsOrigin {
  std::string date, title;  // as the file gave them (PointsFile); empty where it gave none
  std::string source;       // "point 4 of track.gpx"; empty for legs typed in the window
  std::string time;         // of the legs, by the file's clock: "10:19:02 to 10:24:30 UTC"
};

// What a point of a file puts in the window's boxes, of which there are room legs, or why it
// cannot.
struct BoxFill {
  QString refusal;  // why the point cannot be opened, in one line; empty when it can
  int legs = 0;     // the point's
  // Per leg and quantity, the quantity in kt, deg F or ft; where there is none, the box is
  // emptied, or kept as it is where kept says so.
  std::array<std::array<std::optional<double>, quantitycount>, 4> quantities{};
  std::array<std::array<bool, quantitycount>, 4> kept{};
  std::array<ReadingSigmas, 4> sigmas{};     // of each leg's readings
  std::array<bool, quantitycount> opened{};  // the quantities the file gives
  // The point is whole and is solved at once; a track's legs wait for what the pilot types.
  bool solve = false;
  QString trackpoint;  // a track's point: its file, first leg and legs; empty for any other
  QString said;        // what the status bar says of it, short enough to be read there whole
  QString guide;       // what the details say until a solve: what to type; empty for nothing
  LegsOrigin origin;
};

// Why a point of a file, or a track's group of legs, cannot be opened into room legs' boxes;
// empty when it can.
QString pointrefusal(const PointsFile& file, std::size_t index, const QString& name, int room);
QString legsrefusal(const PointsFile& file, std::size_t group, const QString& name, int room);

// Speed point index of the test card or flight log (name, the file's): all its legs, their
// sigmas those the file gave, the boxes of the legs it lacks emptied.
BoxFill pointfill(const PointsFile& file, std::size_t index, const QString& name, int room);

// A GPS track's group of legs (path tells the track's points apart from another file's):
// their ground speeds and tracks (true) with their own sigmas, the airspeed, temperature and
// altitude to be typed, once, into leg 1. Those in the boxes stay only when they were typed
// for this very point, held is the track point they were typed for.
BoxFill legsfill(const PointsFile& file, std::size_t group, const QString& name,
                 const QString& path, int room, const QString& held);

// The legs of one point as a test card in u, written as every card is (card/columns.h): the
// legs' numbers (in kt, deg F and ft, as the boxes show them) to the card's decimals in u;
// their sigmas as three more columns, in the speeds' unit, where any leg's differ from the
// reading model's. Above the header, where the legs come from: "# date:" and "# title:",
// which the card reader reads back, where the file gave them, then "# source:" (the file's
// point, "edited in the window" where edited says so, or "typed in the window") and
// "# time:" (the legs' time by the file's clock, where it has one).
std::string legscard(const std::vector<LegObservation>& legs, const Units& u,
                     const LegsOrigin& origin = {}, bool edited = false);

// Writes card to path whole or not at all, never over anything but a regular file. Throws
// std::runtime_error with one line that says why, the file named by its name alone.
void writepointsfile(const QString& path, const std::string& card);

// The file the pilot picks to open (of any kind, or tracks first where track is set), or to
// save the legs as a test card in, starting in folder; empty when none is picked. Whatever
// is picked is told by what it holds, not by its name.
QString askopenpath(QWidget* window, const QString& folder, bool track = false);
QString asksavepath(QWidget* window, const QString& folder);

// The file the pilot picks to write, in a dialog of title that starts in folder and shows the
// files of filter; a name picked without a suffix gets suffix. Empty when none is picked.
QString askwritepath(QWidget* window, const QString& title, const QString& folder,
                     const QString& filter, const QString& suffix);

}  // namespace vestrel
