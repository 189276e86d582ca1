#include "card/report.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text.h"
#include "core/units.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

constexpr int textwidth = 88;  // characters of a line of the text, at most, where it can

// One column of the table: two header lines over numbers of width and decimals.
struct Column {
  std::string name;
  std::string unit;
  int width;
  int decimals;
};

// The columns in the card's units: KIAS in kt, IAS in mph or km/h.
std::vector<Column> columnsin(const Units& u) {
  const bool knots = u.airspeed == SpeedUnit::kt;
  const std::string speed = unitname(u.airspeed), alt = unitname(u.altitude);
  return {{"point", "", 5, 0},
          {"legs", "", 4, 0},
          {knots ? "KIAS" : "IAS", speed, 6, 1},
          {"c", speed, 6, 2},
          {"+/-", speed, 5, 2},
          {knots ? "KCAS" : "CAS", speed, 6, 1},
          {knots ? "KTAS" : "TAS", speed, 6, 1},
          {"wind", "from", 5, 0},
          {"wind", unitname(u.groundspeed), 5, 1},
          {"alt", alt, 6, 0},
          {"dh", alt, 5, decimalsfor(perfoot(u.altitude), 0)}};
}

// The units of the card the rows come from.
Units unitsof(const std::vector<CardRow>& rows) { return rows.empty() ? Units{} : rows[0].units; }

// The row's numbers in its card's units.
CardRow inunits(CardRow r) {
  const Units& u = r.units;
  for (double* speed : {&r.kias, &r.c, &r.csigma, &r.kcas, &r.ktas, &r.csigmareadings,
                        &r.csigmawind, &r.csigmashared})
    *speed = speedfromkt(*speed, u.airspeed);
  r.windspeed = speedfromkt(r.windspeed, u.groundspeed);
  r.alt = altfromft(r.alt, u.altitude);
  r.dh = altfromft(r.dh, u.altitude);
  return r;
}

// A speed in a CSV column's name: "_mph", "_kmh"; kt names none.
std::string suffix(SpeedUnit u) {
  return u == SpeedUnit::mph ? "_mph" : u == SpeedUnit::kmh ? "_kmh" : "";
}

std::string padded(const std::string& text, int width) {
  return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, ' ') + text;
}

}  // namespace

std::string fulltext(double v) {
  if (std::isnan(v)) return "";
  if (v == 0) return "0";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

namespace {

// A mean of readings written to decimals, as the readings' own and one more, the shortest text
// of that rounding ("86.9" for three of 86.9, "86.93" for 86.9, 87.0 and 86.9); in full where
// the readings' decimals are not told (decimals -1: readings that are themselves means).
std::string meantext(double v, int decimals) {
  if (decimals < 0 || !std::isfinite(v)) return fulltext(v);
  std::string text = numbertext(v, decimals + 1);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// A number of the table, right-aligned in width; blank where there is none.
std::string celltext(double v, int width, int decimals) {
  return padded(std::isnan(v) ? "" : numbertext(v, decimals), width);
}

// dh with its sign, as the altimeter correction is read: "+" to add, "-" to take off; a
// correction that rounds to nothing is a plain "0".
std::string signedtext(double v, int width, int decimals) {
  if (std::isnan(v)) return padded("", width);
  const std::string digits = numbertext(v, decimals);
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  return padded(v > 0 && !zero ? "+" + digits : digits, width);
}

// The characters of UTF-8 text, as a terminal's columns count them (a name in a European
// language: one column a character).
int characters(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xc0) != 0x80;  // not a continuation byte
  }));
}

// text, then blanks to width characters.
std::string leftaligned(const std::string& text, int width) {
  return text + std::string(std::max(width - characters(text), 0), ' ');
}

}  // namespace

std::string csvfield(const std::string& text) {
  const std::string cell =
      !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos
          ? "'" + text
          : text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char ch : cell) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

