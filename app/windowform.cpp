#include "windowform.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "formloader.h"
#include "groundvelocityview.h"
#include "legbox.h"
#include "solver/verdict.h"
#include "verdicttext.h"

namespace vestrel {

namespace {

// A result line's label: as wide as its text asks, and at least as wide as held, so that a
// shorter line leaves the result as wide as it was and a longer one is never cut.
class ResultLine : public QLabel {
 public:
  using QLabel::QLabel;
  void holdwidth(int width) {
    held = width;
    updateGeometry();
  }
  QSize sizeHint() const override { return QLabel::sizeHint().expandedTo(QSize(held, 0)); }
  QSize minimumSizeHint() const override {
    return QLabel::minimumSizeHint().expandedTo(QSize(held, 0));
  }

 private:
  int held = 0;
};

// The window's content in a scroll area that asks for the content's least size, or for the
// room the screen has where that is less: the content is never squeezed below its least
// size, so that on a small screen, or in a window a window manager makes smaller than it
// asks, the content scrolls instead of being cut.
class ContentScroll : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize minimumSizeHint() const override {
    const QWidget* content = widget();
    if (content == nullptr) return QScrollArea::minimumSizeHint();
    const int frame = 2 * frameWidth();
    QSize need =
        content->minimumSizeHint().expandedTo(content->minimumSize()) + QSize(frame, frame);
    if (const QScreen* where = screen()) {
      // The menu bar and the status bar take their share of the screen's height.
      int chrome = 0;
      if (const auto* main = qobject_cast<const QMainWindow*>(window())) {
        if (const QWidget* menus = main->menuWidget()) chrome += menus->sizeHint().height();
        if (const QWidget* status = main->findChild<QStatusBar*>())
          chrome += status->sizeHint().height();
      }
      need = need.boundedTo(where->availableGeometry().size() - QSize(0, chrome));
    }
    return need;
  }

 protected:
  // The content's least size changes as its texts do (a unit's name, a longer line): the
  // window is told to ask again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
};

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
  if (className == QLatin1String("QLabel") &&
      (name == QLatin1String("wind_output") || name == QLatin1String("cal_output")))
    return new ResultLine(parent);
  return nullptr;
}

void fitscreen(QMainWindow& window) {
  if (QWidget* content = window.takeCentralWidget()) {
    auto* scroll = new ContentScroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    window.setCentralWidget(scroll);
  }
  if (const QScreen* where = window.screen())
    window.resize(window.size().boundedTo(where->availableGeometry().size()));
}

void holdresultwidth(const FormWidgets& ui) {
  // Usual numbers at their widest: three digits of airspeed, two of correction and wind,
  // five of altitude; and the lines of legs that disagree.
  PointVerdict usual{};
  usual.four.mean.setZero();
  for (State& combination : usual.four.combinations) combination.setZero();
  usual.reported = true;
  usual.state = State(-45, 45, -25);
  usual.kias = 250;
  usual.alt = 25000;
  PointVerdict disagree = usual;
  disagree.reported = false;
  QStringList winds, calibrations;
  for (const SpeedUnit speed : {SpeedUnit::kt, SpeedUnit::mph, SpeedUnit::kmh})
    for (const AltitudeUnit altitude : {AltitudeUnit::ft, AltitudeUnit::m})
      for (const PointVerdict* v : {&usual, &disagree}) {
        Units u;
        u.airspeed = u.groundspeed = speed;
        u.altitude = altitude;
        const auto [wind, calibration] = resultlines(*v, u);
        winds << QString::fromStdString(wind);
        calibrations << QString::fromStdString(calibration);
      }
  // Measured as the label lays its text out, margins and indent included.
  const auto hold = [](QLabel* label, const QStringList& lines) {
    auto* line = dynamic_cast<ResultLine*>(label);  // the loader's own, as the window loads it
    if (line == nullptr) return;
    const QString shown = line->text();
    int widest = 0;
    for (const QString& text : lines) {
      line->setText(text);
      widest = std::max(widest, line->sizeHint().width());
    }
    line->setText(shown);
    line->holdwidth(widest);
  };
  hold(ui.wind_output, winds);
  hold(ui.cal_output, calibrations);
  if (ui.details_output != nullptr) {
    // Its text asks for no width of its own: it wraps within the lines' width.
    QSizePolicy policy = ui.details_output->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    ui.details_output->setSizePolicy(policy);
  }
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
  ui.opentrackaction = action("opentrackaction");
  ui.saveaction = action("saveaction");
  ui.planaction = action("planaction");
  ui.quitaction = action("quitaction");
  ui.helpaction = action("helpaction");
  ui.manualaction = action("manualaction");
  ui.aboutaction = action("aboutaction");
  ui.unitactions = findunitactions(window);
  ui.oatindicated = action("oatindicated");
  return ui;
}

}  // namespace vestrel
