// The legs and speed points found in a flight's log as text: a listing for people, and a
// test card that the card reader reads back, for the pilot to check, edit and reduce again.
#pragma once

#include <string>
#include <vector>

#include "flightlog/flightlog.h"

namespace vestrel {

// What was read, how the tracks stand, then one row per leg (start, length, track, ground
// speed, IAS, altitude, OAT, its point) and one per speed point, a point of mixed speed
// with its legs' span of IAS; says so where there is no leg or no point. Numbers rounded as
// printf rounds.
std::string flightlogtext(const FlightLog& log);

// Whether any of the legs in a row, as a point's are by their times (legsintime), hold three
// on tracks closetracks apart (spreadtracks): without such a run no notes can make a point.
bool legsformapoint(const std::vector<FlightLeg>& legs);

// The log in one line, as a list of several files gives it: its format, by whose notes a
// track's points are, its legs and points, and where its tracks stay magnetic, that its wind
// does too: "Garmin data log (GDU 1040), 16 steady legs, 5 speed points".
std::string flightlogline(const FlightLog& log);

// What a track's notes say beside the points they give, a line each, in the notes' order:
// each row that gives no point and why ("notes.csv:6: no speed point from 13:24: ..."), a
// row whose point's legs tell of a row forgotten, and where rows lie on no leg, the legs'
// span and the clock that fits the rows (applynotes). Empty where there is nothing to say.
std::string notestext(const FlightLog& log);

// The log's magnetic variation as a chart gives it: "13.0 deg E".
std::string variationtext(const LogFormat& format);

// One line under the calibration table of the log's points: whether the wind's direction is
// true or magnetic.
std::string flightlogwindtext(const LogFormat& format);

// The speed points as a test card (point,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd,
// ias_sd; tracks true where the log's variation makes them so, the sigmas each leg's own),
// each leg under a comment line with its times in the log, a point of mixed speed under one
// with its legs' span of IAS (the card read back keeps no such mark), at most the
// cardpointlimit points a card may hold, and a comment saying which are left out. name is the
// log's file name, for the card's first comment line.
std::string flightlogcard(const FlightLog& log, const std::string& name);

// Which speed points a card of the log leaves out, "speed points 1001 to 1200 of the log,
// from 14:02:11, are left out: a card holds at most 1000", or of a track without notes which
// of its groups of legs, "groups 1001 to 1200 of the track's legs, from ..."; empty when it
// holds them all.
std::string flightlogcardleftout(const FlightLog& log);

}  // namespace vestrel
