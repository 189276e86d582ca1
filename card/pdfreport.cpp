#include "card/pdfreport.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "card/handbook.h"
#include "card/plot.h"
#include "card/report.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

// The page, in points (1/72 in): the painter is scaled to them, fonts sized in them.
constexpr double reportresolution = 600;  // dots per inch the writer draws at
constexpr double marginmm = 15;           // each side of the page, mm
constexpr int titlesize = 16, headingsize = 11, bodysize = 9, tablesize = 8, headersize = 7;
constexpr double tableline = 10;        // pt from one row of a table to the next
constexpr double columngap = 18;        // pt between the two columns of handbook tables
constexpr double plotleast = 0.22;      // of the page's height, the plot's at least
constexpr double plotaspect = 0.72;     // its height to its width, at most
constexpr double plotwidthpx = 840;     // the plot is painted this wide, then scaled to the page
constexpr double pagenumberwidth = 60;  // pt of "page N of M" at the running header's right
constexpr int bandsteps = 200;          // the band is read at this many steps over its range
constexpr QRgb ink = 0xff202020;
constexpr double nospacing = 0.05;  // pt between letters
constexpr QRgb rulecolour = 0xffb0b0b0;
const QChar ellipsis(0x2026);

QFont fontof(int size, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(size);
  font.setBold(bold);
  // Spaced however little, letters are never joined into a ligature: "fl" stays two letters
  // for a search or a copy.
  font.setLetterSpacing(QFont::AbsoluteSpacing, nospacing);
  return font;
}

QString qstring(const std::string& s) { return QString::fromStdString(s); }

// A text of the plot's kind: minus signs for hyphens, a squared term as the plot writes it.
QString mathtext(const std::string& s) {
  return qstring(s)
      .replace(QStringLiteral("^2"), QStringLiteral("\u00b2"))
      .replace(QLatin1Char('-'), QChar(0x2212));
}

// The lines of text at width in font, broken between words only, at most most of them: where
// the words need more, the last line keeps those that fit with an ellipsis after them. A word
// wider than a line alone is elided, as nothing else can hold it.
QStringList wrapped(const QString& text, const QFont& font, double width, int most) {
  const QFontMetricsF metrics(font);
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList lines;
  QString line;
  for (int i = 0; i < words.size(); ++i) {
    const QString longer = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
    if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
      line = longer;
      continue;
    }
    if (lines.size() + 1 == most) {
      // The last line: the words that fit before the ellipsis.
      while (line.contains(QLatin1Char(' ')) && metrics.horizontalAdvance(line + ellipsis) > width)
        line.truncate(line.lastIndexOf(QLatin1Char(' ')));
      lines << metrics.elidedText(line + ellipsis, Qt::ElideRight, width);
      return lines;
    }
    lines << metrics.elidedText(line, Qt::ElideRight, width);
    line = words[i];
  }
  if (!line.isEmpty()) lines << metrics.elidedText(line, Qt::ElideRight, width);
  return lines;
}

// One column of a table: its head in two lines, its width in pt, its alignment.
struct Column {
  QString name, unit;
  double width;
  Qt::Alignment align;
};

// Writes down the page from a top line: texts, paragraphs and tables, each below the last.
struct Writer {
  QPainter& painter;
  double left, width;
  double y;

  // A line of text in font, cut with an ellipsis to the width; the height it took.
  void line(const QString& text, const QFont& font, double indent = 0) {
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width - indent);
    painter.drawText(QPointF(left + indent, y + metrics.ascent()), shown);
    y += metrics.lineSpacing();
  }
  // Text wrapped at the width's words.
  void paragraph(const QString& text, const QFont& font) {
    painter.setFont(font);
    const QRectF box(left, y, width, 10000);
    QRectF used;
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text, &used);
    y += used.height();
  }
  double paragraphheight(const QString& text, const QFont& font) const {
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text)
        .height();
  }
  void space(double pt) { y += pt; }
  void rule() {
    painter.setPen(QPen(QColor::fromRgba(rulecolour), 0.5));
    painter.drawLine(QPointF(left, y), QPointF(left + width, y));
    painter.setPen(QPen(QColor::fromRgba(ink)));
  }
};

// One row of a table at x, y (its top), the cells in the columns.
void tablerow(QPainter& painter, double x, double y, const std::vector<Column>& columns,
              const std::vector<QString>& cells, const QFont& font) {
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  for (std::size_t i = 0; i < columns.size() && i < cells.size(); ++i) {
    const Column& c = columns[i];
    const double pad = 3;
    const QString text = metrics.elidedText(cells[i], Qt::ElideRight, c.width - pad);
    painter.drawText(QRectF(x, y, c.width - (c.align & Qt::AlignRight ? pad : 0), tableline),
                     c.align | Qt::AlignVCenter, text);
    x += c.width;
  }
}

double widthof(const std::vector<Column>& columns) {
  double w = 0;
  for (const Column& c : columns) w += c.width;
  return w;
}

void tablehead(QPainter& painter, double x, double& y, const std::vector<Column>& columns) {
  std::vector<QString> names, units;
  for (const Column& c : columns) names.push_back(c.name), units.push_back(c.unit);
  tablerow(painter, x, y, columns, names, fontof(tablesize, true));
  tablerow(painter, x, y + tableline, columns, units, fontof(tablesize));
  y += 2 * tableline;
  painter.setPen(QPen(QColor::fromRgba(rulecolour), 0.5));
  painter.drawLine(QPointF(x, y), QPointF(x + widthof(columns), y));
  painter.setPen(QPen(QColor::fromRgba(ink)));
}

Units unitsof(const ReportInput& in) { return in.rows.empty() ? Units{} : in.rows[0].units; }

// "KIAS" in kt, "IAS" in another unit.
QString speedname(const char* name, SpeedUnit unit) {
  return (unit == SpeedUnit::kt ? QStringLiteral("K") : QString()) + QLatin1String(name);
}

bool named(const std::vector<ConfigFit>& fits) {
  return fits.size() > 1 || (!fits.empty() && !fits.front().config.empty());
}

// The title of the pages: the report's, or a plain one.
QString titletext(const ReportInput& in) {
  return in.title.empty() ? QStringLiteral("Airspeed calibration") : qstring(reporttitle(in.title));
}

