// The printable report read back as a reader of it would: its text by pdftotext, its pages
// and paper by pdfinfo.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/pdfreport.h"
#include "card/reduce.h"
#include "flowncard.h"

namespace {

using vestrel::CardRow;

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

double flapsup(double kias) { return 2 - 0.04 * kias; }
double flapstwenty(double kias) { return 4 - 0.05 * kias; }

// Points of two configurations, flown on their curves and written in whole knots.
std::vector<CardRow> twoconfigurations() {
  std::vector<CardRow> rows;
  const std::pair<vestrel::Flight, const char*> flown[] = {
      {{{60, 70, 80, 90, 100, 110, 120, 130}, {360, 90, 180, 270}, 240, 15, 4500, 45, flapsup},
       "flaps up"},
      {{{50, 60, 70, 80, 90}, {360, 90, 180, 270}, 240, 15, 4500, 45, flapstwenty}, "flaps 20"}};
  for (const auto& [flight, config] : flown)
    for (CardRow r :
         vestrel::reducecard(vestrel::parsecard(vestrel::flowncard(flight, true), "card.csv"))) {
      r.config = config;
      rows.push_back(r);
    }
  return rows;
}

vestrel::ReportInput reportof(const std::vector<CardRow>& rows, vestrel::Paper paper) {
  const std::vector<vestrel::ConfigFit> fits = vestrel::fitbyconfig(rows);
  return {
      "N12345 airspeed calibration", {"2024-05-02", "2024-05-09"}, rows, fits, paper, "points.csv",
      vestrel::limitchecks(fits)};
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<double>)

class ReportTest : public QObject {
  Q_OBJECT

  QString pdftotext, pdfinfo;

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
  // The title, the dates, a row of each configuration's handbook table and a point's row
  // are there as text, on two pages of the paper asked for.
  void readsback() {
    QFETCH(int, paper);
    QFETCH(QString, size);
    const std::vector<CardRow> rows = twoconfigurations();
    const QByteArray pdf = vestrel::reportpdf(reportof(rows, static_cast<vestrel::Paper>(paper)));
    QVERIFY(pdf.startsWith("%PDF-"));
    const QString info = toolsays(pdfinfo, {}, pdf);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
    QVERIFY2(info.contains(size), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("N12345 airspeed calibration")), qPrintable(info));

