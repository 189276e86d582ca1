#include "trend/plot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <string>

#include "card/plot.h"
#include "core/checkedmath.h"
#include "core/text.h"

namespace vestrel {

namespace {

constexpr QRgb inkcolour = 0xff202020;        // axes and texts
constexpr QRgb gridcolour = 0xffdddddd;       // grid lines
constexpr QRgb levelcolour = 0xff404040;      // a run's level, its centre line
constexpr QRgb changecolour = plotfitcolour;  // what moved: its flights, its line, the alarm
constexpr QRgb upcolour = 0xff1e8449;         // the chart's sum of flights reading high
constexpr QRgb downcolour = 0xff7d3c98;       // and of those reading low
constexpr QRgb workcolour = 0xff909090;       // work on the system
constexpr QRgb limitcolour = 0xff606060;      // the chart's limits
constexpr double ticksperaxis = 5;
constexpr int mostticks = plotmostticks;
constexpr double chartshare = 0.3;  // of a panel's plotting height, the chart's two sums

// A text for the picture, with a minus sign in place of each hyphen-minus that is one.
QString qtext(const std::string& s) {
  QString q = QString::fromStdString(s);
  for (int i = 0; i < q.size(); ++i)
    if (q[i] == QLatin1Char('-') && i + 1 < q.size() && q[i + 1].isDigit() &&
        (i == 0 || q[i - 1] == QLatin1Char(' ')))
      q[i] = QChar(0x2212);
  return q;
}

std::string twodigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The ticks of a span of days: first days of months, every 1, 2, 3, 6 or 12 of them, or under
// two months, days; each with its label ("2024-08", "08-12").
struct DayTick {
  double days;
  std::string label;
};
std::vector<DayTick> dayticks(double low, double high) {
  std::vector<DayTick> out;
  if (!(high > low) || !std::isfinite(high - low)) return out;
  if (high - low < 60) {
    double step = 1;
    for (const double s : {1.0, 2.0, 5.0, 7.0, 14.0, 28.0})
      if ((high - low) / s <= ticksperaxis + 1) {
        step = s;
        break;
      }
    for (double d = std::ceil(low / step) * step; d <= high && out.size() < mostticks; d += step) {
      out.push_back({d, datefromdays(static_cast<long long>(d)).substr(5)});
    }
    return out;
  }
  int step = 12;
  for (const int s : {1, 2, 3, 6, 12})
    if ((high - low) / (30.44 * s) <= ticksperaxis + 1) {
      step = s;
      break;
    }
  const std::string start = datefromdays(static_cast<long long>(std::floor(low)));
  int month = (std::stoi(start.substr(0, 4)) * 12 + std::stoi(start.substr(5, 2)) - 1) / step *
              step;  // months from year 0
  for (int guard = 0; guard < mostticks; ++guard, month += step) {
    const int year = month / 12, m = month % 12 + 1;
    const double d = daysfromdate(std::to_string(year) + "-" + twodigits(m) + "-01");
    if (std::isnan(d) || d > high) break;
    if (d >= low) out.push_back({d, std::to_string(year) + "-" + twodigits(m)});
  }
  return out;
}

// What the panel's title says of the airframe, short: its reference is the axis's.
std::string status(const std::vector<TrendFlight>& flights, const AirframeTrend& t) {
  if (t.runs.empty()) return "no speed point";
  const TrendRun& last = t.runs.back();
  const std::string since = last.workdate.empty() ? "" : " since work on " + last.workdate;
  if (!last.change) {
    const int n = static_cast<int>(last.end - last.begin);
    return (n > 1           ? "steady" + since + ", "
            : since.empty() ? ""
                            : since.substr(1) + ", ") +
           numbertext(last.level, 1) + " kt, " + std::to_string(n) +
           (n == 1 ? " flight" : " flights");
  }
  const TrendChange& c = *last.change;
  const std::string size =
      (c.size > 0 ? "+" : "") + numbertext(c.size, c.kind == ChangeKind::step ? 1 : 2);
  return (since.empty() ? "" : since.substr(1) + ", ") +
         (c.kind == ChangeKind::step ? "moved " + size + " kt"
                                     : "drifting " + size + " kt a month") +
         " from " + flights[t.points[c.first].flight].date;
}

// Where each run stands and what moved in it, as lines over days: its level from its first
// flight to its change (or its end), then a step's new level or a drift's line.
struct Segment {
  double fromdays, todays, fromc, toc;
  bool moved;
};
std::vector<Segment> levels(const AirframeTrend& t) {
  std::vector<Segment> out;
  for (const TrendRun& run : t.runs) {
    const double begin = t.points[run.begin].days, end = t.points[run.end - 1].days;
    if (!run.change) {
      out.push_back({begin, end, run.level, run.level, false});
      continue;
    }
    const TrendChange& c = *run.change;
    const double first = t.points[c.first].days;
    if (c.kind == ChangeKind::step) {
      out.push_back({begin, first, c.before, c.before, false});
      out.push_back({first, end, run.last, run.last, true});
    } else {
      const double from = t.points[c.first - 1].days;
      out.push_back({begin, from, c.before, c.before, false});
      out.push_back({from, end, c.before, run.last, true});
    }
  }
  return out;
}

void paintpanel(QPainter& painter, const QRectF& box, const std::vector<TrendFlight>& flights,
                const AirframeTrend& t) {
  const double em = std::clamp(box.height() / 22, 8.0, 20.0);
  painter.setFont(plotfont(em));
  const QFontMetricsF metrics(painter.font(), painter.device());
  painter.setPen(plotpen(inkcolour, 1));
  const QString title = metrics.elidedText(qtext(trendname(t) + ": " + status(flights, t)),
                                           Qt::ElideRight, box.width() - 1.0 * em);
  painter.drawText(QRectF(box.left() + 0.5 * em, box.top() + 0.3 * em, box.width() - em, 1.4 * em),
                   Qt::AlignLeft | Qt::AlignTop, title);
  const QRectF area(box.left() + 4.2 * em, box.top() + 2.2 * em, box.width() - 5.0 * em,
                    box.height() - 4.4 * em);
  if (t.points.empty() || !(area.width() > 0) || !(area.height() > 0)) return;
  const QRectF top(area.left(), area.top(), area.width(),
                   area.height() * (1 - chartshare) - 0.6 * em);
  const QRectF bottom(area.left(), area.bottom() - area.height() * chartshare, area.width(),
                      area.height() * chartshare);

  // The frame: days across, c and the sums up.
  double dlow = t.points.front().days, dhigh = t.points.back().days;
  if (dhigh - dlow < 2) dlow -= 1, dhigh += 1;
  const double dpad = 0.03 * (dhigh - dlow);
  dlow -= dpad, dhigh += dpad;
  double clow = HUGE_VAL, chigh = -HUGE_VAL;
  for (const TrendPoint& p : t.points)
    clow = std::min(clow, p.c - p.sigma), chigh = std::max(chigh, p.c + p.sigma);
  if (chigh - clow < 1) {
    const double mid = (chigh + clow) / 2;
    clow = mid - 0.5, chigh = mid + 0.5;
  }
  const double cpad = 0.06 * (chigh - clow);
  clow -= cpad, chigh += cpad;
  const double slimit = chartlimit * 1.25;
  const auto x = [&](double days) {
    return top.left() + (days - dlow) / (dhigh - dlow) * top.width();
  };
  const auto y = [&](double c) {
    return top.bottom() - (c - clow) / (chigh - clow) * top.height();
  };
  const auto ys = [&](double s) {
    return bottom.center().y() - std::clamp(s, -slimit, slimit) / slimit * bottom.height() / 2;
  };

  // Grid and labels.
  for (const DayTick& tick : dayticks(dlow, dhigh)) {
    const double px = x(tick.days);
    painter.setPen(plotpen(gridcolour, 1));
    painter.drawLine(QPointF(px, top.top()), QPointF(px, top.bottom()));
    painter.drawLine(QPointF(px, bottom.top()), QPointF(px, bottom.bottom()));
    painter.setPen(plotpen(inkcolour, 1));
    // Centred under its tick, but held within the panel.
    const QString label = QString::fromStdString(tick.label);
    const double half = metrics.horizontalAdvance(label) / 2;
    const double middle = std::clamp(px, box.left() + half, box.right() - half);
    painter.drawText(
        QRectF(middle - half - em, bottom.bottom() + 0.2 * em, 2 * half + 2 * em, 1.3 * em),
        Qt::AlignHCenter | Qt::AlignTop, label);
  }
  const double cstep = roundtickstep(chigh - clow, ticksperaxis);
  for (const double c : roundticks(clow, chigh, cstep)) {
    painter.setPen(plotpen(gridcolour, 1));
    painter.drawLine(QPointF(top.left(), y(c)), QPointF(top.right(), y(c)));
    painter.setPen(plotpen(inkcolour, 1));
    painter.drawText(
        QRectF(box.left(), y(c) - 0.7 * em, top.left() - box.left() - 0.3 * em, 1.4 * em),
        Qt::AlignRight | Qt::AlignVCenter, qtext(numbertext(c, tickdecimals(cstep))));
  }
  painter.save();
  painter.translate(box.left() + 0.2 * em, top.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-top.height() / 2, 0, top.height(), 1.3 * em),
                   Qt::AlignHCenter | Qt::AlignTop,
                   qtext("c at " + numbertext(t.reference, 0) + " KIAS (kt)"));
  painter.restore();
  // The chart's limits, and its zero.
  for (const double s : {chartlimit, -chartlimit}) {
    painter.setPen(plotpen(limitcolour, std::max(1.0, em / 10), Qt::DashLine));
    painter.drawLine(QPointF(bottom.left(), ys(s)), QPointF(bottom.right(), ys(s)));
  }
  painter.setPen(plotpen(gridcolour, 1));
  painter.drawLine(QPointF(bottom.left(), ys(0)), QPointF(bottom.right(), ys(0)));
  painter.setPen(plotpen(inkcolour, 1));
  painter.drawText(
      QRectF(box.left(), bottom.top(), bottom.left() - box.left() - 0.3 * em, bottom.height()),
      Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("CUSUM"));

