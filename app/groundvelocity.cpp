#include "groundvelocity.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "airspeed/airspeed.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "core/text.h"
#include "solver/weighted.h"

namespace vestrel {

namespace {

// Sizes in font line heights, so that the picture grows with the font and the screen.
constexpr double pad = 0.5;            // between the area's edge and the caption or the scale
constexpr double labelroom = 1.5;      // around the figure, for the leg labels
constexpr double axisoverhang = 0.4;   // axes run this far past the figure
constexpr double tipradius = 0.3;      // the ring around each tip
constexpr double labeldistance = 0.8;  // from the ring out to the centre of a leg's label
constexpr double headlength = 0.6;     // arrowheads
constexpr double headwidth = 0.35;
constexpr double circlewidth = 1.0 / 6;  // the circle: the figure's main line
constexpr double windwidth = 1.0 / 4;    // the wind: the result, bolder than the legs
constexpr double windhead = 0.9;         // its head's length, at most windheadshare of the wind
constexpr double windheadwidth = 0.6;
constexpr double windheadshare = 0.5;
// The wind's name about its tip, its centre on an ellipse of these half-axes in line heights
// (its word is wider than high), at one of namings places round it.
constexpr double namewidth = 1.6;
constexpr double nameheight = 0.9;
constexpr int namings = 8;
constexpr double vectorwidth = 1.0 / 10;
constexpr double ringwidth = 1.0 / 12;
constexpr double axiswidth = 1.0 / 16;
constexpr double dash = 3;        // the dashed circle: dashes and gaps, in the circle's widths
constexpr double crossarm = 0.6;  // a suspect tip's cross, from the tip to each corner

constexpr double onetas = 0.05;    // kt: true airspeeds closer than this print as one
constexpr double arcspan = 40;     // deg each side of a tip: the arc of a leg's own airspeed
constexpr int arcsamples = 64;     // even, so that the middle point is the tip
constexpr double leastextent = 1;  // kt: a figure of all zeros still gets a sensible scale

// The ground velocity of a leg, kt (east, north).
QPointF tip(const GroundVelocityLeg& leg) {
  const double phi = radians(leg.track);
  return {leg.groundspeed * std::sin(phi), leg.groundspeed * std::cos(phi)};
}

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// How far a point lies from the segment from a to b.
double distance(QPointF at, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double span = QPointF::dotProduct(d, d);
  const double along = span > 0 ? std::clamp(QPointF::dotProduct(at - a, d) / span, 0.0, 1.0) : 0;
  return length(at - (a + d * along));
}

// How far apart the legs' true airspeeds lie, kt.
double tasspread(const GroundVelocityPicture& p) {
  const auto [low, high] = std::minmax_element(
      p.legs.begin(), p.legs.end(),
      [](const GroundVelocityLeg& a, const GroundVelocityLeg& b) { return a.tas < b.tas; });
  return high->tas - low->tas;
}

// The legs' true airspeeds print alike: one in the caption.
bool printsalike(const GroundVelocityPicture& p) { return tasspread(p) < onetas; }

double meantas(const GroundVelocityPicture& p) {
  double sum = 0;
  for (const GroundVelocityLeg& leg : p.legs) sum += std::fabs(leg.tas);
  return sum / p.legs.size();
}

// A leg's own arc: radius its true airspeed around the wind's tip, centred on its tip.
QPolygonF arc(QPointF wind, const GroundVelocityLeg& leg) {
  const QPointF at = tip(leg);
  const double middle = std::atan2(at.y() - wind.y(), at.x() - wind.x());
  const double r = std::fabs(leg.tas);
  QPolygonF points;
  for (int i = 0; i <= arcsamples; ++i) {
    const double a = middle + radians((2.0 * i / arcsamples - 1) * arcspan);
    points << wind + QPointF(r * std::cos(a), r * std::sin(a));
  }
  return points;
}

// Everything the figure draws in knots: origin, tips, and but for legs not solved, wind and
// circle (one, or an arc a leg).
QRectF figurebounds(const GroundVelocityPicture& p, bool circle) {
  const QPointF wind = p.unsolved ? QPointF(0, 0) : QPointF(p.wx, p.wy);
  QRectF box(wind, wind);
  const auto take = [&box](QPointF q) {
    box.setLeft(std::min(box.left(), q.x()));
    box.setRight(std::max(box.right(), q.x()));
    box.setTop(std::min(box.top(), q.y()));
    box.setBottom(std::max(box.bottom(), q.y()));
  };
  take({0, 0});
  if (!p.unsolved && circle) {
    const double r = meantas(p);
    take(wind - QPointF(r, r));
    take(wind + QPointF(r, r));
  }
  for (const GroundVelocityLeg& leg : p.legs) {
    take(tip(leg));
    if (!p.unsolved && !circle)
      for (QPointF q : arc(wind, leg)) take(q);
  }
  return box;  // top is the least north here: y grows north
}

// Legs to draw, every number finite, and a figure whose extent is finite too.
bool drawable(const GroundVelocityPicture& p) {
  if (p.legs.empty()) return false;
  if (!p.unsolved && (!std::isfinite(p.wx) || !std::isfinite(p.wy))) return false;
  for (const GroundVelocityLeg& leg : p.legs)
    if (!std::isfinite(leg.groundspeed) || !std::isfinite(leg.track) ||
        (!p.unsolved && !std::isfinite(leg.tas)))
      return false;
  for (const bool circle : {false, true}) {
    const QRectF box = figurebounds(p, circle);
    if (!std::isfinite(box.width()) || !std::isfinite(box.height())) return false;
  }
  return true;
}

double lineheight(const QFont& font, const QPaintDevice* device) {
  return QFontMetricsF(font, device).height();
}

// The largest of 1, 2, 5 times a power of ten not above most, with its decimals.
std::pair<double, int> scalelength(double most) {
  const double decade = std::floor(std::log10(most));
  double step = std::pow(10.0, decade);
  for (double factor : {5.0, 2.0}) {
    if (factor * step <= most) {
      step *= factor;
      break;
    }
  }
  return {step, decade < 0 ? checkedinteger<int>(-decade) : 0};
}

// A line from one point to another with a filled head at the second, in the painter's units.
void arrow(QPainter& painter, QPointF from, QPointF to, double head, double width) {
  const QPointF d = to - from;
  const double len = length(d);
  if (len <= head) {
    painter.drawLine(from, to);
    return;
  }
  const QPointF along = d / len;
  const QPointF across(-along.y(), along.x());
  const QPointF base = to - along * head;
  painter.drawLine(from, to - along * (head / 2));
  painter.drawPolygon(QPolygonF({to, base + across * (width / 2), base - across * (width / 2)}));
}

void centredtext(QPainter& painter, QPointF centre, double u, const QString& text) {
  const QRectF box(centre - QPointF(4 * u, u), centre + QPointF(4 * u, u));
  painter.drawText(box, Qt::AlignCenter, text);
}

// Where the figure goes in the area, with u the line height: the transform, and whether the
// legs' true airspeeds are drawn as one circle. They are where they print alike, or where
// their arcs, at the scale that fits them, would lie within the circle's line.
struct Fit {
  QTransform t;
  bool circle;
};
Fit fitfigure(const GroundVelocityPicture& p, const QRectF& area, double u) {
  const int captionlines = groundvelocitycaption(p).size();
  // Caption lines above, the scale's line below, room for labels all round.
  const QRectF figure = area.adjusted((pad + labelroom) * u, (pad + captionlines + labelroom) * u,
                                      -(pad + labelroom) * u, -(pad + 1 + labelroom) * u);
  const auto fit = [&](bool circle) {
    const QRectF box = figurebounds(p, circle);
    const double width = std::max(box.width(), leastextent);
    const double height = std::max(box.height(), leastextent);
    const double scale =
        std::max(std::min(figure.width() / width, figure.height() / height), 1e-300);
    QTransform t;
    t.translate(figure.center().x(), figure.center().y());
    t.scale(scale, -scale);  // north up
    t.translate(-box.center().x(), -box.center().y());
    return t;
  };
  if (p.unsolved || printsalike(p)) return {fit(true), true};
  const QTransform arcs = fit(false);
  if (tasspread(p) * arcs.m11() > circlewidth * u) return {arcs, false};
  // The circle's figure is no smaller than the arcs': at its scale they lie closer still.
  return {fit(true), true};
}

// An arc of radius r pixels about centre, from angle from through span (degrees, counter-
// clockwise on the screen, 0 to the right), solid, or in dashes as long as the gaps between
// them, a whole number of each, so that they are alike all the way round.
void drawarc(QPainter& painter, QPointF centre, double r, double from, double span, double dash) {
  const QRectF box(centre - QPointF(r, r), centre + QPointF(r, r));
  const double length = r * radians(span);
  const int periods = dash > 0 ? static_cast<int>(std::lround(length / (2 * dash))) : 0;
  QPainterPath path;
  if (periods < 1) {
    path.arcMoveTo(box, from);
    path.arcTo(box, from, span);
  } else {
    const double step = span / periods;
    for (int i = 0; i < periods; ++i) {
      path.arcMoveTo(box, from + i * step);
      path.arcTo(box, from + i * step, step / 2);
    }
  }
  painter.drawPath(path);
}

}  // namespace

GroundVelocityPicture groundvelocitypicture(const std::vector<LegObservation>& legs,
                                            const State& state) {
  GroundVelocityPicture p;
  p.wx = state[0];
  p.wy = state[1];
  for (const LegObservation& leg : legs)
    p.legs.push_back(
        {leg.groundspeed, leg.track, KCAStoKTAS(leg.kias + state[2], leg.pressAlt, leg.tempF)});
  return p;
}

GroundVelocityPicture unsolvedpicture(const std::vector<std::pair<double, double>>& legs) {
  GroundVelocityPicture p;
  p.unsolved = true;
  for (const auto& [groundspeed, track] : legs) p.legs.push_back({groundspeed, track, nan});
  return p;
}

GroundVelocityPicture groundvelocitypicture(const std::vector<LegObservation>& legs,
                                            const PointVerdict& verdict) {
  // Only legs that disagree leave a point unreported.
  GroundVelocityPicture p =
      groundvelocitypicture(legs, verdict.reported ? verdict.state : solveweighted(legs).state);
  p.disagree = !verdict.reported;
  for (const Warning& w : verdict.warnings)
    if (suspectkind(w.kind)) p.suspect = w.legs.front();
  return p;
}

QStringList groundvelocitycaption(const GroundVelocityPicture& p) {
  if (!drawable(p)) return {};
  if (p.unsolved)
    return {QStringLiteral("The legs' ground velocities"),
            QStringLiteral("Solve for the wind and the circle")};
  const QString suspect = QStringLiteral("Leg %1, crossed, does not fit the others").arg(p.suspect);
  if (p.disagree) {
    QStringList lines{QStringLiteral("The legs disagree: no wind"),
                      QStringLiteral("Dashed, the circle that fits them best")};
    if (p.suspect > 0) lines << suspect;
    return lines;
  }
  // The wind text of the window's wind line, without its padding.
  const std::string wind = solvestateToWindCorrection(State(p.wx, p.wy, 0), p.unit).first;
  const QString unit = QString::fromLatin1(unitname(p.unit));
  QString tas;
  if (printsalike(p)) {
    tas = QStringLiteral("True airspeed %1 %2")
              .arg(QString::fromStdString(fixedtext(speedfromkt(meantas(p), p.unit), 0, 1)), unit);
  } else {
    QStringList each;
    for (const GroundVelocityLeg& leg : p.legs)
      each << QString::fromStdString(fixedtext(speedfromkt(leg.tas, p.unit), 0, 1));
    tas = QStringLiteral("True airspeeds %1 %2").arg(each.join(QStringLiteral(" / ")), unit);
  }
  QStringList lines{QStringLiteral("Wind from ") + QString::fromStdString(wind).simplified(), tas};
  if (p.suspect > 0) lines << suspect;
  return lines;
}

QTransform groundvelocitytransform(const GroundVelocityPicture& p, const QRectF& area,
                                   const QFont& font, const QPaintDevice* device) {
  if (!drawable(p)) return {};
  return fitfigure(p, area, lineheight(font, device)).t;
}

void paintgroundvelocity(QPainter& painter, const QRectF& area, const GroundVelocityPicture& p,
                         const QPalette& palette, const QFont& font) {
  const QPalette::ColorGroup group = p.stale ? QPalette::Disabled : QPalette::Active;
  const QColor textcolour = palette.color(group, QPalette::Text);
  const QColor windcolour = palette.color(group, QPalette::Highlight);
  const QColor axiscolour = palette.color(group, QPalette::Mid);

  painter.save();
  painter.setClipRect(area, Qt::IntersectClip);
  painter.fillRect(area, palette.color(group, QPalette::Base));
  if (!drawable(p)) {
    painter.restore();
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font);
  const double u = lineheight(font, painter.device());
  const auto [t, circle] = fitfigure(p, area, u);
  const double perknot = t.m11();  // pixels per knot
  const double k = u / perknot;    // one line height in knots
  const QPointF origin(0, 0);
  const QPointF wind = p.unsolved ? origin : QPointF(p.wx, p.wy);
  const QRectF box = figurebounds(p, circle);

  // The figure, in knots.
  painter.save();
  painter.setTransform(t, true);
  const auto pen = [&painter, k](const QColor& colour, double width) {
    painter.setPen(QPen(colour, width * k, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(colour);
  };
  pen(axiscolour, axiswidth);
  const double over = axisoverhang * k;
  painter.drawLine(QPointF(box.left() - over, 0), QPointF(box.right() + over, 0));
  painter.drawLine(QPointF(0, box.top() - over), QPointF(0, box.bottom() + over));

  pen(textcolour, vectorwidth);
  for (const GroundVelocityLeg& leg : p.legs) {
    const QPointF at = tip(leg);
    const double len = length(at);
    if (len > tipradius * k)
      arrow(painter, origin, at * (1 - tipradius * k / len), headlength * k, headwidth * k);
  }
  pen(textcolour, ringwidth);
  painter.setBrush(Qt::NoBrush);
  for (const GroundVelocityLeg& leg : p.legs)
    painter.drawEllipse(tip(leg), tipradius * k, tipradius * k);
  if (p.suspect > 0 && p.suspect <= static_cast<int>(p.legs.size())) {
    pen(textcolour, vectorwidth);
    const QPointF at = tip(p.legs[p.suspect - 1]);
    const double arm = crossarm * k;
    painter.drawLine(at + QPointF(-arm, -arm), at + QPointF(arm, arm));
    painter.drawLine(at + QPointF(-arm, arm), at + QPointF(arm, -arm));
  }
  painter.restore();

  // The circle or the arcs, in pixels: dashes of legs that disagree are laid out along the
  // line as it is drawn.
  if (!p.unsolved) {
    painter.setPen(QPen(windcolour, circlewidth * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const double dashlength = p.disagree ? dash * circlewidth * u : 0;
    const QPointF centre = t.map(wind);
    if (circle) {
      drawarc(painter, centre, meantas(p) * perknot, 0, 360, dashlength);
    } else {
      for (const GroundVelocityLeg& leg : p.legs) {
        const QPointF at = tip(leg) - wind;
        const double middle = degrees(std::atan2(at.y(), at.x()));
        drawarc(painter, centre, std::fabs(leg.tas) * perknot, middle - arcspan, 2 * arcspan,
                dashlength);
      }
    }
  }
  // On top: the wind is the result, where there is one; bold, its head at most half of it so
  // that a light wind still shows its line, and named beside its head, where the name stands
  // clearest of the wind and the legs' vectors.
  const QPointF from = t.map(origin), to = t.map(wind);
  const double windpixels = length(to - from);
  if (!p.unsolved && !p.disagree && windpixels >= 1) {
    painter.setPen(QPen(windcolour, windwidth * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(windcolour);
    const double head = std::min(windhead * u, windheadshare * windpixels);
    arrow(painter, from, to, head, windheadwidth * u * head / (windhead * u));
    std::vector<std::pair<QPointF, QPointF>> lines{{from, to}};
    for (const GroundVelocityLeg& leg : p.legs) lines.emplace_back(from, t.map(tip(leg)));
    const double ahead = std::atan2((to - from).y(), (to - from).x());
    QPointF name;
    double clearest = -1;
    for (int k = 0; k < namings; ++k) {
      const double a = ahead + 2 * pi * k / namings;  // past the head first
      const QPointF at = to + QPointF(std::cos(a) * namewidth, std::sin(a) * nameheight) * u;
      double clear = std::numeric_limits<double>::infinity();
      for (const auto& [a0, a1] : lines) clear = std::min(clear, distance(at, a0, a1));
      if (clear > clearest) {
        clearest = clear;
        name = at;
      }
    }
    painter.setPen(windcolour);
    centredtext(painter, name, u, QStringLiteral("wind"));
  }

  // Labels, texts, north arrow and scale, upright, in the area's coordinates.
  painter.setPen(QPen(textcolour, vectorwidth * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.setBrush(textcolour);
  for (std::size_t i = 0; i < p.legs.size(); ++i) {
    const QPointF at = tip(p.legs[i]);
    // Outward from the circle's centre, or from the origin when the tip sits on it.
    QPointF out = at - wind;
    if (length(out) * perknot < 1) out = at;
    if (length(out) * perknot < 1) out = QPointF(0, 1);
    const QPointF centre = at + out / length(out) * ((tipradius + labeldistance) * k);
    centredtext(painter, t.map(centre), u, QString::number(i + 1));
  }
  // North: an arrow up in the bottom right corner, "N" before it, both within the scale's
  // line, which the figure and its labels keep clear of, as they keep clear of the caption.
  const double east = area.right() - (pad + 0.3) * u;
  const double base = area.bottom() - pad * u;
  arrow(painter, QPointF(east, base), QPointF(east, base - u), headlength * u * 2 / 3,
        headwidth * u);
  painter.drawText(QRectF(east - 2.5 * u, base - u, 2 * u, u), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("N"));

  const QStringList caption = groundvelocitycaption(p);
  for (int line = 0; line < caption.size(); ++line)
    painter.drawText(
        QRectF(area.left() + pad * u, area.top() + (pad + line) * u, area.width() - 2 * pad * u, u),
        Qt::AlignLeft | Qt::AlignVCenter, caption[line]);

  // Scale: about a quarter of the figure's width.
  const double most = (area.width() - 2 * (pad + labelroom) * u) / 4 / perknot;
  if (!(most > 0) || !std::isfinite(most)) {
    painter.restore();
    return;
  }
  const auto [scale, decimals] = scalelength(speedfromkt(most, p.unit));  // in the unit
  const double y = area.bottom() - (pad + 0.5) * u;
  const double x0 = area.left() + pad * u;
  const double x1 = x0 + speedtokt(scale, p.unit) * perknot;
  painter.drawLine(QPointF(x0, y), QPointF(x1, y));
  painter.drawLine(QPointF(x0, y - 0.25 * u), QPointF(x0, y + 0.25 * u));
  painter.drawLine(QPointF(x1, y - 0.25 * u), QPointF(x1, y + 0.25 * u));
  painter.drawText(QRectF(x1 + 0.4 * u, y - 0.5 * u, area.right() - x1, u),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(fixedtext(scale, 0, decimals) + " " + unitname(p.unit)));
  painter.restore();
}

QImage groundvelocityimage(const GroundVelocityPicture& p, QSize size, const QPalette& palette,
                           const QFont& font) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(palette.color(p.stale ? QPalette::Disabled : QPalette::Active, QPalette::Base));
  QPainter painter(&image);
  paintgroundvelocity(painter, QRectF(QPointF(0, 0), QSizeF(size)), p, palette, font);
  return image;
}

}  // namespace vestrel
