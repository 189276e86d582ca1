#include "card/columns.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/text.h"
#include "files/textinput.h"

namespace vestrel {

using namespace cardcolumn;

namespace {

// The names a card gives its columns, each with the unit of its numbers.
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

// The name of a quantity's column in a unit: gs_mph for the ground speed in mph.
std::string_view nameof(Quantity q, int unit) {
  for (const ColumnName& c : columnnames)
    if (c.quantity == q && c.unit == unit) return c.name;
  return {};
}

// The sigma's column in the unit of a reading's column: gs_sd_mph for gs_mph.
std::string sigmaname(const ColumnName& reading) {
  return std::string(nameof(reading.quantity == gs ? gssd : iassd, reading.unit));
}

// The columns of quantities: "point,leg,kias (or ias_mph, ias_kmh),...".
std::string columnlist(const std::vector<Quantity>& quantities, const ColumnLayout& layout) {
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

std::string orlist(const std::vector<std::string_view>& names) { return listof(names, " or "); }

// The quantity whose unit a sigma's column takes, or the quantity itself.
Quantity unitquantity(Quantity q) { return q == gssd ? gs : q == iassd ? ias : q; }

bool speedquantity(Quantity q) { return q == ias || q == gs || q == iassd || q == gssd; }

ColumnRange baserange(Quantity q) {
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

std::string rangetext(const ColumnRange& r) {
  return (r.low == 0 ? "0" : fixedtext(r.low, 0, r.decimals)) + " to " +
         fixedtext(r.high, 0, r.decimals) + " " + r.unit;
}

// Each line of text as a comment line of a card.
std::string commentlines(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out += end == at ? std::string("#\n") : "# " + text.substr(at, end - at) + "\n";
    at = end + 1;
  }
  return out;
}

// A value of a leg in units, to the decimals the form gives it there; an empty cell where it
// is not finite.
std::string valuetext(double base, Quantity q, const Units& units) {
  if (!std::isfinite(base)) return {};
  switch (q) {
    case ias:
    case gs: {
      const SpeedUnit u = q == ias ? units.airspeed : units.groundspeed;
      return numbertext(speedfromkt(base, u), decimalsfor(perknot(u), cardspeeddecimals));
    }
    case oat:
      return numbertext(tempfromF(base, units.temperature),
                        decimalsfor(perdegreeF(units.temperature), cardtempdecimals));
    case alt:
      return numbertext(altfromft(base, units.altitude),
                        decimalsfor(perfoot(units.altitude), cardaltdecimals));
    default:
      return numbertext(base, cardtrackdecimals);
  }
}

// A leg's sigma to cardsigmadecimals; an empty cell, the reading model's, where it has none.
std::string sigmatext(double sigma) {
  return std::isfinite(sigma) ? fixedtext(sigma, 0, cardsigmadecimals) : std::string();
}

}  // namespace

const ColumnLayout& cardlayout() {
  static const ColumnLayout layout{{std::begin(columnnames), std::end(columnnames)},
                                   {point, leg, ias, gs, track, oat, alt},
                                   {gssd, tracksd, iassd}};
  return layout;
}

std::vector<std::string_view> namesof(Quantity q, const ColumnLayout& layout) {
  std::vector<std::string_view> names;
  for (const ColumnName& c : layout.names)
    if (c.quantity == q) names.push_back(c.name);
  return names;
}

std::string cardheader(const ColumnLayout& layout) { return columnlist(layout.needed, layout); }

std::string optionalcolumns(const ColumnLayout& layout) {
  return columnlist(layout.optional, layout) + (layout.optional.empty() ? "" : ",") +
         std::string(configcolumn);
}

ColumnRange rangeof(const ColumnName& column) {
  const ColumnRange base = baserange(column.quantity);
  const auto outward = [](double low, double high, double perbase, int decimals) {
    const int d = decimalsfor(perbase, decimals);
    return std::pair(roundedout(low, d, false), roundedout(high, d, true));
  };
  if (column.unit == 0) return base;
  if (speedquantity(column.quantity)) {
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

std::string rangetext(const ColumnName& column) {
  std::string text = rangetext(rangeof(column));
  if (column.unit != 0) text += " (" + rangetext(baserange(column.quantity)) + ")";
  return text;
}

double basevalue(const ColumnName& column, double v) {
  if (speedquantity(column.quantity)) return speedtokt(v, static_cast<SpeedUnit>(column.unit));
  if (column.quantity == oat) return temptoF(v, static_cast<TemperatureUnit>(column.unit));
  if (column.quantity == alt) return alttoft(v, static_cast<AltitudeUnit>(column.unit));
  return v;
}

std::string namefault(std::string_view name, std::size_t most) {
  if (std::string fault = textfault(name); !fault.empty()) return fault;
  const auto characters = std::count_if(name.begin(), name.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xc0) != 0x80;  // not a continuation byte
  });
  if (static_cast<std::size_t>(characters) > most)
    return "is longer than " + std::to_string(most) + " characters";
  return "";
}

std::string configfault(std::string_view name) {
  if (std::string fault = namefault(name, cardconfiglength); !fault.empty()) return fault;
  if (!name.empty() && std::string_view("=+-@").find(name.front()) != std::string_view::npos)
    return std::string("begins with '") + name.front() +
           "', which a spreadsheet takes for a formula";
  return "";
}

std::string configcellfault(std::string_view field) {
  const std::string fault = configfault(field);
  return fault.empty() ? fault : std::string(configcolumn) + " " + quoted(field) + " " + fault;
}

bool readcolumnheader(Faults& faults, const std::vector<HeaderName>& header, ColumnHeader& h,
                      const ColumnLayout& layout) {
  h.at.fill(-1);
  h.named.fill(nullptr);
  h.config = -1;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const int column = header[i].column;
    const std::string name = lowercase(header[i].name);
    if (name == configcolumn) {
      if (h.config >= 0)
        faults.add(column, "column " + name + " is named twice");
      else
        h.config = static_cast<int>(i);
      continue;
    }
    const auto known = std::find_if(layout.names.begin(), layout.names.end(),
                                    [&](const ColumnName& c) { return c.name == name; });
    if (known == layout.names.end()) {
      faults.add(column, "unknown column " + quoted(header[i].name) + ": the header names " +
                             cardheader(layout) + ", and may name " + optionalcolumns(layout));
      continue;
    }
    const Quantity q = known->quantity;
    if (h.named[q] == &*known) {
      faults.add(column, "column " + name + " is named twice");
    } else if (h.named[q] != nullptr) {
      faults.add(column, "both " + std::string(h.named[q]->name) + " and " + name + ": give the " +
                             nouns[q] + " once");
    } else {
      h.at[q] = static_cast<int>(i);
      h.named[q] = &*known;
    }
  }
  for (const Quantity q : layout.needed)
    if (h.at[q] < 0) faults.add(0, "no column " + orlist(namesof(q, layout)));
  // A sigma is in the unit of the readings it belongs to, as its name says.
  for (int q = requiredcount; q < sigmaend; ++q) {
    const Quantity of = unitquantity(static_cast<Quantity>(q));
    if (h.named[q] != nullptr && of != q && h.named[of] != nullptr &&
        h.named[q]->unit != h.named[of]->unit)
      faults.add(header[static_cast<std::size_t>(h.at[q])].column,
                 std::string(h.named[q]->name) + " is not in the unit of " +
                     std::string(h.named[of]->name) + ": name it " + sigmaname(*h.named[of]));
  }
  return !faults.any();
}

Units headerunits(const ColumnHeader& h) {
  Units u;
  u.airspeed = static_cast<SpeedUnit>(h.named[ias]->unit);
  if (h.named[gs]) u.groundspeed = static_cast<SpeedUnit>(h.named[gs]->unit);
  u.temperature = static_cast<TemperatureUnit>(h.named[oat]->unit);
  u.altitude = static_cast<AltitudeUnit>(h.named[alt]->unit);
  return u;
}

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
    text += (q > 0 ? "," : "") + std::string(nameof(static_cast<Quantity>(q), unitof[q]));
  return text;
}

