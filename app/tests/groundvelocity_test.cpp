#include "groundvelocity.h"

#include <QFontMetricsF>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "airspeed/airspeed.h"
#include "core/angles.h"
#include "core/checkedmath.h"
#include "solver/verdict.h"
#include "solver/weighted.h"

using vestrel::GroundVelocityLeg;
using vestrel::GroundVelocityPicture;
using vestrel::LegObservation;

Q_DECLARE_METATYPE(GroundVelocityPicture)
Q_DECLARE_METATYPE(std::vector<LegObservation>)

namespace {

const QSize size(640, 640);

// Every role the picture uses in a colour of its own, greyed ones apart from the others.
QPalette testpalette() {
  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Base, QColor(255, 255, 255));
  palette.setColor(QPalette::Active, QPalette::Text, QColor(0, 0, 0));
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 255));
  palette.setColor(QPalette::Active, QPalette::Mid, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(160, 160, 160));
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(150, 150, 200));
  palette.setColor(QPalette::Disabled, QPalette::Mid, QColor(200, 200, 200));
  return palette;
}

// A pixel size, so that the layout does not depend on the screen's resolution. Large
// enough that the circle's line covers the whole pixel it passes through.
QFont testfont() {
  QFont font;
  font.setPixelSize(20);
  return font;
}

QPointF tip(double groundspeed, double track) {
  const double phi = track * vestrel::pi / 180.0;
  return {groundspeed * std::sin(phi), groundspeed * std::cos(phi)};
}

QRgb colourat(const QImage& image, QPointF point) {
  const QPoint pixel(static_cast<int>(std::floor(point.x())),
                     static_cast<int>(std::floor(point.y())));
  if (!image.rect().contains(pixel)) return 0;  // transparent: no colour of the palette
  return image.pixel(pixel);
}

// Solved from a zero start, each leg's true airspeed taken at the solved correction.
GroundVelocityPicture solved(const std::vector<LegObservation>& legs) {
  const vestrel::State s = vestrel::solvevestrel(0, 0, 0, legs[0], legs[1], legs[2]);
  GroundVelocityPicture p;
  p.wx = s[0];
  p.wy = s[1];
  for (const LegObservation& leg : legs)
    p.legs.push_back({leg.groundspeed, leg.track,
                      vestrel::KCAStoKTAS(leg.kias + s[2], leg.pressAlt, leg.tempF)});
  return p;
}

const std::vector<LegObservation> firstexample = {
    {78, 86.9, 3, 2500, 48}, {98, 86.9, 117, 2500, 48}, {81, 86.9, 233, 2500, 48}};

// The first worked example and a fourth leg flown at the same indicated airspeed on
// heading 300 in the wind that the first three give.
std::vector<LegObservation> fourlegs() {
  std::vector<LegObservation> legs = firstexample;
  const vestrel::State s = vestrel::solvevestrel(0, 0, 0, legs[0], legs[1], legs[2]);
  const double from = std::atan2(-s[0], -s[1]) * 180 / vestrel::pi;
  const auto [gs, track] =
      vestrel::gndspeedtrack(86.9 + s[2], 300, 2500, 48, from, std::hypot(s[0], s[1]));
  legs.push_back({gs, 86.9, track, 2500, 48});
  return legs;
}

// Legs at three altitudes, temperatures and airspeeds: three different true airspeeds.
std::vector<LegObservation> unevenlegs() {
  const double kcas[] = {110, 107, 105}, heading[] = {0, 120, 240};
  const double altitude[] = {14500, 14600, 14200}, temperature[] = {0, 5, 2};
  std::vector<LegObservation> legs;
  for (int i = 0; i < 3; ++i) {
    const auto [gs, track] =
        vestrel::gndspeedtrack(kcas[i], heading[i], altitude[i], temperature[i], 165, 20);
    legs.push_back({gs, kcas[i] - 5, track, altitude[i], temperature[i]});
  }
  return legs;
}

// The first worked example with its fourth leg, one reading of one leg changed.
std::vector<LegObservation> fourwith(int leg, double LegObservation::*reading, double value) {
  std::vector<LegObservation> legs = firstexample;
  legs.push_back({73, 86.9, 299, 2500, 48});
  if (leg > 0) legs[leg - 1].*reading = value;
  return legs;
}

