#include "card/plot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/report.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

constexpr QRgb inkcolour = 0xff202020;   // axes and texts
constexpr QRgb gridcolour = 0xffdddddd;  // grid lines
constexpr QRgb zerocolour = 0xff909090;  // the line c = 0
constexpr int fitsamples = 200;          // straight pieces of the drawn curve
constexpr double legendline = 1.4;       // em from one line of the legend to the next
constexpr double unligated = 0.05;       // px between letters on a PDF page
constexpr double ticksperaxis = 6;       // about this many labelled ticks

// Margins around the axes, in em: room for the tick labels and axis titles, the legend above.
constexpr double leftmargin = 5.2, rightmargin = 1.2, topmargin = 2.4, bottommargin = 3.4;

// The colour of the configuration at place i, and its band's.
QRgb configcolour(std::size_t i) {
  return plotconfigcolours[i % (sizeof plotconfigcolours / sizeof plotconfigcolours[0])];
}
QRgb bandof(QRgb colour) { return (colour & 0x00ffffff) | plotbandalpha; }

// A text for the picture, with a minus sign in place of each hyphen-minus.
QString qtext(const std::string& s) {
  return QString::fromStdString(s).replace(QLatin1Char('-'), QChar(0x2212));
}

// Both ends of the range, widened by a share of its span; a range narrower than least
// becomes least either side of its middle, so that one speed (or one value of c) still
// spans the axis.
void widen(double& low, double& high, double share, double least) {
  if (high - low > least) {
    const double pad = share * (high - low);
    low -= pad;
    high += pad;
  } else {
    const double middle = low / 2 + high / 2;
    low = middle - least;
    high = middle + least;
  }
}

// A range the painter can map: finite ends, apart by a finite span; else the one given.
void keepsane(double& low, double& high, double fallbacklow, double fallbackhigh) {
  if (std::isfinite(high - low) && high > low) return;
  low = fallbacklow;
  high = fallbackhigh;
}

bool drawn(const CardRow& r) { return std::isfinite(r.kias) && std::isfinite(r.c); }

void marker(QPainter& painter, const QPointF& at, double radius, bool filled,
            QRgb colour = plotpointcolour) {
  painter.setPen(plotpen(colour, radius / 2.5));
  painter.setBrush(filled ? QBrush(QColor::fromRgba(colour)) : QBrush(Qt::white));
  painter.drawEllipse(at, radius, radius);
}

// A point beyond the axes: a triangle just inside their edge at the point's place along
// it, pointing the way the point lies.
void edgemarker(QPainter& painter, const QRectF& axes, QPointF at, const QPointF& way,
                double radius, bool filled, QRgb colour) {
  const double inset = 1.5 * radius;
  at.setX(std::clamp(at.x(), axes.left() + inset, axes.right() - inset));
  at.setY(std::clamp(at.y(), axes.top() + inset, axes.bottom() - inset));
  const double length = std::hypot(way.x(), way.y());
  const QPointF along = way / length, across(-along.y(), along.x());
  painter.setPen(plotpen(colour, radius / 2.5));
  painter.setBrush(filled ? QBrush(QColor::fromRgba(colour)) : QBrush(Qt::white));
  painter.drawPolygon(QPolygonF({at + along * (1.4 * radius), at - along * radius + across * radius,
                                 at - along * radius - across * radius}));
}

