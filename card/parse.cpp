#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "card/card.h"
#include "card/textinput.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

// The columns a card names, in the order the messages list them.
enum Column { point, leg, kias, gs, track, oat_f, oat_c, alt_ft, columncount };
constexpr std::array<std::string_view, columncount> columnnames{
    "point", "leg", "kias", "gs", "track", "oat_f", "oat_c", "alt_ft"};
constexpr char cardheader[] = "point,leg,kias,gs,track,oat_f (or oat_c),alt_ft";
constexpr std::string_view byteordermark = "\xEF\xBB\xBF";

double ctof(double c) { return c * 9 / 5 + 32; }
double ftoc(double f) { return (f - 32) * 5 / 9; }

std::string lowercase(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

bool wholenumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && value >= 1;
}

std::string quoted(std::string_view field) { return "'" + shownfield(field) + "'"; }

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

struct Fault {
  int line;
  int column;  // from 1; 0 where the whole line is at fault
  std::string what;
};

// The order of the card: by line, then left to right, a fault of the whole line last.
bool before(const Fault& a, const Fault& b) {
  const auto place = [](const Fault& f) {
    return std::pair(f.line, f.column > 0 ? f.column : std::numeric_limits<int>::max());
  };
  return place(a) < place(b);
}

// The faults of a card as they are found, a line at a time; the first cardfaultlimit of
// them in the order of the card are listed, the rest counted.
struct Faults {
  const std::string& name;
  int line = 0;  // the line being read
  std::vector<Fault> listed;
  std::vector<Fault> ofline;  // the faults of the line being read, in any order
  std::size_t more = 0;

  void add(int column, const std::string& what) { ofline.push_back({line, column, what}); }
  // At the end of a line: its faults, left to right, after those of the lines before.
  void endline() {
    std::stable_sort(ofline.begin(), ofline.end(), before);
    for (Fault& f : ofline) {
      if (listed.size() < cardfaultlimit)
        listed.push_back(std::move(f));
      else
        ++more;
    }
    ofline.clear();
  }
  // Faults found at the end, each on an earlier line: merged into the order of the card.
  void addlate(std::vector<Fault> late) {
    listed.insert(listed.end(), late.begin(), late.end());
    std::stable_sort(listed.begin(), listed.end(), before);
    if (listed.size() > cardfaultlimit) {
      more += listed.size() - cardfaultlimit;
      listed.resize(cardfaultlimit);
    }
  }
  bool any() const { return !listed.empty() || !ofline.empty(); }

  std::runtime_error error() const {
    std::string text;
    for (const Fault& f : listed) {
      if (!text.empty()) text += "\n";
      text += name + ":" + std::to_string(f.line) +
              (f.column > 0 ? ":" + std::to_string(f.column) : "") + ": " + f.what;
    }
    if (more > 0)
      text += "\n" + name + ": " + std::to_string(more) +
              (more == 1 ? " more fault" : " more faults") + " not listed";
    return std::runtime_error(text);
  }
  std::runtime_error cardfault(const std::string& what) const {
    return std::runtime_error(name + ": " + what);
  }
};

// Column of a field of line, counted from 1 as editors count bytes.
int columnof(std::string_view line, std::string_view field) {
  return static_cast<int>(field.data() - line.data()) + 1;
}

