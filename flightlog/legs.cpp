#include "flightlog/legs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/angles.h"
#include "core/checkedmath.h"
#include "flightlog/geodesy.h"
#include "solver/quality.h"

namespace vestrel {

namespace {

double meantrack(const Stretch& s) { return direction(s.east, s.north); }

// A quantity a sample may lack (a track has no airspeed) is kept where it has one.
void addknown(Running& r, double x) {
  if (!std::isnan(x)) add(r, x);
}
double meanof(const Running& r) { return r.n > 0 ? r.mean : nan; }
double spreadof(const Running& r) { return r.n > 0 ? spread(r) : nan; }

// The altitude held level: the pressure altitude, or where there is none a track's height.
double altitude(const LogSample& x) { return std::isnan(x.pressalt) ? x.height : x.pressalt; }

bool whole(double x) { return std::isnan(x) || x == std::round(x); }

// The open batch's means taken into the batches closed.
void closebatch(Batches& b) {
  if (b.n == 0) return;
  if (b.seconds > 0) add(b.velocity, b.east / b.seconds, b.north / b.seconds);
  if (b.kiasn > 0) add(b.kias, b.kiassum / static_cast<double>(b.kiasn));
  b.n = b.kiasn = 0;
  b.east = b.north = b.seconds = b.kiassum = 0;
}

// A sample's ground velocity, kt east and north, standing for seconds, into the open batch.
void addtobatch(Batches& b, double time, double east, double north, double seconds, double kias) {
  if (b.n > 0 && time - b.start >= legbatch) closebatch(b);
  if (b.n == 0) b.start = time;
  b.last = time;
  ++b.n;
  b.east += east * seconds;
  b.north += north * seconds;
  b.seconds += seconds;
  if (!std::isnan(kias)) ++b.kiasn, b.kiassum += kias;
}

// A gust's samples, fewer seconds than a batch, into the open batch of the stretch they
// return to.
void mergebatch(Batches& b, const Batches& gust) {
  if (b.n == 0) b.start = gust.start;
  b.last = gust.last;
  b.n += gust.n;
  b.kiasn += gust.kiasn;
  b.east += gust.east;
  b.north += gust.north;
  b.seconds += gust.seconds;
  b.kiassum += gust.kiassum;
}

// Standard errors of the leg's means from its batches: along and across its ground velocity
// for speed and track. With fewer than two batches the samples' own spread, as though they
// were one reading.
ReadingSigmas standarderrors(const Stretch& s, const FlightLeg& leg) {
  Batches b = s.batches;
  if (b.n > 0 && b.last - b.start >= legbatch / 2) closebatch(b);  // half a batch or more
  const double speed = leg.groundspeed;
  const double east = speed * std::sin(radians(leg.track));
  const double north = speed * std::cos(radians(leg.track));
  const RunningVelocity& v = b.velocity;
  ReadingSigmas sigma{leg.groundspeedsd, leg.tracksd, leg.kiassd};
  if (v.n >= 2 && speed > 0) {
    const double ue = east / speed, un = north / speed, nb = static_cast<double>(v.n);
    const double along = (ue * ue * v.ee + 2 * ue * un * v.en + un * un * v.nn) / (nb - 1);
    const double across = (un * un * v.ee - 2 * ue * un * v.en + ue * ue * v.nn) / (nb - 1);
    sigma.groundspeed = std::sqrt(std::max(along, 0.0) / nb);
    sigma.track = degrees(std::sqrt(std::max(across, 0.0) / nb) / speed);
  } else if (!(speed > 0)) {
    sigma.track = cardtracksdmax;  // no mean direction: any track is as likely
  }
  if (b.kias.n >= 2) sigma.kias = spread(b.kias) / std::sqrt(static_cast<double>(b.kias.n));
  // Within what a card takes, so that the leg's card reads back.
  const auto within = [](double x, double least, double most) {
    return std::min(std::max(x, least), most);
  };
  sigma.groundspeed = within(sigma.groundspeed, s.wholegs ? 1 : legspeedresolution, cardspeedmax);
  sigma.track = within(sigma.track, legtrackresolution, cardtracksdmax);
  if (s.kias.n > 0)
    sigma.kias = within(sigma.kias, s.wholeias ? 1 : legspeedresolution, cardspeedmax);
  return sigma;
}

// Within band of the centre, where both are known.
bool near(double value, double centre, double band) {
  return std::isnan(value) || std::isnan(centre) || std::fabs(value - centre) <= band;
}

// Flying: an airspeed above the least, or without one, faster over the ground than a taxi.
bool flying(const LogSample& x) {
  return std::isnan(x.kias) ? x.groundspeed >= legleastgs : x.kias >= legleastias;
}

// Flying and wings level, where the log has the bank.
bool level(const LogSample& x) {
  return flying(x) && (std::isnan(x.roll) || std::fabs(x.roll) <= legrollband);
}

// A sample's track as a unit vector, east and north.
struct Heading {
  double sine, cosine;
};
Heading headingof(const LogSample& x) {
  const double phi = radians(x.track);
  return {std::sin(phi), std::cos(phi)};
}

// A sample that belongs to the stretch: flying, wings level, and within the bands of the
// stretch's running means (any flying, level sample belongs to an empty stretch). Its track
// lies within the band of the mean's where its unit vector along the mean ground velocity is
// at least the band's cosine.
bool belongs(const Stretch& s, const LogSample& x, const Heading& h) {
  static const double trackcosine = std::cos(radians(legtrackband));
  if (!level(x)) return false;
  if (s.n == 0) return true;
  return h.sine * s.east + h.cosine * s.north >=
             std::sqrt(s.east * s.east + s.north * s.north) * trackcosine &&
         std::fabs(x.groundspeed - s.groundspeed.mean) <= leggsband &&
         near(x.kias, meanof(s.kias), legiasband) &&
         near(altitude(x), s.pressalt.n > 0 ? s.pressalt.mean : meanof(s.height), legaltband);
}

void addto(Stretch& s, const LogSample& x, const Heading& h) {
  if (s.n == 0) {
    s.first = x.time;
    s.firstclock = x.clock;
    s.line = x.line;
    s.firstlatitude = x.latitude;
    s.firstlongitude = x.longitude;
  }
  ++s.n;
  s.last = x.time;
  s.lastclock = x.clock;
  s.lastlatitude = x.latitude;
  s.lastlongitude = x.longitude;
  addknown(s.kias, x.kias);
  add(s.groundspeed, x.groundspeed);
  addknown(s.pressalt, x.pressalt);
  addknown(s.oat, x.oat);
  addknown(s.tas, x.tas);
  addknown(s.height, x.height);
  const double sine = h.sine, cosine = h.cosine;
  s.east += x.groundspeed * sine;
  s.north += x.groundspeed * cosine;
  s.unitsin += sine;
  s.unitcos += cosine;
  if (!std::isnan(x.owngroundspeed + x.owntrack)) {
    ++s.own;
    s.owneast += x.owngroundspeed * std::sin(radians(x.owntrack));
    s.ownnorth += x.owngroundspeed * std::cos(radians(x.owntrack));
  }
  if (std::isnan(x.latitude)) {
    addtobatch(s.batches, x.time, x.groundspeed * sine, x.groundspeed * cosine, 1, x.kias);
  } else {  // the first fix's displacement lies before the stretch
    addtobatch(s.batches, x.time, x.chordeast, x.chordnorth, s.n > 1 ? x.chordseconds : 0, x.kias);
  }
  s.wholegs = s.wholegs && whole(x.groundspeed);
  s.wholeias = s.wholeias && whole(x.kias);
}

// The later stretch other taken into s.
void mergeinto(Stretch& s, const Stretch& other) {
  s.n += other.n;
  s.own += other.own;
  s.owneast += other.owneast;
  s.ownnorth += other.ownnorth;
  merge(s.kias, other.kias);
  merge(s.groundspeed, other.groundspeed);
  merge(s.pressalt, other.pressalt);
  merge(s.oat, other.oat);
  merge(s.tas, other.tas);
  merge(s.height, other.height);
  s.east += other.east;
  s.north += other.north;
  s.unitsin += other.unitsin;
  s.unitcos += other.unitcos;
  s.last = other.last;
  s.lastclock = other.lastclock;
  s.lastlatitude = other.lastlatitude;
  s.lastlongitude = other.lastlongitude;
  mergebatch(s.batches, other.batches);
  s.wholegs = s.wholegs && other.wholegs;
  s.wholeias = s.wholeias && other.wholeias;
}

// The places of the stretch within the ring of recent ones, in time order.
std::vector<Place> recentof(const LegDetector& d, double from, double to) {
  std::vector<Place> places;
  const std::size_t n = d.recent.size();
  for (std::size_t k = 0; k < d.recentcount; ++k) {
    const Place& p = d.recent[(d.recentnext + n - d.recentcount + k) % n];
    if (p.time >= from && p.time <= to) places.push_back(p);
  }
  return places;
}

// A track's held stretch from where its fitted velocity settled to where it last was: each
// of its first (last) trackspan of samples is set aside while it lies further than legsettle
// of the bands from the mean of the trackspan after (before) it. None where it never settled.
void settle(LegDetector& d) {
  Stretch& s = d.held;
  if (s.n == 0 || std::isnan(s.firstlatitude) || d.recent.empty()) return;
  if (!s.headtaken) s.head = recentof(d, s.first, s.first + 2 * trackspan);
  const std::vector<Place> tail = recentof(d, std::max(s.first, s.last - 2 * trackspan), s.last);
  const std::vector<Place>& head = s.head;
  if (head.empty() || tail.empty()) return;
  // Whether p lies within legsettle of the bands of the mean of the places from..to.
  const auto settled = [](const Place& p, auto from, auto to) {
    double east = 0, north = 0, speed = 0, height = 0, n = 0;
    for (auto q = from; q != to; ++q) {
      east += std::sin(radians(q->track));
      north += std::cos(radians(q->track));
      speed += q->groundspeed;
      height += q->height;
      ++n;
    }
    return n == 0 ||
           (angledifference(p.track, direction(east, north)) <= legsettle * legtrackband &&
            std::fabs(p.groundspeed - speed / n) <= legsettle * leggsband &&
            near(p.height, height / n, legsettle * legaltband));
  };
  std::size_t from = 0;
  for (; from < head.size() && head[from].time - s.first <= trackspan; ++from) {
    std::size_t to = from + 1;
    while (to < head.size() && head[to].time - head[from].time <= trackspan) ++to;
    if (settled(head[from], head.begin() + static_cast<long>(from) + 1,
                head.begin() + static_cast<long>(to)))
      break;
  }
  std::size_t to = tail.size();
  for (; to > 0 && s.last - tail[to - 1].time <= trackspan; --to) {
    std::size_t back = to - 1;
    while (back > 0 && tail[to - 1].time - tail[back - 1].time <= trackspan) --back;
    if (settled(tail[to - 1], tail.begin() + static_cast<long>(back),
                tail.begin() + static_cast<long>(to) - 1))
      break;
  }
  if (from == head.size() || to == 0 || !(tail[to - 1].time > head[from].time)) {
    s.trimmed = s.n;
    return;
  }
  const Place &first = head[from], &last = tail[to - 1];
  s.trimmed = static_cast<long long>(from + (tail.size() - to));
  // The file's own velocities of the places set aside out of its check.
  const auto setaside = [&s](const Place& p) {
    if (std::isnan(p.owngroundspeed + p.owntrack)) return;
    --s.own;
    s.owneast -= p.owngroundspeed * std::sin(radians(p.owntrack));
    s.ownnorth -= p.owngroundspeed * std::cos(radians(p.owntrack));
  };
  for (std::size_t i = 0; i < from; ++i) setaside(head[i]);
  for (std::size_t i = to; i < tail.size(); ++i) setaside(tail[i]);
  s.first = first.time;
  s.firstclock = first.clock;
  s.line = first.line;
  s.firstlatitude = first.latitude;
  s.firstlongitude = first.longitude;
  s.last = last.time;
  s.lastclock = last.clock;
  s.lastlatitude = last.latitude;
  s.lastlongitude = last.longitude;
}

FlightLeg legof(const Stretch& s) {
  FlightLeg leg;
  leg.starttext = s.firstclock;
  leg.endtext = s.lastclock;
  leg.start = s.first;
  leg.end = s.last;
  leg.line = s.line;
  const auto n = static_cast<double>(s.n);
  leg.samples = s.n - s.trimmed;
  leg.kias = meanof(s.kias);
  leg.kiassd = spreadof(s.kias);
  // The vector mean of the samples' ground velocities; a track's leg takes its displacement
  // over its duration, immune to the scatter of single fixes, and keeps the vector mean of
  // the file's own speeds and courses, where it gives them, as the check.
  if (!std::isnan(s.firstlatitude) && !std::isnan(s.lastlatitude) && s.last > s.first) {
    const EastNorth d =
        eastnorth(s.firstlatitude, s.firstlongitude, s.lastlatitude, s.lastlongitude);
    leg.groundspeed = std::hypot(d.east, d.north) / (s.last - s.first) * metrespersecondtoknots;
    leg.track = direction(d.east, d.north);
    if (s.own == s.n - s.trimmed) {
      leg.loggroundspeed = std::hypot(s.owneast, s.ownnorth) / static_cast<double>(s.n - s.trimmed);
      leg.logtrack = direction(s.owneast, s.ownnorth);
    }
  } else {
    leg.groundspeed = std::hypot(s.east, s.north) / n;
    leg.track = meantrack(s);
  }
  leg.groundspeedsd = spread(s.groundspeed);
  // Circular spread from the mean resultant length R of the unit vectors: sqrt(-2 ln R).
  const double resultant = std::min(1.0, std::hypot(s.unitsin, s.unitcos) / n);
  leg.tracksd = degrees(std::sqrt(-2 * std::log(resultant)));
  leg.pressalt = meanof(s.pressalt);
  leg.pressaltsd = spreadof(s.pressalt);
  leg.oat = meanof(s.oat);
  leg.oatsd = spreadof(s.oat);
  leg.logtas = meanof(s.tas);
  leg.height = meanof(s.height);
  leg.point = 0;
  leg.sigma = standarderrors(s, leg);
  return leg;
}

// Ends the stretch held: a leg when it lasted long enough over enough samples.
void endstretch(LegDetector& d) {
  // Settling only shortens a stretch: one too short already is none.
  if (d.held.n >= legleastsamples && d.held.last - d.held.first >= d.leastleg) settle(d);
  if (d.held.n - d.held.trimmed >= legleastsamples && d.held.last - d.held.first >= d.leastleg)
    d.legs.push_back(legof(d.held));
  d.held = d.departure = d.settling = Stretch{};
}

bool cardable(const FlightLeg& l) { return cardrange(l) == CardRange::within; }

}  // namespace

bool spreadtracks(const std::vector<FlightLeg>& legs, const std::vector<std::size_t>& which) {
  const auto observed = [&legs](std::size_t i) {
    return LegObservation{legs[i].groundspeed, legs[i].kias, legs[i].track, legs[i].pressalt,
                          legs[i].oat};
  };
  for (std::size_t a = 0; a < which.size(); ++a)
    for (std::size_t b = a + 1; b < which.size(); ++b)
      for (std::size_t c = b + 1; c < which.size(); ++c)
        if (closesttracks({observed(which[a]), observed(which[b]), observed(which[c])}).angle >=
            closetracks)
          return true;
  return false;
}

std::vector<std::size_t> legsintime(const std::vector<FlightLeg>& legs, std::size_t first,
                                    std::size_t last,
                                    const std::function<bool(std::size_t)>& take) {
  std::vector<std::size_t> run;
  for (std::size_t i = first; i < last && run.size() < pointmostlegs; ++i) {
    if (!take(i)) continue;
    if (!run.empty() && (legs[i].start - legs[run.back()].end > pointgap ||
                         legs[i].end - legs[run.front()].start > pointspan))
      break;
    run.push_back(i);
  }
  return run;
}

std::vector<std::vector<std::size_t>> legsbytime(const std::vector<FlightLeg>& legs) {
  // From the last leg back: the best grouping of the legs from i on, and where its first
  // group ends. Each group from i is as long as a point's legs may be, so at most
  // pointmostlegs are tried.
  struct Best {
    std::size_t inpoints = 0, groups = 0, end = 0;
  };
  std::vector<Best> best(legs.size() + 1);
  for (std::size_t i = legs.size(); i-- > 0;) {
    for (std::size_t end = i + 1; end <= legs.size() && end - i <= pointmostlegs; ++end) {
      const FlightLeg& l = legs[end - 1];
      if (end > i + 1 &&
          (l.start - legs[end - 2].end > pointgap || l.end - legs[i].start > pointspan))
        break;
      bool round = true;
      for (std::size_t k = i; k + 1 < end; ++k)
        round = round && angledifference(l.track, legs[k].track) >= closetracks;
      if (!round) break;
      const std::size_t n = end - i;
      const Best b{best[end].inpoints + (n >= pointleastlegs ? n : 0), best[end].groups + 1, end};
      // The longer first group where the two are as good.
      if (b.inpoints > best[i].inpoints ||
          (b.inpoints == best[i].inpoints && (best[i].end == 0 || b.groups <= best[i].groups)))
        best[i] = b;
    }
  }
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < legs.size(); i = best[i].end) {
    groups.emplace_back();
    for (std::size_t k = i; k < best[i].end; ++k) groups.back().push_back(k);
  }
  return groups;
}

