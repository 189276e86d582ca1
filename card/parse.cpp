#include <QByteArray>
#include <QString>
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
#include "core/text.h"
#include "core/units.h"
#include "files/openinput.h"
#include "files/textinput.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

// What a column holds, in the order the messages list them: those every card has, then
// those it may have, the sigmas of a leg's readings where they are not the model's; then
// those of the pilot's notes of a track that a card has not.
enum Quantity { point, leg, ias, gs, track, oat, alt, gssd, tracksd, iassd, start, quantitycount };
constexpr int requiredcount = gssd;
constexpr int sigmaend = start;  // the sigmas are requiredcount to sigmaend - 1
constexpr std::array<const char*, quantitycount> nouns{"point",
                                                       "leg",
                                                       "indicated airspeed",
                                                       "ground speed",
                                                       "track",
                                                       "temperature",
                                                       "pressure altitude",
                                                       "ground speed's sigma",
                                                       "track's sigma",
                                                       "indicated airspeed's sigma",
                                                       "start of the point"};

// The names a card gives its columns, each with the unit of its numbers (that of
// SpeedUnit, TemperatureUnit or AltitudeUnit as the quantity has it); a quantity's first
// name is in kt, deg F or ft.
struct ColumnName {
  std::string_view name;
  Quantity quantity;
  int unit;
};
constexpr int kt = static_cast<int>(SpeedUnit::kt), mph = static_cast<int>(SpeedUnit::mph),
              kmh = static_cast<int>(SpeedUnit::kmh);
constexpr ColumnName columnnames[] = {{"point", point, 0},
                                      {"leg", leg, 0},
                                      {"kias", ias, kt},
                                      {"ias_mph", ias, mph},
                                      {"ias_kmh", ias, kmh},
                                      {"gs", gs, kt},
                                      {"gs_mph", gs, mph},
                                      {"gs_kmh", gs, kmh},
                                      {"track", track, 0},
                                      {"oat_f", oat, static_cast<int>(TemperatureUnit::F)},
                                      {"oat_c", oat, static_cast<int>(TemperatureUnit::C)},
                                      {"alt_ft", alt, static_cast<int>(AltitudeUnit::ft)},
                                      {"alt_m", alt, static_cast<int>(AltitudeUnit::m)},
                                      {"gs_sd", gssd, kt},
                                      {"gs_sd_mph", gssd, mph},
                                      {"gs_sd_kmh", gssd, kmh},
                                      {"track_sd", tracksd, 0},
                                      {"ias_sd", iassd, kt},
                                      {"ias_sd_mph", iassd, mph},
                                      {"ias_sd_kmh", iassd, kmh}};
// The pilot's notes of a track: a point's start, its airspeed, temperature and altitude (and
// its configuration in words, as a card's).
constexpr ColumnName notecolumns[] = {{"start", start, 0},
                                      {"kias", ias, kt},
                                      {"ias_mph", ias, mph},
                                      {"ias_kmh", ias, kmh},
                                      {"oat_f", oat, static_cast<int>(TemperatureUnit::F)},
                                      {"oat_c", oat, static_cast<int>(TemperatureUnit::C)},
                                      {"alt_ft", alt, static_cast<int>(AltitudeUnit::ft)},
                                      {"alt_m", alt, static_cast<int>(AltitudeUnit::m)}};
constexpr std::string_view byteordermark = "\xEF\xBB\xBF";

// The columns a file may name: a card's or the notes', the quantities each needs a column of
// (in the order the header lists them), and those it may have besides the configuration.
struct Layout {
  const ColumnName* begin;
  const ColumnName* end;
  std::vector<Quantity> needed, optional;
};

const Layout& cardlayout() {
  static const Layout layout{std::begin(columnnames),
                             std::end(columnnames),
                             {point, leg, ias, gs, track, oat, alt},
                             {gssd, tracksd, iassd}};
  return layout;
}

