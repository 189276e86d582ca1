#include "mainwindow.h"

#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>

#include "projectform.h"
#include "windowfolder.h"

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
    return namedchild<T>(window.get(), name);
  }
  QString text(const char* label) { return widget<QLabel>(label)->text(); }
  void setlegs(const Legs& legs) {
    const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};
    for (int leg = 0; leg < 3; ++leg)
      for (int q = 0; q < 5; ++q)
        widget<QDoubleSpinBox>(QStringLiteral("box%1%2").arg(quantities[q]).arg(leg + 1))
            ->setValue(legs[leg][q]);
  }
  // Replaces the box's text as typed from the keyboard, without leaving the box.
  void typeinto(QDoubleSpinBox* box, const QString& typed) {
    QLineEdit* edit = box->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
  }
  bool isstale(const char* label) {
    const QPalette p = widget<QLabel>(label)->palette();
    return p.color(QPalette::Active, QPalette::WindowText) ==
           p.color(QPalette::Disabled, QPalette::WindowText);
  }
  QByteArray press() {
    return capturestdout(
        [this] { QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton); });
  }

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);  // the window's settings, never the user's
    QVERIFY(folder.isValid());
    QVERIFY(copyprojectform(folder.path()));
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
    // No larger than the screen; what the screen cannot hold scrolls.
    const QSize screen = window->screen()->availableGeometry().size();
    QVERIFY(window->width() <= screen.width() && window->height() <= screen.height());
    if (qobject_cast<QScrollArea*>(window->centralWidget()) == nullptr) {
      const QSize need = window->minimumSizeHint();
      QVERIFY(need.width() <= screen.width() && need.height() <= screen.height());
    }
    // Without a help page beside the form, the link leads to the web site.
    QCOMPARE(text("advertise"),
             QStringLiteral("<a href=\"https://vestrel.example.org/blog/vestrel/\">"
                            "Help: the method, flying the legs, every "
                            "warning (F1)</a>"));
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
    // One sigma of 0.5 kt in ground speed, 1 deg in track and 0.5 kt in indicated airspeed on
    // each leg moves c by 0.41 kt, the wind's speed by 0.58 kt and its direction by 2.8 deg.
    const QString sigmaline =
        "\nCorrection +/-0.4 kt, wind +/-0.6 kt from +/-3 deg (1 sigma, from the readings' "
        "scatter).";
    QTest::newRow("first worked example")
        << firstexample(2500) << "True airspeed 85.5 kt." + sigmaline;
    // One true airspeed where all legs' print alike, however little they differ beyond the
    // digits shown; each leg's where one differs in the last digit.
    Legs cooler = firstexample(2500);
    cooler[2][3] = 47.9;
    QTest::newRow("leg 3 a tenth of a degree cooler")
        << cooler << "True airspeed 85.5 kt." + sigmaline;
    cooler[2][3] = 47.8;
    QTest::newRow("leg 3 two tenths of a degree cooler")
        << cooler << "True airspeeds 85.6 / 85.6 / 85.5 kt." + sigmaline;
    Legs close = firstexample(2500);
    close[1][2] = 13;
    QTest::newRow("tracks close together")
        << close
        << "True airspeed 286.4 kt.\nA correction of +190.2 kt is implausible: "
           "check the numbers\nLegs 1 and 2 are only 10 deg apart: fly tracks further apart";
    Legs typo = firstexample(2500);
    typo[1][1] = 198;  // 98 typed with a 1 before it
    QTest::newRow("ground speed mistyped")
        << typo
        << "True airspeed 127.1 kt.\nA correction of +35.9 kt is implausible: "
           "check the numbers";
    // The tips lie almost on one line: the circle through them is huge, and so is c.
    QTest::newRow("tips nearly on a line")
        << Legs{{{90, 110.7, 222.1, 48, 2500},
                 {90, 48.4, 184.0, 48, 2500},
                 {90, 58.3, 110.7, 48, 2500}}}
        << "True airspeed 2458208.6 kt.\nA correction of -2452649.8 kt is "
           "implausible: check the numbers\nThe ground-velocity tips lie nearly on a line, so no "
           "circle fits them well: check the ground speeds and tracks";
    // Wind 85 kt from 200 at 100 kt true, on headings 0, 120 and 240.
    QTest::newRow("strong wind") << Legs{{{100, 182.2, 9.2, 59, 0},
                                          {100, 119.5, 75.5, 59, 0},
                                          {100, 64.8, 297.4, 59, 0}}}
                                 << "True airspeed 100.0 kt.\nThe wind is 85% of "
                                    "the true airspeed: fly faster or in calmer air";
    // The warnings alone: the true airspeeds of a solve that has not settled are noise.
    QTest::newRow("legs no wind fits")
        << Legs{{{51, 60.9, 98.9, 48, 2500},
                 {72, 124.8, 27.3, 48, 2500},
                 {129, 64.7, 152.1, 48, 2500}}}
        << "The legs do not agree with one wind: check the numbers\nA correction of +26.1 kt is "
           "implausible: check the numbers";
  }
  // Under the two lines: the true airspeeds and the one sigma of the result, or a plain
  // warning in its place; last, never as a warning, that three legs cannot check themselves.
  void details() {
    QFETCH(Legs, legs);
    QFETCH(QString, details);
    setlegs(legs);
    QCOMPARE(press(), QByteArray());
    const QString threelegs = QStringLiteral(
        "\nThree legs always fit one wind exactly, so they cannot check themselves: a fourth "
        "leg shows whether they agree.");
    if (details.startsWith(QStringLiteral("True airspeed")))
      QCOMPARE(text("details_output"), details + threelegs);
    else
      QCOMPARE(text("details_output").section('\n', 1), details + threelegs);
  }

  void failuresaywhy() {
    press();
    QVERIFY(!text("details_output").isEmpty());
    Legs legs = firstexample(2500);
    legs[2] = legs[0];
    setlegs(legs);
    QCOMPARE(press(), QByteArray("Solver Error\n"));
    QCOMPARE(text("details_output"),
             QStringLiteral(
                 "Legs 1 and 3 have the same track and ground speed: the wind cannot be solved"));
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
    QTest::newRow("Return on the Leg 4 switch") << "useleg4" << int(Qt::Key_Return);
    QTest::newRow("Enter on the Leg 4 switch") << "useleg4" << int(Qt::Key_Enter);
  }
  void returninaninputsolves() {
    QFETCH(QString, box);
    QFETCH(int, key);
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWidget* input = widget<QWidget>(box);
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(input)) input = spin->findChild<QLineEdit*>();
    input->setFocus();
    const QByteArray out = capturestdout([input, key] { QTest::keyClick(input, Qt::Key(key)); });
    QCOMPARE(out, QByteArray());
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  // A refused solve names every box that refuses it, each in red, in the order they are read.
  void everyrefusingboxisnamed() {
    press();
    const QString wind = text("wind_output");
    auto* empty = widget<QDoubleSpinBox>("boxGS2");
    auto* hot = widget<QDoubleSpinBox>("boxT2");
    auto* high = widget<QDoubleSpinBox>("boxAlt3");
    typeinto(hot, QStringLiteral("455"));
    typeinto(empty, QString());
    typeinto(high, QStringLiteral("65000"));
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("details_output"),
             QStringLiteral("Leg 2 ground speed holds no number: type one to solve\n"
                            "Leg 2 outside air temperature 455 F is outside -100.0 to 150.0 F: "
                            "correct it to solve\n"
                            "Leg 3 pressure altitude 65000 ft is outside -2000 to 60000 ft: "
                            "correct it to solve"));
    for (QDoubleSpinBox* box : {empty, hot, high}) QVERIFY(box->property("invalid").toBool());
    QCOMPARE(text("wind_output"), wind);
    QVERIFY(isstale("wind_output"));
    typeinto(hot, QStringLiteral("48"));
    typeinto(empty, QStringLiteral("98"));
    typeinto(high, QStringLiteral("2500"));
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  // The File menu names each way in: a card or a log, a GPS track (whose dialog offers tracks
  // first), Save, the kneeboard card and Quit, which closes the window as Ctrl+Q does.
  void filemenu() {
    QMenu* file = nullptr;
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
      if (menu->title() == QLatin1String("&File")) file = menu;
    QVERIFY(file != nullptr);
    QStringList items;
    for (const QAction* action : file->actions())
      items << (action->isSeparator()
                    ? QStringLiteral("-")
                    : action->text() + QLatin1Char(' ') +
                          action->shortcut().toString(QKeySequence::PortableText));
    QCOMPARE(items, (QStringList{"&Open a test card or flight log... Ctrl+O",
                                 "Open a &GPS track... Ctrl+Shift+O", "-",
                                 "&Save the legs as a test card... Ctrl+S",
                                 "&Print a kneeboard card... Ctrl+P", "-", "&Quit Ctrl+Q"}));
    QString title, filters;
    QTimer::singleShot(0, [&title, &filters] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
          title = dialog->windowTitle();
          filters = dialog->nameFilters().join(QStringLiteral(";;"));
          dialog->reject();
        }
    });
    window->findChild<QAction*>(QStringLiteral("opentrackaction"))->trigger();
    QCOMPARE(title, QStringLiteral("Open a GPS track"));
    QCOMPARE(filters, QStringLiteral("GPS tracks (*.gpx *.GPX *.kml *.KML *.nmea *.NMEA);;All "
                                     "files (*)"));
    for (const bool bykey : {false, true}) {
      window->show();
      QApplication::setActiveWindow(window.get());
      QVERIFY(QTest::qWaitForWindowActive(window.get()));
      if (bykey)
        QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
      else
        window->findChild<QAction*>(QStringLiteral("quitaction"))->trigger();
      QVERIFY(!window->isVisible());
    }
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
    spinbox->setValue(spinbox->property(maximum ? "validmaximum" : "validminimum").toDouble());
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

  // A screen reader names each input with its unit, and Tab walks leg by leg, then to
  // Solve, the result and the link.
  void inputsarenamedandtabbedlegbyleg() {
    const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};
    const char* const nouns[] = {
        "indicated airspeed in knots", "ground speed in knots", "track in degrees",
        "outside air temperature in degrees Fahrenheit", "pressure altitude in feet"};
    QStringList expected;
    for (int leg = 1; leg <= 3; ++leg)
      for (int q = 0; q < 5; ++q) {
        const QString name = QStringLiteral("box%1%2").arg(quantities[q]).arg(leg);
        QCOMPARE(widget<QDoubleSpinBox>(name)->accessibleName(),
                 QStringLiteral("Leg %1 %2").arg(leg).arg(nouns[q]));
        expected << name;
      }
    // The fourth leg's switch; its boxes stay out of the way until it is on.
    expected << QStringLiteral("useleg4") << QStringLiteral("solvebutton")
             << QStringLiteral("wind_output") << QStringLiteral("cal_output")
             << QStringLiteral("details_output") << QStringLiteral("copybutton")
             << QStringLiteral("advertise");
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

  // Switched off, a fourth leg changes nothing, whatever its boxes hold.
  void fourthlegoff() {
    press();
    const QString wind = text("wind_output"), calibration = text("cal_output"),
                  details = text("details_output");
    for (const char* q : {"IAS", "GS", "Trk", "T", "Alt"})
      QVERIFY(!widget<QDoubleSpinBox>(QStringLiteral("box%1%2").arg(q).arg(4))->isEnabled());
    widget<QDoubleSpinBox>("boxGS4")->setValue(0);
    widget<QDoubleSpinBox>("boxIAS4")->setValue(500);
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), calibration);
    QCOMPARE(text("details_output"), details);
    widget<QCheckBox>("useleg4")->setChecked(true);
    QVERIFY(widget<QDoubleSpinBox>("boxGS4")->isEnabled());
  }

  void fourthleg_data() {
    QTest::addColumn<int>("mistypedleg");  // 0: none; else its ground speed is typed higher
    QTest::addColumn<double>("by");        // kt
    QTest::addColumn<QString>("wind");
    QTest::addColumn<QString>("calibration");
    QTest::addColumn<QString>("details");
    // The fit's sigma from the readings (c 0.37 kt, wind 0.48 kt from 2.8 deg), then the
    // combinations, which agree to the hundredth.
    QTest::newRow("four legs that fit")
        << 0 << 0.0 << "Wind @ 2500 ft:  306 deg at 12.6 knots "
        << "Calibration @  87 kts:  KCAS = KIAS - 4.3 "
        << "True airspeed 85.5 kt.\n"
           "Correction +/-0.4 kt, wind +/-0.5 kt from +/-3 deg (1 sigma, from the readings' "
           "scatter).\n"
           "Four legs: c -4.3 +/- 0.0 kt, true airspeed 85.5 +/- 0.0 kt (the three-leg "
           "combinations' mean and 1 sigma)";
    // Leg 4 2 kt fast: a chi-square of 3.9 on one degree of freedom, 4.8% likely, so they
    // agree, but the sigma grows by sqrt(3.9) to 0.74 kt.
    QTest::newRow("legs that scatter") << 4 << 2.0 << "Wind @ 2500 ft:  306 deg at 12.0 knots "
                                       << "Calibration @  87 kts:  KCAS = KIAS - 3.9 "
                                       << "True airspeed 85.9 kt.\n"
                                          "Correction +/-0.7 kt, wind +/-1.0 kt from +/-6 deg (1 "
                                          "sigma, from the legs' own scatter: 1.98 times what "
                                          "their readings give).\n"
                                          "Four legs: c -4.3 +/- 1.5 kt, true airspeed 85.5 +/- "
                                          "1.5 kt (the three-leg combinations' mean and 1 sigma)";
    QTest::newRow("leg 2 mistyped")
        << 2 << 100.0 << "Wind @ 2500 ft:  306 deg at 12.6 knots "
        << "Calibration @  87 kts:  KCAS = KIAS - 4.3 "
        << "True airspeed 85.5 kt.\n"
           "Leg 2 is suspect: every three legs with it give a correction no airspeed indicator "
           "has, the other three a plausible one: check its numbers\n"
           "Without leg 1 (legs 2, 3, 4): c +45.7 kt\n"
           "Without leg 2 (legs 1, 3, 4): c -4.3 kt\n"
           "Without leg 3 (legs 1, 2, 4): c +47.9 kt\n"
           "Without leg 4 (legs 1, 2, 3): c +35.9 kt";
    QTest::newRow("leg 4 mistyped")
        << 4 << 100.0 << "Wind @ 2500 ft:  306 deg at 12.6 knots "
        << "Calibration @  87 kts:  KCAS = KIAS - 4.3 "
        << "True airspeed 85.5 kt.\n"
           "Leg 4 is suspect: every three legs with it give a correction no airspeed indicator "
           "has, the other three a plausible one: check its numbers\n"
           "Without leg 1 (legs 2, 3, 4): c +66.7 kt\n"
           "Without leg 2 (legs 1, 3, 4): c -1.6 kt\n"
           "Without leg 3 (legs 1, 2, 4): c +75.8 kt\n"
           "Without leg 4 (legs 1, 2, 3): c -4.3 kt";
    QTest::newRow("legs that disagree")
        << 4 << 10.0 << "Wind @ 2500 ft:  unknown: the legs disagree "
        << "Calibration @  87 kts:  unknown: the legs disagree "
        << "The legs disagree: c spreads +/- 6.3 kt (1 sigma) between the combinations, a "
           "misfit reading errors alone leave in under 0.01% of points (the limit is 1%). A leg "
           "is mistyped or the wind changed: check the numbers, or fly the point again.\n"
           "Without leg 1 (legs 2, 3, 4): c +0.7 kt\n"
           "Without leg 2 (legs 1, 3, 4): c -12.3 kt\n"
           "Without leg 3 (legs 1, 2, 4): c +1.4 kt\n"
           "Without leg 4 (legs 1, 2, 3): c -4.3 kt\n"
           "Four legs show that they disagree, not which leg is wrong: every three of them fit "
           "one wind exactly. A fifth leg names the bad one.";
  }
  // The form's fourth leg was flown with the first worked example: the four read as the three
  // legs did, with their sigma and the combinations' spread beneath; legs that scatter more
  // than their readings say have their sigma scaled; a ground speed mistyped by 100 kt is
  // pinned on its leg and the point read from the other three; one mistyped by 10 kt leaves
  // the legs disagreeing, with no wind and no correction, and each combination's c, the one
  // without leg 4 alone at the three legs' -4.3 kt.
  void fourthleg() {
    QFETCH(int, mistypedleg);
    QFETCH(double, by);
    QFETCH(QString, wind);
    QFETCH(QString, calibration);
    QFETCH(QString, details);
    widget<QCheckBox>("useleg4")->setChecked(true);
    if (mistypedleg != 0) {
      auto* box = widget<QDoubleSpinBox>(QStringLiteral("boxGS%1").arg(mistypedleg));
      box->setValue(box->value() + by);
    }
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), calibration);
    QCOMPARE(text("details_output"), details);
  }

  void typednumbers_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("comma in English") << "en_US"
                                      << "98,5" << 98.5;
    QTest::newRow("point in English") << "en_US"
                                      << "98.5" << 98.5;
    QTest::newRow("point in German") << "de_DE"
                                     << "90.5" << 90.5;
    QTest::newRow("comma in German") << "de_DE"
                                     << "90,5" << 90.5;
    QTest::newRow("no fraction") << "de_DE"
                                 << "97" << 97.0;
  }
  // A point and a comma are both the decimal point in every locale; the solve takes what
  // is typed, exactly as if the box had been set to it.
  void typednumbers() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    window = std::make_unique<MainWindow>();
    QLocale::setDefault(previous);
    auto* box = widget<QDoubleSpinBox>("boxGS2");
    typeinto(box, typed);
    QCOMPARE(
        capturestdout([box] { QTest::keyClick(box->findChild<QLineEdit*>(), Qt::Key_Return); }),
        QByteArray());
    QCOMPARE(box->value(), value);
    const QString calibration = text("cal_output");
    window = std::make_unique<MainWindow>();
    widget<QDoubleSpinBox>("boxGS2")->setValue(value);
    press();
    QCOMPARE(calibration, text("cal_output"));
  }

  // 65000 ft typed into a box that takes up to 60000 stays as typed, is shown invalid, and
  // the solve refuses, naming the box, instead of solving other numbers.
  void outofrangeisrefused() {
    press();
    const QString wind = text("wind_output"), calibration = text("cal_output");
    auto* box = widget<QDoubleSpinBox>("boxAlt1");
    typeinto(box, QStringLiteral("65000"));
    QCOMPARE(box->findChild<QLineEdit*>()->text(), QStringLiteral("65000"));
    QVERIFY(box->property("invalid").toBool());
    QCOMPARE(box->toolTip(), QStringLiteral("Allowed: -2000 to 60000"));
    QCOMPARE(
        capturestdout([box] { QTest::keyClick(box->findChild<QLineEdit*>(), Qt::Key_Return); }),
        QByteArray());
    QCOMPARE(
        text("details_output"),
        QStringLiteral(
            "Leg 1 pressure altitude 65000 ft is outside -2000 to 60000 ft: correct it to solve"));
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), calibration);
    QVERIFY(isstale("cal_output"));
    QCOMPARE(box->findChild<QLineEdit*>()->text(), QStringLiteral("65000"));
    typeinto(box, QStringLiteral("6500"));
    QVERIFY(!box->property("invalid").toBool());
    QCOMPARE(press(), QByteArray());
    QVERIFY(!isstale("cal_output"));
    QCOMPARE(box->value(), 6500.0);
  }

  // Alt+S with a box emptied and its old value still behind it: refused, not solved with
  // the old value.
  void shortcutwithanemptiedbox() {
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    press();
    auto* box = widget<QDoubleSpinBox>("boxGS2");
    typeinto(box, QString());
    QCOMPARE(box->value(), 98.0);
    QCOMPARE(capturestdout([this] { QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier); }),
             QByteArray());
    QCOMPARE(text("details_output"),
             QStringLiteral("Leg 2 ground speed holds no number: type one to solve"));
    QVERIFY(isstale("wind_output"));
  }

  // A box emptied and left, by Tab or by Return, keeps showing what it holds, nothing, and
  // the solve refuses it by name: its old value never comes back.
  void emptiedboxstaysempty_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Return") << int(Qt::Key_Return);
  }
  void emptiedboxstaysempty() {
    QFETCH(int, key);
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    press();
    auto* box = widget<QDoubleSpinBox>("boxGS2");
    QLineEdit* edit = box->findChild<QLineEdit*>();
    box->setFocus(Qt::TabFocusReason);
    typeinto(box, QString());
    const QByteArray out = capturestdout([&] {
      QTest::keyClick(edit, Qt::Key(key));
      if (key == Qt::Key_Tab) {
        QVERIFY(!box->hasFocus());
        QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
      }
    });
    QCOMPARE(out, QByteArray());
    QCOMPARE(edit->text(), QString());
    QVERIFY(box->property("invalid").toBool());
    QCOMPARE(text("details_output"),
             QStringLiteral("Leg 2 ground speed holds no number: type one to solve"));
    QVERIFY(isstale("cal_output"));
  }

  // Two Returns in quick succession with a change between them: the second result is that
  // of the changed number.
  void quickreturnseachsolve() {
    auto* box = widget<QDoubleSpinBox>("boxGS2");
    auto* edit = box->findChild<QLineEdit*>();
    capturestdout([&] {
      typeinto(box, QStringLiteral("98"));
      QTest::keyClick(edit, Qt::Key_Return);
      typeinto(box, QStringLiteral("97"));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    const QString calibration = text("cal_output");
    window = std::make_unique<MainWindow>();
    widget<QDoubleSpinBox>("boxGS2")->setValue(97);
    press();
    QCOMPARE(calibration, text("cal_output"));
  }

  // After a solve, an edit greys the result as belonging to earlier inputs until the next
  // solve; after a failure the kept wind line is grey beside the fresh "Solver Error.".
  void resultgreysafteranedit() {
    press();
    for (const char* label : {"wind_output", "cal_output", "details_output"})
      QVERIFY(!isstale(label));
    widget<QDoubleSpinBox>("boxTrk3")->setValue(234);
    for (const char* label : {"wind_output", "cal_output", "details_output"})
      QVERIFY(isstale(label));
    press();
    for (const char* label : {"wind_output", "cal_output", "details_output"})
      QVERIFY(!isstale(label));
    setlegs(Legs{{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}});
    press();
    QVERIFY(isstale("wind_output"));
    QVERIFY(!isstale("cal_output"));
    QCOMPARE(text("wind_output"), QStringLiteral("Wind @ 2500 ft:  307 deg at 12.6 knots "));
  }

  // Return or Enter on the focused Solve button solves, as Space does.
  void returnonthebuttonsolves_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void returnonthebuttonsolves() {
    QFETCH(int, key);
    auto* button = widget<QPushButton>("solvebutton");
    button->setFocus();
    QCOMPARE(capturestdout([button, key] { QTest::keyClick(button, Qt::Key(key)); }), QByteArray());
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  // Copy (and Ctrl+Shift+C) puts every input with its unit and both lines on the clipboard,
  // and says so in the status bar.
  void copy() {
    widget<QCheckBox>("useleg4")->setChecked(true);
    press();
    QApplication::clipboard()->clear();
    QTest::mouseClick(widget<QPushButton>("copybutton"), Qt::LeftButton);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Copied"));
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(
        copied.section('\n', 0, 5),
        QStringLiteral(
            "Vestrel Airspeed Calibration\n"
            "Leg 1: indicated airspeed 86.9 kt, ground speed 78.0 kt, track 3.0 deg, outside "
            "air temperature 48.0 F, pressure altitude 2500 ft\n"
            "Leg 2: indicated airspeed 86.9 kt, ground speed 98.0 kt, track 117.0 deg, outside "
            "air temperature 48.0 F, pressure altitude 2500 ft\n"
            "Leg 3: indicated airspeed 86.9 kt, ground speed 81.0 kt, track 233.0 deg, outside "
            "air temperature 48.0 F, pressure altitude 2500 ft\n"
            "Leg 4: indicated airspeed 86.9 kt, ground speed 73.0 kt, track 299.0 deg, outside "
            "air temperature 48.0 F, pressure altitude 2500 ft\n"
            "Wind @ 2500 ft:  306 deg at 12.6 knots "));
    QCOMPARE(copied.section('\n', 6), text("cal_output") + "\n" + text("details_output") + "\n");
    // The shortcut does the same, and says when the result is older than the inputs.
    widget<QDoubleSpinBox>("boxGS1")->setValue(79);
    QApplication::clipboard()->clear();
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(QApplication::clipboard()->text().endsWith(
                 "\n(The result above was solved from earlier inputs.)\n"),
             qPrintable(QApplication::clipboard()->text()));
  }

  // A form of its own without the copy button, the picture and the fourth leg solves as
  // before.
  void formwithoutcopypictureandleg4() {
    QTemporaryDir other;
    QDomDocument form;
    form.setContent(projectform());
    for (const char* name : {"copybutton", "groundvelocity_view", "useleg4", "boxIAS4", "boxGS4",
                             "boxTrk4", "boxT4", "boxAlt4"})
      removewidget(form, QLatin1String(name));
    QFile changed(other.filePath(QStringLiteral("UIvestrel.ui")));
    QVERIFY(changed.open(QFile::WriteOnly));
    changed.write(form.toByteArray());
    changed.close();
    QVERIFY(QDir::setCurrent(other.path()));
    window = std::make_unique<MainWindow>();
    QVERIFY(QDir::setCurrent(folder.path()));
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("copybutton")) == nullptr);
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("wind_output"), QStringLiteral("Wind @ 2500 ft:  306 deg at 12.6 knots "));
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  // The picture of the result: drawn after a solve, greyed after an edit, empty after a
  // failure. (Where its lines fall is the painting's own test.)
  void picturefollowstheresult() {
    auto* view = widget<QWidget>("groundvelocity_view");
    view->resize(240, 240);
    const auto inked = [view] {
      const QImage image = view->grab().toImage();
      const QRgb background = image.pixel(0, 0);
      int count = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != background;
      return count;
    };
    QCOMPARE(inked(), 0);
    press();
    QVERIFY(inked() > 500);
    QVERIFY(view->accessibleDescription().startsWith(
        QStringLiteral("Wind from 306 deg at 12.6 knots")));
    const QImage fresh = view->grab().toImage();
    widget<QDoubleSpinBox>("boxGS1")->setValue(79);
    QVERIFY(view->grab().toImage() != fresh);
    setlegs(Legs{{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}});
    QCOMPARE(press(), QByteArray("Solver Error\n"));
    QCOMPARE(inked(), 0);
  }

  // Legs that disagree give no wind, but their picture is drawn: every tip about the circle
  // that fits them best, dashed; a suspect leg's is named.
  void pictureofeveryverdict_data() {
    QTest::addColumn<double>("gs2");
    QTest::addColumn<double>("gs4");
    QTest::addColumn<QString>("caption");
    QTest::newRow("legs that disagree")
        << 98.0 << 83.0 << "The legs disagree: no wind\nDashed, the circle that fits them best";
    QTest::newRow("a suspect leg") << 198.0 << 73.0
                                   << "Wind from 306 deg at 12.6 knots\nTrue airspeed 85.5 kt\n"
                                      "Leg 2, crossed, does not fit the others";
  }
  void pictureofeveryverdict() {
    QFETCH(double, gs2);
    QFETCH(double, gs4);
    QFETCH(QString, caption);
    auto* view = widget<QWidget>("groundvelocity_view");
    widget<QCheckBox>("useleg4")->setChecked(true);
    widget<QDoubleSpinBox>("boxGS2")->setValue(gs2);
    widget<QDoubleSpinBox>("boxGS4")->setValue(gs4);
    QCOMPARE(press(), QByteArray());
    QCOMPARE(view->accessibleDescription(), caption);
  }

  // At the least size the window allows, and in a window a window manager makes smaller still,
  // the longest calibration line (of legs that disagree) is laid out whole, and can be seen
  // whole, scrolled to where the screen is too small; the picture keeps the size it draws in.
  void resultwholeatthesmallestsize() {
    widget<QCheckBox>("useleg4")->setChecked(true);
    widget<QDoubleSpinBox>("boxGS4")->setValue(83);
    QCOMPARE(press(), QByteArray());
    QCOMPARE(text("cal_output"),
             QStringLiteral("Calibration @  87 kts:  unknown: the legs disagree "));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    QVERIFY(scroll != nullptr);
    auto* line = widget<QLabel>("cal_output");
    auto* view = widget<QWidget>("groundvelocity_view");
    const QSize screen = window->screen()->availableGeometry().size();
    for (const bool managed : {true, false}) {
      if (!managed) window->setMinimumSize(1, 1);  // as a window manager may ignore it
      window->resize(managed ? QSize(1, 1) : QSize(600, 500));
      QTRY_VERIFY(window->size() == (managed ? window->minimumSize() : QSize(600, 500)));
      if (managed) QCOMPARE(window->minimumSize(), window->minimumSizeHint());
      QCoreApplication::processEvents();
      const QString where = managed ? QStringLiteral("least size") : QStringLiteral("600x500");
      const int textwidth = line->fontMetrics().horizontalAdvance(line->text());
      QVERIFY2(line->width() >= textwidth, qPrintable(where));
      scroll->ensureWidgetVisible(line, 0, 0);
      QCoreApplication::processEvents();
      QVERIFY2(line->visibleRegion().boundingRect().width() >= textwidth, qPrintable(where));
      QVERIFY2(view->width() >= view->minimumWidth() && view->height() >= view->minimumHeight(),
               qPrintable(where));
      // Where the screen holds the whole content, nothing is left to scroll to.
      if (managed && window->minimumSizeHint().width() < screen.width() &&
          window->minimumSizeHint().height() < screen.height())
        QVERIFY(!scroll->horizontalScrollBar()->isVisible() &&
                !scroll->verticalScrollBar()->isVisible());
    }
  }

  // Room the window gains goes to the picture, across and down alike. (On a small screen
  // the form scrolls: its content then grows once the window has passed its least size.)
  void picturegrowswiththewindow() {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QWidget* content = window->centralWidget();
    if (auto* scroll = qobject_cast<QScrollArea*>(content)) content = scroll->widget();
    auto* view = widget<QWidget>("groundvelocity_view");
    const QSize contentbefore = content->size(), viewbefore = view->size();
    window->resize(window->size() + QSize(400, 300));
    QTRY_VERIFY(content->width() > contentbefore.width() &&
                content->height() > contentbefore.height());
    QCOMPARE(view->size() - viewbefore, content->size() - contentbefore);
  }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