// The airplane in a line: its registration, type and serial, those given.
QString airplaneline(const AirplaneIdentity& a) {
  QStringList parts;
  if (!a.aircraft.empty()) parts << qstring(a.aircraft);
  if (!a.type.empty()) parts << qstring(a.type);
  if (!a.serial.empty()) parts << QStringLiteral("s/n ") + qstring(a.serial);
  return parts.join(QStringLiteral(" \u00b7 "));
}

// The running header of every page: the whole title in small type, "page N of M" at the
// right of its first line, the airplane below, a rule under them. Its height, the same on
// every page; drawn where painter is given.
double runningheader(QPainter* painter, const QRectF& page, const ReportInput& in, int number,
                     int pages) {
  const QFont small = fontof(headersize), bold = fontof(headersize, true);
  const QFontMetricsF metrics(small);
  const double line = metrics.lineSpacing();
  // A title's 200 bytes take two lines of this type, or three of the widest letters (200 of
  // "W"): four hold it whole; a wider letter's past them is elided.
  const QStringList title = wrapped(titletext(in), bold, page.width() - pagenumberwidth, 4);
  const QString airplane = airplaneline(in.airplane);
  const double height = line * (title.size() + (airplane.isEmpty() ? 0 : 1)) + 4;
  if (!painter) return height + 6;
  double y = page.top();
  painter->setFont(bold);
  for (const QString& l : title) {
    painter->drawText(QPointF(page.left(), y + metrics.ascent()), l);
    y += line;
  }
  painter->setFont(small);
  painter->drawText(QRectF(page.right() - pagenumberwidth, page.top(), pagenumberwidth, line),
                    Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("page %1 of %2").arg(number).arg(pages));
  if (!airplane.isEmpty()) {
    painter->drawText(QPointF(page.left(), y + metrics.ascent()),
                      metrics.elidedText(airplane, Qt::ElideRight, page.width()));
    y += line;
  }
  Writer w{*painter, page.left(), page.width(), page.top() + height};
  w.rule();
  return height + 6;
}

// The handbook tables of every configuration, in two columns from top down to bottom; a
// table that goes on in the next column repeats its head. Rows past the bottom of the second
// column are counted in a last line.
double handbooktables(QPainter& painter, const ReportInput& in, double left, double top,
                      double width, double bottom) {
  const Units u = unitsof(in);
  const QString speed = QLatin1String(unitname(u.airspeed));
  const int dhdecimals = decimalsfor(perfoot(u.altitude), 0);
  const double columnwidth = (width - columngap) / 2;
  std::vector<Column> columns = {{speedname("IAS", u.airspeed), speed, 0.14, Qt::AlignRight},
                                 {speedname("CAS", u.airspeed), speed, 0.16, Qt::AlignRight},
                                 {QStringLiteral("\u00b1 1\u03c3"), speed, 0.16, Qt::AlignRight}};
  for (const double alt : handbookaltitudes(u.altitude))
    columns.push_back({QStringLiteral("dh at"),
                       qstring(fixedtext(alt, 0, 0)) + " " + QLatin1String(unitname(u.altitude)),
                       0.18, Qt::AlignRight});
  for (Column& c : columns) c.width *= columnwidth;

  const std::vector<HandbookRow> table = handbook(in.rows, in.fits);
  const bool withnames = named(in.fits);
  // Tables side by side where they would fill one column to past its half: the second
  // column starts with the first table that begins below half of all their lines, or within
  // a line of it.
  double lines = 0;
  for (const ConfigFit& f : in.fits) {
    const auto rows = std::count_if(table.begin(), table.end(),
                                    [&f](const HandbookRow& r) { return r.config == f.config; });
    lines += (withnames ? 1 : 0) + (rows > 0 ? 2 + rows : 1) + 0.5;
  }
  const double half = top + lines / 2 * tableline;
  int column = 0;
  double y = top, lowest = top;
  const double last = bottom - tableline;  // room for the line that counts what is cut
  std::size_t cut = 0;
  bool full = false;
  const auto x = [&] { return left + column * (columnwidth + columngap); };
  // Room for lines more in this column, or else the next column; false when none is left.
  const auto room = [&](int lines) {
    if (y + lines * tableline <= last) return true;
    if (column == 1) return false;
    column = 1;
    y = top;
    return true;
  };
  for (const ConfigFit& f : in.fits) {
    std::vector<const HandbookRow*> rows;
    for (const HandbookRow& r : table)
      if (r.config == f.config) rows.push_back(&r);
    if (full) {
      cut += rows.size();
      continue;
    }
    if (column == 0 && y > top && y + tableline >= half) column = 1, y = top;
    if (y > top) y += tableline / 2;
    const QString name = withnames ? qstring(configlabel(f.config)) : QString();
    if (rows.empty()) {
      if (!room(1)) {
        full = true;
        continue;
      }
      tablerow(painter, x(), y, {{QString(), QString(), columnwidth, Qt::AlignLeft}},
               {withnames ? name + QStringLiteral(": no fit, so no table")
                          : QStringLiteral("No fit, so no table.")},
               fontof(tablesize));
      y += tableline;
      lowest = std::max(lowest, y);
      continue;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bool head = i == 0 || y + tableline > last;
      if (head && !room((withnames ? 1 : 0) + 2 + 1)) {
        full = true;
        cut += rows.size() - i;
        break;
      }
      if (head) {
        if (withnames) {
          tablerow(painter, x(), y, {{QString(), QString(), columnwidth, Qt::AlignLeft}},
                   {i == 0 ? name : name + QStringLiteral(" (continued)")},
                   fontof(tablesize, true));
          y += tableline;
        }
        tablehead(painter, x(), y, columns);
      }
      const HandbookRow& r = *rows[i];
      std::vector<QString> cells = {qstring(tablenumber(r.ias, 0)), qstring(tablenumber(r.cas, 1)),
                                    qstring(tablenumber(r.cassigma, 2))};
      for (const double dh : r.dh) cells.push_back(qstring(tablesigned(dh, dhdecimals)));
      tablerow(painter, x(), y, columns, cells, fontof(tablesize));
      y += tableline;
      lowest = std::max(lowest, y);
    }
    lowest = std::max(lowest, y);
  }
  if (cut > 0) {
    tablerow(painter, left, bottom - tableline, {{QString(), QString(), width, Qt::AlignLeft}},
             {QStringLiteral("%1 more rows of the handbook table do not fit here: its CSV holds "
                             "every row.")
                  .arg(cut)},
             fontof(tablesize));
    lowest = bottom;
  }
  return lowest;
}

