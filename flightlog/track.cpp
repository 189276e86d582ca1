#include "flightlog/track.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/angles.h"
#include "core/checkedmath.h"
#include "flightlog/course.h"
#include "flightlog/geodesy.h"
#include "flightlog/legs.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

// A fix with a position, held while its neighbours come.
struct Held {
  double time, latitude, longitude, height, groundspeed, course, bank;
  double eastscale, northscale;  // m a degree of longitude and of latitude where it is
  long long line;
  std::string clock;
  int votes = -1;       // fixes a whole number of steps from it; -1 before they are counted
  bool repeat = false;  // set aside as it came, repeating the position before it: held only
                        // as a witness of the step it came on
};

// The metres a degree of longitude and of latitude spans, by the radii of geodesy.h, kept
// while the fixes stay within a hundredth of a degree (a kilometre) of the latitude they were
// worked out for: within a fiftieth of a percent.
struct Scales {
  double latitude = nan, east = 0, north = 0;
  void at(double lat) {
    if (std::fabs(lat - latitude) <= 0.01) return;
    const double phi = radians(lat), sine = std::sin(phi);
    const double w = std::sqrt(1 - wgs84e2 * sine * sine);
    latitude = lat;
    east = radians(1) * wgs84a / w * std::cos(phi);
    north = radians(1) * wgs84a * (1 - wgs84e2) / (w * w * w);
  }
};

Held heldfix(const TrackFix& f, Scales& scales) {
  scales.at(f.latitude);
  return {f.time, f.latitude,  f.longitude,  f.height, f.groundspeed,       f.course,
          f.bank, scales.east, scales.north, f.line,   std::string(f.clock)};
}

// Metres east and north from a to b, on a's scales: within millimetres for fixes a few
// kilometres apart, across the antimeridian the short way.
EastNorth offset(const Held& a, const Held& b) {
  double dlon = b.longitude - a.longitude;
  if (dlon > 180) dlon -= 360;
  if (dlon < -180) dlon += 360;
  return {dlon * a.eastscale, (b.latitude - a.latitude) * a.northscale};
}

// Fixes held in order, taken from the front: a vector and where it starts, cheaper to index
// than a deque.
class Fixes {
 public:
  std::size_t size() const { return all.size() - front; }
  bool empty() const { return size() == 0; }
  Held& operator[](std::size_t i) { return all[front + i]; }
  const Held& operator[](std::size_t i) const { return all[front + i]; }
  Held& back() { return all.back(); }
  const Held& back() const { return all.back(); }
  void push_back(Held h) { all.push_back(std::move(h)); }
  void pop_front() {
    if (++front > 1024 && 2 * front > all.size()) {
      all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(front));
      front = 0;
    }
  }
  void clear() { all.clear(), front = 0; }

 private:
  std::vector<Held> all;
  std::size_t front = 0;
};

// The recorder's step: the shortest interval, to a tenth of a second, that nearly as many
// fixes keep from some fix before them as keep the commonest, and that fixstepshare of the
// fixes keep at least. Extra fixes between the steps cannot hide it, as they can hide it
// from the intervals between neighbours: an app's fix every 5 s with extra fixes a second
// apart between keeps 5 s to the fix before its own, and every fix of a 1 Hz track keeps 1,
// 2, 3... s.
constexpr double stepbin = 0.1;          // s
constexpr std::size_t stepbins = 301;    // 0 to 30 s: the sparsest recorder read
constexpr std::size_t steplookback = 8;  // fixes before each one, at most
constexpr double stepnearly = 0.8;       // of the commonest interval's fixes
constexpr long long stepevery = 32;      // fixes between two tellings
struct Steps {
  std::array<long long, stepbins> count{};  // fixes that keep each interval
  std::array<double, stepbins> sum{};       // the intervals, for their mean
  long long fixes = 0, toldat = 0;
  double told = 0;  // the step, 0 for none, as last told

  // The latest of the candidates, its intervals from those before it.
  void add(const Fixes& candidates);
  // Whether enough fixes have come for their step to be told.
  bool known() const { return fixes >= stepevery; }
  // The step, told anew every stepevery fixes.
  double step() {
    if (known() && (told == 0 || fixes >= toldat + stepevery)) tell();
    return told;
  }
  void tell();
};

