#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "atmosphere/atmosphere.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "files/textinput.h"
#include "flightlog/course.h"
#include "flightlog/flightlog.h"
#include "flightlog/geodesy.h"
#include "flightlog/legs.h"
#include "flightlog/logfamily.h"
#include "flightlog/logtext.h"

namespace vestrel {

namespace {

constexpr double day = 86400;             // s
constexpr std::size_t columnsshown = 30;  // names a message lists, then how many more

// Readings outside these are no readings (a logger's mark for "none", a garbled cell).
constexpr double speedmost = 2000;                              // kt
constexpr double altitudeleast = -5000, altitudemost = 150000;  // ft
constexpr double oatleast = -150, oatmost = 200;                // deg F
constexpr double trackleast = -360, trackmost = 720;            // deg: a turn either way
constexpr double variationmost = 180;                           // deg, east or west

// The variation's sign is checked against the course between successive positions, moving
// faster than a taxi and far enough for the positions' digits to give the course to a tenth
// of a degree, a second or two apart so that a turn bends it little.
constexpr double positionleastmetres = 30;      // m between the positions
constexpr double positionmostseconds = 2;       // s between them
constexpr long long positionleastcourses = 30;  // courses for a check, at least
constexpr double variationfit = 1;  // deg: a sign fits where the median course is this close

// Angles of -180 to 180 deg (the variation's readings, the course between positions less the
// track) counted in steps of a tenth of a degree, so that their median takes fixed memory
// however long the log.
constexpr double anglesteps = 10;  // a degree
constexpr long long anglezero = static_cast<long long>(variationmost * anglesteps);
constexpr std::size_t anglebins = 2 * anglezero + 1;

struct AngleCounts {
  std::vector<long long> bins;  // readings of each tenth of a degree, from -180
  long long n = 0;              // readings in all