// Points where the circle of p would pass, every quarter degree about the wind's tip.
std::vector<QPointF> alongcircle(const GroundVelocityPicture& p) {
  std::vector<QPointF> points;
  for (int i = 0; i < 1440; ++i) {
    const double a = i * vestrel::pi / 720;
    points.push_back(QPointF(p.wx, p.wy) + p.legs[0].tas * QPointF(std::cos(a), std::sin(a)));
  }
  return points;
}

}  // namespace

class GroundVelocityTest : public QObject {
  Q_OBJECT

 private slots:
  void tipsLieOnTheCircle_data() {
    QTest::addColumn<std::vector<LegObservation>>("legs");
    QTest::newRow("first worked example") << firstexample;
    QTest::newRow("a fourth leg") << fourlegs();
    QTest::newRow("three true airspeeds, an arc each") << unevenlegs();
  }

  // Positions from the solver at run time: the circle (or a leg's arc) of radius the true
  // airspeed around the wind's tip passes through every tip, and not a tenth of it inside
  // or outside; north is up, east right, and the whole figure shows.
  void tipsLieOnTheCircle() {
    QFETCH(std::vector<LegObservation>, legs);
    const GroundVelocityPicture p = solved(legs);
    const QFont font = testfont();
    const QImage image = vestrel::groundvelocityimage(p, size, testpalette(), font);
    const QTransform t = vestrel::groundvelocitytransform(p, QRectF(QPointF(), size), font);
    const QRgb circle = testpalette().color(QPalette::Active, QPalette::Highlight).rgb();

    const QPointF origin = t.map(QPointF(0, 0));
    QVERIFY(t.map(QPointF(0, 10)).y() < origin.y());
    QCOMPARE(t.map(QPointF(0, 10)).x(), origin.x());
    QVERIFY(t.map(QPointF(10, 0)).x() > origin.x());
    QCOMPARE(t.map(QPointF(10, 0)).y(), origin.y());
    QCOMPARE(t.m11(), -t.m22());  // one scale: the circle is round

    const QPointF wind(p.wx, p.wy);
    const double u = QFontMetricsF(font).height();
    const QRectF inside = QRectF(QPointF(), size).adjusted(u, u, -u, -u);
    QVERIFY(inside.contains(origin));
    for (const GroundVelocityLeg& leg : p.legs) {
      const QPointF at = tip(leg.groundspeed, leg.track);
      const QPointF out = (at - wind) / std::hypot(at.x() - wind.x(), at.y() - wind.y());
      const QString where = QStringLiteral("leg on track %1").arg(leg.track);
      QVERIFY2(colourat(image, t.map(at)) == circle, qPrintable(where));
      QVERIFY2(colourat(image, t.map(wind + out * (0.9 * leg.tas))) != circle, qPrintable(where));
      QVERIFY2(colourat(image, t.map(wind + out * (1.1 * leg.tas))) != circle, qPrintable(where));
      QVERIFY2(inside.contains(t.map(at)), qPrintable(where));
      QVERIFY2(inside.contains(t.map(wind + out * leg.tas)), qPrintable(where));
    }
    // The circle is drawn whole when the airspeeds agree: its four extremes show.
    if (legs.size() == 4)
      for (QPointF side : {QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(0, -1)})
        QVERIFY(inside.contains(t.map(wind + side * p.legs[0].tas)));
  }

  void thePictureOfSolvedLegs() {
    const std::vector<LegObservation> legs = unevenlegs();
    const GroundVelocityPicture expected = solved(legs);
    const vestrel::State s = vestrel::solvevestrel(0, 0, 0, legs[0], legs[1], legs[2]);
    const GroundVelocityPicture p = vestrel::groundvelocitypicture(legs, s);
    QCOMPARE(p.wx, expected.wx);
    QCOMPARE(p.wy, expected.wy);
    QCOMPARE(p.stale, false);
    QCOMPARE(p.legs.size(), std::size_t{3});
    for (std::size_t i = 0; i < 3; ++i) {
      QCOMPARE(p.legs[i].groundspeed, expected.legs[i].groundspeed);
      QCOMPARE(p.legs[i].track, expected.legs[i].track);
      QCOMPARE(p.legs[i].tas, expected.legs[i].tas);  // the same conversion of kias + c
    }
  }

