// The calibration as a picture: the correction c against indicated airspeed, each point
// with its one sigma as an error bar, and the fitted curve in its shaded one-sigma band,
// its equation in the legend.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPen>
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

// The colours of the configurations of a calibration flown in several, in their order (a
// ninth takes the first again): each configuration's points, curve and band in its own.
constexpr QRgb plotconfigcolours[] = {0xff1f4e9a, 0xffc0392b, 0xff1e8449, 0xff7d3c98,
                                      0xffd35400, 0xff117a65, 0xff6e2c00, 0xffb7950b};
constexpr QRgb plotbandalpha = 0x30000000;  // a band: its curve's colour, as faint as above

// A round tick step, 1, 2 or 5 times a power of ten, near span / perspan: about perspan
// labelled ticks over the span.
double roundtickstep(double span, double perspan);

// The ticks from low to high, step apart. None where the range has no finite round step,
// and never more than plotmostticks: a count, not a running value, ends the loop, since past
// 2^53 steps adding one step no longer moves a double.
constexpr int plotmostticks = 50;  // a round step gives at most 10; more is a range gone wrong
std::vector<double> roundticks(double low, double high, double step);

// The pen every line of a plot is drawn with: flat ends, mitred corners.
QPen plotpen(QRgb colour, double width, Qt::PenStyle style = Qt::SolidLine);

// The font of a plot's texts, em px high.
QFont plotfont(double em);

// The decimals a tick label needs at a round step: none from 1 up, one at 0.1 or 0.2, ...
int tickdecimals(double step);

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

// The frame of several configurations: every point, every curve with its band; above the
// axes room for a legend of as many lines as the configurations' names take. One
// configuration's frame is the one above.
PlotFrame plotframe(const QSizeF& size, const std::vector<CardRow>& rows,
                    const std::vector<ConfigFit>& fits);

// (KIAS, c) in kt to the picture's px.
QTransform plottransform(const PlotFrame& frame);

// Paints the whole picture, background included, on a device of the given size.
void paintcalibration(QPainter& painter, const QSizeF& size, const std::vector<CardRow>& rows,
                      const CorrectionFit& fit);

// The same for the configurations of fits (fitbyconfig of rows): each one's points, curve
// and band in its colour of plotconfigcolours, and a legend entry with its name, "no fit"
// beside a configuration without one. One configuration is painted as above.
void paintcalibration(QPainter& painter, const QSizeF& size, const std::vector<CardRow>& rows,
                      const std::vector<ConfigFit>& fits);

}  // namespace vestrel
