// Tracks of GPS fixes read for their steady legs: a tablet's or a phone's GPX or KML, a panel
// GPS's or a logger's NMEA 0183 sentences. They record time and position, often ground speed
// and course, never airspeed: a track's legs carry the ground velocity of their displacement
// on the ellipsoid, and the pilot's notes supply the airspeed, temperature and altitude.
//
// One reader a format, each in a file of its own (gpx.cpp, kml.cpp, nmea.cpp) and each told
// from the file's first bytes by its row of the readers' table (input.cpp), hands on the same
// fixes in the file's order. XML is read a block at a time with libxml2's SAX parser behind a
// gate that bounds what it is given (trackxml.cpp): no document type declaration, so no
// entity but XML's own and nothing the file names is read, tokens, nesting, attributes and
// names bounded. NMEA is read a sentence at a time, binary packets between them passed over
// and counted. A file of any size is read in time linear in its bytes, or refused in one
// line "name:line: what is wrong".
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "flightlog/flightlog.h"

namespace vestrel {

// One fix of a track.
struct TrackFix {
  double time;                 // s from midnight UTC of the track's first day
  std::string_view clock;      // its UTC time of day, "hh:mm:ss"; valid during the call
  long long line;              // of the file
  double latitude, longitude;  // deg on WGS-84; nan where the fix has no position
  double height;               // geometric height, ft above mean sea level; nan where none
  double groundspeed, course;  // kt, deg true; nan where the file gives none
  double bank;                 // deg; nan where the file gives none
};

// The fixes handed on one by one: TrackFixes (flightlog.h, beside the formats' rules).

constexpr std::size_t trackfixesmax = 1 << 20;  // fixes of a KML file held, at most
constexpr std::size_t xmlblock = 1 << 16;       // bytes of XML read at a time
constexpr std::size_t xmltokenmax = 1 << 23;    // bytes of one XML token (a tag, a text)
constexpr int xmldepthmax = 256;                // XML elements nested, at most
// Bytes of binary between two NMEA sentences, at most: a receiver's own packets between its
// sentences are some kilobytes a second.
constexpr std::size_t binarystretchmax = 1 << 26;

// Each format from the first bytes of a file, as many as openinput tells a file's kind from
// (files/openinput.h, headbytes); fewer may do.
// GPX and KML: the first element is <gpx> or <kml>, past the XML declaration and comments.
// NMEA: its first or second line is a sentence ("$GPRMC," and the like).
bool isgpx(std::string_view head);
bool iskml(std::string_view head);
bool isnmea(std::string_view head);

// Each reader hands fix every point of the track that has a time, in the file's order, and
// counts into log: rows (the track's points), notime (points without a readable time), cut
// (a point lost where the file is cut short) and corrupt (NMEA sentences garbled or failing
// their checksum). Throws std::runtime_error "name:line: what is wrong" where the file
// cannot be read, or holds no point.
//
// GPX 1.0 and 1.1: each trkpt's lat, lon, time and ele (m); a speed (m/s) and course (deg
// true) where the point, or an extension in it, gives them.
void readgpx(std::istream& in, const std::string& name, FlightLog& log, const TrackFixes& fix);

// KML: each gx:Track's when and gx:coord (longitude, latitude, m), paired in order, and
// the arrays of gx:SimpleArrayData named course (deg true), speed_kts, altitude (ft, where
// a gx:coord has no height) and bank (deg), each of one value a point, inside the track or
// after it for all the file's points; an array of another length is left unread. The
// arrays may follow the points, so the points are held: at most trackfixesmax of them.
void readkml(std::istream& in, const std::string& name, FlightLog& log, const TrackFixes& fix);

// NMEA 0183: RMC for time, date, position, speed and course over ground, GGA for the
// altitude (m), of any talker (GP, GN, GL...), one fix for each time they carry; other
// sentences passed over. A sentence without its checksum, or failing it, is left out. Binary
// between the sentences (a receiver's own packets, as loggers record them beside the
// sentences) is passed over, each stretch from one sentence to the next counted into
// log.binary; NUL bytes to the end of the file end it, as a power loss leaves it.
void readnmea(std::istream& in, const std::string& name, FlightLog& log, const TrackFixes& fix);

// Fixes as recorders write them, turned into the samples of the leg finder. A phone or a
// tablet app writes a fix on a step of its own (every second, every 5 s, every 30 s to save
// memory) and extra fixes between: some repeat the position before them, some carry a
// position a second older or newer than the step's, so that two neighbouring fixes imply
// any speed at all. Set aside, and counted:
// - repeated: a fix at the position of the fix before it, the recorder having no new one
//   (held still as a witness of the step it came on);
// - out of step: where the track keeps a step (track.cpp: the shortest interval nearly as
//   many fixes keep to one before them as keep the commonest, fixstepshare of them at least,
//   fixstepleast or longer), a fix that lies no whole number of steps, within
//   fixsteptolerance, from fixstepvotes of the fixes within fixstepspan steps either side, or
//   from fewer than another fix within half a step; a fix under fixshortest after the last
//   one kept (unless the track's step is shorter); and a fix at an impossible speed: faster
//   than trackspeedmost from the last one kept, or off the line of each pair of two kept
//   fixes before it and two fixes after it, within fixreferences, by more than fixlag of its
//   motion along it or across it, beyond fixnoise and what fixacceleration and fixturn could
//   carry it, where most of the pairs say so.
// The velocity the legs are found by is fitted by least squares over the fixes kept within
// trackspan, centred on each fix, and one either side at least: never from two neighbouring
// fixes, which 3 m of noise a second apart scatters by 8 kt, where the fit scatters by half a
// knot. A fix every 0.1 s to every 30 s is read so; a leg bridges no gap over trackgap.
constexpr double fixstepshare = 0.25;     // of the intervals, at one step: the track keeps it
constexpr double fixstepleast = 1;        // s: a shorter step writes no fixes between
constexpr double fixsteptolerance = 0.1;  // s: a fix this near a whole number of steps is on
constexpr double fixstepspan = 3;         // steps either side a fix's step is told from
constexpr int fixstepvotes = 3;           // fixes whole steps from a fix, at least, in that span
constexpr double fixshortest = 0.5;       // s
constexpr double fixreferences = 10;      // s: neighbours nearer than this judge a fix
constexpr double fixlag = 0.4;            // s of motion: a stale position is up to a second off
constexpr double fixnoise = 15;           // m: five sigmas of a GPS's 3 m
constexpr double fixacceleration = 0.5;   // m/s^2 along the track: 1 kt a second
constexpr double fixturn = 5;             // m/s^2 across it: a 27 deg bank
constexpr double trackspeedmost = cardspeedmax;  // kt: the fastest ground speed a card takes
constexpr double trackspan = 10;                 // s: the finder's velocity is fitted over this
constexpr double trackgap = 40;                  // s: no fix this long ends a leg
constexpr std::size_t fixesheld = 4096;          // fixes held waiting for their neighbours, at most
constexpr std::size_t fixneighboursmost = 64;    // either side a fix's step is told from, at most
constexpr std::size_t trackfitmost = 128;        // either side the velocity is fitted to, at most

// The steady legs of the track read from in, its format told from its first headbytes (as
// an input's kind is told, files/openinput.h) by the rows of tracks of the readers' table
// (flightlog/input.h). name is the file's name,
// for messages. The legs carry the ground speed and track of their displacement, the
// file's own speeds and courses beside them, their geometric height, and no airspeed,
// temperature or pressure altitude (nan): a track forms no speed point by itself. Steadiness
// is judged on the velocity fitted to the fixes kept (above), which the course for the strip
// chart holds, with the height as its altitude.
// Throws std::runtime_error "name:line: what is wrong" on a file that is no track or
// cannot be read, std::invalid_argument for a leastleg that is not a positive number of
// seconds.
FlightLog readtrack(std::istream& in, const std::string& name,
                    const FlightLogOptions& options = {});

// The same, the format told already: in, every byte from the first, read by the fixes of rules.
// Options are checked before.
FlightLog readtrackfixes(std::istream& in, const std::string& name, const FormatRules& rules,
                         const FlightLogOptions& options);

}  // namespace vestrel