  void thePictureOfAVerdict_data() {
    QTest::addColumn<std::vector<LegObservation>>("legs");
    QTest::addColumn<bool>("disagree");
    QTest::addColumn<int>("suspect");
    QTest::newRow("four legs that agree")
        << fourwith(0, &LegObservation::groundspeed, 0) << false << 0;
    QTest::newRow("leg 2 ground speed 198 for 98")
        << fourwith(2, &LegObservation::groundspeed, 198) << false << 2;
    QTest::newRow("leg 4 ground speed 83 for 73")
        << fourwith(4, &LegObservation::groundspeed, 83) << true << 0;
  }
  // Whatever the verdict, every leg is drawn: about the state reported, with the leg it
  // leaves out marked, or where the legs disagree about the weighted fit of them all.
  void thePictureOfAVerdict() {
    QFETCH(std::vector<LegObservation>, legs);
    QFETCH(bool, disagree);
    QFETCH(int, suspect);
    const vestrel::PointVerdict v = vestrel::pointverdict(legs);
    const GroundVelocityPicture p = vestrel::groundvelocitypicture(legs, v);
    const vestrel::State drawn = disagree ? vestrel::solveweighted(legs).state : v.state;
    QCOMPARE(v.reported, !disagree);
    QCOMPARE(p.disagree, disagree);
    QCOMPARE(p.suspect, suspect);
    QCOMPARE(p.wx, drawn[0]);
    QCOMPARE(p.wy, drawn[1]);
    QCOMPARE(p.legs.size(), legs.size());
    for (std::size_t i = 0; i < legs.size(); ++i) {
      QCOMPARE(p.legs[i].groundspeed, legs[i].groundspeed);
      QCOMPARE(p.legs[i].track, legs[i].track);
      QCOMPARE(p.legs[i].tas,
               vestrel::KCAStoKTAS(legs[i].kias + drawn[2], legs[i].pressAlt, legs[i].tempF));
    }
  }

  // The circle of legs that disagree is dashed, and no wind is drawn: half its line shows
  // the base between the dashes, where the circle of a result shows none; the wind's arrow
  // is gone from the middle of the wind.
  void legsThatDisagreeAreDashed() {
    for (const bool disagree : {false, true}) {
      GroundVelocityPicture p = solved(fourwith(0, &LegObservation::groundspeed, 0));
      p.disagree = disagree;
      const QImage image = vestrel::groundvelocityimage(p, size, testpalette(), testfont());
      const QTransform t = vestrel::groundvelocitytransform(p, QRectF(QPointF(), size), testfont());
      const QRgb base = testpalette().color(QPalette::Active, QPalette::Base).rgb();
      const QRgb circle = testpalette().color(QPalette::Active, QPalette::Highlight).rgb();
      const std::vector<QPointF> points = alongcircle(p);
      const auto bare = std::count_if(points.begin(), points.end(), [&](QPointF at) {
        return colourat(image, t.map(at)) == base;
      });
      const QString which = disagree ? "dashed" : "solid";
      if (disagree)
        QVERIFY2(bare > 0.4 * points.size() && bare < 0.6 * points.size(), qPrintable(which));
      else
        QVERIFY2(bare == 0, qPrintable(which));
      QCOMPARE(colourat(image, t.map(QPointF(p.wx, p.wy) / 2)) == circle, !disagree);
    }
  }