// Column index of each name the header gives, -1 where it gives none; false after a fault.
bool readheader(Faults& faults, std::string_view line, std::array<int, columncount>& at) {
  at.fill(-1);
  const std::vector<std::string_view> names = splitfields(line);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int column = columnof(line, names[i]);
    const std::string name = lowercase(names[i]);
    const auto known = std::find(columnnames.begin(), columnnames.end(), name);
    if (known == columnnames.end()) {
      faults.add(column, "unknown column " + quoted(names[i]) + ": the header names " + cardheader);
      continue;
    }
    int& index = at[known - columnnames.begin()];
    if (index >= 0) {
      faults.add(column, "column " + name + " is named twice");
      continue;
    }
    index = static_cast<int>(i);
    const bool temperature = name == columnnames[oat_f] || name == columnnames[oat_c];
    if (temperature && at[oat_f] >= 0 && at[oat_c] >= 0)
      faults.add(column, "both oat_f and oat_c: give the temperature once");
  }
  for (int c = 0; c < columncount; ++c) {
    if (c == oat_f || c == oat_c) continue;
    if (at[c] < 0) faults.add(0, "no column " + std::string(columnnames[c]));
  }
  if (at[oat_f] < 0 && at[oat_c] < 0) faults.add(0, "no column oat_f or oat_c");
  return !faults.any();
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
  std::set<int> rejected;  // points with a leg refused: their count of legs says nothing
  std::array<int, columncount> at{};
  std::size_t columns = 0;
  bool header = false;
  std::size_t bytes = 0;
  std::string_view text;

  for (;;) {
    errno = 0;
    const LineRead got = nextline(lines, text);
    if (got == LineRead::end) break;
    const int line = ++faults.line;
    if (got == LineRead::error) {
      faults.add(0,
                 std::string("cannot read: ") + (errno != 0 ? std::strerror(errno) : "read error"));
      break;
    }
    if (got == LineRead::toolong) {
      faults.add(0, "the line is longer than " + std::to_string(cardlinelimit) +
                        " bytes, the most a card's line may hold");
      break;
    }
    bytes += text.size() + 1;
    if (bytes > cardbytelimit) {
      faults.add(0, "the card goes on past " + std::to_string(cardbytelimit >> 20) +
                        " MiB, the most a card may hold");
      break;
    }
    std::string_view row = text;
    if (line == 1 && row.substr(0, byteordermark.size()) == byteordermark)
      row.remove_prefix(byteordermark.size());
    const std::string_view content = trimmed(row);
    if (content.empty() || content.front() == '#') continue;

    if (!header) {
      header = true;
      const bool readable = readheader(faults, row, at);
      columns = splitfields(row).size();
      if (!readable) break;  // the rows cannot be read without it
      continue;
    }

    const std::vector<std::string_view> values = splitfields(row);
    if (values.size() != columns) {
      const int column = values.size() > columns
                             ? columnof(row, values[columns])
                             : columnof(row, content) + static_cast<int>(content.size());
      faults.add(column, std::to_string(values.size()) + " values where the header names " +
                             std::to_string(columns) + " columns");
      int pointnumber = 0;
      const auto pointat = static_cast<std::size_t>(at[point]);
      if (pointat < values.size() && wholenumber(values[pointat], pointnumber) &&
          rejected.size() < cardpointlimit)
        rejected.insert(pointnumber);
      faults.endline();
      continue;
    }
    int pointnumber = 0, legnumber = 0;
    bool pointread = false;
    double v[columncount] = {};
    for (int c = 0; c < columncount; ++c) {
      if (at[c] < 0) continue;
      const std::string_view field = values[at[c]];
      const int column = columnof(row, field);
      const std::string colname(columnnames[c]);
      if (field.empty()) {
        faults.add(column, colname + " is empty");
      } else if (c == point || c == leg) {
        if (!wholenumber(field, c == point ? pointnumber : legnumber))
          faults.add(column, colname + " " + quoted(field) + " is not a whole number from 1");
        else if (c == point)
          pointread = true;
      } else if (!readnumber(field, v[c])) {
        faults.add(column, colname + " " + quoted(field) + " is not a number");
      } else if (const Range range = rangeof(static_cast<Column>(c));
                 !(v[c] >= range.low && v[c] <= range.high)) {
        faults.add(column, colname + " " + shownfield(field) + " is outside " +
                               rangetext(static_cast<Column>(c)));
      }
    }
    if (!faults.ofline.empty()) {
      if (pointread && rejected.size() < cardpointlimit) rejected.insert(pointnumber);
      faults.endline();
      continue;
    }

    const int legcolumn = columnof(row, values[at[leg]]);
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
    if (found == pointindex.end()) {
      if (points.size() == cardpointlimit) {
        faults.add(columnof(row, values[at[point]]),
                   "point " + std::to_string(pointnumber) + " is one point more than the " +
                       std::to_string(cardpointlimit) + " a card may hold");
        break;
      }
      found = pointindex.insert({pointnumber, points.size()}).first;
      points.push_back({pointnumber, line, {}, {}});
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
    const double tempF = at[oat_c] >= 0 ? ctof(v[oat_c]) : v[oat_f];
    const LegObservation observed{v[gs], v[kias], v[track], v[alt_ft], tempF};
    // Keep the legs in the order of their numbers: the combinations of legs follow it.
    const auto place = std::upper_bound(p.legnumbers.begin(), p.legnumbers.end(), legnumber);
    p.legs.insert(p.legs.begin() + (place - p.legnumbers.begin()), observed);
    p.legnumbers.insert(place, legnumber);
  }
  faults.endline();

  if (!faults.any()) {
    if (!header)
      throw faults.cardfault("no header row: the first row names the columns " +
                             std::string(cardheader));
    if (points.empty()) throw faults.cardfault("no legs under the header");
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

}  // namespace vestrel
