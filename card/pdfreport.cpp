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
constexpr int titlesize = 16, headingsize = 11, bodysize = 9, tablesize = 8;
constexpr double tableline = 10;     // pt from one row of a table to the next
constexpr double columngap = 18;     // pt between the two columns of handbook tables
constexpr double plotheight = 0.36;  // of the page's height
constexpr double plotwidthpx = 840;  // the plot is painted this wide, then scaled to the page
constexpr QRgb ink = 0xff202020;
constexpr double nospacing = 0.05;  // pt between letters
constexpr QRgb rulecolour = 0xffb0b0b0;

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

// The title, at most reporttitlelength bytes of it, cut between two characters.
QString titleof(const std::string& title) {
  std::size_t end = std::min(title.size(), reporttitlelength);
  while (end > 0 && end < title.size() && (static_cast<unsigned char>(title[end]) & 0xc0) == 0x80)
    --end;  // a continuation byte: the character began before it
  return qstring(title.substr(0, end));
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
  // column starts with the first table that begins below half of all their lines.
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
    if (column == 0 && y > top && y >= half) column = 1, y = top;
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

void firstpage(QPainter& painter, const QRectF& page, const ReportInput& in) {
  const Units u = unitsof(in);
  Writer w{painter, page.left(), page.width(), page.top()};
  w.line(in.title.empty() ? QStringLiteral("Airspeed calibration") : titleof(in.title),
         fontof(titlesize, true));
  w.space(2);
  w.line(QStringLiteral("Airspeed calibration by the GPS method: speed points flown as legs on "
                        "several tracks"),
         fontof(bodysize));
  std::string dates;
  for (const std::string& d : in.dates) dates += (dates.empty() ? "" : ", ") + d;
  if (!dates.empty()) w.line(QStringLiteral("Flown: ") + qstring(dates), fontof(bodysize));
  w.space(6);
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
  // The plot below the tables, or at the foot of the page when they take all the room.
  const double lowesttop = page.bottom() - plotheight * page.height();
  const double plottop =
      std::min(lowesttop, handbooktables(painter, in, w.left, w.y, w.width, lowesttop - 8) + 16);

  // The plot, painted at a size of its own and scaled to the page's width.
  const double scale = page.width() / plotwidthpx;
  const QSizeF size(plotwidthpx, plotheight * page.height() / scale);
  painter.save();
  painter.translate(page.left(), plottop);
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

// The conditions the points were flown in, their ranges over the points.
QString conditions(const ReportInput& in) {
  const Units u = unitsof(in);
  double altlow = HUGE_VAL, althigh = -HUGE_VAL, templow = HUGE_VAL, temphigh = -HUGE_VAL;
  double windlow = HUGE_VAL, windhigh = -HUGE_VAL;
  std::vector<double> from;
  std::size_t fitted = 0;
  for (const CardRow& r : in.rows) {
    if (r.fitted && !r.offcurve) ++fitted;
    if (std::isfinite(r.alt)) altlow = std::min(altlow, r.alt), althigh = std::max(althigh, r.alt);
    if (std::isfinite(r.tempF))
      templow = std::min(templow, r.tempF), temphigh = std::max(temphigh, r.tempF);
    if (std::isfinite(r.windspeed) && std::isfinite(r.windfrom)) {
      windlow = std::min(windlow, r.windspeed), windhigh = std::max(windhigh, r.windspeed);
      from.push_back(r.windfrom);
    }
  }
  const auto temp = [&u](double f) { return tempfromF(f, u.temperature); };
  const std::size_t configs = in.fits.size();
  return QStringLiteral(
             "%1 points in %2 %3, %4 fitted. Pressure altitude %5; outside air "
             "temperature %6; wind from %7 deg at %8.")
      .arg(in.rows.size())
      .arg(configs)
      .arg(configs == 1 ? QStringLiteral("configuration") : QStringLiteral("configurations"))
      .arg(fitted)
      .arg(rangetext(altfromft(altlow, u.altitude), altfromft(althigh, u.altitude), 0,
                     QStringLiteral(" ") + QLatin1String(unitname(u.altitude))))
      .arg(rangetext(temp(templow), temp(temphigh), 0,
                     QStringLiteral(" \u00b0") + QLatin1String(unitname(u.temperature))))
      .arg(directions(from))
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
    "density at each pressure altitude: an error of the pitot source would make it wrong.");

// What the band holds: the readings' part and the error budget's, said by their names as the
// fit's lines give them.
QString bandtext(const ReportInput& in) {
  const Units u = unitsof(in);
  const ErrorBudget b = in.rows.empty() ? ErrorBudget{} : in.rows.front().budget;
  const auto number = [](double v) {
    QString text = qstring(numbertext(v, 1));
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text;
  };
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

void secondpage(QPainter& painter, const QRectF& page, const ReportInput& in) {
  const Units u = unitsof(in);
  Writer w{painter, page.left(), page.width(), page.top()};
  const bool withnames = in.fits.size() > 1;
  const QString speed = QLatin1String(unitname(u.airspeed));
  const QString alt = QLatin1String(unitname(u.altitude));
  std::vector<Column> columns = {{QStringLiteral("point"), QString(), 28, Qt::AlignRight},
                                 {QStringLiteral("legs"), QString(), 22, Qt::AlignRight}};
  if (withnames) columns.push_back({QStringLiteral("config"), QString(), 64, Qt::AlignLeft});
  for (const Column& c : std::vector<Column>{
           {speedname("IAS", u.airspeed), speed, 32, Qt::AlignRight},
           {QStringLiteral("c"), speed, 30, Qt::AlignRight},
           {QStringLiteral("\u00b1"), speed, 26, Qt::AlignRight},
           {speedname("CAS", u.airspeed), speed, 32, Qt::AlignRight},
           {speedname("TAS", u.airspeed), speed, 32, Qt::AlignRight},
           {QStringLiteral("wind"), QStringLiteral("from"), 26, Qt::AlignRight},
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
                        .trimmed()
                        .replace(QLatin1Char('\n'), QChar::LineSeparator)});
  const QFont body = fontof(bodysize), heading = fontof(headingsize, true);
  const QFontMetricsF headingmetrics(heading), bodymetrics(body);
  double after = 3 * headingmetrics.lineSpacing() + 40;  // headings, spaces
  for (const auto& [name, lines] : fits)
    after += (name.isEmpty() ? 0 : bodymetrics.lineSpacing()) + w.paragraphheight(lines, body);
  const QString conditionstext = conditions(in), band = bandtext(in);
  const QString limit = qstring(limittext(in.limits, u, false))
                            .trimmed()
                            .replace(QLatin1Char('\n'), QChar::LineSeparator);
  after += w.paragraphheight(conditionstext, body) + w.paragraphheight(methodtext, body) +
           w.paragraphheight(band, body) + 60;  // the lines to sign on
  if (!in.limits.empty())
    after += headingmetrics.lineSpacing() + w.paragraphheight(limit, body) + 8;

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
  if (!in.limits.empty()) {
    w.space(8);
    w.line(QStringLiteral("Limit"), heading);
    w.paragraph(limit, body);
  }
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

}  // namespace

QByteArray reportpdf(const ReportInput& in) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(in.paper == Paper::letter ? QPageSize::Letter : QPageSize::A4));
    writer.setPageMargins(QMarginsF(marginmm, marginmm, marginmm, marginmm),
                          QPageLayout::Millimeter);
    writer.setResolution(static_cast<int>(reportresolution));
    writer.setTitle(titleof(in.title));
    writer.setCreator(QStringLiteral("Vestrel"));
    const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Point);
    const QRectF page(QPointF(0, 0), paint.size());
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("the report could not be drawn");
    const double scale = reportresolution / 72;
    const std::function<void(QPainter&, const QRectF&, const ReportInput&)> pages[] = {firstpage,
                                                                                       secondpage};
    for (int i = 0; i < reportpages; ++i) {
      if (i > 0) writer.newPage();
      painter.save();
      painter.scale(scale, scale);
      painter.setPen(QPen(QColor::fromRgba(ink)));
      pages[i](painter, page, in);
      painter.restore();
    }
    if (!painter.end()) throw std::runtime_error("the report could not be drawn");
  }
  return buffer.data();
}

}  // namespace vestrel
