// The window's sentences of each kind of warning, from verdicts made by hand: every kind,
// a leg named by its number, each value in the pilot's units, and what the window says of
// how far legs that disagree miss (the combinations' spread with four legs, the misfit of
// one wind with more, nothing where there is no spread to give).
#include "verdicttext.h"

#include <QtTest>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/units.h"
#include "solver/verdict.h"

namespace {

using vestrel::Units;
using vestrel::Warning;
using Kind = vestrel::WarningKind;
using Lines = std::vector<std::string>;

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// The pilot's other units: km/h, mph for the wind, deg C and m.
constexpr Units other{vestrel::SpeedUnit::kmh, vestrel::SpeedUnit::mph, vestrel::TemperatureUnit::C,
                      vestrel::AltitudeUnit::m};

// The window's lines of one warning on a point of legcount legs.
Lines linesof(const Warning& w, int legcount, const Units& u) {
  vestrel::PointVerdict v{};
  v.legcount = legcount;
  return vestrel::warninglines(w, v, u);
}

// The window's sentence on legs that disagree, by how much as given.
std::string disagree(const std::string& by, const std::string& chance) {
  return "The legs disagree: " + by + "a misfit reading errors alone leave in " + chance +
         " of points (the limit is 1%). A leg is mistyped or the wind changed: check the "
         "numbers, or fly the point again.";
}

}  // namespace

Q_DECLARE_METATYPE(Warning)
Q_DECLARE_METATYPE(Units)
Q_DECLARE_METATYPE(Lines)

class VerdictTextTest : public QObject {
  Q_OBJECT

 private slots:
  void warninglines_data() {
    QTest::addColumn<Warning>("warning");
    QTest::addColumn<int>("legcount");
    QTest::addColumn<Units>("units");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("four legs disagree")
        << Warning{Kind::legsdisagree, {1, 2, 3, 4}, 1.25, 0.0008} << 4 << Units{}
        << Lines{disagree("c spreads +/- 1.2 kt (1 sigma) between the combinations, ", "0.08%")};
    QTest::newRow("four legs disagree, in km/h")
        << Warning{Kind::legsdisagree, {1, 2, 3, 4}, 1.25, 0.00004} << 4 << other
        << Lines{disagree("c spreads +/- 2.3 km/h (1 sigma) between the combinations, ",
                          "under 0.01%")};
    QTest::newRow("four legs disagree, one combination solved: no spread")
        << Warning{Kind::legsdisagree, {1, 2, 3, 4}, none, 0.003} << 4 << Units{}
        << Lines{disagree("", "0.30%")};
    QTest::newRow("six legs disagree")
        << Warning{Kind::legsdisagree, {1, 2, 3, 4, 5, 6}, 8.48, 0.0001} << 6 << Units{}
        << Lines{disagree("they miss one wind by 8.5 kt (root mean square), ", "0.01%")};
    QTest::newRow("five legs disagree, in km/h")
        << Warning{Kind::legsdisagree, {1, 2, 3, 4, 5}, 8.48, 0.0001} << 5 << other
        << Lines{disagree("they miss one wind by 15.7 km/h (root mean square), ", "0.01%")};
    QTest::newRow("suspect leg of six")
        << Warning{Kind::suspectleg, {5}, none, none} << 6 << Units{}
        << Lines{"Leg 5 does not fit the other five: check its numbers"};
    QTest::newRow("two combinations unsolved")
        << Warning{Kind::unsolved, {1, 2, 3, 1, 2, 4}, 2, none} << 4 << Units{}
        << Lines{"Legs 1, 2 and 3 could not be solved together: check their numbers",
                 "Legs 1, 2 and 4 could not be solved together: check their numbers"};
    QTest::newRow("no fit") << Warning{Kind::nofit, {}, none, none} << 3 << Units{}
                            << Lines{"The legs do not agree with one wind: check the numbers"};
    QTest::newRow("implausible, in km/h")
        << Warning{Kind::implausible, {}, -18.8, none} << 3 << other
        << Lines{"A correction of -34.8 km/h is implausible: check the numbers"};
    QTest::newRow("flat tips") << Warning{Kind::flattips, {}, 170, none} << 3 << Units{}
                               << Lines{
                                      "The ground-velocity tips lie nearly on a line, so no "
                                      "circle fits them well: check the ground speeds and "
                                      "tracks"};
    QTest::newRow("altitude apart, in m")
        << Warning{Kind::apartaltitude, {2}, 4, 2500} << 3 << other
        << Lines{"Leg 2 pressure altitude 1 m is far from the other legs' 762 m: mistyped?"};
    QTest::newRow("temperature apart, in deg C")
        << Warning{Kind::aparttemperature, {4}, 9, 48} << 4 << other
        << Lines{
               "Leg 4 outside air temperature -13 C is far from the other legs' 9 C: "
               "mistyped?"};
    QTest::newRow("airspeed apart")
        << Warning{Kind::apartairspeed, {3}, 68.9, 86.9} << 4 << Units{}
        << Lines{
               "Leg 3 indicated airspeed 68.9 kt is far from the other legs' 86.9 kt: "
               "mistyped?"};
    QTest::newRow("close tracks") << Warning{Kind::closetracks, {1, 3}, 9.6, none} << 3 << Units{}
                                  << Lines{
                                         "Legs 1 and 3 are only 10 deg apart: fly tracks "
                                         "further apart"};
    QTest::newRow("strong wind") << Warning{Kind::strongwind, {}, 0.854, none} << 3 << Units{}
                                 << Lines{
                                        "The wind is 85% of the true airspeed: fly faster or "
                                        "in calmer air"};
  }
  void warninglines() {
    QFETCH(Warning, warning);
    QFETCH(int, legcount);
    QFETCH(Units, units);
    QFETCH(Lines, lines);
    QCOMPARE(linesof(warning, legcount, units), lines);
  }
};

QTEST_APPLESS_MAIN(VerdictTextTest)
#include "verdicttext_test.moc"
