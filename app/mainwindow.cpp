#include "mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QtConcurrent>
#include <exception>
#include <optional>

#include "core/text.h"
#include "formloader.h"
#include "groundvelocity.h"
#include "groundvelocityview.h"
#include "helpview.h"
#include "legbox.h"
#include "plandialog.h"
#include "pointfile.h"
#include "pointpicker.h"
#include "settings.h"
#include "solver/probe.h"
#include "solver/quality.h"
#include "solver/verdict.h"
#include "unitsmenu.h"
#include "verdicttext.h"

namespace {

using vestrel::alt;
using vestrel::ias;
using vestrel::inbase;
using vestrel::inunit;
using vestrel::oat;
using vestrel::quantitycount;

constexpr char cardanchor[] = "card";  // the help page's part on vestrel-card
constexpr int copiedtime = 2000;       // ms that "Copied" stays in the status bar
constexpr int readingshown = 400;      // ms a file is read before the dialog shows it

// The refusals of the boxes, one a line, or in one line where they must share one.
QString refusaltext(const std::vector<std::string>& why, const char* between) {
  std::string text;
  for (const std::string& line : why) text += (text.empty() ? "" : between) + line;
  return QString::fromStdString(text);
}

// The refusals of the boxes where the details would stand, one a line, or in the calibration
// line without the details: the label they are shown in.
QLabel* showrefusals(const vestrel::FormWidgets& ui, const std::vector<std::string>& why) {
  if (ui.details_output != nullptr) {
    ui.details_output->setText(refusaltext(why, "\n"));
    return ui.details_output;
  }
  ui.cal_output->setText(refusaltext(why, "; "));
  return ui.cal_output;
}

// What the form's action does, or where the form lacks it (its menus are optional), its key.
template <typename Slot>
void actionorkey(MainWindow* window, QAction* action, const QKeySequence& key, Slot slot) {
  if (action != nullptr)
    QObject::connect(action, &QAction::triggered, window, slot);
  else
    QObject::connect(new QShortcut(key, window), &QShortcut::activated, window, slot);
}

// What the temperature boxes hold, as the Units menu's action says: a panel gauge's, indicated,
// where it is ticked; the air's without it.
vestrel::TemperatureProbe probeof(const QAction* oatindicated) {
  const bool indicated = oatindicated != nullptr && oatindicated->isChecked();
  return {indicated ? vestrel::OatReading::indicated : vestrel::OatReading::staticair};
}

}  // namespace

// What the result shows, kept to show it again when the units change.
struct MainWindow::Result {
  // The verdict of the last solve that gave one: of the wind line, and of the calibration
  // line and the details unless a later solve failed.
  std::optional<vestrel::PointVerdict> verdict;
  bool failed = false;                              // the last solve failed, on these legs
  std::vector<vestrel::LegObservation> failedlegs;  // kt, deg F, ft
  std::vector<std::pair<int, int>> refused;         // leg and quantity of each box refused
  // The sigmas of each leg's readings: the reading model's, or those the file it was opened
  // from gave it, until one of its boxes the file filled is edited.
  std::array<vestrel::ReadingSigmas, 4> sigmas{};
  std::array<bool, quantitycount> opened{};  // the quantities the file filled
  vestrel::LegsOrigin origin;                // the file's point, for a card saved of it
  bool edited = false;                       // a box the file filled was edited since
  // Of the verdict's solve, where the temperatures were a panel gauge's: the mean ram rise taken
  // off its legs, deg F, and the probe's recovery; none where they were the air's.
  std::optional<std::pair<double, double>> ramrise;
  // Something a solve made is shown, which an edit leaves belonging to earlier inputs.
  bool shown() const { return verdict || failed; }
};

