#include "card/planpdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "card/report.h"

namespace vestrel {

namespace {

constexpr double resolution = 600;  // dots per inch the writer draws at
constexpr double marginmm = 10;     // each side of the page, mm: a kneeboard's clip takes some
constexpr double gapem = 1.5;       // em between two points of a page
constexpr double ememwide = 32;     // a point's width in em
constexpr double ememtall = 26;     // a point's least height in em
constexpr double rowleast = 2.4, rowmost = 4.5;  // em of a leg's row of boxes
constexpr QRgb ink = 0xff202020;
constexpr QRgb boxcolour = 0xff606060;
constexpr QRgb rulecolour = 0xffb0b0b0;

QFont fontof(double size, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  font.setBold(bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);  // no ligatures: letters searchable
  return font;
}

QString qstring(const std::string& s) { return QString::fromStdString(s); }

// The line at the top of a point: the title and the airplane, as far as they are given.
QString topline(const Plan& plan) {
  QStringList parts;
  if (!plan.title.empty()) parts << qstring(plan.title);
  for (const std::string* part :
       {&plan.airplane.aircraft, &plan.airplane.type, &plan.airplane.serial})
    if (!part->empty()) parts << qstring(*part);
  return parts.isEmpty() ? QStringLiteral("Airspeed calibration")
                         : parts.join(QStringLiteral(" \u00b7 "));
}

void text(QPainter& painter, const QRectF& box, const QString& words, const QFont& font,
          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  painter.setFont(font);
  const QString shown = QFontMetricsF(font).elidedText(words, Qt::ElideRight, box.width());
  painter.drawText(box, align, shown);
}

// Text wrapped at the width's words from y; the height it took.
double paragraph(QPainter& painter, double left, double y, double width, const QString& words,
                 const QFont& font) {
  painter.setFont(font);
  QRectF used;
  painter.drawText(QRectF(left, y, width, 10000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                   words, &used);
  return used.height();
}

// One speed point in area: what to hold and fly, and the boxes for each leg.
void paintpoint(QPainter& painter, const QRectF& area, const Plan& plan, std::size_t point,
                const std::vector<int>& tracks) {
  const double em = std::min(area.width() / ememwide, area.height() / ememtall);
  const Units& u = plan.units;
  const std::size_t count = planpointcount(plan);
  double y = area.top();
  const double left = area.left(), width = area.width();

  text(painter, QRectF(left, y, width * 0.7, em), topline(plan), fontof(0.7 * em));
  text(painter, QRectF(left + width * 0.7, y, width * 0.3, em),
       QStringLiteral("point %1 of %2").arg(point + 1).arg(count), fontof(0.7 * em, true),
       Qt::AlignRight | Qt::AlignVCenter);
  y += 1.4 * em;

  // The airspeed to hold, large; a box to write it in where none is planned.
  const QFont big = fontof(2.4 * em, true);
  const QFontMetricsF bigmetrics(big);
  const double bigline = 3 * em;
  painter.setFont(big);
  const QString hold = QStringLiteral("Hold ");
  painter.drawText(QPointF(left, y + bigmetrics.ascent()), hold);
  double x = left + bigmetrics.horizontalAdvance(hold);
  if (plan.speeds.empty()) {
    painter.setPen(QPen(QColor::fromRgba(boxcolour), 0.08 * em));
    painter.drawRect(QRectF(x, y + 0.2 * em, 5 * em, bigline - 0.4 * em));
    painter.setPen(QPen(QColor::fromRgba(ink)));
    x += 5.5 * em;
  } else {
    const QString speed = qstring(shorttext(plan.speeds[point])) + QLatin1Char(' ');
    painter.drawText(QPointF(x, y + bigmetrics.ascent()), speed);
    x += bigmetrics.horizontalAdvance(speed);
  }
  painter.drawText(QPointF(x, y + bigmetrics.ascent()), qstring(iasname(u.airspeed)));
  y += bigline + 0.3 * em;

  QString flying = QStringLiteral("Fly ");
  for (std::size_t i = 0; i < tracks.size(); ++i)
    flying += (i > 0 ? QStringLiteral(", ") : QString()) + qstring(tracktext(tracks[i]));
  flying += QStringLiteral(" deg true, turning right");
  y += paragraph(painter, left, y, width, flying, fontof(1.1 * em, true)) + 0.2 * em;
  const QString wind =
      plan.wind ? QStringLiteral("Forecast wind %1/%2 %3: no leg straight into or down it.")
                      .arg(qstring(tracktext(static_cast<int>(std::lround(plan.wind->from)))))
                      .arg(qstring(shorttext(plan.wind->speed)))
                      .arg(QLatin1String(unitname(u.groundspeed)))
                : QStringLiteral(
                      "No wind forecast given: turn the tracks so that no leg flies "
                      "straight into or down the wind.");
  y += paragraph(
      painter, left, y, width,
      wind + QStringLiteral(" One airspeed, altitude and configuration on every leg; settle a "
                            "minute before reading GS and TRK."),
      fontof(0.8 * em));
  y += paragraph(painter, left, y, width,
                 QStringLiteral("Altimeter at 29.92 inHg / 1013 hPa: the altitude is pressure "
                                "altitude."),
                 fontof(0.8 * em, true)) +
       0.6 * em;

  // The legs' boxes: a column a reading, the track to fly printed.
  struct Box {
    QString name, unit;
    double share;
  };
  const Box boxes[] = {
      {QStringLiteral("Leg"), QString(), 0.07},
      {QStringLiteral("Track"), QStringLiteral("to fly"), 0.11},
      {QStringLiteral("Start"), QStringLiteral("time"), 0.15},
      {QStringLiteral("IAS"), QLatin1String(unitname(u.airspeed)), 0.11},
      {QStringLiteral("GS"), QLatin1String(unitname(u.groundspeed)), 0.11},
      {QStringLiteral("TRK"), QStringLiteral("deg"), 0.11},
      {QStringLiteral("OAT"), QStringLiteral("\u00b0") + QLatin1String(unitname(u.temperature)),
       0.11},
      {QStringLiteral("Alt"), QLatin1String(unitname(u.altitude)), 0.23},
  };
  const double foot = 1.6 * em;  // the line under the boxes
  x = left;
  for (const Box& b : boxes) {
    const double w = b.share * width;
    text(painter, QRectF(x, y, w, em), b.name, fontof(0.85 * em, true), Qt::AlignCenter);
    text(painter, QRectF(x, y + em, w, 0.9 * em), b.unit, fontof(0.7 * em), Qt::AlignCenter);
    x += w;
  }
  y += 2.1 * em;
  const double row = std::clamp((area.bottom() - foot - y) / static_cast<double>(tracks.size()),
                                rowleast * em, rowmost * em);
  for (std::size_t leg = 0; leg < tracks.size(); ++leg) {
    x = left;
    for (std::size_t b = 0; b < std::size(boxes); ++b) {
      const double w = boxes[b].share * width;
      const QRectF cell(x + 0.15 * em, y + 0.15 * em, w - 0.3 * em, row - 0.3 * em);
      if (b == 0) {
        text(painter, cell, QString::number(leg + 1), fontof(1.3 * em, true), Qt::AlignCenter);
      } else if (b == 1) {
        text(painter, cell, qstring(tracktext(tracks[leg])), fontof(1.3 * em, true),
             Qt::AlignCenter);
      } else {
        painter.setPen(QPen(QColor::fromRgba(boxcolour), 0.06 * em));
        painter.drawRect(cell);
        painter.setPen(QPen(QColor::fromRgba(ink)));
      }
      x += w;
    }
    y += row;
  }
  y += 0.3 * em;
  text(painter, QRectF(left, y, width, 1.1 * em),
       QStringLiteral("Type in as point %1, legs 1 to %2, of %3.")
           .arg(point + 1)
           .arg(tracks.size())
           .arg(plan.cardname.empty() ? QStringLiteral("the empty test card")
                                      : qstring(plan.cardname)),
       fontof(0.75 * em));
  y += 1.6 * em;
  // A page with room to spare: a box for what the boxes do not hold.
  if (area.bottom() - y > 5 * em) {
    text(painter, QRectF(left, y, width, em),
         QStringLiteral("Notes: configuration, power, air, anything a leg's numbers do not say"),
         fontof(0.75 * em, true));
    y += 1.2 * em;
    painter.setPen(QPen(QColor::fromRgba(boxcolour), 0.06 * em));
    painter.drawRect(QRectF(left, y, width, area.bottom() - y));
    painter.setPen(QPen(QColor::fromRgba(ink)));
  }
}

}  // namespace

int planpointsperpage(Paper paper) {
  return paper == Paper::a5 || paper == Paper::halfletter ? 2 : 1;
}

QByteArray planpdf(const Plan& plan, Paper paper) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(papersize(paper));
    writer.setPageMargins(QMarginsF(marginmm, marginmm, marginmm, marginmm),
                          QPageLayout::Millimeter);
    writer.setResolution(static_cast<int>(resolution));
    writer.setTitle(QStringLiteral("Kneeboard card") +
                    (plan.title.empty() ? QString() : QStringLiteral(": ") + qstring(plan.title)));
    writer.setCreator(QStringLiteral("Vestrel"));
    const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Point);
    const std::vector<int> tracks = plantracks(plan.legs, plan.wind);
    const std::size_t count = planpointcount(plan);
    const auto perpage = static_cast<std::size_t>(planpointsperpage(paper));
    // Each point its share of the page's height, a gap between two.
    const double em = paint.width() / ememwide;
    const double height = (paint.height() - (perpage - 1) * gapem * em) / perpage;
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("the kneeboard card could not be drawn");
    const double scale = resolution / 72;
    for (std::size_t p = 0; p < count; ++p) {
      const std::size_t slot = p % perpage;
      if (p > 0 && slot == 0) writer.newPage();
      painter.save();
      painter.scale(scale, scale);
      painter.setPen(QPen(QColor::fromRgba(ink)));
      const double top = slot * (height + gapem * em);
      if (slot > 0) {
        painter.setPen(QPen(QColor::fromRgba(rulecolour), 0.5, Qt::DashLine));
        const double middle = top - gapem * em / 2;
        painter.drawLine(QPointF(0, middle), QPointF(paint.width(), middle));
        painter.setPen(QPen(QColor::fromRgba(ink)));
      }
      paintpoint(painter, QRectF(0, top, paint.width(), height), plan, p, tracks);
      painter.restore();
    }
    if (!painter.end()) throw std::runtime_error("the kneeboard card could not be drawn");
  }
  return buffer.data();
}

}  // namespace vestrel