const Layout& noteslayout() {
  static const Layout layout{
      std::begin(notecolumns), std::end(notecolumns), {start, ias, oat, alt}, {}};
  return layout;
}

// The sigma's column in the unit of a reading's column: gs_sd_mph for gs_mph.
std::string sigmaname(const ColumnName& reading) {
  const Quantity sigma = reading.quantity == gs ? gssd : iassd;
  for (const ColumnName& c : columnnames)
    if (c.quantity == sigma && c.unit == reading.unit) return std::string(c.name);
  return "";
}

// The names of a quantity's columns, the first alone and the others as said: "kias" and
// " (or ias_mph, ias_kmh)", or "kias, ias_mph or ias_kmh".
std::vector<std::string_view> namesof(Quantity q, const Layout& layout = cardlayout()) {
  std::vector<std::string_view> names;
  for (const ColumnName* c = layout.begin; c != layout.end; ++c)
    if (c->quantity == q) names.push_back(c->name);
  return names;
}

// "a, b or c" with conjunction " or ", "a, b and c" with " and ".
std::string listof(const std::vector<std::string_view>& names, const char* conjunction) {
  std::string text(names.front());
  for (std::size_t i = 1; i < names.size(); ++i)
    text += (i + 1 == names.size() ? conjunction : ", ") + std::string(names[i]);
  return text;
}

std::string orlist(const std::vector<std::string_view>& names) { return listof(names, " or "); }

// The columns of quantities: "point,leg,kias (or ias_mph, ias_kmh),...".
std::string columnlist(const std::vector<Quantity>& quantities, const Layout& layout) {
  std::string text;
  for (const Quantity q : quantities) {
    const std::vector<std::string_view> names = namesof(q, layout);
    text += (text.empty() ? "" : ",") + std::string(names.front());
    for (std::size_t i = 1; i < names.size(); ++i)
      text +=
          (i == 1 ? " (or " : ", ") + std::string(names[i]) + (i + 1 == names.size() ? ")" : "");
  }
  return text;
}

// The header a card or the notes must have.
std::string cardheader(const Layout& layout = cardlayout()) {
  return columnlist(layout.needed, layout);
}

// The columns a card or the notes may add.
std::string optionalcolumns(const Layout& layout) {
  return columnlist(layout.optional, layout) + (layout.optional.empty() ? "" : ",") + "config";
}

// The quantity whose unit a sigma's column takes, or the quantity itself.
Quantity unitquantity(Quantity q) { return q == gssd ? gs : q == iassd ? ias : q; }

bool wholenumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && value >= 1;
}

std::string quoted(std::string_view field) { return "'" + shownfield(field) + "'"; }

// The allowed range of a value column, in the card's own unit: the window's range in kt,
// deg F or ft, converted and rounded outward to the decimals that hold the same resolution,
// as the window's boxes take it in that unit.
struct Range {
  double low, high;
  int decimals;  // to print the ends with
  std::string unit;
};

Range baserange(Quantity q) {
  switch (q) {
    case ias:
    case gs:
    case iassd:
    case gssd:
      return {0, cardspeedmax, 1, "kt"};
    case track:
      return {0, cardtrackmax, 0, "deg"};
    case tracksd:
      return {0, cardtracksdmax, 0, "deg"};
    case oat:
      return {cardtempmin, cardtempmax, 0, "deg F"};
    default:
      return {cardaltmin, cardaltmax, 0, "ft"};
  }
}

