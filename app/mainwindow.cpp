#include "mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "boxunits.h"
#include "core/text.h"
#include "formloader.h"
#include "groundvelocity.h"
#include "groundvelocityview.h"
#include "helpview.h"
#include "legbox.h"
#include "pointfile.h"
#include "pointpicker.h"
#include "settings.h"
#include "solver/quality.h"
#include "solver/solver.h"
#include "solver/verdict.h"
#include "unitsmenu.h"
#include "verdicttext.h"

namespace {

using vestrel::alt;
using vestrel::countword;
using vestrel::gs;
using vestrel::ias;
using vestrel::inbase;
using vestrel::inunit;
using vestrel::nouns;
using vestrel::oat;
using vestrel::perbase;
using vestrel::quantities;
using vestrel::quantitycount;
using vestrel::sameunit;
using vestrel::trk;
using vestrel::unitof;
using vestrel::wordsof;

constexpr char formfile[] = "UIvestrel.ui";
constexpr char cardanchor[] = "card";  // the help page's part on vestrel-card
constexpr int copiedtime = 2000;       // ms that "Copied" stays in the status bar

// Makes the window's own widgets where the form has the standard ones: every leg value
// box a LegBox, the picture's placeholder the picture.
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

// A leg value box: whole-number and decimal spin boxes of the form are both made LegBoxes.
QDoubleSpinBox* numberbox(QMainWindow* window, const QString& name) {
  QWidget* widget = namedwidget(window, name);
  if (auto* box = dynamic_cast<LegBox*>(widget)) return box;
  throw wrongkind(widget, "numeric spin box");
}

LegBox* legbox(QDoubleSpinBox* box) { return static_cast<LegBox*>(box); }

QString boxname(int leg, int q) {
  return QStringLiteral("Leg %1 %2").arg(leg + 1).arg(QLatin1String(nouns[q]));
}

}  // namespace