namespace {

// The fit of the row's configuration: the one fit there is, or the one of its name.
const CorrectionFit& fitfor(const std::vector<ConfigFit>& fits, const std::string& config) {
  static const CorrectionFit none = fitcorrection({});
  if (fits.size() == 1) return fits[0].fit;
  for (const ConfigFit& f : fits)
    if (f.config == config) return f.fit;
  return none;
}

// Why the curve is a line or a quadratic, and the squared term's F as information.
std::string kindline(const CorrectionFit& fit) {
  const std::string fewest = std::to_string(quadraticpoints);
  std::string why;
  if (fit.degree == 2)
    why = "a quadratic, as from " + fewest + " points up";
  else if (fit.lineasked)
    why = "a line, as asked";
  else if (!fit.offcurve.empty() &&
           fit.points + static_cast<int>(fit.offcurve.size()) >= quadraticpoints)
    why = "a line: with the points off the curve left out, too few are left to test a quadratic";
  else
    why = "a line: a quadratic from " + fewest + " points up";
  if (std::isnan(fit.fstatistic)) return "(" + why + ")\n";
  return "(" + why + "; F of the squared term " + fixedtext(fit.fstatistic, 0, 1) +
         ", its 5% point " + fixedtext(fit.fcritical, 0, 2) + ")\n";
}

// The lines that tell a fit: its range and equation, its kind, its band and the band's parts,
// and a word where its points lie off one curve.
std::string fitlines(const CorrectionFit& fit, const Units& u) {
  std::string text;
  if (fit.degree == 0) {
    text += "No fit: the usable points give fewer than two speeds.\n";
  } else {
    const CorrectionFit shown = fitinunit(fit, u.airspeed);
    const std::string ias = iasname(u.airspeed);
    text += "Fit over " + std::to_string(fit.points) + " points, " +
            fixedtext(shown.kiaslow, 0, 0) + " to " + fixedtext(shown.kiashigh, 0, 0) + " " + ias +
            ": " + fitequation(fit, u.airspeed) + " " + unitname(u.airspeed) + "\n";
    text += kindline(fit);
    const double middle = (shown.kiaslow + shown.kiashigh) / 2;
    const double at[] = {shown.kiaslow, middle, shown.kiashigh};
    const auto band = [&shown](double x) { return fixedtext(fitsigma(shown, x), 0, 2); };
    text += "1 sigma of the fit: " + band(at[0]) + " " + unitname(u.airspeed) + " at " +
            fixedtext(at[0], 0, 0) + ", " + band(at[1]) + " at " + fixedtext(at[1], 0, 0) +
            " and " + band(at[2]) + " at " + fixedtext(at[2], 0, 0) + " " + ias +
            (fit.sigmascale > 1 ? ", the points' sigmas scaled by their scatter (x " +
                                      fixedtext(fit.sigmascale, 0, 2) + ")"
                                : ", from the points' sigmas") +
            "\n";
    const auto part = [&](BandPart p) {
      std::string three;
      for (const double x : at)
        three += (three.empty() ? "" : ", ") + fixedtext(fitsigma(shown, x, p), 0, 2);
      return three;
    };
    // Points that carry the error budget have parts to tell; rows made without it, none.
    bool budgeted = false;
    for (const double x : at)
      budgeted = budgeted || fitsigma(shown, x, BandPart::wind) > 0 ||
                 fitsigma(shown, x, BandPart::shared) > 0;
    if (budgeted)
      text += "  parts: readings " + part(BandPart::readings) + "; wind drift " +
              part(BandPart::wind) + "; shared " + part(BandPart::shared) + "\n";
  }
  if (fit.unsettled > 0)
    text += "Off one curve: a point lies " + fixedtext(fit.unsettled, 0, 1) +
            " times its 1 sigma from the curve of the others, and leaving\n"
            "points out one by one settles nothing: more than one is off, or too few are left "
            "to tell.\nCheck each point's temperature, pressure altitude and airspeed.\n";
  return text;
}

// What the +/- of a point holds: its readings and the error budget, in the card's units.
std::string budgetline(const std::vector<CardRow>& rows) {
  const Units u = unitsof(rows);
  const ErrorBudget b = rows.empty() ? ErrorBudget{} : rows.front().budget;
  const double temp = tempfromF(b.tempF, u.temperature) - tempfromF(0, u.temperature);
  return "+/-: 1 sigma of c, from its legs' readings and the error budget the legs share: the\n"
         "temperature probe " +
         shorttext(temp) + " " + unitname(u.temperature) +
         " (alike on every point), the altimeter " + shorttext(altfromft(b.altft, u.altitude)) +
         " " + unitname(u.altitude) +
         " (on a flight's\npoints) and the wind's drift over a point's legs, " +
         shorttext(speedfromkt(b.windkt, u.groundspeed)) + " " + unitname(u.groundspeed) +
         " each way (its own). The CSV\ngives the parts.\n";
}

// A point as the lines under the table name it: by its number ("Point 3" at a line's start),
// or where it came from when it has a source ("card.csv point 3", "flight.csv 10:04:00").
std::string pointname(const CardRow& r, bool opening) {
  if (!r.source.empty()) return r.source;
  return (opening ? "Point " : "") + std::to_string(r.point);
}

// The table of the rows, a column of their configurations where shown, a column of their
// sources where they have them, and the fit of each configuration, headed by its name where
// one is named.
std::string tableof(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits,
                    bool configcolumn) {
  const Units u = unitsof(rows);
  const std::vector<Column> columns = columnsin(u);
  std::string names, units;
  for (const Column& c : columns) {
    names += padded(c.name, c.width) + " ";
    units += padded(c.unit, c.width) + " ";
  }
  int configwidth = characters("config");
  for (const ConfigFit& f : fits)
    configwidth = std::max(configwidth, characters(configlabel(f.config)));
  // Points of several files: where each came from.
  const bool sources =
      std::any_of(rows.begin(), rows.end(), [](const CardRow& r) { return !r.source.empty(); });
  int sourcewidth = characters("source");
  for (const CardRow& r : rows) sourcewidth = std::max(sourcewidth, characters(r.source));
  std::string text = names +
                     (configcolumn ? " " + leftaligned("config", configwidth) + "  " : " ") +
                     (sources ? leftaligned("source", sourcewidth) + "  " : "") + "warning\n";
  text += units.erase(units.find_last_not_of(' ') + 1) + "\n";
  std::string leftout;
  for (const CardRow& row : rows) {
    const CardRow r = inunits(row);
    const double numbers[] = {r.kias, r.c,        r.csigma,    r.kcas,
                              r.ktas, r.windfrom, r.windspeed, r.alt};
    std::string line = padded(std::to_string(r.point), columns[0].width) + " " +
                       padded(std::to_string(r.legs), columns[1].width) + " ";
    for (int i = 0; i < 8; ++i)
      line += celltext(numbers[i], columns[i + 2].width, columns[i + 2].decimals) + " ";
    line += signedtext(r.dh, columns[10].width, columns[10].decimals) + "  ";
    if (configcolumn) line += leftaligned(configlabel(r.config), configwidth) + "  ";
    if (sources) line += leftaligned(r.source, sourcewidth) + "  ";
    line += r.warning;
    text += line.erase(line.find_last_not_of(' ') + 1) + "\n";
    // Under the point, from where its numbers begin.
    const std::string indent(static_cast<std::size_t>(columns[0].width + columns[1].width + 2),
                             ' ');
    for (const std::string& detail : r.details) text += indent + detail + "\n";
    if (!infit(r)) leftout += (leftout.empty() ? "" : ", ") + pointname(r, false);
  }

  text += std::string("\nwind: the direction it blows from, deg, and its speed. dh: ") +
          (u.altitude == AltitudeUnit::m ? "metres" : "feet") +
          " to add to the\n"
          "indicated altitude, the airspeed error taken as all static-source error.\n" +
          (std::any_of(rows.begin(), rows.end(),
                       [](const CardRow& r) { return std::isfinite(r.csigmareadings); })
               ? budgetline(rows)
               : std::string()) +
          "\n";
  const bool named = fits.size() > 1 || !fits.front().config.empty();
  for (std::size_t i = 0; i < fits.size(); ++i) {
    if (named)
      text +=
          (i > 0 ? "\n" : "") + std::string("Configuration ") + configlabel(fits[i].config) + ":\n";
    text += fitlines(fits[i].fit, u);
  }
  if (!leftout.empty())
    text +=
        "Left out of the fit (legs disagree, no fit, implausible, solver error or off the "
        "curve): " +
        std::string(sources ? "" : "point ") + leftout + "\n";
  for (const CardRow& r : rows)
    if (!r.note.empty()) text += pointname(r, true) + ": " + r.note + "\n";
  return text;
}

// The CSV of the rows, each with the band of its configuration's fit.
std::string csvof(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits) {
  const Units u = unitsof(rows);
  const std::string speed = suffix(u.airspeed), alt = u.altitude == AltitudeUnit::m ? "_m" : "_ft";
  const std::string wind = u.groundspeed == SpeedUnit::kt ? "_kt" : suffix(u.groundspeed);
  const bool configs =
      std::any_of(rows.begin(), rows.end(), [](const CardRow& r) { return !r.config.empty(); });
  const bool sources =
      std::any_of(rows.begin(), rows.end(), [](const CardRow& r) { return !r.source.empty(); });
  std::string text =
      (u.airspeed == SpeedUnit::kt ? "point,kias,c,c_sigma,kcas,ktas"
                                   : "point,ias" + speed + ",c" + speed + ",c_sigma" + speed +
                                         ",cas" + speed + ",tas" + speed) +
      ",wind_from,wind" + wind + ",alt" + alt + ",dh" + alt + ",c_fit_sigma" + speed +
      ",c_sigma_readings" + speed + ",c_sigma_wind" + speed + ",c_sigma_shared" + speed +
      ",warning" + (configs ? ",config" : "") + (sources ? ",source" : "") + "\n";
  for (const CardRow& row : rows) {
    const CardRow r = inunits(row);
    // The means of the legs' readings to a decimal more than they were written to; what is
    // computed from them, in full.
    text += std::to_string(r.point) + "," + meantext(r.kias, r.kiasdecimals);
    for (double v : {r.c, r.csigma, r.kcas, r.ktas, r.windfrom, r.windspeed})
      text += "," + fulltext(v);
    text += "," + meantext(r.alt, r.altdecimals);
    for (double v : {r.dh, speedfromkt(fitsigma(fitfor(fits, row.config), row.kias), u.airspeed),
                     r.csigmareadings, r.csigmawind, r.csigmashared})
      text += "," + fulltext(v);
    text += "," + r.warning;
    if (configs) text += "," + csvfield(r.config);
    if (sources) text += "," + csvfield(r.source);
    text += "\n";
  }
  return text;
}

}  // namespace

