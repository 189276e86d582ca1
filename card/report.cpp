#include "card/report.h"

#include <charconv>
#include <cmath>

#include "solver/solver.h"

namespace vestrel {

namespace {

// One column of the table: two header lines over numbers of width and decimals.
struct Column {
  const char* name;
  const char* unit;
  int width;
  int decimals;
};

constexpr Column columns[] = {{"point", "", 5, 0},  {"legs", "", 4, 0},     {"KIAS", "kt", 6, 1},
                              {"c", "kt", 6, 2},    {"+/-", "kt", 5, 2},    {"KCAS", "kt", 6, 1},
                              {"KTAS", "kt", 6, 1}, {"wind", "from", 5, 0}, {"wind", "kt", 5, 1},
                              {"alt", "ft", 6, 0},  {"dh", "ft", 5, 0}};

std::string padded(const std::string& text, int width) {
  return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, ' ') + text;
}

// A number as printf's %.17g writes it in the C locale, enough to read back the same
// double; nan without a sign.
std::string fulltext(double v) {
  if (std::isnan(v)) return "nan";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17).ptr;
  return std::string(text, end);
}

// dh with its sign, as the altimeter correction is read: "+" to add, "-" to take off; a
// correction that rounds to nothing is a plain "0".
std::string signedtext(double v, int width) {
  std::string digits = fixedtext(v, 0, 0);
  if (digits == "-0") digits = "0";
  return padded(v > 0 && digits != "0" ? "+" + digits : digits, width);
}

}  // namespace

std::string cardtable(const std::vector<CardRow>& rows, const CorrectionFit& fit) {
  std::string names, units;
  for (const Column& c : columns) {
    names += padded(c.name, c.width) + " ";
    units += padded(c.unit, c.width) + " ";
  }
  std::string text = names + " warning\n";
  text += units.erase(units.find_last_not_of(' ') + 1) + "\n";
  std::string leftout;
  for (const CardRow& r : rows) {
    const double numbers[] = {r.kias, r.c,        r.csigma,    r.kcas,
                              r.ktas, r.windfrom, r.windspeed, r.alt};
    std::string line = padded(std::to_string(r.point), columns[0].width) + " " +
                       padded(std::to_string(r.legs), columns[1].width) + " ";
    for (int i = 0; i < 8; ++i)
      line += fixedtext(numbers[i], columns[i + 2].width, columns[i + 2].decimals) + " ";
    line += signedtext(r.dh, columns[10].width) + "  " + r.warning;
    text += line.erase(line.find_last_not_of(' ') + 1) + "\n";
    if (!r.fitted) leftout += (leftout.empty() ? "" : ", ") + std::to_string(r.point);
  }

  text +=
      "\nwind: the direction it blows from, deg, and its speed. dh: feet to add to the\n"
      "indicated altitude, the airspeed error taken as all static-source error.\n\n";
  if (fit.degree == 0) {
    text += "No fit: the usable points give fewer than two speeds.\n";
  } else {
    text += "Fit over " + std::to_string(fit.points) + " points, " + fixedtext(fit.kiaslow, 0, 0) +
            " to " + fixedtext(fit.kiashigh, 0, 0) + " KIAS: " + fitequation(fit) + " kt\n";
    if (std::isnan(fit.fstatistic))
      text +=
          "(a line: a quadratic is tried from " + std::to_string(quadraticpoints) + " points up)\n";
    else
      text += std::string(fit.degree == 2 ? "(a quadratic" : "(a line") +
              ": F of the squared term " + fixedtext(fit.fstatistic, 0, 1) +
              (fit.degree == 2 ? " above" : ", not above") + " its 5% point " +
              fixedtext(fit.fcritical, 0, 2) + ")\n";
  }
  if (!leftout.empty())
    text += "Left out of the fit (legs disagree, no fit, implausible or solver error): point " +
            leftout + "\n";
  for (const CardRow& r : rows)
    if (!r.note.empty()) text += "Point " + std::to_string(r.point) + ": " + r.note + "\n";
  return text;
}

std::string cardcsv(const std::vector<CardRow>& rows) {
  std::string text = "point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,warning\n";
  for (const CardRow& r : rows) {
    text += std::to_string(r.point);
    for (double v : {r.kias, r.c, r.csigma, r.kcas, r.ktas, r.windfrom, r.windspeed, r.alt, r.dh})
      text += "," + fulltext(v);
    text += "," + r.warning + "\n";
  }
  return text;
}

}  // namespace vestrel
