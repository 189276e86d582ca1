#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "card/card.h"
#include "card/columns.h"
#include "card/faults.h"
#include "card/rows.h"
#include "core/text.h"
#include "core/units.h"
#include "files/textinput.h"
#include "solver/solver.h"

namespace vestrel {

using namespace cardcolumn;

namespace {

bool wholenumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && value >= 1;
}

}  // namespace

std::vector<CardPoint> parsecard(std::istream& in, const std::string& name) {
  LineReader lines = linereader(in, cardlinelimit);
  return parsecard(lines, name);
}

std::vector<CardPoint> parsecard(LineReader& lines, const std::string& name) {
  Faults faults{name, 0, {}, {}, 0};
  std::vector<CardPoint> points;
  std::map<int, std::size_t> pointindex;       // point number -> its place in points
  std::map<std::pair<int, int>, int> legline;  // (point, leg) -> line
  std::set<int> rejected;         // points with a leg refused: their count of legs says nothing
  std::set<std::string> configs;  // the configurations of the points taken
  ColumnHeader h{};
  std::array<ColumnRange, quantitycount> ranges{};  // of the value columns, in their units
  std::size_t columns = 0;
  bool header = false;
  RowDialect dialect;
  std::size_t bytes = 0;
  std::string_view row, content;
  std::vector<Cell> cells;
  while (nextrow(lines, faults, bytes, cardwords, row, content)) {
    const int line = faults.line;

    if (!header) {
      header = true;
      // The rows cannot be read without it.
      if (!readheaderrow(faults, row, cardlayout(), dialect, cells, h, columns)) break;
      for (int q = ias; q < quantitycount; ++q)
        if (h.named[q] != nullptr) ranges[q] = rangeof(*h.named[q]);
      continue;
    }

    if (!rowvalues(faults, row, content, dialect, h, columns, false, cells)) {
      int pointnumber = 0;
      const auto pointat = static_cast<std::size_t>(h.at[point]);
      if (pointat < cells.size() && wholenumber(cells[pointat].text, pointnumber) &&
          rejected.size() < cardpointlimit)
        rejected.insert(pointnumber);
      faults.endline();
      continue;
    }
    int pointnumber = 0, legnumber = 0;
    bool pointread = false;
    double v[quantitycount] = {};  // as written, each in its column's unit
    std::array<bool, quantitycount> given{};
    // The pilot's own numbers, left empty in a card of a track's legs: one fault that says
    // what to fill in, where two or more of them are.
    std::vector<Quantity> unnoted;
    for (Quantity q : {ias, oat, alt})
      if (cells[h.at[q]].text.empty()) unnoted.push_back(q);
    if (unnoted.size() > 1) {
      std::vector<std::string_view> names, words;
      for (Quantity q : unnoted) {
        names.push_back(h.named[q]->name);
        words.push_back(nouns[q]);
      }
      faults.add(
          cells[h.at[unnoted.front()]].column(),
          listof(names, " and ") + " are empty: fill in the " + listof(words, " and ") + " flown");
    }
    std::string hint;
    for (int q = 0; q < quantitycount; ++q) {
      if (h.at[q] < 0) continue;  // a column the card may leave out
      const Cell& cell = cells[h.at[q]];
      const std::string_view field = cell.text;
      const int column = cell.column();
      const std::string colname(h.named[q]->name);
      if (field.empty() && q >= requiredcount) continue;  // the model's sigma for this leg
      given[q] = true;
      if (field.empty() && unnoted.size() > 1 &&
          std::find(unnoted.begin(), unnoted.end(), static_cast<Quantity>(q)) != unnoted.end()) {
        continue;
      } else if (field.empty()) {
        faults.add(column, colname + " is empty");
      } else if (q == point || q == leg) {
        if (!wholenumber(field, q == point ? pointnumber : legnumber))
          faults.add(column, colname + " " + quoted(field) + " is not a whole number from 1");
        else if (q == point)
          pointread = true;
      } else if (!readcell(cell, dialect, v[q], hint)) {
        faults.add(column, colname + " " + quoted(field) + " is not a number" +
                               (hint.empty() ? "" : ": " + hint));
      } else if (q >= requiredcount && !(v[q] > 0)) {
        faults.add(column, colname + " " + shownfield(field) + " is not above 0");
      } else if (!(v[q] >= ranges[q].low && v[q] <= ranges[q].high)) {
        faults.add(column,
                   colname + " " + shownfield(field) + " is outside " + rangetext(*h.named[q]));
      }
    }
    const std::string_view config =
        h.config >= 0 ? std::string_view(cells[h.config].text) : std::string_view();
    const int configcolumnat = h.config >= 0 ? cells[h.config].column() : 0;
    if (const std::string fault = configcellfault(config); !fault.empty())
      faults.add(configcolumnat, fault);
    if (!faults.ofline.empty()) {
      if (pointread && rejected.size() < cardpointlimit) rejected.insert(pointnumber);
      faults.endline();
      continue;
    }

    const int legcolumn = cells[h.at[leg]].column();
    const auto earlier = legline.find({pointnumber, legnumber});
    if (earlier != legline.end()) {
      faults.add(legcolumn, "point " + std::to_string(pointnumber) + " has leg " +
                                std::to_string(legnumber) + " twice (first on line " +
                                std::to_string(earlier->second) + ")");
      rejected.insert(pointnumber);
      faults.endline();
      continue;
    }
    auto found = pointindex.find(pointnumber);
    if (found != pointindex.end() && points[found->second].config != config) {
      const CardPoint& p = points[found->second];
      faults.add(configcolumnat, "point " + std::to_string(pointnumber) + " is in config " +
                                     quoted(config) + " here and in " + quoted(p.config) +
                                     " on line " + std::to_string(p.line) +
                                     ": a point is flown in one configuration");
      rejected.insert(pointnumber);
      faults.endline();
      continue;
    }
    if (found == pointindex.end() && configs.count(std::string(config)) == 0) {
      if (configs.size() == cardconfiglimit) {
        faults.add(configcolumnat, "config " + quoted(config) +
                                       " is one configuration more than the " +
                                       std::to_string(cardconfiglimit) + " a card may hold");
        if (rejected.size() < cardpointlimit) rejected.insert(pointnumber);
        faults.endline();
        continue;
      }
      configs.insert(std::string(config));
    }
    if (found == pointindex.end()) {
      if (points.size() == cardpointlimit) {
        faults.add(cells[h.at[point]].column(),
                   "point " + std::to_string(pointnumber) + " is one point more than the " +
                       std::to_string(cardpointlimit) + " a card may hold");
        break;
      }
      found = pointindex.insert({pointnumber, points.size()}).first;
      points.push_back({pointnumber, line, {}, {}, headerunits(h), std::string(config)});
    }
    CardPoint& p = points[found->second];
    if (p.legs.size() == cardlegsmax) {
      faults.add(legcolumn, "point " + std::to_string(pointnumber) + " has more than " +
                                std::to_string(cardlegsmax) + " legs: a point has " +
                                std::to_string(cardlegsmin) + " to " + std::to_string(cardlegsmax));
      rejected.insert(pointnumber);
      faults.endline();
      continue;
    }
    legline.insert({{pointnumber, legnumber}, line});
    const auto base = [&](Quantity q) { return basevalue(*h.named[q], v[q]); };
    LegObservation observed{base(gs), base(ias), v[track], base(alt), base(oat)};
    if (given[gssd]) observed.sigma.groundspeed = base(gssd);
    if (given[tracksd]) observed.sigma.track = v[tracksd];
    if (given[iassd]) observed.sigma.kias = base(iassd);
    // Keep the legs in the order of their numbers: the combinations of legs follow it.
    const auto place = std::upper_bound(p.legnumbers.begin(), p.legnumbers.end(), legnumber);
    p.legs.insert(p.legs.begin() + (place - p.legnumbers.begin()), observed);
    p.legnumbers.insert(place, legnumber);
  }
  faults.endline();

  if (!faults.any()) {
    if (!header)
      throw faults.filefault("no header row: the first row names the columns " + cardheader());
    if (points.empty()) throw faults.filefault("no legs under the header");
  }
  std::vector<Fault> fewlegs;
  for (const CardPoint& p : points)
    if (p.legs.size() < cardlegsmin && rejected.count(p.point) == 0)
      fewlegs.push_back({p.line, 0,
                         "point " + std::to_string(p.point) + " has " +
                             std::to_string(p.legs.size()) +
                             (p.legs.size() == 1 ? " leg" : " legs") + ": a point needs " +
                             std::to_string(cardlegsmin) + " to " + std::to_string(cardlegsmax)});
  faults.addlate(std::move(fewlegs));
  if (faults.any()) throw faults.error();
  return points;
}