struct MainWindow::FileRead {
  std::shared_ptr<const vestrel::PointsFile> file;
  QString failure;  // why it cannot be read, in one line; empty when it was
};

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), result(std::make_unique<Result>()) {
  const QString form = vestrel::findform();
  vestrel::loadform(this, form, vestrel::windowwidget);
  statusBar();  // the form's, or one of the window's own: says what Copy and help did
  ui = vestrel::findwidgets(*this);
  vestrel::holdresultwidth(ui);
  vestrel::fitscreen(*this);
  freshpalette = ui.wind_output->palette();
  // The result is reached by Tab and selected from the keyboard, to be read or copied.
  for (QLabel* label : resultlabels())
    if (label != nullptr) {
      label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
      label->setFocusPolicy(Qt::StrongFocus);
    }

  setWindowIcon(vestrel::loadicon(vestrel::iconbeside(form)));  // or the default icon
  setWindowTitle(QStringLiteral("Vestrel Airspeed Calibration"));
  helppage = vestrel::helppage(form);
  vestrel::showhelplink(*ui.advertise, helppage);
  connect(ui.advertise, &QLabel::linkActivated, this, [this] { showhelp(QString()); });
  // The Help menu, where the form has it: the page by F1 whatever the form says, the
  // vestrel-card part of it, and About. Without it F1 still opens the page.
  if (ui.helpaction != nullptr) ui.helpaction->setShortcut(QKeySequence::HelpContents);
  actionorkey(this, ui.helpaction, QKeySequence::HelpContents, [this] { showhelp(QString()); });
  if (ui.manualaction != nullptr)
    connect(ui.manualaction, &QAction::triggered, this,
            [this] { showhelp(QLatin1String(cardanchor)); });
  if (ui.aboutaction != nullptr)
    connect(ui.aboutaction, &QAction::triggered, this, [this] { vestrel::showabout(this); });
  // On press, not on release: a press released outside the button still solves.
  connect(ui.solvebutton, &QPushButton::pressed, this, &MainWindow::solveit);
  ui.solvebutton->setAutoDefault(true);  // Return or Enter on the focused button presses it
  if (ui.copybutton != nullptr)
    connect(ui.copybutton, &QPushButton::clicked, this, &MainWindow::copyit);
  connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_C), this),
          &QShortcut::activated, this, &MainWindow::copyit);
  // Quit by the File menu where the form has it, by Ctrl+Q whatever.
  if (ui.quitaction != nullptr) ui.quitaction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q));
  actionorkey(this, ui.quitaction, QKeySequence(Qt::CTRL + Qt::Key_Q), &QMainWindow::close);

  for (int leg = 0; leg < legroom(); ++leg)
    for (int q = 0; q < quantitycount; ++q) {
      LegBox* box = ui.boxes[leg][q];
      box->keeprange();
      // Every Return or Enter solves with what is typed, however quickly they follow.
      connect(box->edit(), &QLineEdit::returnPressed, this, &MainWindow::solveit);
      connect(box->edit(), &QLineEdit::textChanged, this, [this, leg, q] { edited(leg, q); });
      connect(box, &QDoubleSpinBox::textChanged, this, [this, leg, q] { edited(leg, q); });
      // The airspeed, temperature and altitude are held on every leg of a point: typed once,
      // into leg 1.
      if (leg == 0 && (q == ias || q == oat || q == alt)) {
        connect(box->edit(), &QLineEdit::textChanged, this, [this, q] { offer(q); });
        connect(box, &QDoubleSpinBox::textChanged, this, [this, q] { offer(q); });
      }
    }
  if (ui.useleg4 != nullptr) {
    const auto enableleg4 = [this](bool on) {
      for (LegBox* box : ui.boxes[3]) box->setEnabled(on);
    };
    enableleg4(ui.useleg4->isChecked());
    connect(ui.useleg4, &QCheckBox::toggled, this, enableleg4);
    connect(ui.useleg4, &QCheckBox::toggled, this, [this] {
      showstale(true);
      if (legsshown && !filling) showlegs();
    });
    // Return or Enter on the switch solves, as in a box.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
      auto* solvekey = new QShortcut(QKeySequence(key), ui.useleg4);
      solvekey->setContext(Qt::WidgetShortcut);
      connect(solvekey, &QShortcut::activated, this, &MainWindow::solveit);
    }
  }

  // The units: the Units menu's actions and the labels beside the boxes, where the form has
  // them; those chosen in an earlier run, of the units this form offers.
  for (int q = 0; q < quantitycount; ++q)
    if (ui.unitlabels[q] != nullptr) unitlabeltexts[q] = ui.unitlabels[q]->text();
  for (std::size_t i = 0; i < vestrel::unitchoicecount; ++i)
    if (QAction* choice = ui.unitactions[i]) {
      choice->setCheckable(true);
      connect(choice, &QAction::triggered, this, [this, i] { chooseunit(i); });
    }
  const vestrel::Settings kept = vestrel::readsettings();
  settingsfile = kept.path;
  if (!kept.fault.empty()) {
    say(QStringLiteral("Settings not read from %1: %2; default units, none kept")
            .arg(settingsfile, QString::fromStdString(kept.fault)));
    settingsfile.clear();
  }
  setunits(vestrel::keptunits(ui.unitactions, kept), false);
  // Whether the temperatures typed are a panel gauge's, as an earlier run left it.
  if (ui.oatindicated != nullptr) {
    ui.oatindicated->setCheckable(true);
    ui.oatindicated->setChecked(kept.oat == QLatin1String("indicated"));
    connect(ui.oatindicated, &QAction::toggled, this, [this](bool indicated) {
      showstale(true);
      vestrel::keepsettings(
          settingsfile,
          {{vestrel::oatkey, indicated ? QStringLiteral("indicated") : QStringLiteral("static")}});
    });
  }

  // File > Open and Save, by the form's actions or, without them, their usual keys.
  folder = kept.folder;
  actionorkey(this, ui.openaction, QKeySequence::Open, [this] { opendialog(false); });
  if (ui.opentrackaction != nullptr)
    connect(ui.opentrackaction, &QAction::triggered, this, [this] { opendialog(true); });
  actionorkey(this, ui.saveaction, QKeySequence::Save, &MainWindow::savedialog);
  if (ui.planaction != nullptr)
    connect(ui.planaction, &QAction::triggered, this, &MainWindow::plandialog);
}