Range rangeof(const ColumnName& column) {
  const Range base = baserange(column.quantity);
  const auto outward = [](double low, double high, double perbase, int decimals) {
    const int d = decimalsfor(perbase, decimals);
    return std::pair(roundedout(low, d, false), roundedout(high, d, true));
  };
  if (column.unit == 0) return base;
  if (column.quantity == ias || column.quantity == gs || column.quantity == iassd ||
      column.quantity == gssd) {
    const auto u = static_cast<SpeedUnit>(column.unit);
    const auto [low, high] =
        outward(speedfromkt(base.low, u), speedfromkt(base.high, u), perknot(u), cardspeeddecimals);
    return {low, high, decimalsfor(perknot(u), cardspeeddecimals), unitname(u)};
  }
  if (column.quantity == oat) {
    const auto u = static_cast<TemperatureUnit>(column.unit);
    const auto [low, high] =
        outward(tempfromF(base.low, u), tempfromF(base.high, u), perdegreeF(u), cardtempdecimals);
    return {low, high, decimalsfor(perdegreeF(u), cardtempdecimals),
            std::string("deg ") + unitname(u)};
  }
  const auto u = static_cast<AltitudeUnit>(column.unit);
  const auto [low, high] =
      outward(altfromft(base.low, u), altfromft(base.high, u), perfoot(u), cardaltdecimals);
  return {low, high, decimalsfor(perfoot(u), cardaltdecimals), unitname(u)};
}

std::string rangetext(const Range& r) {
  return (r.low == 0 ? "0" : fixedtext(r.low, 0, r.decimals)) + " to " +
         fixedtext(r.high, 0, r.decimals) + " " + r.unit;
}

// The range, and in another unit than the window's first one, the range it stands for.
std::string rangetext(const ColumnName& column) {
  std::string text = rangetext(rangeof(column));
  if (column.unit != 0) text += " (" + rangetext(baserange(column.quantity)) + ")";
  return text;
}

// A value of the column in kt, deg F or ft.
double basevalue(const ColumnName& column, double v) {
  switch (column.quantity) {
    case ias:
    case gs:
    case iassd:
    case gssd:
      return speedtokt(v, static_cast<SpeedUnit>(column.unit));
    case oat:
      return temptoF(v, static_cast<TemperatureUnit>(column.unit));
    case alt:
      return alttoft(v, static_cast<AltitudeUnit>(column.unit));
    default:
      return v;
  }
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

// Where the header gives each quantity: the index of its field and the name it goes by;
// -1 and null where it gives none. The configuration, a text, beside them.
struct Header {
  std::array<int, quantitycount> at;
  std::array<const ColumnName*, quantitycount> named;
  int config;
};

constexpr std::string_view configcolumn = "config";

bool controlcharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; });
}

// Text that reads back as itself from UTF-8: no byte outside a character, no overlong form.
bool utf8(std::string_view text) {
  const QByteArray bytes(text.data(), static_cast<int>(text.size()));
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// What is wrong with a configuration's name, as a fault of the card says it.
std::string configcellfault(std::string_view field) {
  const std::string fault = configfault(field);
  return fault.empty() ? fault : std::string(configcolumn) + " " + quoted(field) + " " + fault;
}

// The header's columns; false after a fault.
bool readheader(Faults& faults, std::string_view line, Header& h,
                const Layout& layout = cardlayout()) {
  h.at.fill(-1);
  h.named.fill(nullptr);
  h.config = -1;
  const std::vector<std::string_view> names = splitfields(line);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int column = columnof(line, names[i]);
    const std::string name = lowercase(names[i]);
    if (name == configcolumn) {
      if (h.config >= 0)
        faults.add(column, "column " + name + " is named twice");
      else
        h.config = static_cast<int>(i);
      continue;
    }
    const auto known =
        std::find_if(layout.begin, layout.end, [&](const ColumnName& c) { return c.name == name; });
    if (known == layout.end) {
      faults.add(column, "unknown column " + quoted(names[i]) + ": the header names " +
                             cardheader(layout) + ", and may name " + optionalcolumns(layout));
      continue;
    }
    const Quantity q = known->quantity;
    if (h.named[q] == known) {
      faults.add(column, "column " + name + " is named twice");
    } else if (h.named[q] != nullptr) {
      faults.add(column, "both " + std::string(h.named[q]->name) + " and " + name + ": give the " +
                             nouns[q] + " once");
    } else {
      h.at[q] = static_cast<int>(i);
      h.named[q] = known;
    }
  }
  for (const Quantity q : layout.needed)
    if (h.at[q] < 0) faults.add(0, "no column " + orlist(namesof(q, layout)));
  // A sigma is in the unit of the readings it belongs to, as its name says.
  for (int q = requiredcount; q < sigmaend; ++q) {
    const Quantity of = unitquantity(static_cast<Quantity>(q));
    if (h.named[q] != nullptr && of != q && h.named[of] != nullptr &&
        h.named[q]->unit != h.named[of]->unit)
      faults.add(columnof(line, names[h.at[q]]),
                 std::string(h.named[q]->name) + " is not in the unit of " +
                     std::string(h.named[of]->name) + ": name it " + sigmaname(*h.named[of]));
  }
  return !faults.any();
}