// The band of a fit in its unit over the speeds it spans: its least and largest one sigma,
// and the largest of each part.
struct BandSpan {
  double least = HUGE_VAL, most = 0;
  std::array<double, bandparts> parts{};
};

BandSpan bandspan(const CorrectionFit& shown) {
  BandSpan b;
  for (int k = 0; k <= bandsteps; ++k) {
    const double x = shown.kiaslow + (shown.kiashigh - shown.kiaslow) * k / bandsteps;
    const double s = fitsigma(shown, x);
    b.least = std::min(b.least, s), b.most = std::max(b.most, s);
    for (std::size_t p = 0; p < bandparts; ++p)
      b.parts[p] = std::max(b.parts[p], fitsigma(shown, x, static_cast<BandPart>(p)));
  }
  return b;
}

// A configuration's curve in plain words: "c = ... kt, a quadratic through 8 points from 60 to
// 130 KIAS; band ± 0.27 to 0.45 kt, 1 sigma (at most: readings 0.30, wind drift 0.19, shared
// 0.28)".
QString curvewords(const CorrectionFit& fit, const Units& u) {
  if (fit.degree == 0)
    return QStringLiteral("No fit: the usable points give fewer than two speeds.");
  const CorrectionFit shown = fitinunit(fit, u.airspeed);
  const QString unit = QLatin1String(unitname(u.airspeed));
  const auto number = [](double v) { return qstring(fixedtext(v, 0, 2)); };
  QString text = mathtext(fitequation(fit, u.airspeed)) + QLatin1Char(' ') + unit +
                 (fit.degree == 2 ? QStringLiteral(", a quadratic through %1 points from ")
                                  : QStringLiteral(", a line through %1 points from "))
                     .arg(fit.points) +
                 qstring(iasrange(fit.kiaslow, fit.kiashigh, u.airspeed));
  if (!fit.offcurve.empty())
    text += QStringLiteral(" (%1 off the curve left out)").arg(fit.offcurve.size());
  const BandSpan b = bandspan(shown);
  const QString least = number(b.least), most = number(b.most);
  text += QStringLiteral("; band \u00b1 ") +
          (least == most ? most : least + QStringLiteral(" to ") + most) + QLatin1Char(' ') + unit +
          QStringLiteral(", 1 sigma (at most: readings ") +
          number(b.parts[static_cast<std::size_t>(BandPart::readings)]);
  if (b.parts[static_cast<std::size_t>(BandPart::wind)] > 0 ||
      b.parts[static_cast<std::size_t>(BandPart::shared)] > 0)
    text += QStringLiteral(", wind drift ") +
            number(b.parts[static_cast<std::size_t>(BandPart::wind)]) +
            QStringLiteral(", shared ") +
            number(b.parts[static_cast<std::size_t>(BandPart::shared)]);
  if (fit.sigmascale > 1)
    text += QStringLiteral(", scaled by the points' scatter x ") +
            qstring(fixedtext(fit.sigmascale, 0, 2));
  return text + QStringLiteral(").");
}

// A configuration held to the airworthiness rule, in plain words: pass, not shown or over,
// then its numbers.
QString limitwords(const LimitCheck& c, const Units& u) {
  const SpeedUnit unit = u.airspeed;
  const QString name = QLatin1String(unitname(unit));
  const auto speed = [unit](double kt) { return qstring(fixedtext(speedfromkt(kt, unit), 0, 1)); };
  const bool asked = !std::isnan(c.asklow);
  if (c.verdict == LimitVerdict::nofit)
    return asked ? QStringLiteral("Not shown: the points do not reach the ") +
                       qstring(iasrange(c.asklow, c.askhigh, unit)) + QStringLiteral(" asked.")
                 : QStringLiteral("Not shown: no fit.");
  const QString numbers =
      QStringLiteral("the largest system error is ") + speed(c.error) + QLatin1Char(' ') + name +
      QStringLiteral(" (") + qstring(fixedtext(c.percent, 0, 1)) + QStringLiteral("% of CAS) at ") +
      qstring(iasrange(c.at, c.at, unit)) + QStringLiteral(", ") + speed(c.bound) +
      QLatin1Char(' ') + name + QStringLiteral(" with 2 sigma, ") + speed(c.allowed) +
      QLatin1Char(' ') + name + QStringLiteral(" allowed");
  const QString held = qstring(iasrange(c.low, c.high, unit));
  const QString missing = qstring(unreachedspeeds(c, unit));
  const QString unreached =
      missing.isEmpty() ? QString()
                        : QStringLiteral(" Not shown ") + missing +
                              QStringLiteral(" of the speeds asked: the points do not reach them.");
  switch (c.verdict) {
    case LimitVerdict::within:
      if (!missing.isEmpty())
        return QStringLiteral("Pass where flown, ") + held + QStringLiteral(": ") + numbers +
               QLatin1Char('.') + unreached;
      return (asked
                  ? QStringLiteral("Pass over the ") + held + QStringLiteral(" asked: ")
                  : QStringLiteral("Pass over the speeds flown, ") + held + QStringLiteral(": ")) +
             numbers + QLatin1Char('.');
    case LimitVerdict::notshown:
      return QStringLiteral("Not shown: within from ") + held +
             QStringLiteral(", but not with 2 sigma: ") + numbers + QLatin1Char('.') + unreached;
    case LimitVerdict::over:
      return QStringLiteral("Over from ") + qstring(iasrange(c.overlow, c.overhigh, unit)) +
             QStringLiteral(": ") + numbers + QLatin1Char('.') + unreached;
    case LimitVerdict::nofit:
      break;
  }
  return QString();
}

