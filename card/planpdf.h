// The kneeboard card of a calibration flight to come (plan.h), as PDF drawn with Qt's painter,
// every text drawn as text: a page for each speed point, or two a page on A5 and half-Letter,
// each with the airspeed to hold, the tracks to fly and, for each leg, boxes for the clock it
// began at, IAS, GS, TRK, OAT and altitude, the altimeter at the standard setting.
#pragma once

#include <QByteArray>

#include "card/pdfreport.h"
#include "card/plan.h"

namespace vestrel {

// Speed points a page of paper holds: two on A5 and half-Letter, one on A4 and Letter, where
// its boxes are the larger.
int planpointsperpage(Paper paper);

// The kneeboard card as the bytes of a PDF file. Needs the application object
// (QGuiApplication) for its fonts. Throws std::runtime_error when it cannot be drawn.
QByteArray planpdf(const Plan& plan, Paper paper);

}  // namespace vestrel
