#include "flightlog/stripchart.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "flightlog/track.h"
#include "flowntrack.h"

namespace {

using vestrel::FlightLog;

FlightLog readflown(const vestrel::FlownLog& f) {
  std::istringstream in(vestrel::flownlog(f));
  return vestrel::readflightlog(in, "flight.csv");
}

// Two speed points at 80 and 100 KIAS, and a leg on its own at 120 KIAS after them.
FlightLog twopointsandaleg() {
  vestrel::FlownLog f;
  f.legs = vestrel::boxes({80}, 60, 4500);
  for (double heading : {0.0, 120.0, 240.0}) f.legs.push_back({100, heading, 60, 4600});
  f.legs.push_back({120, 300, 60, 4600});
  return readflown(f);
}

// A box at 80 KIAS, a point within 4 kt, then three legs at 97, 102 and 107 KIAS: a point
// of mixed speed.
FlightLog boxandmixedspeed() {
  vestrel::FlownLog f;
  f.legs = vestrel::boxes({80}, 60, 4500);
  f.legs.push_back({97, 0, 60, 4500});
  f.legs.push_back({102, 120, 60, 4500});
  f.legs.push_back({107, 240, 60, 4500});
  return readflown(f);
}

// An EFIS's log of one leg of seconds flown north at 90 KIAS, the wind from the south, its
// tracks noisy either side of north.
FlightLog northleg(double seconds) {
  vestrel::FlownLog f;
  f.layout = vestrel::LogLayout::efis;
  f.windfrom = 180;
  f.noise = 3;
  f.legs = {{90, 360, seconds, 3000}};
  return readflown(f);
}

QImage painted(const QSize& size, const FlightLog& log) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);  // the painting must cover it
  QPainter painter(&image);
  vestrel::paintflightlog(painter, size, log);
  return image;
}

// The pixels of colour in column x of the panel, as a share of its height, and the
// highest and lowest row that has it. Shading and trace are filled without antialiasing:
// their colours are exact.
struct Column {
  double share;
  int top, bottom;
};
Column column(const QImage& image, const QRectF& panel, double x, QRgb colour) {
  Column c{0, -1, -1};
  const int px = static_cast<int>(std::floor(x));
  const int from = static_cast<int>(std::ceil(panel.top())) + 1;
  const int to = static_cast<int>(std::floor(panel.bottom())) - 1;
  int count = 0;
  for (int y = from; y < to; ++y)
    if (image.pixel(px, y) == colour) {
      ++count;
      if (c.top < 0) c.top = y;
      c.bottom = y;
    }
  c.share = double(count) / (to - from);
  return c;
}

QRgb shading(int point) {
  return point > 0 ? vestrel::strippointcolours[static_cast<std::size_t>(point - 1)]
                   : vestrel::stripfreelegcolour;
}

}  // namespace

class StripChartTest : public QObject {
  Q_OBJECT

