// Steady legs found in a stream of samples, keeping only the running sums of the stretch
// being held, and the speed points the legs form.
//
// A leg is a stretch of at least FlightLogOptions::leastleg in which every sample lies
// within these bands of the stretch's opening, wings level and flying. The bands are held
// from the leg's start: centred on the means of its first legopening seconds, and not on
// running means, which would follow a slow drift, so that a slow turn of 13 deg or a slow
// climb of 300 ft ends a leg once it leaves a band. A departure that lasts under leggust is
// a gust and stays in the leg; a longer one ends it at its last steady sample.
//
// A track (GPX, KML, NMEA) has no airspeed, temperature or pressure altitude: its samples
// are held to the ground speed, track and bank bands, and to the altitude band on their
// geometric height, which holds a leg level but never stands for the pressure altitude.
// Its legs take their ground velocity from their displacement over their duration.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "flightlog/flightlog.h"
#include "solver/verdict.h"

namespace vestrel {

constexpr double legtrackband = 5;  // deg: a heading held in light turbulence, drift included
constexpr double leggsband = 5;     // kt: ground speed, the airspeed band plus gusts
constexpr double legiasband = 3;    // kt: indicated airspeed held to a knot or two, and noise
constexpr double legaltband = 100;  // ft: altitude held, as a check ride asks
constexpr double legrollband = 5;   // deg: wings level, where the log has the bank
constexpr double legleastias = 30;  // kt: slower than this the airplane is not flying
constexpr double leggust = 2;       // s: a departure this long ends the leg
constexpr double leggap = 5;        // s: no sample for this long ends the leg
constexpr double legopening = 5;    // s: averages a reading's noise, too short for a drift
constexpr double legleastgs = 30;   // kt: without an airspeed, slower than this is taxiing

// A leg's means read as a point's readings: their standard errors from the leg's own samples.
// Samples a second apart are not independent (a gust, a phugoid, the GPS's own filter), so
// the spread of the samples over the root of their count would flatter the mean; the means
// of batches of legbatch seconds nearly are, and their spread over the root of the batches'
// count is the mean's standard error. Never below what the log shows: its tenth of a knot
// (a whole knot where every sample of the leg reads whole) and a whole degree of track.
constexpr double legbatch = 10;             // s: longer than a gust, a few to a leg
constexpr double legspeedresolution = 0.1;  // kt
constexpr double legtrackresolution = 1;    // deg
static_assert(leggust < legbatch, "a gust folds into one batch of its leg");

// A speed point: pointleastlegs to pointmostlegs legs in a row, each starting within
// pointgap of the last one's end, all within pointspan, at one indicated airspeed, height and
// temperature within these ranges, three of them on tracks at least closetracks apart (the
// solver's weak-geometry limit). The solve allows each leg its own speed, height and
// temperature; the ranges keep one wind and one correction true of all of them.
constexpr std::size_t pointleastlegs = 3;
constexpr std::size_t pointmostlegs = 8;
constexpr double pointgap = 5 * 60;    // s: a turn and a settling, or a short break
constexpr double pointspan = 20 * 60;  // s: the wind holds this long
constexpr double pointiasrange = 4;    // kt: the correction moves a fraction of a knot
constexpr double pointaltrange = 500;  // ft: the wind and temperature hold this far
constexpr double pointoatrange = 9;    // deg F (5 deg C)

// Ordinary flying (a lesson, a cross-country) holds steady legs on several tracks within
// minutes at speeds a few knots apart, not one speed: they still keep one wind, and their one
// correction is the curve's near their mean speed, off by its slope over their spread. Legs
// left in no point at pointiasrange may form one of mixed speed, their indicated airspeeds
// within the verdict's own limit of a leg standing apart; the verdict decides, as for any
// point, whether they agree, and says last that they are of mixed speed (PointFlown).
constexpr double pointmixediasrange = apartairspeed;  // kt
static_assert(pointmixediasrange > pointiasrange, "the tighter points are formed first");

// Which of a leg's means, first, lies outside the ranges a card takes (card.h): such a leg is
// in no point, since its point could not be written as a card. A leg that lacks one (a
// track's, without airspeed) is in none either, and lies outside no range.
enum class CardRange { within, ias, groundspeed, oat, pressalt, lacking };
CardRange cardrange(const FlightLeg& leg);

// One row of a log, in the project's units.
struct LogSample {
  double time;               // s
  std::string_view clock;    // the log's text of the time
  long long line;            // of the log
  double kias, groundspeed;  // kt
  double track;              // deg
  double pressalt;           // ft
  double oat;                // deg F
  double roll;               // deg; nan where the log has no bank
  double tas;                // the log's own true airspeed, kt; nan where it has none
  // A track's position, deg on WGS-84, and geometric height, ft; nan in a data log.
  double latitude = std::numeric_limits<double>::quiet_NaN();
  double longitude = std::numeric_limits<double>::quiet_NaN();
  double height = std::numeric_limits<double>::quiet_NaN();
  bool ownvelocity = true;  // ground speed and track are the file's, not from positions
};

// Mean and spread of a running stream (Welford's update), and of two streams merged.
struct Running {
  long long n = 0;
  double mean = 0, m2 = 0;
};
void add(Running& r, double x);
void merge(Running& r, const Running& other);
double spread(const Running& r);  // sample standard deviation (n - 1); 0 for one value

// Mean and scatter of a running stream of ground velocities, kt east and north (Welford's
// update, with the co-moment of the two).
struct RunningVelocity {
  long long n = 0;
  double east = 0, north = 0;     // means
  double ee = 0, nn = 0, en = 0;  // sums of products of the deviations
};
void add(RunningVelocity& r, double east, double north);

// The batch means of a stretch: those of the batches closed, and the sums of the open one,
// which began at start.
struct Batches {
  RunningVelocity velocity;
  Running kias;
  double start = 0, last = 0;  // times of the open batch's first and last sample, s
  long long n = 0, kiasn = 0;  // its samples, and those with an airspeed
  double east = 0, north = 0, kiassum = 0;
};

// The centre of a stretch's bands.
struct Centre {
  double track = 0, groundspeed = 0, kias = 0, altitude = 0;  // deg, kt, kt, ft
};

// The running sums of a stretch of samples.
struct Stretch {
  long long n = 0;  // samples
  Running kias, groundspeed, pressalt, oat, tas, height;
  double east = 0, north = 0;       // sums of the ground velocity's components, kt
  double unitsin = 0, unitcos = 0;  // sums of the track's unit vector
  double first = 0, last = 0;       // times of the first and last sample, s
  std::string firstclock, lastclock;
  long long line = 0;
  long long own = 0;  // samples whose ground velocity is the file's own
  // Positions of the first and last sample, deg; nan in a data log.
  double firstlatitude = std::numeric_limits<double>::quiet_NaN(), firstlongitude = 0;
  double lastlatitude = std::numeric_limits<double>::quiet_NaN(), lastlongitude = 0;
  bool opened = false;  // the opening is over and centre holds its means
  Centre centre;
  Batches batches;
  bool wholegs = true, wholeias = true;  // every sample read a whole knot
};

struct LegDetector {
  double leastleg = 30;  // s
  Stretch held;          // the stretch held so far
  Stretch departure;     // samples off the held stretch that may yet be a gust
  double lasttime = 0;   // of the last sample
  std::vector<FlightLeg> legs;
};

void addsample(LegDetector& detector, const LogSample& sample);

// Ends the stretch held at the end of the log.
void endlegs(LegDetector& detector);

// The speed points of legs in time order, each leg's point number set: the runs within
// pointiasrange first, then of the legs left, those within pointmixediasrange, marked so.
std::vector<SpeedPointFound> formpoints(std::vector<FlightLeg>& legs);

// The legs first to last - 1 in a row that may be one point by their times, from first: each
// starting within pointgap of the end of the one before, all within pointspan, at most
// pointmostlegs, those that take(i) refuses passed over. Returns their indices.
std::vector<std::size_t> legsintime(const std::vector<FlightLeg>& legs, std::size_t first,
                                    std::size_t last, const std::function<bool(std::size_t)>& take);

// Three of the legs on tracks no two of which lie within closetracks.
bool spreadtracks(const std::vector<FlightLeg>& legs, const std::vector<std::size_t>& which);

// The legs grouped by time, for a track whose points wait for the pilot's notes: each group
// legs in a row as a point's are (legsintime), no two of them on tracks within closetracks,
// since a point's legs go round. Of all such groupings, the one with the most legs in groups
// of pointleastlegs or more, then the fewest groups, then the longest first groups: so a leg
// flown out to the test area, on a track apart from a point's first leg, stands alone
// instead of pushing every point's last leg into the next. A guess at the points flown, for
// the pilot to check.
std::vector<std::vector<std::size_t>> legsbytime(const std::vector<FlightLeg>& legs);

}  // namespace vestrel
