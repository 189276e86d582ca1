// Starts exactly as the program does, then works its own window as a pilot would: the
// icon checked when an expected size ("WxH", or "none" for the default) is given, the
// status bar's line at the start checked when one is given (the units then chosen as km/h
// and kt again, which the window would keep in its settings), the legs made identical,
// Solve pressed the given number of times (each must fail), the worked example put back
// and Solve pressed once more (it must give its calibration line).
// Exit status 0 when every press showed what it should, 2 otherwise (with the reason on
// standard error). Lets tests start the whole program with standard output closed, on a
// full or a broken pipe, or with odd files, and see that the window keeps working.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <iostream>
#include <optional>

#include "mainwindow.h"
#include "startup.h"

namespace {

const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};

QAbstractSpinBox* box(MainWindow& window, const char* quantity, int leg) {
  return window.findChild<QAbstractSpinBox*>(QStringLiteral("box%1%2").arg(quantity).arg(leg));
}

QString pressandread(MainWindow& window) {
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("solvebutton")), Qt::LeftButton);
  return window.findChild<QLabel*>(QStringLiteral("cal_output"))->text();
}

// The window's icon as "WxH" of its image, or "none" for the default icon.
QString iconsize(const MainWindow& window) {
  const QList<QSize> sizes = window.windowIcon().availableSizes();
  if (sizes.isEmpty()) return QStringLiteral("none");
  return QStringLiteral("%1x%2").arg(sizes.first().width()).arg(sizes.first().height());
}

int drive(MainWindow& window, int failures, const QString& icon,
          const std::optional<QString>& status) {
  if (!icon.isEmpty() && iconsize(window) != icon) {
    std::cerr << "solvedriver: the icon is " << iconsize(window).toStdString() << ", not "
              << icon.toStdString() << "\n";
    return 2;
  }
  if (status) {
    const QString line = window.statusBar()->currentMessage();
    if (line != *status) {
      std::cerr << "solvedriver: the status bar says \"" << line.toStdString() << "\"\n";
      return 2;
    }
    for (const char* unit : {"speedkmh", "speedkt"})
      window.findChild<QAction*>(QLatin1String(unit))->trigger();
  }
  QVariant example[3][5];
  for (int leg = 1; leg <= 3; ++leg)
    for (int q = 0; q < 5; ++q) {
      QAbstractSpinBox* spinbox = box(window, quantities[q], leg);
      example[leg - 1][q] = spinbox->property("value");
      spinbox->setProperty("value", example[0][q]);  // every leg as leg 1: no unique wind
    }
  for (int i = 0; i < failures; ++i)
    if (pressandread(window) != QStringLiteral("Solver Error.")) {
      std::cerr << "solvedriver: press " << i + 1 << " of identical legs did not fail\n";
      return 2;
    }
  for (int leg = 1; leg <= 3; ++leg)
    for (int q = 0; q < 5; ++q)
      box(window, quantities[q], leg)->setProperty("value", example[leg - 1][q]);
  const QString calibration = pressandread(window);
  if (calibration != QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 ")) {
    std::cerr << "solvedriver: the worked example gave \"" << calibration.toStdString() << "\"\n";
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return vestrel::runvestrel(argc, argv, [](MainWindow& window) {
    const QStringList arguments = QCoreApplication::arguments();
    const int failures = arguments.value(1).toInt();
    const QString icon = arguments.value(2);
    const std::optional<QString> status =
        arguments.size() > 3 ? std::optional<QString>(arguments[3]) : std::nullopt;
    // From the running event loop, as a pilot's presses would come.
    QTimer::singleShot(0, &window, [&window, failures, icon, status] {
      QCoreApplication::exit(drive(window, failures, icon, status));
    });
    return QApplication::exec();
  });
}