  // Work on the system, where the chart starts again.
  for (const TrendRun& run : t.runs) {
    if (run.workdate.empty()) continue;
    const double px = x(daysfromdate(run.workdate));
    painter.setPen(plotpen(workcolour, std::max(1.0, em / 8), Qt::DashLine));
    painter.drawLine(QPointF(px, top.top()), QPointF(px, bottom.bottom()));
    painter.setPen(plotpen(workcolour, 1));
    painter.drawText(QPointF(px + 0.2 * em, top.top() + 1.0 * em), QStringLiteral("work"));
  }

  painter.save();
  painter.setClipRect(top.adjusted(-1, -1, 1, 1));
  // The levels: each run's centre line, and what moved.
  for (const Segment& s : levels(t)) {
    painter.setPen(plotpen(s.moved ? changecolour : levelcolour, std::max(1.5, em / 6)));
    painter.drawLine(QPointF(x(s.fromdays), y(s.fromc)), QPointF(x(s.todays), y(s.toc)));
  }
  // The flights, those from a change on in its colour, one far off alone hollow.
  std::vector<bool> moved(t.points.size(), false);
  for (const TrendRun& run : t.runs)
    if (run.change)
      for (std::size_t j = run.change->first; j < run.end; ++j) moved[j] = true;
  const double radius = std::max(1.5, em / 4);
  for (std::size_t j = 0; j < t.points.size(); ++j) {
    const TrendPoint& p = t.points[j];
    const QRgb colour = moved[j] ? changecolour : plotpointcolour;
    painter.setPen(plotpen(colour, std::max(1.0, em / 10)));
    painter.drawLine(QPointF(x(p.days), y(p.c - p.sigma)), QPointF(x(p.days), y(p.c + p.sigma)));
    painter.setBrush(p.off ? QBrush(Qt::white) : QBrush(QColor::fromRgba(colour)));
    painter.drawEllipse(QPointF(x(p.days), y(p.c)), radius, radius);
  }
  painter.restore();

