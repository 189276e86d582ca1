#include "windowform.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <stdexcept>
#include <string>

#include "formloader.h"
#include "groundvelocityview.h"
#include "legbox.h"

namespace vestrel {

namespace {

std::runtime_error formerror(const std::string& what) {
  return std::runtime_error(std::string(formfile) + ": " + what);
}

QWidget* namedwidget(const QMainWindow& window, const QString& name) {
  QWidget* widget = window.findChild<QWidget*>(name);
  if (widget == nullptr) throw formerror("no widget named " + name.toStdString());
  return widget;
}

std::runtime_error wrongkind(const QWidget* widget, const char* kind) {
  return formerror("widget " + widget->objectName().toStdString() + " is a " +
                   widget->metaObject()->className() + ", not a " + kind);
}

// A widget the window needs, of its kind.
template <typename Kind>
Kind* formwidget(const QMainWindow& window, const char* name, const char* kind) {
  QWidget* widget = namedwidget(window, QLatin1String(name));
  if (Kind* typed = qobject_cast<Kind*>(widget)) return typed;
  throw wrongkind(widget, kind);
}

// A leg value box: whole-number and decimal spin boxes of the form are both made LegBoxes.
// LegBox adds no meta-object of its own, so only a C++ cast can tell it.
LegBox* legbox(const QMainWindow& window, const QString& name) {
  QWidget* widget = namedwidget(window, name);
  if (auto* box = dynamic_cast<LegBox*>(widget)) return box;
  throw wrongkind(widget, "numeric spin box");
}

}  // namespace

QWidget* windowwidget(const QString& className, QWidget* parent, const QString& name) {
  if ((className == QLatin1String("QDoubleSpinBox") || className == QLatin1String("QSpinBox")) &&
      name.startsWith(QLatin1String("box"))) {
    auto* box = new LegBox(parent);
    if (className == QLatin1String("QSpinBox")) box->setDecimals(0);  // whole numbers
    return box;
  }
  if (className == QLatin1String("QWidget") && name == QLatin1String("groundvelocity_view"))
    return new GroundVelocityView(parent);
  return nullptr;
}

void fitscreen(QMainWindow& window) {
  const QScreen* where = window.screen();
  if (where == nullptr) return;
  const QSize available = where->availableGeometry().size();
  const QSize need = window.minimumSizeHint();
  if (need.width() > available.width() || need.height() > available.height())
    if (QWidget* content = window.takeCentralWidget()) {
      auto* scroll = new QScrollArea;
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setWidget(content);
      window.setCentralWidget(scroll);
    }
  window.resize(window.size().boundedTo(available));
}

FormWidgets findwidgets(const QMainWindow& window) {
  FormWidgets ui;
  ui.useleg4 = window.findChild<QCheckBox*>(QStringLiteral("useleg4"));
  const int legs = ui.useleg4 != nullptr ? 4 : 3;  // without its switch a fourth leg is ignored
  for (int leg = 0; leg < legs; ++leg)
    for (int q = 0; q < quantitycount; ++q)
      ui.boxes[leg][q] = legbox(window, QStringLiteral("box%1%2").arg(quantities[q]).arg(leg + 1));
  ui.solvebutton = formwidget<QPushButton>(window, "solvebutton", "QPushButton");
  ui.advertise = formwidget<QLabel>(window, "advertise", "QLabel");
  ui.wind_output = formwidget<QLabel>(window, "wind_output", "QLabel");
  ui.cal_output = formwidget<QLabel>(window, "cal_output", "QLabel");
  ui.details_output = window.findChild<QLabel*>(QStringLiteral("details_output"));
  ui.copybutton = window.findChild<QPushButton*>(QStringLiteral("copybutton"));
  if (QWidget* view = window.findChild<QWidget*>(QStringLiteral("groundvelocity_view"))) {
    // Only the loader's own picture will do; another kind under that name is the form's fault.
    ui.groundvelocity_view = dynamic_cast<GroundVelocityView*>(view);
    if (ui.groundvelocity_view == nullptr) throw wrongkind(view, "QWidget");
  }
  const char* const labelnames[quantitycount] = {"unitIAS", "unitGS", nullptr, "unitT", "unitAlt"};
  for (int q = 0; q < quantitycount; ++q)
    if (labelnames[q] != nullptr)
      ui.unitlabels[q] = window.findChild<QLabel*>(QLatin1String(labelnames[q]));
  const auto action = [&window](const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
  };
  ui.openaction = action("openaction");
  ui.saveaction = action("saveaction");
  ui.helpaction = action("helpaction");
  ui.manualaction = action("manualaction");
  ui.aboutaction = action("aboutaction");
  ui.unitactions = findunitactions(window);
  ui.oatindicated = action("oatindicated");
  return ui;
}

}  // namespace vestrel