void Steps::add(const Fixes& candidates) {
  ++fixes;
  const std::size_t latest = candidates.size() - 1;
  const double t = candidates[latest].time;
  std::size_t last = 0;  // the bin last counted for this fix
  for (std::size_t j = latest, n = 0; j-- > 0 && n < steplookback; ++n) {
    const double interval = t - candidates[j].time;
    if (!(interval < (stepbins - 0.5) * stepbin)) break;
    const auto bin = static_cast<std::size_t>(interval / stepbin + 0.5);
    if (bin == 0 || bin == last) continue;
    last = bin;
    ++count[bin];
    sum[bin] += interval;
  }
}

void Steps::tell() {
  toldat = fixes;
  told = 0;
  long long most = 0;
  for (std::size_t b = 1; b < stepbins; ++b) most = std::max(most, count[b]);
  if (most == 0 || static_cast<double>(most) < fixstepshare * static_cast<double>(fixes)) return;
  std::size_t b = 1;
  while (static_cast<double>(count[b]) < stepnearly * static_cast<double>(most)) ++b;
  told = sum[b] / static_cast<double>(count[b]);
}

// The fixes of a track into its course, its legs and its counts, by four stages each
// waiting for what it needs of the fixes after: the repeated ones set aside as they come,
// the candidates told on their step or off it, the ones on it held to their neighbours,
// and the fixes kept turned into samples with their fitted velocity.
struct TrackLegs {
  TrackLegs(const std::string& n, FlightLog& l) : name(n), log(l) {}
  const std::string& name;
  FlightLog& log;
  LegDetector detector;
  bool placed = false;  // a fix with a position has come
  double lastlatitude = nan, lastlongitude = nan;
  Steps steps;
  Scales scales;
  Fixes candidates;            // the step's: those decided, for their votes, then the rest
  std::size_t undecided = 0;   // of candidates, the first not yet told on its step or off
  double decided = -HUGE_VAL;  // the time of the last candidate told
  Fixes stepped;               // on the step, to be held to their neighbours
  double judged = -HUGE_VAL;   // the time of the last fix held to its neighbours
  Fixes kept;                  // for the fit: those sampled within trackgap, then the rest
  std::size_t unsampled = 0;   // of kept, the first not yet a sample

  void add(const TrackFix& f) {
    if (std::isnan(f.latitude) || std::isnan(f.longitude)) {
      ++log.novalue;
      return;
    }
    const bool repeat = placed && f.latitude == lastlatitude && f.longitude == lastlongitude;
    if (repeat) ++log.repeated;
    placed = true;
    lastlatitude = f.latitude;
    lastlongitude = f.longitude;
    if (!candidates.empty() && f.time < candidates.back().time) finish();  // the clock went back
    candidates.push_back(heldfix(f, scales));
    candidates.back().repeat = repeat;
    steps.add(candidates);
    tellsteps(false);
  }

  // Everything held decided, as at the end of the track.
  void finish() {
    tellsteps(true);
    holdtoneighbours(true);
    sample(true);
    candidates.clear();
    stepped.clear();
    kept.clear();
    undecided = unsampled = 0;
  }

  // Fixes whole steps from candidate i, within fixstepspan steps either side.
  int votes(std::size_t i, double step) {
    Held& c = candidates[i];
    if (c.votes >= 0) return c.votes;
    const double reach = fixstepspan * step + fixsteptolerance;
    int n = 0;
    const auto count = [&](std::size_t j) {
      const double d = std::fabs(candidates[j].time - c.time);
      if (d > reach) return false;
      const double k = std::floor(d / step + 0.5);
      if (k >= 1 && std::fabs(d - k * step) <= fixsteptolerance) ++n;
      return true;
    };
    for (std::size_t j = i; j-- > 0 && i - j <= fixneighboursmost && count(j);) {
    }
    for (std::size_t j = i + 1; j < candidates.size() && j - i <= fixneighboursmost && count(j);
         ++j) {
    }
    return c.votes = n;
  }