    const QString text =
        spaced(toolsays(pdftotext, {QStringLiteral("-layout")}, pdf, {QStringLiteral("-")}));
    const QStringList pages = text.split(QLatin1Char('\f'));
    QVERIFY2(pages.size() >= 2, qPrintable(text));
    const QString first = pages[0], second = QString(pages[1]).replace(QLatin1Char('\n'), ' ');
    for (const QString& wanted :
         {QStringLiteral("N12345 airspeed calibration"), QStringLiteral("2024-05-02, 2024-05-09"),
          QStringLiteral("Handbook table"), QStringLiteral("flaps up"), QStringLiteral("flaps 20")})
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
          QStringLiteral("which no number of points averages away"), QStringLiteral("Limit"),
          QStringLiteral("flaps up: within 3% or 5 kt from 60 to 130 KIAS:"),
          QStringLiteral("a pass is conservative")})
      QVERIFY2(second.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + second));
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
    const QString text = spaced(toolsays(pdftotext, {QStringLiteral("-layout")},
                                         vestrel::reportpdf(in), {QStringLiteral("-")}));
    const QString second = QString(text.split(QLatin1Char('\f')).value(1)).replace('\n', ' ');
    for (const QString& wanted :
         {QStringLiteral(" off the curve "), QStringLiteral("Point 4: off the curve: c lies +3."),
          QStringLiteral("Check its temperature, pressure altitude and airspeed")})
      QVERIFY2(second.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + second));
  }

  // A card of a thousand points: the table of points shows what fits, says how many more
  // there are and where, and the report stays two pages.
  void thousandpoints() {
    const std::vector<CardRow> some = twoconfigurations();
    std::vector<CardRow> rows;
    while (rows.size() < vestrel::cardpointlimit) {
      CardRow r = some[rows.size() % some.size()];
      r.point = static_cast<int>(rows.size()) + 1;
      rows.push_back(r);
    }
    const QByteArray pdf = vestrel::reportpdf(reportof(rows, vestrel::Paper::letter));
    QVERIFY2(pdf.size() < 1000000, qPrintable(QString::number(pdf.size())));
    QVERIFY(
        toolsays(pdfinfo, {}, pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QString text =
        spaced(toolsays(pdftotext, {QStringLiteral("-layout")}, pdf, {QStringLiteral("-")}));
    const QRegularExpressionMatch more =
        QRegularExpression(
            QStringLiteral("(\\d+) more points do not fit here: points.csv holds every one."))
            .match(text);
    QVERIFY2(more.hasMatch(), qPrintable(text));
    // Each point shown is a row that starts with its number, then its count of legs: room
    // for a card's worth beside the fits, their limits and the method.
    int shown = 0;
    for (int p = 1; p <= 1000; ++p)
      if (text.contains(QStringLiteral("\n %1 4 flaps").arg(p))) ++shown;
    QVERIFY2(shown > 15, qPrintable(QString::number(shown)));
    QCOMPARE(more.captured(1).toInt(), 1000 - shown);
  }

  void conditions_data() {
    QTest::addColumn<std::vector<double>>("windfrom");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("said");
    QTest::newRow("across north, in ft and F")
        << std::vector<double>{350, 10, 5} << 0
        << QStringLiteral(
               "Pressure altitude 4500 to 5500 ft; outside air temperature 41 to 50 "
               "\u00b0F; wind from 350 to 010 deg at 10 to 30 kt.");
    QTest::newRow("round the east, in m, C and km/h")
        << std::vector<double>{200, 10, 90} << 1
        << QStringLiteral(
               "Pressure altitude 1372 to 1676 m; outside air temperature 5 to 10 "
               "\u00b0C; wind from 010 to 200 deg at 19 to 56 km/h.");
    QTest::newRow("one direction") << std::vector<double>{240, 240, 240} << 0
                                   << QStringLiteral("wind from 240 deg at 10 to 30 kt.");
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
    const QString text =
        spaced(toolsays(pdftotext, {}, vestrel::reportpdf(reportof(rows, vestrel::Paper::a4)),
                        {QStringLiteral("-")}))
            .replace(QLatin1Char('\n'), ' ');
    QVERIFY2(text.contains(said), qPrintable(text));
  }

  // Points of several files: each row says where it came from, after its warnings, which
  // stay whole where the column cuts the rest.
  void sources() {
    std::vector<CardRow> rows = twoconfigurations();
    for (CardRow& r : rows)
      r.source = (r.config == "flaps up" ? "monday.csv point " : "flight.csv 10:0") +
                 std::to_string(r.point);
    rows.front().warning = "strong wind";
    const QString text = spaced(toolsays(pdftotext, {QStringLiteral("-layout")},
                                         vestrel::reportpdf(reportof(rows, vestrel::Paper::a4)),
                                         {QStringLiteral("-")}));
    for (const QString& wanted :
         {QStringLiteral(" warning; source\n"), QStringLiteral(" flight.csv 10:05\n"),
          QStringLiteral(" monday.csv point 8\n"), QStringLiteral(" strong wind; monday")})
      QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + text));
  }

  // No points at all: the report says so in its pages all the same.
  void nothing() {
    const QByteArray pdf = vestrel::reportpdf(reportof({}, vestrel::Paper::a4));
    const QString text = spaced(toolsays(pdftotext, {}, pdf, {QStringLiteral("-")}));
    QVERIFY2(text.contains(QStringLiteral("No fit, so no table.")), qPrintable(text));
    QVERIFY2(QString(text)
                 .replace(QLatin1Char('\n'), ' ')
                 .contains(QStringLiteral("0 points in 1 configuration, 0 fitted.")),
             qPrintable(text));
  }
};

QTEST_MAIN(ReportTest)
#include "report_test.moc"