CardRange cardrange(const FlightLeg& l) {
  if (std::isnan(l.kias + l.groundspeed + l.oat + l.pressalt)) return CardRange::lacking;
  if (!(l.kias >= 0 && l.kias <= cardspeedmax)) return CardRange::ias;
  if (!(l.groundspeed >= 0 && l.groundspeed <= cardspeedmax)) return CardRange::groundspeed;
  if (!(l.oat >= cardtempmin && l.oat <= cardtempmax)) return CardRange::oat;
  if (!(l.pressalt >= cardaltmin && l.pressalt <= cardaltmax)) return CardRange::pressalt;
  return CardRange::within;
}

void add(RunningVelocity& r, double east, double north) {
  ++r.n;
  const double de = east - r.east, dn = north - r.north;
  r.east += de / static_cast<double>(r.n);
  r.north += dn / static_cast<double>(r.n);
  r.ee += de * (east - r.east);
  r.nn += dn * (north - r.north);
  r.en += de * (north - r.north);
}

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
  if (d.held.n > 0 && !(x.time >= d.lasttime && x.time - d.lasttime <= d.gap)) endstretch(d);
  d.lasttime = x.time;
  if (!std::isnan(x.latitude)) {
    // A track's place, in the ring of recent ones; the head of the held stretch taken before
    // its places leave the ring.
    Stretch& h = d.held;
    if (h.n > 0 && !h.headtaken &&
        (x.time - h.first > 2 * trackspan || h.n + 1 >= static_cast<long long>(legsettlemost))) {
      h.head = recentof(d, h.first, h.first + 2 * trackspan);
      h.headtaken = true;
    }
    if (d.recent.empty()) d.recent.resize(legsettlemost);
    Place& p = d.recent[d.recentnext];
    p.time = x.time;
    p.clock.assign(x.clock);
    p.line = x.line;
    p.groundspeed = x.groundspeed, p.track = x.track;
    p.latitude = x.latitude, p.longitude = x.longitude;
    p.owngroundspeed = x.owngroundspeed, p.owntrack = x.owntrack;
    p.height = x.height;
    d.recentnext = (d.recentnext + 1) % d.recent.size();
    d.recentcount = std::min(d.recentcount + 1, d.recent.size());
  }
  const Heading h = headingof(x);
  if (belongs(d.held, x, h)) {
    if (d.departure.n > 0) {  // it was a gust
      mergeinto(d.held, d.departure);
      d.departure = d.settling = Stretch{};
    }
    addto(d.held, x, h);
    return;
  }
  if (d.held.n == 0) return;
  addto(d.departure, x, h);
  // The latest of its samples steady among themselves.
  if (!belongs(d.settling, x, h)) d.settling = Stretch{};
  if (level(x)) addto(d.settling, x, h);
  // Held off long enough: the leg ended at its last steady sample, where it crossed the
  // band, and the latest samples since, steady among themselves, open the next stretch.
  if (x.time - d.departure.first >= leggust) {
    Stretch next = std::move(d.settling);
    endstretch(d);
    d.held = std::move(next);
  }
}