// What the result shows, kept to show it again when the units change.
struct MainWindow::Result {
  // The verdict of the last solve that gave one: of the wind line, and of the calibration
  // line and the details unless a later solve failed.
  std::optional<vestrel::PointVerdict> verdict;
  bool failed = false;                              // the last solve failed, on these legs
  std::vector<vestrel::LegObservation> failedlegs;  // kt, deg F, ft
  std::optional<std::pair<int, int>> refused;       // leg and quantity of a box refused
  // The sigmas of each leg's readings: the reading model's, or those the file it was opened
  // from gave it, until one of its boxes the file filled is edited.
  std::array<vestrel::ReadingSigmas, 4> sigmas{};
  std::array<bool, quantitycount> opened{};  // the quantities the file filled
};

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), result(std::make_unique<Result>()) {
  const QString form = vestrel::findform();
  vestrel::loadform(this, form, windowwidget);
  statusBar();  // the form's, or one of the window's own: says what Copy and help did
  // At a large scale on a small screen the whole form stays reachable by scrolling; a
  // screen that holds it gets it as it is.
  if (const QScreen* where = screen()) {
    const QSize available = where->availableGeometry().size();
    const QSize need = minimumSizeHint();
    if (need.width() > available.width() || need.height() > available.height())
      if (QWidget* content = takeCentralWidget()) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        setCentralWidget(scroll);
      }
    resize(size().boundedTo(available));
  }

  useleg4 = findChild<QCheckBox*>(QStringLiteral("useleg4"));
  const int legs = useleg4 != nullptr ? 4 : 3;  // without its switch a fourth leg is ignored
  for (int leg = 0; leg < legs; ++leg)
    for (int q = 0; q < quantitycount; ++q)
      boxes[leg][q] = numberbox(this, QStringLiteral("box%1%2").arg(quantities[q]).arg(leg + 1));
  solvebutton = formwidget<QPushButton>(this, "solvebutton", "QPushButton");
  advertise = formwidget<QLabel>(this, "advertise", "QLabel");
  wind_output = formwidget<QLabel>(this, "wind_output", "QLabel");
  cal_output = formwidget<QLabel>(this, "cal_output", "QLabel");
  details_output = findChild<QLabel*>(QStringLiteral("details_output"));
  copybutton = findChild<QPushButton*>(QStringLiteral("copybutton"));
  if (QWidget* view = findChild<QWidget*>(QStringLiteral("groundvelocity_view"))) {
    // Only the loader's own picture will do; another kind under that name is the form's fault.
    if (dynamic_cast<GroundVelocityView*>(view) == nullptr) throw wrongkind(view, "QWidget");
    groundvelocity_view = view;
  }
  freshpalette = wind_output->palette();
  // The result is reached by Tab and selected from the keyboard, to be read or copied.
  for (QLabel* label : {wind_output, cal_output, details_output})
    if (label != nullptr) {
      label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
      label->setFocusPolicy(Qt::StrongFocus);
    }

  setWindowIcon(vestrel::loadicon(vestrel::iconbeside(form)));  // or the default icon
  setWindowTitle(QStringLiteral("Vestrel Airspeed Calibration"));
  helppage = vestrel::helppage(form);
  vestrel::showhelplink(*advertise, helppage);
  connect(advertise, &QLabel::linkActivated, this, [this] { showhelp(QString()); });
  // The Help menu, where the form has it: the page by F1 whatever the form says, the
  // vestrel-card part of it, and About. Without it F1 still opens the page.
  const auto action = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
  if (QAction* help = action("helpaction")) {
    help->setShortcut(QKeySequence::HelpContents);
    connect(help, &QAction::triggered, this, [this] { showhelp(QString()); });
  } else {
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { showhelp(QString()); });
  }
  if (QAction* manual = action("manualaction"))
    connect(manual, &QAction::triggered, this, [this] { showhelp(QLatin1String(cardanchor)); });
  if (QAction* about = action("aboutaction"))
    connect(about, &QAction::triggered, this, [this] { vestrel::showabout(this); });
  // On press, not on release: a press released outside the button still solves.
  connect(solvebutton, &QPushButton::pressed, this, &MainWindow::solveit);
  solvebutton->setAutoDefault(true);  // Return or Enter on the focused button presses it
  if (copybutton != nullptr) connect(copybutton, &QPushButton::clicked, this, &MainWindow::copyit);
  connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_C), this),
          &QShortcut::activated, this, &MainWindow::copyit);
  connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q), this), &QShortcut::activated, this,
          &QMainWindow::close);
  for (int leg = 0; leg < legs; ++leg)
    for (int q = 0; q < quantitycount; ++q) {
      LegBox* box = legbox(boxes[leg][q]);
      box->keeprange();
      // Every Return or Enter solves with what is typed, however quickly they follow.
      connect(box->edit(), &QLineEdit::returnPressed, this, &MainWindow::solveit);
      // An edit, not the same numbers shown in another unit, makes the result stale, and
      // the leg's readings the pilot's own where it changes what the file gave. A box that
      // took leg 1's value is the pilot's own once anything else is put in it.
      const auto edited = [this, leg, q] {
        if (converting) return;
        showstale(true);
        if (result->opened[q]) result->sigmas[leg] = {};
        following[leg][q] = false;
      };
      connect(box->edit(), &QLineEdit::textChanged, this, edited);
      connect(box, &QDoubleSpinBox::textChanged, this, edited);
      // The airspeed, temperature and altitude are held on every leg of a point: typed once,
      // into leg 1.
      if (leg == 0 && (q == ias || q == oat || q == alt)) {
        connect(box->edit(), &QLineEdit::textChanged, this, [this, q] { offer(q); });
        connect(box, &QDoubleSpinBox::textChanged, this, [this, q] { offer(q); });
      }
    }
  if (useleg4 != nullptr) {
    const auto enableleg4 = [this](bool on) {
      for (QDoubleSpinBox* box : boxes[3]) box->setEnabled(on);
    };
    enableleg4(useleg4->isChecked());
    connect(useleg4, &QCheckBox::toggled, this, enableleg4);
    connect(useleg4, &QCheckBox::toggled, this, [this] { showstale(true); });
  }

  // The units: the Units menu's actions and the labels beside the boxes, where the form has
  // them. A unit without its action is never chosen.
  const char* const labelnames[quantitycount] = {"unitIAS", "unitGS", nullptr, "unitT", "unitAlt"};
  for (int q = 0; q < quantitycount; ++q)
    if (labelnames[q] != nullptr &&
        (unitlabels[q] = findChild<QLabel*>(QLatin1String(labelnames[q]))) != nullptr)
      unitlabeltexts[q] = unitlabels[q]->text();
  unitactions = vestrel::findunitactions(*this);
  for (std::size_t i = 0; i < vestrel::unitchoicecount; ++i)
    if (QAction* choice = unitactions[i]) {
      choice->setCheckable(true);
      connect(choice, &QAction::triggered, this, [this, i] { chooseunit(i); });
    }
  // Those chosen in an earlier run, of the units this form offers.
  const vestrel::Settings kept = vestrel::readsettings();
  settingsfile = kept.path;
  if (!kept.fault.empty()) {
    say(QStringLiteral("Settings not read from %1: %2; default units, none kept")
            .arg(settingsfile, QString::fromStdString(kept.fault)));
    settingsfile.clear();
  }
  setunits(vestrel::keptunits(unitactions, kept), false);

  // File > Open and Save, by the form's actions or, without them, their usual keys.
  folder = kept.folder;
  if (QAction* open = action("openaction"))
    connect(open, &QAction::triggered, this, &MainWindow::opendialog);
  else
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
            &MainWindow::opendialog);
  if (QAction* save = action("saveaction"))
    connect(save, &QAction::triggered, this, &MainWindow::savedialog);
  else
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            &MainWindow::savedialog);
}

