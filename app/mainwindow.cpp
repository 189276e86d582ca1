#include "mainwindow.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "formloader.h"
#include "solver/quality.h"
#include "solver/solver.h"

namespace {

constexpr char formfile[] = "UIvestrel.ui";
constexpr char websitehost[] = "vestrel.example.org";

std::runtime_error formerror(const std::string& what) {
  return std::runtime_error(std::string(formfile) + ": " + what);
}

QWidget* namedwidget(QMainWindow* window, const QString& name) {
  QWidget* widget = window->findChild<QWidget*>(name);
  if (widget == nullptr) throw formerror("no widget named " + name.toStdString());
  return widget;
}

std::runtime_error wrongkind(const QWidget* widget, const char* kind) {
  return formerror("widget " + widget->objectName().toStdString() + " is a " +
                   widget->metaObject()->className() + ", not a " + kind);
}

template <typename Kind>
Kind* formwidget(QMainWindow* window, const char* name, const char* kind) {
  QWidget* widget = namedwidget(window, QLatin1String(name));
  if (Kind* typed = qobject_cast<Kind*>(widget)) return typed;
  throw wrongkind(widget, kind);
}

// A leg value may sit in a whole-number or a decimal spin box; both read as a double.
QAbstractSpinBox* numberbox(QMainWindow* window, const QString& name) {
  QWidget* widget = namedwidget(window, name);
  if (qobject_cast<QDoubleSpinBox*>(widget) || qobject_cast<QSpinBox*>(widget))
    return static_cast<QAbstractSpinBox*>(widget);
  throw wrongkind(widget, "numeric spin box");
}

double valueof(const QAbstractSpinBox* box) {
  if (const auto* decimal = qobject_cast<const QDoubleSpinBox*>(box)) return decimal->value();
  return static_cast<const QSpinBox*>(box)->value();
}

constexpr double closetracks = 30;  // deg: legs closer than this make a weak geometry
constexpr double strongwind = 0.8;  // wind over true airspeed beyond which to distrust

// One line of true airspeeds, then the spread that GPS resolution alone gives, or in its
// place the plainest warning that applies.
std::string detailstext(const vestrel::SolutionQuality& q) {
  using vestrel::fixedtext;
  std::string text = "True airspeeds " + fixedtext(q.tas[0], 0, 1) + " / " +
                     fixedtext(q.tas[1], 0, 1) + " / " + fixedtext(q.tas[2], 0, 1) + " kt.\n";
  if (!q.converged) return text + "The legs do not agree with one wind: check the numbers";
  if (q.closestangle < closetracks)
    return text + "Legs " + std::to_string(q.closestlegs[0]) + " and " +
           std::to_string(q.closestlegs[1]) + " are only " + fixedtext(q.closestangle, 0, 0) +
           " deg apart: fly tracks further apart";
  if (q.windratio > strongwind)
    return text + "The wind is " + fixedtext(100 * q.windratio, 0, 0) +
           "% of the true airspeed: fly faster or in calmer air";
  if (std::isnan(q.csigma)) return text + "The spread from GPS resolution could not be worked out.";
  // Beyond half a turn a direction spread says only that the direction is unknown.
  return text + "From GPS resolution alone: correction +/-" + fixedtext(q.csigma, 0, 1) +
         " kt, wind +/-" + fixedtext(q.windspeedsigma, 0, 1) + " kt from +/-" +
         fixedtext(std::min(q.winddirectionsigma, 180.0), 0, 0) + " deg.";
}

}  // namespace

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {
  const QString form = vestrel::findform();
  vestrel::loadform(this, form);

  const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};
  for (int leg = 0; leg < 3; ++leg)
    for (int q = 0; q < 5; ++q)
      boxes[leg][q] = numberbox(this, QStringLiteral("box%1%2").arg(quantities[q]).arg(leg + 1));
  solvebutton = formwidget<QPushButton>(this, "solvebutton", "QPushButton");
  advertise = formwidget<QLabel>(this, "advertise", "QLabel");
  wind_output = formwidget<QLabel>(this, "wind_output", "QLabel");
  cal_output = formwidget<QLabel>(this, "cal_output", "QLabel");
  details_output = findChild<QLabel*>(QStringLiteral("details_output"));

  setWindowIcon(vestrel::loadicon(vestrel::iconbeside(form)));  // or the default icon
  setWindowTitle(QStringLiteral("Vestrel Airspeed Calibration"));
  const QString site = QStringLiteral("https://%1/blog/vestrel/").arg(QLatin1String(websitehost));
  advertise->setText(
      QStringLiteral("Learn the theory and more at <a href=\"%1\">%1</a>").arg(site));
  advertise->setOpenExternalLinks(true);
  // On press, not on release: a press released outside the button still solves.
  connect(solvebutton, &QPushButton::pressed, this, &MainWindow::solveit);
  // Return or Enter in any input presses the button, so the solve still starts from it.
  for (const auto& leg : boxes)
    for (QAbstractSpinBox* box : leg)
      if (auto* edit = box->findChild<QLineEdit*>())
        connect(edit, &QLineEdit::returnPressed, solvebutton,
                [this] { solvebutton->animateClick(); });
}

void MainWindow::solveit() {
  std::array<vestrel::LegObservation, 3> legs{};
  vestrel::State state;
  try {
    double v[3][5];  // per leg: ias, gs, track, temperature, altitude
    for (int leg = 0; leg < 3; ++leg)
      for (int q = 0; q < 5; ++q) v[leg][q] = valueof(boxes[leg][q]);
    for (int leg = 0; leg < 3; ++leg)
      legs[leg] = {v[leg][1], v[leg][0], v[leg][2], v[leg][4], v[leg][3]};
    state = vestrel::solvevestrel(0, 0, 0, legs[0], legs[1], legs[2]);
    const double meanalt = (v[0][4] + v[1][4] + v[2][4]) / 3.0;
    const double meanias = (v[0][0] + v[1][0] + v[2][0]) / 3.0;
    const auto [windtext, caltext] = vestrel::solvestateToWindCorrection(state);
    wind_output->setText(QString::fromStdString("Wind @ " + vestrel::fixedtext(meanalt, 4, 0) +
                                                " ft: " + windtext + " "));
    cal_output->setText(QString::fromStdString(
        "Calibration @ " + vestrel::fixedtext(meanias, 3, 0) + " kts: " + caltext + " "));
  } catch (const std::exception&) {
    cal_output->setText(QStringLiteral("Solver Error."));
    vestrel::diagnosticline("Solver Error");  // at once, and never stopping the window
    if (details_output != nullptr) details_output->clear();
    return;
  }
  if (details_output == nullptr) return;
  // The result already stands: a failure here only leaves the details empty.
  try {
    details_output->setText(QString::fromStdString(
        detailstext(vestrel::solutionquality(legs[0], legs[1], legs[2], state))));
  } catch (const std::exception&) {
    details_output->clear();
  }
}