// The units a card or the notes are written in, by the names of their columns.
Units unitsof(const Header& h) {
  Units u;
  u.airspeed = static_cast<SpeedUnit>(h.named[ias]->unit);
  if (h.named[gs]) u.groundspeed = static_cast<SpeedUnit>(h.named[gs]->unit);
  u.temperature = static_cast<TemperatureUnit>(h.named[oat]->unit);
  u.altitude = static_cast<AltitudeUnit>(h.named[alt]->unit);
  return u;
}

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

// The first row of a file's head that is neither blank nor a comment, and whether it names
// one of the columns of layout.
bool namesacolumn(std::string_view head, const Layout& layout) {
  if (crlineends(head)) return false;
  std::string_view rest = head;
  if (rest.substr(0, byteordermark.size()) == byteordermark)
    rest.remove_prefix(byteordermark.size());
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos) return false;
    for (std::string_view field : splitfields(line)) {
      if (!field.empty() && field.back() == '\r') field.remove_suffix(1);
      const std::string name = lowercase(field);
      for (const ColumnName* c = layout.begin; c != layout.end; ++c)
        if (c->name == name) return true;
    }
    return false;
  }
  // Blank lines and comments alone, or nothing: the reader says that the header is missing.
  return head.find('\0') == std::string_view::npos;
}

// How a card's or the notes' limits are said: "the most a card's line may hold", "the card
// goes on past 64 MiB, the most a card may hold".
struct RowWords {
  const char* line;   // a line of the file
  const char* goes;   // the file, and its verb
  const char* holds;  // what holds at most the file's bytes
};
constexpr RowWords cardwords{"a card's line", "the card goes", "a card"};
constexpr RowWords noteswords{"a line of the notes", "the notes go", "they"};

// The next row of a card or of the notes that holds something, a byte-order mark dropped and
// blank lines and comments passed over, with its content trimmed; bytes counts what was read.
// False at the end, or after a fault that leaves the rest unreadable (a read error, a line
// or a file over its limit).
bool nextrow(LineReader& lines, Faults& faults, std::size_t& bytes, const RowWords& words,
             std::string_view& row, std::string_view& content) {
  std::string_view text;
  for (;;) {
    errno = 0;
    const LineRead got = nextline(lines, text);
    if (got == LineRead::end) return false;
    const int line = ++faults.line;
    if (got == LineRead::error) {
      faults.add(0,
                 std::string("cannot read: ") + (errno != 0 ? std::strerror(errno) : "read error"));
      return false;
    }
    if (got == LineRead::toolong) {
      faults.add(0, "the line is longer than " + std::to_string(cardlinelimit) +
                        " bytes, the most " + words.line + " may hold");
      return false;
    }
    bytes += text.size() + 1;
    if (bytes > cardbytelimit) {
      faults.add(0, std::string(words.goes) + " on past " + std::to_string(cardbytelimit >> 20) +
                        " MiB, the most " + words.holds + " may hold");
      return false;
    }
    row = text;
    if (line == 1 && row.substr(0, byteordermark.size()) == byteordermark)
      row.remove_prefix(byteordermark.size());
    content = trimmed(row);
    if (!content.empty() && content.front() != '#') return true;
  }
}

