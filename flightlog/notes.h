// The pilot's notes laid on a track's legs: a track records where the airplane went, never
// its airspeed, temperature or pressure altitude, and the notes give those once a point, with
// when the point began.
#pragma once

#include <string>

#include "card/card.h"
#include "flightlog/flightlog.h"

namespace vestrel {

constexpr double noteslack = 60;      // s: a leg may begin this long before the time noted
constexpr double utcoffsetmost = 14;  // h: the clocks of the world lie within this of UTC

// Each row of the notes, in the order of their times, gives the point of the steady legs that
// begin from its start (noteslack before it) until the next row's start, in a row as a
// point's legs are (legsintime), three of them on tracks closetracks apart; its legs take the
// row's airspeed, temperature and pressure altitude, and the point its configuration. The
// notes' clock is utcoffset hours ahead of the track's UTC; each row's time of day is taken
// on the day nearest the track's legs. A row that gives no point says why, by its line, in
// log.notes. The points replace log.points, in time order; log.units become the notes'.
void applynotes(FlightLog& log, const PilotNotes& notes, const std::string& name,
                double utcoffset = 0);

}  // namespace vestrel