const QString limitlead = QStringLiteral(
    "The system error, position error included, held to \u201c3% of CAS or 5 kt, whichever is "
    "greater\u201d, the rule for light airplanes from 1.3 VS1 to VNE flaps up and to VFE flaps "
    "down.");
const QString limitnote = QStringLiteral(
    "Vestrel's correction c includes the airspeed indicator's own error, which the rule leaves "
    "out: a pass is conservative.");
const QString limitunasked =
    QStringLiteral("The speeds the rule asks for were not given: only those flown are held to it.");

// The paragraphs under a heading on page 1, one a configuration, its name first where named.
struct Said {
  QString name, text;
};

std::vector<Said> curvesaid(const ReportInput& in) {
  std::vector<Said> said;
  for (const ConfigFit& f : in.fits)
    said.push_back({named(in.fits) ? qstring(configlabel(f.config)) : QString(),
                    curvewords(f.fit, unitsof(in))});
  return said;
}

std::vector<Said> limitsaid(const ReportInput& in) {
  std::vector<Said> said;
  const bool withnames =
      in.limits.size() > 1 || (!in.limits.empty() && !in.limits[0].config.empty());
  for (const LimitCheck& c : in.limits)
    said.push_back(
        {withnames ? qstring(configlabel(c.config)) : QString(), limitwords(c, unitsof(in))});
  return said;
}

// Paragraphs, each its name before it where it has one; their height, drawn where painter is
// given.
double saidblock(QPainter* painter, QPainter& measure, double left, double width, double y,
                 const std::vector<Said>& said) {
  const QFont body = fontof(tablesize);
  Writer w{painter ? *painter : measure, left, width, y};
  for (const Said& s : said) {
    const QString text = s.name.isEmpty() ? s.text : s.name + QStringLiteral(": ") + s.text;
    if (painter)
      w.paragraph(text, body);
    else
      w.y += w.paragraphheight(text, body);
    w.space(2);
  }
  return w.y - y;
}

// The block of the airplane: two columns of a label and its value, a value not given a line
// to write it on.
double identityblock(QPainter& painter, const ReportInput& in, double left, double width,
                     double top) {
  std::string dates;
  for (const std::string& d : in.dates) dates += (dates.empty() ? "" : ", ") + d;
  std::vector<std::pair<QString, QString>> parts;
  for (const IdentityField& field : identityfields)
    parts.push_back({QLatin1String(field.label), qstring(in.airplane.*field.member)});
  parts.push_back({QStringLiteral("Flown"), qstring(dates)});
  const std::size_t half = (parts.size() + 1) / 2;
  const double columnwidth = (width - columngap) / 2;
  const QFont label = fontof(tablesize, true), value = fontof(bodysize);
  const QFontMetricsF metrics(value);
  double identitylabel = 0;
  for (const auto& part : parts)
    identitylabel = std::max(identitylabel, QFontMetricsF(label).horizontalAdvance(part.first) + 8);
  double y = top;
  for (std::size_t row = 0; row < half; ++row) {
    double height = metrics.lineSpacing();
    for (std::size_t column = 0; column < 2; ++column) {
      const std::size_t i = row + column * half;
      if (i >= parts.size()) continue;
      const double x = left + column * (columnwidth + columngap);
      painter.setFont(label);
      painter.drawText(QRectF(x, y, identitylabel, metrics.lineSpacing()),
                       Qt::AlignLeft | Qt::AlignVCenter, parts[i].first);
      const double valuewidth = columnwidth - identitylabel;
      if (parts[i].second.isEmpty()) {
        painter.setPen(QPen(QColor::fromRgba(rulecolour), 0.5));
        const double base = y + metrics.lineSpacing() - 1;
        painter.drawLine(QPointF(x + identitylabel, base), QPointF(x + columnwidth, base));
        painter.setPen(QPen(QColor::fromRgba(ink)));
        continue;
      }
      const QStringList lines = wrapped(parts[i].second, value, valuewidth, 2);
      painter.setFont(value);
      for (int k = 0; k < lines.size(); ++k)
        painter.drawText(
            QPointF(x + identitylabel, y + k * metrics.lineSpacing() + metrics.ascent()), lines[k]);
      height = std::max(height, lines.size() * metrics.lineSpacing());
    }
    y += height + 1;
  }
  return y;
}

void firstpage(QPainter& painter, const QRectF& page, const ReportInput& in) {
  const Units u = unitsof(in);
  Writer w{painter, page.left(), page.width(), page.top()};
  const QFont title = fontof(titlesize, true);
  for (const QString& line : wrapped(titletext(in), title, page.width(), reporttitlelines))
    w.line(line, title);
  w.space(2);
  w.line(QStringLiteral("Airspeed calibration by the GPS method: speed points flown as legs on "
                        "several tracks"),
         fontof(bodysize));
  w.space(6);
  w.y = identityblock(painter, in, w.left, w.width, w.y);
  w.space(4);
  w.rule();
  w.space(6);
  w.line(QStringLiteral("Handbook table"), fontof(headingsize, true));
  w.paragraph(
      speedname("CAS", u.airspeed) +
          QStringLiteral(" read from the fitted curve of each configuration at round ") +
          speedname("IAS", u.airspeed) +
          QStringLiteral(" from the slowest to the fastest point fitted, \u00b1 the curve's 1 "
                         "\u03c3. dh: ") +
          QLatin1String(unitwords(u.altitude)) +
          QStringLiteral(" to add to the indicated altitude at each pressure altitude, "
                         "the whole airspeed error taken as static-source error."),
      fontof(tablesize));
  w.space(4);

  // What follows the tables, measured first: the tables take what is left above it and the
  // least plot.
  const QFont heading = fontof(headingsize, true), body = fontof(tablesize);
  const double headingline = QFontMetricsF(heading).lineSpacing();
  const std::vector<Said> curve = curvesaid(in), limit = limitsaid(in);
  const bool asked = std::any_of(in.limits.begin(), in.limits.end(),
                                 [](const LimitCheck& c) { return !std::isnan(c.asklow); });
  const QString limitend = (asked ? QString() : limitunasked + QLatin1Char(' ')) + limitnote;
  double after = 12 + headingline + saidblock(nullptr, painter, w.left, w.width, 0, curve);
  if (!in.limits.empty())
    after += 8 + headingline + w.paragraphheight(limitlead, body) + 2 +
             saidblock(nullptr, painter, w.left, w.width, 0, limit) +
             w.paragraphheight(limitend, body);
  const double plotleastheight = plotleast * page.height();
  const double tablesbottom = page.bottom() - plotleastheight - after;
  w.y = std::min(tablesbottom, handbooktables(painter, in, w.left, w.y, w.width, tablesbottom)) + 8;

  w.line(QStringLiteral("Curve"), heading);
  w.y += saidblock(&painter, painter, w.left, w.width, w.y, curve);
  if (!in.limits.empty()) {
    w.space(6);
    w.line(QStringLiteral("Airworthiness limit"), heading);
    w.paragraph(limitlead, body);
    w.space(2);
    w.y += saidblock(&painter, painter, w.left, w.width, w.y, limit);
    w.paragraph(limitend, body);
  }
  w.space(10);

  // The plot in the rest of the page, painted at a size of its own and scaled to the page's
  // width, no taller than plotaspect of it.
  const double height = std::min(page.bottom() - w.y, plotaspect * page.width());
  const double scale = page.width() / plotwidthpx;
  const QSizeF size(plotwidthpx, std::max(height, plotleastheight / 2) / scale);
  painter.save();
  painter.translate(page.left(), w.y);
  painter.scale(scale, scale);
  paintcalibration(painter, size, in.rows, in.fits);
  painter.restore();
}