void endlegs(LegDetector& d) { endstretch(d); }

std::vector<SpeedPointFound> formpoints(std::vector<FlightLeg>& legs) {
  std::vector<SpeedPointFound> points;
  std::vector<bool> taken(legs.size(), false);
  // The longest run of legs from first, none yet in a point, that keeps one wind, speed and
  // height: its end. Airspeeds are held to their range as the listing and the card give
  // them, to a tenth of a knot: legs listed at 97.0 and 107.0 kt are 10 kt apart.
  const auto tenths = [](double kias) { return std::round(kias / legspeedresolution); };
  const auto runend = [&legs, &taken, &tenths](std::size_t first, double iasrange) {
    if (taken[first] || !cardable(legs[first])) return first;
    const double range = std::round(iasrange / legspeedresolution);
    double kiaslow = tenths(legs[first].kias), kiashigh = kiaslow;
    double altlow = legs[first].pressalt, althigh = altlow;
    double oatlow = legs[first].oat, oathigh = oatlow;
    std::size_t last = first + 1;
    for (; last < legs.size() && last - first < pointmostlegs; ++last) {
      const FlightLeg& l = legs[last];
      kiaslow = std::min(kiaslow, tenths(l.kias)), kiashigh = std::max(kiashigh, tenths(l.kias));
      altlow = std::min(altlow, l.pressalt), althigh = std::max(althigh, l.pressalt);
      oatlow = std::min(oatlow, l.oat), oathigh = std::max(oathigh, l.oat);
      if (taken[last] || !cardable(l) || l.start - legs[last - 1].end > pointgap ||
          l.end - legs[first].start > pointspan || kiashigh - kiaslow > range ||
          althigh - altlow > pointaltrange || oathigh - oatlow > pointoatrange)
        break;
    }
    return last;
  };
  for (const double iasrange : {pointiasrange, pointmixediasrange}) {
    std::size_t first = 0;
    while (first < legs.size()) {
      const std::size_t last = runend(first, iasrange);
      std::vector<std::size_t> run(last - first);
      for (std::size_t i = 0; i < run.size(); ++i) run[i] = first + i;
      if (run.size() >= pointleastlegs && spreadtracks(legs, run)) {
        for (std::size_t i : run) taken[i] = true;
        SpeedPointFound p;
        p.legs = std::move(run);
        p.mixedspeed = iasrange > pointiasrange;
        points.push_back(std::move(p));
        first = last;
      } else {
        ++first;
      }
    }
  }
  std::sort(points.begin(), points.end(), [](const SpeedPointFound& a, const SpeedPointFound& b) {
    return a.legs.front() < b.legs.front();
  });
  for (FlightLeg& l : legs) l.point = 0;
  for (std::size_t p = 0; p < points.size(); ++p)
    for (std::size_t i : points[p].legs) legs[i].point = static_cast<int>(p) + 1;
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
    p.units = log.units;
    p.config = found.config;
    p.mixedspeed = found.mixedspeed;
    for (std::size_t i : found.legs) {
      const FlightLeg& l = log.legs[i];
      double track = maketrue ? std::fmod(l.track + log.format.variation, 360.0) : l.track;
      if (track < 0) track += 360;
      p.legnumbers.push_back(static_cast<int>(p.legs.size()) + 1);
      p.legs.push_back({l.groundspeed, l.kias, track, l.pressalt, l.oat, l.sigma});
      p.legtimes.push_back((l.start + l.end) / 2);
    }
    points.push_back(p);
  }
  return points;
}

}  // namespace vestrel