// A read under way goes on to its end on the worker thread, its result dropped: the reader
// touches nothing of the window.
MainWindow::~MainWindow() = default;

int MainWindow::legroom() const { return ui.useleg4 != nullptr ? 4 : 3; }

int MainWindow::legcount() const {
  return ui.useleg4 != nullptr && ui.useleg4->isChecked() ? 4 : 3;
}

MainWindow::BoxLegs MainWindow::readlegs(Reading how) {
  const char* todo = how == Reading::solve ? "solve" : "save";
  const int legs = legcount();
  // As they stand now: a box taking its text as its value tells of an edit.
  const std::array<vestrel::ReadingSigmas, 4> sigmas = result->sigmas;
  BoxLegs read;
  // Every box that refuses them is named, not only the first.
  for (int leg = 0; leg < legs; ++leg)
    for (int q = 0; q < quantitycount; ++q) {
      std::string why = vestrel::boxrefusal(*ui.boxes[leg][q], leg, q, chosen, todo);
      if (why.empty()) continue;
      read.refused.emplace_back(leg, q);
      read.why.push_back(std::move(why));
    }
  if (!read.refused.empty()) return read;
  for (int leg = 0; leg < legs; ++leg) {
    std::array<double, quantitycount> numbers{};
    for (int q = 0; q < quantitycount; ++q) {
      LegBox* box = ui.boxes[leg][q];
      if (how == Reading::solve) {
        // A number shown in another unit than it was typed or opened in is rounded there:
        // the box's exact quantity is solved, so that a round trip of units keeps the answer.
        const vestrel::Units units = chosen;
        numbers[q] = *box->quantity([q, units](double typed) { return inbase(q, typed, units); });
        box->interpretText();
      } else {
        numbers[q] = inbase(q, *box->number(), chosen);
      }
    }
    read.legs.push_back(vestrel::observation(numbers, sigmas[leg]));
  }
  return read;
}

void MainWindow::solveit() {
  // Each box's pending text counts, and a box that holds no number or one outside its range
  // refuses the solve: a result is never made from numbers other than those shown.
  const BoxLegs read = readlegs(Reading::solve);
  if (!read.refused.empty()) {
    showstale(true);
    showrefusals(ui, read.why)->setPalette(freshpalette);
    result->refused = read.refused;
    return;
  }
  result->refused.clear();
  const std::vector<vestrel::LegObservation>& legs = read.legs;
  legsshown = false;
  try {
    const vestrel::TemperatureProbe probe = probeof(ui.oatindicated);
    const vestrel::ProbedVerdict probed =
        vestrel::probedverdict(legs, vestrel::PointFlown::onespeed, probe);
    result->verdict = probed.verdict;
    result->ramrise.reset();
    if (probe.reading == vestrel::OatReading::indicated) {
      double rise = 0;
      for (std::size_t i = 0; i < legs.size(); ++i) rise += legs[i].tempF - probed.legs[i].tempF;
      result->ramrise = std::pair(rise / static_cast<double>(legs.size()), probe.recovery);
    }
    result->failed = false;
    showresult();
    showstale(false);
    if (ui.groundvelocity_view != nullptr) {
      // The result already stands: a failure here only leaves the picture empty.
      vestrel::GroundVelocityPicture picture;
      try {
        picture = vestrel::groundvelocitypicture(probed.legs, *result->verdict);
      } catch (const std::exception&) {
        picture = {};
      }
      picture.unit = chosen.airspeed;
      ui.groundvelocity_view->setpicture(picture);
    }
  } catch (const std::exception&) {
    result->failed = true;
    result->failedlegs = legs;
    showresult();
    vestrel::diagnosticline("Solver Error");  // at once, and never stopping the window
    showstale(true);                          // the kept wind line belongs to earlier inputs
    ui.cal_output->setPalette(freshpalette);
    if (ui.details_output != nullptr) ui.details_output->setPalette(freshpalette);
    if (ui.groundvelocity_view != nullptr) ui.groundvelocity_view->setpicture({});
  }
}