  // The chart's sums, each flight's, and where it signalled.
  painter.save();
  painter.setClipRect(bottom.adjusted(-1, -1, 1, 1));
  for (const bool up : {true, false}) {
    painter.setPen(plotpen(up ? upcolour : downcolour, std::max(1.0, em / 8)));
    QPolygonF line;
    for (const TrendPoint& p : t.points) {
      const double s = up ? p.upper : -p.lower;
      if (std::isnan(s)) {
        if (line.size() > 1) painter.drawPolyline(line);
        line.clear();
        continue;
      }
      line << QPointF(x(p.days), ys(s));
    }
    if (line.size() > 1) painter.drawPolyline(line);
    if (line.size() == 1) painter.drawPoint(line.front());
  }
  painter.restore();
  for (const TrendRun& run : t.runs) {
    if (!run.change) continue;
    const TrendChange& c = *run.change;
    const double first = x(t.points[c.first].days), alarm = x(t.points[c.alarm].days);
    painter.setPen(plotpen(changecolour, std::max(1.0, em / 8), Qt::DotLine));
    painter.drawLine(QPointF(first, top.top()), QPointF(first, top.bottom()));
    const TrendPoint& at = t.points[c.alarm];
    const double s = at.upper > chartlimit ? at.upper : -at.lower;
    const QPointF tip(alarm, ys(s));
    const double side = 0.5 * em, way = s > 0 ? -1 : 1;
    painter.setPen(plotpen(changecolour, 1));
    painter.setBrush(QBrush(QColor::fromRgba(changecolour)));
    painter.drawPolygon(QPolygonF(
        {tip, tip + QPointF(-side, way * 1.6 * side), tip + QPointF(side, way * 1.6 * side)}));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(plotpen(inkcolour, 1));
  painter.drawRect(top);
  painter.drawRect(bottom);
}

// The columns of a page of n panels, the picture's size and its painting alike: one alone,
// two up to four panels, three up to nine, then trendcolumnsmost.
std::size_t panelcolumns(std::size_t n) {
  return n == 1 ? 1 : n <= 4 ? 2 : n <= 9 ? 3 : trendcolumnsmost;
}

}  // namespace

std::vector<std::size_t> trendpanels(const std::vector<AirframeTrend>& trends) {
  std::vector<std::size_t> order;
  for (const bool moved : {true, false})
    for (std::size_t i = 0; i < trends.size(); ++i)
      if ((!trends[i].runs.empty() && trends[i].runs.back().change.has_value()) == moved)
        order.push_back(i);
  if (order.size() > trendpanelsmost) order.resize(trendpanelsmost);
  return order;
}

QSize trendplotsize(const std::vector<AirframeTrend>& trends) {
  const std::size_t n = std::max<std::size_t>(trendpanels(trends).size(), 1);
  if (n == 1) return {trendalonewidth, trendaloneheight};
  const std::size_t columns = panelcolumns(n);
  const std::size_t rows = (n + columns - 1) / columns;
  const int foot = trends.size() > trendpanelsmost ? trendpanelheight / 8 : 0;
  return {static_cast<int>(columns) * trendpanelwidth,
          static_cast<int>(rows) * trendpanelheight + foot};
}

void painttrend(QPainter& painter, const QSizeF& size, const std::vector<TrendFlight>& flights,
                const std::vector<AirframeTrend>& trends) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(plotbackground));
  const std::vector<std::size_t> panels = trendpanels(trends);
  const std::size_t n = std::max<std::size_t>(panels.size(), 1);
  const std::size_t columns = panelcolumns(n);
  const std::size_t rows = (n + columns - 1) / columns;
  const bool more = trends.size() > panels.size();
  const double foot = more ? size.height() / (8.0 * static_cast<double>(rows) + 1) : 0;
  const double width = size.width() / static_cast<double>(columns);
  const double height = (size.height() - foot) / static_cast<double>(rows);
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const QRectF box(static_cast<double>(k % columns) * width,
                     static_cast<double>(k / columns) * height, width, height);
    paintpanel(painter, box, flights, trends[panels[k]]);
  }
  if (more) {
    const double em = std::clamp(height / 22, 8.0, 20.0);
    painter.setFont(plotfont(em));
    painter.setPen(plotpen(inkcolour, 1));
    painter.drawText(QRectF(0.5 * em, size.height() - foot, size.width() - em, foot),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("and %1 more in the CSV").arg(trends.size() - panels.size()));
  }
  painter.restore();
}

}  // namespace vestrel
