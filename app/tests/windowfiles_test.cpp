// File > Open and Save in the window: a test card or a flight log fills the boxes, from a
// list where it holds several points; the boxes saved as a card open as the same boxes; a
// file that cannot be read or written says why in one line. Offscreen, in a scratch folder.
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <string>

#include "card/card.h"
#include "card/plan.h"
#include "card/tests/flowncard.h"
#include "flightlog/tests/flownlog.h"
#include "mainwindow.h"
#include "plandialog.h"
#include "windowfolder.h"

namespace {

const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};

// The three legs of the first worked example, a fourth flown in the same wind, as a card.
const QByteArray fourlegcard =
    "point,leg,ias_mph,gs_mph,track,oat_c,alt_m\n"
    "1,1,100.0,89.8,3.0,8.89,762.0\n1,2,100.0,112.8,117.0,8.89,762.0\n"
    "1,3,100.0,93.2,233.0,8.89,762.0\n1,4,100.0,84.0,299.0,8.89,762.0\n";

}  // namespace

class WindowFilesTest : public QObject, private WindowFolder {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> window;

  void openfile(const QString& path) { QVERIFY(openandwait(*window, path)); }

  template <typename T>
  T* widget(const QString& name) {
    return namedchild<T>(window.get(), name);
  }
  QString shown(const QString& name) {
    return widget<QDoubleSpinBox>(name)->findChild<QLineEdit*>()->text();
  }
  // The boxes' texts, leg by leg, of legs 1 to legs.
  QStringList boxes(int legs = 4) {
    QStringList texts;
    for (int leg = 1; leg <= legs; ++leg)
      for (const char* q : quantities) texts << shown(QStringLiteral("box%1%2").arg(q).arg(leg));
    return texts;
  }
  QString status() { return window->statusBar()->currentMessage(); }
  QString writefile(const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QFile::WriteOnly | QFile::Truncate) || file.write(bytes) != bytes.size())
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  QByteArray readfile(const QString& path) {
    QFile file(path);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
  }
  void choose(const QStringList& actions) {
    for (const QString& action : actions) widget<QAction>(action)->trigger();
  }
  // The list of points shown by the last open, its rows' texts, and the pick of one.
  QTreeWidget* pointlist() {
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("pointlist"));
    return dialog == nullptr ? nullptr : dialog->findChild<QTreeWidget*>(QStringLiteral("points"));
  }
  static QStringList row(const QTreeWidgetItem* item) {
    QStringList cells;
    for (int i = 0; i < item->columnCount(); ++i) cells << item->text(i);
    return cells;
  }
  // A log of two points as layout logs them, at 80 and 100 KIAS, each a box of four one-minute
  // legs at 4500 ft, opened: the list of its points.
  QTreeWidget* openboxes(vestrel::LogLayout layout) {
    vestrel::FlownLog flight;
    flight.layout = layout;
    flight.legs = vestrel::boxes({80, 100}, 60, 4500);
    openfile(
        writefile(QStringLiteral("log.csv"), QByteArray::fromStdString(vestrel::flownlog(flight))));
    return pointlist();
  }
  void pick(int index) {
    QTreeWidget* list = pointlist();
    list->setCurrentItem(list->topLevelItem(index));
    static_cast<QDialog*>(list->parentWidget())->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void initTestCase() { QVERIFY(enterfolder()); }
  void cleanupTestCase() { leavefolder(); }
  void init() {
    clearsettings();
    window = std::make_unique<MainWindow>();
  }
  void cleanup() { window.reset(); }

  // A file of one point fills the boxes at once, each number converted into the window's
  // units, and ticks the fourth leg where there are four.
  void openonepoint_data() {
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QStringList>("units");  // the window's, chosen before
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("leg4");
    QTest::addColumn<QString>("message");
    QTest::newRow("three legs in kt")
        << QByteArray(
               "point,leg,kias,gs,track,oat_f,alt_ft\n7,2,90,99,130,45,4500\n"
               "7,1,90,80,10,45,4500\n7,3,90,95,250,45,4500\n")
        << QStringList()
        << QStringList{"90.0", "80.0", "10.0", "45.0", "4500",  "90.0", "99.0", "130.0",
                       "45.0", "4500", "90.0", "95.0", "250.0", "45.0", "4500"}
        << false << "Opened point 7 of card.csv, 3 legs";
    QTest::newRow("four legs in mph, deg C and m into kt, deg F and ft")
        << fourlegcard << QStringList()
        << QStringList{"86.9",  "78.0", "3.0",  "48.0",  "2500", "86.9",  "98.0",
                       "117.0", "48.0", "2500", "86.9",  "81.0", "233.0", "48.0",
                       "2500",  "86.9", "73.0", "299.0", "48.0", "2500"}
        << true << "Opened point 1 of card.csv, 4 legs";
    QTest::newRow("kt into km/h and m")
        << QByteArray(
               "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,90,80,10,45,4500\n"
               "1,2,90,99,130,45,4500\n1,3,90,95,250,45,4500\n")
        << QStringList{"speedkmh", "altitudem"}
        << QStringList{"166.7", "148.2",  "10.0",  "45.0",  "1371.6", "166.7", "183.3", "130.0",
                       "45.0",  "1371.6", "166.7", "175.9", "250.0",  "45.0",  "1371.6"}
        << false << "Opened point 1 of card.csv, 3 legs";
  }
  void openonepoint() {
    QFETCH(QByteArray, card);
    QFETCH(QStringList, units);
    QFETCH(QStringList, expected);
    QFETCH(bool, leg4);
    QFETCH(QString, message);
    choose(units);
    widget<QCheckBox>("useleg4")->setChecked(!leg4);
    openfile(writefile(QStringLiteral("card.csv"), card));
    QVERIFY(pointlist() == nullptr);
    QCOMPARE(boxes(expected.size() / 5), expected);
    QCOMPARE(widget<QCheckBox>("useleg4")->isChecked(), leg4);
    QCOMPARE(status(), message);
  }

  // An opened point is solved at once, and nothing of the boxes or the result before it
  // stays: a point of three legs empties leg 4 and unticks it, and a point that cannot be
  // solved leaves no wind line of an earlier one.
  void openedpointissolved_data() {
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QStringList>("leg4");  // its boxes' texts after the open
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("wind");
    QTest::addColumn<QString>("calibration");
    QTest::addColumn<QString>("details");
    const QStringList empty{"", "", "", "", ""};
    QTest::newRow("four legs")
        << fourlegcard << QStringList{"86.9", "73.0", "299.0", "48.0", "2500"} << true
        << "Wind @ 2500 ft:  306 deg at 12.6 knots "
        << "Calibration @  87 kts:  KCAS = KIAS - 4.3 "
        << "True airspeed 85.6 kt.\nCorrection +/-0.4 kt, wind +/-0.5 kt from +/-3 deg (1 sigma, "
           "from the readings' scatter).\nFour legs: c -4.3 +/- 0.0 kt, true airspeed 85.6 +/- "
           "0.0 kt (the three-leg combinations' mean and 1 sigma)";
    QTest::newRow("three legs")
        << QByteArray(
               "point,leg,kias,gs,track,oat_f,alt_ft\n7,1,90,80,10,45,4500\n"
               "7,2,90,99,130,45,4500\n7,3,90,95,250,45,4500\n")
        << empty << false << "Wind @ 4500 ft:  359 deg at 11.9 knots "
        << "Calibration @  90 kts:  KCAS = KIAS - 4.4 "
        << "True airspeed 91.7 kt.\nCorrection +/-0.4 kt, wind +/-0.6 kt from +/-3 deg (1 "
           "sigma, from the readings' scatter).\nThree legs always fit one wind exactly, so "
           "they cannot check themselves: a fourth leg shows whether they agree.";
    QTest::newRow("three legs that cannot be solved")
        << QByteArray(
               "point,leg,kias,gs,track,oat_f,alt_ft\n7,1,90,80,10,45,4500\n"
               "7,2,90,80,10,45,4500\n7,3,90,95,250,45,4500\n")
        << empty << false << ""
        << "Solver Error."
        << "Legs 1 and 2 have the same track and ground speed: the wind cannot be solved";
  }
  void openedpointissolved() {
    QFETCH(QByteArray, card);
    QFETCH(QStringList, leg4);
    QFETCH(bool, ticked);
    QFETCH(QString, wind);
    QFETCH(QString, calibration);
    QFETCH(QString, details);
    // Before: four legs of other numbers, solved.
    openfile(writefile(
        QStringLiteral("before.csv"),
        "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,120,110,0,30,6500\n1,2,120,131,90,30,6500\n"
        "1,3,120,129,180,30,6500\n1,4,120,109,270,30,6500\n"));
    QVERIFY(widget<QCheckBox>("useleg4")->isChecked());
    QVERIFY(widget<QLabel>("wind_output")->text().startsWith(QStringLiteral("Wind @ 6500 ft")));

    openfile(writefile(QStringLiteral("card.csv"), card));
    QCOMPARE(boxes().mid(15), leg4);
    QCOMPARE(widget<QCheckBox>("useleg4")->isChecked(), ticked);
    QCOMPARE(widget<QLabel>("wind_output")->text(), wind);
    QCOMPARE(widget<QLabel>("cal_output")->text(), calibration);
    QCOMPARE(widget<QLabel>("details_output")->text(), details);
    const QPalette p = widget<QLabel>("cal_output")->palette();
    QVERIFY(p.color(QPalette::Active, QPalette::WindowText) !=
            p.color(QPalette::Disabled, QPalette::WindowText));  // not greyed as stale
  }

  // Several points are listed with what the card would say of each, in the window's units;
  // the one picked fills the boxes.
  void openpicksapoint() {
    choose({"speedmph"});
    QByteArray card = QByteArray::fromStdString(vestrel::flowncard(vestrel::exampleflight(), true));
    card.replace("2,2,70,90,", "2,2,70,99,");  // leg 2 of point 2 mistyped
    openfile(writefile(QStringLiteral("flight.csv"), card));
    QTreeWidget* list = pointlist();
    QVERIFY(list != nullptr);
    QCOMPARE(list->topLevelItemCount(), 8);
    QStringList headers;
    for (int i = 0; i < list->columnCount(); ++i) headers << list->headerItem()->text(i);
    QCOMPARE(headers, (QStringList{"Point", "IAS (mph)", "Altitude (ft)", "Legs", "Warnings"}));
    QCOMPARE(row(list->topLevelItem(0)), (QStringList{"1", "69.0", "4500", "4", ""}));
    QCOMPARE(row(list->topLevelItem(1)), (QStringList{"2", "80.6", "4500", "4", "legs disagree"}));
    QCOMPARE(row(list->topLevelItem(7)), (QStringList{"8", "149.6", "4500", "4", ""}));
    pick(3);
    QVERIFY(pointlist() == nullptr);
    QCOMPARE(shown(QStringLiteral("boxIAS1")), QStringLiteral("103.6"));  // 90 kt
    QVERIFY(widget<QCheckBox>("useleg4")->isChecked());
    QCOMPARE(status(), QStringLiteral("Opened point 4 of flight.csv, 4 legs"));
  }

  // A flight log, told from its content: its points listed with their times, the one
  // picked solved as the log flew it.
  void openlog() {
    QTreeWidget* list = openboxes(vestrel::LogLayout::efis);
    QVERIFY(list != nullptr);
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Time"));
    QVERIFY2(list->topLevelItem(1)->text(1).contains(QStringLiteral(" to ")),
             qPrintable(list->topLevelItem(1)->text(1)));
    pick(1);
    QVERIFY(std::fabs(widget<QDoubleSpinBox>("boxIAS1")->value() - 100) < 0.5);
    QCOMPARE(shown(QStringLiteral("boxAlt2")), QStringLiteral("4500"));
    QVERIFY(widget<QCheckBox>("useleg4")->isChecked());
    QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
    const QString line = widget<QLabel>("cal_output")->text();
    QVERIFY2(line.startsWith(QStringLiteral("Calibration @ 100 kts:  KCAS = KIAS - 1.")),
             qPrintable(line));
  }

  // A log of magnetic tracks: the boxes show them made true, and the status line says so.
  // Saved, the point says where it comes from: the date the log gives, which the card reader
  // reads back, the point, and its time by the log's clock; edited, that it was.
  void pointofalogsayswhence() {
    QTreeWidget* list = openboxes(vestrel::LogLayout::flightdeck);
    QVERIFY(list != nullptr);
    const QString time = list->topLevelItem(1)->text(1);
    pick(1);
    QCOMPARE(status(), QStringLiteral("Opened point 2 of log.csv, 4 legs: its magnetic tracks made "
                                      "true with its variation of 13.0 deg E"));
    const QString saved = folder.filePath(QStringLiteral("saved.csv"));
    QVERIFY(window->savefile(saved));
    const QByteArray head =
        "# date: 2024-05-04\n# source: point 2 of log.csv\n# time: " + time.toUtf8() +
        "\npoint,leg,kias,gs,track,oat_f,alt_ft";
    QVERIFY2(readfile(saved).startsWith(head), readfile(saved).constData());
    QCOMPARE(vestrel::cardheading(readfile(saved).toStdString()).date, std::string("2024-05-04"));
    // Opened again, its date goes on; an edit is said.
    openfile(saved);
    widget<QDoubleSpinBox>("boxGS1")->setValue(widget<QDoubleSpinBox>("boxGS1")->value() + 1);
    QVERIFY(window->savefile(saved));
    QVERIFY2(readfile(saved).startsWith("# date: 2024-05-04\n# source: point 1 of saved.csv, "
                                        "edited in the window\npoint,"),
             readfile(saved).constData());
  }

  // File > Open reads beside the window: openfile returns before the file is shown, with a
  // dialog to cancel the reading; cancelled, nothing of the file is shown, even once it is
  // read. A window closed while it reads a file goes at once, and nothing comes of the read.
  void readsbesidethewindow() {
    QByteArray card = "point,leg,kias,gs,track,oat_f,alt_ft\n";
    const QByteArray comment = "# " + QByteArray(1000, 'x') + "\n";
    for (int i = 0; i < 20000; ++i) card += comment;  // 20 MB to read
    card += "1,1,90,80,10,45,4500\n1,2,90,99,130,45,4500\n1,3,90,95,250,45,4500\n";
    const QString path = writefile(QStringLiteral("long.csv"), card);
    const QStringList before = boxes();
    QSignalSpy read(window.get(), &MainWindow::fileread);
    window->openfile(path);
    QCOMPARE(boxes(), before);
    auto* dialog = window->findChild<QProgressDialog*>(QStringLiteral("reading"));
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->labelText(), QStringLiteral("Reading long.csv..."));
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    auto* cancel = dialog->findChild<QPushButton*>();
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    QCOMPARE(read.count(), 1);
    QCOMPARE(status(), QStringLiteral("long.csv not opened: its reading was cancelled"));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(boxes(), before);
    QCOMPARE(read.count(), 1);
    QVERIFY(window->findChild<QProgressDialog*>() == nullptr);
    // Read to its end, it fills the boxes.
    openfile(path);
    QCOMPARE(status(), QStringLiteral("Opened point 1 of long.csv, 3 legs"));
    window->openfile(path);
    window.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
  }

  // A card's sigmas go with the legs opened from it: the first worked example read to 0.1 kt
  // and half a degree moves c by 0.09 kt, the wind by 0.12 kt and 0.6 deg, where the reading
  // model's sigmas give 0.4 kt, 0.6 kt and 3 deg. Saved, in the window's units, they read
  // back; a leg edited is the pilot's own, read to the model's sigmas.
  void openedsigmasgowiththelegs() {
    const QString sigmaline =
        "True airspeed %1 kt.\nCorrection +/-%2 kt, wind +/-%3 kt from +/-%4 deg (1 sigma, "
        "from the readings' scatter).\nThree legs always fit one wind exactly, so they cannot "
        "check themselves: a fourth leg shows whether they agree.";
    const QString own = sigmaline.arg("85.5", "0.1", "0.1", "1");
    openfile(writefile(QStringLiteral("sigmas.csv"),
                       "point,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd,ias_sd\n"
                       "1,1,86.9,78,3,48,2500,0.1,0.5,0.1\n1,2,86.9,98,117,48,2500,0.1,0.5,0.1\n"
                       "1,3,86.9,81,233,48,2500,0.1,0.5,0.1\n"));
    QCOMPARE(widget<QLabel>("details_output")->text(), own);
    choose({QStringLiteral("speedmph")});
    const QString saved = folder.filePath(QStringLiteral("saved.csv"));
    QVERIFY(window->savefile(saved));
    QCOMPARE(
        readfile(saved),
        QByteArray("# source: point 1 of sigmas.csv\n"
                   "point,leg,ias_mph,gs_mph,track,oat_f,alt_ft,gs_sd_mph,track_sd,ias_sd_mph\n"
                   "1,1,100.0,89.8,3.0,48.0,2500,0.12,0.50,0.12\n"
                   "1,2,100.0,112.8,117.0,48.0,2500,0.12,0.50,0.12\n"
                   "1,3,100.0,93.2,233.0,48.0,2500,0.12,0.50,0.12\n"));
    choose({QStringLiteral("speedkt")});
    const auto edit = [this](const QString& name) {
      auto* box = widget<QDoubleSpinBox>(name);
      const double was = box->value();
      box->setValue(was + 1);
      box->setValue(was);
    };
    edit(QStringLiteral("boxGS1"));
    QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
    const QString oneedited = widget<QLabel>("details_output")->text();
    QVERIFY2(oneedited.startsWith(QStringLiteral("True airspeed 85.5 kt.\nCorrection +/-0.")) &&
                 oneedited != own,
             qPrintable(oneedited));
    // Read back, the mph rounded to their tenth: every leg edited, the model's sigmas, and a
    // card saved without any.
    openfile(saved);
    QCOMPARE(widget<QLabel>("details_output")->text(), sigmaline.arg("85.6", "0.1", "0.1", "1"));
    for (int leg = 1; leg <= 3; ++leg) edit(QStringLiteral("boxT%1").arg(leg));
    QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
    QCOMPARE(widget<QLabel>("details_output")->text(), sigmaline.arg("85.6", "0.4", "0.6", "3"));
    QVERIFY(window->savefile(saved));
    QVERIFY(readfile(saved).startsWith(
        "# source: point 1 of saved.csv, edited in the window\npoint,leg,kias,gs,track,oat_f,"
        "alt_ft\n"));
  }

  // A point of more legs than the boxes hold is left to vestrel-card, the boxes as they were.
  void pointoffivelegs() {
    const QStringList before = boxes();
    const QByteArray five =
        "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,90,80,0,45,4500\n1,2,90,99,72,45,4500\n"
        "1,3,90,95,144,45,4500\n1,4,90,90,216,45,4500\n1,5,90,85,288,45,4500\n";
    openfile(writefile(QStringLiteral("five.csv"), five));
    QCOMPARE(status(), QStringLiteral("Point 1 of five.csv has 5 legs, more than the window "
                                      "takes (four): reduce it with vestrel-card"));
    QCOMPARE(boxes(), before);
    // In a list, greyed with why, and never picked: the list begins on the next.
    openfile(
        writefile(QStringLiteral("two.csv"),
                  five + "2,1,90,80,10,45,4500\n2,2,90,99,130,45,4500\n2,3,90,95,250,45,4500\n"));
    QTreeWidget* list = pointlist();
    QVERIFY(list != nullptr);
    QVERIFY(list->topLevelItem(0)->isDisabled());
    QCOMPARE(list->topLevelItem(0)->toolTip(4),
             QStringLiteral("Point 1 of two.csv has 5 legs, more than the window takes (four): "
                            "reduce it with vestrel-card"));
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
    pick(0);
    QCOMPARE(status(), QStringLiteral("Opened point 2 of two.csv, 3 legs"));
  }

  // A file that cannot be read says why in one line, and the boxes stay as they were.
  void badfiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");  // "file" with the contents below, or what it is
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    QByteArray faults = "point,leg,kias,gs,track,oat_f,alt_ft\n";
    for (int i = 0; i < 25; ++i) faults += "1,1,90,80,x,45,4500\n";
    QTest::newRow("a card's faults") << "bad.csv"
                                     << "file" << faults
                                     << "bad.csv:2:11: track 'x' is not a number (and 24 more "
                                        "faults)";
    QTest::newRow("one fault") << "one.csv"
                               << "file"
                               << QByteArray(
                                      "point,leg,kias,gs,track,oat_f,alt_ft\n"
                                      "1,1,90,80,0,45,4500\n")
                               << "one.csv:2: point 1 has 1 leg: a point needs 3 to 8";
    QTest::newRow("not a card") << "notes.txt"
                                << "file" << QByteArray("Flew the legs at 4500 ft\n")
                                << "notes.txt: not a Garmin data log, a Dynon SkyView data log, "
                                   "a GPS track (GPX, KML or NMEA 0183) or a test card: it looks "
                                   "like text whose first line is 'Flew the legs at 4500 ft'";
    vestrel::FlownLog cruise;
    cruise.legs = {{110, 90, 300, 6500}};
    QTest::newRow("a log without a point")
        << "cruise.csv"
        << "file" << QByteArray::fromStdString(vestrel::flownlog(cruise))
        << "cruise.csv: no speed point in the log, 1 steady leg";
    QTest::newRow("missing") << "missing.csv"
                             << "nothing" << QByteArray()
                             << "missing.csv: cannot read: No such file or directory";
    QTest::newRow("a folder") << "folder.csv"
                              << "folder" << QByteArray()
                              << "folder.csv: cannot read: not a regular file";
    QTest::newRow("a FIFO nothing writes")
        << "fifo.csv"
        << "fifo" << QByteArray() << "fifo.csv: cannot read: not a regular file";
  }
  void badfiles() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    const QString path = folder.filePath(name);
    if (kind == QLatin1String("file")) writefile(name, contents);
    if (kind == QLatin1String("folder")) QVERIFY(QDir(folder.path()).mkdir(name));
    if (kind == QLatin1String("fifo"))
      QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QStringList before = boxes();
    openfile(path);
    QCOMPARE(status(), message);
    QCOMPARE(boxes(), before);
    QVERIFY(pointlist() == nullptr);
  }

  // The boxes saved as a card of one point, by the column names of the chosen units, open
  // as the same boxes.
  void savethenopen_data() {
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<bool>("leg4");
    QTest::addColumn<QByteArray>("card");
    QTest::newRow("kt, three legs")
        << QStringList() << false
        << QByteArray(
               "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,86.9,78.0,3.0,48.0,2500\n"
               "1,2,86.9,98.0,117.0,48.0,2500\n1,3,86.9,81.0,233.0,48.0,2500\n");
    QTest::newRow("mph, deg C and m, four legs")
        << QStringList{"speedmph", "temperatureC", "altitudem"} << true << fourlegcard;
    QTest::newRow("km/h, four legs")
        << QStringList{"speedkmh"} << true
        << QByteArray(
               "point,leg,ias_kmh,gs_kmh,track,oat_f,alt_ft\n"
               "1,1,160.9,144.5,3.0,48.0,2500\n1,2,160.9,181.5,117.0,48.0,2500\n"
               "1,3,160.9,150.0,233.0,48.0,2500\n1,4,160.9,135.2,299.0,48.0,2500\n");
  }
  void savethenopen() {
    QFETCH(QStringList, units);
    QFETCH(bool, leg4);
    QFETCH(QByteArray, card);
    choose(units);
    widget<QCheckBox>("useleg4")->setChecked(leg4);
    const QStringList saved = boxes();
    const QString path = folder.filePath(QStringLiteral("saved.csv"));
    writefile(QStringLiteral("saved.csv"), "an older card, replaced whole\n");
    QVERIFY(window->savefile(path));
    QCOMPARE(readfile(path), "# source: typed in the window\n" + card);
    QCOMPARE(status(), QStringLiteral("Saved saved.csv"));

    for (const char* name : {"boxIAS1", "boxGS3", "boxT2", "boxAlt1"})
      widget<QDoubleSpinBox>(QLatin1String(name))->setValue(1);
    widget<QCheckBox>("useleg4")->setChecked(!leg4);
    openfile(path);
    QCOMPARE(boxes(leg4 ? 4 : 3), saved.mid(0, leg4 ? 20 : 15));
    QCOMPARE(widget<QCheckBox>("useleg4")->isChecked(), leg4);
  }

  // Nothing is saved from a box without a number in its range, nor over what is not a
  // regular file.
  void saverefuses() {
    const QString card = folder.filePath(QStringLiteral("refused.csv"));
    widget<QDoubleSpinBox>("boxGS2")->findChild<QLineEdit*>()->clear();
    QVERIFY(!window->savefile(card));
    QCOMPARE(status(), QStringLiteral("Leg 2 ground speed holds no number: type one to save"));
    QVERIFY(!QFileInfo::exists(card));
    widget<QDoubleSpinBox>("boxAlt3")->setValue(70000);  // every box refusing, in one line
    QVERIFY(!window->savefile(card));
    QCOMPARE(status(), QStringLiteral("Leg 2 ground speed holds no number: type one to save; Leg 3 "
                                      "pressure altitude 70000 ft is outside -2000 to 60000 ft: "
                                      "correct it to save"));
    widget<QDoubleSpinBox>("boxGS2")->setValue(98);
    widget<QDoubleSpinBox>("boxAlt3")->setValue(2500);

    const QString fifo = folder.filePath(QStringLiteral("fifo-out.csv"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!window->savefile(fifo));
    QCOMPARE(status(), QStringLiteral("fifo-out.csv: cannot write: not a regular file"));
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    const QString nofolder = folder.filePath(QStringLiteral("none/card.csv"));
    QVERIFY(!window->savefile(nofolder));
    QVERIFY2(status().startsWith(QStringLiteral("card.csv: cannot write: ")), qPrintable(status()));
  }

  // File > Print a kneeboard card opens the dialog that asks the plan; its boxes read as the
  // command's options, the dialog staying open, saying why, until they do.
  void plandialog() {
    QAction* print = widget<QAction>("planaction");
    QCOMPARE(print->text(), QStringLiteral("&Print a kneeboard card..."));
    bool asked = false;
    QTimer::singleShot(0, this, [&asked] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<vestrel::PlanDialog*>(top)) {
          asked = true;
          dialog->reject();
        }
    });
    print->trigger();
    QVERIFY(asked);

    vestrel::PlanDialog dialog(window.get(),
                               {vestrel::SpeedUnit::mph, vestrel::SpeedUnit::mph,
                                vestrel::TemperatureUnit::C, vestrel::AltitudeUnit::m});
    auto* speeds = dialog.findChild<QLineEdit*>(QStringLiteral("planspeeds"));
    auto* wind = dialog.findChild<QLineEdit*>(QStringLiteral("planwind"));
    auto* why = dialog.findChild<QLabel*>(QStringLiteral("planwhy"));
    QVERIFY(speeds && wind && why);
    speeds->setText(QStringLiteral("70,eighty"));
    dialog.accept();
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(why->text(), QStringLiteral("The speeds: wants indicated airspeeds between commas "
                                         "(60,70,80), each above 0 and at most 999.9, at most 24 "
                                         "of them."));
    speeds->setText(QStringLiteral("70, 80"));
    wind->setText(QStringLiteral("400/10"));
    dialog.accept();
    QVERIFY2(why->text().startsWith(QStringLiteral("The wind: wants the wind as DIR/SPEED")),
             qPrintable(why->text()));
    wind->setText(QStringLiteral("240/15"));
    dialog.findChild<QComboBox*>(QStringLiteral("planlegs"))->setCurrentIndex(1);
    dialog.findChild<QComboBox*>(QStringLiteral("planpaper"))->setCurrentIndex(1);
    dialog.accept();
    QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
    const vestrel::PlanAsked plan = dialog.asked();
    QCOMPARE(plan.plan.speeds, (std::vector<double>{70, 80}));
    QCOMPARE(plan.plan.legs, 3);
    QVERIFY(plan.plan.wind && plan.plan.wind->from == 240 && plan.plan.wind->speed == 15);
    QCOMPARE(plan.plan.units.airspeed, vestrel::SpeedUnit::mph);
    QCOMPARE(static_cast<int>(plan.paper), static_cast<int>(vestrel::Paper::a4));
  }

  // The kneeboard card and its empty test card in the window's units, written beside each
  // other; the test card is never written over, and then neither is.
  void printplan() {
    choose({QStringLiteral("speedmph"), QStringLiteral("temperatureC")});
    vestrel::PlanAsked asked;
    asked.plan.speeds = {70, 90};
    const QString path = folder.filePath(QStringLiteral("kneeboard.pdf"));
    QVERIFY(window->printplan(path, asked));
    QCOMPARE(status(), QStringLiteral("Wrote the kneeboard card kneeboard.pdf and its empty test "
                                      "card kneeboard.csv"));
    QVERIFY(readfile(path).startsWith("%PDF-"));
    const QByteArray card = readfile(folder.filePath(QStringLiteral("kneeboard.csv")));
    vestrel::Plan written = asked.plan;
    written.units = window->units();
    QCOMPARE(card, QByteArray::fromStdString(vestrel::plancard(written)));
    QVERIFY2(card.contains("\npoint,leg,ias_mph,gs_mph,track,oat_c,alt_ft\n# point 1: hold 70 mph "
                           "IAS; tracks 360, 090, 180, 270\n1,1,,,,,\n"),
             card.constData());

    writefile(QStringLiteral("kneeboard.csv"), "1,1,70,81,3,7,4500\n");
    writefile(QStringLiteral("kneeboard.pdf"), "an older card\n");
    QVERIFY(!window->printplan(path, asked));
    QCOMPARE(status(), QStringLiteral("kneeboard.csv is there already, and may hold a flight "
                                      "typed in: nothing is written; move it, or name the "
                                      "kneeboard card otherwise"));
    QCOMPARE(readfile(folder.filePath(QStringLiteral("kneeboard.csv"))),
             QByteArray("1,1,70,81,3,7,4500\n"));
    QCOMPARE(readfile(path), QByteArray("an older card\n"));
  }
};

QTEST_MAIN(WindowFilesTest)
#include "windowfiles_test.moc"