MainWindow::~MainWindow() = default;

void MainWindow::copyit() {
  const int legcount = fourlegs() ? 4 : 3;
  QString text = windowTitle() + QLatin1Char('\n');
  for (int leg = 0; leg < legcount; ++leg) {
    text += QStringLiteral("Leg %1:").arg(leg + 1);
    for (int q = 0; q < quantitycount; ++q)
      text += QStringLiteral("%1 %2 %3 %4")
                  .arg(q == 0 ? QString() : QStringLiteral(","), QLatin1String(nouns[q]),
                       legbox(boxes[leg][q])->cleanText(), QLatin1String(unitof(q, chosen)));
    text += QLatin1Char('\n');
  }
  for (QLabel* label : {wind_output, cal_output, details_output})
    if (label != nullptr && !label->text().isEmpty()) text += label->text() + QLatin1Char('\n');
  if (stale) text += QStringLiteral("(The result above was solved from earlier inputs.)\n");
  QApplication::clipboard()->setText(text);
  statusBar()->showMessage(QStringLiteral("Copied"), copiedtime);
}

void MainWindow::showhelp(const QString& anchor) {
  QUrl target = helppage;
  if (!helppage.isLocalFile()) {
    vestrel::opendesktop(target, this, [this, target] {
      say(QStringLiteral("No web browser to open ") + target.toString());
    });
    return;
  }
  if (!anchor.isEmpty()) target.setFragment(anchor);
  // A page from anywhere goes to a browser only when it loads and runs nothing the help
  // window would not; the window itself shows it as it shows any page.
  const std::string unfit = vestrel::browserfault(helppage, vestrel::installedpage(), this);
  if (!unfit.empty()) {
    if (showhelpwindow(anchor))
      say(QStringLiteral("Help is shown here, not in the web browser: %1")
              .arg(QString::fromStdString(unfit)));
    return;
  }
  vestrel::opendesktop(target, this, [this, anchor] { showhelpwindow(anchor); });
}

bool MainWindow::showhelpwindow(const QString& anchor) {
  try {
    if (helpwindow == nullptr) {
      helpimages = 0;
      helpwindow = vestrel::helpwindow(helppage, this, this);
    }
  } catch (const std::exception& e) {
    say(QStringLiteral("The help page %1 cannot be shown: %2")
            .arg(helppage.toLocalFile(), QString::fromStdString(e.what())));
    return false;
  }
  helpwindow->show();
  helpwindow->raise();
  helpwindow->activateWindow();
  if (!anchor.isEmpty())
    if (auto* browser = helpwindow->findChild<QTextBrowser*>()) browser->scrollToAnchor(anchor);
  return true;
}

