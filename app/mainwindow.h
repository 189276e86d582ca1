// The one window: built from the form "UIvestrel.ui" (vestrel::findform says where), it reads
// the fifteen leg values, solves, and shows the wind and calibration lines.
#pragma once

#include <QMainWindow>
#include <array>

class QAbstractSpinBox;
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

 private:
  // Per leg, in reading order: indicated airspeed, ground speed, track, temperature, altitude.
  std::array<std::array<QAbstractSpinBox*, 5>, 3> boxes{};
  QPushButton* solvebutton = nullptr;
  QLabel* advertise = nullptr;
  QLabel* wind_output = nullptr;
  QLabel* cal_output = nullptr;
  QLabel* details_output = nullptr;  // optional: how far to trust the result
};