// A range of values as "low to high unit", or the one value; "-" where there is none.
QString rangetext(double low, double high, int decimals, const QString& unit) {
  if (!(low <= high)) return QStringLiteral("-");
  const QString a = qstring(tablenumber(low, decimals)), b = qstring(tablenumber(high, decimals));
  return (a == b ? a : a + QStringLiteral(" to ") + b) + unit;
}

// The directions the wind blew from, as the shortest arc that holds them all: "350 to 010".
QString directions(std::vector<double> from) {
  if (from.empty()) return QStringLiteral("-");
  std::sort(from.begin(), from.end());
  std::size_t start = 0;
  double widest = from.front() + 360 - from.back();  // the gap across north
  for (std::size_t i = 1; i < from.size(); ++i)
    if (from[i] - from[i - 1] > widest) widest = from[i] - from[i - 1], start = i;
  const auto degrees = [](double d) {
    return QStringLiteral("%1").arg(qstring(tablenumber(std::fmod(d + 360, 360), 0)), 3,
                                    QLatin1Char('0'));
  };
  const double first = from[start], last = from[(start + from.size() - 1) % from.size()];
  return degrees(first) == degrees(last) ? degrees(first)
                                         : degrees(first) + QStringLiteral(" to ") + degrees(last);
}

// Whether the rows' winds are from true north, from magnetic north, or some of each.
enum class North { truenorth, magnetic, both };
North northof(const std::vector<CardRow>& rows) {
  const bool magnetic =
      std::any_of(rows.begin(), rows.end(), [](const CardRow& r) { return r.magnetic; });
  const bool truenorth =
      std::any_of(rows.begin(), rows.end(), [](const CardRow& r) { return !r.magnetic; });
  return magnetic && truenorth ? North::both : magnetic ? North::magnetic : North::truenorth;
}

// The conditions the points were flown in, their ranges over the points.
QString conditions(const ReportInput& in) {
  const Units u = unitsof(in);
  double altlow = HUGE_VAL, althigh = -HUGE_VAL, templow = HUGE_VAL, temphigh = -HUGE_VAL;
  double windlow = HUGE_VAL, windhigh = -HUGE_VAL;
  std::vector<double> fromtrue, frommagnetic;
  std::size_t fitted = 0;
  for (const CardRow& r : in.rows) {
    if (infit(r)) ++fitted;
    if (std::isfinite(r.alt)) altlow = std::min(altlow, r.alt), althigh = std::max(althigh, r.alt);
    if (std::isfinite(r.tempF))
      templow = std::min(templow, r.tempF), temphigh = std::max(temphigh, r.tempF);
    if (std::isfinite(r.windspeed) && std::isfinite(r.windfrom)) {
      windlow = std::min(windlow, r.windspeed), windhigh = std::max(windhigh, r.windspeed);
      (r.magnetic ? frommagnetic : fromtrue).push_back(r.windfrom);
    }
  }
  QString from;
  if (!fromtrue.empty()) from = directions(fromtrue) + QStringLiteral(" deg true");
  if (!frommagnetic.empty())
    from += (from.isEmpty() ? QString() : QStringLiteral(" and ")) + directions(frommagnetic) +
            QStringLiteral(" deg magnetic");
  if (from.isEmpty()) from = QStringLiteral("- deg");
  const auto temp = [&u](double f) { return tempfromF(f, u.temperature); };
  const std::size_t configs = in.fits.size();
  return QStringLiteral(
             "%1 points in %2 %3, %4 fitted. Pressure altitude %5; outside air "
             "temperature %6; wind from %7 at %8.")
      .arg(in.rows.size())
      .arg(configs)
      .arg(configs == 1 ? QStringLiteral("configuration") : QStringLiteral("configurations"))
      .arg(fitted)
      .arg(rangetext(altfromft(altlow, u.altitude), altfromft(althigh, u.altitude), 0,
                     QStringLiteral(" ") + QLatin1String(unitname(u.altitude))))
      .arg(rangetext(temp(templow), temp(temphigh), 0,
                     QStringLiteral(" \u00b0") + QLatin1String(unitname(u.temperature))))
      .arg(from)
      .arg(rangetext(speedfromkt(windlow, u.groundspeed), speedfromkt(windhigh, u.groundspeed), 0,
                     QStringLiteral(" ") + QLatin1String(unitname(u.groundspeed))));
}

const QString methodtext = QStringLiteral(
    "Each speed point was flown as three to eight legs on different tracks at one indicated "
    "airspeed and altitude, reading GPS ground speed and track on each. One wind and one "
    "correction c = CAS \u2212 IAS are solved from the legs of a point by least squares, each "
    "reading weighted by its sigma; a point whose legs disagree by more than reading errors "
    "leave in 1% of points, or whose answer is implausible, is left out of the fit. The "
    "corrections of each configuration are fitted by generalised least squares with the "
    "points' whole covariance, a line below five points and a quadratic from five up, and the "
    "handbook table is read from that "
    "curve at round speeds, never beyond the points fitted. The altimeter correction dh takes "
    "the whole airspeed error as error of the static source, at the standard atmosphere's "
    "density at each pressure altitude: an error of the pitot source would make it wrong. "
    "The appendix gives every point's legs as flown.");