// The frame over the rows and the curves of fits with a legend of legendlines lines.
PlotFrame frameof(const QSizeF& size, const std::vector<CardRow>& rows,
                  const std::vector<const CorrectionFit*>& fits, int legendlines) {
  PlotFrame f{};
  f.em = std::clamp(size.height() / 36, 9.0, 40.0);
  const double top = topmargin + legendline * (legendlines - 1);
  f.axes = QRectF(leftmargin * f.em, top * f.em, size.width() - (leftmargin + rightmargin) * f.em,
                  size.height() - (top + bottommargin) * f.em);

  // The fitted points set the scale; those left out are drawn where it puts them, at its
  // edge when beyond. Without a fitted point, every point drawn sets it.
  const bool anyfitted =
      std::any_of(rows.begin(), rows.end(), [](const CardRow& r) { return infit(r) && drawn(r); });
  f.kiaslow = f.clow = HUGE_VAL;
  f.kiashigh = f.chigh = -HUGE_VAL;
  const auto hold = [&f](double kias, double c) {
    if (std::isfinite(kias)) {
      f.kiaslow = std::min(f.kiaslow, kias);
      f.kiashigh = std::max(f.kiashigh, kias);
    }
    if (std::isfinite(c)) {
      f.clow = std::min(f.clow, c);
      f.chigh = std::max(f.chigh, c);
    }
  };
  hold(NAN, 0);  // c = 0, the perfect instrument, is always in view
  for (const CardRow& r : rows) {
    if (!drawn(r) || (anyfitted && !infit(r))) continue;
    const double bar = std::isfinite(r.csigma) ? std::fabs(r.csigma) : 0;
    hold(r.kias, r.c - bar);
    hold(r.kias, r.c + bar);
  }
  for (const CorrectionFit* fit : fits)
    for (int i = 0; fit->degree > 0 && i <= fitsamples; ++i) {
      const double x = fit->kiaslow + (fit->kiashigh - fit->kiaslow) * i / fitsamples;
      const double band = fitsigma(*fit, x);
      hold(x, fitvalue(*fit, x));
      if (std::isfinite(band)) {
        hold(x, fitvalue(*fit, x) - band);
        hold(x, fitvalue(*fit, x) + band);
      }
    }
  if (f.kiaslow > f.kiashigh) f.kiaslow = f.kiashigh = 0;  // nothing drawn
  widen(f.kiaslow, f.kiashigh, 0.06, 5);
  widen(f.clow, f.chigh, 0.08, 1);
  keepsane(f.kiaslow, f.kiashigh, -5, 5);
  keepsane(f.clow, f.chigh, -1, 1);
  return f;
}

// The legend of several configurations: a marker for the points fitted and one for those
// left out where there are any, then each configuration's swatch and name, the names held
// to a width and those past the most a legend names counted in one entry. Entries run on
// from line to line as the width of the axes takes them.
struct LegendEntry {
  enum Kind { fitted, leftout, config, more } kind;
  QString text;
  QRgb colour;
  int line = 0;
  double x = 0;  // px from the picture's left
};

constexpr double legendnamewidth = 18;  // em a configuration's name may take in the legend

std::vector<LegendEntry> legendof(const std::vector<CardRow>& rows,
                                  const std::vector<ConfigFit>& fits, double em, double left,
                                  double right) {
  std::vector<LegendEntry> entries;
  const auto shown = [&rows](bool fitted) {
    return std::any_of(rows.begin(), rows.end(),
                       [fitted](const CardRow& r) { return drawn(r) && infit(r) == fitted; });
  };
  if (shown(true))
    entries.push_back({LegendEntry::fitted, QStringLiteral("point, c \u00b1 1\u03c3"), inkcolour});
  if (shown(false))
    entries.push_back({LegendEntry::leftout, QStringLiteral("left out of the fit"), inkcolour});
  const QFontMetricsF metrics(plotfont(em));
  const std::size_t named = std::min(fits.size(), cardconfiglimit);
  for (std::size_t i = 0; i < named; ++i) {
    QString name = metrics.elidedText(QString::fromStdString(configlabel(fits[i].config)),
                                      Qt::ElideRight, legendnamewidth * em);
    if (fits[i].fit.degree == 0) name += QStringLiteral(", no fit");
    entries.push_back({LegendEntry::config, name, configcolour(i)});
  }
  if (fits.size() > named)
    entries.push_back(
        {LegendEntry::more, QStringLiteral("and %1 more").arg(fits.size() - named), inkcolour});
  int line = 0;
  double x = left;
  for (LegendEntry& e : entries) {
    const double swatch = e.kind == LegendEntry::config ? 1.6 * em
                          : e.kind == LegendEntry::more ? 0
                                                        : 0.8 * em;
    const double width = swatch + 0.4 * em + metrics.horizontalAdvance(e.text);
    if (x > left && x + width > right) ++line, x = left;
    e.line = line;
    e.x = x;
    x += width + 1.2 * em;
  }
  return entries;
}

int legendlines(const std::vector<LegendEntry>& entries) {
  return entries.empty() ? 1 : entries.back().line + 1;
}

// Rows in unit of airspeed, as they are drawn.
std::vector<CardRow> inunit(std::vector<CardRow> rows, SpeedUnit unit) {
  for (CardRow& r : rows)
    for (double* speed : {&r.kias, &r.c, &r.csigma}) *speed = speedfromkt(*speed, unit);
  return rows;
}