void MainWindow::copyit() {
  QString text = windowTitle() + QLatin1Char('\n');
  // The boxes' texts as they stand, a number or not: what the pilot sees.
  for (int leg = 0; leg < legcount(); ++leg)
    text += vestrel::legtext(leg, ui.boxes[leg], chosen) + QLatin1Char('\n');
  for (QLabel* label : resultlabels())
    if (label != nullptr && !label->text().isEmpty()) text += label->text() + QLatin1Char('\n');
  if (stale) text += QStringLiteral("(The result above was solved from earlier inputs.)\n");
  QApplication::clipboard()->setText(text);
  statusBar()->showMessage(QStringLiteral("Copied"), copiedtime);
}

void MainWindow::showresult() {
  const Result& r = *result;
  std::string details;
  if (r.verdict) {
    const auto [wind, calibration] = resultlines(*r.verdict, chosen);
    ui.wind_output->setText(QString::fromStdString(wind));
    if (!r.failed) ui.cal_output->setText(QString::fromStdString(calibration));
    details = detailstext(*r.verdict, chosen);
    if (r.ramrise)
      details +=
          "\nOAT taken as indicated, a panel gauge's: the ram rise, " +
          vestrel::fixedtext(r.ramrise->first * vestrel::perdegreeF(chosen.temperature), 0, 1) +
          " " + vestrel::unitname(chosen.temperature) + ", taken off (recovery " +
          vestrel::fixedtext(r.ramrise->second, 0, 2) + ").";
  }
  if (r.failed) {
    ui.cal_output->setText(QStringLiteral("Solver Error."));
    details = vestrel::solvefailurereason(r.failedlegs);
  }
  if (r.shown())
    if (ui.details_output != nullptr) ui.details_output->setText(QString::fromStdString(details));
  if (!r.refused.empty()) {
    // The refusal stands where the details would: said again in the boxes' units.
    std::vector<std::string> why;
    for (const auto& [leg, q] : r.refused) {
      std::string line = vestrel::boxrefusal(*ui.boxes[leg][q], leg, q, chosen, "solve");
      if (!line.empty()) why.push_back(std::move(line));
    }
    if (!why.empty()) showrefusals(ui, why);
  }
}

void MainWindow::showstale(bool now) {
  // Before any solve there is nothing to belong to earlier inputs: what the form or the file
  // opened says stands as it is, and the legs' picture is of the boxes as they are.
  stale = now && result->shown();
  QPalette p = freshpalette;
  if (stale)
    for (const auto group : {QPalette::Active, QPalette::Inactive})
      p.setColor(group, QPalette::WindowText,
                 freshpalette.color(QPalette::Disabled, QPalette::WindowText));
  for (QLabel* label : resultlabels())
    if (label != nullptr) label->setPalette(p);
  if (ui.groundvelocity_view != nullptr) ui.groundvelocity_view->showstale(stale);
}

void MainWindow::edited(int leg, int q) {
  // An edit, not the same numbers shown in another unit, makes the result stale, and the
  // leg's readings the pilot's own where it changes what the file gave. A box that took leg
  // 1's value is the pilot's own once anything else is put in it.
  if (converting) return;
  showstale(true);
  if (result->opened[q]) {
    result->sigmas[leg] = {};
    if (!filling) result->edited = true;
  }
  following[leg][q] = false;
  if (legsshown && !filling && (q == vestrel::gs || q == vestrel::trk)) showlegs();
}