std::string cardtext(const std::vector<CardPoint>& points, const Units& units, bool sigmas,
                     const CardComments& comments) {
  std::string out = commentlines(comments.head) + cardheaderrow(units);
  if (sigmas)
    out += "," + std::string(nameof(gssd, static_cast<int>(units.groundspeed))) + "," +
           std::string(nameof(tracksd, 0)) + "," +
           std::string(nameof(iassd, static_cast<int>(units.airspeed)));
  const bool configs = std::any_of(points.begin(), points.end(),
                                   [](const CardPoint& p) { return !p.config.empty(); });
  if (configs) out += "," + std::string(configcolumn);
  out += "\n";
  for (std::size_t p = 0; p < points.size(); ++p) {
    const CardPoint& point = points[p];
    if (p < comments.points.size()) out += commentlines(comments.points[p]);
    for (std::size_t k = 0; k < point.legs.size(); ++k) {
      const LegObservation& l = point.legs[k];
      if (p < comments.legs.size() && k < comments.legs[p].size())
        out += commentlines(comments.legs[p][k]);
      out += std::to_string(point.point) + "," + std::to_string(point.legnumbers[k]);
      const double values[] = {l.kias, l.groundspeed, l.track, l.tempF, l.pressAlt};
      for (int q = ias; q < requiredcount; ++q)
        out += "," + valuetext(values[q - ias], static_cast<Quantity>(q), units);
      if (sigmas) {
        out += "," + sigmatext(speedfromkt(l.sigma.groundspeed, units.groundspeed)) + "," +
               sigmatext(l.sigma.track) + "," +
               sigmatext(speedfromkt(l.sigma.kias, units.airspeed));
      }
      if (configs) out += "," + point.config;
      out += "\n";
    }
  }
  return out + commentlines(comments.tail);
}

}  // namespace vestrel