std::string fitsummary(const CorrectionFit& fit, const Units& units) {
  return fitlines(fit, units);
}

std::string offcurvetext(const std::vector<CardRow>& rows, const CorrectionFit& fit) {
  std::string text;
  for (const OffCurve& o : fit.offcurve)
    if (o.row < rows.size() && !rows[o.row].note.empty())
      text += pointname(rows[o.row], true) + ": " + rows[o.row].note + "\n";
  return text;
}

std::string tablenumber(double v, int decimals) { return celltext(v, 0, decimals); }

std::string tablesigned(double v, int decimals) { return signedtext(v, 0, decimals); }

std::string configlabel(const std::string& config) { return config.empty() ? "(default)" : config; }

std::string cardtable(const std::vector<CardRow>& rows, const CorrectionFit& fit) {
  return tableof(rows, {{"", fit}}, false);
}

std::string cardtable(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits) {
  if (fits.empty()) return cardtable(rows, fitcorrection({}));
  return tableof(rows, fits, fits.size() > 1);
}

std::string cardcsv(const std::vector<CardRow>& rows) { return cardcsv(rows, fitbyconfig(rows)); }

std::string cardcsv(const std::vector<CardRow>& rows, const CorrectionFit& fit) {
  return csvof(rows, {{"", fit}});
}

