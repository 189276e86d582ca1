#include "flightlog/notes.h"

#include <Eigen/QR>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "card/columns.h"
#include "card/faults.h"
#include "card/rows.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "flightlog/legs.h"
#include "flightlog/trackinput.h"
#include "solver/quality.h"
#include "solver/weighted.h"

namespace vestrel {

using namespace cardcolumn;

namespace {

// A point's start and a card's columns of its airspeed, temperature and altitude, in all
// their units.
const ColumnLayout& noteslayout() {
  static const ColumnLayout layout = [] {
    ColumnLayout notes{{{"start", start, 0}}, {start, ias, oat, alt}, {}};
    for (const ColumnName& c : cardlayout().names)
      if (c.quantity == ias || c.quantity == oat || c.quantity == alt) notes.names.push_back(c);
    return notes;
  }();
  return layout;
}

constexpr RowWords noteswords{"a line of the notes", "the notes go", "they"};

// A time of day, "H:MM", "HH:MM" or "HH:MM:SS": s from midnight.
bool readtimeofday(std::string_view text, double& seconds) {
  const auto number = [&text](std::size_t least, std::size_t most, int limit, int& value) {
    std::size_t n = 0;
    value = 0;
    while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9')
      value = value * 10 + (text[n++] - '0');
    text.remove_prefix(n);
    return n >= least && value <= limit;
  };
  const auto colon = [&text] {
    if (text.empty() || text.front() != ':') return false;
    text.remove_prefix(1);
    return true;
  };
  int hours = 0, minutes = 0, secs = 0;
  if (!number(1, 2, 23, hours) || !colon() || !number(2, 2, 59, minutes)) return false;
  if (!text.empty() && (!colon() || !number(2, 2, 59, secs))) return false;
  if (!text.empty()) return false;
  seconds = 3600.0 * hours + 60.0 * minutes + secs;
  return true;
}

// A span of time in words, to the minute: "25 min", "11 h 4 min".
std::string spantext(double seconds) {
  const double minutes = std::floor(seconds / 60);
  if (minutes < 60) return fixedtext(minutes, 0, 0) + " min";
  const double hours = std::floor(minutes / 60);
  return fixedtext(hours, 0, 0) + " h " + fixedtext(minutes - 60 * hours, 0, 0) + " min";
}

// A clock's offset from UTC as a zone names it: "UTC", "UTC+1", "UTC-4:30".
std::string zonetext(double hours) {
  if (hours == 0) return "UTC";
  const double whole = std::floor(std::fabs(hours));
  const double minutes = std::round((std::fabs(hours) - whole) * 60);
  return std::string("UTC") + (hours < 0 ? "-" : "+") + fixedtext(whole, 0, 0) +
         (minutes > 0 ? ":" + fixedtext(minutes, 2, 0) : std::string());
}

// An offset as --utc-offset takes it: "1", "-4.5".
std::string offsettext(double hours) {
  return numbertext(hours, hours == std::round(hours) ? 0 : 1);
}

// Each noted time of day as the track's time, utcoffset hours behind the notes' clock, on the
// day nearest middle.
double trackstart(double noted, double utcoffset, double middle) {
  const double utc = noted - utcoffset * 3600;
  return utc + std::round((middle - utc) / secondsaday) * secondsaday;
}

// Whether some steady leg begins from noteslack before start to noteslate after it: the legs
// in time order.
bool legnear(const std::vector<FlightLeg>& legs, double start) {
  const auto at = std::lower_bound(legs.begin(), legs.end(), start - noteslack,
                                   [](const FlightLeg& l, double time) { return l.start < time; });
  return at != legs.end() && at->start <= start + noteslate;
}

// The offset of the notes' clock that puts a steady leg near every row's start: of the whole
// hours from UTC, else of the half hours that a few zones keep, the nearest to utcoffset;
// nan where none does, or where utcoffset does already.
double fittingoffset(const std::vector<FlightLeg>& legs, const PilotNotes& notes,
                     double utcoffset) {
  const double middle = (legs.front().start + legs.back().end) / 2;
  const auto fits = [&](double offset) {
    return std::all_of(notes.points.begin(), notes.points.end(), [&](const NotedPoint& n) {
      return legnear(legs, trackstart(n.start, offset, middle));
    });
  };
  if (fits(utcoffset)) return nan;
  for (const double from : {-utcoffsetmost, 0.5 - utcoffsetmost}) {
    double best = nan;
    for (double offset = from; offset <= utcoffsetmost; offset += 1)
      if (fits(offset) && !(std::fabs(offset - utcoffset) >= std::fabs(best - utcoffset)))
        best = offset;
    if (!std::isnan(best)) return best;
  }
  return nan;
}

// The fit of legs' ground velocities (kt east and north) to one wind and a true airspeed for
// each part of them, those before split and those from it (one part where split is 0): the
// radius of the circle through their tips, each leg's residual its distance off the circle
// over its sigma from its readings (the solver's, solver/weighted.h). Least squares by
// Gauss-Newton from the algebraic circle fit; nan where the legs fix no such circle.
double partschisquare(const std::vector<FlightLeg>& legs, const std::vector<std::size_t>& which,
                      std::size_t split, double speeds[2]) {
  const auto n = static_cast<Eigen::Index>(which.size());
  const Eigen::Index parts = split == 0 ? 1 : 2, unknowns = 2 + parts;
  Eigen::MatrixXd ge(n, 2);
  for (Eigen::Index i = 0; i < n; ++i) {
    const FlightLeg& l = legs[which[static_cast<std::size_t>(i)]];
    ge(i, 0) = l.groundspeed * std::sin(radians(l.track));
    ge(i, 1) = l.groundspeed * std::cos(radians(l.track));
  }
  const auto part = [split](Eigen::Index i) { return split > 0 && i >= Eigen::Index(split); };
  // The algebraic fit: |g|^2 = 2 g.w + (V^2 - |w|^2), linear in w and each part's term.
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, unknowns);
  Eigen::VectorXd b(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    a(i, 0) = 2 * ge(i, 0), a(i, 1) = 2 * ge(i, 1), a(i, 2 + (part(i) ? 1 : 0)) = 1;
    b[i] = ge.row(i).squaredNorm();
  }
  const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> algebraic(a);
  if (algebraic.rank() < unknowns) return nan;
  Eigen::VectorXd x = algebraic.solve(b);
  const double wind2 = x[0] * x[0] + x[1] * x[1];
  for (Eigen::Index k = 0; k < parts; ++k) x[2 + k] = std::sqrt(std::max(x[2 + k] + wind2, 0.0));
  double chisquare = nan;
  for (int step = 0; step < weightedsteps; ++step) {
    Eigen::MatrixXd j = Eigen::MatrixXd::Zero(n, unknowns);
    Eigen::VectorXd r(n);
    chisquare = 0;
    for (Eigen::Index i = 0; i < n; ++i) {
      const FlightLeg& l = legs[which[static_cast<std::size_t>(i)]];
      const double east = ge(i, 0) - x[0], north = ge(i, 1) - x[1];
      const double air = std::hypot(east, north), speed = x[2 + (part(i) ? 1 : 0)];
      if (!(air > 0) || !(speed > 0)) return nan;
      const double sine = std::sin(radians(l.track)), cosine = std::cos(radians(l.track));
      const double along = (east * sine + north * cosine) / air;
      const double across = l.groundspeed * radians((east * cosine - north * sine) / air);
      const double ias = speed / l.kias * l.sigma.kias;  // KTAS over KIAS, near enough
      const double sigma = std::sqrt(std::pow(along * l.sigma.groundspeed, 2) +
                                     std::pow(across * l.sigma.track, 2) + ias * ias);
      r[i] = (air - speed) / sigma;
      chisquare += r[i] * r[i];
      j(i, 0) = -east / air / sigma, j(i, 1) = -north / air / sigma;
      j(i, 2 + (part(i) ? 1 : 0)) = -1 / sigma;
    }
    const Eigen::VectorXd dx = Eigen::ColPivHouseholderQR<Eigen::MatrixXd>(j).solve(-r);
    x += dx;
    if (!dx.allFinite()) return nan;
    if (dx.norm() < weightedstepmin) break;
  }
  for (Eigen::Index k = 0; k < parts; ++k) speeds[k] = x[2 + k];
  return chisquare;
}

// Where a point's legs, which miss one wind and one airspeed by more than their readings
// allow (the legs disagree), fit one wind at two airspeeds, the first legs at one and the
// rest at the other, each part two legs or more: as a row of the notes forgotten between
// two points leaves them. The first leg of the second part, as an index into which, and the
// two airspeeds, kt true; 0 where they do not split so. Of the splits that fit, the best.
std::size_t speedsplit(const std::vector<FlightLeg>& legs, const std::vector<std::size_t>& which,
                       double speeds[2]) {
  const std::size_t n = which.size();
  if (n < 5) return 0;
  double one[2];
  const int freedom = static_cast<int>(n) - 3;
  if (!(chisquareprobability(partschisquare(legs, which, 0, one), freedom) < disagreelevel))
    return 0;
  std::size_t best = 0;
  double least = HUGE_VAL;
  for (std::size_t k = 2; k + 2 <= n; ++k) {
    double two[2];
    const double chisquare = partschisquare(legs, which, k, two);
    if (chisquare < least) {
      least = chisquare, best = k;
      speeds[0] = two[0], speeds[1] = two[1];
    }
  }
  return best > 0 && chisquareprobability(least, freedom - 1) >= disagreelevel ? best : 0;
}

// "N steady legs" in words.
std::string legcount(std::size_t n) {
  return n == 0 ? "no steady leg" : std::to_string(n) + (n == 1 ? " steady leg" : " steady legs");
}

}  // namespace