 private slots:
  void legsshadedbypoint_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1200x800") << QSize(1200, 800);
    QTest::newRow("640x400") << QSize(640, 400);
    QTest::newRow("2400x1600") << QSize(2400, 1600);
  }

  // Through the middle of each leg, every panel is shaded in its point's colour (grey for
  // the leg in no point) but for the grid and the trace; through a turn, nothing is.
  void legsshadedbypoint() {
    QFETCH(QSize, size);
    const FlightLog log = twopointsandaleg();
    QCOMPARE(log.legs.size(), std::size_t{8});
    QCOMPARE(log.legs.back().point, 0);
    const QImage image = painted(size, log);
    const vestrel::StripFrame f = vestrel::stripframe(QSizeF(size), log);
    for (std::size_t i = 0; i < log.legs.size(); ++i) {
      const vestrel::FlightLeg& l = log.legs[i];
      // Five columns, so that one of them misses the time grid.
      const double middle = vestrel::strippoint(f, 0, (l.start + l.end) / 2, 0).x();
      for (const QRectF& panel : f.panels) {
        double share = 0;
        for (int dx = -2; dx <= 2; ++dx)
          share = std::max(share, column(image, panel, middle + dx, shading(l.point)).share);
        QVERIFY2(share > 0.7, qPrintable(QStringLiteral("leg %1: %2").arg(i + 1).arg(share)));
      }
      if (i + 1 == log.legs.size()) break;
      const double turn = vestrel::strippoint(f, 0, (l.end + log.legs[i + 1].start) / 2, 0).x();
      for (const QRectF& panel : f.panels)
        for (int point = 0; point <= 2; ++point)
          for (int dx = -2; dx <= 2; ++dx)
            QCOMPARE(column(image, panel, turn + dx, shading(point)).share, 0.0);
    }
  }

  void mixedspeedhatched_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1000x600") << QSize(1000, 600);
    QTest::newRow("240x160") << QSize(240, 160);
    QTest::newRow("2400x1600") << QSize(2400, 1600);
  }

  // Through the middle of each leg of a point of mixed speed, every panel is hatched over the
  // point's colour, and the key under the panels shows the hatching; a point within 4 kt is
  // not hatched, and a chart without a point of mixed speed has no key.
  void mixedspeedhatched() {
    QFETCH(QSize, size);
    const FlightLog mixed = boxandmixedspeed(), tight = twopointsandaleg();
    QCOMPARE(mixed.points.size(), std::size_t{2});
    QVERIFY(!mixed.points[0].mixedspeed && mixed.points[1].mixedspeed);
    for (const FlightLog* log : {&mixed, &tight}) {
      const QImage image = painted(size, *log);
      const vestrel::StripFrame f = vestrel::stripframe(QSizeF(size), *log);
      for (std::size_t i = 0; i < log->legs.size(); ++i) {
        const vestrel::FlightLeg& l = log->legs[i];
        const bool hatched = l.point > 0 && log->points[l.point - 1].mixedspeed;
        const double middle = vestrel::strippoint(f, 0, (l.start + l.end) / 2, 0).x();
        for (const QRectF& panel : f.panels) {
          double hatch = 0, colour = 0;
          for (int dx = -2; dx <= 2; ++dx) {
            hatch =
                std::max(hatch, column(image, panel, middle + dx, vestrel::stripmixedcolour).share);
            colour = std::max(colour, column(image, panel, middle + dx, shading(l.point)).share);
          }
          const QString where =
              QStringLiteral("leg %1: hatching %2, colour %3").arg(i + 1).arg(hatch).arg(colour);
          QVERIFY2(hatched ? hatch > 0.05 && hatch < 0.5 && colour > 0.3 : hatch == 0,
                   qPrintable(where));
        }
      }
      // The key, in the bottom margin.
      const QRectF& lowest = f.panels[vestrel::coursequantities - 1];
      int key = 0;
      for (int y = static_cast<int>(lowest.bottom()) + 2; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
          key += image.pixel(x, y) == vestrel::stripmixedcolour;
      QVERIFY2(log == &mixed ? key > 5 : key == 0, qPrintable(QString::number(key)));
    }
  }

  // Through the middle of each leg, the indicated airspeed's trace lies at the leg's mean
  // within the noise of one sample (0.6 kt) and a pixel.
  void traceatthevalues() {
    const FlightLog log = twopointsandaleg();
    const QSize size(1200, 800);
    const QImage image = painted(size, log);
    const vestrel::StripFrame f = vestrel::stripframe(QSizeF(size), log);
    const QRectF& panel = f.panels[vestrel::courseias];
    for (const vestrel::FlightLeg& l : log.legs) {
      const double t = (l.start + l.end) / 2;
      const Column trace =
          column(image, panel, vestrel::strippoint(f, 0, t, 0).x(), vestrel::striptracecolour);
      QVERIFY(trace.top >= 0);
      const double high = vestrel::strippoint(f, vestrel::courseias, t, l.kias + 0.6).y() - 2;
      const double low = vestrel::strippoint(f, vestrel::courseias, t, l.kias - 0.6).y() + 2;
      QVERIFY2(trace.top >= high && trace.bottom <= low,
               qPrintable(QStringLiteral("%1 to %2 outside %3 to %4")
                              .arg(trace.top)
                              .arg(trace.bottom)
                              .arg(high)
                              .arg(low)));
    }
  }

  // Tracks either side of north show at both the top and the bottom of the track panel,
  // never as a bar across it.
  void trackacrossnorth() {
    const FlightLog log = northleg(120);
    QCOMPARE(log.legs.size(), std::size_t{1});
    const QSize size(800, 600);
    const QImage image = painted(size, log);
    const vestrel::StripFrame f = vestrel::stripframe(QSizeF(size), log);
    const QRectF& panel = f.panels[vestrel::coursetrack];
    int top = 0, bottom = 0;
    for (double t = log.legs[0].start + 2; t < log.legs[0].end - 2; t += 1) {
      const Column trace =
          column(image, panel, vestrel::strippoint(f, 0, t, 0).x(), vestrel::striptracecolour);
      QVERIFY(trace.share < 0.1);
      top += trace.top >= 0 && trace.top < vestrel::strippoint(f, 0, t, 350).y();
      bottom += trace.bottom > vestrel::strippoint(f, 0, t, 10).y();
    }
    QVERIFY(top > 10);
    QVERIFY(bottom > 10);
  }

  // Above each point's legs, its number.
  void pointsnumbered() {
    const FlightLog log = twopointsandaleg();
    const QSize size(1200, 800);
    const QImage image = painted(size, log);
    const vestrel::StripFrame f = vestrel::stripframe(QSizeF(size), log);
    for (const vestrel::SpeedPointFound& p : log.points) {
      const double middle =
          vestrel::strippoint(f, 0,
                              (log.legs[p.legs.front()].start + log.legs[p.legs.back()].end) / 2, 0)
              .x();
      int ink = 0;
      for (int x = static_cast<int>(middle - f.em); x < middle + f.em; ++x)
        for (int y = static_cast<int>(f.panels[0].top() - 1.6 * f.em); y < f.panels[0].top() - 2;
             ++y)
          ink += qGray(image.pixel(x, y)) < 128;
      QVERIFY(ink > 5);
    }
  }

  void timeticksbounded_data() {
    QTest::addColumn<double>("tlow");
    QTest::addColumn<double>("thigh");
    QTest::addColumn<int>("least");  // ticks at least
    QTest::newRow("a minute") << 36000.0 << 36060.0 << 7;
    QTest::newRow("a flight") << 36000.0 << 37705.0 << 5;
    QTest::newRow("a clock cell of 1e12") << 36000.0 << 1e12 << 5;
    QTest::newRow("a clock cell of 1e300") << 36000.0 << 1e300 << 5;
    QTest::newRow("a minute far from zero") << 1e17 << 1e17 + 64 << 1;
  }
  // However long or far off the span, the time grid has a few ticks, rising, inside it.
  void timeticksbounded() {
    QFETCH(double, tlow);
    QFETCH(double, thigh);
    QFETCH(int, least);
    vestrel::StripFrame f{};
    f.tlow = tlow;
    f.thigh = thigh;
    const std::vector<double> ticks = vestrel::striptimeticks(f);
    QVERIFY2(static_cast<int>(ticks.size()) >= least &&
                 ticks.size() <= static_cast<std::size_t>(vestrel::stripmostticks),
             qPrintable(QString::number(ticks.size())));
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      QVERIFY(ticks[i] >= tlow && ticks[i] <= thigh);
      if (i > 0) QVERIFY(ticks[i] > ticks[i - 1]);
    }
  }

  // A track has no airspeed: no panel for it, and the other three share its room, the
  // lowest ending where a log's does.
  void trackhasnoairspeedpanel() {
    vestrel::FlownLog flown;
    flown.legs = vestrel::boxes({90}, 60, 3000);
    std::istringstream in(vestrel::flowntrack(flown, vestrel::TrackLayout::gpx11));
    const FlightLog track = vestrel::readtrack(in, "track.gpx");
    QVERIFY(!track.legs.empty());
    const QSizeF size(1000, 600);
    const vestrel::StripFrame f = vestrel::stripframe(size, track);
    const vestrel::StripFrame logframe = vestrel::stripframe(size, twopointsandaleg());
    QVERIFY(!f.shown[vestrel::courseias]);
    QVERIFY(f.panels[vestrel::courseias].isEmpty());
    QVERIFY(logframe.shown[vestrel::courseias]);
    const QRectF& altitude = f.panels[vestrel::coursealtitude];
    QCOMPARE(&vestrel::lowestpanel(f), &altitude);
    QCOMPARE(altitude.bottom(), logframe.panels[vestrel::coursealtitude].bottom());
    QCOMPARE(f.panels[vestrel::coursetrack].top(), logframe.panels[vestrel::coursetrack].top());
    // Three panels in the room of four, the gaps one fewer.
    QVERIFY(altitude.height() > 1.3 * logframe.panels[vestrel::coursealtitude].height());
    QVERIFY(f.panels[vestrel::coursegroundspeed].bottom() + 0.5 * f.em < altitude.top());
    // Nothing is drawn where a fourth panel would be: the picture's panels are three frames.
    const QImage image = painted(size.toSize(), track);
    int frames = 0;
    const int x = static_cast<int>(altitude.center().x());
    for (int y = 0; y + 1 < image.height(); ++y)
      frames += image.pixel(x, y) != vestrel::stripbackground &&
                image.pixel(x, y + 1) == vestrel::stripbackground && qGray(image.pixel(x, y)) < 64;
    QVERIFY2(frames >= 3 && frames <= 6, qPrintable(QString::number(frames)));
  }

  // Each panel's title stands on a clear ground: a track flown north from the start, its
  // trace along the top of the track panel, never crosses it.
  void titlesstandclear() {
    const FlightLog log = northleg(300);
    const QSize size(800, 600);
    const QImage image = painted(size, log);
    const vestrel::StripFrame f = vestrel::stripframe(QSizeF(size), log);
    for (int q = 0; q < vestrel::coursequantities; ++q) {
      const QRectF& p = f.panels[static_cast<std::size_t>(q)];
      int trace = 0, ink = 0;
      for (int y = static_cast<int>(p.top() + 0.2 * f.em); y < p.top() + 1.3 * f.em; ++y)
        for (int x = static_cast<int>(p.left() + 0.4 * f.em); x < p.left() + 6 * f.em; ++x) {
          trace += image.pixel(x, y) == vestrel::striptracecolour;
          ink += qGray(image.pixel(x, y)) < 128;
        }
      QVERIFY2(trace == 0 && ink > 10,
               qPrintable(
                   QStringLiteral("panel %1: %2 of trace, %3 of ink").arg(q).arg(trace).arg(ink)));
    }
    // The trace does run along the top of the track panel, under where the title stands.
    const QRectF& p = f.panels[vestrel::coursetrack];
    int along = 0;
    for (double t = log.legs[0].start + 2; t < log.legs[0].end - 2; t += 1) {
      const Column c =
          column(image, p, vestrel::strippoint(f, 0, t, 0).x(), vestrel::striptracecolour);
      along += c.top >= 0 && c.top < vestrel::strippoint(f, 0, t, 350).y();
    }
    QVERIFY(along > 10);
  }

  // A log without a row covers the picture all the same.
  void emptylog() {
    const QImage image = painted(QSize(400, 300), FlightLog{});
    QCOMPARE(image.pixel(0, 0), vestrel::stripbackground);
    QCOMPARE(image.pixel(399, 299), vestrel::stripbackground);
  }
};

QTEST_MAIN(StripChartTest)
#include "stripchart_test.moc"
