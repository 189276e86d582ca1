// The flight as a strip chart: track, ground speed, indicated airspeed (where the flight has
// any) and pressure altitude against the log's time, one panel each, its title on a clear
// ground the traces never cross, the legs shaded (each point in a colour of its
// own, a leg in no point in grey, a point of mixed speed hatched over its colour, as a key
// under the panels says) and each point numbered above them.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <array>
#include <vector>

#include "flightlog/flightlog.h"

namespace vestrel {

constexpr QRgb stripbackground = 0xffffffff;
constexpr QRgb striptracecolour = 0xff1f4e9a;    // the flight's values
constexpr QRgb stripfreelegcolour = 0xffe2e5ea;  // a leg in no point
// The shading of the legs of point n is colour n - 1, modulo the count.
constexpr std::array<QRgb, 6> strippointcolours{0xffcfe2f3, 0xfffce5cd, 0xffd9ead3,
                                                0xffead1dc, 0xfffff2cc, 0xffd9d2e9};
constexpr QRgb stripmixedcolour = 0xff8a94a6;  // the hatching of a point of mixed speed

// Where the panels sit in a picture of size px and what they span. A quantity the flight has
// no reading of at all (the indicated airspeed of a track) has no panel: an empty rectangle,
// the others sharing its room.
struct StripFrame {
  std::array<QRectF, coursequantities> panels;     // top to bottom, in CourseQuantity order
  std::array<bool, coursequantities> shown;        // the panel is drawn
  std::array<double, coursequantities> low, high;  // values at each panel's bottom and top
  double tlow, thigh;                              // s at the left and right edges
  double em;                                       // font size, px
};

StripFrame stripframe(const QSizeF& size, const FlightLog& log);

// The lowest panel drawn, above the time's labels.
const QRectF& lowestpanel(const StripFrame& frame);

// The point of panel quantity at time t, s, and value, in px.
QPointF strippoint(const StripFrame& frame, int quantity, double t, double value);

constexpr int stripmostticks = 9;  // time ticks at most, whatever the span

// The times, s, of the time grid's ticks: round steps of the clock, at most stripmostticks
// of them however long or far off the span.
std::vector<double> striptimeticks(const StripFrame& frame);

// Paints the whole chart, background included, on a device of the given size.
void paintflightlog(QPainter& painter, const QSizeF& size, const FlightLog& log);

}  // namespace vestrel
