// Checks of a painted calibration: each error bar and the fitted curve where the data put
// them, read off the pixels.
#pragma once

#include <QImage>
#include <QPointF>
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "card/plot.h"
#include "card/reduce.h"

namespace vestrel {

// A colour within antialiasing's blend of another.
inline bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
             std::abs(qBlue(a) - qBlue(b)) <
         60;
}

// The pixel that holds the point p, px: one that any line of 2 px or more through p covers.
inline QRgb pixelat(const QImage& image, const QPointF& p) {
  return image.pixel(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

// At each row whose bar reaches clear of its marker: the bar partway up, nothing beside it,
// its cap at c + sigma and nothing beyond the cap; the curve midway between rows, and
// nothing an em below it. Counts in bars the bars it checked.
inline void checkplot(const QImage& image, const std::vector<CardRow>& rows,
                      const CorrectionFit& fit, int& bars) {
  const PlotFrame f = plotframe(image.size(), rows, fit);
  const QTransform world = plottransform(f);
  bars = 0;
  for (const CardRow& r : rows) {
    const QPointF centre = world.map(QPointF(r.kias, r.c));
    const QPointF partway = world.map(QPointF(r.kias, r.c + 0.7 * r.csigma));
    const QPointF top = world.map(QPointF(r.kias, r.c + r.csigma));
    if (!(centre.y() - partway.y() > f.em / 3 + 3)) continue;  // under the marker
    ++bars;
    const QString at = QStringLiteral("point %1").arg(r.point);
    QVERIFY2(near(pixelat(image, partway), plotpointcolour), qPrintable(at));
    QVERIFY2(!near(pixelat(image, partway + QPointF(f.em, 0)), plotpointcolour), qPrintable(at));
    QVERIFY2(near(pixelat(image, top), plotpointcolour), qPrintable(at));
    QVERIFY2(!near(pixelat(image, top - QPointF(0, 4)), plotpointcolour), qPrintable(at));
  }
  for (std::size_t i = 1; fit.degree > 0 && i < rows.size(); ++i) {
    const double x = (rows[i - 1].kias + rows[i].kias) / 2;
    const QPointF on = world.map(QPointF(x, fitvalue(fit, x)));
    QVERIFY2(near(pixelat(image, on), plotfitcolour), qPrintable(QString::number(x)));
    QVERIFY2(!near(pixelat(image, on + QPointF(0, f.em)), plotfitcolour),
             qPrintable(QString::number(x)));
  }
}

}  // namespace vestrel