  // On its step: as many fixes a whole number of steps from it as of any fix within half a
  // step of it, and fixstepvotes at least.
  bool onstep(std::size_t i, double step) {
    const int own = votes(i, step);
    if (own < fixstepvotes) return false;
    const double t = candidates[i].time;
    for (std::size_t j = i;
         j-- > 0 && i - j <= fixneighboursmost && t - candidates[j].time < step / 2;)
      if (votes(j, step) > own) return false;
    for (std::size_t j = i + 1;
         j < candidates.size() && j - i <= fixneighboursmost && candidates[j].time - t < step / 2;
         ++j)
      if (votes(j, step) > own) return false;
    return true;
  }

  void tellsteps(bool end) {
    if (candidates.empty()) return;
    const double told = steps.step(), step = told >= fixstepleast ? told : 0;
    const double ahead = (fixstepspan + 0.5) * step + fixsteptolerance;
    while (undecided < candidates.size()) {
      const Held& c = candidates[undecided];
      if (!end && (!steps.known() || (step > 0 && candidates.back().time < c.time + ahead)) &&
          candidates.size() - undecided < fixesheld)
        break;
      if (c.repeat)
        ;  // counted as it came
      else if (step == 0 || onstep(undecided, step))
        stepped.push_back(c);  // a copy: its votes may yet be counted
      else
        ++log.outofstep;
      decided = c.time;
      ++undecided;
      holdtoneighbours(false);
    }
    // Kept for the votes of those still to be told, and for the intervals of the next.
    const double from =
        std::min((undecided < candidates.size() ? candidates[undecided].time : decided) - ahead -
                     fixsteptolerance,
                 candidates.back().time - (stepbins - 0.5) * stepbin);
    while (undecided > 0 && ((candidates.size() > steplookback && candidates[0].time < from) ||
                             candidates.size() > fixesheld)) {
      candidates.pop_front();
      --undecided;
    }
  }

  // Whether b, on its step, lies off the line of its neighbours: the kept fixes before it
  // and the stepped after it within fixreferences, two of each, where most of the pairs
  // say so.
  bool offline(const Held& b) const {
    std::size_t before = 0, after = 0;  // neighbours either side
    while (before < 2 && before < kept.size() &&
           b.time - kept[kept.size() - 1 - before].time <= fixreferences)
      ++before;
    while (after < 2 && after + 1 < stepped.size() &&
           stepped[after + 1].time - b.time <= fixreferences)
      ++after;
    const std::size_t pairs = before * after;
    std::size_t off = 0, on = 0;
    for (std::size_t ia = 0; ia < before; ++ia) {
      const Held& a = kept[kept.size() - 1 - ia];
      const EastNorth r = offset(a, b);
      for (std::size_t ic = 1; ic <= after; ++ic) {
        const Held& c = stepped[ic];
        const EastNorth d = offset(a, c);
        const double length = std::sqrt(d.east * d.east + d.north * d.north);
        const double sincea = b.time - a.time, untilc = c.time - b.time;
        bool out = false;
        if (length > 0) {
          const double ue = d.east / length, un = d.north / length;
          const double share = sincea / (c.time - a.time);
          const double re = r.east - share * d.east, rn = r.north - share * d.north;
          const double speed = length / (c.time - a.time);
          const double along =
              std::max(fixlag * speed, fixnoise) + 0.5 * fixacceleration * sincea * untilc;
          const double across = fixnoise + 0.5 * fixturn * sincea * untilc;
          out = std::fabs(re * ue + rn * un) > along || std::fabs(rn * ue - re * un) > across;
        }
        ++(out ? off : on);
        if (2 * off > pairs) return true;  // decided, the rest unasked
        if (2 * on >= pairs) return false;
      }
    }
    return false;
  }

  void holdtoneighbours(bool end) {
    while (!stepped.empty()) {
      const Held& b = stepped[0];
      if (!end && stepped.size() <= 2 && decided < b.time + fixreferences) break;
      bool out = false;
      if (!kept.empty()) {
        const Held& a = kept.back();
        const double seconds = b.time - a.time;
        const EastNorth d = offset(a, b);
        if (!(seconds > 0) ||
            (seconds < fixshortest && !(steps.told > 0 && steps.told < fixshortest)))
          out = true;
        else if (seconds <= fixreferences &&
                 std::sqrt(d.east * d.east + d.north * d.north) / seconds * metrespersecondtoknots >
                     trackspeedmost)
          out = true;
        else
          out = offline(b);
      }
      judged = b.time;
      if (out) {
        ++log.outofstep;
      } else {
        kept.push_back(std::move(stepped[0]));
      }
      stepped.pop_front();
      sample(false);
    }
  }