std::string cardcsv(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits) {
  return csvof(rows, fits);
}

namespace {

// The name of an airspeed's column: KIAS in kt, IAS in another unit.
std::string speedname(const char* name, SpeedUnit unit) {
  return unit == SpeedUnit::kt ? "K" + std::string(name) : std::string(name);
}

// An altitude of the corrections as its column's head gives it: "5000 ft", "1500 m".
std::string altitudetext(double alt, AltitudeUnit unit) {
  return fixedtext(alt, 0, 0) + " " + unitname(unit);
}

}  // namespace

std::string handbooktext(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits) {
  // Without a curve there is no table to explain.
  if (std::none_of(fits.begin(), fits.end(), [](const ConfigFit& f) { return f.fit.degree > 0; }))
    return "No fit, so no handbook table.\n";
  const Units u = unitsof(rows);
  const std::string speed = unitname(u.airspeed), cas = speedname("CAS", u.airspeed);
  const int dhdecimals = decimalsfor(perfoot(u.altitude), 0);
  std::string text = "Handbook table: " + cas + " read from the fitted curve at round " +
                     speedname("IAS", u.airspeed) +
                     " from the slowest to the\n"
                     "fastest point fitted, +/- the curve's 1 sigma. dh: " +
                     unitwords(u.altitude) +
                     " to add to the indicated\n"
                     "altitude at each pressure altitude, the whole airspeed error taken as "
                     "static-source error.\n";
  std::string head =
      padded(speedname("IAS", u.airspeed), 6) + " " + padded(cas, 6) + " " + padded("+/-", 5) + " ";
  std::string units = padded(speed, 6) + " " + padded(speed, 6) + " " + padded(speed, 5) + " ";
  for (const double alt : handbookaltitudes(u.altitude)) {
    head += padded("dh", 8) + " ";
    units += padded(altitudetext(alt, u.altitude), 8) + " ";
  }
  head.erase(head.find_last_not_of(' ') + 1);
  units.erase(units.find_last_not_of(' ') + 1);
  const std::vector<HandbookRow> table = handbook(rows, fits);
  const bool named = fits.size() > 1 || (!fits.empty() && !fits.front().config.empty());
  for (const ConfigFit& f : fits) {
    text += "\n" + (named ? "Configuration " + configlabel(f.config) + ":" : std::string());
    if (f.fit.degree == 0) {
      text += std::string(named ? " no" : "No") + " fit, so no table.\n";
      continue;
    }
    text += (named ? "\n" : "") + head + "\n" + units + "\n";
    for (const HandbookRow& r : table) {
      if (r.config != f.config) continue;
      std::string line = celltext(r.ias, 6, 0) + " " + celltext(r.cas, 6, 1) + " " +
                         celltext(r.cassigma, 5, 2) + " ";
      for (const double dh : r.dh) line += signedtext(dh, 8, dhdecimals) + " ";
      text += line.erase(line.find_last_not_of(' ') + 1) + "\n";
    }
  }
  return text;
}

