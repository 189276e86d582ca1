#include "flightlog/notes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "core/text.h"
#include "flightlog/legs.h"
#include "flightlog/trackinput.h"
#include "solver/quality.h"

namespace vestrel {

namespace {

// "N steady legs" in words.
std::string legcount(std::size_t n) {
  return n == 0 ? "no steady leg" : std::to_string(n) + (n == 1 ? " steady leg" : " steady legs");
}

}  // namespace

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
