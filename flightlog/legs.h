// Steady legs found in a stream of samples, keeping only the running sums of the stretch
// being held, and the speed points the legs form.
//
// A leg is a stretch of at least FlightLogOptions::leastleg, and of legleastsamples samples or
// more, flown wings level and steady on average: every sample within these bands of the
// running means of the stretch so far. The running mean follows a slow drift half way, so a
// slow turn or climb still ends a leg once it has drifted twice a band; it keeps a leg whose
// readings wander about a steady mean, as a pilot holds a heading or an airspeed, whole. A
// departure that lasts under leggust is a gust (or a stale fix) and stays in the leg; a longer
// one ends it at its last steady sample, where the band was crossed, and its latest samples
// steady among themselves open the next stretch.
//
// A track (GPX, KML, NMEA) has no airspeed, temperature or pressure altitude: its samples
// are held to the ground speed, track and bank bands, and to the altitude band on their
// geometric height, which holds a leg level but never stands for the pressure altitude.
// Their ground velocity is fitted over a span of fixes (track.h), and the legs take theirs
// from their displacement over their duration.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "flightlog/flightlog.h"
#include "flightlog/track.h"
#include "solver/verdict.h"

namespace vestrel {

// The bands, about the running means. What the method needs of a leg is that its mean
// ground velocity and mean airspeed belong together: the wind triangle holds for the means,
// since the mean ground velocity is the mean air velocity plus the wind, and the true
// airspeed is near linear in the indicated over a few knots. So the bands are set by what a
// wander costs the means, not by how tightly a pilot flies:
// - track: a heading wandering within +/-5 deg, its spread 2.9 deg at most, shortens the mean
//   air vector by 0.13% (a tenth of a knot), and a slow turn ends the leg by 10 deg;
// - indicated airspeed (a data log's): within +/-5 kt, so that a leg's readings span at most
//   the 10 kt of the verdict's own limit of a leg standing apart (apartairspeed), over which a
//   light airplane's correction is a straight line to a few hundredths of a knot: the leg's
//   mean airspeed carries its correction. The wander's scatter goes into the leg's IAS sigma
//   through its batches (below), so the verdict weighs a wandering leg for what it is;
// - ground speed: the same +/-5 kt, since it follows the airspeed, and gusts along the track;
// - altitude: +/-100 ft, as a check ride asks, where the wind and temperature hold.
constexpr double legtrackband = 5;  // deg
constexpr double leggsband = 5;     // kt
constexpr double legiasband = 5;    // kt
constexpr double legaltband = 100;  // ft
constexpr double legrollband = 5;   // deg: wings level, where the log has the bank
constexpr double legleastias = 30;  // kt: slower than this the airplane is not flying
constexpr double leggust = 2;       // s: a departure this long ends the leg
constexpr double leggap = 5;        // s: no sample of a data log for this long ends the leg
constexpr double legleastgs = 30;   // kt: without an airspeed, slower than this is taxiing
// Samples of a leg, at least: a track's velocity is fitted over its neighbours, so a leg of
// sparse fixes needs a few of them beside its duration.
constexpr long long legleastsamples = 3;
// A track's leg starts and ends where its fitted velocity and height have settled, within
// this share of the bands of the mean of the trackspan next to them: the fit over trackspan
// smooths the end of the turn before it and the start of the one after into a drift, which
// the running means would follow a few seconds into the turns.
constexpr double legsettle = 0.5;
constexpr std::size_t legsettlemost = 256;  // samples of either end held, at most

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

// One row of a log, or one fix of a track, in the project's units.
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
  // A track's displacement from the fix before, as a velocity, kt east and north, over its
  // seconds: what the batches of its leg's sigmas take, since the leg's ground velocity is
  // its displacement (a data log's batches take its ground velocity, a second each). None, 0
  // s, where the fix before is not the airplane's last steady place.
  double chordeast = 0, chordnorth = 0, chordseconds = 0;
  // A track's own ground speed and course, kt and deg true: nan where the file gives none.
  double owngroundspeed = std::numeric_limits<double>::quiet_NaN();
  double owntrack = std::numeric_limits<double>::quiet_NaN();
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
// which began at start. Its ground velocity is weighed by the seconds each sample stands
// for: a log's a second each, a track's the seconds of its displacement.
struct Batches {
  RunningVelocity velocity;
  Running kias;
  double start = 0, last = 0;  // times of the open batch's first and last sample, s
  long long n = 0, kiasn = 0;  // its samples, and those with an airspeed
  double east = 0, north = 0, seconds = 0, kiassum = 0;
};

// A track's sample at either end of a stretch, where the leg may start or end.
struct Place {
  double time;
  std::string clock;
  long long line;
  double groundspeed, track, latitude, longitude;  // kt, deg, deg, deg
  double owngroundspeed, owntrack;                 // the file's own, kt and deg; nan for none
  double height;                                   // ft; nan for none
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
  // Of a track: samples with the file's own ground velocity, and the sums of its components.
  long long own = 0;
  double owneast = 0, ownnorth = 0;
  // Positions of the first and last sample, deg; nan in a data log.
  double firstlatitude = std::numeric_limits<double>::quiet_NaN(), firstlongitude = 0;
  double lastlatitude = std::numeric_limits<double>::quiet_NaN(), lastlongitude = 0;
  Batches batches;
  bool wholegs = true, wholeias = true;  // every sample read a whole knot
  // A track's samples of its first two trackspans, taken from the detector's recent ones
  // before they leave them, and those of its samples left out of its leg where they had not
  // settled.
  std::vector<Place> head;
  bool headtaken = false;
  long long trimmed = 0;
};

struct LegDetector {
  double leastleg = 30;  // s
  double gap = leggap;   // s: no sample for longer ends a leg (a track's: trackgap, track.h)
  Stretch held;          // the stretch held so far
  Stretch departure;     // samples off the held stretch that may yet be a gust
  Stretch settling;      // the latest of them steady among themselves, to open the next
  // A track's latest samples, a ring of legsettlemost, where a leg may start or end: the
  // next to be written, and how many are.
  std::vector<Place> recent;
  std::size_t recentnext = 0, recentcount = 0;
  double lasttime = 0;  // of the last sample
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
