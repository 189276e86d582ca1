// The window and the test card on the same legs: the same correction, the same legs left
// out and the same warnings in the same order, one in sentences, the other in words.
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "card/reduce.h"
#include "core/text.h"
#include "mainwindow.h"
#include "solver/solver.h"
#include "solver/warnings.h"
#include "windowfolder.h"

namespace {

using Leg = std::array<double, 5>;  // ias, gs, track, temperature, altitude: the form's order
using Legs = std::vector<Leg>;
using Warnings = std::vector<std::pair<QString, QString>>;  // the window's, the card's

// The first worked example; legs 1-2-3 were flown with this fourth leg.
Legs firstexample(int legcount = 3) {
  Legs legs{{86.9, 78, 3, 48, 2500},
            {86.9, 98, 117, 48, 2500},
            {86.9, 81, 233, 48, 2500},
            {86.9, 73, 299, 48, 2500}};
  legs.resize(legcount);
  return legs;
}

Legs with(Legs legs, int leg, int quantity, double value) {
  legs[leg - 1][quantity] = value;
  return legs;
}

enum Quantity { ias, gs, track, temperature, altitude };

// The window's sentence on four legs that disagree: the combinations' spread of c, and the
// chance of the legs' chi-square from reading errors alone.
QString disagree(const char* spread, const char* chance) {
  return QStringLiteral(
             "The legs disagree: c spreads +/- %1 kt (1 sigma) between the combinations, a "
             "misfit reading errors alone leave in %2 of points (the limit is 1%). A leg is "
             "mistyped or the wind changed: check the numbers, or fly the point again.")
      .arg(QLatin1String(spread), QLatin1String(chance));
}

}  // namespace

Q_DECLARE_METATYPE(Legs)
Q_DECLARE_METATYPE(Warnings)

class AgreementTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder;
  QString previousfolder;

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);  // the window's settings, never the user's
    QVERIFY(folder.isValid());
    QVERIFY(copyprojectform(folder.path()));
    previousfolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
  }
  void cleanupTestCase() { QDir::setCurrent(previousfolder); }

  void sameverdict_data() {
    QTest::addColumn<Legs>("legs");
    QTest::addColumn<QString>("calibration");  // the window's line
    QTest::addColumn<Warnings>("warnings");
    QTest::newRow("first worked example")
        << firstexample() << "Calibration @  87 kts:  KCAS = KIAS - 4.3 " << Warnings{};
    QTest::newRow("with its fourth leg")
        << firstexample(4) << "Calibration @  87 kts:  KCAS = KIAS - 4.3 " << Warnings{};
    QTest::newRow("leg 4 ground speed 83 for 73")
        << with(firstexample(4), 4, gs, 83) << "Calibration @  87 kts:  unknown: the legs disagree "
        << Warnings{{disagree("6.3", "under 0.01%"), "legs disagree"}};
    QTest::newRow("leg 4 ground speed 93 for 73")
        << with(firstexample(4), 4, gs, 93) << "Calibration @  87 kts:  unknown: the legs disagree "
        << Warnings{{disagree("11.1", "under 0.01%"), "legs disagree"}};
    QTest::newRow("leg 4 track 229 for 299")
        << with(firstexample(4), 4, track, 229)
        << "Calibration @  87 kts:  unknown: the legs disagree "
        << Warnings{
               {disagree("616.3", "under 0.01%"), "legs disagree"},
               {"The ground-velocity tips lie nearly on a line, so no circle fits them well: "
                "check the ground speeds and tracks",
                "flat tips"},
               {"Legs 3 and 4 are only 4 deg apart: fly tracks further apart", "close tracks"}};
    QTest::newRow("leg 1 altitude 4 for 4O")
        << with(firstexample(), 1, altitude, 4) << "Calibration @  87 kts:  KCAS = KIAS - 3.1 "
        << Warnings{{"Leg 1 pressure altitude 4 ft is far from the other legs' 2500 ft: mistyped?",
                     "leg 1 altitude"}};
    // An altitude 2250 ft low moves leg 1's true airspeed by 3 kt, a chi-square of 5.2 on one
    // degree of freedom: 2.3% likely from reading errors, so the legs agree and c, biased,
    // stands beside the altitude's warning.
    QTest::newRow("four legs, leg 1 altitude 250 for 2500")
        << with(firstexample(4), 1, altitude, 250) << "Calibration @  87 kts:  KCAS = KIAS - 3.6 "
        << Warnings{{"Leg 1 pressure altitude 250 ft is far from the other legs' 2500 ft: "
                     "mistyped?",
                     "leg 1 altitude"}};
    // The legs disagree, and the one leg whose reading stands apart is named: the point is
    // the other three's.
    QTest::newRow("four legs, leg 4 temperature 9 in Celsius")
        << with(firstexample(4), 4, temperature, 9) << "Calibration @  87 kts:  KCAS = KIAS - 4.3 "
        << Warnings{
               {"Leg 4 is suspect: the legs disagree, and its own reading alone stands apart: "
                "check its numbers",
                "leg 4 suspect"},
               {"Leg 4 outside air temperature 9 F is far from the other legs' 48 F: mistyped?",
                "leg 4 temperature"}};
    QTest::newRow("three legs, leg 2 ground speed 198 for 98")
        << with(firstexample(), 2, gs, 198) << "Calibration @  87 kts:  KCAS = KIAS + 35.9 "
        << Warnings{{"A correction of +35.9 kt is implausible: check the numbers", "implausible"}};
    QTest::newRow("four legs, leg 2 ground speed 198 for 98")
        << with(firstexample(4), 2, gs, 198) << "Calibration @  87 kts:  KCAS = KIAS - 4.3 "
        << Warnings{{"Leg 2 is suspect: every three legs with it give a correction no airspeed "
                     "indicator has, the other three a plausible one: check its numbers",
                     "leg 2 suspect"}};
    QTest::newRow("four legs, leg 3 indicated airspeed 68.9 for 86.9")
        << with(firstexample(4), 3, ias, 68.9) << "Calibration @  87 kts:  KCAS = KIAS - 4.3 "
        << Warnings{{"Leg 3 is suspect: the legs disagree, and its own reading alone stands "
                     "apart: check its numbers",
                     "leg 3 suspect"},
                    {"Leg 3 indicated airspeed 68.9 kt is far from the other legs' 86.9 kt: "
                     "mistyped?",
                     "leg 3 airspeed"}};
    QTest::newRow("three legs, tracks 10 deg apart")
        << with(firstexample(), 2, track, 13) << "Calibration @  87 kts:  KCAS = KIAS + 190.2 "
        << Warnings{
               {"A correction of +190.2 kt is implausible: check the numbers", "implausible"},
               {"Legs 1 and 2 are only 10 deg apart: fly tracks further apart", "close tracks"}};
    // Legs no one wind holds: the solve does not settle on them.
    QTest::newRow("three legs no wind fits")
        << Legs{{51, 60.9, 98.9, 48, 2500},
                {72, 124.8, 27.3, 48, 2500},
                {129, 64.7, 152.1, 48, 2500}}
        << "Calibration @  84 kts:  KCAS = KIAS + 26.1 "
        << Warnings{{"The legs do not agree with one wind: check the numbers", "no fit"},
                    {"A correction of +26.1 kt is implausible: check the numbers", "implausible"}};
  }
  // The window's lines and warnings, and the card's row, from the same legs.
  void sameverdict() {
    QFETCH(Legs, legs);
    QFETCH(QString, calibration);
    QFETCH(Warnings, warnings);

    MainWindow window;
    const char* const quantities[] = {"IAS", "GS", "Trk", "T", "Alt"};
    window.findChild<QCheckBox*>(QStringLiteral("useleg4"))->setChecked(legs.size() == 4);
    for (std::size_t leg = 0; leg < legs.size(); ++leg)
      for (int q = 0; q < 5; ++q)
        window
            .findChild<QDoubleSpinBox*>(QStringLiteral("box%1%2").arg(quantities[q]).arg(leg + 1))
            ->setValue(legs[leg][q]);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("solvebutton")),
                      Qt::LeftButton);
    const QString windowline = window.findChild<QLabel*>(QStringLiteral("cal_output"))->text();
    QStringList windowwarnings =
        window.findChild<QLabel*>(QStringLiteral("details_output"))->text().split('\n');
    // The lines that are no warning: the true airspeeds, the result's sigma, what the four
    // combinations say, and what the legs cannot tell.
    for (const char* notwarning : {"True airspeed", "Correction +/-", "Four legs: ", "Without leg ",
                                   vestrel::blindspotwords(vestrel::Blindspot::threelegs).window,
                                   vestrel::blindspotwords(vestrel::Blindspot::fourlegs).window})
      windowwarnings.erase(std::remove_if(windowwarnings.begin(), windowwarnings.end(),
                                          [notwarning](const QString& line) {
                                            return line.startsWith(QLatin1String(notwarning));
                                          }),
                           windowwarnings.end());

    vestrel::CardPoint point{1, 2, {}, {}, {}};
    for (std::size_t leg = 0; leg < legs.size(); ++leg) {
      const Leg& l = legs[leg];
      point.legnumbers.push_back(static_cast<int>(leg) + 1);
      point.legs.push_back({l[gs], l[ias], l[track], l[altitude], l[temperature]});
    }
    const std::vector<vestrel::CardRow> rows = vestrel::reducecard({point});
    QCOMPARE(rows.size(), std::size_t(1));
    const vestrel::CardRow& row = rows[0];
    const QStringList cardwarnings =
        row.warning.empty() ? QStringList()
                            : QString::fromStdString(row.warning).split(QStringLiteral("; "));

    // The same correction, at the same mean indicated airspeed of the same legs.
    QCOMPARE(windowline, calibration);
    const std::string cardline =
        std::isnan(row.c) ? " unknown: the legs disagree"
                          : vestrel::solvestateToWindCorrection(vestrel::State(0, 0, row.c)).second;
    QCOMPARE(windowline,
             QString::fromStdString("Calibration @ " + vestrel::fixedtext(row.kias, 3, 0) +
                                    " kts: " + cardline + " "));
    // The same warnings in the same order.
    QStringList expectedwindow, expectedcard;
    for (const auto& [sentence, word] : warnings) expectedwindow << sentence, expectedcard << word;
    QCOMPARE(windowwarnings, expectedwindow);
    QCOMPARE(cardwarnings, expectedcard);
  }
};

QTEST_MAIN(AgreementTest)
#include "agreement_test.moc"
