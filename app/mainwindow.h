// The one window: built from the form "UIvestrel.ui" (vestrel::findform says where), it
// reads the fifteen leg values (twenty with the optional fourth leg), solves, and shows the
// wind and calibration lines with how far to trust them and the method's picture.
#pragma once

#include <QMainWindow>
#include <QPalette>
#include <QUrl>
#include <QVariant>
#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Throws std::runtime_error naming the file or the widget when the form cannot be
  // read or lacks a widget the window needs.
  explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

 public slots:
  void solveit();
  // Puts the inputs with their units, the two result lines and the details on the
  // clipboard as plain text, for a logbook or an e-mail.
  void copyit();

 private:
  void showstale(bool stale);  // grey the result as belonging to earlier inputs, or not
  bool fourlegs() const;       // the fourth leg is in the form and switched on
  // Opens the help page in the desktop's browser or, where there is none, in a help window
  // of the program's own; a line in the status bar says why when neither can show it.
  void showhelp();
  // What the help window's page may load (Qt asks the parent of a text document that has
  // one): its images beside it, nothing else.
  Q_INVOKABLE QVariant loadResource(int type, const QUrl& name);

  // Per leg, in reading order: indicated airspeed, ground speed, track, temperature,
  // altitude. Leg 4 is optional: null boxes when the form has no fourth leg.
  std::array<std::array<QDoubleSpinBox*, 5>, 4> boxes{};
  QCheckBox* useleg4 = nullptr;  // optional
  QPushButton* solvebutton = nullptr;
  QPushButton* copybutton = nullptr;  // optional
  QLabel* advertise = nullptr;
  QLabel* wind_output = nullptr;
  QLabel* cal_output = nullptr;
  QLabel* details_output = nullptr;        // optional: how far to trust the result
  QWidget* groundvelocity_view = nullptr;  // optional: the method's picture of the result
  QPalette freshpalette;                   // of the result labels as the form gives them
  bool stale = false;                      // the result belongs to earlier inputs
  QUrl helppage;                           // the page beside the form, or the web site
  QMainWindow* helpwindow = nullptr;       // made when first needed
  int helpimages = 0;                      // images the help window's page asked for
};