// What the band holds: the readings' part and the error budget's, said by their names as the
// fit's lines give them.
QString bandtext(const ReportInput& in) {
  const Units u = unitsof(in);
  const ErrorBudget b = in.rows.empty() ? ErrorBudget{} : in.rows.front().budget;
  const auto number = [](double v) { return qstring(shorttext(v)); };
  return QStringLiteral(
             "The band, \u00b1 1 \u03c3, holds the points' readings (scaled up by a point's "
             "own scatter where larger), a drift of the wind over a point's legs of %1 %2 each "
             "way, and the errors they share, which no number of points averages away: the "
             "temperature probe's %3 %4 on every point and the altimeter's %5 %6 on a flight's. "
             "A point over 3 of its sigmas off the curve of the others is left out.")
      .arg(number(speedfromkt(b.windkt, u.groundspeed)), QLatin1String(unitname(u.groundspeed)),
           number(tempfromF(b.tempF, u.temperature) - tempfromF(0, u.temperature)),
           QLatin1String(unitname(u.temperature)), number(altfromft(b.altft, u.altitude)),
           QLatin1String(unitname(u.altitude)));
}

// The unit of a wind's or a track's direction in a column's head: "deg T", "deg M", or "deg"
// where the rows have both, each cell then marked.
QString northunit(North north) {
  return north == North::truenorth  ? QStringLiteral("deg T")
         : north == North::magnetic ? QStringLiteral("deg M")
                                    : QStringLiteral("deg");
}
QString northmark(North north, bool magnetic) {
  if (north != North::both) return QString();
  return magnetic ? QStringLiteral(" M") : QStringLiteral(" T");
}

void secondpage(QPainter& painter, const QRectF& page, const ReportInput& in) {
  const Units u = unitsof(in);
  Writer w{painter, page.left(), page.width(), page.top()};
  const bool withnames = in.fits.size() > 1;
  const QString speed = QLatin1String(unitname(u.airspeed));
  const QString alt = QLatin1String(unitname(u.altitude));
  const North north = northof(in.rows);
  std::vector<Column> columns = {{QStringLiteral("point"), QString(), 28, Qt::AlignRight},
                                 {QStringLiteral("legs"), QString(), 22, Qt::AlignRight}};
  if (withnames) columns.push_back({QStringLiteral("config"), QString(), 64, Qt::AlignLeft});
  for (const Column& c : std::vector<Column>{
           {speedname("IAS", u.airspeed), speed, 32, Qt::AlignRight},
           {QStringLiteral("c"), speed, 30, Qt::AlignRight},
           {QStringLiteral("\u00b1"), speed, 26, Qt::AlignRight},
           {speedname("CAS", u.airspeed), speed, 32, Qt::AlignRight},
           {speedname("TAS", u.airspeed), speed, 32, Qt::AlignRight},
           {QStringLiteral("wind"), northunit(north), 30, Qt::AlignRight},
           {QStringLiteral("wind"), QLatin1String(unitname(u.groundspeed)), 26, Qt::AlignRight},
           {QStringLiteral("alt"), alt, 34, Qt::AlignRight},
           {QStringLiteral("dh"), alt, 28, Qt::AlignRight}})
    columns.push_back(c);
  // Points of several files: where each came from, after its warnings, which a page cut
  // short must keep.
  const bool sources = std::any_of(in.rows.begin(), in.rows.end(),
                                   [](const CardRow& r) { return !r.source.empty(); });
  columns.push_back({sources ? QStringLiteral("   warning; source") : QStringLiteral("   warning"),
                     QString(), 0, Qt::AlignLeft});
  columns.back().width = w.width - widthof(columns);
  const int dhdecimals = decimalsfor(perfoot(u.altitude), 0);

  // What follows the table, measured first: the table takes the rest of the page.
  std::vector<std::pair<QString, QString>> fits;  // heading, lines
  for (std::size_t i = 0; i < in.fits.size() && i < cardconfiglimit; ++i)
    fits.push_back({named(in.fits) ? qstring(configlabel(in.fits[i].config)) : QString(),
                    qstring(fitsummary(in.fits[i].fit, u) + offcurvetext(in.rows, in.fits[i].fit))
                        .replace(QStringLiteral("^2"), QStringLiteral("\u00b2"))
                        .trimmed()
                        .replace(QLatin1Char('\n'), QChar::LineSeparator)});
  const QFont body = fontof(bodysize), heading = fontof(headingsize, true);
  const QFontMetricsF headingmetrics(heading), bodymetrics(body);
  double after = 3 * headingmetrics.lineSpacing() + 40;  // headings, spaces
  for (const auto& [name, lines] : fits)
    after += (name.isEmpty() ? 0 : bodymetrics.lineSpacing()) + w.paragraphheight(lines, body);
  const QString conditionstext = conditions(in), band = bandtext(in);
  after += w.paragraphheight(conditionstext, body) + w.paragraphheight(methodtext, body) +
           w.paragraphheight(band, body) + 60;  // the lines to sign on

  w.line(QStringLiteral("Points"), heading);
  w.space(2);
  double y = w.y;
  tablehead(painter, w.left, y, columns);
  const double bottom = page.bottom() - after;
  std::size_t rowsroom = checkedinteger<std::size_t>(std::max(0.0, (bottom - y) / tableline));
  const bool cut = in.rows.size() > rowsroom;
  if (cut && rowsroom > 0) --rowsroom;  // for the line that counts the rest
  for (std::size_t i = 0; i < in.rows.size() && i < rowsroom; ++i) {
    const CardRow& r = in.rows[i];
    std::vector<QString> cells = {QString::number(r.point), QString::number(r.legs)};
    if (withnames) cells.push_back(qstring(configlabel(r.config)));
    const double numbers[] = {
        speedfromkt(r.kias, u.airspeed),         speedfromkt(r.c, u.airspeed),
        speedfromkt(r.csigma, u.airspeed),       speedfromkt(r.kcas, u.airspeed),
        speedfromkt(r.ktas, u.airspeed),         r.windfrom,
        speedfromkt(r.windspeed, u.groundspeed), altfromft(r.alt, u.altitude)};
    const int decimals[] = {1, 2, 2, 1, 1, 0, 1, 0};
    for (int k = 0; k < 8; ++k) cells.push_back(qstring(tablenumber(numbers[k], decimals[k])));
    if (std::isfinite(r.windfrom)) cells[cells.size() - 3] += northmark(north, r.magnetic);
    cells.push_back(qstring(tablesigned(altfromft(r.dh, u.altitude), dhdecimals)));
    const std::string last =
        r.source.empty() || r.warning.empty() ? r.warning + r.source : r.warning + "; " + r.source;
    cells.push_back(QStringLiteral("   ") + qstring(last));
    tablerow(painter, w.left, y, columns, cells, fontof(tablesize));
    y += tableline;
  }
  if (cut) {
    const std::size_t more = in.rows.size() - std::min(rowsroom, in.rows.size());
    tablerow(painter, w.left, y, {{QString(), QString(), w.width, Qt::AlignLeft}},
             {QStringLiteral("%1 more points do not fit here: ").arg(more) +
              (in.csvname.empty() ? QStringLiteral("the CSV of the points holds every one.")
                                  : qstring(in.csvname) + QStringLiteral(" holds every one."))},
             fontof(tablesize));
    y += tableline;
  }
  w.y = y + 10;

  w.line(QStringLiteral("Fit"), heading);
  for (const auto& [name, lines] : fits) {
    if (!name.isEmpty()) w.line(name, fontof(bodysize, true));
    w.paragraph(lines, body);
  }
  if (in.fits.size() > cardconfiglimit)
    w.line(QStringLiteral("and %1 more configurations").arg(in.fits.size() - cardconfiglimit),
           body);
  w.space(8);
  w.line(QStringLiteral("Conditions"), heading);
  w.paragraph(conditionstext, body);
  w.space(8);
  w.line(QStringLiteral("Method"), heading);
  w.paragraph(methodtext, body);
  w.space(4);
  w.paragraph(band, body);

  // Room to sign, at the foot of the page: a line for each name and the date.
  const QString signatures[] = {QStringLiteral("Flown by"), QStringLiteral("Reduced by"),
                                QStringLiteral("Date")};
  const double part = (page.width() - 2 * columngap) / 3;
  for (int i = 0; i < 3; ++i) {
    Writer sign{painter, page.left() + i * (part + columngap), part, page.bottom() - 16};
    sign.rule();
    sign.space(3);
    sign.line(signatures[i], fontof(tablesize));
  }
}

