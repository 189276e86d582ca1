#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string_view>

#include "card/card.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

// The columns a card names, in the order the messages list them.
enum Column { point, leg, kias, gs, track, oat_f, oat_c, alt_ft, columncount };
constexpr std::array<std::string_view, columncount> columnnames{
    "point", "leg", "kias", "gs", "track", "oat_f", "oat_c", "alt_ft"};
constexpr char cardheader[] = "point,leg,kias,gs,track,oat_f (or oat_c),alt_ft";

double ctof(double c) { return c * 9 / 5 + 32; }
double ftoc(double f) { return (f - 32) * 5 / 9; }

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t comma = line.find(',');
    out.push_back(trimmed(line.substr(0, comma)));
    if (comma == std::string_view::npos) return out;
    line.remove_prefix(comma + 1);
  }
}

std::string lowercase(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

// The field as a whole, finite number, read the same in every locale; a leading + is
// allowed, as a temperature may carry one.
bool number(std::string_view text, double& value) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

bool wholenumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && value >= 1;
}

// The allowed range of a value column, in the card's own unit.
struct Range {
  double low, high;
  int decimals;  // to print the ends with
  const char* unit;
};

Range rangeof(Column column) {
  switch (column) {
    case kias:
    case gs:
      return {0, cardspeedmax, 1, "kt"};
    case track:
      return {0, cardtrackmax, 0, "deg"};
    case oat_f:
      return {cardtempmin, cardtempmax, 0, "deg F"};
    case oat_c:
      return {ftoc(cardtempmin), ftoc(cardtempmax), 1, "deg C"};
    default:
      return {cardaltmin, cardaltmax, 0, "ft"};
  }
}

std::string rangetext(Column column) {
  const Range r = rangeof(column);
  std::string text = (r.low == 0 ? "0" : fixedtext(r.low, 0, r.decimals)) + " to " +
                     fixedtext(r.high, 0, r.decimals) + " " + r.unit;
  if (column == oat_c)
    text += " (" + fixedtext(cardtempmin, 0, 0) + " to " + fixedtext(cardtempmax, 0, 0) + " deg F)";
  return text;
}

struct Reader {
  const std::string& name;
  int line = 0;

  std::runtime_error fault(const std::string& what) const {
    return std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
  }
  std::runtime_error cardfault(const std::string& what) const {
    return std::runtime_error(name + ": " + what);
  }
};

// Column index of each name the header gives; -1 where it gives none.
std::array<int, columncount> readheader(const Reader& r, std::string_view line) {
  std::array<int, columncount> at;
  at.fill(-1);
  const std::vector<std::string_view> names = fields(line);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = lowercase(names[i]);
    const auto known = std::find(columnnames.begin(), columnnames.end(), name);
    if (known == columnnames.end())
      throw r.fault("unknown column '" + std::string(names[i]) + "': the header names " +
                    cardheader);
    int& column = at[known - columnnames.begin()];
    if (column >= 0) throw r.fault("column " + name + " is named twice");
    column = static_cast<int>(i);
  }
  if (at[oat_f] >= 0 && at[oat_c] >= 0)
    throw r.fault("both oat_f and oat_c: give the temperature once");
  for (int c = 0; c < columncount; ++c) {
    if (c == oat_f || c == oat_c) continue;
    if (at[c] < 0) throw r.fault("no column " + std::string(columnnames[c]));
  }
  if (at[oat_f] < 0 && at[oat_c] < 0) throw r.fault("no column oat_f or oat_c");
  return at;
}

}  // namespace

std::vector<CardPoint> parsecard(const std::string& text, const std::string& name) {
  Reader r{name};
  std::string_view rest(text);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);  // a byte-order mark

  std::vector<CardPoint> points;
  std::map<int, std::size_t> pointindex;       // point number -> its place in points
  std::map<std::pair<int, int>, int> legline;  // (point, leg) -> line
  std::array<int, columncount> at{};
  std::size_t columns = 0;
  bool header = false;

  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    ++r.line;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;

    if (!header) {
      at = readheader(r, line);
      columns = fields(line).size();
      header = true;
      continue;
    }

    const std::vector<std::string_view> values = fields(line);
    if (values.size() != columns)
      throw r.fault(std::to_string(values.size()) + " values where the header names " +
                    std::to_string(columns) + " columns");
    int pointnumber = 0, legnumber = 0;
    double v[columncount] = {};
    for (int c = 0; c < columncount; ++c) {
      if (at[c] < 0) continue;
      const std::string_view field = values[at[c]];
      const std::string colname(columnnames[c]);
      if (field.empty()) throw r.fault(colname + " is empty");
      if (c == point || c == leg) {
        int& whole = c == point ? pointnumber : legnumber;
        if (!wholenumber(field, whole))
          throw r.fault(colname + " '" + std::string(field) + "' is not a whole number from 1");
        continue;
      }
      if (!number(field, v[c]))
        throw r.fault(colname + " '" + std::string(field) + "' is not a number");
      const Range range = rangeof(static_cast<Column>(c));
      if (!(v[c] >= range.low && v[c] <= range.high))
        throw r.fault(colname + " " + std::string(field) + " is outside " +
                      rangetext(static_cast<Column>(c)));
    }

    const auto [earlier, fresh] = legline.insert({{pointnumber, legnumber}, r.line});
    if (!fresh)
      throw r.fault("point " + std::to_string(pointnumber) + " has leg " +
                    std::to_string(legnumber) + " twice (first on line " +
                    std::to_string(earlier->second) + ")");
    const auto [found, newpoint] = pointindex.insert({pointnumber, points.size()});
    if (newpoint) points.push_back({pointnumber, r.line, {}, {}});
    CardPoint& p = points[found->second];
    if (p.legs.size() == 4)
      throw r.fault("point " + std::to_string(pointnumber) +
                    " has a fifth leg: a point has three or four");
    const double tempF = at[oat_c] >= 0 ? ctof(v[oat_c]) : v[oat_f];
    const LegObservation observed{v[gs], v[kias], v[track], v[alt_ft], tempF};
    // Keep the legs in the order of their numbers: the four-leg combinations follow it.
    const auto place = std::upper_bound(p.legnumbers.begin(), p.legnumbers.end(), legnumber);
    p.legs.insert(p.legs.begin() + (place - p.legnumbers.begin()), observed);
    p.legnumbers.insert(place, legnumber);
  }

  if (!header)
    throw r.cardfault("no header row: the first row names the columns " + std::string(cardheader));
  if (points.empty()) throw r.cardfault("no legs under the header");
  for (const CardPoint& p : points)
    if (p.legs.size() < 3) {
      r.line = p.line;
      throw r.fault("point " + std::to_string(p.point) + " has " + std::to_string(p.legs.size()) +
                    (p.legs.size() == 1 ? " leg" : " legs") + ": a point needs three or four");
    }
  return points;
}

}  // namespace vestrel