std::vector<CardPoint> parsecard(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  return parsecard(in, name);
}
CardHeading cardheading(std::string_view head) {
  CardHeading heading;
  head = withoutbyteordermark(head);
  // Whole lines only: the head may end inside one.
  for (std::size_t end; (end = head.find('\n')) != std::string_view::npos;
       head.remove_prefix(end + 1)) {
    std::string_view line = head.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty()) continue;
    if (line.front() != '#') break;  // the header row: the comments above it are read
    line = trimmed(line.substr(1));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string key = lowercase(trimmed(line.substr(0, colon)));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (key == "title" && heading.title.empty() && !value.empty() && textfault(value).empty())
      heading.title = std::string(value);
    if (key == "date" && heading.date.empty() && isodate(value)) heading.date = std::string(value);
    for (const IdentityField& field : identityfields) {
      std::string& part = heading.identity.*field.member;
      if (key == field.key && part.empty() && !value.empty() && identityfault(value).empty())
        part = std::string(value);
    }
    if (key == "airframe" && heading.airframe.empty() && !value.empty() &&
        value.size() <= cardairframelength && textfault(value).empty())
      heading.airframe = std::string(value);
    if (key == "maintenance" && heading.maintenance.empty() && !value.empty() &&
        textfault(value).empty())
      heading.maintenance = std::string(value);
  }
  return heading;
}

std::string identityfault(std::string_view text) { return namefault(text, identitylength); }

AirplaneIdentity identitywith(const AirplaneIdentity& given, const AirplaneIdentity& fallback) {
  AirplaneIdentity identity = given;
  for (const IdentityField& field : identityfields)
    if ((identity.*field.member).empty()) identity.*field.member = fallback.*field.member;
  return identity;
}

bool iscard(std::string_view head) { return namesacolumn(head, cardlayout()); }

}  // namespace vestrel
