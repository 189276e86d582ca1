#include "card/plot.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QtTest>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "card/reduce.h"
#include "core/checkedmath.h"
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

// The picture as SVG text.
QByteArray svgof(const QSize& size, const std::vector<CardRow>& rows) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  QPainter painter(&svg);
  vestrel::paintcalibration(painter, size, rows, vestrel::fitcorrection(rows));
  painter.end();
  return buffer.data();
}

// The picture of the configurations fitbyconfig makes of the rows, as SVG text and as an
// image.
QByteArray svgofconfigs(const QSize& size, const std::vector<CardRow>& rows) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  QPainter painter(&svg);
  vestrel::paintcalibration(painter, size, rows, vestrel::fitbyconfig(rows));
  painter.end();
  return buffer.data();
}

QImage paintedconfigs(const QSize& size, const std::vector<CardRow>& rows) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  vestrel::paintcalibration(painter, size, rows, vestrel::fitbyconfig(rows));
  return image;
}

// The rows in config.
std::vector<CardRow> inconfig(std::vector<CardRow> rows, const std::string& config) {
  for (CardRow& r : rows) r.config = config;
  return rows;
}

std::vector<CardRow> joined(std::vector<CardRow> a, const std::vector<CardRow>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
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

  // The fitted line lies in its one-sigma band, shaded in its colour: within the band above
  // and below it, not beyond.
  void band() {
    const QImage image = painted(QSize(800, 500), linerows);
    const vestrel::CorrectionFit fit = vestrel::fitcorrection(linerows);
    const QTransform world =
        vestrel::plottransform(vestrel::plotframe(QSizeF(image.size()), linerows, fit));
    const auto reddish = [&](double kias, double c) {
      const QRgb pixel = vestrel::pixelat(image, world.map(QPointF(kias, c)));
      return qRed(pixel) - qGreen(pixel) > 15;
    };
    for (const double kias : {85.0, 115.0}) {
      const double c = vestrel::fitvalue(fit, kias), sigma = vestrel::fitsigma(fit, kias);
      const QString at = QString::number(kias);
      QVERIFY2(sigma > 0.2, qPrintable(at));  // a band some px wide
      QVERIFY2(reddish(kias, c + 0.6 * sigma), qPrintable(at));
      QVERIFY2(reddish(kias, c - 0.6 * sigma), qPrintable(at));
      QVERIFY2(!reddish(kias, c + 1.4 * sigma), qPrintable(at));
      QVERIFY2(!reddish(kias, c - 1.4 * sigma), qPrintable(at));
    }
  }

  // A point that could not be solved has no mark; one left out of the fit is drawn hollow
  // and does not set the scale: beyond it, it is a hollow triangle at the edge.
  void failedandleftout() {
    std::vector<CardRow> rows = linerows;
    rows.push_back(rowsof({{92, std::nan(""), std::nan("")}})[0]);  // a solver error
    rows.push_back(rowsof({{85, 1.5, 0.2}})[0]);                    // left out, in range
    rows.push_back(rowsof({{115, 40, 0.5}})[0]);                    // left out, far above
    rows[3].fitted = rows[4].fitted = rows[5].fitted = false;
    const vestrel::CorrectionFit fit = vestrel::fitcorrection(rows);
    const vestrel::PlotFrame frame = vestrel::plotframe(QSizeF(800, 500), rows, fit);
    const vestrel::PlotFrame fittedonly = vestrel::plotframe(QSizeF(800, 500), linerows, fit);
    QCOMPARE(frame.clow, fittedonly.clow);
    QCOMPARE(frame.chigh, fittedonly.chigh);
    QCOMPARE(frame.kiaslow, fittedonly.kiaslow);
    QCOMPARE(frame.kiashigh, fittedonly.kiashigh);

    const QImage image = painted(QSize(800, 500), rows);
    const QTransform world = vestrel::plottransform(frame);
    const auto coloured = [&](double kias, double c) {
      return vestrel::near(vestrel::pixelat(image, world.map(QPointF(kias, c))),
                           vestrel::plotpointcolour);
    };
    const int top = static_cast<int>(frame.axes.top()) + 1;
    const int column = static_cast<int>(std::floor(world.map(QPointF(92, 0)).x()));
    for (int y = top; y < frame.axes.bottom() - 1; ++y)
      QVERIFY2(!vestrel::near(image.pixel(column, y), vestrel::plotpointcolour),
               qPrintable(QString::number(y)));
    QVERIFY(coloured(70, 2));                // fitted: filled
    QVERIFY(!coloured(85, 1.5));             // left out: hollow,
    QVERIFY(coloured(85, 1.5 + 0.2 * 0.7));  // with its bar
    // The one far above: a hollow triangle just under the top edge at 115 KIAS.
    const QPointF edge = world.map(QPointF(115, frame.chigh));
    int outline = 0;
    for (int y = top; y < top + frame.em; ++y)
      if (vestrel::near(vestrel::pixelat(image, QPointF(edge.x(), y)), vestrel::plotpointcolour))
        ++outline;
    QVERIFY(outline >= 2);
    QVERIFY(!vestrel::near(vestrel::pixelat(image, QPointF(edge.x(), top + frame.em / 2)),
                           vestrel::plotpointcolour));
  }

  void legend_data() {
    QTest::addColumn<std::vector<CardRow>>("rows");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notshown");
    const QString point = QStringLiteral("point, c \u00b1 1");  // the sigma in a font of its own
    const QString leftout = QStringLiteral("left out of the fit");
    const QString nofit = QStringLiteral("no fit");
    std::vector<CardRow> unfitted = linerows;
    for (CardRow& r : unfitted) r.fitted = false;
    QTest::newRow("empty") << std::vector<CardRow>() << QStringList{nofit}
                           << QStringList{point, leftout, QStringLiteral("KIAS +")};
    QTest::newRow("all left out") << unfitted << QStringList{leftout, nofit} << QStringList{point};
    QTest::newRow("fitted") << linerows
                            << QStringList{point,
                                           QStringLiteral("c = \u22120.05000 KIAS + 5.50 kt")}
                            << QStringList{leftout, nofit};
    // A card in km/h: its titles and curve in km/h, the same line scaled.
    std::vector<CardRow> kmh = linerows;
    for (CardRow& r : kmh) r.units.airspeed = vestrel::SpeedUnit::kmh;
    QTest::newRow("fitted, in km/h")
        << kmh
        << QStringList{QStringLiteral("c = \u22120.05000 IAS + 10.19 km/h"),
                       QStringLiteral("indicated airspeed IAS (km/h)"),
                       QStringLiteral("correction c = CAS \u2212 IAS (km/h)")}
        << QStringList{QStringLiteral("KIAS"), QStringLiteral("(kt)")};
  }
  // The legend names what the picture shows, and says when there is no curve.
  void legend() {
    QFETCH(std::vector<CardRow>, rows);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notshown);
    const QString svg = QString::fromUtf8(svgof(QSize(800, 500), rows));
    for (const QString& text : shown) QVERIFY2(svg.contains(text), qPrintable(text));
    for (const QString& text : notshown) QVERIFY2(!svg.contains(text), qPrintable(text));
  }

  // A card of one configuration, named or not, is painted as it was before configurations.
  void oneconfiguration_data() {
    QTest::addColumn<std::vector<CardRow>>("rows");
    QTest::newRow("line") << linerows;
    QTest::newRow("quadratic, named") << inconfig(curverows, "flaps up");
    std::vector<CardRow> leftout = linerows;
    leftout[1].fitted = false;
    QTest::newRow("one left out") << leftout;
    QTest::newRow("empty") << std::vector<CardRow>();
  }
  void oneconfiguration() {
    QFETCH(std::vector<CardRow>, rows);
    QCOMPARE(svgofconfigs(QSize(800, 500), rows), svgof(QSize(800, 500), rows));
  }

  // Two configurations, each point's bar and each curve in its configuration's colour.
  void configurations() {
    const std::vector<CardRow> rows =
        joined(inconfig(linerows, "flaps up"),
               inconfig(rowsof({{60, 3, 0.4}, {90, 2, 0.4}, {120, 1, 0.4}}), "flaps 20"));
    const std::vector<vestrel::ConfigFit> fits = vestrel::fitbyconfig(rows);
    QCOMPARE(static_cast<int>(fits.size()), 2);
    const QImage image = paintedconfigs(QSize(800, 500), rows);
    const vestrel::PlotFrame frame = vestrel::plotframe(QSizeF(800, 500), rows, fits);
    const QTransform world = vestrel::plottransform(frame);
    for (int i = 0; i < 2; ++i) {
      const QRgb colour = vestrel::plotconfigcolours[i];
      const vestrel::CorrectionFit& fit = fits[i].fit;
      for (const CardRow& r : rows) {
        if (r.config != fits[i].config) continue;
        const QPointF partway = world.map(QPointF(r.kias, r.c + 0.7 * r.csigma));
        QVERIFY2(vestrel::near(vestrel::pixelat(image, partway), colour),
                 qPrintable(QStringLiteral("bar at %1").arg(r.kias)));
      }
      for (const double kias : {85.0, 115.0}) {
        const QPointF on = world.map(QPointF(kias, vestrel::fitvalue(fit, kias)));
        QVERIFY2(vestrel::near(vestrel::pixelat(image, on), colour),
                 qPrintable(QStringLiteral("curve %1 at %2").arg(i).arg(kias)));
      }
    }
    // The other colour is nowhere on a curve.
    const QPointF up = world.map(QPointF(100, vestrel::fitvalue(fits[0].fit, 100)));
    QVERIFY(!vestrel::near(vestrel::pixelat(image, up), vestrel::plotconfigcolours[1]));
  }

  void configurationlegend_data() {
    QTest::addColumn<std::vector<CardRow>>("rows");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notshown");
    const std::vector<CardRow> two =
        joined(inconfig(linerows, "flaps up"), inconfig(rowsof({{75, 1, 0.3}}), ""));
    QTest::newRow("a default without a fit")
        << two << QStringList{QStringLiteral("flaps up"), QStringLiteral("(default), no fit")}
        << QStringList{QStringLiteral("KIAS +"), QStringLiteral("flaps up, no fit")};
    std::vector<CardRow> nine;
    for (int i = 1; i <= 9; ++i)
      nine = joined(nine, inconfig(rowsof({{60.0 + i, 1, 0.3}}), "flaps " + std::to_string(i)));
    QTest::newRow("nine") << nine
                          << QStringList{QStringLiteral("flaps 8, no fit"),
                                         QStringLiteral("and 1 more")}
                          << QStringList{QStringLiteral("flaps 9")};
  }
  // The legend names each configuration, and says which has no curve.
  void configurationlegend() {
    QFETCH(std::vector<CardRow>, rows);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notshown);
    const QString svg = QString::fromUtf8(svgofconfigs(QSize(800, 500), rows));
    for (const QString& text : shown) QVERIFY2(svg.contains(text), qPrintable(text));
    for (const QString& text : notshown) QVERIFY2(!svg.contains(text), qPrintable(text));
  }

  // Names that do not go on one line take more lines above the axes, the axes none of them.
  void legendlines() {
    const std::vector<CardRow> two =
        joined(inconfig(linerows, "flaps up"), inconfig(rowsof({{75, 1, 0.3}}), "flaps 20"));
    std::vector<CardRow> long8;
    for (int i = 1; i <= 8; ++i)
      long8 = joined(long8, inconfig(rowsof({{60.0 + 5 * i, 1, 0.3}, {62.0 + 5 * i, 1, 0.3}}),
                                     std::to_string(i) + std::string(39, 'x')));
    const QSizeF size(800, 500);
    const vestrel::PlotFrame one =
        vestrel::plotframe(size, linerows, vestrel::fitcorrection(linerows));
    const vestrel::PlotFrame short2 = vestrel::plotframe(size, two, vestrel::fitbyconfig(two));
    const vestrel::PlotFrame many = vestrel::plotframe(size, long8, vestrel::fitbyconfig(long8));
    QCOMPARE(short2.axes.top(), one.axes.top());
    QVERIFY2(many.axes.top() >= one.axes.top() + 3 * 1.4 * one.em,
             qPrintable(QString::number(many.axes.top())));
    QVERIFY(many.axes.height() > size.height() / 2);
    paintedconfigs(QSize(800, 500), long8);
  }

  void anyrange_data() {
    QTest::addColumn<std::vector<CardRow>>("rows");
    const double nan = std::nan(""), inf = HUGE_VAL;
    QTest::newRow("one speed flown twice")
        << rowsof({{124.66666666666667, -5.62, 0.37}, {124.66666666666666, -5.62, 0.37}});
    QTest::newRow("one point") << rowsof({{90, -1, 0.1}});
    QTest::newRow("c within an ulp") << rowsof({{90, 1e-300, 0}, {100, 1e-300, 0}});
    QTest::newRow("huge values") << rowsof({{-1e308, 1e308, 1e308}, {1e308, -1e308, 1e308}});
    QTest::newRow("huge sigma") << rowsof({{90, 1, 1e308}, {100, 2, inf}});
    QTest::newRow("not a number") << rowsof({{nan, 1, 0.1}, {90, nan, 0.1}, {100, 1, nan}});
    QTest::newRow("infinite") << rowsof({{inf, 1, 0.1}, {90, -inf, 0.1}});
  }
  // Any values end in a picture of a few ticks a side, in bounded time and size, the frame
  // spanning finite ranges.
  void anyrange() {
    QFETCH(std::vector<CardRow>, rows);
    const vestrel::PlotFrame f =
        vestrel::plotframe(QSizeF(800, 500), rows, vestrel::fitcorrection(rows));
    QVERIFY(std::isfinite(f.kiashigh - f.kiaslow) && f.kiashigh > f.kiaslow);
    QVERIFY(std::isfinite(f.chigh - f.clow) && f.chigh > f.clow);
    const QByteArray svg = svgof(QSize(800, 500), rows);
    QVERIFY2(svg.size() < 100000, qPrintable(QString::number(svg.size())));
    QVERIFY(svg.count("<text") <= 40);
    painted(QSize(800, 500), rows);
  }
};

QTEST_MAIN(PlotTest)
#include "plot_test.moc"
