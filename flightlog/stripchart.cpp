#include "flightlog/stripchart.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/checkedmath.h"
#include "core/text.h"
#include "flightlog/course.h"
#include "solver/solver.h"

namespace vestrel {

namespace {

constexpr QRgb inkcolour = 0xff202020;   // frames and texts
constexpr QRgb gridcolour = 0xffd0d0d0;  // grid lines
constexpr double day = 86400;            // s

// Margins around the panels and between them, in em: the tick labels on the left, the
// point numbers above, the time below.
constexpr double leftmargin = 4.6, rightmargin = 1.0, topmargin = 2.0, bottommargin = 3.2;
constexpr double panelgap = 0.7;
constexpr double trackpad = 8;  // deg beyond 0 and 360 in the track panel

// Time ticks, s: the first step that gives at most this many steps over the span; past the
// last, whole days.
constexpr double timeticks = stripmostticks - 1;
constexpr double timesteps[] = {10, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600};
constexpr int valueticks = 10;  // value ticks of a panel at most

const std::array<const char*, coursequantities> paneltitles{
    "track (deg)", "ground speed (kt)", "indicated airspeed (kt)", "pressure altitude (ft)"};

// A round value step (1, 2 or 5 times a power of ten) for about four ticks over span.
double valuestep(double span) {
  const double raw = span / 4;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / power;
  return (r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10) * power;
}

QString qtext(const std::string& s) {
  return QString::fromStdString(s).replace(QLatin1Char('-'), QChar(0x2212));
}

// The step of the time grid over span, s.
double timestep(double span) {
  for (double s : timesteps)
    if (span / s <= timeticks) return s;
  return std::ceil(span / timeticks / day) * day;
}

// "hh:mm" of t, s from midnight of the log's first day, or "hh:mm:ss" for steps under a
// minute; "day N" for steps of days, the log's first day 1.
QString clocktext(double t, double step) {
  if (step >= day) return QStringLiteral("day ") + qtext(fixedtext(std::floor(t / day) + 1, 0, 0));
  const bool seconds = step < 60;
  const auto whole = checkedinteger<long long>(std::floor(std::fmod(std::fmod(t, day) + day, day)));
  char text[16];
  const auto h = static_cast<int>(whole / 3600), m = static_cast<int>(whole / 60 % 60),
             s = static_cast<int>(whole % 60);
  if (seconds)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  else
    std::snprintf(text, sizeof text, "%02d:%02d", h, m);
  return QString::fromLatin1(text);
}

double x(const StripFrame& f, double t) {
  const QRectF& p = f.panels[0];
  return p.left() + (t - f.tlow) / (f.thigh - f.tlow) * p.width();
}

// A band of panel q from value a to b (a at most b) over times t0 to t1, at least least px
// high and wide.
void band(QPainter& painter, const StripFrame& f, int q, double t0, double t1, double a, double b,
          double least, const QBrush& brush) {
  const QPointF top = strippoint(f, q, t0, b), bottom = strippoint(f, q, t1, a);
  QRectF r(top, bottom);
  if (r.width() < least) r.setWidth(least);
  if (r.height() < least) r.setTop(r.center().y() - least / 2), r.setHeight(least);
  painter.fillRect(r.intersected(f.panels[static_cast<std::size_t>(q)]), brush);
}

void band(QPainter& painter, const StripFrame& f, int q, double t0, double t1, double a, double b,
          double least, QRgb colour) {
  band(painter, f, q, t0, t1, a, b, least, QBrush(QColor::fromRgba(colour)));
}

// The hatching of a point of mixed speed, over its shading.
QBrush mixedhatch() { return QBrush(QColor::fromRgba(stripmixedcolour), Qt::BDiagPattern); }

}  // namespace

StripFrame stripframe(const QSizeF& size, const FlightLog& log) {
  StripFrame f{};
  f.em = std::clamp(size.height() / 48, 9.0, 40.0);
  const FlightCourse& c = log.course;
  // An airspeed panel only where the flight has an airspeed: a track has none.
  f.shown.fill(true);
  f.shown[courseias] =
      std::any_of(c.buckets.begin(), c.buckets.end(),
                  [](const CourseBucket& b) { return !std::isnan(b.low[courseias]); }) ||
      std::any_of(log.legs.begin(), log.legs.end(),
                  [](const FlightLeg& l) { return !std::isnan(l.kias); });
  const int count = static_cast<int>(std::count(f.shown.begin(), f.shown.end(), true));
  const double left = leftmargin * f.em, width = size.width() - (leftmargin + rightmargin) * f.em;
  const double panelheight =
      (size.height() - (topmargin + bottommargin + panelgap * (count - 1)) * f.em) / count;
  for (int q = 0, at = 0; q < coursequantities; ++q) {
    if (!f.shown[static_cast<std::size_t>(q)]) continue;
    f.panels[static_cast<std::size_t>(q)] =
        QRectF(left, (topmargin + at * panelgap) * f.em + at * panelheight, width, panelheight);
    ++at;
  }

  f.tlow = c.start;
  f.thigh = c.start + c.width * static_cast<double>(c.buckets.size());
  f.low.fill(HUGE_VAL);
  f.high.fill(-HUGE_VAL);
  for (const CourseBucket& b : c.buckets)
    for (int q = coursegroundspeed; q < coursequantities; ++q) {
      f.low[q] = std::fmin(f.low[q], b.low[q]);
      f.high[q] = std::fmax(f.high[q], b.high[q]);
    }
  for (const FlightLeg& l : log.legs) {
    f.tlow = std::fmin(f.tlow, l.start);
    f.thigh = std::fmax(f.thigh, l.end);
    const double means[] = {l.track, l.groundspeed, l.kias, l.pressalt};
    for (int q = coursegroundspeed; q < coursequantities; ++q) {
      f.low[q] = std::fmin(f.low[q], means[q]);
      f.high[q] = std::fmax(f.high[q], means[q]);
    }
  }
  if (!(f.thigh > f.tlow)) {
    if (std::isnan(f.tlow)) f.tlow = 0;
    f.thigh = f.tlow + std::fmax(60, std::fabs(f.tlow) * 1e-9);  // a span that moves the clock
  }
  // Tracks by their full circle, with room for north at either edge.
  f.low[coursetrack] = -trackpad;
  f.high[coursetrack] = 360 + trackpad;
  for (int q = coursegroundspeed; q < coursequantities; ++q) {
    if (!(f.high[q] >= f.low[q])) f.low[q] = f.high[q] = 0;
    const double least = q == coursealtitude ? 100 : 5;  // ft, kt
    const double pad = std::fmax(0.08 * (f.high[q] - f.low[q]), least);
    f.low[q] -= pad;
    f.high[q] += pad;
  }
  return f;
}

const QRectF& lowestpanel(const StripFrame& f) {
  for (int q = coursequantities - 1; q > 0; --q)
    if (f.shown[static_cast<std::size_t>(q)]) return f.panels[static_cast<std::size_t>(q)];
  return f.panels[0];
}

QPointF strippoint(const StripFrame& f, int q, double t, double value) {
  const QRectF& p = f.panels[static_cast<std::size_t>(q)];
  return {x(f, t), p.bottom() - (value - f.low[q]) / (f.high[q] - f.low[q]) * p.height()};
}

std::vector<double> striptimeticks(const StripFrame& f) {
  const double step = timestep(f.thigh - f.tlow);
  const double first = std::ceil(f.tlow / step);
  std::vector<double> ticks;
  // Counted, not stepped: far from zero a step may no longer move the clock.
  for (int n = 0; n < stripmostticks; ++n) {
    const double t = (first + n) * step;
    if (!(t <= f.thigh) || (!ticks.empty() && !(t > ticks.back()))) break;
    ticks.push_back(t);
  }
  return ticks;
}

void paintflightlog(QPainter& painter, const QSizeF& size, const FlightLog& log) {
  const StripFrame f = stripframe(size, log);
  const double em = f.em;
  const double line = std::max(1.5, em / 8);  // px: the thinnest trace drawn
  painter.save();
  painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(stripbackground));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(checkedinteger<int>(std::round(em)));
  painter.setFont(font);

