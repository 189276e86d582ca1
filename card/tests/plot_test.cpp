#include "card/plot.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <array>
#include <cmath>
#include <vector>

#include "card/reduce.h"
#include "plotcheck.h"

namespace {

using vestrel::CardRow;

// Fitted rows (KIAS, c, sigma).
std::vector<CardRow> rowsof(const std::vector<std::array<double, 3>>& points) {
  std::vector<CardRow> rows;
  for (const auto& p : points) {
    CardRow r{};
    r.point = static_cast<int>(rows.size()) + 1;
    r.kias = p[0], r.c = p[1], r.csigma = p[2];
    r.fitted = true;
    rows.push_back(r);
  }
  return rows;
}

// On the line c = 5.5 - 0.05 KIAS, with sigmas 1 : 2 : 3.
const std::vector<CardRow> linerows = rowsof({{70, 2, 0.4}, {100, 0.5, 0.8}, {130, -1, 1.2}});
// On c = 0.002 (KIAS - 100)^2 - 0.5, five points: a quadratic.
const std::vector<CardRow> curverows =
    rowsof({{80, 0.3, 0.5}, {90, -0.3, 0.5}, {100, -0.5, 0.5}, {110, -0.3, 0.5}, {120, 0.3, 0.5}});

QImage painted(const QSize& size, const std::vector<CardRow>& rows) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);  // the painting must cover it
  QPainter painter(&image);
  vestrel::paintcalibration(painter, size, rows, vestrel::fitcorrection(rows));
  return image;
}

// From the marker at centre, px, up the bar's column while it has the bar's colour.
int bartop(const QImage& image, const QPointF& centre) {
  const int x = static_cast<int>(std::floor(centre.x()));
  int y = static_cast<int>(std::floor(centre.y()));
  while (y > 0 && vestrel::near(image.pixel(x, y - 1), vestrel::plotpointcolour)) --y;
  return y;
}

// The middle of the run of the bar's colour across row y, starting inside it near x.
double barmiddle(const QImage& image, double x, int y) {
  int left = static_cast<int>(std::floor(x)), right = left;
  while (vestrel::near(image.pixel(left - 1, y), vestrel::plotpointcolour)) --left;
  while (vestrel::near(image.pixel(right + 1, y), vestrel::plotpointcolour)) ++right;
  return (left + right + 1) / 2.0;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<CardRow>)

class PlotTest : public QObject {
  Q_OBJECT

 private slots:
  void barsandcurve_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<std::vector<CardRow>>("rows");
    QTest::addColumn<int>("degree");
    QTest::newRow("line 800x500") << QSize(800, 500) << linerows << 1;
    QTest::newRow("line 400x260") << QSize(400, 260) << linerows << 1;
    QTest::newRow("quadratic 1600x1000") << QSize(1600, 1000) << curverows << 2;
  }
  void barsandcurve() {
    QFETCH(QSize, size);
    QFETCH(std::vector<CardRow>, rows);
    QFETCH(int, degree);
    const vestrel::CorrectionFit fit = vestrel::fitcorrection(rows);
    QCOMPARE(fit.degree, degree);
    const QImage image = painted(size, rows);
    QCOMPARE(image.pixel(0, 0), vestrel::plotbackground);
    int bars = 0;
    vestrel::checkplot(image, rows, fit, bars);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(bars, static_cast<int>(rows.size()));
  }

  // Read off the picture alone: the bars stand apart as their speeds do and reach as far
  // as their sigmas (1 : 2 : 3, so the steps in length are equal).
  void barstothedata() {
    const QImage image = painted(QSize(800, 500), linerows);
    const vestrel::CorrectionFit fit = vestrel::fitcorrection(linerows);
    const QTransform world =
        vestrel::plottransform(vestrel::plotframe(QSizeF(image.size()), linerows, fit));
    double length[3], x[3];
    for (int i = 0; i < 3; ++i) {
      const QPointF centre = world.map(QPointF(linerows[i].kias, linerows[i].c));
      const int top = bartop(image, centre);
      length[i] = centre.y() - top;
      x[i] = barmiddle(image, centre.x(), static_cast<int>((top + centre.y()) / 2));
      QVERIFY(std::fabs(x[i] - centre.x()) < 1.0);
    }
    QVERIFY(length[0] > 20);
    QVERIFY2(std::fabs((length[2] - length[1]) - (length[1] - length[0])) <= 1.5,
             qPrintable(QStringLiteral("%1 %2 %3").arg(length[0]).arg(length[1]).arg(length[2])));
    QVERIFY(std::fabs((x[1] - x[0]) / (x[2] - x[0]) - 0.5) < 0.005);  // 70, 100, 130 KIAS
  }

  // A point that could not be solved has no mark; one left out of the fit is drawn hollow.
  void failedandleftout() {
    std::vector<CardRow> rows = linerows;
    rows[1].c = rows[1].csigma = std::nan("");
    rows[1].fitted = false;
    rows[2].fitted = false;
    const vestrel::CorrectionFit fit = vestrel::fitcorrection(rows);
    QCOMPARE(fit.degree, 0);  // one fitted speed
    const QImage image = painted(QSize(800, 500), rows);
    const vestrel::PlotFrame frame = vestrel::plotframe(QSizeF(image.size()), rows, fit);
    const QTransform world = vestrel::plottransform(frame);
    for (int y = static_cast<int>(frame.axes.top()) + 1; y < frame.axes.bottom() - 1; ++y)
      QVERIFY(!vestrel::near(vestrel::pixelat(image, QPointF(world.map(QPointF(100, 0)).x(), y)),
                             vestrel::plotpointcolour));
    const QPointF hollow = world.map(QPointF(130, -1));
    QVERIFY(!vestrel::near(vestrel::pixelat(image, hollow), vestrel::plotpointcolour));
    const QPointF filled = world.map(QPointF(70, 2));
    QVERIFY(vestrel::near(vestrel::pixelat(image, filled), vestrel::plotpointcolour));
  }
};

QTEST_MAIN(PlotTest)
#include "plot_test.moc"