void MainWindow::offer(int q) {
  if (converting || filling) return;
  const QString typed = ui.boxes[0][q]->edit()->text();
  for (int leg = 1; leg < 4; ++leg) {
    LegBox* box = ui.boxes[leg][q];
    if (box == nullptr) continue;
    if (!following[leg][q] && !box->cleanText().isEmpty()) continue;  // the pilot's own
    if (box->edit()->text() != typed) box->edit()->setText(typed);
    following[leg][q] = true;
  }
}

void MainWindow::chooseunit(std::size_t choice) {
  setunits(vestrel::withunit(chosen, vestrel::unitchoices[choice].unit), true);
}

void MainWindow::setunits(const vestrel::Units& next, bool remember) {
  // Each box shows the same quantity in the new unit.
  converting = true;
  for (const auto& leg : ui.boxes)
    for (int q = 0; q < quantitycount; ++q)
      if (leg[q] != nullptr) vestrel::convertbox(*leg[q], q, chosen, next);
  chosen = next;
  converting = false;
  showunits();
  if (ui.groundvelocity_view != nullptr) ui.groundvelocity_view->setunit(chosen.airspeed);
  showresult();
  if (remember) vestrel::keepunits(settingsfile, chosen);
}

void MainWindow::showunits() {
  for (int q = 0; q < quantitycount; ++q) {
    if (ui.unitlabels[q] != nullptr)
      ui.unitlabels[q]->setText(vestrel::unitlabeltext(q, chosen, unitlabeltexts[q]));
    for (LegBox* box : {ui.boxes[0][q], ui.boxes[1][q], ui.boxes[2][q], ui.boxes[3][q]})
      if (box != nullptr) box->setAccessibleName(vestrel::boxaccessiblename(*box, q, chosen));
  }
  vestrel::tickunits(ui.unitactions, chosen);
}

void MainWindow::say(const QString& line) {
  QString shown = line;
  shown.replace(QLatin1Char('\n'), QLatin1String("; "));
  statusBar()->showMessage(shown);
}

void MainWindow::keepfolder(const QString& path) {
  folder = QFileInfo(path).absolutePath();
  vestrel::keepsettings(settingsfile, {{vestrel::folderkey, folder}});
}

void MainWindow::opendialog(bool track) {
  const QString path = vestrel::askopenpath(this, folder, track);
  if (path.isEmpty()) return;
  keepfolder(path);
  openfile(path);
}

void MainWindow::savedialog() {
  const QString path = vestrel::asksavepath(this, folder);
  if (path.isEmpty()) return;
  keepfolder(path);
  savefile(path);
}

void MainWindow::plandialog() {
  vestrel::PlanDialog asking(this, chosen);
  if (asking.exec() != QDialog::Accepted) return;
  const QString path = vestrel::askplanpath(this, folder);
  if (path.isEmpty()) return;
  keepfolder(path);
  printplan(path, asking.asked());
}

bool MainWindow::printplan(const QString& path, const vestrel::PlanAsked& asked) {
  vestrel::PlanAsked plan = asked;
  plan.plan.units = chosen;
  try {
    vestrel::writeplan(path, plan);
  } catch (const std::exception& e) {
    say(QString::fromStdString(e.what()));
    return false;
  }
  say(QStringLiteral("Wrote the kneeboard card %1 and its empty test card %2")
          .arg(QFileInfo(path).fileName(), QFileInfo(vestrel::plancardbeside(path)).fileName()));
  return true;
}

void MainWindow::openfile(const QString& path) {
  dropread();
  const QString name = QFileInfo(path).fileName();
  auto* watcher = new QFutureWatcher<FileRead>(this);
  reading = watcher;
  // Shown only when the reading takes a while, over the window, which it keeps from edits.
  readingdialog = new QProgressDialog(QStringLiteral("Reading %1...").arg(name),
                                      QStringLiteral("Cancel"), 0, 0, this);
  readingdialog->setObjectName(QStringLiteral("reading"));
  readingdialog->setWindowTitle(QStringLiteral("Open %1").arg(name));
  readingdialog->setWindowModality(Qt::WindowModal);
  readingdialog->setAutoClose(false);
  readingdialog->setAutoReset(false);
  readingdialog->hide();  // it would show itself only on progress told, and none is
  QTimer::singleShot(readingshown, readingdialog, [this, dialog = readingdialog] {
    if (dialog == readingdialog) dialog->show();  // unless dropped, and not yet deleted
  });
  connect(readingdialog, &QProgressDialog::canceled, this, [this, name] {
    dropread();
    say(QStringLiteral("%1 not opened: its reading was cancelled").arg(name));
    emit fileread();
  });
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
    if (watcher != reading) return;
    const FileRead read = watcher->result();
    dropread();
    showread(path, read);
    emit fileread();
  });
  // The reading is a function of the path alone: it touches no widget, nor the window.
  watcher->setFuture(QtConcurrent::run([path] {
    FileRead read;
    try {
      read.file = std::make_shared<const vestrel::PointsFile>(vestrel::readpointsfile(path));
    } catch (const std::exception& e) {
      read.failure = QString::fromStdString(e.what());
    }
    return read;
  }));
}