std::string handbookcsv(const std::vector<CardRow>& rows, const std::vector<ConfigFit>& fits) {
  const Units u = unitsof(rows);
  const std::string speed = suffix(u.airspeed);
  const std::string alt = u.altitude == AltitudeUnit::m ? "_m_" : "_ft_";
  std::string text = u.airspeed == SpeedUnit::kt
                         ? "config,kias,kcas,kcas_sigma"
                         : "config,ias" + speed + ",cas" + speed + ",cas_sigma" + speed;
  for (const double a : handbookaltitudes(u.altitude)) text += ",dh" + alt + fixedtext(a, 0, 0);
  const std::string sigma = u.airspeed == SpeedUnit::kt ? "kcas_sigma" : "cas_sigma";
  const std::string unit = u.airspeed == SpeedUnit::kt ? "_kt" : speed;
  text += "," + sigma + "_readings" + speed + "," + sigma + "_wind" + speed + "," + sigma +
          "_shared" + speed + ",limit" + unit + "\n";
  for (const HandbookRow& r : handbook(rows, fits)) {
    text += csvfield(r.config);
    for (const double v : {r.ias, r.cas, r.cassigma}) text += "," + fulltext(v);
    for (const double dh : r.dh) text += "," + fulltext(dh);
    for (const double v : {r.readings, r.wind, r.shared, r.limit}) text += "," + fulltext(v);
    text += "\n";
  }
  return text;
}

std::string shorttext(double v) {
  std::string text = numbertext(v, 1);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.erase(text.size() - 2);
  return text;
}