QVariant MainWindow::loadResource(int type, const QUrl& name) {
  return vestrel::helpresource(type, name, helppage, helpimages);
}

int MainWindow::legroom() const { return useleg4 != nullptr ? 4 : 3; }

bool MainWindow::fourlegs() const { return useleg4 != nullptr && useleg4->isChecked(); }

void MainWindow::showstale(bool now) {
  stale = now;
  QPalette p = freshpalette;
  if (stale)
    for (const auto group : {QPalette::Active, QPalette::Inactive})
      p.setColor(group, QPalette::WindowText,
                 freshpalette.color(QPalette::Disabled, QPalette::WindowText));
  for (QLabel* label : {wind_output, cal_output, details_output})
    if (label != nullptr) label->setPalette(p);
  if (groundvelocity_view != nullptr)
    static_cast<GroundVelocityView*>(groundvelocity_view)->showstale(stale);
}

std::string MainWindow::refusal(int leg, int q, const char* todo) const {
  const LegBox* box = legbox(boxes[leg][q]);
  const std::optional<double> typed = box->number();
  const std::string unit = unitof(q, chosen);
  if (!typed) return boxname(leg, q).toStdString() + " holds no number: type one to " + todo;
  if (!box->inrange(*typed))
    return boxname(leg, q).toStdString() + " " + box->cleanText().toStdString() + " " + unit +
           " is outside " + box->textFromValue(box->lowest()).toStdString() + " to " +
           box->textFromValue(box->highest()).toStdString() + " " + unit + ": correct it to " +
           todo;
  return "";
}

void MainWindow::solveit() {
  const int legcount = fourlegs() ? 4 : 3;
  // Each box's pending text counts, and a box that holds no number or one outside its range
  // refuses the solve: a result is never made from numbers other than those shown.
  double v[4][quantitycount];  // per leg: ias, gs, track, temperature, altitude; kt, deg F, ft
  const std::array<vestrel::ReadingSigmas, 4> sigmas = result->sigmas;
  for (int leg = 0; leg < legcount; ++leg)
    for (int q = 0; q < quantitycount; ++q) {
      LegBox* box = legbox(boxes[leg][q]);
      const std::string why = refusal(leg, q, "solve");
      if (!why.empty()) {
        showstale(true);
        QLabel* where = details_output != nullptr ? details_output : cal_output;
        where->setText(QString::fromStdString(why));
        where->setPalette(freshpalette);
        result->refused = {leg, q};
        return;
      }
      // A number shown in another unit than it was typed or opened in is rounded there: the
      // box's exact quantity is solved, so that a round trip of units keeps the answer.
      const vestrel::Units units = chosen;
      v[leg][q] = *box->quantity([q, units](double typed) { return inbase(q, typed, units); });
      box->interpretText();
    }
  result->refused.reset();

  std::vector<vestrel::LegObservation> legs;
  for (int leg = 0; leg < legcount; ++leg)
    legs.push_back({v[leg][1], v[leg][0], v[leg][2], v[leg][4], v[leg][3], sigmas[leg]});
  try {
    result->verdict = vestrel::pointverdict(legs);
    result->failed = false;
    showresult();
    showstale(false);
    if (groundvelocity_view != nullptr) {
      // The result already stands: a failure here only leaves the picture empty.
      vestrel::GroundVelocityPicture picture;
      try {
        picture = vestrel::groundvelocitypicture(legs, *result->verdict);
      } catch (const std::exception&) {
        picture = {};
      }
      picture.unit = chosen.airspeed;
      static_cast<GroundVelocityView*>(groundvelocity_view)->setpicture(picture);
    }
  } catch (const std::exception&) {
    result->failed = true;
    result->failedlegs = legs;
    showresult();
    vestrel::diagnosticline("Solver Error");  // at once, and never stopping the window
    showstale(true);                          // the kept wind line belongs to earlier inputs
    cal_output->setPalette(freshpalette);
    if (details_output != nullptr) details_output->setPalette(freshpalette);
    if (groundvelocity_view != nullptr)
      static_cast<GroundVelocityView*>(groundvelocity_view)->setpicture({});
  }
}

