#include "card/plot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <string>

#include "solver/solver.h"

namespace vestrel {

namespace {

constexpr QRgb inkcolour = 0xff202020;   // axes and texts
constexpr QRgb gridcolour = 0xffdddddd;  // grid lines
constexpr QRgb zerocolour = 0xff909090;  // the line c = 0
constexpr int fitsamples = 200;          // straight pieces of the drawn curve
constexpr double ticksperaxis = 6;       // about this many labelled ticks

// Margins around the axes, in em: room for the tick labels and axis titles, the legend above.
constexpr double leftmargin = 5.2, rightmargin = 1.2, topmargin = 2.4, bottommargin = 3.4;

// A round tick step (1, 2 or 5 times a power of ten) near span / ticksperaxis.
double tickstep(double span) {
  const double raw = span / ticksperaxis;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / power;
  return (r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10) * power;
}

int tickdecimals(double step) {
  return std::max(0, -static_cast<int>(std::floor(std::log10(step))));
}

// A text for the picture, with a minus sign in place of each hyphen-minus.
QString qtext(const std::string& s) {
  return QString::fromStdString(s).replace(QLatin1Char('-'), QChar(0x2212));
}

// Both ends of the range, widened by a share of its span (or by least when it has none).
void widen(double& low, double& high, double share, double least) {
  const double pad = high > low ? share * (high - low) : least;
  low -= pad;
  high += pad;
}

QPen pen(QRgb colour, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen p{QColor::fromRgba(colour), width, style, Qt::FlatCap, Qt::MiterJoin};
  return p;
}

void marker(QPainter& painter, const QPointF& at, double radius, bool filled) {
  painter.setPen(pen(plotpointcolour, radius / 2.5));
  painter.setBrush(filled ? QBrush(QColor::fromRgba(plotpointcolour)) : QBrush(Qt::white));
  painter.drawEllipse(at, radius, radius);
}

}  // namespace

PlotFrame plotframe(const QSizeF& size, const std::vector<CardRow>& rows,
                    const CorrectionFit& fit) {
  PlotFrame f{};
  f.em = std::clamp(size.height() / 36, 9.0, 40.0);
  f.axes =
      QRectF(leftmargin * f.em, topmargin * f.em, size.width() - (leftmargin + rightmargin) * f.em,
             size.height() - (topmargin + bottommargin) * f.em);

  f.kiaslow = f.clow = HUGE_VAL;
  f.kiashigh = f.chigh = -HUGE_VAL;
  const auto hold = [&f](double c) {
    if (!std::isfinite(c)) return;
    f.clow = std::min(f.clow, c);
    f.chigh = std::max(f.chigh, c);
  };
  hold(0);  // c = 0, the perfect instrument, is always in view
  for (const CardRow& r : rows) {
    f.kiaslow = std::min(f.kiaslow, r.kias);
    f.kiashigh = std::max(f.kiashigh, r.kias);
    const double bar = std::isfinite(r.csigma) ? r.csigma : 0;
    hold(r.c - bar);
    hold(r.c + bar);
  }
  for (int i = 0; fit.degree > 0 && i <= fitsamples; ++i)
    hold(fitvalue(fit, fit.kiaslow + (fit.kiashigh - fit.kiaslow) * i / fitsamples));
  if (rows.empty()) f.kiaslow = f.kiashigh = 0;
  widen(f.kiaslow, f.kiashigh, 0.06, 5);
  widen(f.clow, f.chigh, 0.08, 1);
  return f;
}

QTransform plottransform(const PlotFrame& f) {
  const double sx = f.axes.width() / (f.kiashigh - f.kiaslow);
  const double sy = -f.axes.height() / (f.chigh - f.clow);  // c grows upwards
  return QTransform(sx, 0, 0, sy, f.axes.left() - sx * f.kiaslow, f.axes.bottom() - sy * f.clow);
}

void paintcalibration(QPainter& painter, const QSizeF& size, const std::vector<CardRow>& rows,
                      const CorrectionFit& fit) {
  const PlotFrame f = plotframe(size, rows, fit);
  const QTransform world = plottransform(f);
  const double em = f.em;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(plotbackground));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(static_cast<int>(std::lround(em)));
  painter.setFont(font);
  const QFontMetricsF metrics(font, painter.device());

