// The window's form as the window uses it: the widgets the loader makes for it (its own leg
// boxes and picture in place of the standard ones), each widget found once by its object name
// and kept as its own type, and the whole form kept reachable on a small screen.
#pragma once

#include <QString>
#include <array>

#include "boxunits.h"
#include "unitsmenu.h"

class GroundVelocityView;
class LegBox;
class QAction;
class QCheckBox;
class QLabel;
class QMainWindow;
class QPushButton;
class QWidget;

namespace vestrel {

// The widgets of the window's form; those marked optional are null where the form lacks them.
struct FormWidgets {
  // Per leg, by quantity (the boxes' order: indicated airspeed, ground speed, track,
  // temperature, altitude). Leg 4 is optional, and null without its switch.
  std::array<std::array<LegBox*, quantitycount>, 4> boxes{};
  QCheckBox* useleg4 = nullptr;  // optional: the fourth leg's switch
  QPushButton* solvebutton = nullptr;
  QPushButton* copybutton = nullptr;  // optional
  QLabel* advertise = nullptr;
  QLabel* wind_output = nullptr;
  QLabel* cal_output = nullptr;
  QLabel* details_output = nullptr;                   // optional: how far to trust the result
  GroundVelocityView* groundvelocity_view = nullptr;  // optional: the method's picture
  // Optional: the label of each quantity's unit beside its boxes; none for the track.
  std::array<QLabel*, quantitycount> unitlabels{};
  // Optional: the menus' actions.
  QAction* openaction = nullptr;
  QAction* opentrackaction = nullptr;
  QAction* saveaction = nullptr;
  QAction* planaction = nullptr;  // File > Print a kneeboard card
  QAction* quitaction = nullptr;
  QAction* helpaction = nullptr;
  QAction* manualaction = nullptr;
  QAction* aboutaction = nullptr;
  UnitActions unitactions{};
  QAction* oatindicated = nullptr;  // the temperatures typed are a panel gauge's, indicated
};

// Makes the window's own widgets where the form has the standard ones, for loadform: every
// leg value box a LegBox, the picture's placeholder the picture.
QWidget* windowwidget(const QString& className, QWidget* parent, const QString& name);

// Puts the window's content in a scroll area and asks for the size the content needs, or
// the screen's where that is smaller: the content never shrinks below its least size, so
// that on a small screen, or in a window a window manager makes smaller than asked, it
// scrolls instead of being cut. Keeps the window within the screen.
void fitscreen(QMainWindow& window);

// Holds the result's width whatever its lines say: each line's label at least as wide as the
// widest line it shows of a point of usual numbers in any unit, or of legs that disagree, and
// the details wrapped within the width the lines take. The split between the result and the
// picture then stays where it is from solve to solve, and with nothing solved.
void holdresultwidth(const FormWidgets& ui);

// The widgets of the form loaded into window. Throws std::runtime_error naming the form file
// and the widget when a widget the window needs is missing or of another kind.
FormWidgets findwidgets(const QMainWindow& window);

}  // namespace vestrel