void MainWindow::showresult() {
  const Result& r = *result;
  std::string details;
  if (r.verdict) {
    const auto [wind, calibration] = resultlines(*r.verdict, chosen);
    wind_output->setText(QString::fromStdString(wind));
    if (!r.failed) cal_output->setText(QString::fromStdString(calibration));
    details = detailstext(*r.verdict, chosen);
  }
  if (r.failed) {
    cal_output->setText(QStringLiteral("Solver Error."));
    details = vestrel::solvefailurereason(r.failedlegs);
  }
  if (r.verdict || r.failed)
    if (details_output != nullptr) details_output->setText(QString::fromStdString(details));
  if (r.refused) {
    // The refusal stands where the details would: said again in the boxes' units.
    const std::string why = refusal(r.refused->first, r.refused->second, "solve");
    QLabel* where = details_output != nullptr ? details_output : cal_output;
    if (!why.empty()) where->setText(QString::fromStdString(why));
  }
}

void MainWindow::setunits(const vestrel::Units& next, bool remember) {
  // Each box shows the same quantity in the new unit, its range the form's converted and
  // rounded outward, its decimals enough to hold the form's resolution. A box without a
  // number keeps what it shows.
  converting = true;
  for (int leg = 0; leg < 4; ++leg)
    for (int q = 0; q < quantitycount; ++q) {
      if (boxes[leg][q] == nullptr || sameunit(q, chosen, next)) continue;
      LegBox* box = legbox(boxes[leg][q]);
      const vestrel::Units before = chosen;
      const std::optional<double> base =
          box->quantity([q, before](double v) { return inbase(q, v, before); });
      const int places = vestrel::decimalsfor(perbase(q, next), box->formplaces());
      if (sameunit(q, next, vestrel::Units{}))  // the form's own unit: its own range
        box->setunit(box->formlowest(), box->formhighest(), box->formplaces());
      else
        box->setunit(vestrel::roundedout(inunit(q, box->formlowest(), next), places, false),
                     vestrel::roundedout(inunit(q, box->formhighest(), next), places, true),
                     places);
      if (base) box->setquantity(*base, inunit(q, *base, next));
    }
  chosen = next;
  converting = false;
  showunits();
  if (groundvelocity_view != nullptr)
    static_cast<GroundVelocityView*>(groundvelocity_view)->setunit(chosen.airspeed);
  showresult();
  if (remember) vestrel::keepunits(settingsfile, chosen);
}

void MainWindow::chooseunit(std::size_t choice) {
  setunits(vestrel::withunit(chosen, vestrel::unitchoices[choice].unit), true);
}

void MainWindow::showunits() {
  const vestrel::Units form;
  for (int q = 0; q < quantitycount; ++q) {
    const bool own = sameunit(q, chosen, form);
    if (unitlabels[q] != nullptr)
      unitlabels[q]->setText(own        ? unitlabeltexts[q]
                             : q == oat ? QStringLiteral("\u00b0") + unitof(q, chosen)
                                        : QLatin1String(unitof(q, chosen)));
    // "Leg 1 indicated airspeed in knots" names the unit it is in.
    const QString formunit = QStringLiteral(" in ") + wordsof(q, form);
    for (int leg = 0; leg < 4; ++leg)
      if (boxes[leg][q] != nullptr) {
        const LegBox* box = legbox(boxes[leg][q]);
        QString name = box->formaccessiblename();
        if (!own && name.endsWith(formunit))
          name = name.left(name.size() - formunit.size()) + QStringLiteral(" in ") +
                 wordsof(q, chosen);
        boxes[leg][q]->setAccessibleName(name);
      }
  }
  vestrel::tickunits(unitactions, chosen);
}

void MainWindow::say(const QString& line) {
  QString shown = line;
  shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  statusBar()->showMessage(shown);
}

void MainWindow::opendialog() {
  const QString path = vestrel::askopenpath(this, folder);
  if (path.isEmpty()) return;
  folder = QFileInfo(path).absolutePath();
  vestrel::keepsettings(settingsfile, {{vestrel::folderkey, folder}});
  openfile(path);
}