PilotNotes parsenotes(LineReader& lines, const std::string& name) {
  const ColumnLayout& layout = noteslayout();
  Faults faults{name, 0, {}, {}, 0};
  PilotNotes notes;
  ColumnHeader h{};
  std::array<ColumnRange, quantitycount> ranges{};
  std::size_t columns = 0;
  bool header = false;
  RowDialect dialect;
  std::size_t bytes = 0;
  std::string_view row, content;
  std::vector<Cell> values;
  while (nextrow(lines, faults, bytes, noteswords, row, content)) {
    const int line = faults.line;

    if (!header) {
      header = true;
      if (!readheaderrow(faults, row, layout, dialect, values, h, columns)) break;
      for (Quantity q : {ias, oat, alt}) ranges[q] = rangeof(*h.named[q]);
      notes.units = headerunits(h);
      continue;
    }

    if (!rowvalues(faults, row, content, dialect, h, columns, true, values)) {
      faults.endline();
      continue;
    }
    if (notes.points.size() == cardpointlimit) {
      faults.add(0, "one row more than the " + std::to_string(cardpointlimit) +
                        " speed points the notes may hold");
      break;
    }
    NotedPoint p{line, 0, {}, 0, 0, 0, {}};
    double v[quantitycount] = {};
    if (h.config >= 0) {
      const Cell& cell = values[static_cast<std::size_t>(h.config)];
      if (const std::string fault = configcellfault(cell.text); !fault.empty())
        faults.add(cell.column(), fault);
      p.config = cell.text;
    }
    std::string hint;
    for (Quantity q : {start, ias, oat, alt}) {
      const Cell& cell = values[static_cast<std::size_t>(h.at[q])];
      const std::string_view field = cell.text;
      const int column = cell.column();
      const std::string colname(h.named[q]->name);
      if (field.empty()) {
        faults.add(column, colname + " is empty");
      } else if (q == start) {
        if (!readtimeofday(field, p.start))
          faults.add(column, "start " + quoted(field) + " is not a time of day, HH:MM or HH:MM:SS");
        p.starttext = std::string(field);
      } else if (!readcell(cell, dialect, v[q], hint)) {
        faults.add(column, colname + " " + quoted(field) + " is not a number" +
                               (hint.empty() ? "" : ": " + hint));
      } else if (!(v[q] >= ranges[q].low && v[q] <= ranges[q].high)) {
        faults.add(column,
                   colname + " " + shownfield(field) + " is outside " + rangetext(*h.named[q]));
      }
    }
    if (!faults.ofline.empty()) {
      faults.endline();
      continue;
    }
    p.kias = basevalue(*h.named[ias], v[ias]);
    p.tempF = basevalue(*h.named[oat], v[oat]);
    p.pressAlt = basevalue(*h.named[alt], v[alt]);
    notes.points.push_back(std::move(p));
  }
  faults.endline();
  if (!faults.any()) {
    if (!header)
      throw faults.filefault("no header row: the first row names the columns " +
                             cardheader(layout));
    if (notes.points.empty()) throw faults.filefault("no speed point under the header");
  }
  if (faults.any()) throw faults.error();
  return notes;
}

