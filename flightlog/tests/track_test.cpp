#include "flightlog/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "airspeed/airspeed.h"
#include "card/reduce.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "files/textinput.h"
#include "flightlog/geodesy.h"
#include "flightlog/input.h"
#include "flightlog/legs.h"
#include "flightlog/notes.h"
#include "flightlog/report.h"
#include "flightlog/trackinput.h"
#include "flowntrack.h"

namespace vestrel {
namespace {

// Stands in the tables for a value the track does not give. NaN equals nothing, itself included,
// so the tables' numbers are compared through expectsame and not with EXPECT_EQ.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A degree of latitude and of longitude centred on each latitude, as the meridian's arc and
// the parallel's circle on WGS-84 give them (the meridian integrated numerically): a sphere,
// or another flattening, is metres off.
TEST(Geodesy, ADegreeSpansTheEllipsoidsArc) {
  // The two columns move in opposite ways: from the equator to 75 deg the northward degree grows
  // from 110,574 m to 111,618 m while the eastward one shrinks from 111,319 m to 28,902 m.
  // Swapping the two radii of curvature therefore fails at once. The row at -45 repeats the one at
  // 45, as the ellipsoid is symmetrical about the equator.
  const struct {
    double lat, northmetres, eastmetres;
  } cases[] = {
      {0, 110574.30, 111319.49},  {15, 110648.72, 107550.49}, {30, 110852.46, 96486.28},
      {45, 111131.78, 78846.84},  {60, 111412.27, 55800.00},  {75, 111618.36, 28902.01},
      {-45, 111131.78, 78846.84},
  };
  for (const auto& c : cases) {
    // Each pair of points differs in one coordinate only, so the other component has to vanish.
    // The span runs half a degree either side of the latitude, which makes it the degree centred
    // there: for 45, from 44.5 to 45.5.
    const EastNorth north = eastnorth(c.lat - 0.5, 20, c.lat + 0.5, 20);
    EXPECT_NEAR(north.north, c.northmetres, 0.05) << c.lat;
    EXPECT_NEAR(north.east, 0, 1e-9) << c.lat;
    const EastNorth east = eastnorth(c.lat, -0.5, c.lat, 0.5);
    EXPECT_NEAR(east.east, c.eastmetres, 0.01) << c.lat;
    EXPECT_NEAR(east.north, 0, 1e-9) << c.lat;
  }
}

// Vincenty's example, Flinders Peak to Buninyong, 54,972.271 m on the geodesic from an
// azimuth of 306 deg 52' 05.37" to 307 deg 10' 25.07": the rhumb line between them is
// 54,972.34 m on 307.0212 deg, the mean of the azimuths, and across the antimeridian the
// short way round.
TEST(Geodesy, DisplacementIsTheRhumbLine) {
  // The sign is put on after the parts are summed. For -37, 57, 3.7203 the sum is 37.951033 and
  // the result -37.951033; adding the minutes to -37 directly would give about -36.05.
  const auto dms = [](double d, double m, double s) {
    return std::copysign(std::fabs(d) + m / 60 + s / 3600, d);
  };
  const EastNorth d = eastnorth(dms(-37, 57, 3.72030), dms(144, 25, 29.52440),
                                dms(-37, 39, 10.15610), dms(143, 55, 35.38390));
  EXPECT_NEAR(std::hypot(d.east, d.north), 54972.34, 0.1);
  EXPECT_NEAR(direction(d.east, d.north), 307.0212, 2e-4);

  // A fiftieth of a degree of the equator, either way across the antimeridian.
  EXPECT_NEAR(eastnorth(0, 179.99, 0, -179.99).east, 2226.39, 0.01);
  // The longitudes differ by 359.98 deg as written, but the short way is 0.02 deg: 0.02 times the
  // 111,319.49 m of an equatorial degree is 2,226.39 m, negative here because the way leads west.
  EXPECT_NEAR(eastnorth(0, -179.99, 0, 179.99).east, -2226.39, 0.01);
}

TEST(Geodesy, DirectionIsClockwiseFromNorth) {
  const struct {
    // These are compared exactly, so the multiples of 45 deg must come out without a rounding
    // error. The last row has an east of minus zero: north must still read 0, not 360.
    double east, north, degrees;
  } cases[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {-1, 1, 315}, {-0.0, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(direction(c.east, c.north), c.degrees) << c.east << "," << c.north;
}

TEST(TrackFormats, ToldFromTheFirstBytes) {
  const struct {
    const char* name;
    std::string head;
    const char* format;  // as a listing names it
  } cases[] = {
      {"GPX", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"x\">", "GPX track"},
      {"GPX after a byte-order mark, a comment and a document type",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- a < b --><!DOCTYPE gpx [<!ENTITY a \"b\">]>\n"
       "<gpx>",
       "GPX track"},
      {"GPX of a prefix", "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/0\">", "GPX track"},
      {"KML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"x\"  xmlns:gx=\"y\">\n",
       "KML track"},
      {"NMEA", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n",
       "NMEA 0183 track"},
      {"NMEA of another talker", "$GNGGA,123519,4807.038,N", "NMEA 0183 track"},
      {"NMEA begun in the middle of a sentence", "38,N,01131.000*47\r\n$GPGSV,3,1,",
       "NMEA 0183 track"},
      {"the root's name cut by the head", "<?xml version=\"1.0\"?><gp", "none"},
      {"another XML file", "<?xml version=\"1.0\"?><html><body>", "none"},
      {"a comment never closed", "<!-- <gpx>", "none"},
      {"a test card", "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,80,90,10,45,4500\n", "none"},
      {"a data log", "#airframe_info, log_version=\"1.00\"\n", "none"},
      {"a dollar amount", "$12,50 paid\n", "none"},
      {"empty", "", "none"},
  };
  for (const auto& c : cases) {
    int learned = 0;
    const InputReader* reader = readerof(c.head, InputKind::track, learned);
    EXPECT_STREQ(reader != nullptr ? reader->rules.listed : "none", c.format) << c.name;
  }
}

// What a reader handed on, each fix's text kept.
struct Seen {
  double time;
  // Copied inside the callback, so that the comparison after the reader has returned does not
  // depend on how long the fix's own text lasts.
  std::string clock;
  // The line a fix is reported at. For KML that is the line of its position, or of its time where
  // no position follows; for NMEA, the line of the first sentence of its second.
  long long line;
  double latitude, longitude, height, groundspeed, course, bank;
};

using Reader = void (*)(std::istream&, const std::string&, FlightLog&, const TrackFixes&);

struct Counts {
  long long rows, notime, cut, corrupt;
  long long binary = 0;  // stretches of binary between sentences
};

// One input text with the counts and fixes a reader must make of it. The same form serves all
// three formats, so a new case is a table entry and needs no code.
struct ReadCase {
  const char* name;
  std::string text;
  Counts counts;
  std::vector<Seen> fixes;
};

// A wanted NaN is met only by NaN. The other way round, a NaN where a number is wanted fails too,
// because EXPECT_NEAR's comparison is false for NaN.
void expectsame(double got, double want, double tolerance, const char* what) {
  if (std::isnan(want))
    EXPECT_TRUE(std::isnan(got)) << what << " " << got;
  else
    EXPECT_NEAR(got, want, tolerance) << what;
}

void expectread(Reader reader, const ReadCase& c) {
  SCOPED_TRACE(c.name);
  std::istringstream in(c.text);
  FlightLog log;
  std::vector<Seen> seen;
  reader(in, "track", log, [&seen](const TrackFix& f) {
    seen.push_back({f.time, std::string(f.clock), f.line, f.latitude, f.longitude, f.height,
                    f.groundspeed, f.course, f.bank});
  });
  EXPECT_EQ(log.rows, c.counts.rows);
  EXPECT_EQ(log.notime, c.counts.notime);
  EXPECT_EQ(log.cut, c.counts.cut);
  EXPECT_EQ(log.corrupt, c.counts.corrupt);
  EXPECT_EQ(log.binary, c.counts.binary);
  ASSERT_EQ(seen.size(), c.fixes.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("fix " + std::to_string(i + 1));
    const Seen &got = seen[i], &want = c.fixes[i];
    EXPECT_NEAR(got.time, want.time, 1e-6);
    EXPECT_EQ(got.clock, want.clock);
    EXPECT_EQ(got.line, want.line);
    expectsame(got.latitude, want.latitude, 1e-9, "latitude");
    expectsame(got.longitude, want.longitude, 1e-9, "longitude");
    expectsame(got.height, want.height, 1e-6, "height");
    // KML's arrays are held in single precision until the track is read.
    expectsame(got.groundspeed, want.groundspeed, 1e-4, "ground speed");
    expectsame(got.course, want.course, 1e-4, "course");
    expectsame(got.bank, want.bank, 1e-4, "bank");
  }
}

std::string gpx(const std::string& points) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "<trk><trkseg>\n" +
         points + "</trkseg></trk>\n</gpx>\n";
}

// 14:09:25 UTC, s from midnight.
constexpr double at140925 = 14 * 3600 + 9 * 60 + 25;

TEST(Gpx, ReadsEachPointsTimePositionHeightSpeedAndCourse) {
  const std::string time = "<time>2024-10-31T14:09:25Z</time>";
  const std::string point = "<trkpt lat=\"1\" lon=\"2\">" + time + "</trkpt>\n";
  const std::string two = gpx(point + point);
  const ReadCase cases[] = {
      {"GPX 1.1: time, position and height",
       gpx("<trkpt lat=\"41.5\" lon=\"-72.25\"><ele>304.8</ele>" + time + "</trkpt>\n"),
       {1, 0, 0, 0},
       {{at140925, "14:09:25", 4, 41.5, -72.25, 1000, nan, nan, nan}}},
      {"an offset from UTC across midnight, and a fraction of a second",
       gpx("<trkpt lat=\"41.5\" lon=\"-72.25\"><time>2024-11-01T01:09:25.75+11:00</time>"
           "</trkpt>\n"),
       {1, 0, 0, 0},
       {{at140925 + 0.75, "14:09:25", 4, 41.5, -72.25, nan, nan, nan, nan}}},
      {"GPX 1.0: a speed in m/s and a course in the point",
       gpx("<trkpt lat=\"41.5\" lon=\"-72.25\">" + time +
           "<course>271.5</course><speed>51.4444444</speed></trkpt>\n"),
       {1, 0, 0, 0},
       {{at140925, "14:09:25", 4, 41.5, -72.25, nan, 100, 271.5, nan}}},
      {"GPX 1.1: a speed and course in an extension, its prefix never declared",
       gpx("<trkpt lat=\"41.5\" lon=\"-72.25\">" + time +
           "<extensions><tpx:TrackPointExtension><tpx:speed>25.7222222</tpx:speed>"
           "<tpx:course>5</tpx:course></tpx:TrackPointExtension></extensions></trkpt>\n"),
       {1, 0, 0, 0},
       {{at140925, "14:09:25", 4, 41.5, -72.25, nan, 50, 5, nan}}},
      {"over midnight into the next day",
       gpx("<trkpt lat=\"1\" lon=\"2\"><time>2024-12-31T23:59:59Z</time></trkpt>\n"
           "<trkpt lat=\"1\" lon=\"2\"><time>2025-01-01T00:00:01Z</time></trkpt>\n"),
       {2, 0, 0, 0},
       {{86399, "23:59:59", 4, 1, 2, nan, nan, nan, nan},
        {86401, "00:00:01", 5, 1, 2, nan, nan, nan, nan}}},
      {"no time, a time not read, a time of the 13th month",
       gpx("<trkpt lat=\"1\" lon=\"2\"></trkpt>\n"
           "<trkpt lat=\"1\" lon=\"2\"><time>yesterday</time></trkpt>\n"
           "<trkpt lat=\"1\" lon=\"2\"><time>2024-13-01T00:00:00Z</time></trkpt>\n"),
       {3, 3, 0, 0},
       {}},
      {"no latitude, and a longitude out of range: no position",
       gpx("<trkpt lon=\"2\">" + time + "</trkpt>\n<trkpt lat=\"1\" lon=\"181\">" + time +
           "</trkpt>\n"),
       {2, 0, 0, 0},
       {{at140925, "14:09:25", 4, nan, nan, nan, nan, nan, nan},
        {at140925, "14:09:25", 5, nan, nan, nan, nan, nan, nan}}},
      {"waypoints and a route beside the track, a name in the point",
       "<gpx><wpt lat=\"1\" lon=\"2\">" + time + "</wpt><rte><rtept lat=\"1\" lon=\"2\">" + time +
           "</rtept></rte>\n<trk><trkseg><trkpt lat=\"3\" lon=\"4\"><name>a <b>time</b></name>" +
           time + "<ele>\n 10 \n</ele></trkpt></trkseg></trk></gpx>",
       {1, 0, 0, 0},
       {{at140925, "14:09:25", 2, 3, 4, 10 / 0.3048, nan, nan, nan}}},
      {"cut in a point",
       two.substr(0, two.rfind("<time>")),
       {2, 0, 1, 0},
       {{at140925, "14:09:25", 4, 1, 2, nan, nan, nan, nan}}},
      {"NUL bytes to the end after a point, as a power loss leaves them",
       two.substr(0, two.rfind("<trkpt")) + std::string(100, '\0'),
       {1, 0, 0, 0},
       {{at140925, "14:09:25", 4, 1, 2, nan, nan, nan, nan}}},
      {"NUL bytes to the end in a point",
       two.substr(0, two.rfind("<time>") + 10) + std::string(70000, '\0'),
       {2, 0, 1, 0},
       {{at140925, "14:09:25", 4, 1, 2, nan, nan, nan, nan}}},
      {"attributes as many as an element may hold, in ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx><trk><name>Z\xfcrich</name>"
       "<trkseg>\n<trkpt lat=\"1\" lon=\"2\"" +
           flown::attributes(xmlattributesmax - 2) + ">" + time + "</trkpt></trkseg></trk></gpx>\n",
       {1, 0, 0, 0},
       {{at140925, "14:09:25", 3, 1, 2, nan, nan, nan, nan}}},
  };
  for (const ReadCase& c : cases) expectread(readgpx, c);
}

std::string kml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
         "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n<Document>\n" +
         body + "</Document>\n</kml>\n";
}

// Builds one named array from values parted by spaces: "76 31" gives two gx:value elements, the
// first for the first point and the second for the next. A list shorter than the track makes the
// short array that one of the cases needs.
std::string array(const char* name, const std::string& values) {
  std::string text = std::string("<gx:SimpleArrayData name=\"") + name + "\">";
  std::istringstream in(values);
  for (std::string v; in >> v;) text += "<gx:value>" + v + "</gx:value>";
  return text + "</gx:SimpleArrayData>\n";
}

TEST(Kml, PairsTimesPositionsAndTheArrays) {
  const std::string when1 = "<when>2024-10-31T14:09:25.039929389Z</when>\n";
  const std::string when2 = "<when>2024-10-31T14:09:26.039921760Z</when>\n";
  const std::string coord1 = "<gx:coord>-72.045081 41.331603 304.8</gx:coord>\n";
  const std::string coord2 = "<gx:coord>-72.045183 41.331417 -3.048</gx:coord>\n";
  // Holds two arrays the fixes have no place for, acc_horiz and pitch, among those they take. The
  // course of -1.00 means that there is none and must come out as NaN. The altitudes of 7 and 8
  // lose to the heights in the positions, and show only where a position has none.
  const std::string arrays = array("acc_horiz", "76 31") + array("course", "-1.00 346.65") +
                             array("speed_kts", "0.54 101.5") + array("altitude", "7 8") +
                             array("bank", "0.53 -12.5") + array("pitch", "1 2");
  const double t1 = at140925 + 0.039929389, t2 = at140925 + 1.039921760;
  // The file that the cut cases shorten. Cut after the second time, it has lost that point's
  // position and all of the array. Cut before the array's last value, it has both points whole but
  // one bank for two of them, so the array is dropped and nothing is counted as cut.
  const std::string whole = kml("<Placemark><gx:Track>\n" + when1 + coord1 + when2 + coord2 +
                                "</gx:Track></Placemark>\n" + array("bank", "1 2"));
  // Times and positions pair by their order, whether they alternate or come in two blocks. An
  // unreadable time still uses up its position: after "noon" and a position, the second time gets
  // none and must not inherit the first's. The arrays run on over the tracks of a gx:MultiTrack,
  // so of the banks 1 and 2 the second belongs to the second track's fix. Positions give longitude
  // before latitude.
  const ReadCase cases[] = {
      {"a tablet's: times and positions in turn, the arrays after the track",
       kml("<Placemark><gx:Track><altitudeMode>absolute</altitudeMode>\n" + when1 + coord1 + when2 +
           coord2 + "</gx:Track></Placemark>\n<ExtendedData><SchemaData>\n" + arrays +
           "</SchemaData></ExtendedData>\n"),
       {2, 0, 0, 0},
       {{t1, "14:09:25", 6, 41.331603, -72.045081, 1000, 0.54, nan, 0.53},
        {t2, "14:09:26", 8, 41.331417, -72.045183, -10, 101.5, 346.65, -12.5}}},
      {"KML's own layout: the times, then the positions, then the arrays in the track",
       kml("<Placemark><gx:Track>\n" + when1 + when2 + coord1 + coord2 +
           "<ExtendedData><SchemaData>\n" + arrays + "</SchemaData></ExtendedData>\n" +
           "</gx:Track></Placemark>\n"),
       {2, 0, 0, 0},
       {{t1, "14:09:25", 7, 41.331603, -72.045081, 1000, 0.54, nan, 0.53},
        {t2, "14:09:26", 8, 41.331417, -72.045183, -10, 101.5, 346.65, -12.5}}},
      {"an array short of a value, left unread; positions without heights take the altitude",
       kml("<Placemark><gx:Track>\n" + when1 + when2 +
           "<gx:coord>-72.1 41.3</gx:coord>\n<gx:coord>-72.2 41.4</gx:coord>\n" +
           "</gx:Track></Placemark>\n" + array("speed_kts", "90") + array("altitude", "7 8")),
       {2, 0, 0, 0},
       {{t1, "14:09:25", 7, 41.3, -72.1, 7, nan, nan, nan},
        {t2, "14:09:26", 8, 41.4, -72.2, 8, nan, nan, nan}}},
      {"heights above the ground are no heights",
       kml("<Placemark><gx:Track><altitudeMode>relativeToGround</altitudeMode>\n" + when1 + coord1 +
           "</gx:Track></Placemark>\n"),
       {1, 0, 0, 0},
       {{t1, "14:09:25", 6, 41.331603, -72.045081, nan, nan, nan, nan}}},
      {"a time not read, a time without its position",
       kml("<Placemark><gx:Track>\n<when>noon</when>\n" + coord1 + when2 +
           "</gx:Track></Placemark>\n"),
       {2, 1, 0, 0},
       {{t2, "14:09:26", 7, nan, nan, nan, nan, nan, nan}}},
      {"two tracks of a gx:MultiTrack, the arrays after them for both",
       kml("<Placemark><gx:MultiTrack><gx:Track>\n" + when1 + coord1 + "</gx:Track><gx:Track>\n" +
           when2 + coord2 + "</gx:Track></gx:MultiTrack></Placemark>\n" + array("bank", "1 2")),
       {2, 0, 0, 0},
       {{t1, "14:09:25", 6, 41.331603, -72.045081, 1000, nan, nan, 1},
        {t2, "14:09:26", 9, 41.331417, -72.045183, -10, nan, nan, 2}}},
      {"a time stamp outside the track is no point of it",
       kml("<Placemark><TimeStamp><when>2024-10-31T14:00:00Z</when></TimeStamp><gx:Track>\n" +
           when1 + coord1 + "</gx:Track></Placemark>\n"),
       {1, 0, 0, 0},
       {{t1, "14:09:25", 6, 41.331603, -72.045081, 1000, nan, nan, nan}}},
      {"cut between a time and its position: the point lost, and the arrays",
       whole.substr(0, whole.find(when2) + when2.size()),
       {2, 0, 1, 0},
       {{t1, "14:09:25", 6, 41.331603, -72.045081, 1000, nan, nan, nan}}},
      {"cut in an array after the track: the array left unread",
       whole.substr(0, whole.rfind("<gx:value>")),
       {2, 0, 0, 0},
       {{t1, "14:09:25", 6, 41.331603, -72.045081, 1000, nan, nan, nan},
        {t2, "14:09:26", 8, 41.331417, -72.045183, -10, nan, nan, nan}}},
  };
  for (const ReadCase& c : cases) expectread(readkml, c);
}

// The classic sentences of a fix at 12:35:19 UTC on 23 March 1994, 48 deg 07.038' N,
// 11 deg 31.000' E, 545.4 m, 22.4 kt on 084.4 deg true.
const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
// The height of 545.4 m is expected as it stands, 545.4 / 0.3048 ft: the 46.9 m of geoid
// separation after it is not added.
const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
constexpr double at123519 = 12 * 3600 + 35 * 60 + 19;
constexpr double lat4807 = 48 + 7.038 / 60, lon1131 = 11 + 31.0 / 60;

// Adds the dollar sign, a right checksum and the line end, so that a case meant to test a field is
// not rejected for its checksum. Each call makes one line, which the expected line numbers count.
std::string sentence(const std::string& body) { return flown::nmeasentence(body); }

TEST(Nmea, ReadsRmcAndGgaOfEachSecondIntoOneFix) {
  // A receiver's binary packet (a u-blox one's head, its length, a payload holding a line
  // end, a "$", a NUL and bytes beyond ASCII, its check), and the next second's RMC.
  const std::string ubx =
      std::string("\xb5\x62\x01\x07\x0c\x00\n$GP\0\x01\xff\x80\x24,\r\x7f", 18) + "\x3a\x9c";
  const std::string next =
      sentence("GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  const ReadCase cases[] = {
      {"RMC and GGA of one second",
       rmc + "\r\n" + gga + "\r\n",
       {1, 0, 0, 0},
       {{at123519, "12:35:19", 1, lat4807, lon1131, 545.4 / 0.3048, 22.4, 84.4, nan}}},
      {"GGA first, then RMC of another talker, other sentences and a maker's own between",
       gga + "\n$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\n" +
           sentence("PGRMZ,1200,f,3") +
           sentence("GNRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,A"),
       {1, 0, 0, 0},
       {{at123519, "12:35:19", 1, lat4807, lon1131, 545.4 / 0.3048, 22.4, 84.4, nan}}},
      {"south and west",
       sentence("GPRMC,123519,A,4807.038,S,01131.000,W,022.4,084.4,230394,,"),
       {1, 0, 0, 0},
       {{at123519, "12:35:19", 1, -lat4807, -lon1131, nan, 22.4, 84.4, nan}}},
      {"a checksum wrong, one missing, a garbled line: left out",
       rmc.substr(0, rmc.size() - 1) + "B\n" + gga.substr(0, gga.size() - 3) + "\nxx,12\n" +
           sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
       {1, 0, 0, 3},
       {{at123519 + 1, "12:35:20", 4, lat4807, lon1131, 545.4 / 0.3048, nan, nan, nan}}},
      {"a logger's time before each sentence",
       "12:35:19.004 " + rmc + "\n",
       {1, 0, 0, 0},
       {{at123519, "12:35:19", 1, lat4807, lon1131, nan, 22.4, 84.4, nan}}},
      {"no fix: RMC void, GGA of quality 0, RMC of mode N",
       sentence("GPRMC,123519,V,4807.038,N,01131.000,E,,,230394,,") +
           sentence("GPGGA,123520,4807.038,N,01131.000,E,0,00,,,M,,M,,") +
           sentence("GPRMC,123521,A,4807.038,N,01131.000,E,0.0,,230394,,,N"),
       {3, 0, 0, 0},
       {{at123519, "12:35:19", 1, nan, nan, nan, nan, nan, nan},
        {at123519 + 1, "12:35:20", 2, nan, nan, nan, nan, nan, nan},
        {at123519 + 2, "12:35:21", 3, nan, nan, nan, nan, nan, nan}}},
      {"over midnight by the date",
       sentence("GPRMC,235959.50,A,4807.038,N,01131.000,E,100.0,,311224,,") +
           sentence("GPRMC,000001,A,4807.038,N,01131.000,E,100.0,,010125,,"),
       {2, 0, 0, 0},
       {{86399.5, "23:59:59", 1, lat4807, lon1131, nan, 100, nan, nan},
        {86401, "00:00:01", 2, lat4807, lon1131, nan, 100, nan, nan}}},
      {"over midnight without a date, GGA alone, in metres and in feet",
       sentence("GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
           sentence("GPGGA,000001,4807.038,N,01131.000,E,1,08,0.9,1000,F,46.9,M,,"),
       {2, 0, 0, 0},
       {{86399, "23:59:59", 1, lat4807, lon1131, 545.4 / 0.3048, nan, nan, nan},
        {86401, "00:00:01", 2, lat4807, lon1131, 1000, nan, nan, nan}}},
      {"a time not read",
       sentence("GPGGA,1235,4807.038,N,01131.000,E,1,08,0.9,545,M,,M,,"),
       {1, 1, 0, 0},
       {}},
      {"times with an exponent or a sign are no times, and move no later fix a day on",
       sentence("GPGGA,100000.3e138,4807.038,N,01131.000,E,1,08,0.9,545,M,,M,,") +
           sentence("GPGGA,123519.9e9,4807.038,N,01131.000,E,1,08,0.9,545,M,,M,,") +
           sentence("GPGGA,123519.-5,4807.038,N,01131.000,E,1,08,0.9,545,M,,M,,") +
           sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"),
       {4, 3, 0, 0},
       {{at123519 + 1, "12:35:20", 4, lat4807, lon1131, 545.4 / 0.3048, nan, nan, nan}}},
      {"a position not read: minutes past 60, no hemisphere",
       sentence("GPRMC,123519,A,4860.038,N,01131.000,E,1,2,230394,,") +
           sentence("GPRMC,123520,A,4807.038,,01131.000,E,1,2,230394,,"),
       {2, 0, 0, 0},
       {{at123519, "12:35:19", 1, nan, nan, nan, 1, 2, nan},
        {at123519 + 1, "12:35:20", 2, nan, nan, nan, 1, 2, nan}}},
      {"the last sentence cut",
       rmc + "\n" + gga.substr(0, 30),
       {1, 0, 1, 0},
       {{at123519, "12:35:19", 1, lat4807, lon1131, nan, 22.4, 84.4, nan}}},
      {"a receiver's packets between the sentences, before one on its line, two together",
       ubx + rmc + "\r\n" + ubx + ubx + gga + "\r\n" + ubx + next,
       {2, 0, 0, 0, 3},
       {{at123519, "12:35:19", 2, lat4807, lon1131, 545.4 / 0.3048, 22.4, 84.4, nan},
        {at123519 + 1, "12:35:20", 7, lat4807, lon1131, nan, 22.4, 84.4, nan}}},
      {"a sentence broken into by a packet",
       rmc.substr(0, 30) + ubx + gga + "\r\n",
       {1, 0, 0, 1, 1},
       {{at123519, "12:35:19", 2, lat4807, lon1131, 545.4 / 0.3048, nan, nan, nan}}},
      {"NUL bytes to the end in a sentence, as a power loss leaves them",
       rmc + "\r\n" + gga.substr(0, 30) + std::string(70000, '\0'),
       {1, 0, 1, 0},
       {{at123519, "12:35:19", 1, lat4807, lon1131, nan, 22.4, 84.4, nan}}},
      {"NUL bytes, then the logger started again",
       rmc + "\r\n" + gga.substr(0, 30) + std::string(70000, '\0') + next,
       {2, 0, 0, 1, 1},
       {{at123519, "12:35:19", 1, lat4807, lon1131, nan, 22.4, 84.4, nan},
        {at123519 + 1, "12:35:20", 2, lat4807, lon1131, nan, 22.4, 84.4, nan}}},
  };
  for (const ReadCase& c : cases) expectread(readnmea, c);

  // The first line of the listing says what was passed over.
  std::istringstream in(rmc + "\r\n" + ubx + gga + "\r\n" + ubx + next);
  const std::string text = flightlogtext(readtrack(in, "track.nmea"));
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "NMEA 0183 track: 2 fixes, 1 repeated set aside; 2 binary stretches skipped");
}

// The date flown is the UTC date of a track's first fix, even where the first date read
// comes after midnight; a track of times alone gives none.
TEST(TrackDate, IsTheUtcDateOfTheFirstFix) {
  const std::pair<std::string, const char*> cases[] = {
      {sentence("GPRMC,235959.50,A,4807.038,N,01131.000,E,100.0,,311224,,") +
           sentence("GPRMC,000001,A,4807.038,N,01131.000,E,100.0,,010125,,"),
       "2024-12-31"},
      {sentence("GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
           sentence("GPRMC,000001,A,4807.038,N,01131.000,E,100.0,,010125,,"),
       "2024-12-31"},
      {sentence("GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), ""},
      {"<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n"
       "<trkpt lat=\"41.33\" lon=\"-72.05\"><time>2024-02-28T20:30:00-05:00</time></trkpt>\n"
       "<trkpt lat=\"41.33\" lon=\"-72.05\"><time>2024-02-29T02:30:00Z</time></trkpt>\n"
       "</trkseg></trk></gpx>\n",
       "2024-02-29"},
      // A day the calendar has not is no time, as a card's "# date:" is no date.
      {"<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n"
       "<trkpt lat=\"41.33\" lon=\"-72.05\"><time>2023-02-31T10:00:00Z</time></trkpt>\n"
       "<trkpt lat=\"41.33\" lon=\"-72.05\"><time>2023-02-29T10:00:01Z</time></trkpt>\n"
       "<trkpt lat=\"41.33\" lon=\"-72.05\"><time>2023-04-31T10:00:01Z</time></trkpt>\n"
       "<trkpt lat=\"41.33\" lon=\"-72.05\"><time>2023-03-01T10:00:02Z</time></trkpt>\n"
       "</trkseg></trk></gpx>\n",
       "2023-03-01"},
      {kml("<Placemark><gx:Track>\n<when>2023-02-31T10:00:00Z</when>\n"
           "<when>2023-03-01T10:00:01Z</when>\n<gx:coord>-72.1 41.3 7</gx:coord>\n"
           "<gx:coord>-72.1 41.3 7</gx:coord>\n</gx:Track></Placemark>\n"),
       "2023-03-01"},
  };
  for (const auto& [text, date] : cases) {
    std::istringstream in(text);
    const FlightLog log = readtrack(in, "track");
    EXPECT_EQ(log.date, date) << text;
    EXPECT_EQ(log.notime, std::string(date).substr(0, 4) == "2023" ? log.rows - 1 : 0) << text;
  }
  const std::pair<std::array<int, 3>, const char*> days[] = {{{1969, 12, 31}, "1969-12-31"},
                                                             {{1970, 1, 1}, "1970-01-01"},
                                                             {{2000, 2, 29}, "2000-02-29"},
                                                             {{2100, 3, 1}, "2100-03-01"}};
  for (const auto& [ymd, text] : days) EXPECT_EQ(datetext(daynumber(ymd[0], ymd[1], ymd[2])), text);
}

// The time of day of a track's time, whole seconds, its day before or after the first;
// a time that no clock holds is refused, never cast.
TEST(TrackDate, TheClockOfATimeIsItsTimeOfDay) {
  const std::pair<double, const char*> clocks[] = {
      {0, "00:00:00"},      {86399.999, "23:59:59"}, {86400, "00:00:00"},
      {-0.5, "23:59:59"},   {-86400, "00:00:00"},    {3 * 86400 + 3723.5, "01:02:03"},
      {9.2e18, "11:33:20"}, {-9.2e18, "12:26:40"},
  };
  for (const auto& [time, text] : clocks) EXPECT_EQ(clocktext(time), text) << time;
  for (const double time : {3e137, -1e19, nan, std::numeric_limits<double>::infinity()})
    EXPECT_THROW(clocktext(time), std::range_error) << time;
}

// Gives the message readtrack fails with. Only runtime_error is caught, so any other exception
// fails the test by itself, and "no failure" matches none of the expected messages. The default
// name is kept for NMEA and plain text as well, since the format is told from the content.
std::string failure(const std::string& text, const std::string& name = "track.gpx") {
  try {
    std::istringstream in(text);
    readtrack(in, name);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no failure";
}

// A track read from a stream is told from as many bytes as an opened input: a GPX whose
// root comes after a comment of some kilobytes is a track, one whose root lies past the
// head is told from the head alone, as an input would be.
TEST(TrackFormats, ToldFromAsManyBytesAsAnInput) {
  const std::string points =
      "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2024-10-31T14:09:25Z</time></trkpt>"
      "</trkseg></trk></gpx>\n";
  const auto commented = [&points](std::size_t bytes) {
    return "<?xml version=\"1.0\"?>\n<!--" + std::string(bytes, 'x') + "-->\n" + points;
  };
  std::istringstream within(commented(headbytes - 100));
  EXPECT_EQ(readtrack(within, "track.gpx").rows, 1);
  EXPECT_EQ(failure(commented(headbytes)),
            "track.gpx:1: not a track: neither GPX, KML nor NMEA 0183 sentences");
}

// Files that are refused, each in one line with the file's name and line.
TEST(TrackFaults, SayWhatIsWrongInOneLine) {
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n <!ENTITY a \"aaaaaaaaaa\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n<gpx><trk><name>&c;</name></trk></gpx>";
  const std::string dtd =
      ": a document type declaration: not read (GPX and KML need none, and its entities could "
      "expand without bound)";
  std::string deep = "<kml>";
  for (int i = 0; i < 300; ++i) deep += "<Folder>\n";
  const std::string point =
      "<trkpt lat=\"1\" lon=\"2\"><time>2024-10-31T14:09:25Z</time></trkpt>\n";
  // The root's name and those of 4096 elements, each on a line of its own.
  std::string manynames = "<gpx>\n";
  for (std::size_t i = 0; i < xmlnamesmax; ++i) manynames += "<n" + std::to_string(i) + "/>\n";
  // Six names of 45,000 bytes, each shorter than the parser's own bound on a name.
  std::string longnames = "<gpx>\n";
  for (char c = 'a'; c < 'g'; ++c) longnames += "<" + std::string(45000, c) + "/>\n";
  const struct {
    const char* name;
    std::string text, message;
  } cases[] = {
      {"entities that expand a thousandfold", laughs, "track.gpx:2" + dtd},
      {"an entity of a file",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE kml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
       "<kml>&x;</kml>",
       "track.gpx:2" + dtd},
      {"an entity never declared", "<gpx>\n<trk>&x;</trk></gpx>",
       "track.gpx:2: not well-formed XML: Entity 'x' not defined"},
      {"tags crossed", "<gpx><trk>\n<trkseg></trk></trkseg></gpx>",
       "track.gpx:2: not well-formed XML: the end of trk where trkseg is open"},
      {"bytes not of the encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><gpx>\xff\xfe</gpx>",
       "track.gpx:1: not well-formed XML: bytes that are not of its encoding (UTF-8, where it "
       "names "
       "none)"},
      {"an encoding in which a tag may be written in other bytes",
       "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<gpx>+ADw-trk/+AD4-</gpx>",
       "track.gpx:1: the encoding utf-7: a track is read in UTF-8, ASCII, ISO-8859 or a Windows "
       "code page"},
      {"a NUL byte between two points", gpx(point + std::string(1, '\0') + point),
       "track.gpx:5: NUL bytes amid the XML: the file is damaged from here"},
      {"nesting without end", deep, "track.gpx:256: elements nested deeper than 256: not a track"},
      {"an element of one attribute too many",
       gpx("<trkpt lat=\"1\" lon=\"2\"" + flown::attributes(xmlattributesmax - 1) + "/>\n"),
       "track.gpx:4: an element of more than 64 attributes: not a track"},
      {"a name too many", manynames,
       "track.gpx:4097: more than 4096 names of elements and "
       "attributes: not a track"},
      {"names too long", longnames,
       "track.gpx:7: names of elements and attributes of more than "
       "262144 bytes: not a track"},
      {"waypoints only",
       "<gpx>\n<wpt lat=\"1\" lon=\"2\"><time>2024-10-31T14:09:25Z</time></wpt>\n</gpx>\n",
       "track.gpx:1: no track point (trkpt): a GPX file of waypoints or routes holds no track"},
      {"a KML of places",
       "<kml><Placemark><Point><coordinates>1,2</coordinates></Point>"
       "</Placemark></kml>",
       "track.gpx:1: no gx:Track: a KML file without a track of times and positions is not read"},
      {"NMEA without a fix", "$GPGSV,1,1,00*79\n$GPGSA,A,1,,,,,,,,,,,,,,,*1E\n",
       "track.gpx:2: no RMC or GGA sentence: an NMEA file without positions and times"},
      {"a test card", "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,80,90,10,45,4500\n",
       "track.gpx:1: not a track: neither GPX, KML nor NMEA 0183 sentences"},
      {"nothing", "", "track.gpx:1: empty: not a track"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.name;
  std::istringstream in("$GPGSV,1,1,00*79\n");
  EXPECT_THROW(readtrack(in, "track.nmea", {0}), std::invalid_argument);
}

// A stream that serves its head, then one byte for ever, counting what it served.
struct Endless : std::streambuf {
  std::string head;
  char fill;
  bool fails;  // past the head, the read fails, as a reading cancelled makes it
  // Counts the bytes handed over block by block, whether or not the reader has used them yet. The
  // limits checked later therefore have to allow for buffering on the way.
  std::size_t served = 0;
  char block[4096];

  Endless(std::string h, char f, bool failing = false)
      : head(std::move(h)), fill(f), fails(failing) {}

  int_type underflow() override {
    std::size_t n = sizeof block;
    if (served < head.size()) {
      n = std::min(n, head.size() - served);
      std::memcpy(block, head.data() + served, n);
    } else if (fails) {
      throw std::runtime_error("cancelled");
    } else {
      std::memset(block, fill, n);
    }
    served += n;
    setg(block, block, block + n);
    return traits_type::to_int_type(block[0]);
  }
};

// An endless text, tag or line is refused having read no more than its bound and a block.
TEST(TrackFaults, AnEndlessTokenIsRefusedWithoutReadingOn) {
  const struct {
    const char* name;
    std::string head;
    char fill;
    std::string message;
    std::size_t most;  // bytes read, at most
  } cases[] = {
      {"a text", "<gpx><trk><name>", 'x',
       "track:1: an XML token (a tag or a text) longer than 8388608 bytes: not read",
       xmltokenmax + 3 * xmlblock},
      {"a tag", "<gpx><trk a=\"", 'x',
       "track:1: an XML token (a tag or a text) longer than 8388608 bytes: not read",
       xmltokenmax + 3 * xmlblock},
      {"NUL bytes", "<gpx><trk>", '\0',
       "track:1: more than 8388608 NUL bytes: the file is damaged from here",
       xmltokenmax + 3 * xmlblock},
      {"binary after a sentence", rmc + "\r\n", '\x01',
       "track:2: more than 67108864 bytes of binary data between two sentences: not read on",
       binarystretchmax + 3 * xmlblock},
      {"a line", rmc + "\r\n" + gga + "\r\n", 'x',
       "track:3: a line longer than 65536 bytes: not an NMEA sentence",
       2 * loglinelimit + 3 * xmlblock},
  };
  for (const auto& c : cases) {
    Endless source(c.head, c.fill);
    std::istream in(&source);
    try {
      readtrack(in, "track");
      ADD_FAILURE() << c.name << ": read to no end";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
    EXPECT_LE(source.served, c.head.size() + c.most) << c.name;
  }
}

// A reading whose stream fails, as a window's Cancel makes it fail, ends at the block it
// failed in, in one line at the line it had read to, whatever the format. The tracks' lines
// are 128 bytes, so that each block ends on a line's end.
TEST(TrackFaults, AReadingWhoseStreamFailsEndsThere) {
  // Three blocks of lines: the first, then each.
  const auto lines = [](const std::string& first, const std::string& each) {
    const auto padded = [](std::string line) {
      return line + std::string(127 - line.size(), ' ') + "\n";
    };
    std::string text = padded(first);
    while (text.size() < 3 * xmlblock) text += padded(each);
    return text;
  };
  const std::string tracks[] = {
      lines("<gpx><trk><trkseg>",
            "<trkpt lat=\"1\" lon=\"2\"><time>2024-10-31T14:09:25Z</time></trkpt>"),
      lines(rmc, gga),
  };
  for (const std::string& text : tracks) {
    Endless source(text, ' ', true);
    std::istream in(&source);
    try {
      readtrack(in, "track");
      ADD_FAILURE() << text.substr(0, 20) << ": read";
    } catch (const std::runtime_error& e) {
      // Three blocks read, and the fourth failed.
      EXPECT_EQ(std::string(e.what()),
                "track:" + std::to_string(3 * xmlblock / 128 + 1) + ": cannot be read on")
          << text.substr(0, 20);
    }
    EXPECT_EQ(source.served, 3 * xmlblock) << text.substr(0, 20);
  }
}

// A point of 800,000 attributes (8.1 MB, a token within xmltokenmax) is refused at the 65th,
// its tag never given to the parser, which would hold each against every other: the first
// block read and no more.
TEST(TrackFaults, AnElementOfAnyNumberOfAttributesIsRefusedAtTheBound) {
  const std::string text = gpx("<trkpt lat=\"1\" lon=\"2\"" + flown::attributes(800000) +
                               "><time>2024-10-31T14:09:25Z</time></trkpt>\n");
  ASSERT_LT(text.size(), xmltokenmax);
  Endless source(text, '\n');
  std::istream in(&source);
  try {
    readtrack(in, "track.gpx");
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "track.gpx:4: an element of more than 64 attributes: not a track");
  }
  EXPECT_LE(source.served, headbytes + xmlblock);
}

// The angle between two directions, from 0 to 180 deg. For 359 and 1, remainder(358, 360) is -2
// and the result 2, where a plain difference would give 358.
double angleoff(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

struct FlownCase {
  const char* name;
  TrackLayout layout;
  double rate;    // fixes a second
  bool ownspeed;  // the file gives speed and course
  bool oneline;   // the whole file on one line
};

// GoogleTest finds this by the type of its argument and prints the case's name in failures.
// Without it, it would print the raw bytes of the struct.
void PrintTo(const FlownCase& c, std::ostream* out) { *out << c.name; }

class FlownTracks : public testing::TestWithParam<FlownCase> {};

// A box of four 60 s legs at 80 KIAS in a wind from 240 at 15 kt, after 20 s on the ground,
// recorded in each format: its legs come out with the times, ground speeds and tracks
// flown, no airspeed, temperature or pressure altitude, and no speed point.
TEST_P(FlownTracks, HoldTheLegsFlownWithTheirGroundVelocity) {
  const FlownCase& c = GetParam();
  FlownLog f;
  f.legs = boxes({80}, 60, 4500);
  f.ground = 20;
  f.rate = c.rate;
  FlownTruth truth;
  std::string text = flowntrack(f, c.layout, &truth);
  if (c.oneline) std::replace(text.begin(), text.end(), '\n', ' ');
  std::istringstream in(text);
  const FlightLog log = readtrack(in, "flown");

  const char* formats[] = {"GPX track", "GPX track", "GPX track", "KML track", "NMEA 0183 track"};
  EXPECT_STREQ(log.format.rules->listed, formats[static_cast<int>(c.layout)]);
  EXPECT_EQ(log.format.rules->kind, InputKind::track);
  EXPECT_EQ(flightlogtext(log).rfind(std::string(formats[static_cast<int>(c.layout)]) + ": ", 0),
            0u);
  EXPECT_EQ(log.rows, static_cast<long long>(std::ceil((truth.legs[3][1] - f.clock + 5) * c.rate)));
  EXPECT_EQ(log.notime + log.cut + log.corrupt, 0);
  EXPECT_EQ(log.date, "2024-05-04");  // UTC, of the first fix
  EXPECT_TRUE(log.points.empty());
  ASSERT_EQ(log.legs.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("leg " + std::to_string(k + 1));
    const FlightLeg& l = log.legs[k];
    // Without a bank to tell them, the last and first seconds of the turns either side may
    // pass for steady, and bend the leg's track a little.
    EXPECT_NEAR(l.start, truth.legs[k][0], 2.5);
    EXPECT_NEAR(l.end, truth.legs[k][1], 2.5);
    const auto [gs, track] = flownvelocity(f, k);
    EXPECT_NEAR(l.groundspeed, gs, 0.05);
    EXPECT_LT(angleoff(l.track, track), 0.2);
    if (c.ownspeed) {
      EXPECT_NEAR(l.loggroundspeed, gs, 0.1);
      EXPECT_LT(angleoff(l.logtrack, track), 0.2);
    } else {
      EXPECT_TRUE(std::isnan(l.loggroundspeed + l.logtrack));
    }
    EXPECT_NEAR(l.height, 4500 + flown::geoidheight, 5);
    EXPECT_TRUE(std::isnan(l.kias + l.oat + l.pressalt + l.logtas));
    EXPECT_EQ(l.point, 0);
  }
}

// Each layout appears at least once, with rates of 2 and 5 fixes a second to cover times with
// fractions. The names become part of the test names, where GoogleTest allows only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Track, FlownTracks,
    testing::Values(FlownCase{"gpx11_positions_only", TrackLayout::gpx11, 1, false, false},
                    FlownCase{"gpx11_on_one_line", TrackLayout::gpx11, 1, false, true},
                    FlownCase{"gpx11_extension_2Hz", TrackLayout::gpx11extension, 2, true, false},
                    FlownCase{"gpx10", TrackLayout::gpx10, 1, true, false},
                    FlownCase{"kml", TrackLayout::kml, 1, true, false},
                    FlownCase{"nmea_5Hz", TrackLayout::nmea, 5, true, false}),
    [](const testing::TestParamInfo<FlownCase>& info) { return std::string(info.param.name); });

// A track written by hand, a fix a row (s from 10:00, m north and east of 41.33 N 72.05 W),
// as a phone's GPX of positions alone.
std::string handtrack(const std::vector<std::array<double, 3>>& fixes) {
  const double lat0 = 41.33, lon0 = -72.05, degree = pi / 180;
  std::string points;
  for (const auto& [s, north, east] : fixes)
    points +=
        flown::printed(
            "<trkpt lat=\"%.8f\" lon=\"%.8f\">", lat0 + north / (meridionalradius(lat0) * degree),
            lon0 + east / (primeverticalradius(lat0) * std::cos(lat0 * degree) * degree)) +
        "<ele>1000</ele><time>" + flown::isotime(36000 + s) + "</time></trkpt>\n";
  return gpx(points);
}

// 100 kt due north, m a second.
constexpr double hundredknots = 100 / metrespersecondtoknots;

// Fixes set aside as a recorder's untidiness makes them: each case a straight leg at 100 kt
// due north, its fixes set aside counted, and the leg's ground speed and track those flown.
TEST(TrackFixes, SetAsideWhereTheyRepeatOrComeOutOfStep) {
  using Fix = std::array<double, 3>;
  const auto north = [](double s, double ahead = 0) {  // on time, or ahead s early
    return Fix{s, (s + ahead) * hundredknots, 0};
  };
  const auto every = [&north](double step, double until) {
    std::vector<Fix> fixes;
    for (double s = 0; s <= until + 1e-9; s += step) fixes.push_back(north(s));
    return fixes;
  };
  const auto with = [](std::vector<Fix> fixes, const std::vector<Fix>& more) {
    fixes.insert(fixes.end(), more.begin(), more.end());
    std::stable_sort(fixes.begin(), fixes.end(),
                     [](const Fix& a, const Fix& b) { return a[0] < b[0]; });
    return fixes;
  };
  const auto moved = [](std::vector<Fix> fixes, double s, double north, double east) {
    for (Fix& f : fixes)
      if (f[0] == s) f = {s, north, east};
    return fixes;
  };
  const struct {
    const char* name;
    std::vector<Fix> fixes;
    long long repeated, outofstep;
    const char* line;  // the listing's first
  } cases[] = {
      {"a fix every 5 s", every(5, 300), 0, 0, "GPX track: 61 fixes"},
      {"a fix repeating the position before it", with(every(5, 300), {{50.8, north(50)[1], 0}}), 1,
       0, "GPX track: 62 fixes, 1 repeated set aside"},
      // An app's extra fixes hold the GPS's newer position, a second ahead of its own.
      {"an extra fix 0.2 s after one of the step's", with(every(5, 300), {north(100.2, 0.8)}), 0, 1,
       "GPX track: 62 fixes, 1 out of step set aside"},
      {"extra fixes between the steps, one repeated",
       with(every(5, 300), {north(152.2, 0.8), north(233.4, 0.8), {153, north(152.2, 0.8)[1], 0}}),
       1, 2, "GPX track: 64 fixes, 1 repeated and 2 out of step set aside"},
      {"a fix of the step 300 m off the line", moved(every(5, 300), 200, north(200)[1], 300), 0, 1,
       "GPX track: 61 fixes, 1 out of step set aside"},
      {"a fix of the step 40 m ahead", moved(every(5, 300), 200, north(200, 0.8)[1], 0), 0, 1,
       "GPX track: 61 fixes, 1 out of step set aside"},
      {"a fix of the step 20 km off", moved(every(5, 300), 200, 20000, 0), 0, 1,
       "GPX track: 61 fixes, 1 out of step set aside"},
      {"the same time twice", with(every(5, 300), {north(100, 0.5)}), 0, 1,
       "GPX track: 62 fixes, 1 out of step set aside"},
      {"a fast recorder: fixes 0.1 s apart", every(0.1, 120), 0, 0, "GPX track: 1201 fixes"},
      {"a fix every 30 s", every(30, 300), 0, 0, "GPX track: 11 fixes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(handtrack(c.fixes));
    const FlightLog log = readtrack(in, "hand.gpx");
    EXPECT_EQ(log.repeated, c.repeated);
    EXPECT_EQ(log.outofstep, c.outofstep);
    ASSERT_EQ(log.legs.size(), 1u);
    EXPECT_NEAR(log.legs[0].groundspeed, 100, 0.01);
    EXPECT_LT(angleoff(log.legs[0].track, 0), 0.01);
    const std::string text = flightlogtext(log);
    EXPECT_EQ(text.substr(0, text.find('\n')), c.line);
  }
}

// Fixes without a position (a GPS without a solution) are left out and said to lack one,
// and a track of them alone holds no leg.
TEST(TrackFixes, WithoutAPositionAreLeftOut) {
  std::string text;
  for (int i = 0; i < 10; ++i)
    text += sentence("GPRMC,1235" + std::to_string(10 + i) + ",V,,,,,,,230394,,");
  std::istringstream in(text);
  const FlightLog log = readtrack(in, "void.nmea");
  EXPECT_EQ(log.novalue, 10);
  EXPECT_TRUE(log.legs.empty());
  const std::string listing = flightlogtext(log);
  EXPECT_EQ(listing.substr(0, listing.find('\n')),
            "NMEA 0183 track: 10 fixes, 10 left out (10 without a position)");
}

// A track of a leg out, then three points of three legs of seconds each, at 80, 100 and 120
// KIAS.
FlownLog threepointsof(double seconds) {
  FlownLog f;
  f.ground = 20;
  f.legs = {{110, 90, 90, 3500}};
  for (double kias : {80, 100, 120})
    for (double heading : {360.0, 120.0, 240.0}) f.legs.push_back({kias, heading, seconds, 4500});
  return f;
}

// Its legs of three minutes: long enough for a fix every 30 s to put a few on each leg.
FlownLog longlegs() { return threepointsof(180); }

// The notes of longlegs' points, each row at the start of its first leg as flown.
std::string longlegnotes(const FlownTruth& truth) {
  std::string notes = "start,kias,oat_f,alt_ft\n";
  for (int p = 0; p < 3; ++p)
    notes += flown::clocktext(truth.legs[1 + 3 * p][0]) + "," + std::to_string(80 + 20 * p) +
             ",45,4500\n";
  return notes;
}

struct RecordedCase {
  const char* name;
  TrackLayout layout;
  double rate;  // the app's fixes a second
  TrackRecorder recorder;
};

void PrintTo(const RecordedCase& c, std::ostream* out) { *out << c.name; }

class RecordedTracks : public testing::TestWithParam<RecordedCase> {};

// What phones, tablets and loggers really record, with the pilot's notes: each reduces to the
// corrections and wind flown. The fixes set aside are the recorder's extra fixes and the
// fixes that repeat one, no more, and the strip chart shows no ground speed faster than the
// airplane flew (a fix a second stale, 0.2 s after the one before, reads 300 kt).
TEST_P(RecordedTracks, ReduceToTheCorrectionsFlown) {
  const RecordedCase& c = GetParam();
  FlownLog f = longlegs();
  f.ground = 0;  // flying from the first fix: a standing start at 110 kt is out of step
  f.rate = c.rate;
  FlownTruth truth;
  std::istringstream in(flowntrack(f, c.layout, &truth, c.recorder));
  FlightLog log = readtrack(in, "flown");
  EXPECT_EQ(log.repeated, static_cast<long long>(truth.repeats));
  EXPECT_EQ(log.outofstep, static_cast<long long>(truth.extras));
  EXPECT_EQ(log.novalue, 0);
  double fastest = 0;  // kt over the ground, with the wind behind
  for (const FlownLeg& l : f.legs)
    fastest = std::max(fastest, KCAStoKTAS(l.kias + flowncurve(l.kias), l.alt, f.tempF));
  fastest += f.windspeed;
  for (const CourseBucket& b : log.course.buckets)
    EXPECT_FALSE(b.high[coursegroundspeed] > fastest + 2) << b.high[coursegroundspeed];

  applynotes(log, parsenotes(longlegnotes(truth), "notes.csv"), "notes.csv");
  ASSERT_EQ(log.points.size(), 3u) << flightlogtext(log);
  // Within a tenth of a knot: an end of a leg on a fix a second stale is half a knot off.
  for (const CardRow& row : reducecard(tocardpoints(log))) {
    SCOPED_TRACE("point " + std::to_string(row.point));
    EXPECT_NEAR(row.c, flowncurve(row.kias), 0.1);
    EXPECT_NEAR(row.windfrom, 240, 1);
    EXPECT_NEAR(row.windspeed, 15, 0.2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Track, RecordedTracks,
    testing::Values(RecordedCase{"tablet_app_every_5s_a_second_stale_with_extra_fixes",
                                 TrackLayout::kmlpositions,
                                 0.2,
                                 {3, 0.79, 0.3}},
                    RecordedCase{"phone_1Hz_3m_of_noise", TrackLayout::gpx11, 1, {3, 0, 0}},
                    RecordedCase{"every_10s", TrackLayout::gpx11, 0.1, {3, 0, 0}},
                    RecordedCase{"every_15s", TrackLayout::gpx11, 1 / 15.0, {3, 0, 0}},
                    RecordedCase{"every_30s", TrackLayout::gpx11, 1 / 30.0, {3, 0, 0}}),
    [](const testing::TestParamInfo<RecordedCase>& info) { return std::string(info.param.name); });

// Three points of legs of a minute (threepointsof), and two legs at 140 after them.
FlownLog threepoints() {
  FlownLog f = threepointsof(60);
  f.legs.push_back({140, 0, 60, 4500});
  f.legs.push_back({140, 120, 60, 4500});
  return f;
}

// The notes' clock text of a time of the track, offset hours ahead of UTC, to the second or
// to the nearest minute.
std::string noted(double time, double offset, bool seconds) {
  // The added day keeps the sum positive for clocks behind UTC: at 00:30 UTC and an offset of -5
  // h, 1800 - 18000 + 86400 is 70200, or 19:30. For times to the minute, 30 s go on before the
  // text is cut to hh:mm, which rounds: 10:03:45 is noted as 10:04.
  const double clock = std::fmod(time + offset * 3600 + 86400 + (seconds ? 0 : 30), 86400);
  const std::string text = flown::clocktext(clock);
  return seconds ? text : text.substr(0, 5);
}

// The pilot's notes laid on a flown track: each row gives the point of the legs from its
// start to the next row's, whatever clock they are kept on and in whatever order, and a row
// without three legs in its window says so by its line.
TEST(Notes, GiveEachRowThePointOfItsLegs) {
  // The rows name legs by their place in threepoints(), and the points are numbered by time, not
  // by row: noted in the order 7, 1, 10, 4, they come out as 3, 1, 0, 2. A note rounded up to the
  // minute, or written 50 s late, falls after its leg has begun and must still take that leg in.
  const struct {
    const char* name;
    double clock;             // the track's first fix, s from midnight UTC
    double offset;            // h: the notes' clock ahead of UTC
    std::vector<int> rows;    // legs of the track whose start each row notes, from 0
    double late;              // s the notes are written after each leg's start
    bool seconds;             // times to the second
    std::vector<int> points;  // the point of each row; 0 for none
  } cases[] = {
      {"to the minute, UTC", 10 * 3600, 0, {1, 4, 7, 10}, 0, false, {1, 2, 3, 0}},
      {"to the second, 50 s late", 10 * 3600, 0, {1, 4, 7, 10}, 50, true, {1, 2, 3, 0}},
      {"in local time, rows out of order", 10 * 3600, -5, {7, 1, 10, 4}, 0, true, {3, 1, 0, 2}},
      {"local time across midnight UTC", 0.5 * 3600, -5, {1, 4, 7, 10}, 0, false, {1, 2, 3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlownLog f = threepoints();
    f.clock = c.clock;
    FlownTruth truth;
    std::istringstream in(flowntrack(f, TrackLayout::gpx11, &truth));
    FlightLog log = readtrack(in, "flown.gpx");
    // From here on the legs found are matched to those flown by index, which holds only if none
    // was missed or split.
    ASSERT_EQ(log.legs.size(), f.legs.size());
    std::string text = "start,kias,oat_f,alt_ft,config\n";
    // Each row gets a configuration made from its airspeed, flaps 8 for 80 KIAS up to flaps 14 for
    // 140, so that a row joined to the wrong legs also shows up in the configuration of its point.
    for (int leg : c.rows)
      text += noted(truth.legs[leg][0] + c.late, c.offset, c.seconds) + "," +
              fixedtext(f.legs[leg].kias, 0, 0) + ",45,4500,flaps " +
              fixedtext(f.legs[leg].kias / 10, 0, 0) + "\n";
    applynotes(log, parsenotes(text, "notes.csv"), "notes.csv", c.offset);
    ASSERT_EQ(log.notes.size(), c.rows.size());
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
      EXPECT_EQ(log.notes[k].line, static_cast<int>(k) + 2);
      EXPECT_EQ(log.notes[k].point, c.points[k]) << log.notes[k].why;
    }
    ASSERT_EQ(log.points.size(), 3u);
    const std::vector<CardPoint> points = tocardpoints(log);
    for (std::size_t p = 0; p < 3; ++p) {
      // Point p, from 0, holds the three legs after the leg out and the points before it: for p =
      // 1, legs 4, 5 and 6.
      EXPECT_EQ(log.points[p].legs, (std::vector<std::size_t>{3 * p + 1, 3 * p + 2, 3 * p + 3}));
      EXPECT_EQ(points[p].config, "flaps " + std::to_string(8 + 2 * p));
    }
    EXPECT_EQ(log.legs[0].point, 0);
    EXPECT_TRUE(std::isnan(log.legs[0].kias + log.legs[10].kias + log.legs[11].oat));
    // The track gives only ground velocities, and the notes give airspeed, temperature and
    // altitude. Reducing the two together must return the correction that the model added to each
    // airspeed and the wind it flew in, 240 deg at 15 kt.
    for (const CardRow& row : reducecard(points)) {
      EXPECT_NEAR(row.c, flowncurve(row.kias), 0.3) << "point " << row.point;
      EXPECT_NEAR(row.windfrom, 240, 1) << "point " << row.point;
      EXPECT_NEAR(row.windspeed, 15, 0.3) << "point " << row.point;
    }
    const std::string listing = flightlogtext(log);
    EXPECT_EQ(listing.find("nan"), std::string::npos);
    // Finds the row that should have no point and turns its index into a line number. With the
    // rows out of order that is index 2, so the message must begin with notes.csv:4.
    const auto none = std::find(c.points.begin(), c.points.end(), 0) - c.points.begin();
    EXPECT_NE(listing.find("\nnotes.csv:" + std::to_string(none + 2) + ": no speed point from "),
              std::string::npos)
        << listing;
  }
}

// A row is laid only on legs that begin soon after its start. Where rows lie on no steady
// leg (kept on another clock, or mistyped), a line says when the legs were flown and which
// offset of the notes' clock, whole or half hours, puts a steady leg at every row's start.
TEST(Notes, AreLaidOnlyOnLegsNearTheirTime) {
  FlownLog f = threepoints();
  FlownTruth truth;
  std::istringstream in(flowntrack(f, TrackLayout::gpx11, &truth));
  const FlightLog flown = readtrack(in, "flown.gpx");
  ASSERT_EQ(flown.legs.size(), f.legs.size());
  const std::string span = "The track's steady legs fly from " + flown.legs.front().starttext +
                           " to " + flown.legs.back().endtext + " UTC, and the notes' times are ";
  const auto rows = [&](double offset) {
    std::string text;
    for (int leg : {1, 4, 7}) text += noted(truth.legs[leg][0], offset, false) + ",90,45,4500\n";
    return text;
  };
  const struct {
    const char* name;
    std::string rows;
    double offset;            // h, as --utc-offset gives it
    std::vector<int> points;  // of each row
    std::string clock;        // what is said of the clocks; empty: nothing
  } cases[] = {
      {"on the track's clock", rows(0), 0, {1, 2, 3}, ""},
      {"kept in local time, read as UTC",
       rows(1),
       0,
       {0, 0, 0},
       span + "read as UTC: with --utc-offset 1, for notes kept at UTC+1, a steady leg begins at "
              "every row's start."},
      {"kept at UTC-5, read at UTC-4",
       rows(-5),
       -4,
       {0, 0, 0},
       span + "read as UTC-4 (--utc-offset -4): with --utc-offset -5, for notes kept at UTC-5, a "
              "steady leg begins at every row's start."},
      {"kept at UTC+5:30",
       rows(5.5),
       0,
       {0, 0, 0},
       span + "read as UTC: with --utc-offset 5.5, for notes kept at UTC+5:30, a steady leg "
              "begins at every row's start."},
      {"one row mistyped",
       rows(0) + "13:24,140,45,4500\n",
       0,
       {1, 2, 3, 0},
       span + "read as UTC: no --utc-offset puts a steady leg at every row's start."},
      {"one row hours before the legs",
       "23:00,90,45,4500\n",
       0,
       {0},
       span + "read as UTC: with --utc-offset -11, for notes kept at UTC-11, a steady leg "
              "begins at every row's start."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlightLog log = flown;
    applynotes(log, parsenotes("start,kias,oat_f,alt_ft\n" + c.rows, "notes.csv"), "notes.csv",
               c.offset);
    ASSERT_EQ(log.notes.size(), c.points.size());
    for (std::size_t k = 0; k < c.points.size(); ++k)
      EXPECT_EQ(log.notes[k].point, c.points[k]) << log.notes[k].why;
    EXPECT_EQ(log.notesclock, c.clock);
    // The line of the clocks last, under the rows' lines.
    const std::string said = notestext(log);
    if (!c.clock.empty()) {
      EXPECT_EQ(said.substr(said.rfind('\n', said.size() - 2) + 1), c.clock + "\n");
    }
  }
  // Its first leg eleven hours after the row: no point, and the row says so.
  FlightLog log = flown;
  applynotes(log, parsenotes("start,kias,oat_f,alt_ft\n23:00,90,45,4500\n", "notes.csv"),
             "notes.csv");
  EXPECT_EQ(log.notes.front().why, "the first steady leg after it begins at " +
                                       flown.legs.front().starttext +
                                       ", 11 h 0 min later: a point's first leg begins within 10 "
                                       "min of the start noted");
  EXPECT_TRUE(log.points.empty());
}

// A row forgotten between two points lays the legs of both on the row before: legs that miss
// one wind at one airspeed but fit it at two, the first legs at one and the rest at the other,
// say so in that row's note, with how far apart their airspeeds are and from when the row is
// missing. Legs that fit one airspeed, or miss it by one leg's fault, say nothing.
TEST(Notes, SayWhereARowSeemsForgotten) {
  FlownLog f = threepoints();
  FlownTruth truth;
  std::istringstream in(flowntrack(f, TrackLayout::gpx11, &truth));
  const FlightLog flown = readtrack(in, "flown.gpx");
  ASSERT_EQ(flown.legs.size(), f.legs.size());
  const auto laid = [&](const std::vector<int>& rowlegs, double offset) {
    std::string text = "start,kias,oat_f,alt_ft\n";
    for (int leg : rowlegs)
      text += noted(truth.legs[leg][0], offset, true) + "," + fixedtext(f.legs[leg].kias, 0, 0) +
              ",45,4500\n";
    FlightLog log = flown;
    applynotes(log, parsenotes(text, "notes.csv"), "notes.csv", offset);
    return log;
  };
  // The row of 100 KIAS forgotten, on a clock an hour ahead: its legs join the 80 KIAS point's.
  const FlightLog forgot = laid({1, 7, 10}, 1);
  ASSERT_EQ(forgot.points.size(), 2u);  // the last row's two legs at 140 KIAS make none
  EXPECT_EQ(forgot.points[0].legs, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
  const std::string& note = forgot.notes[0].note;
  const std::string opening = "point 1 is two airspeeds in one wind: legs 5-7 fly ";
  const std::string closing =
      " kt faster (true) than legs 2-4, as if a row of the notes for them, from " +
      flown::clocktext(flown.legs[4].start + 3600) + ", were missing";
  ASSERT_EQ(note.substr(0, opening.size()), opening) << note;
  ASSERT_GT(note.size(), opening.size() + closing.size());
  EXPECT_EQ(note.substr(note.size() - closing.size()), closing);
  double apart = nan;
  ASSERT_TRUE(readnumber(note.substr(opening.size(), note.size() - opening.size() - closing.size()),
                         apart));
  const auto tas = [&f](double kias) { return KCAStoKTAS(kias + flowncurve(kias), 4500, f.tempF); };
  EXPECT_NEAR(apart, tas(100) - tas(80), 0.5);
  EXPECT_EQ(forgot.notes[1].note, "");
  EXPECT_EQ(notestext(forgot).substr(0, note.size() + 14), "notes.csv:2: " + note + "\n");
  // Every row noted: no note.
  const FlightLog whole = laid({1, 4, 7, 10}, 0);
  ASSERT_EQ(whole.points.size(), 3u);
  for (const NoteRow& row : whole.notes) EXPECT_EQ(row.note, "") << row.line;
  // Six legs at one airspeed, then the same six with one ground speed 10 kt off: the legs
  // agree, then disagree, and neither splits.
  FlownLog six;
  six.ground = 20;
  for (double heading : {0, 60, 120, 180, 240, 300}) six.legs.push_back({100, heading, 60, 4500});
  FlownTruth sixtruth;
  std::istringstream sixin(flowntrack(six, TrackLayout::gpx11, &sixtruth));
  FlightLog round = readtrack(sixin, "six.gpx");
  ASSERT_EQ(round.legs.size(), 6u);
  const std::string sixnotes =
      "start,kias,oat_f,alt_ft\n" + noted(sixtruth.legs[0][0], 0, true) + ",100,45,4500\n";
  for (const int off : {-1, 0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE("leg " + std::to_string(off + 1) + " off");
    FlightLog log = round;
    if (off >= 0) log.legs[static_cast<std::size_t>(off)].groundspeed += 10;
    applynotes(log, parsenotes(sixnotes, "notes.csv"), "notes.csv");
    ASSERT_EQ(log.points.size(), 1u);
    EXPECT_EQ(log.points[0].legs.size(), 6u);
    EXPECT_EQ(log.notes[0].note, "");
  }
}

// What the listing says of the legs and the rows of the notes, as printed: the legs of no
// point without an airspeed, altitude or temperature, the points with their lines and
// configurations, a row without three legs by its line.
TEST(Notes, AreListedWithThePointsTheyGive) {
  FlownLog f = threepoints();
  f.noise = 0;
  FlownTruth truth;
  std::istringstream in(flowntrack(f, TrackLayout::gpx11, &truth));
  FlightLog log = readtrack(in, "flown.gpx");
  applynotes(log,
             parsenotes("start,kias,oat_f,alt_ft,config\n10:04,80,45,4500,flaps up, clean\n"
                        "10:09,100,45,4500\n10:14,120,45,4500\n10:19:10,140,45,4500\n",
                        "notes.csv"),
             "notes.csv");
  const std::string listing = flightlogtext(log);
  EXPECT_EQ(listing.substr(listing.find("  leg")),
            "  leg  start     length  track     GS    IAS      alt    OAT  point\n"
            "                      s  deg T     kt     kt       ft      F\n"
            "    1  10:00:22      93     87  126.7\n"
            "    2  10:03:45      65      8   94.4   80.0     4500   45.0      1\n"
            "    3  10:05:30      60    112   94.3   80.0     4500   45.0      1\n"
            "    4  10:07:11      58    240   70.9   80.0     4500   45.0      1\n"
            "    5  10:08:50      59      7  113.8  100.0     4500   45.0      2\n"
            "    6  10:10:31      58    113  113.8  100.0     4500   45.0      2\n"
            "    7  10:12:11      58    240   90.6  100.0     4500   45.0      2\n"
            "    8  10:13:51      58      6  134.0  120.0     4500   45.0      3\n"
            "    9  10:15:31      58    114  134.0  120.0     4500   45.0      3\n"
            "   10  10:17:11      58    240  110.9  120.0     4500   45.0      3\n"
            "   11  10:18:51      58      5  154.9\n"
            "   12  10:20:31      61    115  154.9\n"
            "\n"
            "3 speed points from the notes:\n"
            "  point  legs    KIAS      alt  from                  line  config\n"
            "      1   2-4    80.0     4500  10:03:45 to 10:08:09     2  flaps up, clean\n"
            "      2   5-7   100.0     4500  10:08:50 to 10:13:09     3\n"
            "      3  8-10   120.0     4500  10:13:51 to 10:18:09     4\n"
            "\n"
            "notes.csv:5: no speed point from 10:19:10: 2 steady legs from 10:18:10 to the "
            "track's end: a point needs 3 to 8\n");
  EXPECT_EQ(flightlogwindtext(log.format), "Wind from: true north, as the track's.\n");
}

// A track's legs grouped by time into the points they may be, for the pilot to check: legs
// of a minute each, a turn of 40 s between them unless a case says otherwise.
TEST(LegsByTime, GroupThePointsFlown) {
  // A track that comes round again ends a group, and so does a long gap. That alone is not enough:
  // in the first case it would leave the leg out at 86 together with 10, 110 and 240 until 8
  // repeats 10, yet the leg out must stand alone. Nine legs are split into six and three, because
  // eight and one would leave a leg that cannot make a point.
  const struct {
    const char* name;
    std::vector<double> tracks;  // deg; nan: a gap of pointgap and a minute before the next
    std::vector<std::vector<std::size_t>> groups;
  } cases[] = {
      {"a leg out, then points of three going round",
       {86, 10, 110, 240, 8, 112, 240},
       {{0}, {1, 2, 3}, {4, 5, 6}}},
      {"a point of three, then a box of four",
       {0, 120, 240, 100, 190, 280, 10},
       {{0, 1, 2}, {3, 4, 5, 6}}},
      {"boxes of four at two speeds",
       {0, 90, 180, 270, 0, 90, 180, 270},
       {{0, 1, 2, 3}, {4, 5, 6, 7}}},
      {"five legs round", {0, 72, 144, 216, 288, 0, 120, 240}, {{0, 1, 2, 3, 4}, {5, 6, 7}}},
      {"a break between the legs of one round", {0, 120, nan, 240, 0, 120}, {{0, 1}, {2, 3, 4}}},
      {"nine legs round, more than a point's eight: two points",
       {0, 40, 80, 120, 160, 200, 240, 280, 320},
       {{0, 1, 2, 3, 4, 5}, {6, 7, 8}}},
      {"legs on one track", {90, 92, 270, 89}, {{0}, {1, 2}, {3}}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlightLeg> legs;
    double clock = 10 * 3600;
    for (double track : c.tracks) {
      if (std::isnan(track)) {
        // The clock already stands 40 s after the last leg, so the next one starts pointgap and
        // 100 s after it. A break adds no leg, and the indices in the expected groups count only
        // the real ones.
        clock += pointgap + 60;
        continue;
      }
      FlightLeg l{};
      l.start = clock;
      l.end = clock + 60;
      l.track = track;
      legs.push_back(l);
      clock = l.end + 40;
    }
    EXPECT_EQ(legsbytime(legs), c.groups);
  }
}

// The README's example track is the example log's flight as exampletrack writes it, and with
// the example notes it reduces to the corrections and wind flown.
TEST(ExampleTrack, IsTheFlightFlownAndItsNotesReduceIt) {
  // Opened as binary so that no line end is translated and the comparison is byte for byte.
  std::ifstream file(VESTREL_EXAMPLE_TRACK, std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream buffer;
  buffer << file.rdbuf();
  // The model's random generator starts from a fixed seed, so the same log gives the same text
  // each time. Comparing inside EXPECT_TRUE keeps a failure down to the hint below instead of
  // printing two whole tracks.
  EXPECT_TRUE(buffer.str() == flowntrack(examplelog(), TrackLayout::gpx11))
      << "regenerate it with exampletrack";
  EXPECT_LT(buffer.str().size(), 200000u);
  // str() copied the text without moving the read position, so the buffer can still be read here
  // from its start.
  FlightLog log = readtrack(buffer, "track.gpx");
  std::ifstream notes(VESTREL_EXAMPLE_NOTES, std::ios::binary);
  ASSERT_TRUE(notes);
  // Grouped without the notes: the leg out alone, then the points flown.
  EXPECT_EQ(legsbytime(log.legs),
            (std::vector<std::vector<std::size_t>>{
                {0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}}));
  applynotes(log, parsenotes(notes, "notes.csv"), "notes.csv");
  // Five points of three legs each, which with the leg out make the 16 legs grouped above.
  ASSERT_EQ(log.points.size(), 5u);
  for (const CardRow& row : reducecard(tocardpoints(log))) {
    SCOPED_TRACE("point " + std::to_string(row.point));
    EXPECT_NEAR(row.c, flowncurve(row.kias), 0.3);
    EXPECT_NEAR(row.windfrom, 240, 1);
    EXPECT_EQ(row.warning, "");
  }
}

// A track whose legs no notes can make a point of, four on tracks within 35 to 43 deg as a
// tablet recorded them: the listing says so at once instead of asking for notes, and the card
// of its legs holds no point its reader would refuse, only the legs as comments.
TEST(TrackListing, SaysAtOnceThatLegsOnOneTrackFormNoPoint) {
  FlownLog f;
  for (double heading : {35.0, 43.0, 40.0, 38.0}) {
    f.legs.push_back({110, heading, 60, 3000});
    f.legs.push_back({110, 200, 15, 3000});  // a look round, too short to be a leg
  }
  f.legs.pop_back();
  std::istringstream in(flowntrack(f, TrackLayout::gpx11));
  const FlightLog log = readtrack(in, "tablet.gpx");
  ASSERT_EQ(log.legs.size(), 4u);
  EXPECT_FALSE(legsformapoint(log.legs));
  const std::string listing = flightlogtext(log);
  const std::string said =
      "\nThe legs form no speed point, and no notes can give one: no three of them lie on "
      "tracks\n30 deg apart within 20 min, each leg within 5 min of the one before.\n";
  ASSERT_GE(listing.size(), said.size());
  EXPECT_EQ(listing.substr(listing.size() - said.size()), said);
  EXPECT_EQ(listing.find("notes a point"), std::string::npos);

  const std::string card = flightlogcard(log, "tablet.gpx");
  EXPECT_NE(card.find("\n# These legs form no speed point: no three of them lie on tracks\n"),
            std::string::npos)
      << card;
  std::istringstream lines(card);
  int rows = 0, listed = 0;
  for (std::string line; std::getline(lines, line);) {
    rows += !line.empty() && line[0] >= '0' && line[0] <= '9';
    listed += line.rfind("# listed leg ", 0) == 0;
  }
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(listed, 4);
}

// The example track flown out to its test area on a leg of its own: that leg is a comment of
// the card, above the first point, and every point the card holds has three legs or more.
TEST(TrackListing, CardHoldsOnlyGroupsThatCanBePoints) {
  std::istringstream in(flowntrack(examplelog(), TrackLayout::gpx11));
  const FlightLog log = readtrack(in, "track.gpx");
  EXPECT_TRUE(legsformapoint(log.legs));
  const std::string card = flightlogcard(log, "track.gpx");
  const std::size_t header = card.find("point,leg,");
  ASSERT_NE(header, std::string::npos);
  const std::string firstleg = "# listed leg 1, " + log.legs[0].starttext + " to ";
  EXPECT_EQ(card.substr(card.find('\n', header) + 1, firstleg.size()), firstleg);
  std::istringstream lines(card.substr(header));
  std::vector<int> legsof(1);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    const int point = std::stoi(line);
    if (point >= static_cast<int>(legsof.size()))
      legsof.resize(static_cast<std::size_t>(point) + 1);
    ++legsof[static_cast<std::size_t>(point)];
  }
  ASSERT_EQ(legsof.size(), 6u);  // points 1 to 5
  for (std::size_t p = 1; p < legsof.size(); ++p) EXPECT_GE(legsof[p], 3) << "point " << p;
}

}  // namespace
}  // namespace vestrel