  void add(double angle) {
    if (bins.empty()) bins.resize(anglebins);
    ++bins.at(checkedinteger<std::size_t>(std::round((angle + variationmost) * anglesteps)));
    ++n;
  }
  // The middle reading, or the mean of the middle two.
  double median() const {
    const auto bin = [this](long long k) {  // of the reading k from the least, from 0
      long long seen = 0;
      std::size_t i = 0;
      while ((seen += bins[i]) <= k) ++i;
      return static_cast<long long>(i);
    };
    const long long middle = bin((n - 1) / 2) + bin(n / 2);
    return static_cast<double>(middle - 2 * anglezero) / (2 * anglesteps);
  }
};

// The quantities read, and the column names that hold each (short or long, without the
// unit, in lower case), the first found taken. Those from qroll on are not needed for a leg.
enum Quantity {
  qclock,
  qias,
  qgs,
  qtrack,
  qoat,
  qpalt,
  qaltind,
  qsetting,
  qroll,
  qtas,
  qmagvar,
  qlatitude,
  qlongitude,
  qdate  // read for the date flown alone
};
constexpr int quantitycount = qdate + 1;

struct QuantityColumns {
  std::vector<std::string_view> names;
  UnitKind kind;
};

const std::array<QuantityColumns, quantitycount>& quantitycolumns() {
  static const std::array<QuantityColumns, quantitycount> columns{{
      {{"lcl time", "gps date & time", "time", "system time", "session time", "utc time"},
       UnitKind::angle},  // not read: a clock's unit is its format
      {{"ias", "indicated airspeed"}, UnitKind::speed},
      {{"gndspd", "gps ground speed", "ground speed"}, UnitKind::speed},
      {{"trk", "gps ground track", "ground track"}, UnitKind::angle},
      {{"oat", "outside air temp", "outside air temperature"}, UnitKind::temperature},
      {{"altp", "altpress", "pressure altitude"}, UnitKind::altitude},
      {{"altind", "altb", "baro altitude", "indicated altitude"}, UnitKind::altitude},
      {{"baroa", "baro", "baro setting", "barometer setting"}, UnitKind::pressure},
      {{"roll"}, UnitKind::angle},
      {{"tas", "true airspeed"}, UnitKind::speed},
      {{"magvar", "magnetic variation"}, UnitKind::angle},
      {{"latitude", "lat"}, UnitKind::angle},
      {{"longitude", "lon", "long"}, UnitKind::angle},
      {{"lcl date", "utc date", "date"}, UnitKind::angle},  // not read: a date's unit is its format
  }};
  return columns;
}

std::string shownname(const LogColumn& c) {
  return shownfield(c.shortname.empty() ? c.longname : c.shortname);
}

// "a", "a or b", "a, b or c".
std::string alternatives(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " or " : ", ";
    out += items[i];
  }
  return out;
}

// The state of the rows read so far.
struct RowReader {
  std::array<int, quantitycount> at;  // column of each quantity; -1 where none
  std::array<Unit, quantitycount> unit;
  std::size_t columns = 0;   // named in the header
  std::size_t lastused = 0;  // the last column read
  double dayoffset = 0;      // s: days the clock has rolled over midnight
  double lastclock = nan;    // s: the clock of the last row, before any rollover
  AngleCounts magvar;        // the variation's readings, as logged
  AngleCounts courses;       // the course between successive positions less the track
  // The last row with a position: its time, s, position, deg, and track, deg as logged.
  double lasttime = nan, lastlatitude = nan, lastlongitude = nan, lasttrack = nan;
  std::array<long long, quantitycount> missing{};  // rows skipped without each reading
};

// The course between the last position and this row's, less the mean of their tracks,
// counted where the airplane moves on and the two rows are a second or two apart.
void addcourse(RowReader& rr, double time, double latitude, double longitude, double gs,
               double track) {
  if (!(std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180)) return;
  if (gs >= legleastgs && !std::isnan(track + rr.lasttrack) && time > rr.lasttime &&
      time - rr.lasttime <= positionmostseconds) {
    const EastNorth d = eastnorth(rr.lastlatitude, rr.lastlongitude, latitude, longitude);
    if (std::hypot(d.east, d.north) >= positionleastmetres) {
      const double meantrack = rr.lasttrack + std::remainder(track - rr.lasttrack, 360.0) / 2;
      rr.courses.add(std::remainder(direction(d.east, d.north) - meantrack, 360.0));
    }
  }
  rr.lasttime = time;
  rr.lastlatitude = latitude;
  rr.lastlongitude = longitude;
  rr.lasttrack = track;
}

double cell(const RowReader& rr, const std::vector<std::string_view>& fields, Quantity q) {
  if (rr.at[q] < 0) return nan;
  double value;
  if (!readnumber(trimmed(fields[static_cast<std::size_t>(rr.at[q])]), value)) return nan;
  return value * rr.unit[q].scale + rr.unit[q].offset;
}

// The column of each quantity, with its unit; a fault naming what is missing and the
// columns found when no leg can be made from them.
void findcolumns(const LogLines& r, const std::vector<LogColumn>& columns, const LogFormat& format,
                 RowReader& rr) {
  std::vector<std::string> shortnames, longnames;
  for (const LogColumn& c : columns) {
    shortnames.push_back(lowercase(c.shortname));
    longnames.push_back(lowercase(c.longname));
  }
  rr.at.fill(-1);
  for (int q = 0; q < quantitycount; ++q) {
    if (q == qmagvar && format.rules->variation == VariationSign::unread) continue;
    for (std::string_view wanted : quantitycolumns()[q].names) {
      for (std::size_t i = 0; i < columns.size() && rr.at[q] < 0; ++i)
        if (shortnames[i] == wanted || longnames[i] == wanted) rr.at[q] = static_cast<int>(i);
      if (rr.at[q] >= 0) break;
    }
  }
  if (rr.at[qpalt] >= 0) rr.at[qaltind] = rr.at[qsetting] = -1;  // the log's own is taken
  const bool altitude = rr.at[qpalt] >= 0 || (rr.at[qaltind] >= 0 && rr.at[qsetting] >= 0);
  std::vector<std::string> missing;
  const std::pair<Quantity, const char*> needed[] = {{qclock, "time"},
                                                     {qias, "indicated airspeed"},
                                                     {qgs, "ground speed"},
                                                     {qtrack, "ground track"},
                                                     {qoat, "outside air temperature"}};
  for (const auto& [q, words] : needed)
    if (rr.at[q] < 0) missing.push_back(words);
  if (!altitude)
    missing.push_back("pressure altitude (nor indicated altitude with the altimeter setting)");
  if (!missing.empty()) {
    std::string found;
    std::size_t shown = 0, more = 0;
    for (const LogColumn& c : columns) {
      if (c.shortname.empty() && c.longname.empty()) continue;
      if (shown == columnsshown) {
        ++more;
        continue;
      }
      found += (shown++ > 0 ? ", " : "") + shownname(c);
    }
    if (more > 0) found += " and " + std::to_string(more) + " more";
    if (shown == 0) found = "none";
    throw r.fault(r.line,
                  "no column of " + alternatives(missing) + "; the columns found: " + found);
  }

  // The clock's unit is its format. A column that no leg needs (bank, true airspeed,
  // variation) in a unit not known is left unread.
  for (int q = qias; q < quantitycount; ++q) {
    if (rr.at[q] < 0 || q == qdate) continue;
    const LogColumn& c = columns[static_cast<std::size_t>(rr.at[q])];
    if (readunit(quantitycolumns()[q].kind, c.unit, rr.unit[q])) continue;
    if (q >= qroll) {
      rr.at[q] = -1;
      continue;
    }
    throw r.fault(c.unitline, "column " + shownname(c) + " is in '" + shownfield(c.unit) +
                                  "', a unit not read here");
  }
  for (int q = 0; q < qdate; ++q)  // a row without its date is read all the same
    if (rr.at[q] >= 0) rr.lastused = std::max(rr.lastused, static_cast<std::size_t>(rr.at[q]));
  rr.columns = columns.size();
}

// One row of data into the course, the leg detector and the counts.
void readrow(const LogLines& r, RowReader& rr, std::string_view row,
             const std::vector<std::string_view>& fields, bool cutshort, FlightLog& log,
             LegDetector& detector) {
  ++log.rows;
  // A row without a cell it needs, or a cut row short of cells, is left out.
  if (fields.size() <= rr.lastused ||
      (cutshort &&
       static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1 < rr.columns)) {
    ++log.cut;
    return;
  }
  Clock clock;
  if (!readclock(fields[static_cast<std::size_t>(rr.at[qclock])], clock)) {
    ++log.notime;
    return;
  }
  // A time of day that goes back by more than half a day has passed midnight.
  if (clock.timeofday && clock.seconds < rr.lastclock - day / 2) rr.dayoffset += day;
  rr.lastclock = clock.seconds;
  const double time = clock.seconds + rr.dayoffset;
  if (log.date.empty()) {
    // The date column's, else a date before the clock ("2024-05-04 10:00:00").
    const auto at = static_cast<std::size_t>(rr.at[rr.at[qdate] >= 0 ? qdate : qclock]);
    std::string_view date = at < fields.size() ? trimmed(fields[at]) : std::string_view();
    date = date.substr(0, date.find_first_of(" T"));
    if (isodate(date)) log.date = std::string(date);
  }

  const auto within = [](double v, double least, double most) {
    return v >= least && v <= most ? v : nan;
  };
  const double ias = within(cell(rr, fields, qias), 0, speedmost);
  const double gs = within(cell(rr, fields, qgs), 0, speedmost);
  double track = within(cell(rr, fields, qtrack), trackleast, trackmost);
  if (!std::isnan(track)) {
    track = std::fmod(track, 360.0);
    if (track < 0) track += 360;
  }
  double pressalt = cell(rr, fields, qpalt);
  if (rr.at[qpalt] < 0) {
    const double setting = cell(rr, fields, qsetting);
    if (setting >= settinglow && setting <= settinghigh)
      pressalt = pressurealtitude(cell(rr, fields, qaltind), setting);
  }
  pressalt = within(pressalt, altitudeleast, altitudemost);
  const double oat = within(cell(rr, fields, qoat), oatleast, oatmost);
  const double magvar = within(cell(rr, fields, qmagvar), -variationmost, variationmost);
  if (!std::isnan(magvar)) rr.magvar.add(magvar);
  if (rr.at[qlatitude] >= 0 && rr.at[qlongitude] >= 0)
    addcourse(rr, time, cell(rr, fields, qlatitude), cell(rr, fields, qlongitude), gs, track);
  addtocourse(log.course, time, {track, gs, ias, pressalt});

  if (std::isnan(ias + gs + track + pressalt + oat)) {
    if (std::isnan(gs) && std::isnan(track)) {
      ++log.nofix;
      return;
    }
    ++log.novalue;
    const std::pair<Quantity, double> readings[] = {
        {qias, ias}, {qgs, gs}, {qtrack, track}, {qpalt, pressalt}, {qoat, oat}};
    for (const auto& [q, value] : readings)
      if (std::isnan(value)) ++rr.missing[q];
    return;
  }
  addsample(detector, {time, clock.text, r.line, ias, gs, track, pressalt, oat,
                       cell(rr, fields, qroll), cell(rr, fields, qtas)});
  if (detector.legs.size() > loglegsmax)
    throw r.fault(r.line, "more than " + std::to_string(loglegsmax) +
                              " steady legs: not the log of a flight");
}

// The variation east as a log signs its readings.
double eastvariation(const LogFormat& format, double logged) {
  switch (format.rules->variation) {
    case VariationSign::bytracks:
      return format.magnetic ? logged : -logged;
    case VariationSign::unread:
      break;
  }
  return nan;
}

// The log's variation, the median of its readings so that a garbled cell or two cannot move
// it, signed as its family signs it: the Garmin flight decks log an easterly variation as
// positive, their magnetic track plus it the course flown (true = TRK + MagVar); the
// touch-screen EFIS, whose track is true already, logs it as negative. Where the log has
// positions, the course between them tells which sign the log's magnetic tracks take.
void readvariation(const RowReader& rr, LogFormat& format) {
  format.variation = eastvariation(format, rr.magvar.median()) + 0.0;
  if (!format.magnetic || rr.courses.n < positionleastcourses) return;
  format.positionoffset = rr.courses.median();
  const auto fits = [&format](double variation) {
    return std::fabs(std::remainder(format.positionoffset - variation, 360.0)) <= variationfit;
  };
  if (fits(format.variation)) {
    format.variationcheck = VariationCheck::fits;
  } else if (fits(-format.variation)) {
    format.variationcheck = VariationCheck::reversed;
    format.variation = -format.variation + 0.0;
  } else {
    format.variationcheck = VariationCheck::neither;
  }
}

}  // namespace

