// The one window: built from the form "UIvestrel.ui" (vestrel::findform says where), it
// reads the fifteen leg values (twenty with the optional fourth leg), solves, and shows the
// wind and calibration lines with how far to trust them and the method's picture.
#pragma once

#include <QFutureWatcher>
#include <QMainWindow>
#include <QPalette>
#include <QUrl>
#include <QVariant>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boxunits.h"
#include "core/units.h"
#include "solver/solver.h"
#include "windowform.h"

class QLabel;
class QProgressDialog;

namespace vestrel {
struct BoxFill;
struct PlanAsked;
}  // namespace vestrel

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Throws std::runtime_error naming the file or the widget when the form cannot be
  // read or lacks a widget the window needs.
  explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MainWindow() override;

  // The units of the boxes and the texts, as chosen in the Units menu and remembered
  // between runs; kt, deg F and ft when the form offers no choice. Airspeeds and ground
  // speeds share one unit.
  vestrel::Units units() const { return chosen; }

 public slots:
  void solveit();
  // Puts the inputs with their units, the two result lines and the details on the
  // clipboard as plain text, for a logbook or an e-mail.
  void copyit();
  // Fills the boxes with a speed point of the test card or flight log at path (File >
  // Open): at once where it holds one, from a list where it holds several. A GPS track's
  // steady legs are listed grouped by time, and those of the point picked give the legs'
  // ground speeds and tracks, the pilot typing the rest. A file that cannot be read, or a
  // point of more legs than the boxes hold, says why in one line on the status bar.
  // The file is read on a worker thread: this returns at once, the window going on, and a
  // dialog shows the reading with Cancel when it takes a while; fileread follows when what
  // the file gives is shown. An open while another reads drops the other's result.
  void openfile(const QString& path);
  // Writes the boxes as a test card of one point, in the chosen units (File > Save); false,
  // with why on the status bar, when a box holds no number in its range or the file cannot
  // be written.
  bool savefile(const QString& path);
  // Writes the kneeboard card asked for to path, a PDF, and its empty test card beside it in
  // the chosen units (File > Print a kneeboard card); false, with why on the status bar, when
  // they cannot be written or the card's file is there already.
  bool printplan(const QString& path, const vestrel::PlanAsked& asked);

 signals:
  // An open's reading ended, and what the file gives is shown: the boxes filled, a list to
  // pick from, or why not on the status bar; or the reading was cancelled.
  void fileread();

 private:
  struct Result;    // what the result shows, to show it again in other units
  struct FileRead;  // what a read on the worker thread gives

  // What the boxes give, in kt, deg F and ft: for the solve, each box's quantity exactly as
  // opened or typed, the box then taking its text as its value; for a card, the number each
  // box shows.
  enum class Reading { solve, card };
  struct BoxLegs {
    // The legs in use, leg 1 first, as the solver takes a leg (ground speed, indicated
    // airspeed, track, pressure altitude, temperature), their numbers as the reading says,
    // with each leg's sigmas; none when a box refuses them.
    std::vector<vestrel::LegObservation> legs;
    // Leg and quantity of every box refusing them, in reading order, and why each does.
    std::vector<std::pair<int, int>> refused;
    std::vector<std::string> why;
  };
  // The legs from the boxes, the one reading of them: three, or four with the fourth leg
  // switched on. A box that holds no number, or one outside its range, refuses them.
  BoxLegs readlegs(Reading how);
  int legcount() const;  // of the legs in use
  int legroom() const;   // of the legs the form has boxes for

  void setunits(const vestrel::Units& next, bool remember);
  void chooseunit(std::size_t choice);  // an entry of the Units menu
  void showunits();                     // the unit labels, the boxes' names and the menu's ticks
  void showresult();                    // the result lines and details again, in the chosen units
  void showstale(bool stale);           // grey the result as belonging to earlier inputs, or not
  void edited(int leg, int q);          // a box's text changed
  // Leg 1's value of quantity q, just typed, to the same box of each other leg that is empty
  // or took leg 1's value before and has not been typed into since.
  void offer(int q);

  void opendialog(bool track);  // File > Open, of any file or a GPS track first
  void savedialog();
  void plandialog();  // asks the plan, then where to write its card
  // The folder of path, a file picked to open or write, for the next dialog and the next run.
  void keepfolder(const QString& path);
  // The read of path ended with read: the file's point into the boxes, the list to pick one
  // from, or why not.
  void showread(const QString& path, const FileRead& read);
  void dropread();                           // the read under way, if any, and its dialog
  void fill(const vestrel::BoxFill& point);  // a file's point into the boxes, or why not
  void showlegs();                           // the legs' ground velocities, not solved yet
  void say(const QString& line);             // one line on the status bar

  // Opens the help page, at anchor when one is given: in the desktop's browser where the
  // page may go there and a browser takes it, else in a help window of the program's own; a
  // line in the status bar says why when it is shown here, or cannot be shown at all.
  void showhelp(const QString& anchor);
  bool showhelpwindow(const QString& anchor);  // false, with why on the status bar
  // What the help window's page may load (Qt asks the parent of a text document that has
  // one): its images beside it, nothing else.
  Q_INVOKABLE QVariant loadResource(int type, const QUrl& name);

  // The wind, calibration and details labels, the last optional.
  std::array<QLabel*, 3> resultlabels() const {
    return {ui.wind_output, ui.cal_output, ui.details_output};
  }

  vestrel::FormWidgets ui;  // found once, when the form is loaded
  std::array<QString, vestrel::quantitycount> unitlabeltexts;  // as the form gives them
  QPalette freshpalette;              // of the result labels as the form gives them
  bool stale = false;                 // the result belongs to earlier inputs
  QUrl helppage;                      // beside the form, installed, or the web site
  QMainWindow* helpwindow = nullptr;  // made when first needed
  int helpimages = 0;                 // images the help window's page asked for

  vestrel::Units chosen;  // airspeed and ground speed alike
  std::unique_ptr<Result> result;
  bool converting = false;  // the boxes are being shown in other units: no edit of the pilot's
  bool filling = false;     // the boxes are being filled from a file: nothing typed to offer
  // Per leg and quantity: the box holds leg 1's value, offered, and was not typed into since.
  std::array<std::array<bool, vestrel::quantitycount>, 4> following{};
  // The track's point whose legs the boxes hold, its file and first leg, while the airspeed,
  // temperature and altitude boxes are those typed for it; empty for none.
  QString trackpoint;
  bool legsshown = false;  // the picture shows the legs alone: opened, not solved since
  // The read under way on the worker thread, and the dialog that shows it; null for none.
  QFutureWatcher<FileRead>* reading = nullptr;
  QProgressDialog* readingdialog = nullptr;
  QString folder;        // of the last file opened or saved
  QString settingsfile;  // empty when the settings are neither read nor written
};