// The values of a row, one for each column the header names. A configuration named last is
// free text, its commas its own; where leftoff allows (the notes), it may be left off. False,
// with the fault, where the count is still off.
bool rowvalues(Faults& faults, std::string_view row, std::string_view content, const Header& h,
               std::size_t columns, bool leftoff, std::vector<std::string_view>& values) {
  values = splitfields(row);
  const bool configlast = h.config >= 0 && static_cast<std::size_t>(h.config) + 1 == columns;
  if (configlast && leftoff && values.size() + 1 == columns)
    values.push_back(content.substr(content.size()));
  if (configlast && values.size() > columns) {
    const std::string_view first = values[columns - 1], last = values.back();
    values.resize(columns);
    values.back() = std::string_view(first.data(), last.data() + last.size() - first.data());
  }
  if (values.size() == columns) return true;
  const int column = values.size() > columns
                         ? columnof(row, values[columns])
                         : columnof(row, content) + static_cast<int>(content.size());
  faults.add(column, std::to_string(values.size()) + " values where the header names " +
                         std::to_string(columns) + " columns");
  return false;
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
  Header h{};
  std::array<Range, quantitycount> ranges{};  // of the value columns, in their units
  std::size_t columns = 0;
  bool header = false;
  std::size_t bytes = 0;
  std::string_view row, content;
  while (nextrow(lines, faults, bytes, cardwords, row, content)) {
    const int line = faults.line;

    if (!header) {
      header = true;
      const bool readable = readheader(faults, row, h);
      columns = splitfields(row).size();
      if (!readable) break;  // the rows cannot be read without it
      for (int q = ias; q < quantitycount; ++q)
        if (h.named[q] != nullptr) ranges[q] = rangeof(*h.named[q]);
      continue;
    }

    std::vector<std::string_view> values;
    if (!rowvalues(faults, row, content, h, columns, false, values)) {
      int pointnumber = 0;
      const auto pointat = static_cast<std::size_t>(h.at[point]);
      if (pointat < values.size() && wholenumber(values[pointat], pointnumber) &&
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
      if (values[h.at[q]].empty()) unnoted.push_back(q);
    if (unnoted.size() > 1) {
      std::vector<std::string_view> names, words;
      for (Quantity q : unnoted) {
        names.push_back(h.named[q]->name);
        words.push_back(nouns[q]);
      }
      faults.add(
          columnof(row, values[h.at[unnoted.front()]]),
          listof(names, " and ") + " are empty: fill in the " + listof(words, " and ") + " flown");
    }
    for (int q = 0; q < quantitycount; ++q) {
      if (h.at[q] < 0) continue;  // a column the card may leave out
      const std::string_view field = values[h.at[q]];
      const int column = columnof(row, field);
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
      } else if (!readnumber(field, v[q])) {
        faults.add(column, colname + " " + quoted(field) + " is not a number");
      } else if (q >= requiredcount && !(v[q] > 0)) {
        faults.add(column, colname + " " + shownfield(field) + " is not above 0");
      } else if (!(v[q] >= ranges[q].low && v[q] <= ranges[q].high)) {
        faults.add(column,
                   colname + " " + shownfield(field) + " is outside " + rangetext(*h.named[q]));
      }
    }
    const std::string_view config = h.config >= 0 ? values[h.config] : std::string_view();
    if (const std::string fault = configcellfault(config); !fault.empty())
      faults.add(columnof(row, config), fault);
    if (!faults.ofline.empty()) {
      if (pointread && rejected.size() < cardpointlimit) rejected.insert(pointnumber);
      faults.endline();
      continue;
    }

    const int legcolumn = columnof(row, values[h.at[leg]]);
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
    const int configcolumnat = h.config >= 0 ? columnof(row, config) : 0;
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
        faults.add(columnof(row, values[h.at[point]]),
                   "point " + std::to_string(pointnumber) + " is one point more than the " +
                       std::to_string(cardpointlimit) + " a card may hold");
        break;
      }
      found = pointindex.insert({pointnumber, points.size()}).first;
      points.push_back({pointnumber, line, {}, {}, unitsof(h), std::string(config)});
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
      throw faults.cardfault("no header row: the first row names the columns " + cardheader());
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

std::string textfault(std::string_view text) {
  if (controlcharacter(text)) return "holds a control character";
  if (!utf8(text)) return "is not UTF-8 text";
  return "";
}

std::string configfault(std::string_view name) {
  if (std::string fault = textfault(name); !fault.empty()) return fault;
  const auto characters = std::count_if(name.begin(), name.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xc0) != 0x80;  // not a continuation byte
  });
  if (static_cast<std::size_t>(characters) > cardconfiglength)
    return "is longer than " + std::to_string(cardconfiglength) + " characters";
  return "";
}

