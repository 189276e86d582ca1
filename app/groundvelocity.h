// The three-leg method's diagram: the legs' ground velocities drawn from one origin, north
// up, their tips lying on a circle of radius the true airspeed around the tip of the wind
// vector. Speeds in knots, tracks in degrees clockwise from north; east is +x, north up.
// Legs that disagree are drawn too: their tips about the circle that fits them best, dashed,
// so that the tip off it shows.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QTransform>
#include <utility>
#include <vector>

#include "solver/solver.h"
#include "solver/verdict.h"

class QPainter;
class QPaintDevice;

namespace vestrel {

struct GroundVelocityLeg {
  double groundspeed;  // GPS ground speed, kt
  double track;        // GPS track, deg
  double tas;          // true airspeed at the solved correction, kt
};

struct GroundVelocityPicture {
  std::vector<GroundVelocityLeg> legs;  // 3 or 4; empty draws nothing (after a failure)
  double wx = 0;                        // solved wind velocity, east, kt (where the air goes)
  double wy = 0;                        // solved wind velocity, north, kt
  bool stale = false;                   // the inputs changed since the solve: drawn greyed
  SpeedUnit unit = SpeedUnit::kt;       // of the caption and the scale; the figure is in kt
  // The legs disagree: no wind is known, and the circle, dashed, is only the one that fits
  // them best.
  bool disagree = false;
  int suspect = 0;  // the leg, from 1, that does not fit the others: its tip crossed; 0 none
  // Only the legs' ground velocities are known (a track's legs before the airspeed is typed):
  // no wind, no circle, and the true airspeeds not read.
  bool unsolved = false;
};

// The ground velocities of legs not solved yet, of ground speeds and tracks.
GroundVelocityPicture unsolvedpicture(const std::vector<std::pair<double, double>>& legs);

// The picture of solved legs: each leg's true airspeed is KCAStoKTAS(kias + c) at its own
// altitude and temperature. Failures of the conversion pass through.
GroundVelocityPicture groundvelocitypicture(const std::vector<LegObservation>& legs,
                                            const State& state);

// The picture of the verdict on legs: the reported state with a suspect leg marked, or where
// the legs disagree the weighted fit of them all, dashed. Failures of the fit and of the
// conversion pass through.
GroundVelocityPicture groundvelocitypicture(const std::vector<LegObservation>& legs,
                                            const PointVerdict& verdict);

// The caption: the wind's from-direction and speed with the digits of the window's wind
// line, then the true airspeed (one value, or each leg's when they differ), in the
// picture's unit; where the legs disagree, that they do and what the dashed circle is; then
// the suspect leg; of legs not solved, what they are and what a solve adds. Empty when
// there is nothing to draw.
QStringList groundvelocitycaption(const GroundVelocityPicture& p);

// Maps a point in knots (east, north) to the area's coordinates: one scale for both axes,
// north up, fitted so that origin, tips and circle show inside the margins that the font's
// lines need. The device (null: the screen) gives the font its size.
QTransform groundvelocitytransform(const GroundVelocityPicture& p, const QRectF& area,
                                   const QFont& font, const QPaintDevice* device = nullptr);

// Paints the picture into area on the base colour: ground velocities in the text colour,
// the wind (bold, named) and the circle in the highlight colour, axes in the mid colour, all
// from the disabled group when stale. Line widths and labels follow the font. Legs whose true
// airspeeds differ get an arc each, unless the arcs would lie within the circle's line: then
// one circle at their mean. Where the legs disagree the circle is dashed, in dashes and gaps
// of one length all round, and no wind is drawn; a suspect leg's tip is crossed.
void paintgroundvelocity(QPainter& painter, const QRectF& area, const GroundVelocityPicture& p,
                         const QPalette& palette, const QFont& font);

// The picture painted into an image of the given size, in pixels.
QImage groundvelocityimage(const GroundVelocityPicture& p, QSize size, const QPalette& palette,
                           const QFont& font);

}  // namespace vestrel
