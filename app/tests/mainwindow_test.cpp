#include "mainwindow.h"

#include <unistd.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>

#include "projectform.h"

namespace {

// Everything written to standard output (the file descriptor itself) while run() runs.
QByteArray capturestdout(const std::function<void()>& run) {
  QTemporaryFile file;
  if (!file.open()) qFatal("no temporary file");
  std::cout.flush();
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(file.handle(), STDOUT_FILENO);
  run();
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  file.seek(0);
  return file.readAll();
}

using Leg = std::array<double, 5>;  // ias, gs, track, temperature, altitude
using Legs = std::array<Leg, 3>;

Legs firstexample(double altitude) {
  return {
      {{86.9, 78, 3, 48, altitude}, {86.9, 98, 117, 48, altitude}, {86.9, 81, 233, 48, altitude}}};
}

}  // namespace

Q_DECLARE_METATYPE(Legs)

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder;
  QString previousfolder;
  std::unique_ptr<MainWindow> window;

  template <typename T>
  T* widget(const QString& name) {
    T* w = window->findChild<T*>(name);
    if (w == nullptr) qFatal("no widget %s", qPrintable(name));
    return w;
  }
  QString text(const char* label) { return widget<QLabel>(label)->text(); }
  void setlegs(const Legs& legs) {
    const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};
    for (int leg = 0; leg < 3; ++leg)
      for (int q = 0; q < 5; ++q)
        widget<QDoubleSpinBox>(QStringLiteral("box%1%2").arg(quantities[q]).arg(leg + 1))
            ->setValue(legs[leg][q]);
  }
  QByteArray press() {
    return capturestdout(
        [this] { QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton); });
  }

 private slots:
  void initTestCase() {
    QVERIFY(folder.isValid());
    for (const char* file : {"UIvestrel.ui", "icon.png"})
      QVERIFY(QFile::copy(QStringLiteral(VESTREL_APP_DIR "/") + file, folder.filePath(file)));
    previousfolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
  }
  void cleanupTestCase() { QDir::setCurrent(previousfolder); }
  void init() { window = std::make_unique<MainWindow>(); }
  void cleanup() { window.reset(); }

  void startup() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Vestrel Airspeed Calibration"));
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(window->centralWidget() != nullptr);
    auto* advertise = widget<QLabel>("advertise");
    const QString site = QStringLiteral("https://vestrel.example.org/blog/vestrel/");
    QCOMPARE(advertise->text(),
             QStringLiteral("Learn the theory and more at <a href=\"%1\">%1</a>").arg(site));
    QVERIFY(advertise->openExternalLinks());
  }

  void workedexamples_data() {
    QTest::addColumn<Legs>("legs");
    QTest::addColumn<QString>("wind");
    QTest::addColumn<QString>("calibration");
    QTest::newRow("2500 ft") << firstexample(2500) << "Wind @ 2500 ft:  306 deg at 12.6 knots "
                             << "Calibration @  87 kts:  KCAS = KIAS - 4.3 ";
    QTest::newRow("14500 ft") << firstexample(14500) << "Wind @ 14500 ft:  306 deg at 12.6 knots "
                              << "Calibration @  87 kts:  KCAS = KIAS - 21.2 ";
    QTest::newRow("sea level") << Legs{{{110, 112, 10, 59, 0},
                                        {110, 128, 116, 59, 0},
                                        {110, 93, 234, 59, 0}}}
                               << "Wind @    0 ft:  270 deg at 20.3 knots "
                               << "Calibration @ 110 kts:  KCAS = KIAS + 0.2 ";
  }
  void workedexamples() {
    QFETCH(Legs, legs);
    QFETCH(QString, wind);
    QFETCH(QString, calibration);
    setlegs(legs);
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), calibration);
  }

  // The form opens on the first worked example, so Solve gives a result at once.
  void formopensonaworkedexample() {
    press();
    QCOMPARE(text("wind_output"), QStringLiteral("Wind @ 2500 ft:  306 deg at 12.6 knots "));
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  void meanhalfgoestoeven() {
    Legs legs = firstexample(2500);
    legs[0][0] = 86;
    legs[1][0] = 86;
    legs[2][0] = 87.5;
    setlegs(legs);
    press();
    QVERIFY2(text("cal_output").startsWith(QStringLiteral("Calibration @  86 kts:  KCAS = KIAS ")),
             qPrintable(text("cal_output")));
  }

  void failurekeepsthewindline() {
    const QString before = text("wind_output");
    setlegs(Legs{{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}});
    QCOMPARE(press(), QByteArray("Solver Error\n"));
    QCOMPARE(text("cal_output"), QStringLiteral("Solver Error."));
    QCOMPARE(text("wind_output"), before);
  }

  void successfailuresuccess() {
    press();
    const QString wind = text("wind_output");
    const QString calibration = text("cal_output");
    setlegs(Legs{{{86.9, 90, 45, 48, 2500}, {86.9, 90, 45, 48, 2500}, {86.9, 90, 45, 48, 2500}}});
    QCOMPARE(press(), QByteArray("Solver Error\n"));
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), QStringLiteral("Solver Error."));
    setlegs(firstexample(2500));
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), calibration);
  }

  void twopressesgiveidenticallines() {
    press();
    const QString wind = text("wind_output");
    const QString calibration = text("cal_output");
    press();
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), calibration);
  }

  // The solve runs on the press: a press released outside the button (no click) still solves.
  void pressreleasedoutsidesolves() {
    auto* button = widget<QPushButton>("solvebutton");
    QSignalSpy clicks(button, &QPushButton::clicked);
    capturestdout([button] {
      QTest::mousePress(button, Qt::LeftButton);
      QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
    });
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  void details_data() {
    QTest::addColumn<Legs>("legs");
    QTest::addColumn<QString>("details");
    QTest::newRow("first worked example")
        << firstexample(2500)
        << "True airspeeds 85.5 / 85.5 / 85.5 kt.\nFrom GPS resolution alone: correction "
           "+/-0.3 kt, wind +/-0.4 kt from +/-2 deg.";
    Legs close = firstexample(2500);
    close[1][2] = 13;
    QTest::newRow("tracks close together")
        << close
        << "True airspeeds 286.4 / 286.4 / 286.4 kt.\nLegs 1 and 2 are only 10 deg apart: fly "
           "tracks further apart";
    // Wind 85 kt from 200 at 100 kt true, on headings 0, 120 and 240.
    QTest::newRow("strong wind") << Legs{{{100, 182.2, 9.2, 59, 0},
                                          {100, 119.5, 75.5, 59, 0},
                                          {100, 64.8, 297.4, 59, 0}}}
                                 << "True airspeeds 100.0 / 100.0 / 100.0 kt.\nThe wind is 85% of "
                                    "the true airspeed: fly faster or in calmer air";
    QTest::newRow("legs no wind fits") << Legs{{{51, 60.9, 98.9, 48, 2500},
                                                {72, 124.8, 27.3, 48, 2500},
                                                {129, 64.7, 152.1, 48, 2500}}}
                                       << "";
  }
  // Under the two lines: the true airspeeds and how far GPS resolution alone moves the
  // result, or a plain warning in its place.
  void details() {
    QFETCH(Legs, legs);
    QFETCH(QString, details);
    setlegs(legs);
    QCOMPARE(press(), QByteArray());
    if (details.isEmpty())
      QVERIFY2(
          text("details_output")
              .endsWith(QStringLiteral("\nThe legs do not agree with one wind: check the numbers")),
          qPrintable(text("details_output")));
    else
      QCOMPARE(text("details_output"), details);
  }

  void failureclearsthedetails() {
    press();
    QVERIFY(!text("details_output").isEmpty());
    setlegs(Legs{{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}});
    QCOMPARE(press(), QByteArray("Solver Error\n"));
    QCOMPARE(text("details_output"), QString());
  }

  // A form of its own without the details label gives the two lines exactly as before.
  void formwithoutdetails() {
    QTemporaryDir other;
    QFile changed(other.filePath(QStringLiteral("UIvestrel.ui")));
    QVERIFY(changed.open(QFile::WriteOnly));
    changed.write(formwith(QStringLiteral("details_output")));
    changed.close();
    QVERIFY(QDir::setCurrent(other.path()));
    window = std::make_unique<MainWindow>();
    QVERIFY(QDir::setCurrent(folder.path()));
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("details_output")) == nullptr);

    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("wind_output"), QStringLiteral("Wind @ 2500 ft:  306 deg at 12.6 knots "));
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
    setlegs(Legs{{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}});
    QCOMPARE(press(), QByteArray("Solver Error\n"));
    QCOMPARE(text("wind_output"), QStringLiteral("Wind @ 2500 ft:  306 deg at 12.6 knots "));
    QCOMPARE(text("cal_output"), QStringLiteral("Solver Error."));
  }

  void returninaninputsolves_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in leg 1 indicated airspeed") << "boxIAS1" << int(Qt::Key_Return);
    QTest::newRow("Enter in leg 3 altitude") << "boxAlt3" << int(Qt::Key_Enter);
  }
  void returninaninputsolves() {
    QFETCH(QString, box);
    QFETCH(int, key);
    auto* button = widget<QPushButton>("solvebutton");
    QSignalSpy presses(button, &QPushButton::pressed);
    auto* edit = widget<QDoubleSpinBox>(box)->findChild<QLineEdit*>();
    QVERIFY(edit != nullptr);
    const QByteArray out = capturestdout([edit, key] { QTest::keyClick(edit, Qt::Key(key)); });
    QCOMPARE(out, QByteArray());
    QCOMPARE(presses.count(), 1);
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  // Each of the fifteen boxes at its minimum and at its maximum in turn, the others as the
  // form opens (the first worked example): Solve gives a calibration line or the plain
  // failure, never anything else, and the worked example solves as before afterwards.
  void boxextremes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("maximum");
    const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};
    for (int leg = 1; leg <= 3; ++leg)
      for (const char* quantity : quantities)
        for (const bool maximum : {false, true}) {
          const QString box = QStringLiteral("box%1%2").arg(quantity).arg(leg);
          const QString row = box + (maximum ? " at its maximum" : " at its minimum");
          QTest::newRow(qPrintable(row)) << box << maximum;
        }
  }
  void boxextremes() {
    QFETCH(QString, box);
    QFETCH(bool, maximum);
    auto* spinbox = widget<QDoubleSpinBox>(box);
    const double initial = spinbox->value();
    const QString windbefore = text("wind_output");
    spinbox->setValue(maximum ? spinbox->maximum() : spinbox->minimum());
    const QByteArray out = press();
    const QString wind = text("wind_output");
    const QString calibration = text("cal_output");
    if (calibration == QStringLiteral("Solver Error.")) {
      QCOMPARE(out, QByteArray("Solver Error\n"));
      QCOMPARE(wind, windbefore);
    } else {
      QCOMPARE(out, QByteArray());
      QVERIFY2(calibration.startsWith(QStringLiteral("Calibration @ ")), qPrintable(calibration));
      QVERIFY2(wind.startsWith(QStringLiteral("Wind @ ")), qPrintable(wind));
    }
    spinbox->setValue(initial);
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("wind_output"), QStringLiteral("Wind @ 2500 ft:  306 deg at 12.6 knots "));
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  // A screen reader names each input, and Tab walks leg by leg, then to Solve.
  void inputsarenamedandtabbedlegbyleg() {
    const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};
    const char* const nouns[] = {"indicated airspeed", "ground speed", "track",
                                 "outside air temperature", "pressure altitude"};
    QStringList expected;
    for (int leg = 1; leg <= 3; ++leg)
      for (int q = 0; q < 5; ++q) {
        const QString name = QStringLiteral("box%1%2").arg(quantities[q]).arg(leg);
        QCOMPARE(widget<QDoubleSpinBox>(name)->accessibleName(),
                 QStringLiteral("Leg %1 %2").arg(leg).arg(nouns[q]));
        expected << name;
      }
    expected << QStringLiteral("solvebutton");
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    widget<QWidget>("boxIAS1")->setFocus(Qt::TabFocusReason);
    QStringList chain;
    for (int i = 0; i < expected.size(); ++i) {
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused != nullptr);
      // A spin box types into a line edit of its own.
      if (qobject_cast<QAbstractSpinBox*>(focused->parentWidget()))
        focused = focused->parentWidget();
      chain << focused->objectName();
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(chain, expected);
  }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
