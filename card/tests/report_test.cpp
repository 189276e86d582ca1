// The printable report read back as a reader of it would: its text by pdftotext, its pages
// and paper by pdfinfo.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/pdfreport.h"
#include "card/plan.h"
#include "card/planpdf.h"
#include "card/reduce.h"
#include "flowncard.h"

namespace {

using vestrel::CardRow;

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// What a tool prints for the PDF, run on a copy of it in a folder of its own, output after
// the file's name; empty where the tool fails.
QString toolsays(const QString& tool, const QStringList& options, const QByteArray& pdf,
                 const QStringList& output = {}) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("report.pdf"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return QString();
  file.close();
  QProcess process;
  process.start(tool, options + QStringList{path} + output);
  process.closeWriteChannel();
  if (!process.waitForFinished(-1) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text with every run of blanks one space: columns drawn apart read as words.
QString spaced(QString text) {
  return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// The text's lines as one, as a reader reads a paragraph wrapped over several.
QString joined(QString text) { return spaced(text.replace(QLatin1Char('\n'), QLatin1Char(' '))); }

// The pages of pdftotext's text, which ends each with a form feed.
QStringList pagesof(const QString& text) {
  QStringList pages = text.split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
  return pages;
}

int pagecount(const QString& info) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

double flapsup(double kias) { return 2 - 0.04 * kias; }
double flapstwenty(double kias) { return 4 - 0.05 * kias; }

// Points of two configurations, flown on their curves and written in whole knots.
std::vector<CardRow> twoconfigurations(std::vector<double> up = {60, 70, 80, 90, 100, 110, 120,
                                                                 130},
                                       std::vector<double> down = {50, 60, 70, 80, 90}) {
  std::vector<CardRow> rows;
  const std::pair<vestrel::Flight, const char*> flown[] = {
      {{up, {360, 90, 180, 270}, 240, 15, 4500, 45, flapsup}, "flaps up"},
      {{down, {360, 90, 180, 270}, 240, 15, 4500, 45, flapstwenty}, "flaps 20"}};
  for (const auto& [flight, config] : flown)
    for (CardRow r :
         vestrel::reducecard(vestrel::parsecard(vestrel::flowncard(flight, true), "card.csv"))) {
      r.config = config;
      rows.push_back(r);
    }
  return rows;
}

std::string examplecard() {
  QFile file(QStringLiteral(VESTREL_EXAMPLE_CARD));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::vector<CardRow> examplerows() {
  return vestrel::reducecard(vestrel::parsecard(examplecard(), "card.csv"));
}

vestrel::AirplaneIdentity fullidentity() {
  return {"N662EZ",         "Van's RV-7A", "70123",      "UMA 3-1/8 in, s/n 4411",
          "fuselage ports", "A. Pilot",    "B. Observer"};
}

vestrel::ReportInput reportof(const std::vector<CardRow>& rows, vestrel::Paper paper,
                              const std::string& title = "N12345 airspeed calibration") {
  const std::vector<vestrel::ConfigFit> fits = vestrel::fitbyconfig(rows);
  return {title,        {"2024-05-02", "2024-05-09"}, rows, fits, paper,
          "points.csv", vestrel::limitchecks(fits)};
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(vestrel::LimitCheck)

class ReportTest : public QObject {
  Q_OBJECT

  QString pdftotext, pdfinfo;

  QString text(const QByteArray& pdf, bool layout) const {
    return toolsays(pdftotext, layout ? QStringList{QStringLiteral("-layout")} : QStringList(), pdf,
                    {QStringLiteral("-")});
  }

 private slots:
  void initTestCase() {
    pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed: the report is not read back");
  }

  void readsback_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("size");
    QTest::newRow("A4") << static_cast<int>(vestrel::Paper::a4) << QStringLiteral("(A4)");
    QTest::newRow("Letter") << static_cast<int>(vestrel::Paper::letter)
                            << QStringLiteral("(letter)");
  }
  // On the paper asked for: every page under the running header of the title, the airplane
  // and "page N of M", M the pages there are; page 1 the airplane's block, a row of each
  // configuration's handbook table, its curve and its limit; page 2 the details; then the
  // appendix of the legs.
  void readsback() {
    QFETCH(int, paper);
    QFETCH(QString, size);
    const std::vector<CardRow> rows = twoconfigurations();
    vestrel::ReportInput in = reportof(rows, static_cast<vestrel::Paper>(paper));
    in.airplane = fullidentity();
    const QByteArray pdf = vestrel::reportpdf(in);
    QVERIFY(pdf.startsWith("%PDF-"));
    const QString info = toolsays(pdfinfo, {}, pdf);
    QVERIFY2(info.contains(size), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("N12345 airspeed calibration")), qPrintable(info));
    const QStringList pages = pagesof(spaced(text(pdf, true)));
    const int count = pagecount(info);
    QVERIFY2(count >= 3, qPrintable(info));
    QCOMPARE(pages.size(), count);
    for (int i = 0; i < count; ++i) {
      const QString head =
          QStringLiteral(
              "N12345 airspeed calibration page %1 of %2\nN662EZ \u00b7 Van's RV-7A "
              "\u00b7 s/n 70123\n")
              .arg(i + 1)
              .arg(count);
      QVERIFY2(pages[i].startsWith(head), qPrintable(head + QStringLiteral("\n") + pages[i]));
    }
    const QString first = pages[0], second = QString(pages[1]).replace(QLatin1Char('\n'), ' ');
    for (const QString& wanted :
         {QStringLiteral("\nAircraft N662EZ Static source fuselage ports\n"),
          QStringLiteral("\nType Van's RV-7A Pilot A. Pilot\n"),
          QStringLiteral("\nSerial 70123 Observer B. Observer\n"),
          QStringLiteral(
              "\nAirspeed indicator UMA 3-1/8 in, s/n 4411 Flown 2024-05-02, 2024-05-09\n"),
          QStringLiteral("Handbook table"), QStringLiteral("\nCurve\n"),
          QStringLiteral("\nAirworthiness limit\n"), QStringLiteral("flaps up"),
          QStringLiteral("flaps 20")})
      QVERIFY2(first.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + first));
    // A row of each table: on c = 2 - 0.04 KIAS, 100 KIAS is 98.0 KCAS (the quadratic through
    // points in whole knots a tenth either way) and the altimeter reads high; on c = 4 - 0.05
    // KIAS, 70 KIAS is 70.5 KCAS and it reads low.
    for (const QString& row :
         {QStringLiteral("\\b100 9(7\\.9|8\\.[01]) 0\\.\\d\\d -\\d+ -\\d+ -\\d+\\b"),
          QStringLiteral("\\b70 70\\.5 0\\.\\d\\d \\+\\d+ \\+\\d+ \\+\\d+\\b")})
      QVERIFY2(first.contains(QRegularExpression(row)),
               qPrintable(row + QStringLiteral("\n") + first));
    for (const QString& wanted :
         {QStringLiteral("Points"), QStringLiteral("Fit"), QStringLiteral("Conditions"),
          QStringLiteral("13 points in 2 configurations, 13 fitted."), QStringLiteral("Method"),
          QStringLiteral("which no number of points averages away"),
          QStringLiteral("F of the squared term"), QStringLiteral("KIAS\u00b2"),
          QStringLiteral("parts: readings")})
      QVERIFY2(second.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + second));
    QVERIFY2(!second.contains(QStringLiteral("^2")), qPrintable(second));
    QVERIFY2(pages[2].contains(QStringLiteral("Appendix: the legs as flown")),
             qPrintable(pages[2]));
  }

  // The example card's report with a title of 150 characters and the whole airplane: the
  // title whole in the running header of every page, above the airplane, and in the file's
  // title; on page 1 in two lines of its large type that end on whole words and say, by
  // their ellipsis, that more follows.
  void longtitle() {
    const QString title = QStringLiteral(
        "N662EZ Van's RV-7A pitot-static calibration, flaps up and flaps 20, flown from "
        "Hillsboro with the new static ports and an overhauled indicator, May 24");
    QCOMPARE(title.size(), 150);
    vestrel::ReportInput in = reportof(examplerows(), vestrel::Paper::a4, title.toStdString());
    in.airplane = fullidentity();
    const QByteArray pdf = vestrel::reportpdf(in);
    const QString info = toolsays(pdfinfo, {}, pdf);
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Title: +") +
                                         QRegularExpression::escape(title) + QStringLiteral("\n"))),
        qPrintable(info));
    const QStringList pages = pagesof(spaced(text(pdf, true)));
    QVERIFY(pages.size() >= 3);
    for (int i = 0; i < pages.size(); ++i) {
      const QString number = QStringLiteral(" page %1 of %2\n").arg(i + 1).arg(pages.size());
      QVERIFY2(pages[i].contains(number), qPrintable(pages[i]));
      const QString page = joined(QString(pages[i]).replace(number, QStringLiteral(" ")));
      QVERIFY2(
          page.startsWith(title + QStringLiteral(" N662EZ \u00b7 Van's RV-7A \u00b7 s/n 70123 ")),
          qPrintable(page));
    }
    QVERIFY2(pages[0].contains(QStringLiteral("\nAircraft N662EZ Static source fuselage ports\n")),
             qPrintable(pages[0]));
    // Page 1's large title: two lines of whole words, the second ending in the ellipsis.
    const QStringList lines = pages[0].split(QLatin1Char('\n'));
    const auto second =
        static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral(".*\u2026$"))));
    QVERIFY2(second > 0, qPrintable(pages[0]));
    const QString shown = lines[second - 1].trimmed() + QLatin1Char(' ') + lines[second].trimmed();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    const QString kept = shown.chopped(1);
    QVERIFY2(title.startsWith(kept + QLatin1Char(' ')), qPrintable(kept));
    QVERIFY2(kept.size() > 60, qPrintable(kept));  // two lines' worth, not one
  }

  // The title past its bytes: cut before the word that would pass them, an ellipsis after the
  // words kept; one word too long, between two characters.
  void titlecut() {
    const std::string words = std::string(150, 'a') + " " + std::string(60, 'b');
    const std::string cut = vestrel::reporttitle(words);
    QCOMPARE(cut, std::string(150, 'a') + "\u2026");
    QCOMPARE(vestrel::reporttitle(std::string(200, 'c')), std::string(200, 'c'));
    std::string umlauts;
    while (umlauts.size() < 300) umlauts += "\xc3\xb6";  // one word of two-byte letters
    const std::string letters = vestrel::reporttitle(umlauts);
    QCOMPARE(letters, umlauts.substr(0, 196) + "\u2026");
    QVERIFY(letters.size() <= vestrel::reporttitlelength + 1);
  }

  // The example card's curve and its limit on page 1, in plain words, character for
  // character.
  void curveandlimit() {
    const std::vector<CardRow> rows = examplerows();
    const QString page = joined(
        pagesof(text(vestrel::reportpdf(reportof(rows, vestrel::Paper::a4)), false)).value(0));
    for (const QString& wanted :
         {QStringLiteral("Curve c = 0.0007077 KIAS\u00b2 \u2212 0.20942 KIAS + 12.46 kt, a "
                         "quadratic through 8 points from 60 to 130 KIAS; band \u00b1 0.26 to "
                         "0.45 kt, 1 sigma (at most: readings 0.30, wind drift 0.19, shared "
                         "0.28)."),
          QStringLiteral("Pass over the speeds flown, 60 to 130 KIAS: the largest system error "
                         "is 2.8 kt (2.2% of CAS) at 130 KIAS, 3.7 kt with 2 sigma, 5.0 kt "
                         "allowed."),
          QStringLiteral("The speeds the rule asks for were not given: only those flown are held "
                         "to it. Vestrel's correction c includes the airspeed indicator's own "
                         "error, which the rule leaves out: a pass is conservative.")})
      QVERIFY2(page.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + page));
  }

  void limit_data() {
    QTest::addColumn<vestrel::LimitCheck>("check");
    QTest::addColumn<int>("unit");  // 0 kt, 1 mph
    QTest::addColumn<QString>("said");
    using vestrel::LimitVerdict;
    const auto check = [](LimitVerdict v, double low, double high, double asklow, double askhigh) {
      vestrel::LimitCheck c;
      c.verdict = v, c.low = low, c.high = high, c.asklow = asklow, c.askhigh = askhigh;
      c.at = 60, c.error = 4.04, c.percent = 6.26, c.bound = 5.46, c.allowed = 5;
      c.overlow = 60, c.overhigh = 72.4;
      return c;
    };
    const QString numbers = QStringLiteral(
        "the largest system error is 4.0 kt (6.3% of CAS) at 60 KIAS, 5.5 kt with 2 sigma, 5.0 "
        "kt allowed.");
    QTest::newRow("within, none asked")
        << check(LimitVerdict::within, 60, 130, none, none) << 0
        << QStringLiteral("Pass over the speeds flown, 60 to 130 KIAS: ") + numbers;
    QTest::newRow("within, all asked flown")
        << check(LimitVerdict::within, 60, 130, 60.2, 129.8) << 0
        << QStringLiteral("Pass over the 60 to 130 KIAS asked: ") + numbers;
    QTest::newRow("within, the ends asked not flown")
        << check(LimitVerdict::within, 60, 130, 55, 180) << 0
        << QStringLiteral("Pass where flown, 60 to 130 KIAS: ") + numbers +
               QStringLiteral(
                   " Not shown from 55 to 60 nor from 130 to 180 of the speeds asked: "
                   "the points do not reach them.");
    QTest::newRow("not at 2 sigma")
        << check(LimitVerdict::notshown, 60, 130, none, none) << 0
        << QStringLiteral("Not shown: within from 60 to 130 KIAS, but not with 2 sigma: ") +
               numbers;
    QTest::newRow("over") << check(LimitVerdict::over, 60, 130, none, 150) << 0
                          << QStringLiteral("Over from 60 to 72 KIAS: ") + numbers;
    QTest::newRow("none of the speeds asked reached")
        << check(LimitVerdict::nofit, 0, 0, 150, 180) << 0
        << QStringLiteral("Not shown: the points do not reach the 150 to 180 KIAS asked.");
    QTest::newRow("no fit") << check(LimitVerdict::nofit, 0, 0, none, none) << 0
                            << QStringLiteral("Not shown: no fit.");
    QTest::newRow("in mph")
        << check(LimitVerdict::within, 60, 130, none, none) << 1
        << QStringLiteral(
               "Pass over the speeds flown, 69 to 150 mph IAS: the largest system error is 4.6 "
               "mph (6.3% of CAS) at 69 mph IAS, 6.3 mph with 2 sigma, 5.8 mph allowed.");
  }
  // Each verdict of the rule in plain words with its numbers, in the card's unit.
  void limit() {
    QFETCH(vestrel::LimitCheck, check);
    QFETCH(int, unit);
    QFETCH(QString, said);
    std::vector<CardRow> rows = examplerows();
    if (unit == 1)
      for (CardRow& r : rows) r.units.airspeed = r.units.groundspeed = vestrel::SpeedUnit::mph;
    vestrel::ReportInput in = reportof(rows, vestrel::Paper::a4);
    in.limits = {check};
    const QString page = joined(pagesof(text(vestrel::reportpdf(in), false)).value(0));
    QVERIFY2(page.contains(QStringLiteral("Airworthiness limit The system error, position error "
                                          "included, held to \u201c3% of CAS or 5 kt, whichever "
                                          "is greater\u201d")),
             qPrintable(page));
    QVERIFY2(page.contains(said), qPrintable(said + QStringLiteral("\n") + page));
    QVERIFY2(page.contains(QStringLiteral("a pass is conservative.")), qPrintable(page));
  }

  // The appendix holds every leg of the example card as the card gives it, point by point in
  // the order of the table, each leg with the reading model's sigmas and in its point's c; a
  // leg a point of five leaves out is not in c.
  void appendix() {
    std::vector<CardRow> rows = examplerows();
    // Five legs at 100 KIAS, the third's ground speed 15 kt off: named suspect.
    vestrel::Flight five = vestrel::exampleflight();
    five.speeds = {105};
    five.headings = {360, 72, 144, 216, 288};
    std::string card = vestrel::flowncard(five, true);
    const qsizetype third = static_cast<qsizetype>(card.find("\n1,3,105,")) + 9;
    const QString gs = QString::fromStdString(card.substr(static_cast<std::size_t>(third), 3))
                           .section(QLatin1Char(','), 0, 0);
    card.replace(static_cast<std::size_t>(third), static_cast<std::size_t>(gs.size()),
                 std::to_string(gs.toInt() + 15));
    CardRow suspect = vestrel::reducecard(vestrel::parsecard(card, "five.csv")).front();
    QVERIFY2(suspect.warning.find("leg 3 suspect") != std::string::npos, suspect.warning.c_str());
    suspect.point = 9;
    rows.push_back(suspect);
    const QByteArray pdf = vestrel::reportpdf(reportof(rows, vestrel::Paper::a4));
    QString appendix;
    for (const QString& page : pagesof(spaced(text(pdf, true))))
      if (page.contains(QStringLiteral("Appendix"))) appendix += page;
    QVERIFY(!appendix.isEmpty());

    // The card's legs, by point, as the appendix rows write them.
    std::map<int, QStringList> wanted;
    for (const QString& line : QString::fromStdString(examplecard()).split(QLatin1Char('\n'))) {
      const QStringList cells = line.split(QLatin1Char(','));
      if (cells.size() != 7 || cells[0].toInt() == 0) continue;
      const auto one = [](const QString& v) { return QString::number(v.toDouble(), 'f', 1); };
      wanted[cells[0].toInt()] << QStringLiteral(" %1 %2 %3 %4 %5 %6 0.50 1.00 0.50 yes")
                                      .arg(cells[1], one(cells[2]), one(cells[3]), one(cells[4]),
                                           one(cells[5]), cells[6]);
    }
    QCOMPARE(wanted.size(), std::size_t{8});
    // Each point's heading, then its rows of legs.
    std::map<int, QStringList> read;
    int point = 0;
    for (const QString& line : appendix.split(QLatin1Char('\n'))) {
      const QRegularExpressionMatch heading =
          QRegularExpression(QStringLiteral("^Point (\\d+): ")).match(line);
      if (heading.hasMatch()) {
        point = heading.captured(1).toInt();
        continue;
      }
      if (point > 0 && line.contains(QRegularExpression(QStringLiteral("^ \\d+ .* (yes|no)$"))))
        read[point] << line;
    }
    for (const auto& [p, legs] : wanted) QCOMPARE(read[p], legs);
    // The suspect leg, and the others of its point.
    QCOMPARE(read[9].size(), 5);
    for (int leg = 0; leg < 5; ++leg)
      QVERIFY2(read[9][leg].endsWith(leg == 2 ? QStringLiteral(" no") : QStringLiteral(" yes")),
               qPrintable(read[9][leg]));
    QVERIFY2(appendix.contains(QStringLiteral("\nPoint 1: 60.0 KIAS, c +2.47 \u00b1 0.44 kt\n")),
             qPrintable(appendix));
  }

  void north_data() {
    QTest::addColumn<QList<bool>>("magnetic");
    QTest::addColumn<QString>("head");  // of the points' wind, and the appendix's track
    QTest::addColumn<QString>("wind");  // as the conditions say it
    QTest::newRow("true") << QList<bool>{false, false, false} << QStringLiteral("deg T")
                          << QStringLiteral("wind from 240 deg true at 10 to 30 kt.");
    QTest::newRow("magnetic") << QList<bool>{true, true, true} << QStringLiteral("deg M")
                              << QStringLiteral("wind from 240 deg magnetic at 10 to 30 kt.");
    QTest::newRow("both") << QList<bool>{false, true, true} << QStringLiteral("deg")
                          << QStringLiteral(
                                 "wind from 240 deg true and 227 deg magnetic at 10 to 30 kt.");
  }
  // Winds and tracks from true north, from magnetic north, or some of each: said in the
  // points' and the legs' heads and in the conditions, a cell marked where both are.
  void north() {
    QFETCH(QList<bool>, magnetic);
    QFETCH(QString, head);
    QFETCH(QString, wind);
    std::vector<CardRow> rows = examplerows();
    rows.resize(3);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].magnetic = magnetic[static_cast<int>(i)];
      rows[i].windfrom = rows[i].magnetic && !magnetic[0] ? 227 : 240;
      rows[i].windspeed = 10 + 10.0 * static_cast<double>(i);
    }
    const QByteArray pdf = vestrel::reportpdf(reportof(rows, vestrel::Paper::a4));
    const QStringList pages = pagesof(spaced(text(pdf, true)));
    QVERIFY(pages.size() >= 3);
    QVERIFY2(joined(pages[1]).contains(wind), qPrintable(pages[1]));
    const QString unitrow =
        QStringLiteral(" kt kt kt kt kt ") + head + QStringLiteral(" kt ft ft\n");
    QVERIFY2(pages[1].contains(unitrow), qPrintable(unitrow + QStringLiteral("\n") + pages[1]));
    QVERIFY2(pages[2].contains(QStringLiteral(" kt kt ") + head + QStringLiteral(" \u00b0F ft")),
             qPrintable(pages[2]));
    if (head == QStringLiteral("deg")) {
      QVERIFY2(pages[1].contains(QStringLiteral(" 240 T ")), qPrintable(pages[1]));
      QVERIFY2(pages[1].contains(QStringLiteral(" 227 M ")), qPrintable(pages[1]));
      QVERIFY2(pages[2].contains(QStringLiteral(", tracks magnetic")), qPrintable(pages[2]));
    }
  }

  // A point off its configuration's curve: its word among the points' warnings, and the line
  // that names it under the fit it was left out of.
  void offthecurve() {
    std::vector<CardRow> rows = twoconfigurations();
    rows[3].c += 3;  // flaps up, 90 KIAS
    rows[3].kcas += 3;
    const std::vector<vestrel::ConfigFit> fits = vestrel::fitcalibration(rows);
    QVERIFY(rows[3].offcurve);
    const vestrel::ReportInput in{
        "N12345", {}, rows, fits, vestrel::Paper::a4, {}, vestrel::limitchecks(fits)};
    const QStringList pages = pagesof(spaced(text(vestrel::reportpdf(in), true)));
    const QString second = QString(pages.value(1)).replace('\n', ' ');
    for (const QString& wanted :
         {QStringLiteral(" off the curve "), QStringLiteral("Point 4: off the curve: c lies +3."),
          QStringLiteral("Check its temperature, pressure altitude and airspeed")})
      QVERIFY2(second.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + second));
    QVERIFY2(joined(pages.value(0))
                 .contains(QStringLiteral("a quadratic through 7 points from 60 "
                                          "to 130 KIAS (1 off the curve left "
                                          "out)")),
             qPrintable(pages.value(0)));
  }

  // Twelve points in each of two configurations: the points all on page 2, the legs after.
  void twelvepoints() {
    const std::vector<CardRow> rows =
        twoconfigurations({60, 65, 70, 75, 80, 85, 90, 95, 100, 110, 120, 130},
                          {50, 54, 58, 62, 66, 70, 74, 78, 82, 86, 90, 94});
    QCOMPARE(rows.size(), std::size_t{24});
    const QByteArray pdf = vestrel::reportpdf(reportof(rows, vestrel::Paper::letter));
    const QStringList pages = pagesof(spaced(text(pdf, true)));
    QVERIFY(pages.size() >= 3);
    QVERIFY2(!pages[1].contains(QStringLiteral("more points do not fit")), qPrintable(pages[1]));
    for (int p = 1; p <= 12; ++p)
      for (const char* config : {"flaps up", "flaps 20"})
        QVERIFY2(pages[1].contains(QStringLiteral("\n %1 4 %2 ").arg(p).arg(config)),
                 qPrintable(QStringLiteral("%1 %2\n").arg(p).arg(config) + pages[1]));
    QCOMPARE(static_cast<int>(pages.mid(2).join(QString()).count(
                 QRegularExpression(QStringLiteral("\nPoint \\d+, flaps")))),
             24);
  }

  // A card of a thousand points: the table of points shows what fits and says how many more
  // there are and where; the appendix what its pages hold, and how many more it leaves out.
  void thousandpoints() {
    const std::vector<CardRow> some = twoconfigurations();
    std::vector<CardRow> rows;
    while (rows.size() < vestrel::cardpointlimit) {
      CardRow r = some[rows.size() % some.size()];
      r.point = static_cast<int>(rows.size()) + 1;
      rows.push_back(r);
    }
    const QByteArray pdf = vestrel::reportpdf(reportof(rows, vestrel::Paper::letter));
    QVERIFY2(pdf.size() < 2000000, qPrintable(QString::number(pdf.size())));
    QCOMPARE(pagecount(toolsays(pdfinfo, {}, pdf)),
             vestrel::reportmainpages + vestrel::reportappendixmost);
    const QString text = spaced(this->text(pdf, true));
    const QRegularExpressionMatch more =
        QRegularExpression(
            QStringLiteral("(\\d+) more points do not fit here: points.csv holds every one."))
            .match(text);
    QVERIFY2(more.hasMatch(), qPrintable(text));
    // Each point shown is a row that starts with its number, then its count of legs: room
    // for a card's worth beside the fits and the method.
    int shown = 0;
    for (int p = 1; p <= 1000; ++p)
      if (text.contains(QStringLiteral("\n %1 4 flaps").arg(p))) ++shown;
    QVERIFY2(shown > 15, qPrintable(QString::number(shown)));
    QCOMPARE(more.captured(1).toInt(), 1000 - shown);
    const QRegularExpressionMatch legs =
        QRegularExpression(
            QStringLiteral("The legs of (\\d+) more points do not fit here: the files they "
                           "came from hold them."))
            .match(text);
    QVERIFY2(legs.hasMatch(), qPrintable(text));
    const auto headed =
        static_cast<int>(text.count(QRegularExpression(QStringLiteral("\nPoint \\d+, flaps"))));
    QVERIFY2(headed > 100, qPrintable(QString::number(headed)));
    QCOMPARE(legs.captured(1).toInt(), 1000 - headed);
  }

  void conditions_data() {
    QTest::addColumn<std::vector<double>>("windfrom");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("said");
    QTest::newRow("across north, in ft and F")
        << std::vector<double>{350, 10, 5} << 0
        << QStringLiteral(
               "Pressure altitude 4500 to 5500 ft; outside air temperature 41 to 50 "
               "\u00b0F; wind from 350 to 010 deg true at 10 to 30 kt.");
    QTest::newRow("round the east, in m, C and km/h")
        << std::vector<double>{200, 10, 90} << 1
        << QStringLiteral(
               "Pressure altitude 1372 to 1676 m; outside air temperature 5 to 10 "
               "\u00b0C; wind from 010 to 200 deg true at 19 to 56 km/h.");
    QTest::newRow("one direction") << std::vector<double>{240, 240, 240} << 0
                                   << QStringLiteral("wind from 240 deg true at 10 to 30 kt.");
  }
  // The conditions flown in: each a range over the points, the wind's directions the
  // shortest arc that holds them all.
  void conditions() {
    QFETCH(std::vector<double>, windfrom);
    QFETCH(int, units);
    QFETCH(QString, said);
    std::vector<CardRow> rows;
    for (std::size_t i = 0; i < windfrom.size(); ++i) {
      CardRow r{};
      r.point = static_cast<int>(i) + 1;
      r.legs = 3;
      r.kias = 80 + 10.0 * i, r.c = 1, r.csigma = 0.2, r.fitted = true;
      r.alt = i == 1 ? 5500 : 4500;
      r.tempF = i == 2 ? 50 : 41;
      r.windfrom = windfrom[i];
      r.windspeed = 10 + 10.0 * i;
      if (units == 1)
        r.units = {vestrel::SpeedUnit::kmh, vestrel::SpeedUnit::kmh, vestrel::TemperatureUnit::C,
                   vestrel::AltitudeUnit::m};
      rows.push_back(r);
    }
    const QString page =
        joined(text(vestrel::reportpdf(reportof(rows, vestrel::Paper::a4)), false));
    QVERIFY2(page.contains(said), qPrintable(page));
  }

  // Points of several files: each row says where it came from, after its warnings, which
  // stay whole where the column cuts the rest.
  void sources() {
    std::vector<CardRow> rows = twoconfigurations();
    for (CardRow& r : rows)
      r.source = (r.config == "flaps up" ? "monday.csv point " : "flight.csv 10:0") +
                 std::to_string(r.point);
    rows.front().warning = "strong wind";
    const QString page = spaced(text(vestrel::reportpdf(reportof(rows, vestrel::Paper::a4)), true));
    for (const QString& wanted :
         {QStringLiteral(" warning; source\n"), QStringLiteral(" flight.csv 10:05\n"),
          QStringLiteral(" monday.csv point 8\n"), QStringLiteral(" strong wind; monday")})
      QVERIFY2(page.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + page));
  }

  void kneeboard_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("size");  // as pdfinfo gives it
    QTest::addColumn<int>("perpage");
    QTest::newRow("A4") << static_cast<int>(vestrel::Paper::a4) << QStringLiteral("(A4)") << 1;
    QTest::newRow("Letter") << static_cast<int>(vestrel::Paper::letter)
                            << QStringLiteral("(letter)") << 1;
    QTest::newRow("A5") << static_cast<int>(vestrel::Paper::a5) << QStringLiteral("(A5)") << 2;
    QTest::newRow("half-Letter") << static_cast<int>(vestrel::Paper::halfletter)
                                 << QStringLiteral("396 x 612 pts") << 2;
  }
  // The kneeboard card: a page a point, or two on the small papers, each with its airspeed,
  // its tracks, a row of boxes a leg under their heads in the plan's units, and the standard
  // setting; without speeds, a box to write the airspeed in.
  void kneeboard() {
    QFETCH(int, paper);
    QFETCH(QString, size);
    QFETCH(int, perpage);
    vestrel::Plan plan;
    plan.speeds = {70, 80, 90};
    plan.legs = 4;
    plan.wind = vestrel::PlanWind{240, 15};
    plan.units = {vestrel::SpeedUnit::mph, vestrel::SpeedUnit::mph, vestrel::TemperatureUnit::C,
                  vestrel::AltitudeUnit::m};
    plan.airplane.aircraft = "N54321";
    plan.cardname = "plan.csv";
    const QByteArray pdf = vestrel::planpdf(plan, static_cast<vestrel::Paper>(paper));
    const QString info = toolsays(pdfinfo, {}, pdf);
    QVERIFY2(info.contains(size), qPrintable(info));
    QCOMPARE(pagecount(info), (3 + perpage - 1) / perpage);
    const QStringList pages = pagesof(spaced(text(pdf, true)));
    for (int p = 0; p < 3; ++p) {
      const QString page = pages.value(p / perpage);
      for (const QString& wanted :
           {QStringLiteral("N54321 point %1 of 3\n").arg(p + 1),
            QStringLiteral("\nHold %1 mph IAS\n").arg(70 + 10 * p),
            QStringLiteral("\nFly 285, 015, 105, 195 deg true, turning right\n"),
            QStringLiteral("Forecast wind 240/15 mph: no leg straight into or down it."),
            QStringLiteral("Altimeter at 29.92 inHg / 1013 hPa"),
            QStringLiteral(
                "\nLeg Track Start IAS GS TRK OAT Alt\n to fly time mph mph deg \u00b0C m\n"),
            QStringLiteral("\n 1 285\n"), QStringLiteral("\n 4 195\n"),
            QStringLiteral("Type in as point %1, legs 1 to 4, of plan.csv.").arg(p + 1)})
        QVERIFY2(page.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + page));
    }
    plan.speeds.clear();
    plan.wind.reset();
    const QString blank =
        spaced(text(vestrel::planpdf(plan, static_cast<vestrel::Paper>(paper)), true));
    for (const QString& wanted :
         {QStringLiteral("\nHold mph IAS\n"), QStringLiteral("point 8 of 8"),
          QStringLiteral("\nFly 360, 090, 180, 270 deg true, turning right\n"),
          QStringLiteral("No wind forecast given")})
      QVERIFY2(blank.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + blank));
  }

  // No points at all: the report says so in its two pages, with no appendix.
  void nothing() {
    const QByteArray pdf = vestrel::reportpdf(reportof({}, vestrel::Paper::a4));
    QCOMPARE(pagecount(toolsays(pdfinfo, {}, pdf)), 2);
    const QString page = joined(text(pdf, false));
    for (const QString& wanted :
         {QStringLiteral("No fit, so no table."), QStringLiteral("page 2 of 2"),
          QStringLiteral("0 points in 1 configuration, 0 fitted.")})
      QVERIFY2(page.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + page));
  }
};

QTEST_MAIN(ReportTest)
#include "report_test.moc"