  // Grid and tick labels.
  const double xstep = tickstep(f.kiashigh - f.kiaslow), ystep = tickstep(f.chigh - f.clow);
  painter.setPen(pen(gridcolour, 1));
  for (double i = std::ceil(f.kiaslow / xstep); i * xstep <= f.kiashigh; ++i) {
    const double x = i * xstep;
    const double px = world.map(QPointF(x, 0)).x();
    painter.setPen(pen(gridcolour, 1));
    painter.drawLine(QPointF(px, f.axes.top()), QPointF(px, f.axes.bottom()));
    painter.setPen(pen(inkcolour, 1));
    const QString label = qtext(fixedtext(x, 0, tickdecimals(xstep)));
    painter.drawText(QRectF(px - 3 * em, f.axes.bottom() + 0.3 * em, 6 * em, 1.4 * em),
                     Qt::AlignHCenter | Qt::AlignTop, label);
  }
  for (double i = std::ceil(f.clow / ystep); i * ystep <= f.chigh; ++i) {
    const double y = i * ystep;
    const double py = world.map(QPointF(0, y)).y();
    painter.setPen(pen(gridcolour, 1));
    painter.drawLine(QPointF(f.axes.left(), py), QPointF(f.axes.right(), py));
    painter.setPen(pen(inkcolour, 1));
    const QString label = qtext(fixedtext(y + 0.0, 0, tickdecimals(ystep)));  // never "-0"
    painter.drawText(QRectF(0, py - 0.7 * em, f.axes.left() - 0.4 * em, 1.4 * em),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  painter.setPen(pen(zerocolour, std::max(1.0, em / 10), Qt::DashLine));
  const double zero = world.map(QPointF(0, 0)).y();
  painter.drawLine(QPointF(f.axes.left(), zero), QPointF(f.axes.right(), zero));

  // Axis titles.
  painter.setPen(pen(inkcolour, 1));
  painter.drawText(QRectF(f.axes.left(), f.axes.bottom() + 1.8 * em, f.axes.width(), 1.4 * em),
                   Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("indicated airspeed KIAS (kt)"));
  painter.save();
  painter.translate(0.2 * em, f.axes.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-f.axes.height() / 2, 0, f.axes.height(), 1.4 * em),
                   Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("correction c = KCAS \u2212 KIAS (kt)"));
  painter.restore();

  // Data, clipped to the axes.
  painter.save();
  painter.setClipRect(f.axes);
  if (fit.degree > 0) {
    QPolygonF curve;
    for (int i = 0; i <= fitsamples; ++i) {
      const double x = fit.kiaslow + (fit.kiashigh - fit.kiaslow) * i / fitsamples;
      curve << world.map(QPointF(x, fitvalue(fit, x)));
    }
    painter.setPen(pen(plotfitcolour, std::max(2.0, em / 6)));
    painter.drawPolyline(curve);
  }
  const double barwidth = std::max(2.0, em / 7), cap = em / 2.5;
  for (const CardRow& r : rows) {
    if (!std::isfinite(r.c)) continue;
    const QPointF at = world.map(QPointF(r.kias, r.c));
    if (std::isfinite(r.csigma)) {
      const QPointF top = world.map(QPointF(r.kias, r.c + r.csigma));
      const QPointF bottom = world.map(QPointF(r.kias, r.c - r.csigma));
      painter.setPen(pen(plotpointcolour, barwidth));
      painter.drawLine(top, bottom);
      painter.drawLine(top - QPointF(cap, 0), top + QPointF(cap, 0));
      painter.drawLine(bottom - QPointF(cap, 0), bottom + QPointF(cap, 0));
    }
    marker(painter, at, em / 3, r.fitted);
  }
  painter.restore();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen(inkcolour, 1));
  painter.drawRect(f.axes);

  // Legend above the axes, one line.
  const double baseline = f.axes.top() - 0.8 * em;
  double x = f.axes.left();
  const auto entry = [&](const QString& text) {
    x += 0.4 * em;
    painter.setPen(pen(inkcolour, 1));
    painter.drawText(QPointF(x, baseline + 0.35 * em), text);
    x += metrics.horizontalAdvance(text) + 1.2 * em;
  };
  marker(painter, QPointF(x + 0.4 * em, baseline), em / 3, true);
  x += 0.8 * em;
  entry(QStringLiteral("point, c \u00b1 1\u03c3"));
  if (std::any_of(rows.begin(), rows.end(),
                  [](const CardRow& r) { return std::isfinite(r.c) && !r.fitted; })) {
    marker(painter, QPointF(x + 0.4 * em, baseline), em / 3, false);
    x += 0.8 * em;
    entry(QStringLiteral("left out of the fit"));
  }
  if (fit.degree > 0) {
    painter.setPen(pen(plotfitcolour, std::max(2.0, em / 6)));
    painter.drawLine(QPointF(x, baseline), QPointF(x + 1.6 * em, baseline));
    x += 1.6 * em;
    QString equation = qtext(fitequation(fit) + " kt");
    equation.replace(QStringLiteral("^2"), QStringLiteral("\u00b2"));
    entry(equation);
  }
  painter.restore();
}

}  // namespace vestrel
