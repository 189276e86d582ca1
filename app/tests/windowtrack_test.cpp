// A GPS track in the window: File > Open lists its steady legs grouped by time, the group
// picked gives the legs' ground speeds and tracks, and the airspeed, temperature and
// altitude held are typed once, into leg 1. Offscreen, in a scratch folder, with settings of
// its own.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "card/card.h"
#include "core/text.h"
#include "flightlog/notes.h"
#include "flightlog/tests/flowntrack.h"
#include "flightlog/track.h"
#include "mainwindow.h"
#include "solver/verdict.h"
#include "verdicttext.h"
#include "windowfolder.h"

namespace {

const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};

// A leg out to the test area, then points of three legs at 90 KIAS, four at 110 and five at
// 130, all at 4500 ft and 45 F in the wind from 240 at 15 kt.
vestrel::FlownLog flight() {
  vestrel::FlownLog f;
  f.legs = {{110, 90, 90, 3500}};
  for (double heading : {360.0, 120.0, 240.0}) f.legs.push_back({90, heading, 60, 4500});
  for (double heading : {360.0, 90.0, 180.0, 270.0}) f.legs.push_back({110, heading, 60, 4500});
  for (double heading : {0.0, 72.0, 144.0, 216.0, 288.0})
    f.legs.push_back({130, heading, 60, 4500});
  return f;
}

// The first leg of each point flown after the leg out, of flight's legs.
const int firstlegs[] = {1, 4, 8};

}  // namespace

