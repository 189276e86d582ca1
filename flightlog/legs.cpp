#include "flightlog/legs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "atmosphere/checkedmath.h"
#include "solver/quality.h"

namespace vestrel {

namespace {

double angledifference(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

double degrees(double radians) { return radians * 180 / pi; }
double radians(double degrees) { return degrees * pi / 180; }

// The direction, 0 to 360 deg clockwise from north, of the vector (east, north).
double direction(double east, double north) {
  const double d = degrees(std::atan2(east, north));
  return d < 0 ? d + 360 : d + 0.0;
}

double meantrack(const Stretch& s) { return direction(s.east, s.north); }

// A sample that belongs to the stretch: flying, wings level, and within the bands of the
// stretch's means (any flying, level sample belongs to an empty stretch).
bool belongs(const Stretch& s, const LogSample& x) {
  if (!(x.kias >= legleastias)) return false;
  if (!std::isnan(x.roll) && !(std::fabs(x.roll) <= legrollband)) return false;
  if (s.kias.n == 0) return true;
  return angledifference(x.track, meantrack(s)) <= legtrackband &&
         std::fabs(x.groundspeed - s.groundspeed.mean) <= leggsband &&
         std::fabs(x.kias - s.kias.mean) <= legiasband &&
         std::fabs(x.pressalt - s.pressalt.mean) <= legaltband;
}

void addto(Stretch& s, const LogSample& x) {
  if (s.kias.n == 0) {
    s.first = x.time;
    s.firstclock = x.clock;
    s.line = x.line;
  }
  s.last = x.time;
  s.lastclock = x.clock;
  add(s.kias, x.kias);
  add(s.groundspeed, x.groundspeed);
  add(s.pressalt, x.pressalt);
  add(s.oat, x.oat);
  if (!std::isnan(x.tas)) add(s.tas, x.tas);
  const double phi = radians(x.track);
  const double sine = std::sin(phi), cosine = std::cos(phi);
  s.east += x.groundspeed * sine;
  s.north += x.groundspeed * cosine;
  s.unitsin += sine;
  s.unitcos += cosine;
}

// The later stretch other taken into s.
void mergeinto(Stretch& s, const Stretch& other) {
  merge(s.kias, other.kias);
  merge(s.groundspeed, other.groundspeed);
  merge(s.pressalt, other.pressalt);
  merge(s.oat, other.oat);
  merge(s.tas, other.tas);
  s.east += other.east;
  s.north += other.north;
  s.unitsin += other.unitsin;
  s.unitcos += other.unitcos;
  s.last = other.last;
  s.lastclock = other.lastclock;
}

FlightLeg legof(const Stretch& s) {
  FlightLeg leg;
  leg.starttext = s.firstclock;
  leg.endtext = s.lastclock;
  leg.start = s.first;
  leg.end = s.last;
  leg.line = s.line;
  const auto n = static_cast<double>(s.kias.n);
  leg.samples = s.kias.n;
  leg.kias = s.kias.mean;
  leg.kiassd = spread(s.kias);
  leg.groundspeed = std::hypot(s.east, s.north) / n;
  leg.track = meantrack(s);
  leg.groundspeedsd = spread(s.groundspeed);
  // Circular spread from the mean resultant length R of the unit vectors: sqrt(-2 ln R).
  const double resultant = std::min(1.0, std::hypot(s.unitsin, s.unitcos) / n);
  leg.tracksd = degrees(std::sqrt(-2 * std::log(resultant)));
  leg.pressalt = s.pressalt.mean;
  leg.pressaltsd = spread(s.pressalt);
  leg.oat = s.oat.mean;
  leg.oatsd = spread(s.oat);
  leg.logtas = s.tas.n > 0 ? s.tas.mean : std::nan("");
  leg.point = 0;
  return leg;
}

// Ends the stretch held: a leg when it lasted long enough.
void endstretch(LegDetector& d) {
  if (d.held.kias.n > 0 && d.held.last - d.held.first >= d.leastleg)
    d.legs.push_back(legof(d.held));
  d.held = Stretch{};
  d.departure = Stretch{};
}

bool cardable(const FlightLeg& l) {
  return l.kias <= cardspeedmax && l.groundspeed <= cardspeedmax && l.oat >= cardtempmin &&
         l.oat <= cardtempmax && l.pressalt >= cardaltmin && l.pressalt <= cardaltmax;
}

// Three of the legs first to last - 1 on tracks no two of which lie within closetracks.
bool spreadtracks(const std::vector<FlightLeg>& legs, std::size_t first, std::size_t last) {
  const auto observed = [&legs](std::size_t i) {
    return LegObservation{legs[i].groundspeed, legs[i].kias, legs[i].track, legs[i].pressalt,
                          legs[i].oat};
  };
  for (std::size_t a = first; a < last; ++a)
    for (std::size_t b = a + 1; b < last; ++b)
      for (std::size_t c = b + 1; c < last; ++c)
        if (closesttracks({observed(a), observed(b), observed(c)}).angle >= closetracks)
          return true;
  return false;
}

}  // namespace

void add(Running& r, double x) {
  ++r.n;
  const double d = x - r.mean;
  r.mean += d / static_cast<double>(r.n);
  r.m2 += d * (x - r.mean);
}

void merge(Running& r, const Running& other) {
  if (other.n == 0) return;
  if (r.n == 0) {
    r = other;
    return;
  }
  const auto na = static_cast<double>(r.n), nb = static_cast<double>(other.n);
  const double d = other.mean - r.mean;
  r.n += other.n;
  r.mean += d * nb / (na + nb);
  r.m2 += other.m2 + d * d * na * nb / (na + nb);
}

double spread(const Running& r) {
  return r.n > 1 ? std::sqrt(r.m2 / static_cast<double>(r.n - 1)) : 0.0;
}

void addsample(LegDetector& d, const LogSample& x) {
  // A gap, or a clock that went back, ends the stretch.
  if (d.held.kias.n > 0 && !(x.time >= d.lasttime && x.time - d.lasttime <= leggap)) endstretch(d);
  d.lasttime = x.time;
  if (belongs(d.held, x)) {
    if (d.departure.kias.n > 0) {  // it was a gust
      mergeinto(d.held, d.departure);
      d.departure = Stretch{};
    }
    addto(d.held, x);
    return;
  }
  if (d.held.kias.n == 0) return;
  addto(d.departure, x);
  // Held off long enough: the leg ended at its last steady sample, and the next stretch
  // starts with the next sample that belongs to one.
  if (x.time - d.departure.first >= leggust) endstretch(d);
}

void endlegs(LegDetector& d) { endstretch(d); }

std::vector<SpeedPointFound> formpoints(std::vector<FlightLeg>& legs) {
  std::vector<SpeedPointFound> points;
  std::size_t first = 0;
  while (first < legs.size()) {
    if (!cardable(legs[first])) {
      ++first;
      continue;
    }
    // The longest run of legs from first that keeps one wind, speed and height.
    double kiaslow = legs[first].kias, kiashigh = kiaslow;
    double altlow = legs[first].pressalt, althigh = altlow;
    double oatlow = legs[first].oat, oathigh = oatlow;
    std::size_t last = first + 1;
    for (; last < legs.size() && last - first < pointmostlegs; ++last) {
      const FlightLeg& l = legs[last];
      kiaslow = std::min(kiaslow, l.kias), kiashigh = std::max(kiashigh, l.kias);
      altlow = std::min(altlow, l.pressalt), althigh = std::max(althigh, l.pressalt);
      oatlow = std::min(oatlow, l.oat), oathigh = std::max(oathigh, l.oat);
      if (!cardable(l) || l.start - legs[last - 1].end > pointgap ||
          l.end - legs[first].start > pointspan || kiashigh - kiaslow > pointiasrange ||
          althigh - altlow > pointaltrange || oathigh - oatlow > pointoatrange)
        break;
    }
    if (last - first >= pointleastlegs && spreadtracks(legs, first, last)) {
      SpeedPointFound p;
      for (std::size_t i = first; i < last; ++i) {
        p.legs.push_back(i);
        legs[i].point = static_cast<int>(points.size()) + 1;
      }
      points.push_back(p);
      first = last;
    } else {
      ++first;
    }
  }
  return points;
}

bool truetracks(const LogFormat& format) {
  return !format.magnetic || !std::isnan(format.variation);
}

std::vector<CardPoint> tocardpoints(const FlightLog& log) {
  const bool maketrue = log.format.magnetic && truetracks(log.format);
  std::vector<CardPoint> points;
  for (const SpeedPointFound& found : log.points) {
    CardPoint p;
    p.point = static_cast<int>(points.size()) + 1;
    const long long line = log.legs[found.legs.front()].line;
    p.line = static_cast<int>(std::min<long long>(line, std::numeric_limits<int>::max()));
    for (std::size_t i : found.legs) {
      const FlightLeg& l = log.legs[i];
      double track = maketrue ? std::fmod(l.track + log.format.variation, 360.0) : l.track;
      if (track < 0) track += 360;
      p.legnumbers.push_back(static_cast<int>(p.legs.size()) + 1);
      p.legs.push_back({l.groundspeed, l.kias, track, l.pressalt, l.oat});
    }
    points.push_back(p);
  }
  return points;
}

}  // namespace vestrel
