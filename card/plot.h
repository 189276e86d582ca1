// The calibration as a picture: the correction c against indicated airspeed, each point
// with its one sigma as an error bar, and the fitted curve in its shaded one-sigma band,
// its equation in the legend.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QTransform>
#include <vector>

#include "card/reduce.h"

namespace vestrel {

constexpr QRgb plotbackground = 0xffffffff;
constexpr QRgb plotpointcolour = 0xff1f4e9a;  // points and their error bars
constexpr QRgb plotfitcolour = 0xffc0392b;    // the fitted curve
constexpr QRgb plotbandcolour = 0x30c0392b;   // its one-sigma band: the curve's colour, faint

// Where the axes sit in a picture of size px and what they span.
struct PlotFrame {
  QRectF axes;               // the box of the axes, px
  double kiaslow, kiashigh;  // KIAS at its left and right edges, kt
  double clow, chigh;        // c at its bottom and top edges, kt
  double em;                 // font size, px; margins and lines scale with it
};

// The frame that holds every point with its error bar, the fitted curve with its band and
// c = 0.
PlotFrame plotframe(const QSizeF& size, const std::vector<CardRow>& rows, const CorrectionFit& fit);

// (KIAS, c) in kt to the picture's px.
QTransform plottransform(const PlotFrame& frame);

// Paints the whole picture, background included, on a device of the given size.
void paintcalibration(QPainter& painter, const QSizeF& size, const std::vector<CardRow>& rows,
                      const CorrectionFit& fit);

}  // namespace vestrel