  // The legs, shaded behind everything else.
  for (const FlightLeg& l : log.legs) {
    const QRgb colour =
        l.point > 0
            ? strippointcolours[static_cast<std::size_t>(l.point - 1) % strippointcolours.size()]
            : stripfreelegcolour;
    const bool mixed = l.point > 0 && log.points[static_cast<std::size_t>(l.point - 1)].mixedspeed;
    for (int q = 0; q < coursequantities; ++q) {
      if (!f.shown[static_cast<std::size_t>(q)]) continue;
      band(painter, f, q, l.start, l.end, f.low[q], f.high[q], 1, colour);
      if (mixed) band(painter, f, q, l.start, l.end, f.low[q], f.high[q], 1, mixedhatch());
    }
  }

  // Grid and value labels.
  const QPen grid(QColor::fromRgba(gridcolour), 1);
  const QPen ink(QColor::fromRgba(inkcolour), 1);
  for (int q = 0; q < coursequantities; ++q) {
    if (!f.shown[static_cast<std::size_t>(q)]) continue;
    const QRectF& p = f.panels[static_cast<std::size_t>(q)];
    const double step = q == coursetrack ? 90 : valuestep(f.high[q] - f.low[q]);
    // About four steps, counted so that no value can hold the loop.
    const double first = std::ceil(f.low[q] / step);
    for (int n = 0; n <= valueticks && (first + n) * step <= f.high[q]; ++n) {
      const double i = first + n;
      const double y = strippoint(f, q, f.tlow, i * step).y();
      painter.setPen(grid);
      painter.drawLine(QPointF(p.left(), y), QPointF(p.right(), y));
      painter.setPen(ink);
      painter.drawText(QRectF(0, y - 0.7 * em, p.left() - 0.4 * em, 1.4 * em),
                       Qt::AlignRight | Qt::AlignVCenter, qtext(fixedtext(i * step + 0.0, 0, 0)));
    }
  }