std::string iasname(SpeedUnit unit) {
  return unit == SpeedUnit::kt ? "KIAS" : std::string(unitname(unit)) + " IAS";
}

std::string iasrange(double low, double high, SpeedUnit unit) {
  const std::string a = fixedtext(speedfromkt(low, unit), 0, 0),
                    b = fixedtext(speedfromkt(high, unit), 0, 0);
  return (a == b ? a : a + " to " + b) + " " + iasname(unit);
}

std::string unreachedspeeds(const LimitCheck& c, SpeedUnit unit) {
  if (std::isnan(c.asklow)) return "";
  const auto at = [unit](double kt) { return fixedtext(speedfromkt(kt, unit), 0, 0); };
  std::string below, above;
  if (at(c.asklow) != at(c.low)) below = "from " + at(c.asklow) + " to " + at(c.low);
  if (at(c.askhigh) != at(c.high)) above = "from " + at(c.high) + " to " + at(c.askhigh);
  return below + (below.empty() || above.empty() ? "" : " nor ") + above;
}

std::string limittext(const std::vector<LimitCheck>& checks, const Units& u, bool wrapped) {
  const SpeedUnit unit = u.airspeed;
  const std::string name = unitname(unit);
  const auto speed = [unit](double kt, int decimals) {
    return fixedtext(speedfromkt(kt, unit), 0, decimals);
  };
  std::string text = std::string(wrapped ? "Airworthiness limit: t" : "T") +
                     "he system error within 3% of CAS or 5 kt, whichever is greater.\n";
  const bool named = checks.size() > 1 || (!checks.empty() && !checks.front().config.empty());
  bool asked = false;
  for (const LimitCheck& c : checks) {
    asked = asked || !std::isnan(c.asklow);
    std::string line = named ? configlabel(c.config) + ": " : std::string();
    const std::string within = named ? "within" : "Within", over = named ? "over" : "Over",
                      notheld = named ? "not held" : "Not held";
    const bool range = !std::isnan(c.asklow);
    if (c.verdict == LimitVerdict::nofit) {
      line += range ? notheld + " to it: the points do not reach the " +
                          iasrange(c.asklow, c.askhigh, unit) + " asked"
                    : notheld + " to it: no fit";
    } else {
      const std::string numbers = ": largest " + speed(c.error, 1) + " " + name + " (" +
                                  fixedtext(c.percent, 0, 1) + "%) at " + speed(c.at, 0) +
                                  ", 2 sigma " + speed(c.bound, 1) + " " + name;
      const std::string allowed = " (" + speed(c.allowed, 1) + " allowed)";
      switch (c.verdict) {
        case LimitVerdict::within:
          line += within + " 3% or 5 kt from " + iasrange(c.low, c.high, unit) + numbers;
          break;
        case LimitVerdict::notshown:
          line += within + " 3% or 5 kt from " + iasrange(c.low, c.high, unit) +
                  ", not at 2 sigma" + numbers + allowed;
          break;
        case LimitVerdict::over:
          line += over + " 3% or 5 kt from " + iasrange(c.overlow, c.overhigh, unit) + numbers +
                  allowed;
          break;
        case LimitVerdict::nofit:
          break;
      }
    }
    // A line too long for a terminal goes on below, its numbers indented.
    if (wrapped && characters(line) > textwidth) {
      const std::size_t at = line.find(": largest");
      if (at != std::string::npos) line.replace(at, 2, ":\n  ");
    }
    if (range && c.verdict != LimitVerdict::nofit) {
      const std::string missing = unreachedspeeds(c, unit);
      line += "\n  asked " + iasrange(c.asklow, c.askhigh, unit) +
              (missing.empty() ? ", all flown" : ": the points do not reach " + missing);
    }
    text += line + "\n";
  }
  const char* const breaking = wrapped ? "\n" : " ";
  if (!asked)
    text += std::string(
                "The rule asks for 1.3 VS1 to VNE flaps up and to VFE flaps down; only the "
                "speeds") +
            breaking + "flown are held to it above.\n";
  text += std::string(
              "Vestrel's c includes the airspeed indicator's own error, which the rule "
              "leaves out:") +
          breaking + "a pass is conservative.\n";
  return text;
}

}  // namespace vestrel