class WindowTrackTest : public QObject, private WindowFolder {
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
  // The texts of quantity q's boxes, legs 1 to 4.
  QStringList column(const char* q) {
    QStringList texts;
    for (int leg = 1; leg <= 4; ++leg) texts << shown(QStringLiteral("box%1%2").arg(q).arg(leg));
    return texts;
  }
  QStringList boxes() {
    QStringList texts;
    for (int leg = 1; leg <= 4; ++leg)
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
  // Replaces the box's text as typed from the keyboard.
  void typeinto(const QString& name, const QString& typed) {
    QLineEdit* edit = widget<QDoubleSpinBox>(name)->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
  }
  QTreeWidget* pointlist() {
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("pointlist"));
    return dialog == nullptr ? nullptr : dialog->findChild<QTreeWidget*>(QStringLiteral("points"));
  }
  static QStringList row(const QTreeWidgetItem* item) {
    QStringList cells;
    for (int i = 0; i < item->columnCount(); ++i) cells << item->text(i);
    return cells;
  }
  // Picks the list's item, a group or one of its legs, and opens it.
  void pick(QTreeWidgetItem* item) {
    QTreeWidget* list = pointlist();
    list->setCurrentItem(item);
    static_cast<QDialog*>(list->parentWidget())->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Opens the track at path and picks its group of index g.
  void openandpick(const QString& path, int g) {
    openfile(path);
    QTreeWidget* list = pointlist();
    QVERIFY(list != nullptr);
    pick(list->topLevelItem(g));
    QVERIFY(pointlist() == nullptr);
  }
  QString flightgpx() {
    return writefile(QStringLiteral("flight.gpx"), QByteArray::fromStdString(vestrel::flowntrack(
                                                       flight(), vestrel::TrackLayout::gpx11)));
  }

 private slots:
  void initTestCase() { QVERIFY(enterfolder()); }
  void cleanupTestCase() { leavefolder(); }
  void init() {
    clearsettings();
    window = std::make_unique<MainWindow>();
  }
  void cleanup() { window.reset(); }

  // Each group a row with its time and legs, each leg beneath it with its start, track and
  // ground speed, in the window's speed unit; picking a leg picks its group.
  void liststhelegsbytime() {
    window->findChild<QAction*>(QStringLiteral("speedmph"))->trigger();
    openfile(flightgpx());
    QTreeWidget* list = pointlist();
    QVERIFY(list != nullptr);
    QCOMPARE(list->parentWidget()->windowTitle(),
             QStringLiteral("Open the legs of a speed point of flight.gpx"));
    QCOMPARE(list->accessibleName(), QStringLiteral("Steady legs of flight.gpx, grouped by time"));
    QStringList headers;
    for (int i = 0; i < list->columnCount(); ++i) headers << list->headerItem()->text(i);
    QCOMPARE(headers, (QStringList{"Point", "Leg", "Time (UTC)", "Track (deg T)", "GS (mph)"}));
    QCOMPARE(list->topLevelItemCount(), 4);
    QCOMPARE(row(list->topLevelItem(0)), (QStringList{"1", "1 leg", "10:00:00 to 10:01:35"}));
    QCOMPARE(row(list->topLevelItem(1)), (QStringList{"2", "3 legs", "10:03:25 to 10:07:49"}));
    QCOMPARE(row(list->topLevelItem(2)), (QStringList{"3", "4 legs", "10:08:31 to 10:13:59"}));
    QCOMPARE(row(list->topLevelItem(3)), (QStringList{"4", "5 legs", "10:14:31 to 10:21:08"}));
    QCOMPARE(row(list->topLevelItem(1)->child(0)),
             (QStringList{"", "1", "10:03:25", "7", "119.7"}));  // 104.0 kt
    QCOMPARE(row(list->topLevelItem(3)->child(4)),
             (QStringList{"", "5", "10:20:07", "293", "145.9"}));
    QVERIFY(list->topLevelItem(3)->isExpanded());
    pick(list->topLevelItem(1)->child(2));
    QCOMPARE(status(), QStringLiteral("Opened point 2 of flight.gpx, 3 legs from 10:03:25 UTC: "
                                      "their ground speeds and tracks (true)"));
    QCOMPARE(widget<QLabel>("details_output")->text(),
             QStringLiteral("Type the indicated airspeed, temperature and pressure altitude held "
                            "into leg 1: the other legs take them. Then solve."));
    QCOMPARE(shown(QStringLiteral("boxGS1")), QStringLiteral("119.7"));
  }

  // A group picked in any format: the ground speeds and tracks flown, true, and the airspeed,
  // temperature and altitude typed into leg 1 taken by the others; solved, the correction and
  // wind flown, the window's verdict that of vestrel-card on the track with the pilot's notes.
  void pickedlegsaretheflown_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("name");
    QTest::newRow("GPX") << int(vestrel::TrackLayout::gpx11) << "flight.gpx";
    QTest::newRow("KML") << int(vestrel::TrackLayout::kml) << "flight.kml";
    QTest::newRow("NMEA") << int(vestrel::TrackLayout::nmea) << "flight.nmea";
  }
  void pickedlegsaretheflown() {
    QFETCH(int, layout);
    QFETCH(QString, name);
    const vestrel::FlownLog f = flight();
    vestrel::FlownTruth truth;
    const std::string track =
        vestrel::flowntrack(f, static_cast<vestrel::TrackLayout>(layout), &truth);
    openfile(writefile(name, QByteArray::fromStdString(track)));
    QTreeWidget* list = pointlist();
    QVERIFY(list != nullptr);
    QCOMPARE(list->topLevelItemCount(), 4);
    const QString start = list->topLevelItem(1)->child(0)->text(2);
    pick(list->topLevelItem(1));
    QCOMPARE(status(), QStringLiteral("Opened point 2 of %1, 3 legs from %2 UTC: their ground "
                                      "speeds and tracks (true)")
                           .arg(name, start));
    for (int leg = 1; leg <= 3; ++leg) {
      const auto [gs, trk] = vestrel::flownvelocity(f, std::size_t(leg));
      const double boxgs = widget<QDoubleSpinBox>(QStringLiteral("boxGS%1").arg(leg))->value();
      const double boxtrk = widget<QDoubleSpinBox>(QStringLiteral("boxTrk%1").arg(leg))->value();
      QVERIFY2(std::fabs(boxgs - gs) < 0.3, qPrintable(QString::number(boxgs)));
      QVERIFY2(std::fabs(std::remainder(boxtrk - trk, 360.0)) < 0.5,
               qPrintable(QString::number(boxtrk)));
    }
    // The form's values were another point's; a point of three legs leaves leg 4 out.
    for (const char* q : {"IAS", "T", "Alt"}) QCOMPARE(column(q), (QStringList{"", "", "", ""}));
    QCOMPARE(column("GS")[3], QString());
    QVERIFY(!widget<QCheckBox>("useleg4")->isChecked());
    QCOMPARE(widget<QLabel>("cal_output")->text(), QString());

    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("90"));
    typeinto(QStringLiteral("boxT1"), QStringLiteral("45"));
    typeinto(QStringLiteral("boxAlt1"), QStringLiteral("4500"));
    QCOMPARE(column("IAS"), (QStringList{"90", "90", "90", "90"}));
    QCOMPARE(column("T"), (QStringList{"45", "45", "45", "45"}));
    QCOMPARE(column("Alt"), (QStringList{"4500", "4500", "4500", "4500"}));
    QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
    const QString calibration = widget<QLabel>("cal_output")->text();
    const QRegularExpressionMatch c =
        QRegularExpression(
            QStringLiteral("^Calibration @  90 kts:  KCAS = KIAS ([+-]) (\\d+\\.\\d) $"))
            .match(calibration);
    QVERIFY2(c.hasMatch(), qPrintable(calibration));
    const double correction =
        (c.captured(1) == QLatin1String("-") ? -1 : 1) * c.captured(2).toDouble();
    QVERIFY2(std::fabs(correction - vestrel::flowncurve(90)) < 0.3, qPrintable(calibration));
    const QString wind = widget<QLabel>("wind_output")->text();
    const QRegularExpressionMatch w =
        QRegularExpression(QStringLiteral("^Wind @ 4500 ft:  (\\d+) deg at (\\d+\\.\\d) knots $"))
            .match(wind);
    QVERIFY2(w.hasMatch() && std::fabs(w.captured(1).toDouble() - 240) <= 1 &&
                 std::fabs(w.captured(2).toDouble() - 15) < 0.3,
             qPrintable(wind));