PilotNotes parsenotes(std::istream& in, const std::string& name) {
  LineReader lines = linereader(in, cardlinelimit);
  return parsenotes(lines, name);
}

PilotNotes parsenotes(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  return parsenotes(in, name);
}

bool isnotes(std::string_view head) { return namesacolumn(head, noteslayout()); }

void applynotes(FlightLog& log, const PilotNotes& notes, const std::string& name,
                double utcoffset) {
  std::vector<FlightLeg>& legs = log.legs;
  log.notesname = name;
  log.units = notes.units;
  log.units.groundspeed = SpeedUnit::kt;
  log.points.clear();
  log.notes.clear();
  for (FlightLeg& l : legs) {
    l.point = 0;
    l.kias = l.kiassd = l.oat = l.oatsd = l.pressalt = l.pressaltsd = std::nan("");
  }
  log.notesclock.clear();
  // The day of each row's time: the one nearest the middle of the legs' span.
  const double middle = legs.empty() ? 0 : (legs.front().start + legs.back().end) / 2;
  for (const NotedPoint& n : notes.points)
    log.notes.push_back({n.line, n.starttext, trackstart(n.start, utcoffset, middle), 0, {}, {}});
  std::vector<std::size_t> order(log.notes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&log](std::size_t a, std::size_t b) {
    return log.notes[a].start < log.notes[b].start;
  });

  bool missed = false;    // a row whose time lies on no steady leg
  std::size_t first = 0;  // the first leg not yet before a row's window
  for (std::size_t k = 0; k < order.size(); ++k) {
    NoteRow& row = log.notes[order[k]];
    const NotedPoint& noted = notes.points[order[k]];
    const double from = row.start - noteslack;
    const double until = k + 1 < order.size() ? log.notes[order[k + 1]].start - noteslack
                                              : std::numeric_limits<double>::infinity();
    while (first < legs.size() && legs[first].start < from) ++first;
    std::size_t last = first;
    while (last < legs.size() && legs[last].start < until) ++last;
    // The row's values on the legs of its window, and those a card takes.
    // The airspeed is the pilot's reading, typed: the typed model's sigma, not the track's.
    for (std::size_t i = first; i < last; ++i) {
      legs[i].kias = noted.kias;
      legs[i].sigma.kias = iassigma;
      legs[i].oat = noted.tempF;
      legs[i].pressalt = noted.pressAlt;
    }
    const std::vector<std::size_t> run = legsintime(legs, first, last, [&legs](std::size_t i) {
      return cardrange(legs[i]) == CardRange::within;
    });
    const std::string window =
        clocktext(from) + " to " +
        (std::isinf(until) ? std::string("the track's end") : clocktext(until));
    // A point begins at the time noted: legs flown long after it (on another day's clock, by
    // a clock on local time, after a row forgotten) are no point of its.
    const bool late = !run.empty() && legs[run.front()].start > row.start + noteslate;
    missed = missed || late || first == last;
    if (late) {
      row.why = "the first steady leg after it begins at " + legs[run.front()].starttext + ", " +
                spantext(legs[run.front()].start - row.start) +
                " later: a point's first leg begins within " + fixedtext(noteslate / 60, 0, 0) +
                " min of the start noted";
    } else if (run.size() < pointleastlegs) {
      row.why = legcount(run.size()) + (last - first > run.size() ? " in a row" : "") + " from " +
                window + ": a point needs " + std::to_string(pointleastlegs) + " to " +
                std::to_string(pointmostlegs);
    } else if (!spreadtracks(legs, run)) {
      row.why = "its " + std::to_string(run.size()) + " legs from " + window +
                " lie on tracks within " + fixedtext(closetracks, 0, 0) +
                " deg of each other: a point needs three further apart";
    } else {
      SpeedPointFound p{run, row.line, noted.config};
      row.point = static_cast<int>(log.points.size()) + 1;
      double speeds[2] = {nan, nan};
      if (const std::size_t split = speedsplit(legs, run, speeds); split > 0) {
        const std::string before =
            std::to_string(run.front() + 1) + "-" + std::to_string(run[split - 1] + 1);
        const std::string after =
            std::to_string(run[split] + 1) + "-" + std::to_string(run.back() + 1);
        row.note = "point " + std::to_string(row.point) + " is two airspeeds in one wind: legs " +
                   after + " fly " + fixedtext(std::fabs(speeds[1] - speeds[0]), 0, 1) + " kt " +
                   (speeds[1] > speeds[0] ? "faster" : "slower") + " (true) than legs " + before +
                   ", as if a row of the notes for them, from " +
                   clocktext(legs[run[split]].start + utcoffset * 3600) + ", were missing";
      }
      for (std::size_t i : run) legs[i].point = row.point;
      log.points.push_back(std::move(p));
    }
    // The legs of no point take back their lack.
    for (std::size_t i = first; i < last; ++i)
      if (legs[i].point == 0) legs[i].kias = legs[i].oat = legs[i].pressalt = std::nan("");
    first = last;
  }
  // Rows that lie on no legs: the legs' times, and the clock that would put every row on them.
  if (missed && !legs.empty()) {
    const double offset = fittingoffset(legs, notes, utcoffset);
    log.notesclock =
        "The track's steady legs fly from " + legs.front().starttext + " to " +
        legs.back().endtext + " UTC, and the notes' times are read as " + zonetext(utcoffset) +
        (utcoffset != 0 ? " (--utc-offset " + offsettext(utcoffset) + ")" : std::string()) +
        (std::isnan(offset) ? ": no --utc-offset puts a steady leg at every row's start."
                            : ": with --utc-offset " + offsettext(offset) + ", for notes kept at " +
                                  zonetext(offset) + ", a steady leg begins at every row's start.");
  }
}

}  // namespace vestrel