void MainWindow::savedialog() {
  const QString path = vestrel::asksavepath(this, folder);
  if (path.isEmpty()) return;
  folder = QFileInfo(path).absolutePath();
  vestrel::keepsettings(settingsfile, {{vestrel::folderkey, folder}});
  savefile(path);
}

void MainWindow::openfile(const QString& path) {
  std::shared_ptr<const vestrel::PointsFile> file;
  try {
    file = std::make_shared<const vestrel::PointsFile>(vestrel::readpointsfile(path));
  } catch (const std::exception& e) {
    say(QString::fromStdString(e.what()));
    return;
  }
  const QString name = QFileInfo(path).fileName();
  if (file->track) {
    const QString where = QFileInfo(path).absoluteFilePath();
    vestrel::picklegs(this, *file, name, chosen, [this, file, name, where](std::size_t g) {
      fill(vestrel::legsfill(*file, g, name, where, legroom(), trackpoint));
    });
  } else if (file->points.size() == 1) {
    fill(vestrel::pointfill(*file, 0, name, legroom()));
  } else {
    vestrel::pickpoint(this, *file, name, chosen, [this, file, name](std::size_t i) {
      fill(vestrel::pointfill(*file, i, name, legroom()));
    });
  }
}

void MainWindow::fill(const vestrel::BoxFill& point) {
  if (!point.refusal.isEmpty()) {
    say(point.refusal);
    return;
  }
  // Nothing of the file before stays: the result is of this point alone, even when it cannot
  // be solved.
  filling = true;
  for (int leg = 0; leg < legroom(); ++leg)
    for (int q = 0; q < quantitycount; ++q) {
      LegBox* box = legbox(boxes[leg][q]);
      if (const std::optional<double> base = point.quantities[leg][q])
        box->setquantity(*base, inunit(q, *base, chosen));
      else if (point.kept[leg][q])
        continue;
      else
        box->edit()->clear();
      following[leg][q] = false;
    }
  filling = false;
  trackpoint = point.trackpoint;
  if (useleg4 != nullptr) useleg4->setChecked(point.legs == 4);
  *result = Result();
  result->opened = point.opened;
  result->sigmas = point.sigmas;
  for (QLabel* label : {wind_output, cal_output, details_output})
    if (label != nullptr) label->clear();
  if (groundvelocity_view != nullptr)
    static_cast<GroundVelocityView*>(groundvelocity_view)->setpicture({});
  if (point.solve)
    solveit();
  else
    showstale(false);
  say(point.said);
}

void MainWindow::offer(int q) {
  if (converting || filling) return;
  const QString typed = legbox(boxes[0][q])->edit()->text();
  for (int leg = 1; leg < 4; ++leg) {
    if (boxes[leg][q] == nullptr) continue;
    LegBox* box = legbox(boxes[leg][q]);
    if (!following[leg][q] && !box->cleanText().isEmpty()) continue;  // the pilot's own
    if (box->edit()->text() != typed) box->edit()->setText(typed);
    following[leg][q] = true;
  }
}

bool MainWindow::savefile(const QString& path) {
  const int legcount = fourlegs() ? 4 : 3;
  std::vector<vestrel::LegObservation> legs;
  std::vector<std::array<int, quantitycount>> places(legcount);
  for (int leg = 0; leg < legcount; ++leg) {
    std::array<double, quantitycount> numbers{};
    for (int q = 0; q < quantitycount; ++q) {
      const std::string why = refusal(leg, q, "save");
      if (!why.empty()) {
        say(QString::fromStdString(why));
        return false;
      }
      const LegBox* box = legbox(boxes[leg][q]);
      numbers[q] = *box->number();
      places[leg][q] = box->decimals();
    }
    legs.push_back(vestrel::observation(numbers, result->sigmas[leg]));
  }
  const std::string card = vestrel::legscard(legs, places, chosen);
  try {
    vestrel::writepointsfile(path, card);
  } catch (const std::exception& e) {
    say(QString::fromStdString(e.what()));
    return false;
  }
  say(QStringLiteral("Saved %1").arg(QFileInfo(path).fileName()));
  return true;
}