    // The same track with the pilot's notes, reduced as vestrel-card reduces it.
    std::istringstream in(track);
    vestrel::FlightLog log = vestrel::readtrack(in, name.toStdString());
    std::string notes = "start,kias,oat_f,alt_ft\n";
    for (int first : firstlegs)
      notes += vestrel::flown::clocktext(truth.legs[std::size_t(first)][0]) + "," +
               vestrel::fixedtext(f.legs[std::size_t(first)].kias, 0, 0) + ",45,4500\n";
    vestrel::applynotes(log, vestrel::parsenotes(notes, "notes.csv"), "notes.csv");
    const std::vector<vestrel::CardPoint> points = vestrel::tocardpoints(log);
    QCOMPARE(points.size(), std::size_t(3));
    const vestrel::PointVerdict verdict = vestrel::pointverdict(points[0].legs);
    const auto [windline, calibrationline] = vestrel::resultlines(verdict, vestrel::Units{});
    QCOMPARE(wind.toStdString(), windline);
    QCOMPARE(calibration.toStdString(), calibrationline);
    QCOMPARE(widget<QLabel>("details_output")->text().toStdString(),
             vestrel::detailstext(verdict, vestrel::Units{}));
  }

  // Typed once: leg 1's value goes to the boxes of the other legs that are empty or took it
  // before; one typed into another leg is that leg's own and stays, one emptied takes leg 1's
  // again. A leg's value in another unit is still leg 1's. Values opened from a file, or the
  // form's, are never overwritten.
  void typedonce() {
    openandpick(flightgpx(), 1);
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("90"));
    typeinto(QStringLiteral("boxIAS2"), QStringLiteral("91"));
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("89,5"));
    QCOMPARE(column("IAS"), (QStringList{"89,5", "91", "89,5", "89,5"}));
    typeinto(QStringLiteral("boxIAS3"), QString());
    typeinto(QStringLiteral("boxIAS2"), QString());
    QCOMPARE(column("IAS"), (QStringList{"89,5", "", "", "89,5"}));
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("88"));
    QCOMPARE(column("IAS"), (QStringList{"88", "88", "88", "88"}));
    // A solve shows each number anew, and leaves the boxes following leg 1.
    QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("87"));
    QCOMPARE(column("IAS"), (QStringList{"87", "87", "87", "87"}));
    typeinto(QStringLiteral("boxAlt1"), QStringLiteral("4500"));
    window->findChild<QAction*>(QStringLiteral("altitudem"))->trigger();
    QCOMPARE(column("Alt"), (QStringList{"1371.6", "1371.6", "1371.6", "1371.6"}));
    typeinto(QStringLiteral("boxAlt1"), QStringLiteral("1400"));
    QCOMPARE(column("Alt"), (QStringList{"1400", "1400", "1400", "1400"}));
    // Ground speed and track are each leg's own.
    const QStringList gs = column("GS");
    typeinto(QStringLiteral("boxGS1"), QStringLiteral("100"));
    QCOMPARE(column("GS").mid(1), gs.mid(1));

    // A point of a card: each leg its file's values.
    openfile(writefile(QStringLiteral("card.csv"),
                       "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,90,80,10,45,4500\n"
                       "1,2,90,99,130,45,4500\n1,3,90,95,250,45,4500\n"));
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("91"));
    typeinto(QStringLiteral("boxT1"), QStringLiteral("46"));
    QCOMPARE(column("IAS").mid(0, 3), (QStringList{"91", "90.0", "90.0"}));
    QCOMPARE(column("T").mid(0, 3), (QStringList{"46", "45.0", "45.0"}));
    // The form's own values.
    window = std::make_unique<MainWindow>();
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("91"));
    QCOMPARE(column("IAS"), (QStringList{"91", "86.9", "86.9", "86.9"}));
  }

  // Another point's airspeed, temperature and altitude are emptied, those typed for the point
  // picked again stay; a point of four legs ticks Leg 4; one of more legs than the window
  // holds, or too few, cannot be picked.
  void anotherpoint() {
    const QString path = flightgpx();
    openandpick(path, 1);
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("90"));
    openandpick(path, 2);
    QVERIFY(widget<QCheckBox>("useleg4")->isChecked());
    QCOMPARE(column("IAS"), (QStringList{"", "", "", ""}));
    for (int leg = 1; leg <= 4; ++leg)
      QVERIFY(!shown(QStringLiteral("boxGS%1").arg(leg)).isEmpty());
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("110"));
    typeinto(QStringLiteral("boxT1"), QStringLiteral("45"));
    typeinto(QStringLiteral("boxT3"), QStringLiteral("46"));
    openandpick(path, 2);
    QCOMPARE(column("IAS"), (QStringList{"110", "110", "110", "110"}));
    QCOMPARE(column("T"), (QStringList{"45", "45", "46", "45"}));
    // Groups that cannot be points in the window are greyed, why in their tooltips, and
    // cannot be picked: the list begins on the first that can, and stays until one is opened
    // or it is cancelled.
    openfile(path);
    QTreeWidget* list = pointlist();
    QVERIFY(list != nullptr);
    const QString many = QStringLiteral(
        "Point 4 of flight.gpx has 5 legs, more than the window takes (four): reduce it with "
        "vestrel-card and your notes (--notes)");
    const QString few =
        QStringLiteral("Point 1 of flight.gpx has 1 leg, fewer than the three a point needs");
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
    for (const auto& [g, why] : {std::pair(0, few), std::pair(3, many)}) {
      QTreeWidgetItem* group = list->topLevelItem(g);
      QVERIFY(group->isDisabled());
      QCOMPARE(group->toolTip(0), why);
      QVERIFY(group->child(0)->isDisabled());
      QCOMPARE(group->child(0)->toolTip(2), why);
      list->setCurrentItem(group->child(0));
      QCOMPARE(list->currentItem(), list->topLevelItem(1));
    }
    QCOMPARE(list->parentWidget()->findChild<QLabel*>(QStringLiteral("pointnote"))->text(),
             QStringLiteral("Greyed rows cannot be opened in the window: each one's tooltip "
                            "says why."));
    static_cast<QDialog*>(list->parentWidget())->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Picked after a card's point, the card's values are another point's.
    openfile(writefile(QStringLiteral("card.csv"),
                       "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,110,80,10,45,4500\n"
                       "1,2,110,99,130,45,4500\n1,3,110,95,250,45,4500\n"));
    openandpick(path, 2);
    QCOMPARE(column("IAS"), (QStringList{"", "", "", ""}));
  }

  // A card opened after a track's point, its numbers those the boxes held before the track's
  // emptied them: every box takes its number and shows it valid, none left red.
  void cardafteratrack() {
    openandpick(flightgpx(), 2);
    for (const char* q : {"IAS", "T", "Alt"})
      QVERIFY(widget<QDoubleSpinBox>(QStringLiteral("box%1%2").arg(q).arg(1))
                  ->property("invalid")
                  .toBool());
    openfile(writefile(QStringLiteral("card.csv"),
                       "point,leg,kias,gs,track,oat_f,alt_ft\n1,1,86.9,78,3,48,2500\n"
                       "1,2,86.9,98,117,48,2500\n1,3,86.9,81,233,48,2500\n"
                       "1,4,86.9,73,299,48,2500\n"));
    QCOMPARE(widget<QLabel>("cal_output")->text(),
             QStringLiteral("Calibration @  87 kts:  KCAS = KIAS - 4.3 "));
    for (int leg = 1; leg <= 4; ++leg)
      for (const char* q : quantities) {
        auto* box = widget<QDoubleSpinBox>(QStringLiteral("box%1%2").arg(q).arg(leg));
        const QString name = box->objectName();
        QVERIFY2(!box->property("invalid").toBool(), qPrintable(name));
        QVERIFY2(box->palette().color(QPalette::Active, QPalette::Text) != QColor(Qt::red),
                 qPrintable(name));
      }
  }

  // A track's point opened: the result keeps its width, the picture its place and the legs'
  // ground velocities, the status line is read whole, and the details say what to type;
  // solved, and solved again with legs that disagree, nothing moves.
  void trackpointkeepstheresult() {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* line = widget<QLabel>("cal_output");
    auto* view = widget<QWidget>("groundvelocity_view");
    QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    const int width = line->width();
    const QRect place = view->geometry();
    openandpick(flightgpx(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(line->width(), width);
    QCOMPARE(view->geometry(), place);
    QCOMPARE(view->accessibleDescription(),
             QStringLiteral("The legs' ground velocities\nSolve for the wind and the circle"));
    const QImage picture = view->grab().toImage();
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) inked += picture.pixel(x, y) != picture.pixel(0, 0);
    QVERIFY2(inked > 500, qPrintable(QString::number(inked)));
    QStatusBar* bar = window->statusBar();
    QVERIFY2(bar->fontMetrics().horizontalAdvance(status()) < bar->width(), qPrintable(status()));
    QCOMPARE(widget<QLabel>("details_output")->text(),
             QStringLiteral("Type the indicated airspeed, temperature and pressure altitude held "
                            "into leg 1: the other legs take them. Then solve."));
    // Typing the rest leaves the legs' picture as it is, not greyed; a ground speed changed
    // redraws it.
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("110"));
    QCOMPARE(view->grab().toImage(), picture);
    typeinto(QStringLiteral("boxGS1"), QStringLiteral("150"));
    QVERIFY(view->grab().toImage() != picture);
    typeinto(QStringLiteral("boxGS1"), QStringLiteral("0"));
    typeinto(QStringLiteral("boxT1"), QStringLiteral("45"));
    typeinto(QStringLiteral("boxAlt1"), QStringLiteral("4500"));
    openandpick(flightgpx(), 2);  // the legs' own ground speeds again, the rest kept
    QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
    QVERIFY2(line->text().startsWith(QStringLiteral("Calibration @ 110 kts:  KCAS = KIAS ")),
             qPrintable(line->text()));
    QCoreApplication::processEvents();
    QCOMPARE(line->width(), width);
    QCOMPARE(view->geometry(), place);
    typeinto(QStringLiteral("boxGS2"), QStringLiteral("150"));
    QTest::mouseClick(widget<QPushButton>("solvebutton"), Qt::LeftButton);
    QCOMPARE(line->text(), QStringLiteral("Calibration @ 110 kts:  unknown: the legs disagree "));
    QCoreApplication::processEvents();
    QCOMPARE(line->width(), width);
    QCOMPARE(view->geometry(), place);
  }

  // A track whose groups of legs none can be a point in the window: the list says so, and its
  // Open stays off.
  void nogroupcanbeapoint() {
    vestrel::FlownLog f;
    f.legs = {{110, 90, 90, 3500}};
    for (double heading : {0.0, 72.0, 144.0, 216.0, 288.0})
      f.legs.push_back({130, heading, 60, 4500});
    openfile(writefile(QStringLiteral("none.gpx"), QByteArray::fromStdString(vestrel::flowntrack(
                                                       f, vestrel::TrackLayout::gpx11))));
    QTreeWidget* list = pointlist();
    QVERIFY(list != nullptr);
    QCOMPARE(list->topLevelItemCount(), 2);
    QVERIFY(list->currentItem() == nullptr);
    auto* buttons = list->parentWidget()->findChild<QDialogButtonBox*>();
    QVERIFY(!buttons->button(QDialogButtonBox::Open)->isEnabled());
    QCOMPARE(list->parentWidget()->findChild<QLabel*>(QStringLiteral("pointnote"))->text(),
             QStringLiteral("None of these can be opened in the window: each row's tooltip says "
                            "why."));
  }

  // Saved, a track's point says where its legs come from: the date and time flown by the
  // track's clock, which the card reader reads back, and the point of the track.
  void savedtrackpointsayswhence() {
    openandpick(flightgpx(), 1);
    typeinto(QStringLiteral("boxIAS1"), QStringLiteral("90"));
    typeinto(QStringLiteral("boxT1"), QStringLiteral("45"));
    typeinto(QStringLiteral("boxAlt1"), QStringLiteral("4500"));
    const QString path = folder.filePath(QStringLiteral("point.csv"));
    QVERIFY(window->savefile(path));
    QFile file(path);
    QVERIFY(file.open(QFile::ReadOnly));
    const QByteArray card = file.readAll();
    QVERIFY2(card.startsWith("# date: 2024-05-04\n# source: point 2 of flight.gpx\n"
                             "# time: 10:03:25 to 10:07:49 UTC\npoint,leg,kias,"),
             card.constData());
    QCOMPARE(vestrel::cardheading(card.toStdString()).date, std::string("2024-05-04"));
  }

  // A track that cannot be read, or holds no steady leg, says why in one line and leaves the
  // boxes as they are.
  void badtracks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    vestrel::FlownLog turning;
    turning.legs = {{90, 0, 20, 4500}, {90, 120, 20, 4500}, {90, 240, 20, 4500}};
    QTest::newRow("no steady leg")
        << "short.gpx"
        << QByteArray::fromStdString(vestrel::flowntrack(turning, vestrel::TrackLayout::gpx11))
        << "short.gpx: no steady leg of 30 s or more in the track";
    QTest::newRow("a document type")
        << "doctype.gpx"
        << QByteArray(
               "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY a \"aaaa\">]>\n"
               "<gpx version=\"1.1\"><trk><trkseg></trkseg></trk></gpx>\n")
        << "doctype.gpx:2: a document type declaration: not read (GPX and KML need none, and "
           "its entities could expand without bound)";
  }
  void badtracks() {
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    const QStringList before = boxes();
    openfile(writefile(name, contents));
    QCOMPARE(status(), message);
    QCOMPARE(boxes(), before);
    QVERIFY(pointlist() == nullptr);
  }
};

QTEST_MAIN(WindowTrackTest)
#include "windowtrack_test.moc"