  // A suspect leg's tip is crossed through its middle; the others' tips show the circle.
  void aSuspectTipIsCrossed() {
    const std::vector<LegObservation> legs = fourwith(2, &LegObservation::groundspeed, 198);
    const GroundVelocityPicture p =
        vestrel::groundvelocitypicture(legs, vestrel::pointverdict(legs));
    const QImage image = vestrel::groundvelocityimage(p, size, testpalette(), testfont());
    const QTransform t = vestrel::groundvelocitytransform(p, QRectF(QPointF(), size), testfont());
    const QPalette palette = testpalette();
    for (std::size_t i = 0; i < p.legs.size(); ++i) {
      const QPointF at = tip(p.legs[i].groundspeed, p.legs[i].track);
      QCOMPARE(
          colourat(image, t.map(at)),
          palette.color(QPalette::Active, i == 1 ? QPalette::Text : QPalette::Highlight).rgb());
    }
  }

  // Legs a tenth of a knot apart in true airspeed are drawn as one circle, whole: their arcs
  // would lie within its line. Legs knots apart keep an arc each, gaps between them.
  void closeAirspeedsDrawOneCircle_data() {
    QTest::addColumn<std::vector<LegObservation>>("legs");
    QTest::addColumn<bool>("whole");
    std::vector<LegObservation> close = firstexample;
    close[2].kias = 87.0;
    QTest::newRow("a tenth of a knot apart") << close << true;
    QTest::newRow("knots apart") << unevenlegs() << false;
  }
  void closeAirspeedsDrawOneCircle() {
    QFETCH(std::vector<LegObservation>, legs);
    QFETCH(bool, whole);
    GroundVelocityPicture p = solved(legs);
    const auto [low, high] = std::minmax({p.legs[0].tas, p.legs[1].tas, p.legs[2].tas});
    QVERIFY(high - low > 0.05);  // they print apart
    const QImage image = vestrel::groundvelocityimage(p, size, testpalette(), testfont());
    const QTransform t = vestrel::groundvelocitytransform(p, QRectF(QPointF(), size), testfont());
    const QRgb circle = testpalette().color(QPalette::Active, QPalette::Highlight).rgb();
    // About the mean of the airspeeds, where one circle would pass.
    p.legs[0].tas = (p.legs[0].tas + p.legs[1].tas + p.legs[2].tas) / 3;
    const std::vector<QPointF> points = alongcircle(p);
    const auto bare = std::count_if(points.begin(), points.end(), [&](QPointF at) {
      return colourat(image, t.map(at)) != circle;
    });
    if (whole)
      QCOMPARE(bare, 0);
    else
      QVERIFY(bare > 0.2 * points.size());
  }

  // The dashed circle of legs that disagree: dashes of one length all the way round, and gaps
  // of one length between them, as long as the dashes.
  void dashesAreEvenAllRound() {
    GroundVelocityPicture p = solved(fourwith(0, &LegObservation::groundspeed, 0));
    p.disagree = true;
    for (const int side : {640, 500, 333}) {
      const QSize square(side, side);
      const QImage image = vestrel::groundvelocityimage(p, square, testpalette(), testfont());
      const QTransform t =
          vestrel::groundvelocitytransform(p, QRectF(QPointF(), square), testfont());
      const QRgb circle = testpalette().color(QPalette::Active, QPalette::Highlight).rgb();
      std::vector<bool> on;
      for (int i = 0; i < 14400; ++i) {
        const double a = i * vestrel::pi / 7200;
        const QPointF at = QPointF(p.wx, p.wy) + p.legs[0].tas * QPointF(std::cos(a), std::sin(a));
        on.push_back(colourat(image, t.map(at)) == circle);
      }
      // Runs of line and of gap, counted from the first change, round the circle once.
      const auto first = std::adjacent_find(on.begin(), on.end(), std::not_equal_to<bool>());
      QVERIFY(first != on.end());
      std::rotate(on.begin(), first + 1, on.end());
      std::vector<int> dashes, gaps;
      int run = 1;
      for (std::size_t i = 1; i <= on.size(); ++i) {
        if (i < on.size() && on[i] == on[i - 1]) {
          ++run;
          continue;
        }
        (on[i - 1] ? dashes : gaps).push_back(run);
        run = 1;
      }
      const QString where = QStringLiteral("%1 pixels").arg(side);
      QVERIFY2(dashes.size() >= 12 && dashes.size() == gaps.size(), qPrintable(where));
      const auto [shortest, longest] = std::minmax_element(dashes.begin(), dashes.end());
      const auto [narrowest, widest] = std::minmax_element(gaps.begin(), gaps.end());
      QVERIFY2(*longest <= 1.2 * *shortest, qPrintable(where));
      QVERIFY2(*widest <= 1.2 * *narrowest, qPrintable(where));
      QVERIFY2(*widest <= 1.5 * *shortest && *longest <= 1.5 * *narrowest, qPrintable(where));
    }
  }