void MainWindow::dropread() {
  if (reading != nullptr) {
    reading->disconnect(this);
    reading->deleteLater();
    reading = nullptr;
  }
  if (readingdialog != nullptr) {
    readingdialog->disconnect(this);
    readingdialog->hide();
    readingdialog->deleteLater();
    readingdialog = nullptr;
  }
}

void MainWindow::showread(const QString& path, const FileRead& read) {
  if (!read.failure.isEmpty()) {
    say(read.failure);
    return;
  }
  const std::shared_ptr<const vestrel::PointsFile> file = read.file;
  const QString name = QFileInfo(path).fileName();
  if (file->track) {
    const QString where = QFileInfo(path).absoluteFilePath();
    vestrel::picklegs(
        this, *file, name, chosen,
        [file, name, room = legroom()](std::size_t g) {
          return vestrel::legsrefusal(*file, g, name, room);
        },
        [this, file, name, where](std::size_t g) {
          fill(vestrel::legsfill(*file, g, name, where, legroom(), trackpoint));
        });
  } else if (file->points.size() == 1) {
    fill(vestrel::pointfill(*file, 0, name, legroom()));
  } else {
    vestrel::pickpoint(
        this, *file, name, chosen,
        [file, name, room = legroom()](std::size_t i) {
          return vestrel::pointrefusal(*file, i, name, room);
        },
        [this, file, name](std::size_t i) { fill(vestrel::pointfill(*file, i, name, legroom())); });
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
      LegBox* box = ui.boxes[leg][q];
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
  if (ui.useleg4 != nullptr) ui.useleg4->setChecked(point.legs == 4);
  *result = Result();
  result->opened = point.opened;
  result->sigmas = point.sigmas;
  result->origin = point.origin;
  for (QLabel* label : resultlabels())
    if (label != nullptr) label->clear();
  if (ui.details_output != nullptr) ui.details_output->setText(point.guide);
  if (ui.groundvelocity_view != nullptr) ui.groundvelocity_view->setpicture({});
  legsshown = false;
  if (point.solve) {
    solveit();
  } else {
    showstale(false);
    legsshown = true;
    showlegs();
  }
  say(point.said);
}

void MainWindow::showlegs() {
  if (ui.groundvelocity_view == nullptr) return;
  std::vector<std::pair<double, double>> velocities;
  for (int leg = 0; leg < legcount(); ++leg) {
    const std::optional<double> speed = ui.boxes[leg][vestrel::gs]->number();
    const std::optional<double> track = ui.boxes[leg][vestrel::trk]->number();
    if (!speed || !track) {
      velocities.clear();  // a leg without its numbers: no picture of the legs
      break;
    }
    velocities.emplace_back(inbase(vestrel::gs, *speed, chosen), *track);
  }
  vestrel::GroundVelocityPicture picture = vestrel::unsolvedpicture(velocities);
  picture.unit = chosen.airspeed;
  ui.groundvelocity_view->setpicture(picture);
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

bool MainWindow::savefile(const QString& path) {
  const BoxLegs read = readlegs(Reading::card);
  if (!read.refused.empty()) {
    say(refusaltext(read.why, "; "));
    return false;
  }
  const std::string card = vestrel::legscard(read.legs, chosen, result->origin, result->edited);
  try {
    vestrel::writepointsfile(path, card);
  } catch (const std::exception& e) {
    say(QString::fromStdString(e.what()));
    return false;
  }
  say(QStringLiteral("Saved %1").arg(QFileInfo(path).fileName()));
  return true;
}
