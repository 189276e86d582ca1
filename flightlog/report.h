// The legs and speed points found in a flight's log as text: a listing for people, and a
// test card that the card reader reads back, for the pilot to check, edit and reduce again.
#pragma once

#include <string>

#include "flightlog/flightlog.h"

namespace vestrel {

// What was read, how the tracks stand, then one row per leg (start, length, track, ground
// speed, IAS, altitude, OAT, its point) and one per speed point; says so where there is
// no leg or no point. Numbers rounded as printf rounds.
std::string flightlogtext(const FlightLog& log);

// One line under the calibration table of the log's points: whether the wind's direction is
// true or magnetic.
std::string flightlogwindtext(const LogFormat& format);

// The speed points as a test card (point,leg,kias,gs,track,oat_f,alt_ft; tracks true where
// the log's variation makes them so), each leg under a comment line with its times in the
// log. name is the log's file name, for the card's first comment line.
std::string flightlogcard(const FlightLog& log, const std::string& name);

}  // namespace vestrel