void checkoptions(const FlightLogOptions& options) {
  if (!(options.leastleg > 0 && std::isfinite(options.leastleg)))
    throw std::invalid_argument("the shortest leg must be a positive number of seconds");
}

std::string firstlogline(LogLines& in) {
  std::string_view line;
  bool cutshort, stop;
  if (!in.next(line, cutshort, stop)) throw in.fault(1, "empty: not a data log");
  return std::string(withoutbyteordermark(line));
}

FlightLog readlogrows(LogLines& r, std::string_view first, const FormatRules& rules, int learned,
                      const FlightLogOptions& options) {
  FlightLog log;
  log.leastleg = options.leastleg;
  log.format.rules = &rules;
  const LogHeader header = rules.header(r, first, learned, log.format);
  RowReader rr;
  findcolumns(r, header.columns, log.format, rr);
  // A flight deck's track is magnetic, the EFIS's true, unless its unit says otherwise.
  const Unit& track = rr.unit[qtrack];
  log.format.magnetic = track.magnetic || (header.magnetic && !track.istrue);

  LegDetector detector;
  detector.leastleg = options.leastleg;
  std::vector<std::string_view> fields;
  bool cutshort = false, stop = false;
  std::string_view line;
  while (!stop && r.next(line, cutshort, stop)) {
    const std::string_view row = trimmed(line);
    if (row.empty() || row.front() == '#') continue;
    splitinto(row, fields, rr.lastused + 1);
    readrow(r, rr, row, fields, cutshort, log, detector);
  }
  endlegs(detector);
  // The readings the rows left out lacked, by the columns that hold them in the log's order:
  // the pressure altitude's, or the indicated altitude's and the altimeter setting's it is
  // made from.
  struct Lacking {
    int at;
    std::string name;
    long long rows;
  };
  std::vector<Lacking> lacking;
  const auto name = [&header](int at) {
    return shownname(header.columns[static_cast<std::size_t>(at)]);
  };
  for (const Quantity q : {qias, qgs, qtrack, qpalt, qoat}) {
    if (rr.missing[q] == 0) continue;
    if (q == qpalt && rr.at[qpalt] < 0)
      lacking.push_back(
          {rr.at[qaltind], name(rr.at[qaltind]) + " with " + name(rr.at[qsetting]), rr.missing[q]});
    else
      lacking.push_back({rr.at[q], name(rr.at[q]), rr.missing[q]});
  }
  std::sort(lacking.begin(), lacking.end(),
            [](const Lacking& a, const Lacking& b) { return a.at < b.at; });
  for (Lacking& l : lacking) log.novaluecolumns.push_back({std::move(l.name), l.rows});
  log.legs = std::move(detector.legs);
  log.points = formpoints(log.legs);
  if (rr.magvar.n > 0) readvariation(rr, log.format);
  return log;
}

