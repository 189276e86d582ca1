// The window in the pilot's own units: the boxes with their numbers, ranges, names and
// labels, the result lines and details, Copy, and the choice kept between runs. Offscreen,
// in a scratch folder, with settings of its own.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "mainwindow.h"
#include "projectform.h"
#include "windowfolder.h"

namespace {

// The project's form without its menu bar, its actions and action groups.
QByteArray formwithoutmenus() {
  QDomDocument form;
  form.setContent(projectform());
  for (const char* tag : {"actiongroup", "action"}) {
    const QDomNodeList nodes = form.elementsByTagName(QLatin1String(tag));
    while (!nodes.isEmpty()) nodes.at(0).parentNode().removeChild(nodes.at(0));
  }
  const QDomNodeList widgets = form.elementsByTagName(QStringLiteral("widget"));
  for (int i = 0; i < widgets.size(); ++i)
    if (widgets.at(i).toElement().attribute(QStringLiteral("name")) == QLatin1String("menubar")) {
      widgets.at(i).parentNode().removeChild(widgets.at(i));
      break;
    }
  return form.toByteArray();
}

const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};

}  // namespace

class WindowUnitsTest : public QObject, private WindowFolder {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> window;

  template <typename T>
  T* widget(const QString& name) {
    return namedchild<T>(window.get(), name);
  }
  QDoubleSpinBox* box(const QString& name) { return widget<QDoubleSpinBox>(name); }
  QString shown(const QString& name) { return box(name)->findChild<QLineEdit*>()->text(); }
  QString text(const char* label) { return widget<QLabel>(QLatin1String(label))->text(); }
  void choose(const QString& action) { widget<QAction>(action)->trigger(); }
  void typeinto(const QString& name, const QString& typed) {
    QLineEdit* edit = box(name)->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
  }
  void press() { QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton); }
  // The text of every box, leg 4's included.
  QStringList everybox() {
    QStringList texts;
    for (int leg = 1; leg <= 4; ++leg)
      for (const char* q : quantities) texts << shown(QStringLiteral("box%1%2").arg(q).arg(leg));
    return texts;
  }
  bool isstale(const char* label) {
    const QPalette p = widget<QLabel>(QLatin1String(label))->palette();
    return p.color(QPalette::Active, QPalette::WindowText) ==
           p.color(QPalette::Disabled, QPalette::WindowText);
  }

 private slots:
  void initTestCase() { QVERIFY(enterfolder()); }
  void cleanupTestCase() { leavefolder(); }
  void init() {
    clearsettings();
    window = std::make_unique<MainWindow>();
  }
  void cleanup() { window.reset(); }

  // Each unit shows the form's numbers as the same quantities, with the form's range
  // converted and rounded outward, and names and labels that say the unit; the form's own
  // unit chosen again gives back every box, name and label exactly as the form has them.
  void boxesfollowtheunit_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("name");  // a box, its text and range in the unit
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("accessible");
    QTest::addColumn<QString>("label");  // its unit's label, and what it says
    QTest::addColumn<QString>("labeltext");
    QTest::newRow("mph") << "speedmph"
                         << "speedkt"
                         << "boxIAS1"
                         << "100.0" << 0.0 << 1150.7 << "Leg 1 indicated airspeed in miles per hour"
                         << "unitIAS"
                         << "mph";
    QTest::newRow("km/h") << "speedkmh"
                          << "speedkt"
                          << "boxGS2"
                          << "181.5" << 0.0 << 1851.9 << "Leg 2 ground speed in kilometres per hour"
                          << "unitGS"
                          << "km/h";
    QTest::newRow("deg C") << "temperatureC"
                           << "temperatureF"
                           << "boxT3"
                           << "8.89" << -73.34 << 65.56
                           << "Leg 3 outside air temperature in degrees Celsius"
                           << "unitT" << QStringLiteral("\u00b0C");
    QTest::newRow("m") << "altitudem"
                       << "altitudeft"
                       << "boxAlt4"
                       << "762.0" << -609.6 << 18288.0 << "Leg 4 pressure altitude in metres"
                       << "unitAlt"
                       << "m";
  }
  void boxesfollowtheunit() {
    QFETCH(QString, action);
    QFETCH(QString, back);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, accessible);
    QFETCH(QString, label);
    QFETCH(QString, labeltext);
    const QStringList before = everybox();
    const QString formname = box(name)->accessibleName();
    const QString formlabel = widget<QLabel>(label)->text();
    const double formlow = box(name)->property("validminimum").toDouble();
    const double formhigh = box(name)->property("validmaximum").toDouble();

    choose(action);
    QCOMPARE(shown(name), text);
    QCOMPARE(box(name)->property("validminimum").toDouble(), low);
    QCOMPARE(box(name)->property("validmaximum").toDouble(), high);
    QCOMPARE(box(name)->accessibleName(), accessible);
    QCOMPARE(widget<QLabel>(label)->text(), labeltext);
    QVERIFY(widget<QAction>(action)->isChecked());
    QVERIFY(!widget<QAction>(back)->isChecked());
    QCOMPARE(shown(QStringLiteral("boxTrk1")), QStringLiteral("3.0"));  // degrees in every unit

    choose(back);
    QCOMPARE(everybox(), before);
    QCOMPARE(box(name)->accessibleName(), formname);
    QCOMPARE(widget<QLabel>(label)->text(), formlabel);
    QCOMPARE(box(name)->property("validminimum").toDouble(), formlow);
    QCOMPARE(box(name)->property("validmaximum").toDouble(), formhigh);
  }

  // A number typed in one unit is the same quantity in the next, and comes back as typed
  // when its unit is chosen again, even where the boxes of the unit between round it
  // (161.0 km/h is 86.93 kt, shown as 86.9, which is 160.9 km/h); a box without a number
  // keeps what it shows.
  void typedvaluescomeback() {
    choose(QStringLiteral("speedkmh"));
    choose(QStringLiteral("temperatureC"));
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("161.0"));
    typeinto(QStringLiteral("boxT1"), QStringLiteral("-5"));
    typeinto(QStringLiteral("boxGS1"), QString());
    choose(QStringLiteral("speedkt"));
    choose(QStringLiteral("temperatureF"));
    QCOMPARE(shown(QStringLiteral("boxIAS1")), QStringLiteral("86.9"));
    QCOMPARE(shown(QStringLiteral("boxT1")), QStringLiteral("23.0"));
    QCOMPARE(shown(QStringLiteral("boxGS1")), QString());
    choose(QStringLiteral("speedmph"));
    QCOMPARE(shown(QStringLiteral("boxIAS1")), QStringLiteral("100.0"));  // 100.04 mph
    choose(QStringLiteral("speedkmh"));
    choose(QStringLiteral("temperatureC"));
    QCOMPARE(shown(QStringLiteral("boxIAS1")), QStringLiteral("161.0"));
    QCOMPARE(shown(QStringLiteral("boxT1")), QStringLiteral("-5.00"));
    QCOMPARE(shown(QStringLiteral("boxGS1")), QString());
    // Typed over, the box holds what is typed: 86.9 kt is 160.9 km/h.
    choose(QStringLiteral("speedkt"));
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("86.9"));
    choose(QStringLiteral("speedkmh"));
    QCOMPARE(shown(QStringLiteral("boxIAS1")), QStringLiteral("160.9"));
  }

  // Every unit of every quantity in turn and back: the form's numbers come back digit for
  // digit, and the worked example solves as before.
  void everyroundtripkeepsthenumbers() {
    const QStringList before = everybox();
    for (const char* action : {"speedmph", "altitudem", "speedkmh", "temperatureC", "speedkt",
                               "altitudeft", "speedmph", "temperatureF", "speedkt"})
      choose(QLatin1String(action));
    QCOMPARE(everybox(), before);
    press();
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
  }

  // The lines with the same layout in the unit, the details likewise, whether the result is
  // solved in one unit and shown in another or solved from the boxes in it.
  void linesfollowtheunit_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("wind");
    QTest::addColumn<QString>("calibration");
    QTest::addColumn<QString>("details");  // of the worked example solved in kt
    QTest::addColumn<QString>("caption");  // of its picture
    QTest::newRow("mph and m") << QStringList{"speedmph", "altitudem"}
                               << "Wind @  762 m:  306 deg at 14.5 mph "
                               << "Calibration @ 100 mph:  CAS = IAS - 4.9 mph"
                               << "True airspeed 98.4 mph.\nCorrection +/-0.5 mph, wind "
                                  "+/-0.7 mph from +/-3 deg (1 sigma, from the readings' "
                                  "scatter).\nThree legs always fit one wind exactly, so they "
                                  "cannot check themselves: a fourth leg shows whether they "
                                  "agree."
                               << "Wind from 306 deg at 14.5 mph\nTrue airspeed 98.4 mph";
    QTest::newRow("km/h and deg C")
        << QStringList{"speedkmh", "temperatureC"} << "Wind @ 2500 ft:  306 deg at 23.4 km/h "
        << "Calibration @ 161 km/h:  CAS = IAS - 7.9 km/h"
        << "True airspeed 158.4 km/h.\nCorrection +/-0.8 km/h, wind +/-1.1 km/h from +/-3 "
           "deg (1 sigma, from the readings' scatter).\nThree legs always fit one wind exactly, "
           "so they cannot check themselves: a fourth leg shows whether they agree."
        << "Wind from 306 deg at 23.4 km/h\nTrue airspeed 158.4 km/h";
    QTest::newRow("kt again") << QStringList{"speedmph", "altitudem", "speedkt", "altitudeft"}
                              << "Wind @ 2500 ft:  306 deg at 12.6 knots "
                              << "Calibration @  87 kts:  KCAS = KIAS - 4.3 "
                              << "True airspeed 85.5 kt.\nCorrection +/-0.4 kt, wind "
                                 "+/-0.6 kt from +/-3 deg (1 sigma, from the readings' "
                                 "scatter).\nThree legs always fit one wind exactly, so they "
                                 "cannot check themselves: a fourth leg shows whether they "
                                 "agree."
                              << "Wind from 306 deg at 12.6 knots\nTrue airspeed 85.5 kt";
  }
  void linesfollowtheunit() {
    QFETCH(QStringList, actions);
    QFETCH(QString, wind);
    QFETCH(QString, calibration);
    QFETCH(QString, details);
    QFETCH(QString, caption);
    press();
    for (const QString& action : actions) choose(action);
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), calibration);
    QCOMPARE(text("details_output"), details);
    QVERIFY(!isstale("cal_output"));  // the same result, only told in other units
    QCOMPARE(widget<QWidget>("groundvelocity_view")->accessibleDescription(), caption);
    // Solved again from the boxes as they now show: the same lines (the boxes hold the
    // numbers to their last digit).
    press();
    QCOMPARE(text("wind_output"), wind);
    QCOMPARE(text("cal_output"), calibration);
  }

  // Solved in kt, in another unit by Return in a box, and in kt again: one answer, since
  // every box holds the quantity it showed in kt (86.9 kt, not the 160.9 km/h it shows,
  // which is 86.88 kt) until the pilot types over it.
  void returninanotherunitkeepstheanswer_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("box");  // where Return is pressed
    QTest::newRow("km/h") << QStringList{"speedkmh"} << "boxIAS1";
    QTest::newRow("mph, deg C and m")
        << QStringList{"speedmph", "temperatureC", "altitudem"} << "boxT2";
    QTest::newRow("km/h, then mph") << QStringList{"speedkmh", "speedmph"} << "boxGS3";
  }
  void returninanotherunitkeepstheanswer() {
    QFETCH(QStringList, actions);
    QFETCH(QString, box);
    const QString calibration = QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 ");
    const QString details = QStringLiteral(
        "True airspeed 85.5 kt.\nCorrection +/-0.4 kt, wind +/-0.6 kt from +/-3 deg (1 sigma, "
        "from the readings' scatter).\nThree legs always fit one wind exactly, so they cannot "
        "check themselves: a fourth leg shows whether they agree.");
    press();
    QCOMPARE(text("cal_output"), calibration);
    QCOMPARE(text("details_output"), details);
    const QStringList before = everybox();
    for (const QString& action : actions) choose(action);
    const QString shownthere = text("cal_output");
    QTest::keyClick(this->box(box)->findChild<QLineEdit*>(), Qt::Key_Return);
    QCOMPARE(text("cal_output"), shownthere);
    for (const char* action : {"speedkt", "temperatureF", "altitudeft"})
      choose(QLatin1String(action));
    QCOMPARE(everybox(), before);
    QCOMPARE(text("cal_output"), calibration);
    QCOMPARE(text("details_output"), details);
    press();
    QCOMPARE(text("cal_output"), calibration);
    QCOMPARE(text("details_output"), details);
  }

  // Editing marks the result stale; another unit neither marks it nor clears the mark.
  void unitsleavestalenessalone() {
    press();
    choose(QStringLiteral("speedmph"));
    QVERIFY(!isstale("wind_output"));
    typeinto(QStringLiteral("boxGS1"), QStringLiteral("90"));
    QVERIFY(isstale("wind_output"));
    choose(QStringLiteral("speedkt"));
    QVERIFY(isstale("wind_output"));
  }

  // A warning's numbers and a refused box in the unit.
  void warningsandrefusalsintheunit() {
    choose(QStringLiteral("altitudem"));
    typeinto(QStringLiteral("boxAlt1"), QStringLiteral("1.2"));
    press();
    QCOMPARE(text("details_output").section(QLatin1Char('\n'), 1),
             QStringLiteral("Leg 1 pressure altitude 1 m is far from the other legs' 762 m: "
                            "mistyped?\nThree legs always fit one wind exactly, so they cannot "
                            "check themselves: a fourth leg shows whether they agree."));
    choose(QStringLiteral("speedmph"));
    typeinto(QStringLiteral("boxIAS2"), QStringLiteral("1200"));
    press();
    const QString refusal = QStringLiteral(
        "Leg 2 indicated airspeed 1200 mph is outside 0.0 to 1150.7 mph: correct it to solve");
    QCOMPARE(text("details_output"), refusal);
    QCOMPARE(box(QStringLiteral("boxIAS2"))->toolTip(), QStringLiteral("Allowed: 0.0 to 1150.7"));
    // Said again in the unit chosen next.
    choose(QStringLiteral("speedkmh"));
    QCOMPARE(text("details_output"),
             QStringLiteral("Leg 2 indicated airspeed 1931.2 km/h is outside 0.0 to 1851.9 km/h: "
                            "correct it to solve"));
    QCOMPARE(box(QStringLiteral("boxIAS2"))->toolTip(), QStringLiteral("Allowed: 0.0 to 1851.9"));
  }

  void copygivestheunits() {
    choose(QStringLiteral("speedmph"));
    choose(QStringLiteral("temperatureC"));
    choose(QStringLiteral("altitudem"));
    press();
    window->copyit();
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(1),
             QStringLiteral("Leg 1: indicated airspeed 100.0 mph, ground speed 89.8 mph, track "
                            "3.0 deg, outside air temperature 8.89 C, pressure altitude 762.0 m"));
    QCOMPARE(lines.value(4), QStringLiteral("Wind @  762 m:  306 deg at 14.5 mph "));
    QCOMPARE(lines.value(5), QStringLiteral("Calibration @ 100 mph:  CAS = IAS - 4.9 mph"));
  }

  // Temperatures from a panel gauge: each leg's ram rise taken off before the solve, the
  // details saying how much in the unit chosen, the result stale when the choice changes, and
  // the choice kept between runs. The first worked example at 48 F on the gauge is 1.4 F warmer
  // than the air, and its c 0.1 kt less low.
  void panelgaugetemperature() {
    press();
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
    QAction* gauge = widget<QAction>("oatindicated");
    QVERIFY(gauge->isCheckable() && !gauge->isChecked());
    gauge->trigger();
    QVERIFY(isstale("wind_output"));
    press();
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.2 "));
    const QString details = text("details_output");
    QCOMPARE(
        details.section(QLatin1Char('\n'), -1),
        QStringLiteral("OAT taken as indicated, a panel gauge's: the ram rise, 1.4 F, taken off "
                       "(recovery 0.80)."));
    choose(QStringLiteral("temperatureC"));
    QCOMPARE(
        text("details_output").section(QLatin1Char('\n'), -1),
        QStringLiteral("OAT taken as indicated, a panel gauge's: the ram rise, 0.8 C, taken off "
                       "(recovery 0.80)."));
    choose(QStringLiteral("temperatureF"));
    window = std::make_unique<MainWindow>();
    QVERIFY(widget<QAction>("oatindicated")->isChecked());
    QCOMPARE(QSettings(settings.filePath(QStringLiteral("vestrel/vestrel.conf")),
                       QSettings::NativeFormat)
                 .value(QStringLiteral("readings/oat"))
                 .toString(),
             QStringLiteral("indicated"));
    press();
    QCOMPARE(text("details_output"), details);
    widget<QAction>("oatindicated")->trigger();
    press();
    QCOMPARE(text("cal_output"), QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
    QVERIFY(!text("details_output").contains(QStringLiteral("ram rise")));
  }

  // The choice is kept between runs, under the program's settings; a form that offers no
  // choice works in kt, deg F and ft whatever was chosen before.
  void choiceisremembered() {
    choose(QStringLiteral("speedkmh"));
    choose(QStringLiteral("temperatureC"));
    choose(QStringLiteral("altitudem"));
    window = std::make_unique<MainWindow>();
    const vestrel::Units u = window->units();
    QVERIFY(u.airspeed == vestrel::SpeedUnit::kmh && u.groundspeed == vestrel::SpeedUnit::kmh &&
            u.temperature == vestrel::TemperatureUnit::C && u.altitude == vestrel::AltitudeUnit::m);
    QCOMPARE(shown(QStringLiteral("boxIAS1")), QStringLiteral("160.9"));
    QVERIFY(widget<QAction>("speedkmh")->isChecked() && !widget<QAction>("speedkt")->isChecked());
    QCOMPARE(QSettings(settings.filePath(QStringLiteral("vestrel/vestrel.conf")),
                       QSettings::NativeFormat)
                 .value(QStringLiteral("units/speed"))
                 .toString(),
             QStringLiteral("km/h"));

    QTemporaryDir other;
    QFile form(other.filePath(QStringLiteral("UIvestrel.ui")));
    QVERIFY(form.open(QFile::WriteOnly));
    form.write(formwithoutmenus());
    form.close();
    QVERIFY(QDir::setCurrent(other.path()));
    window = std::make_unique<MainWindow>();
    QVERIFY(QDir::setCurrent(folder.path()));
    QVERIFY(window->findChild<QAction*>(QStringLiteral("speedkmh")) == nullptr);
    QVERIFY(window->units() == vestrel::Units{});
    QCOMPARE(shown(QStringLiteral("boxIAS1")), QStringLiteral("86.9"));
    press();
    QCOMPARE(text("wind_output"), QStringLiteral("Wind @ 2500 ft:  306 deg at 12.6 knots "));
  }
};

QTEST_MAIN(WindowUnitsTest)
#include "windowunits_test.moc"