CardHeading cardheading(std::string_view head) {
  CardHeading heading;
  if (head.substr(0, byteordermark.size()) == byteordermark)
    head.remove_prefix(byteordermark.size());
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
  }
  return heading;
}

bool iscard(std::string_view head) { return namesacolumn(head, cardlayout()); }

std::string cardheaderrow(const Units& units) {
  const int unitof[requiredcount] = {0,
                                     0,
                                     static_cast<int>(units.airspeed),
                                     static_cast<int>(units.groundspeed),
                                     0,
                                     static_cast<int>(units.temperature),
                                     static_cast<int>(units.altitude)};
  std::string text;
  for (int q = 0; q < requiredcount; ++q)
    for (const ColumnName& c : columnnames)
      if (c.quantity == q && c.unit == unitof[q]) {
        text += (q > 0 ? "," : "") + std::string(c.name);
        break;
      }
  return text;
}

PilotNotes parsenotes(LineReader& lines, const std::string& name) {
  const Layout& layout = noteslayout();
  Faults faults{name, 0, {}, {}, 0};
  PilotNotes notes;
  Header h{};
  std::array<Range, quantitycount> ranges{};
  std::size_t columns = 0;
  bool header = false;
  std::size_t bytes = 0;
  std::string_view row, content;
  while (nextrow(lines, faults, bytes, noteswords, row, content)) {
    const int line = faults.line;

    if (!header) {
      header = true;
      const bool readable = readheader(faults, row, h, layout);
      columns = splitfields(row).size();
      if (!readable) break;
      for (Quantity q : {ias, oat, alt}) ranges[q] = rangeof(*h.named[q]);
      notes.units = unitsof(h);
      continue;
    }

    std::vector<std::string_view> values;
    if (!rowvalues(faults, row, content, h, columns, true, values)) {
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
      const std::string_view field = values[static_cast<std::size_t>(h.config)];
      if (const std::string fault = configcellfault(field); !fault.empty())
        faults.add(columnof(row, field), fault);
      p.config = std::string(field);
    }
    for (Quantity q : {start, ias, oat, alt}) {
      const std::string_view field = values[static_cast<std::size_t>(h.at[q])];
      const int column = columnof(row, field);
      const std::string colname(h.named[q]->name);
      if (field.empty()) {
        faults.add(column, colname + " is empty");
      } else if (q == start) {
        if (!readtimeofday(field, p.start))
          faults.add(column, "start " + quoted(field) + " is not a time of day, HH:MM or HH:MM:SS");
        p.starttext = std::string(field);
      } else if (!readnumber(field, v[q])) {
        faults.add(column, colname + " " + quoted(field) + " is not a number");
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
      throw faults.cardfault("no header row: the first row names the columns " +
                             cardheader(layout));
    if (notes.points.empty()) throw faults.cardfault("no speed point under the header");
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

}  // namespace vestrel