// The background, the grid with its tick labels, the line c = 0 and the axis titles.
void paintaxes(QPainter& painter, const QSizeF& size, const PlotFrame& f, const QTransform& world,
               SpeedUnit unit) {
  const bool knots = unit == SpeedUnit::kt;
  const QString unittext = QString::fromLatin1(unitname(unit));
  const double em = f.em;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(plotbackground));
  QFont font = plotfont(em);
  // On a PDF page letters spaced however little are never joined into a ligature, so that
  // a search or a copy finds "fit" as three letters.
  if (painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Pdf)
    font.setLetterSpacing(QFont::AbsoluteSpacing, unligated);
  painter.setFont(font);

  // Grid and tick labels.
  const double xstep = roundtickstep(f.kiashigh - f.kiaslow, ticksperaxis),
               ystep = roundtickstep(f.chigh - f.clow, ticksperaxis);
  for (const double x : roundticks(f.kiaslow, f.kiashigh, xstep)) {
    const double px = world.map(QPointF(x, 0)).x();
    painter.setPen(plotpen(gridcolour, 1));
    painter.drawLine(QPointF(px, f.axes.top()), QPointF(px, f.axes.bottom()));
    painter.setPen(plotpen(inkcolour, 1));
    const QString label = qtext(fixedtext(x, 0, tickdecimals(xstep)));
    painter.drawText(QRectF(px - 3 * em, f.axes.bottom() + 0.3 * em, 6 * em, 1.4 * em),
                     Qt::AlignHCenter | Qt::AlignTop, label);
  }
  for (const double y : roundticks(f.clow, f.chigh, ystep)) {
    const double py = world.map(QPointF(0, y)).y();
    painter.setPen(plotpen(gridcolour, 1));
    painter.drawLine(QPointF(f.axes.left(), py), QPointF(f.axes.right(), py));
    painter.setPen(plotpen(inkcolour, 1));
    const QString label = qtext(fixedtext(y + 0.0, 0, tickdecimals(ystep)));  // never "-0"
    painter.drawText(QRectF(0, py - 0.7 * em, f.axes.left() - 0.4 * em, 1.4 * em),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  painter.setPen(plotpen(zerocolour, std::max(1.0, em / 10), Qt::DashLine));
  const double zero = world.map(QPointF(0, 0)).y();
  painter.drawLine(QPointF(f.axes.left(), zero), QPointF(f.axes.right(), zero));

  // Axis titles.
  painter.setPen(plotpen(inkcolour, 1));
  painter.drawText(QRectF(f.axes.left(), f.axes.bottom() + 1.8 * em, f.axes.width(), 1.4 * em),
                   Qt::AlignHCenter | Qt::AlignTop,
                   knots ? QStringLiteral("indicated airspeed KIAS (kt)")
                         : QStringLiteral("indicated airspeed IAS (%1)").arg(unittext));
  painter.save();
  painter.translate(0.2 * em, f.axes.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-f.axes.height() / 2, 0, f.axes.height(), 1.4 * em),
                   Qt::AlignHCenter | Qt::AlignTop,
                   knots ? QStringLiteral("correction c = KCAS \u2212 KIAS (kt)")
                         : QStringLiteral("correction c = CAS \u2212 IAS (%1)").arg(unittext));
  painter.restore();
}

// A fitted curve in its shaded band, clipped to the axes by the caller.
void paintcurve(QPainter& painter, const QTransform& world, const CorrectionFit& fit, double em,
                QRgb curvecolour, QRgb bandcolour) {
  if (fit.degree == 0) return;
  // The band: along its top from the slowest speed, back along its bottom.
  QPolygonF top, bottom;
  for (int i = 0; i <= fitsamples; ++i) {
    const double x = fit.kiaslow + (fit.kiashigh - fit.kiaslow) * i / fitsamples;
    const double c = fitvalue(fit, x), band = fitsigma(fit, x);
    if (!(std::isfinite(x) && std::isfinite(c) && std::isfinite(band))) continue;
    top << world.map(QPointF(x, c + band));
    bottom.prepend(world.map(QPointF(x, c - band)));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(bandcolour));
  painter.drawPolygon(top + bottom);
  painter.setBrush(Qt::NoBrush);

  painter.setPen(plotpen(curvecolour, std::max(2.0, em / 6)));
  QPolygonF curve;
  for (int i = 0; i <= fitsamples; ++i) {
    const double x = fit.kiaslow + (fit.kiashigh - fit.kiaslow) * i / fitsamples;
    const double c = fitvalue(fit, x);
    if (std::isfinite(x) && std::isfinite(c)) curve << world.map(QPointF(x, c));
  }
  painter.drawPolyline(curve);
}

