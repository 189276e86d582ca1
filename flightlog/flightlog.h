// A flight's own data log, read for the three-leg method: the steady legs it holds and the
// speed points they form, so that nothing is written on a kneeboard or typed.
//
// Two families of log, told from the content by their rows of the readers' table
// (flightlog/input.h): Garmin CSV data logs (a "#airframe_info," line, then a row of units or
// of long names with units, then the short column names; or what is left of them when the
// first line is cut) and Dynon SkyView user data logs (one header row, units in
// parentheses). Columns are found by name; a log is read a row at a time into running sums,
// in bounded memory.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <istream>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "card/card.h"

namespace vestrel {

// What an input holds speed points as.
enum class InputKind {
  card,   // speed points as the pilot wrote them
  log,    // a flight's own data log: its steady legs and the points they form
  track,  // a GPS track of fixes (flightlog/track.h): times and positions, often ground speed
          // and course, no airspeed; its steady legs, whose points need the pilot's notes
};

// How a family of data log signs the magnetic variation it logs.
enum class VariationSign {
  unread,    // its variation, where it logs one, is not read
  bytracks,  // east positive in a log of magnetic tracks (true = track + variation), west
             // positive in a log of true tracks
};

struct LogLines;   // flightlog/logfamily.h
struct LogHeader;  // flightlog/logfamily.h
struct LogFormat;
struct FlightLog;
struct TrackFix;  // flightlog/track.h
using TrackFixes = std::function<void(const TrackFix&)>;

// What is the same in every file of one format: its row of the readers' table
// (flightlog/input.cpp) holds it, and every log or track that row reads points to it, so that
// the listing, the strip chart and the reading of the variation ask it and never tell the
// format again.
struct FormatRules {
  InputKind kind;
  const char* listed = "";  // its name as a listing gives it: "Garmin data log", "GPX track"
  VariationSign variation = VariationSign::unread;
  // A log's header, its columns and their units, from its first line (a byte-order mark
  // dropped) on, by what its row learned of the file's first bytes.
  LogHeader (*header)(LogLines& in, std::string_view first, int learned,
                      LogFormat& format) = nullptr;
  // A track's fixes, each handed to fix in the file's order, counted into log (track.h).
  void (*fixes)(std::istream& in, const std::string& name, FlightLog& log,
                const TrackFixes& fix) = nullptr;
};

// The rules of a log made by hand (a test's), of no format read here.
inline constexpr FormatRules handmadelog{InputKind::log, "data log"};

constexpr double hPatoinHg = 0.0295299831;  // inches of mercury in one hectopascal
constexpr double settinglow = 26;           // altimeter settings outside these, inHg,
constexpr double settinghigh = 33;          // are no setting: the cell reads as empty
// The setting at which an altimeter shows pressure altitude: the ICAO standard atmosphere's
// sea-level pressure, 1013.25 hPa, which its scale puts at 0 ft, whatever the sea-level
// pressure of the atmosphere it is calibrated to. 29.92 inHg, its usual rounding, lies 1.1 ft
// above it, as a flight deck's own pressure altitude has it.
constexpr double altimeterreference = 1013.25 * hPatoinHg;  // inHg

// The altimeter's relation: the setting turns the scale, so that the altimeter shows the
// standard height of the static pressure less the standard height of the setting, at every
// height; the pressure altitude is indicated plus settingheight(setting). nan for an altitude
// outside -5000 to 150000 ft.
double pressurealtitude(double indicated, double setting);
// The other way: what an altimeter set to setting shows at pressalt ft.
double indicatedaltitude(double pressalt, double setting);
// The standard height, ft, of the pressure setting inHg: of its ratio to altimeterreference,
// so that 1013.25 hPa is exactly 0 ft, as the altimeter's scale has it. nan for no setting.
double settingheight(double setting);

// How the sign of a log's variation stands against the course between its positions.
enum class VariationCheck {
  none,      // not checked: true tracks, no positions, or too few moving
  fits,      // the course is the track plus the variation as read
  reversed,  // the course is the track less it: the log writes it with the other sign
  neither,   // neither sign fits: the variation or the track is not what it says
};

struct LogFormat {
  const FormatRules* rules = &handmadelog;  // its format's: of the row of the table that read it
  std::string product;  // the unit the log names ("GDU 460"); empty where it names none
  // The airframe the log names (a registration, "N662EZ", or the flight deck's serial): empty
  // where it names none. At most airframelength characters of printable text.
  std::string airframe;
  bool magnetic = false;  // tracks are magnetic
  // Magnetic variation, deg east (true = magnetic + variation): the median of the log's own
  // readings, to a tenth of a degree; nan without a reading (none within 180 deg either way).
  double variation = std::numeric_limits<double>::quiet_NaN();
  VariationCheck variationcheck = VariationCheck::none;
  // The median of the course between successive positions less the track, deg: nan where
  // the variation was not checked.
  double positionoffset = std::numeric_limits<double>::quiet_NaN();
};

constexpr std::size_t airframelength = 64;

struct FlightLeg {
  std::string starttext, endtext;  // the log's clock at the first and the last sample
  double start, end;               // the same, s from midnight of the log's first day
  long long line;                  // line of the log holding the first sample
  long long samples;
  double kias, kiassd;            // indicated airspeed: mean and spread, kt
  double groundspeed, track;      // vector mean of the ground velocities: kt, deg as logged
  double groundspeedsd, tracksd;  // spreads of ground speed, kt, and track (circular), deg
  double pressalt, pressaltsd;    // pressure altitude, ft
  double oat, oatsd;              // outside air temperature, deg F
  double logtas;                  // mean of the log's own true airspeed, kt; nan without one
  int point;                      // the speed point it belongs to, from 1; 0 for none
  // A track's leg: its mean geometric height, ft, and the vector mean of the file's own
  // ground speeds and courses, kt and deg true, the check on the ground speed and track of
  // its displacement above; nan where the file gives none, and in a data log.
  double height = std::numeric_limits<double>::quiet_NaN();
  double loggroundspeed = std::numeric_limits<double>::quiet_NaN();
  double logtrack = std::numeric_limits<double>::quiet_NaN();
  // One sigma of the leg's means as readings of its point: the standard errors of its mean
  // ground speed, track and indicated airspeed from its own samples (legs.h). A leg made
  // otherwise has the reading model's.
  ReadingSigmas sigma{};
};

struct SpeedPointFound {
  std::vector<std::size_t> legs;  // indices into FlightLog::legs, 3 to 8, in time order
  int noteline = 0;               // the line of the pilot's notes that gives it; 0 for none
  std::string config;             // the configuration the notes give it, or empty
  bool mixedspeed = false;        // its legs' airspeeds lie further apart than pointiasrange
};

// A row of the pilot's notes laid on a track's legs (flightlog/notes.h).
struct NoteRow {
  int line;               // of the notes
  std::string starttext;  // as written
  double start;           // by the track's clock, s from midnight of its first day
  int point;              // the speed point it gives, from 1; 0 for none
  std::string why;        // why it gives none
  std::string note;       // what the legs of its point tell of the notes; empty where nothing
};

// The flight's course for a strip chart, decimated to a bounded number of time buckets,
// each with the least and greatest value of each quantity in it (nan where none).
enum CourseQuantity { coursetrack, coursegroundspeed, courseias, coursealtitude, coursequantities };
struct CourseBucket {
  // For the track an arc: from low (0 to 360), high - low degrees clockwise (at most 360).
  std::array<double, coursequantities> low, high;
};
constexpr std::size_t coursebuckets = 1024;  // at most; full, neighbours merge in pairs
struct FlightCourse {
  double start = std::numeric_limits<double>::quiet_NaN();  // of the first bucket, s
  double width = 1;                                         // of each bucket, s
  std::vector<CourseBucket> buckets;
};

struct FlightLog {
  LogFormat format;
  std::vector<FlightLeg> legs;          // in time order
  std::vector<SpeedPointFound> points;  // in time order
  FlightCourse course;
  double leastleg = 30;   // s: the shortest leg looked for
  long long rows = 0;     // rows of data in the log
  long long nofix = 0;    // skipped: no GPS fix, neither ground speed nor track
  long long novalue = 0;  // skipped: another cell needed for a leg empty, or no plausible reading
  // Of a log's rows skipped for novalue, how many lack each reading a leg needs: the column's
  // name as the log gives it and the count, in the order of the log's columns; a row lacking
  // two readings counts under both.
  std::vector<std::pair<std::string, long long>> novaluecolumns;
  long long cut = 0;      // skipped: fewer cells than columns (a cut row)
  long long notime = 0;   // skipped: no clock to read
  long long corrupt = 0;  // skipped: a sentence garbled or failing its checksum
  long long binary = 0;   // skipped: stretches of binary data between sentences (a receiver's)
  // A track's fixes set aside (track.h): repeating the position before them, and out of step.
  long long repeated = 0;
  long long outofstep = 0;
  // A track's notes: their file's name (empty without notes), their rows, and the units they
  // are written in, those of the points' texts.
  std::string notesname;
  std::vector<NoteRow> notes;
  std::string notesclock;  // where rows lie on no leg: the legs' span, and a clock that fits
                           // them; empty where every row lies on legs
  Units units{};
  // The first date its clock gives, YYYY-MM-DD: a log's own (the flight decks' local date), a
  // track's UTC date; empty where it gives none.
  std::string date;
};

struct FlightLogOptions {
  double leastleg = 30;  // a steady stretch shorter than this, s, is no leg
};

// Throws std::invalid_argument for a leastleg that is not a positive number of seconds.
void checkoptions(const FlightLogOptions& options);

constexpr std::size_t loglinelimit = 1 << 16;  // bytes of a line of a log, at most
constexpr std::size_t loglegsmax = 20000;      // legs of one log, at most

// The legs and speed points of the log read from in, its family told from its first line by
// the rows of logs of the readers' table (flightlog/input.h). name is the log's file name, for
// messages. Throws std::runtime_error worded "name:line: what is wrong" on a log that
// cannot be read: not a data log, a quantity missing (naming the columns found), a line
// over loglinelimit bytes, a unit not known; std::invalid_argument for a leastleg that is not
// a positive number of seconds.
FlightLog readflightlog(std::istream& in, const std::string& name,
                        const FlightLogOptions& options = {});

// Whether the tracks of the points as a card holds them, and so the wind reduced from them,
// are true: the log's own are, or are magnetic and made true with the log's variation.
bool truetracks(const LogFormat& format);

// The speed points as a card holds them: points numbered from 1 in time order, legs from 1,
// tracks made true where the log's are magnetic and its variation is known, each leg with
// the sigmas of its own samples.
std::vector<CardPoint> tocardpoints(const FlightLog& log);

}  // namespace vestrel
