#include "flightlog/notes.h"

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
#include "core/text.h"
#include "flightlog/legs.h"
#include "flightlog/trackinput.h"
#include "solver/quality.h"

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
      dialect = rowdialect(row, layout);
      if (!splitcells(faults, row, dialect, values)) break;
      std::vector<HeaderName> names;
      for (const Cell& c : values) names.push_back({c.text, c.column()});
      const bool readable = readcolumnheader(faults, names, h, layout);
      columns = values.size();
      if (!readable) break;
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
  // The day of each row's time: the one nearest the middle of the legs' span.
  const double middle = legs.empty() ? 0 : (legs.front().start + legs.back().end) / 2;
  for (const NotedPoint& n : notes.points) {
    const double utc = n.start - utcoffset * 3600;
    const double days = std::round((middle - utc) / secondsaday);
    log.notes.push_back({n.line, n.starttext, utc + days * secondsaday, 0, {}});
  }
  std::vector<std::size_t> order(log.notes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&log](std::size_t a, std::size_t b) {
    return log.notes[a].start < log.notes[b].start;
  });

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
    if (run.size() < pointleastlegs) {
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
      for (std::size_t i : run) legs[i].point = row.point;
      log.points.push_back(std::move(p));
    }
    // The legs of no point take back their lack.
    for (std::size_t i = first; i < last; ++i)
      if (legs[i].point == 0) legs[i].kias = legs[i].oat = legs[i].pressalt = std::nan("");
    first = last;
  }
}

}  // namespace vestrel