// The appendix: a page's points, those from begin to end, the first page under its heading
// and words, the last with the count of those that do not fit.
struct AppendixPage {
  std::size_t begin, end;
  bool first;
  std::size_t cut;  // points after end whose legs are not shown
};

const QString appendixtext = QStringLiteral(
    "Each point's legs as read, in the units of the table: the clock each began at where the "
    "record gives it (a log's or a track's), the indicated airspeed, GPS ground speed and track "
    "(a log's magnetic tracks made true with its variation where it gives one), the outside air "
    "temperature as read and the pressure altitude, with the one sigma the point's solve "
    "weighed each reading by. A leg not in c is left out of its point, as a suspect leg is, or "
    "its point has none.");

double appendixheadheight(const QRectF& page, QPainter& measure) {
  const QFont heading = fontof(headingsize, true), body = fontof(tablesize);
  Writer w{measure, page.left(), page.width(), 0};
  return QFontMetricsF(heading).lineSpacing() + w.paragraphheight(appendixtext, body) + 6;
}

double pointblock(const CardRow& r) {
  return (1 + static_cast<double>(r.flown.size())) * tableline + tableline / 2;
}

// The appendix laid out on pages of page's height: a point's legs never split, at most
// reportappendixmost pages, none without points.
std::vector<AppendixPage> appendixpages(const ReportInput& in, const QRectF& page,
                                        QPainter& measure) {
  std::vector<AppendixPage> pages;
  std::size_t next = 0;
  const double head = 2 * tableline;
  while (next < in.rows.size() && pages.size() < static_cast<std::size_t>(reportappendixmost)) {
    const bool first = pages.empty();
    const bool last = pages.size() + 1 == static_cast<std::size_t>(reportappendixmost);
    // The last page keeps a line for the points left over.
    double room = page.height() - head - (first ? appendixheadheight(page, measure) : 0) -
                  (last ? tableline : 0);
    const std::size_t begin = next;
    while (next < in.rows.size() && (next == begin || pointblock(in.rows[next]) <= room)) {
      room -= pointblock(in.rows[next]);
      ++next;
    }
    pages.push_back({begin, next, first, 0});
  }
  if (!pages.empty()) pages.back().cut = in.rows.size() - next;
  return pages;
}