  // Time grid and labels under the lowest panel.
  const double step = timestep(f.thigh - f.tlow);
  const QRectF& lowest = lowestpanel(f);
  for (double t : striptimeticks(f)) {
    const double px = x(f, t);
    painter.setPen(grid);
    for (int q = 0; q < coursequantities; ++q) {
      if (!f.shown[static_cast<std::size_t>(q)]) continue;
      const QRectF& p = f.panels[static_cast<std::size_t>(q)];
      painter.drawLine(QPointF(px, p.top()), QPointF(px, p.bottom()));
    }
    painter.setPen(ink);
    painter.drawText(QRectF(px - 3 * em, lowest.bottom() + 0.3 * em, 6 * em, 1.4 * em),
                     Qt::AlignHCenter | Qt::AlignTop, clocktext(t, step));
  }
  // The caption, and where a point is of mixed speed, the key to its hatching beside it:
  // the two centred together.
  const QString caption = log.format.rules->kind == InputKind::track
                              ? QStringLiteral("time in the track, UTC")
                              : QStringLiteral("time in the log");
  const QString key = QStringLiteral("a point of mixed speed");
  const bool mixed = std::any_of(log.points.begin(), log.points.end(),
                                 [](const SpeedPointFound& p) { return p.mixedspeed; });
  const QFontMetricsF metrics(font, painter.device());
  const double captionwidth = metrics.horizontalAdvance(caption);
  const double swatch = 1.6 * em, gap = 1.5 * em, keywidth = metrics.horizontalAdvance(key);
  const double width = captionwidth + (mixed ? gap + swatch + 0.4 * em + keywidth : 0);
  const double left = lowest.center().x() - width / 2, top = lowest.bottom() + 1.7 * em;
  painter.drawText(QRectF(left, top, captionwidth + em, 1.4 * em), Qt::AlignLeft | Qt::AlignTop,
                   caption);
  if (mixed) {
    const QRectF box(left + captionwidth + gap, top + 0.15 * em, swatch, 1.1 * em);
    painter.fillRect(box, QColor::fromRgba(strippointcolours[0]));
    painter.fillRect(box, mixedhatch());
    painter.drawText(QRectF(box.right() + 0.4 * em, top, keywidth + em, 1.4 * em),
                     Qt::AlignLeft | Qt::AlignTop, key);
  }