  // The wind, the result, stands out of the picture of the first worked example: bold, a line
  // with its head, and named; as much of its colour about it as a bar a third of a line high
  // along it.
  void theWindStandsOut() {
    const GroundVelocityPicture p = solved(firstexample);
    const QSize small(320, 320);  // the window's least
    const QFont font = testfont();
    const QImage image = vestrel::groundvelocityimage(p, small, testpalette(), font);
    const QTransform t = vestrel::groundvelocitytransform(p, QRectF(QPointF(), small), font);
    const QRgb colour = testpalette().color(QPalette::Active, QPalette::Highlight).rgb();
    const double u = QFontMetricsF(font).height();
    const QPointF from = t.map(QPointF(0, 0)), to = t.map(QPointF(p.wx, p.wy));
    const double windlength = std::hypot(to.x() - from.x(), to.y() - from.y());
    const double radius = p.legs[0].tas * t.m11();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QPointF at(x + 0.5, y + 0.5);
        const double fromcentre = std::hypot(at.x() - to.x(), at.y() - to.y());
        if (std::fabs(fromcentre - radius) < u) continue;  // the circle's own
        if (fromcentre < windlength + 3 * u && image.pixel(x, y) == colour) ++ink;
      }
    QVERIFY2(ink >= u / 3 * windlength,
             qPrintable(QStringLiteral("%1 pixels for a wind %2 long").arg(ink).arg(windlength)));
  }

  // Legs not solved yet (a track's, before the airspeed is typed): their ground velocities
  // alone, no circle and no wind, and a caption that says so.
  void legsNotSolved() {
    const GroundVelocityPicture p = vestrel::unsolvedpicture({{78, 3}, {98, 117}, {81, 233}});
    const QImage image = vestrel::groundvelocityimage(p, size, testpalette(), testfont());
    const QTransform t = vestrel::groundvelocitytransform(p, QRectF(QPointF(), size), testfont());
    const QPalette palette = testpalette();
    for (const GroundVelocityLeg& leg : p.legs)
      QCOMPARE(colourat(image, t.map(tip(leg.groundspeed, leg.track) * 0.5)),
               palette.color(QPalette::Active, QPalette::Text).rgb());
    const QRgb highlight = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == highlight)
          QFAIL(qPrintable(QStringLiteral("a circle or a wind at %1,%2").arg(x).arg(y)));
    QCOMPARE(vestrel::groundvelocitycaption(p),
             (QStringList{"The legs' ground velocities", "Solve for the wind and the circle"}));
    QVERIFY(vestrel::groundvelocitycaption(vestrel::unsolvedpicture({})).isEmpty());
  }

  void nothingToDraw_data() {
    QTest::addColumn<GroundVelocityPicture>("picture");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    GroundVelocityPicture none;
    none.wx = 3;
    QTest::newRow("no legs, after a failure") << none;
    QTest::newRow("not-a-number wind")
        << GroundVelocityPicture{{{78, 3, 85}, {98, 117, 85}, {81, 233, 85}}, nan, 0, false};
    QTest::newRow("infinite ground speed")
        << GroundVelocityPicture{{{inf, 3, 85}, {98, 117, 85}, {81, 233, 85}}, 1, 2, false};
    QTest::newRow("a figure wider than the largest double") << GroundVelocityPicture{
        {{1e308, 3, 1.5e308}, {1e308, 117, 1.5e308}, {1e308, 233, 1.5e308}}, 1.5e308, 0, false};
  }

  void nothingToDraw() {
    QFETCH(GroundVelocityPicture, picture);
    const QImage image = vestrel::groundvelocityimage(picture, size, testpalette(), testfont());
    const QRgb base = testpalette().color(QPalette::Active, QPalette::Base).rgb();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != base)
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    QVERIFY(vestrel::groundvelocitycaption(picture).isEmpty());
  }

  // A stale picture uses the disabled colours only.
  void staleIsGreyed() {
    GroundVelocityPicture p = solved(firstexample);
    p.stale = true;
    const QPalette palette = testpalette();
    const QImage image = vestrel::groundvelocityimage(p, size, palette, testfont());
    const QTransform t = vestrel::groundvelocitytransform(p, QRectF(QPointF(), size), testfont());
    QCOMPARE(colourat(image, QPointF(1, 1)),
             palette.color(QPalette::Disabled, QPalette::Base).rgb());
    for (const GroundVelocityLeg& leg : p.legs)
      QCOMPARE(colourat(image, t.map(tip(leg.groundspeed, leg.track))),
               palette.color(QPalette::Disabled, QPalette::Highlight).rgb());
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Highlight}) {
      const QRgb active = palette.color(QPalette::Active, role).rgb();
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixel(x, y) == active)
            QFAIL(qPrintable(QStringLiteral("active colour at %1,%2").arg(x).arg(y)));
    }
  }

  void caption_data() {
    QTest::addColumn<GroundVelocityPicture>("picture");
    QTest::addColumn<QStringList>("caption");
    const auto legs = [](double tas1, double tas2, double tas3) {
      return std::vector<GroundVelocityLeg>{{100, 0, tas1}, {100, 120, tas2}, {100, 240, tas3}};
    };
    QTest::newRow("from the north-east, padding dropped")
        << GroundVelocityPicture{legs(85.25, 85.25, 85.25), -3, -4, false}
        << QStringList{"Wind from 37 deg at 5.0 knots", "True airspeed 85.2 kt"};
    QTest::newRow("due north, a negative zero east component")
        << GroundVelocityPicture{legs(100, 100, 100), -0.0, -10, false}
        << QStringList{"Wind from 0 deg at 10.0 knots", "True airspeed 100.0 kt"};
    QTest::newRow("a hair west of north")
        << GroundVelocityPicture{legs(100, 100.04, 100.04), 0.001, -10, false}
        << QStringList{"Wind from 360 deg at 10.0 knots", "True airspeed 100.0 kt"};
    QTest::newRow("true airspeeds that differ")
        << GroundVelocityPicture{legs(100, 100.04, 100.2), 3, 4, false}
        << QStringList{"Wind from 217 deg at 5.0 knots", "True airspeeds 100.0 / 100.0 / 100.2 kt"};
    QTest::newRow("in mph") << GroundVelocityPicture{legs(100, 100, 100), -0.0, -10, false,
                                                     vestrel::SpeedUnit::mph}
                            << QStringList{"Wind from 0 deg at 11.5 mph",
                                           "True airspeed 115.1 mph"};
    QTest::newRow("in km/h, airspeeds that differ")
        << GroundVelocityPicture{legs(100, 100.04, 100.2), 3, 4, false, vestrel::SpeedUnit::kmh}
        << QStringList{"Wind from 217 deg at 9.3 km/h",
                       "True airspeeds 185.2 / 185.3 / 185.6 km/h"};
    QTest::newRow("a suspect leg")
        << GroundVelocityPicture{legs(100, 100, 100), 3, 4, false, vestrel::SpeedUnit::kt, false, 3}
        << QStringList{"Wind from 217 deg at 5.0 knots", "True airspeed 100.0 kt",
                       "Leg 3, crossed, does not fit the others"};
    QTest::newRow("legs that disagree")
        << GroundVelocityPicture{legs(100, 100, 100), 3, 4, false, vestrel::SpeedUnit::kt, true}
        << QStringList{"The legs disagree: no wind", "Dashed, the circle that fits them best"};
  }

  void caption() {
    QFETCH(GroundVelocityPicture, picture);
    QFETCH(QStringList, caption);
    QCOMPARE(vestrel::groundvelocitycaption(picture), caption);
  }
};

QTEST_MAIN(GroundVelocityTest)
#include "groundvelocity_test.moc"