  // The kept fixes, each with the velocity fitted to it and its neighbours, into the course
  // and the leg finder.
  void sample(bool end) {
    while (unsampled < kept.size()) {
      const Held& k = kept[unsampled];
      if (!end && !(kept.back().time > k.time + trackspan / 2) && !(judged > k.time + trackgap) &&
          kept.size() - unsampled <= trackfitmost)
        break;
      // The neighbours within trackspan, and the nearest either side at least.
      std::size_t first = unsampled, last = unsampled;
      while (first > 0 && unsampled - first < trackfitmost &&
             (k.time - kept[first - 1].time <= trackspan / 2 ||
              (first == unsampled && k.time - kept[first - 1].time <= trackgap)))
        --first;
      while (last + 1 < kept.size() && last - unsampled < trackfitmost &&
             (kept[last + 1].time - k.time <= trackspan / 2 ||
              (last == unsampled && kept[last + 1].time - k.time <= trackgap)))
        ++last;
      // The slopes of the least-squares lines of east and north on time, from k.
      double meantime = 0;
      for (std::size_t j = first; j <= last; ++j) meantime += kept[j].time - k.time;
      meantime /= static_cast<double>(last - first + 1);
      double tt = 0, te = 0, tn = 0;
      for (std::size_t j = first; j <= last; ++j) {
        const EastNorth d = offset(k, kept[j]);
        const double t = kept[j].time - k.time - meantime;
        tt += t * t, te += t * d.east, tn += t * d.north;
      }
      if (tt > 0) {
        const double east = te / tt * metrespersecondtoknots;
        const double north = tn / tt * metrespersecondtoknots;
        const double groundspeed = std::sqrt(east * east + north * north);
        const double track = direction(east, north);
        addtocourse(log.course, k.time, {track, groundspeed, nan, k.height});
        LogSample x{k.time, k.clock, k.line, nan, groundspeed, track, nan, nan, k.bank, nan};
        x.latitude = k.latitude;
        x.longitude = k.longitude;
        x.height = k.height;
        x.owngroundspeed = k.groundspeed;
        x.owntrack = k.course;
        if (unsampled > 0 && k.time - kept[unsampled - 1].time <= trackgap) {
          const Held& p = kept[unsampled - 1];
          const double seconds = k.time - p.time;
          const EastNorth d = offset(p, k);
          x.chordeast = d.east / seconds * metrespersecondtoknots;
          x.chordnorth = d.north / seconds * metrespersecondtoknots;
          x.chordseconds = seconds;
        }
        addsample(detector, x);
        if (detector.legs.size() > loglegsmax)
          throw trackfault(name, k.line,
                           "more than " + std::to_string(loglegsmax) +
                               " steady legs: not the track of a flight");
      } else {
        addtocourse(log.course, k.time, {nan, nan, nan, k.height});
      }
      ++unsampled;
      // Those a later fit or chord may still take.
      const double next = unsampled < kept.size() ? kept[unsampled].time : kept.back().time;
      while (unsampled > 1 && (next - kept[0].time > trackgap || unsampled > trackfitmost)) {
        kept.pop_front();
        --unsampled;
      }
    }
  }
};

}  // namespace

FlightLog readtrackfixes(std::istream& in, const std::string& name, const FormatRules& rules,
                         const FlightLogOptions& options) {
  FlightLog log;
  log.leastleg = options.leastleg;
  log.format.rules = &rules;
  TrackLegs legs(name, log);
  legs.detector.leastleg = options.leastleg;
  legs.detector.gap = trackgap;
  rules.fixes(in, name, log, [&legs](const TrackFix& f) { legs.add(f); });
  legs.finish();
  endlegs(legs.detector);
  log.legs = std::move(legs.detector.legs);
  log.points = formpoints(log.legs);
  return log;
}

}  // namespace vestrel