void appendixpage(QPainter& painter, const QRectF& page, const ReportInput& in,
                  const AppendixPage& at) {
  const Units u = unitsof(in);
  Writer w{painter, page.left(), page.width(), page.top()};
  const QFont heading = fontof(headingsize, true), body = fontof(tablesize),
              bold = fontof(tablesize, true);
  if (at.first) {
    w.line(QStringLiteral("Appendix: the legs as flown"), heading);
    w.paragraph(appendixtext, body);
    w.space(6);
  }
  const QString speed = QLatin1String(unitname(u.airspeed)),
                ground = QLatin1String(unitname(u.groundspeed));
  const North north = northof(in.rows);
  std::vector<Column> columns = {
      {QStringLiteral("leg"), QString(), 0.06, Qt::AlignRight},
      {QStringLiteral("start"), QString(), 0.11, Qt::AlignRight},
      {QStringLiteral("IAS"), speed, 0.09, Qt::AlignRight},
      {QStringLiteral("GS"), ground, 0.09, Qt::AlignRight},
      {QStringLiteral("TRK"), northunit(north), 0.09, Qt::AlignRight},
      {QStringLiteral("OAT"), QStringLiteral("\u00b0") + QLatin1String(unitname(u.temperature)),
       0.09, Qt::AlignRight},
      {QStringLiteral("alt"), QLatin1String(unitname(u.altitude)), 0.1, Qt::AlignRight},
      {QStringLiteral("\u03c3 GS"), ground, 0.09, Qt::AlignRight},
      {QStringLiteral("\u03c3 TRK"), QStringLiteral("deg"), 0.09, Qt::AlignRight},
      {QStringLiteral("\u03c3 IAS"), speed, 0.09, Qt::AlignRight},
      {QStringLiteral("in c"), QString(), 0.1, Qt::AlignRight}};
  for (Column& c : columns) c.width *= w.width;
  tablehead(painter, w.left, w.y, columns);
  const int altdecimals = decimalsfor(perfoot(u.altitude), cardaltdecimals);
  for (std::size_t i = at.begin; i < at.end; ++i) {
    const CardRow& r = in.rows[i];
    w.space(tableline / 2);
    QString what = QStringLiteral("Point %1").arg(r.point);
    if (!r.config.empty()) what += QStringLiteral(", ") + qstring(r.config);
    what += QStringLiteral(": ") + qstring(tablenumber(speedfromkt(r.kias, u.airspeed), 1)) +
            QLatin1Char(' ') + speedname("IAS", u.airspeed);
    if (std::isfinite(r.c))
      what += QStringLiteral(", c ") + qstring(tablesigned(speedfromkt(r.c, u.airspeed), 2)) +
              QStringLiteral(" \u00b1 ") +
              qstring(tablenumber(speedfromkt(r.csigma, u.airspeed), 2)) + QLatin1Char(' ') + speed;
    if (north == North::both)
      what += r.magnetic ? QStringLiteral(", tracks magnetic") : QStringLiteral(", tracks true");
    if (!r.warning.empty()) what += QStringLiteral("; ") + qstring(r.warning);
    if (!r.source.empty()) what += QStringLiteral("; ") + qstring(r.source);
    tablerow(painter, w.left, w.y, {{QString(), QString(), w.width, Qt::AlignLeft}}, {what}, bold);
    w.y += tableline;
    for (const RowLeg& leg : r.flown) {
      const LegObservation& l = leg.reading;
      const std::vector<QString> cells = {
          QString::number(leg.number),
          qstring(leg.start),
          qstring(tablenumber(speedfromkt(l.kias, u.airspeed), cardspeeddecimals)),
          qstring(tablenumber(speedfromkt(l.groundspeed, u.groundspeed), cardspeeddecimals)),
          qstring(tablenumber(l.track, cardtrackdecimals)),
          qstring(tablenumber(tempfromF(l.tempF, u.temperature), cardtempdecimals)),
          qstring(tablenumber(altfromft(l.pressAlt, u.altitude), altdecimals)),
          qstring(tablenumber(speedfromkt(l.sigma.groundspeed, u.groundspeed), cardsigmadecimals)),
          qstring(tablenumber(l.sigma.track, cardsigmadecimals)),
          qstring(tablenumber(speedfromkt(l.sigma.kias, u.airspeed), cardsigmadecimals)),
          leg.used ? QStringLiteral("yes") : QStringLiteral("no")};
      tablerow(painter, w.left, w.y, columns, cells, body);
      w.y += tableline;
    }
  }
  if (at.cut > 0)
    tablerow(painter, w.left, page.bottom() - tableline,
             {{QString(), QString(), w.width, Qt::AlignLeft}},
             {QStringLiteral("The legs of %1 more points do not fit here: the files they came "
                             "from hold them.")
                  .arg(at.cut)},
             body);
}

}  // namespace

QPageSize papersize(Paper paper) {
  switch (paper) {
    case Paper::letter:
      return QPageSize(QPageSize::Letter);
    case Paper::a5:
      return QPageSize(QPageSize::A5);
    case Paper::halfletter:
      return QPageSize(QPageSize::Statement);  // 5.5 x 8.5 in
    case Paper::a4:
      break;
  }
  return QPageSize(QPageSize::A4);
}

std::string reporttitle(const std::string& title) {
  if (title.size() <= reporttitlelength) return title;
  // The words that fit, with room for the ellipsis' three bytes.
  std::size_t end = title.rfind(' ', reporttitlelength - 3);
  while (end != std::string::npos && end > 0 && title[end - 1] == ' ') --end;
  if (end == std::string::npos || end == 0) {
    end = reporttitlelength - 3;  // one word: cut between two characters
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xc0) == 0x80) --end;
  }
  return title.substr(0, end) + "\u2026";
}

QByteArray reportpdf(const ReportInput& in) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(papersize(in.paper));
    writer.setPageMargins(QMarginsF(marginmm, marginmm, marginmm, marginmm),
                          QPageLayout::Millimeter);
    writer.setResolution(static_cast<int>(reportresolution));
    writer.setTitle(qstring(reporttitle(in.title)));
    writer.setCreator(QStringLiteral("Vestrel"));
    const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Point);
    const QRectF page(QPointF(0, 0), paint.size());
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("the report could not be drawn");
    const double header = runningheader(nullptr, page, in, 0, 0);
    const QRectF body(page.left(), page.top() + header, page.width(), page.height() - header);
    const std::vector<AppendixPage> appendix = appendixpages(in, body, painter);
    std::vector<std::function<void(const QRectF&)>> pages = {
        [&](const QRectF& at) { firstpage(painter, at, in); },
        [&](const QRectF& at) { secondpage(painter, at, in); }};
    for (const AppendixPage& a : appendix)
      pages.push_back([&painter, &in, a](const QRectF& at) { appendixpage(painter, at, in, a); });
    const double scale = reportresolution / 72;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.newPage();
      painter.save();
      painter.scale(scale, scale);
      painter.setPen(QPen(QColor::fromRgba(ink)));
      runningheader(&painter, page, in, static_cast<int>(i) + 1, static_cast<int>(pages.size()));
      pages[i](body);
      painter.restore();
    }
    if (!painter.end()) throw std::runtime_error("the report could not be drawn");
  }
  return buffer.data();
}

}  // namespace vestrel