// Each point with its error bar in the colour colourof gives it, filled where fitted; a
// point beyond the axes as a marker at their edge.
template <typename ColourOf>
void paintpoints(QPainter& painter, const PlotFrame& f, const QTransform& world,
                 const std::vector<CardRow>& rows, ColourOf colourof) {
  const double em = f.em;
  const double barwidth = std::max(2.0, em / 7), cap = em / 2.5, radius = em / 3;
  for (const CardRow& r : rows) {
    if (!drawn(r)) continue;
    const QRgb colour = colourof(r);
    const double kias = std::clamp(r.kias, f.kiaslow, f.kiashigh);
    const double c = std::clamp(r.c, f.clow, f.chigh);
    const QPointF at = world.map(QPointF(kias, c));
    if (kias != r.kias || c != r.c) {
      edgemarker(painter, f.axes, at, QPointF(r.kias - kias, c - r.c), radius, infit(r), colour);
      continue;
    }
    if (std::isfinite(r.csigma)) {
      // Held to the axes: a bar far beyond them is cut at their edge all the same.
      const double sigma = std::fabs(r.csigma);
      const QPointF top = world.map(QPointF(kias, std::min(c + sigma, f.chigh + cap)));
      const QPointF bottom = world.map(QPointF(kias, std::max(c - sigma, f.clow - cap)));
      painter.setPen(plotpen(colour, barwidth));
      painter.drawLine(top, bottom);
      painter.drawLine(top - QPointF(cap, 0), top + QPointF(cap, 0));
      painter.drawLine(bottom - QPointF(cap, 0), bottom + QPointF(cap, 0));
    }
    marker(painter, at, radius, infit(r), colour);
  }
}

bool anydrawn(const std::vector<CardRow>& rows, bool fitted) {
  return std::any_of(rows.begin(), rows.end(),
                     [fitted](const CardRow& r) { return drawn(r) && infit(r) == fitted; });
}

}  // namespace

QPen plotpen(QRgb colour, double width, Qt::PenStyle style) {
  return QPen(QColor::fromRgba(colour), width, style, Qt::FlatCap, Qt::MiterJoin);
}

QFont plotfont(double em) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(checkedinteger<int>(std::round(em)));
  return font;
}

int tickdecimals(double step) {
  return checkedinteger<int>(std::clamp(-std::floor(std::log10(step)), 0.0, 17.0));
}

PlotFrame plotframe(const QSizeF& size, const std::vector<CardRow>& rows,
                    const CorrectionFit& fit) {
  return frameof(size, rows, {&fit}, 1);
}

PlotFrame plotframe(const QSizeF& size, const std::vector<CardRow>& rows,
                    const std::vector<ConfigFit>& fits) {
  if (fits.size() == 1) return plotframe(size, rows, fits[0].fit);
  std::vector<const CorrectionFit*> curves;
  for (const ConfigFit& f : fits) curves.push_back(&f.fit);
  // The legend's width is that of the axes, which the legend's lines do not change.
  const PlotFrame plain = frameof(size, rows, curves, 1);
  const int lines =
      legendlines(legendof(rows, fits, plain.em, plain.axes.left(), plain.axes.right()));
  return frameof(size, rows, curves, lines);
}

QTransform plottransform(const PlotFrame& f) {
  const double sx = f.axes.width() / (f.kiashigh - f.kiaslow);
  const double sy = -f.axes.height() / (f.chigh - f.clow);  // c grows upwards
  return QTransform(sx, 0, 0, sy, f.axes.left() - sx * f.kiaslow, f.axes.bottom() - sy * f.clow);
}

void paintcalibration(QPainter& painter, const QSizeF& size, const std::vector<CardRow>& card,
                      const CorrectionFit& cardfit) {
  // Drawn in the card's unit of airspeed: the points, the curve and the titles.
  const SpeedUnit unit = card.empty() ? SpeedUnit::kt : card[0].units.airspeed;
  const std::vector<CardRow> rows = inunit(card, unit);
  const CorrectionFit fit = fitinunit(cardfit, unit);
  const PlotFrame f = plotframe(size, rows, fit);
  const QTransform world = plottransform(f);
  const double em = f.em;
  painter.save();
  paintaxes(painter, size, f, world, unit);
  const QFontMetricsF metrics(painter.font(), painter.device());

  // Data, clipped to the axes.
  painter.save();
  painter.setClipRect(f.axes);
  paintcurve(painter, world, fit, em, plotfitcolour, plotbandcolour);
  paintpoints(painter, f, world, rows, [](const CardRow&) { return plotpointcolour; });
  painter.restore();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(plotpen(inkcolour, 1));
  painter.drawRect(f.axes);

  // Legend above the axes, one line, of what the picture shows.
  const double radius = em / 3;
  const double baseline = f.axes.top() - 0.8 * em;
  double x = f.axes.left();
  const auto entry = [&](const QString& text) {
    x += 0.4 * em;
    painter.setPen(plotpen(inkcolour, 1));
    painter.drawText(QPointF(x, baseline + 0.35 * em), text);
    x += metrics.horizontalAdvance(text) + 1.2 * em;
  };
  if (anydrawn(rows, true)) {
    marker(painter, QPointF(x + 0.4 * em, baseline), radius, true);
    x += 0.8 * em;
    entry(QStringLiteral("point, c \u00b1 1\u03c3"));
  }
  if (anydrawn(rows, false)) {
    marker(painter, QPointF(x + 0.4 * em, baseline), radius, false);
    x += 0.8 * em;
    entry(QStringLiteral("left out of the fit"));
  }
  if (fit.degree > 0) {
    painter.fillRect(QRectF(x, baseline - 0.4 * em, 1.6 * em, 0.8 * em),
                     QColor::fromRgba(plotbandcolour));
    painter.setPen(plotpen(plotfitcolour, std::max(2.0, em / 6)));
    painter.drawLine(QPointF(x, baseline), QPointF(x + 1.6 * em, baseline));
    x += 1.6 * em;
    QString equation = qtext(fitequation(cardfit, unit) + " " + unitname(unit));
    equation.replace(QStringLiteral("^2"), QStringLiteral("\u00b2"));
    entry(equation + QStringLiteral(" \u00b1 1\u03c3"));
  } else {
    entry(QString::fromStdString(fitequation(fit)));  // "no fit"
  }
  painter.restore();
}