  // The flight: each bucket's values as a band from its least to its greatest over its
  // time, joined to the bucket before by a rise at its left edge, a step line.
  const FlightCourse& c = log.course;
  const auto arc = [&](int q, double t0, double t1, double low, double high) {
    if (q == coursetrack && high > 360) {  // an arc through north, in two pieces
      band(painter, f, q, t0, t1, low, 360, line, striptracecolour);
      band(painter, f, q, t0, t1, 0, high - 360, line, striptracecolour);
    } else {
      band(painter, f, q, t0, t1, low, high, line, striptracecolour);
    }
  };
  for (std::size_t i = 0; i < c.buckets.size(); ++i) {
    const CourseBucket& b = c.buckets[i];
    const double t0 = c.start + c.width * static_cast<double>(i), t1 = t0 + c.width;
    for (int q = 0; q < coursequantities; ++q) {
      if (std::isnan(b.low[q]) || !f.shown[static_cast<std::size_t>(q)]) continue;
      arc(q, t0, t1, b.low[q], b.high[q]);
      if (i == 0 || std::isnan(c.buckets[i - 1].low[q])) continue;
      const CourseBucket& before = c.buckets[i - 1];
      double low = b.low[q], high = b.high[q];
      if (q == coursetrack) {
        double width = high - low;
        mergearc(low, width, before.low[q], before.high[q] - before.low[q]);
        high = low + width;
      } else {
        low = std::fmin(low, before.high[q]);
        high = std::fmax(high, before.low[q]);
      }
      arc(q, t0, t0, low, high);
    }
  }

  // Each panel's title at its top left, on a clear ground over the traces, and its frame.
  // A track's altitude is the GPS's height, not pressure altitude.
  const bool track = log.format.rules->kind == InputKind::track;
  for (int q = 0; q < coursequantities; ++q) {
    if (!f.shown[static_cast<std::size_t>(q)]) continue;
    const QRectF& p = f.panels[static_cast<std::size_t>(q)];
    const QString title =
        QString::fromLatin1(track && q == coursealtitude ? "height (ft, GPS)" : paneltitles[q]);
    const QRectF ground(p.left() + 0.2 * em, p.top() + 0.1 * em,
                        metrics.horizontalAdvance(title) + 0.4 * em, 1.3 * em);
    painter.fillRect(ground, QColor::fromRgba(stripbackground));
    painter.setPen(ink);
    painter.drawText(QRectF(p.left() + 0.4 * em, p.top() + 0.1 * em, p.width(), 1.4 * em),
                     Qt::AlignLeft | Qt::AlignTop, title);
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(ink);
  for (int q = 0; q < coursequantities; ++q)
    if (f.shown[static_cast<std::size_t>(q)])
      painter.drawRect(f.panels[static_cast<std::size_t>(q)]);

  // Each point's number above the panels, over the middle of its legs.
  for (std::size_t p = 0; p < log.points.size(); ++p) {
    const std::vector<std::size_t>& legs = log.points[p].legs;
    const double middle = x(f, (log.legs[legs.front()].start + log.legs[legs.back()].end) / 2);
    painter.drawText(QRectF(middle - 2 * em, f.panels[0].top() - 1.6 * em, 4 * em, 1.4 * em),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     qtext(fixedtext(static_cast<double>(p + 1), 0, 0)));
  }
  painter.restore();
}

}  // namespace vestrel