std::runtime_error LogLines::fault(long long at, const std::string& what) const {
  return std::runtime_error(name + ":" + std::to_string(at) + ": " + what);
}

bool LogLines::next(std::string_view& out, bool& cutshort, bool& stop) {
  const LineRead got = nextline(lines, out);
  if (got == LineRead::end) return false;
  ++line;
  if (got == LineRead::error) throw fault(line, "cannot be read on");
  const std::size_t nul = out.find('\0');
  stop = false;
  if (got == LineRead::toolong) {
    // A run of NUL bytes longer than a line pads the end of the log.
    if (nul == std::string_view::npos)
      throw fault(line, "a line longer than " + std::to_string(loglinelimit) +
                            " bytes: not a row of a data log");
    stop = true;
  }
  cutshort = stop || lines.unended || nul != std::string_view::npos;
  if (nul != std::string_view::npos) out = out.substr(0, nul);
  return true;
}

void splitunit(std::string_view field, std::string_view& name, std::string_view& unit) {
  const std::size_t open = field.rfind('(');
  if (!field.empty() && field.back() == ')' && open != std::string_view::npos) {
    name = trimmed(field.substr(0, open));
    unit = trimmed(field.substr(open + 1, field.size() - open - 2));
  } else {
    name = field;
    unit = {};
  }
}

namespace {

// The exponent of the lowest layer's pressure ratio, (T / T0)^troposphereexponent.
const double troposphereexponent = -g0 / (R * lapse1);

// The height, ft, at which the standard atmosphere's pressure is ratio times P0, as an
// altimeter's scale gives it: in the lowest layer the closed form, above it a search.
double standardheight(double ratio) {
  static const double tropopause = pressureratio(layer1top);
  if (!(ratio > 0)) return nan;
  if (ratio >= tropopause) return (std::pow(ratio, 1 / troposphereexponent) - 1) * T0 / lapse1;
  if (ratio < pressureratio(altitudemost)) return nan;
  return findval([](double h) { return pressureratio(h); }, ratio, layer1top, altitudemost);
}

}  // namespace

double settingheight(double setting) { return standardheight(setting / altimeterreference); }

double pressurealtitude(double indicated, double setting) {
  if (!(indicated >= altitudeleast && indicated <= altitudemost)) return nan;
  return indicated + settingheight(setting);
}

double indicatedaltitude(double pressalt, double setting) {
  if (!(pressalt >= altitudeleast && pressalt <= altitudemost)) return nan;
  return pressalt - settingheight(setting);
}

}  // namespace vestrel