void paintcalibration(QPainter& painter, const QSizeF& size, const std::vector<CardRow>& card,
                      const std::vector<ConfigFit>& cardfits) {
  if (cardfits.size() == 1) return paintcalibration(painter, size, card, cardfits[0].fit);
  const SpeedUnit unit = card.empty() ? SpeedUnit::kt : card[0].units.airspeed;
  const std::vector<CardRow> rows = inunit(card, unit);
  std::vector<ConfigFit> fits = cardfits;
  for (ConfigFit& f : fits) f.fit = fitinunit(f.fit, unit);
  const PlotFrame f = plotframe(size, rows, fits);
  const QTransform world = plottransform(f);
  const double em = f.em;
  painter.save();
  paintaxes(painter, size, f, world, unit);

  // Data, clipped to the axes: the curves, then every point over them.
  painter.save();
  painter.setClipRect(f.axes);
  for (std::size_t i = 0; i < fits.size(); ++i)
    paintcurve(painter, world, fits[i].fit, em, configcolour(i), bandof(configcolour(i)));
  paintpoints(painter, f, world, rows, [&fits](const CardRow& r) {
    for (std::size_t i = 0; i < fits.size(); ++i)
      if (fits[i].config == r.config) return configcolour(i);
    return inkcolour;
  });
  painter.restore();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(plotpen(inkcolour, 1));
  painter.drawRect(f.axes);

  // Legend above the axes, in as many lines as it takes.
  const std::vector<LegendEntry> entries = legendof(rows, fits, em, f.axes.left(), f.axes.right());
  const int lines = legendlines(entries);
  const double radius = em / 3;
  for (const LegendEntry& e : entries) {
    const double baseline = f.axes.top() - 0.8 * em - legendline * em * (lines - 1 - e.line);
    double x = e.x;
    if (e.kind == LegendEntry::fitted || e.kind == LegendEntry::leftout) {
      marker(painter, QPointF(x + 0.4 * em, baseline), radius, e.kind == LegendEntry::fitted,
             inkcolour);
      x += 0.8 * em;
    } else if (e.kind == LegendEntry::config) {
      painter.fillRect(QRectF(x, baseline - 0.4 * em, 1.6 * em, 0.8 * em),
                       QColor::fromRgba(bandof(e.colour)));
      painter.setPen(plotpen(e.colour, std::max(2.0, em / 6)));
      painter.drawLine(QPointF(x, baseline), QPointF(x + 1.6 * em, baseline));
      x += 1.6 * em;
    }
    painter.setPen(plotpen(inkcolour, 1));
    painter.drawText(QPointF(x + 0.4 * em, baseline + 0.35 * em), e.text);
  }
  painter.restore();
}

double roundtickstep(double span, double perspan) {
  const double raw = span / perspan;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / power;
  return (r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10) * power;
}

std::vector<double> roundticks(double low, double high, double step) {
  std::vector<double> out;
  if (!(std::isfinite(step) && step > 0)) return out;
  const double first = std::ceil(low / step), last = std::floor(high / step);
  if (!(last - first >= 0 && last - first < plotmostticks)) return out;
  for (int i = 0; i <= checkedinteger<int>(last - first); ++i) out.push_back((first + i) * step);
  return out;
}

}  // namespace vestrel
