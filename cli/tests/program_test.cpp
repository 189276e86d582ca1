#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "card/card.h"
#include "card/handbook.h"
#include "card/reduce.h"
#include "card/report.h"
#include "card/tests/flowncard.h"
#include "card/tests/plotcheck.h"
#include "core/text.h"
#include "files/textinput.h"
#include "flightlog/flightlog.h"
#include "flightlog/legs.h"
#include "flightlog/notes.h"
#include "flightlog/report.h"
#include "flightlog/stripchart.h"
#include "flightlog/tests/flownlog.h"
#include "flightlog/tests/flowntrack.h"
#include "flightlog/track.h"
#include "solver/quality.h"
#include "solver/verdict.h"
#include "trend/flights.h"
#include "trend/plot.h"
#include "trend/tests/flownyear.h"
#include "trend/trend.h"

namespace {

const QString program = QStringLiteral(VESTREL_CARD_PROGRAM);
const QString examplecardpath = QStringLiteral(VESTREL_EXAMPLE_CARD);
const QString examplelogpath = QStringLiteral(VESTREL_EXAMPLE_LOG);

struct Run {
  int status;
  QByteArray out, err;
};

// The program run in folder, standard output and error read unless setup points them
// elsewhere; through the shell with script when one is given ("$0" is the program).
Run run(const QString& folder, const QStringList& arguments,
        const std::function<void(QProcess&)>& setup = {}, const QString& script = {}) {
  QProcess process;
  process.setWorkingDirectory(folder);
  if (setup) setup(process);
  if (script.isEmpty())
    process.start(program, arguments);
  else
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), script, program} + arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
    return {-1, {}, {}};
  }
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void write(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QFile::WriteOnly));
  file.write(text);
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

// What a tool prints of its arguments, as poppler's pdfinfo tells of a PDF.
QString says(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF as pdftotext lays it out, each run of blanks one space.
QString pdftext(const QString& pdftotext, const QString& pdf) {
  return says(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
      .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// The kind of file at path, as stat tells it; 0 when there is none.
mode_t kind(const QString& path) {
  struct stat s {};
  return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_mode & S_IFMT : 0;
}

// A character device of the memory devices (major 1) to write to: /dev/null is 3, /dev/full
// 7. Run as root, a node of our own in folder, so that a fault that renamed over a device
// would replace ours and never the system's; empty when none can be made and opened there.
QString device(const QTemporaryDir& folder, const QString& name, unsigned minor) {
  if (::geteuid() != 0) return QStringLiteral("/dev/") + name;
  const QString path = folder.filePath(name);
  if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
    return QString();
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
  if (fd < 0) return QString();
  ::close(fd);
  return path;
}

// The card reduced in this process, as the program must reduce it.
std::vector<vestrel::CardRow> reduced(const QByteArray& card) {
  return vestrel::reducecard(vestrel::parsecard(card.toStdString(), "card.csv"));
}

// The calibration of the rows as the program prints it: the table with the fit of each
// configuration, then the handbook table; between them, the lines of a log's wind.
std::string calibration(const std::vector<vestrel::CardRow>& rows, const std::string& wind = {}) {
  const std::vector<vestrel::ConfigFit> fits = vestrel::fitbyconfig(rows);
  return vestrel::cardtable(rows, fits) + wind + "\n" + vestrel::handbooktext(rows, fits) + "\n" +
         vestrel::limittext(vestrel::limitchecks(fits),
                            rows.empty() ? vestrel::Units{} : rows[0].units);
}

// The program run with its standard error on a terminal of its own, what it showed there in
// shown; a run of status -1 where no terminal can be had.
Run runonterminal(const QString& folder, const QStringList& arguments, QByteArray& shown) {
  int master = -1, slave = -1;
  char terminal[256] = {};
  if (::openpty(&master, &slave, terminal, nullptr, nullptr) != 0) return {-1, {}, {}};
  const Run r = run(folder, arguments,
                    [&](QProcess& p) { p.setStandardErrorFile(QString::fromLocal8Bit(terminal)); });
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  char buffer[4096];
  for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
  ::close(slave);
  ::close(master);
  return r;
}

// A file of several as the program must read it: its rows, each with its source, and the
// line that says what it gave. A log's or a track's points in config where they have none.
struct FileRead {
  std::vector<vestrel::CardRow> rows;
  std::string line;
};
FileRead cardread(const QByteArray& card, const std::string& name) {
  FileRead f{reduced(card), {}};
  for (vestrel::CardRow& r : f.rows) r.source = name + " point " + std::to_string(r.point);
  f.line = name + ": test card, " + std::to_string(f.rows.size()) + " speed points";
  return f;
}
FileRead logread(vestrel::FlightLog log, const std::string& name, const std::string& config = {}) {
  for (vestrel::SpeedPointFound& p : log.points)
    if (p.config.empty()) p.config = config;
  FileRead f{vestrel::reducecard(vestrel::tocardpoints(log)),
             name + ": " + vestrel::flightlogline(log)};
  for (vestrel::CardRow& r : f.rows)
    r.source = name + " " +
               log.legs[log.points[static_cast<std::size_t>(r.point - 1)].legs.front()].starttext;
  return f;
}

// Every file's rows in one table, as the calibration takes them.
std::vector<vestrel::CardRow> merged(const std::vector<FileRead>& files) {
  std::vector<vestrel::InputRead> inputs(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) inputs[i].rows = files[i].rows;
  return vestrel::allrows(inputs);
}

// The three-point example of --help, as a card.
QByteArray helpexample(const QByteArray& help) {
  QByteArray card;
  bool inside = false;
  for (const QByteArray& line : help.split('\n')) {
    if (line.startsWith("Example:")) {
      inside = true;
      continue;
    }
    if (inside && line.isEmpty()) break;
    if (inside) card += line.mid(2) + '\n';
  }
  return card;
}

const QByteArray goodcard =
    "point,leg,kias,gs,track,oat_f,alt_ft\n"
    "1,1,70,85,9,45,4500\n1,2,70,85,111,45,4500\n1,3,70,61,240,45,4500\n";

const QByteArray usage =
    "Usage: vestrel-card [--csv OUT.csv] [--plot OUT.svg|OUT.png] [--size WIDTHxHEIGHT] "
    "CARD.csv\n"
    "  or:  vestrel-card [OPTION]... [--legs OUT.csv] [--legs-plot OUT.svg|OUT.png] "
    "[--min-leg SECONDS] LOG.csv\n"
    "  or:  vestrel-card [OPTION]... [--notes NOTES.csv [--utc-offset HOURS]] "
    "TRACK.gpx|TRACK.kml|TRACK.nmea\n"
    "  or:  vestrel-card [OPTION]... [--config NAME] [--table OUT.csv] "
    "[--report OUT.pdf [--title TEXT] [--paper a4|letter]] FILE...\n"
    "  or:  vestrel-card [OPTION]... [--oat-sd SIGMA] [--alt-sd SIGMA] [--wind-sd SIGMA] "
    "[--fit line|auto] [--limit-range [CONFIG=]LOW-HIGH]... FILE...\n"
    "  or:  vestrel-card [OPTION]... --report OUT.pdf "
    "[--aircraft|--type|--serial|--instrument|--static-source|--pilot|--observer TEXT]... "
    "FILE...\n"
    "  or:  vestrel-card --plan OUT.pdf [--plan-card OUT.csv] [--speeds IAS,...] "
    "[--plan-legs 3|4] [--wind DIR/SPEED] [--paper a4|letter|a5|half-letter]\n"
    "  or:  vestrel-card [OPTION]... --trend OUT.csv [--trend-plot OUT.svg|OUT.png] "
    "[--airframe NAME] [--reference KIAS] [--since [AIRFRAME=]DATE]... FILE...\n"
    "Try 'vestrel-card --help' for more.\n";

// A Dynon log of one steady minute, 100 KIAS on a track of 45 deg: one leg and no point.
QByteArray steadylog() {
  QByteArray log =
      "Session Time,Indicated Airspeed (knots),Ground Speed (knots),Ground Track (deg),"
      "OAT (deg C),Pressure Altitude (ft)\n";
  for (int i = 0; i <= 60; ++i) log += QByteArray::number(i) + ",100,110,45,10,5000\n";
  return log;
}

// The log as the program must read it, from the file at path named as given.
vestrel::FlightLog readlog(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return vestrel::readflightlog(in, path.toStdString());
}

// The example log's flight as a track: a leg out, then five points of three legs from 60 to
// 130 KIAS at 4500 ft and 45 F; and the pilot's notes of it, each point's start to the second
// on a clock offset hours ahead of UTC, the first point's configuration given.
struct FlownTrack {
  QByteArray track, notes;
};
FlownTrack flowntrackandnotes(vestrel::TrackLayout layout, double offset) {
  const vestrel::FlownLog flight = vestrel::examplelog();
  vestrel::FlownTruth truth;
  FlownTrack flown;
  flown.track = QByteArray::fromStdString(vestrel::flowntrack(flight, layout, &truth));
  flown.notes = "# the pilot's notes\nstart,kias,oat_f,alt_ft,config\n";
  for (std::size_t leg = 1; leg < flight.legs.size(); leg += 3)
    flown.notes += QByteArray::fromStdString(
        vestrel::flown::clocktext(truth.legs[leg][0] + offset * 3600) + "," +
        vestrel::fixedtext(flight.legs[leg].kias, 0, 0) + ",45,4500" +
        (leg == 1 ? ",flaps up, cowl flaps closed\n" : "\n"));
  return flown;
}

// The track at path with its notes, as the program must read them.
vestrel::FlightLog readtracknotes(const QString& path, const QString& notespath, double offset) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  vestrel::FlightLog log = vestrel::readtrack(in, path.toStdString());
  if (notespath.isEmpty()) return log;
  std::ifstream notes(QFile::encodeName(notespath).toStdString(), std::ios::binary);
  const std::string name = QFileInfo(notespath).fileName().toStdString();  // as the test gives it
  vestrel::applynotes(log, vestrel::parsenotes(notes, name), name, offset);
  return log;
}

// The notes of the example in --help.
QByteArray helpnotes(const QByteArray& help) {
  QByteArray notes;
  bool inside = false;
  for (const QByteArray& line : help.split('\n')) {
    if (line.startsWith("Notes of three points")) {
      inside = true;
      continue;
    }
    if (inside && line.isEmpty()) break;
    if (inside) notes += line.mid(2) + '\n';
  }
  return notes;
}

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  // The help explains the card with an example that is itself a good card, and the log with
  // the rules its reader holds.
  void help() {
    const Run r = run(QDir::currentPath(), {QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("Usage: vestrel-card "));
    QVERIFY(r.out.contains("point,leg,kias,gs,track,oat_f,alt_ft"));
    QVERIFY(r.out.contains("three to eight legs a point"));
    const std::string limits = "A card holds at most " + std::to_string(vestrel::cardpointlimit) +
                               " points and " + std::to_string(vestrel::cardbytelimit >> 20) +
                               " MiB, a line at most " + std::to_string(vestrel::cardlinelimit) +
                               " bytes.";
    QVERIFY2(r.out.contains(limits.c_str()), limits.c_str());
    QVERIFY(r.err.isEmpty());
    // The rules for the legs and points of a log, as the reader holds them.
    using vestrel::fixedtext;
    const auto whole = [](double v) { return fixedtext(v, 0, 0); };
    const std::string rules =
        "A leg is flown for at least " + whole(vestrel::FlightLogOptions{}.leastleg) +
        " s (--min-leg) within " + whole(vestrel::legtrackband) + " deg of track, " +
        whole(vestrel::leggsband) + " kt of ground speed, " + whole(vestrel::legiasband) +
        " kt of IAS and " + whole(vestrel::legaltband) +
        " ft of altitude about its running means, wings level within " +
        whole(vestrel::legrollband) + " deg where the log has the bank, at " +
        whole(vestrel::legleastias) + " KIAS or more; a departure of " + whole(vestrel::leggust) +
        " s or more, a gap of over " + whole(vestrel::leggap) +
        " s or a clock going back ends it, a departure where it crossed the band, and opens the "
        "next. A speed point is " +
        std::to_string(vestrel::pointleastlegs) + " to " + std::to_string(vestrel::pointmostlegs) +
        " legs in a row, each starting within " + whole(vestrel::pointgap / 60) +
        " min of the end of the one before and all within " + whole(vestrel::pointspan / 60) +
        " min, their IAS within " + whole(vestrel::pointiasrange) + " kt, altitudes within " +
        whole(vestrel::pointaltrange) + " ft and temperatures within " +
        whole(vestrel::pointoatrange) + " F of each other, three of them on tracks at least " +
        whole(vestrel::closetracks) +
        " deg apart. Magnetic tracks are made true with the log's "
        "own variation where it logs one; a line under the table says whether the wind's "
        "direction is true or magnetic. A log line holds at most " +
        std::to_string(vestrel::loglinelimit) + " bytes, a log at most " +
        std::to_string(vestrel::loglegsmax) + " legs.";
    QVERIFY2(r.out.simplified().contains(rules.c_str()), rules.c_str());
    // And those of a track's fixes.
    const std::string fixes =
        "under " + fixedtext(vestrel::fixshortest, 0, 1) +
        " s after the fix before, or at an impossible speed or off the line of the fixes "
        "either side), is set aside, and the first line counts them. Its steady legs are found "
        "as a log's, held to the ground speed, track and height, on the ground velocity fitted "
        "by least squares to the fixes within " +
        whole(vestrel::trackspan) +
        " s about each (and one either side at least), never between two neighbouring fixes; a "
        "gap of over " +
        whole(vestrel::trackgap) + " s ends a leg, which holds " +
        std::to_string(vestrel::legleastsamples) + " fixes at least";
    QVERIFY2(r.out.simplified().contains(fixes.c_str()), fixes.c_str());
    // Every warning a row may give, in the order of their weight.
    const std::vector<std::string> warnings{"legs disagree",  "leg N suspect",     "N of 4 solved",
                                            "no fit",         "implausible",       "flat tips",
                                            "leg N altitude", "leg N temperature", "leg N airspeed",
                                            "close tracks",   "strong wind",       "solver error"};
    int at = 0;
    for (const std::string& w : warnings) {
      const int found = r.out.simplified().indexOf(("\"" + w).c_str(), at);
      QVERIFY2(found > at, w.c_str());
      at = found;
    }
    const std::string apart = "a leg over " + whole(vestrel::apartaltitude) + " ft, " +
                              whole(vestrel::aparttemperature) + " F or " +
                              whole(vestrel::apartairspeed) + " kt from the median";
    QVERIFY2(r.out.simplified().contains(apart.c_str()), apart.c_str());
    // The notes of a track: their example reads, and the slack and clocks are the reader's.
    const vestrel::PilotNotes notes = vestrel::parsenotes(helpnotes(r.out).toStdString(), "n");
    QCOMPARE(notes.points.size(), std::size_t(3));
    QCOMPARE(notes.points[0].config, std::string("flaps up"));
    const std::string notesrules =
        "the steady legs that begin from its start (a minute before it) until the next row's "
        "start, in a row as a point's legs are, three of them on tracks " +
        whole(vestrel::closetracks) + " deg apart";
    QVERIFY2(r.out.simplified().contains(notesrules.c_str()), notesrules.c_str());
    QCOMPARE(vestrel::noteslack, 60.0);
    const std::string late = "three of them on tracks " + whole(vestrel::closetracks) +
                             " deg apart, the first within " + whole(vestrel::noteslate / 60) +
                             " min of its start";
    QVERIFY2(r.out.simplified().contains(late.c_str()), late.c_str());
    QVERIFY(r.out.simplified().contains("from -14 to 14 (default 0)"));
    QCOMPARE(vestrel::utcoffsetmost, 14.0);
    const std::vector<vestrel::CardRow> rows = reduced(helpexample(r.out));
    QCOMPARE(rows.size(), std::size_t(3));
    for (const vestrel::CardRow& row : rows) {
      QCOMPARE(row.warning, std::string());
      QVERIFY(std::fabs(row.c - vestrel::examplecurve(row.kias)) < 0.5);  // rounded as written
    }
  }

  // The error budget, the curve and the speeds the rule asks for, as given: each +/- the
  // readings' alone where the budget is nothing, and twice the shared part where the probe
  // and the altimeter are twice the defaults; a line as asked; the limit's line with the
  // speeds not flown.
  void calibrationoptions_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("shared");  // the shared part of each point, as the default's
    QTest::addColumn<double>("wind");    // its wind part, likewise
    QTest::addColumn<QByteArrayList>("said");
    QTest::newRow("no budget")
        << QStringList{QStringLiteral("--oat-sd=0"), QStringLiteral("--alt-sd=0"),
                       QStringLiteral("--wind-sd=0")}
        << 0.0 << 0.0
        << QByteArrayList{
               "\ntemperature probe 0 F (alike on every point), the altimeter 0 ft (on "};
    QTest::newRow("twice the probe and the altimeter")
        << QStringList{QStringLiteral("--oat-sd"), QStringLiteral("4"), QStringLiteral("--alt-sd"),
                       QStringLiteral("100")}
        << 2.0 << 1.0
        << QByteArrayList{
               "\ntemperature probe 4 F (alike on every point), the altimeter 100 ft (on "};
    QTest::newRow("a line, and the range the rule asks")
        << QStringList{QStringLiteral("--fit=line"), QStringLiteral("--limit-range=55-150")} << 1.0
        << 1.0
        << QByteArrayList{"(a line, as asked; F of the squared term ",
                          "\n  asked 55 to 150 KIAS: the points do not reach from 55 to 60 nor "
                          "from 130 to 150\n"};
  }
  void calibrationoptions() {
    QFETCH(QStringList, options);
    QFETCH(double, shared);
    QFETCH(double, wind);
    QFETCH(QByteArrayList, said);
    QTemporaryDir folder;
    const auto csvof = [&](const QStringList& more, QByteArray& out) {
      out = run(folder.path(), more + QStringList{QStringLiteral("--csv=out.csv"), examplecardpath})
                .out;
      QByteArrayList rows = contents(folder.filePath(QStringLiteral("out.csv"))).split('\n');
      rows.removeFirst();
      if (!rows.isEmpty()) rows.removeLast();
      return rows;
    };
    QByteArray out, unused;
    const QByteArrayList given = csvof(options, out);
    for (const QByteArray& line : said) QVERIFY2(out.contains(line), out.constData());
    const QByteArrayList defaults = csvof({}, unused);
    QCOMPARE(given.size(), 8);
    for (int i = 0; i < given.size(); ++i) {
      // c_sigma, then after c_fit_sigma the readings', the wind's and the shared parts.
      const QByteArrayList a = given[i].split(','), b = defaults[i].split(',');
      QCOMPARE(a[11].toDouble(), b[11].toDouble());
      QVERIFY(std::fabs(a[12].toDouble() - wind * b[12].toDouble()) < 1e-12);
      QVERIFY(std::fabs(a[13].toDouble() - shared * b[13].toDouble()) < 1e-12);
      const double whole =
          std::sqrt(a[11].toDouble() * a[11].toDouble() + a[12].toDouble() * a[12].toDouble() +
                    a[13].toDouble() * a[13].toDouble());
      QVERIFY(std::fabs(a[3].toDouble() - whole) < 1e-12);
    }
  }

  // Table, CSV and plot from the example card; the outputs in place and nothing beside them.
  void examplecard() {
    QTemporaryDir folder;
    const Run r = run(folder.path(), {QStringLiteral("--csv"), QStringLiteral("out.csv"),
                                      QStringLiteral("--plot=out.svg"), examplecardpath});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const std::vector<vestrel::CardRow> rows = reduced(contents(examplecardpath));
    QCOMPARE(rows.size(), std::size_t(8));
    QCOMPARE(r.out.toStdString(), calibration(rows));
    QCOMPARE(contents(folder.filePath(QStringLiteral("out.csv"))).toStdString(),
             vestrel::cardcsv(rows));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("out.csv"), QStringLiteral("out.svg")}));
  }

  // The example card's temperatures taken as a panel gauge's: its points reduced at the air's
  // temperature, the ram rise taken off said under the fit; a log's column as the log's option
  // says, and as the air's whatever the cards' say.
  void indicatedoat() {
    QTemporaryDir folder;
    const Run r = run(folder.path(), {QStringLiteral("--oat"), QStringLiteral("indicated"),
                                      QStringLiteral("--recovery=0.75"), examplecardpath});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const std::vector<vestrel::CardRow> rows =
        vestrel::reducecard(vestrel::parsecard(contents(examplecardpath).toStdString(), "card.csv"),
                            {}, {vestrel::OatReading::indicated, 0.75});
    QCOMPARE(r.out.toStdString(),
             calibration(rows,
                         "Typed OAT taken as indicated: the ram rise, 0.8 to 3.3 F, taken "
                         "off (recovery 0.75).\n"));
    QVERIFY(rows.front().c > reduced(contents(examplecardpath)).front().c);
    const Run logged = run(folder.path(), {QStringLiteral("--log-oat=indicated"), examplelogpath});
    QCOMPARE(logged.status, 0);
    QVERIFY(
        logged.out.contains("\nLogged OAT taken as indicated: the ram rise, 0.9 to 3.5 F, taken "
                            "off (recovery 0.80).\n"));
    const Run both =
        run(folder.path(), {QStringLiteral("--oat=indicated"), examplelogpath, examplecardpath});
    QCOMPARE(both.status, 0);
    QVERIFY(
        both.out.contains("\nTyped OAT taken as indicated: the ram rise, 0.8 to 3.5 F, taken "
                          "off (recovery 0.80).\n"));
  }

  void badinput_data() {
    QTest::addColumn<QByteArray>("card");  // written as card.csv; empty: no card file
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    const QStringList outputs{QStringLiteral("--csv"), QStringLiteral("out.csv"),
                              QStringLiteral("--plot"), QStringLiteral("out.png")};
    const QString card = QStringLiteral("card.csv");
    QTest::newRow("not a number") << QByteArray(goodcard).replace("240", "2A0")
                                  << outputs + QStringList(card)
                                  << QByteArray("card.csv:4:11: track '2A0' is not a number\n");
    QTest::newRow("two legs") << goodcard.left(goodcard.lastIndexOf("1,3")) << QStringList(card)
                              << QByteArray(
                                     "card.csv:2: point 1 has 2 legs: a point needs 3 to 8\n");
    QTest::newRow("three faults")
        << QByteArray(goodcard).replace("1,1,70,85,9", "1,1,7O,85,9").replace(",111,", ",,") +
               "2,1,70,85,9,45,4500\n"
        << outputs + QStringList(card)
        << QByteArray(
               "card.csv:2:5: kias '7O' is not a number\n"
               "card.csv:3:11: track is empty\n"
               "card.csv:5: point 2 has 1 leg: a point needs 3 to 8\n");
    QTest::newRow("escape in a field")
        << QByteArray(goodcard).replace("240", "\x1b]0;owned\x07\x1b[2J") << QStringList(card)
        << QByteArray("card.csv:4:11: track '\\x1b]0;owned\\x07\\x1b[2J' is not a number\n");
    const QByteArray notread =
        "card.csv: not a Garmin data log, a Dynon SkyView data log, a GPS track (GPX, KML or NMEA "
        "0183) or a test card: it looks like ";
    QByteArray utf16("\xff\xfe");
    for (const char ch : goodcard) utf16 += QByteArray(1, ch) + QByteArray(1, '\0');
    QTest::newRow("UTF-16") << utf16 << QStringList(card)
                            << notread + "UTF-16 text: save it as UTF-8\n";
    QTest::newRow("CR line ends")
        << QByteArray(goodcard).replace('\n', '\r') << QStringList(card)
        << notread +
               "text whose lines end in CR alone (an old Mac file): save it with LF line "
               "ends\n";
    QByteArray logutf16;
    for (const char ch : steadylog()) logutf16 += QByteArray(1, ch) + QByteArray(1, '\0');
    QTest::newRow("log in UTF-16 without a mark")
        << logutf16 << QStringList(card) << notread + "UTF-16 text: save it as UTF-8\n";
    QTest::newRow("log with CR line ends")
        << QByteArray(steadylog()).replace('\n', '\r') << QStringList(card)
        << notread +
               "text whose lines end in CR alone (an old Mac file): save it with LF line "
               "ends\n";
    // A track, whatever its name: told from its content, and read.
    QTest::newRow("a track without a point")
        << QByteArray("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n") << QStringList(card)
        << QByteArray(
               "card.csv:2: no track point (trkpt): a GPX file of waypoints or routes holds no "
               "track\n");
    QTest::newRow("XML of another kind")
        << QByteArray("<?xml version=\"1.0\"?>\n<svg width=\"1\">\n") << QStringList(card)
        << notread + "XML of another kind (<svg>)\n";
    QTest::newRow("a card's notes")
        << goodcard << QStringList({QStringLiteral("--notes"), QStringLiteral("notes.csv"), card})
        << QByteArray("vestrel-card: --notes is for a GPS track, and 'card.csv' is a test card\n");
    QTest::newRow("a log's notes")
        << steadylog()
        << QStringList(
               {QStringLiteral("--notes=notes.csv"), QStringLiteral("--utc-offset=-5"), card})
        << QByteArray(
               "vestrel-card: --notes is for a GPS track, and 'card.csv' is a data log, whose legs "
               "have their own airspeed\n");
    QTest::newRow("a UTC offset without notes")
        << steadylog() << QStringList({QStringLiteral("--utc-offset"), QStringLiteral("2"), card})
        << "vestrel-card: --utc-offset sets the clock of the --notes\n" + usage;
    QTest::newRow("a UTC offset past the world's")
        << steadylog()
        << QStringList({QStringLiteral("--notes"), QStringLiteral("notes.csv"),
                        QStringLiteral("--utc-offset"), QStringLiteral("-14.5"), card})
        << "vestrel-card: --utc-offset wants the hours the notes' clock is ahead of UTC, from -14 "
           "to 14: '-14.5'\n" +
               usage;
    QTest::newRow("endless bytes")
        << goodcard << outputs + QStringList(QStringLiteral("/dev/zero"))
        << QByteArray(
               "/dev/zero: not a Garmin data log, a Dynon SkyView data log, a GPS track (GPX, KML "
               "or NMEA 0183) or a test card: it looks like binary data\n");
    QTest::newRow("an empty file") << goodcard << outputs + QStringList(QStringLiteral("/dev/null"))
                                   << QByteArray("/dev/null: the file is empty\n");
    QTest::newRow("card is a folder") << goodcard << outputs + QStringList(QStringLiteral("."))
                                      << QByteArray(".: cannot read: Is a directory\n");
    QTest::newRow("output is the card")
        << goodcard << QStringList({QStringLiteral("--csv"), card, card})
        << QByteArray(
               "vestrel-card: --csv 'card.csv' is the card itself: it would replace the card\n");
    QTest::newRow("output is a folder")
        << goodcard << QStringList({QStringLiteral("--csv"), QStringLiteral("."), card})
        << QByteArray("vestrel-card: --csv '.' is a folder\n");
    QTest::newRow("both outputs one file")
        << goodcard
        << QStringList({QStringLiteral("--csv"), QStringLiteral("both.png"),
                        QStringLiteral("--plot"), QStringLiteral("both.png"), card})
        << QByteArray("vestrel-card: --csv and --plot name one file: 'both.png'\n");
    QTest::newRow("both outputs one file by two names")
        << goodcard
        << QStringList({QStringLiteral("--csv"), QStringLiteral("out.svg"),
                        QStringLiteral("--plot"), QStringLiteral("./out.svg"), card})
        << QByteArray("vestrel-card: --csv and --plot name one file: './out.svg'\n");
    QTest::newRow("no card file") << QByteArray() << outputs + QStringList(card)
                                  << QByteArray(
                                         "card.csv: cannot read: No such file or "
                                         "directory\n");
    QTest::newRow("unknown option")
        << goodcard << QStringList({QStringLiteral("--pdf"), QStringLiteral("out.pdf"), card})
        << "vestrel-card: unknown option '--pdf'\n" + usage;
    QTest::newRow("plot kind")
        << goodcard << QStringList({QStringLiteral("--plot"), QStringLiteral("out.pdf"), card})
        << "vestrel-card: --plot writes a .svg or a .png file: 'out.pdf'\n" + usage;
    QTest::newRow("plot size")
        << goodcard
        << outputs + QStringList({QStringLiteral("--size"), QStringLiteral("80x50"), card})
        << "vestrel-card: --size wants WIDTHxHEIGHT in px, from 240x160 to 8000x8000: '80x50'\n" +
               usage;
    QTest::newRow("plot size too large")
        << goodcard
        << outputs + QStringList({QStringLiteral("--size"), QStringLiteral("8001x500"), card})
        << "vestrel-card: --size wants WIDTHxHEIGHT in px, from 240x160 to 8000x8000: "
           "'8001x500'\n" +
               usage;
    QTest::newRow("plot size past int")  // once read as 800x500
        << goodcard
        << outputs + QStringList({QStringLiteral("--size"), QStringLiteral("4294968096x500"), card})
        << "vestrel-card: --size wants WIDTHxHEIGHT in px, from 240x160 to 8000x8000: "
           "'4294968096x500'\n" +
               usage;
    QTest::newRow("no card") << goodcard << outputs
                             << "vestrel-card: no card, log or track given\n" + usage;
    QTest::newRow("one card twice")
        << goodcard << QStringList({card, QStringLiteral("./card.csv")})
        << QByteArray(
               "vestrel-card: 'card.csv' and './card.csv' name one file: its points would count "
               "twice\n");
    // A log, whatever its name: told from its content.
    QTest::newRow("log without a temperature")
        << QByteArray(steadylog()).replace("OAT (deg C)", "Oil Temp (deg C)")
        << outputs + QStringList(card)
        << QByteArray(
               "card.csv:1: no column of outside air temperature; the columns found: Session "
               "Time, Indicated Airspeed, Ground Speed, Ground Track, Oil Temp, Pressure "
               "Altitude\n");
    QTest::newRow("log's legs written over it")
        << steadylog() << QStringList({QStringLiteral("--legs"), card, card})
        << QByteArray(
               "vestrel-card: --legs 'card.csv' is the log itself: it would replace the log\n");
    QTest::newRow("log's legs and table one file")
        << steadylog()
        << QStringList({QStringLiteral("--csv"), QStringLiteral("out.csv"),
                        QStringLiteral("--legs=out.csv"), card})
        << QByteArray("vestrel-card: --csv and --legs name one file: 'out.csv'\n");
    QTest::newRow("log's two plots one file by two names")
        << steadylog()
        << QStringList({QStringLiteral("--legs-plot"), QStringLiteral("p.svg"),
                        QStringLiteral("--plot"), QStringLiteral("./p.svg"), card})
        << QByteArray("vestrel-card: --plot and --legs-plot name one file: 'p.svg'\n");
    QTest::newRow("a card's legs")
        << goodcard << QStringList({QStringLiteral("--legs"), QStringLiteral("legs.csv"), card})
        << QByteArray(
               "vestrel-card: --legs is for a data log or a GPS track, and 'card.csv' is a test "
               "card\n");
    QTest::newRow("a card's shortest leg")
        << goodcard << QStringList({QStringLiteral("--min-leg=20"), card})
        << QByteArray(
               "vestrel-card: --min-leg is for a data log or a GPS track, and 'card.csv' is a "
               "test card\n");
    QTest::newRow("shortest leg")
        << steadylog() << QStringList({QStringLiteral("--min-leg"), QStringLiteral("0.5"), card})
        << "vestrel-card: --min-leg wants the shortest leg in seconds, from 1 to 3600: '0.5'\n" +
               usage;
    QTest::newRow("legs plot kind")
        << steadylog()
        << QStringList({QStringLiteral("--legs-plot"), QStringLiteral("p.jpg"), card})
        << "vestrel-card: --legs-plot writes a .svg or a .png file: 'p.jpg'\n" + usage;
    QTest::newRow("size without a plot")
        << steadylog() << QStringList({QStringLiteral("--size=640x400"), card})
        << "vestrel-card: --size sizes a --plot or a --legs-plot\n" + usage;
    // The options of several files, configurations and the report.
    QTest::newRow("legs of two files")
        << steadylog() << QStringList({QStringLiteral("--legs-plot=p.svg"), card, examplelogpath})
        << "vestrel-card: --legs-plot is for one data log or GPS track given alone, and 2 files "
           "are given\n" +
               usage;
    QTest::newRow("a card's configuration")
        << goodcard << QStringList({QStringLiteral("--config"), QStringLiteral("flaps up"), card})
        << QByteArray(
               "vestrel-card: --config is for a data log or a GPS track, and 'card.csv' is a test "
               "card\n");
    QTest::newRow("a configuration too long")
        << steadylog()
        << QStringList({QStringLiteral("--config"), QString(41, QLatin1Char('x')), card})
        << "vestrel-card: --config '" + QByteArray(40, 'x') +
               "... (41 characters)' is longer than 40 characters\n" + usage;
    QTest::newRow("a configuration of blanks")
        << steadylog() << QStringList({QStringLiteral("--config=  "), card})
        << "vestrel-card: --config needs a value\n" + usage;
    QTest::newRow("report kind")
        << goodcard << QStringList({QStringLiteral("--report"), QStringLiteral("out.png"), card})
        << "vestrel-card: --report writes a .pdf file: 'out.png'\n" + usage;
    QTest::newRow("title without a report")
        << goodcard << QStringList({QStringLiteral("--title=N12345"), card})
        << "vestrel-card: --title names the --report or the --plan\n" + usage;
    QTest::newRow("paper without a report")
        << goodcard << QStringList({QStringLiteral("--paper=a4"), card})
        << "vestrel-card: --paper sizes the --report or the --plan\n" + usage;
    QTest::newRow("paper of no size")
        << goodcard
        << QStringList({QStringLiteral("--report=r.pdf"), QStringLiteral("--paper=legal"), card})
        << "vestrel-card: --paper wants a4, letter, a5 or half-letter: 'legal'\n" + usage;
    // The paperwork: the airplane's identity and the kneeboard card.
    QTest::newRow("an aircraft without a report")
        << goodcard << QStringList({QStringLiteral("--aircraft=N12345"), card})
        << "vestrel-card: --aircraft names the airplane of the --report or the --plan\n" + usage;
    QTest::newRow("a type turned around")
        << goodcard
        << QStringList({QStringLiteral("--report=r.pdf"), QStringLiteral("--type=RV\u202e7"), card})
        << "vestrel-card: --type 'RV\\xe2\\x80\\xae7' holds the bidirectional control U+202E\n" +
               usage;
    QTest::newRow("a pilot's name too long")
        << goodcard
        << QStringList({QStringLiteral("--report=r.pdf"),
                        QStringLiteral("--pilot=") + QString(61, QLatin1Char('x')), card})
        << "vestrel-card: --pilot '" + QByteArray(40, 'x') +
               "... (61 characters)' is longer than 60 characters\n" + usage;
    QTest::newRow("an observer of blanks")
        << goodcard
        << QStringList({QStringLiteral("--report=r.pdf"), QStringLiteral("--observer= "), card})
        << "vestrel-card: --observer needs a value\n" + usage;
    QTest::newRow("a report on A5")
        << goodcard
        << QStringList({QStringLiteral("--report=r.pdf"), QStringLiteral("--paper=A5"), card})
        << "vestrel-card: --paper a5 and half-letter size the --plan: a report is A4 or Letter\n" +
               usage;
    QTest::newRow("a plan of a card")
        << goodcard << QStringList({QStringLiteral("--plan=p.pdf"), card})
        << "vestrel-card: --plan writes a kneeboard card for a flight to come, and reads no file: "
           "'card.csv' is given\n" +
               usage;
    QTest::newRow("a plan's kind") << QByteArray() << QStringList({QStringLiteral("--plan=p.png")})
                                   << "vestrel-card: --plan writes a .pdf file: 'p.png'\n" + usage;
    QTest::newRow("a plan card's kind")
        << QByteArray()
        << QStringList({QStringLiteral("--plan=p.pdf"), QStringLiteral("--plan-card=p.txt")})
        << "vestrel-card: --plan-card writes a .csv file: 'p.txt'\n" + usage;
    QTest::newRow("speeds without a plan")
        << goodcard << QStringList({QStringLiteral("--speeds=60,70"), card})
        << "vestrel-card: --speeds plans the --plan\n" + usage;
    const QByteArray speeds =
        "vestrel-card: --speeds wants indicated airspeeds between commas (60,70,80), each above 0 "
        "and at most 999.9, at most 24 of them: '";
    QStringList many;
    for (int i = 0; i < 25; ++i) many << QString::number(60 + i);
    for (const QString& bad : {QStringLiteral("60,,70"), QStringLiteral("60,0"),
                               QStringLiteral("sixty"), many.join(QLatin1Char(','))})
      QTest::newRow(qPrintable(QStringLiteral("speeds %1").arg(bad.left(12))))
          << QByteArray()
          << QStringList({QStringLiteral("--plan=p.pdf"), QStringLiteral("--speeds=") + bad})
          << speeds + vestrel::shownfield(bad.toStdString()).c_str() + "'\n" + usage;
    QTest::newRow("plan legs of five")
        << QByteArray()
        << QStringList({QStringLiteral("--plan=p.pdf"), QStringLiteral("--plan-legs=5")})
        << "vestrel-card: --plan-legs wants 3 (tracks 120 deg apart) or 4 (a box): '5'\n" + usage;
    for (const char* bad : {"400/15", "240", "240/-1", "/15"})
      QTest::newRow(qPrintable(QStringLiteral("wind %1").arg(QLatin1String(bad))))
          << QByteArray()
          << QStringList({QStringLiteral("--plan=p.pdf"),
                          QStringLiteral("--wind=%1").arg(QLatin1String(bad))})
          << "vestrel-card: --wind wants the wind as DIR/SPEED (240/15): the direction it blows "
             "from, 0 to 360 deg, and its speed, 0 to 999.9: '" +
                 QByteArray(bad) + "'\n" + usage;
    QTest::newRow("a plan with a table")
        << QByteArray()
        << QStringList({QStringLiteral("--plan=p.pdf"), QStringLiteral("--table=t.csv")})
        << "vestrel-card: --table is not for the --plan, which reads no file\n" + usage;
    QTest::newRow("a plan's legs as a log's")
        << QByteArray() << QStringList({QStringLiteral("--plan=p.pdf"), QStringLiteral("--legs=3")})
        << "vestrel-card: --legs writes a log's legs as a card: the plan's legs are --plan-legs "
           "3|4\n" +
               usage;
    QTest::newRow("a plan's card over one typed in")
        << QByteArray() << QStringList({QStringLiteral("--plan=out.pdf")})
        << QByteArray(
               "vestrel-card: --plan's empty test card 'out.csv' is there already, and may hold a "
               "flight typed in: move it, or name another with --plan-card\n");
    // An option given twice: the last of them would be taken silently.
    QTest::newRow("a CSV twice")
        << goodcard
        << QStringList({QStringLiteral("--csv"), QStringLiteral("a.csv"), QStringLiteral("--csv"),
                        QStringLiteral("b.csv"), card})
        << QByteArray("vestrel-card: --csv is given twice, 'a.csv' and 'b.csv': give it once\n");
    QTest::newRow("notes twice")
        << goodcard
        << QStringList({QStringLiteral("--notes=x.csv"), QStringLiteral("--notes"),
                        QStringLiteral("y\x1b[2J.csv"), card})
        << QByteArray(
               "vestrel-card: --notes is given twice, 'x.csv' and 'y\\x1b[2J.csv': give it once\n");
    QTest::newRow("a size twice, the same")
        << goodcard
        << QStringList({QStringLiteral("--plot=p.svg"), QStringLiteral("--size=300x200"),
                        QStringLiteral("--size=300x200"), card})
        << QByteArray(
               "vestrel-card: --size is given twice, '300x200' and '300x200': give it once\n");
    // Text that turns the text around it, and a configuration a spreadsheet would run.
    QTest::newRow("a configuration turned around")
        << steadylog()
        << QStringList({QStringLiteral("--config"), QStringLiteral("flaps \u202e02"), card})
        << "vestrel-card: --config 'flaps \\xe2\\x80\\xae02' holds the bidirectional control "
           "U+202E\n" +
               usage;
    QTest::newRow("a title turned around")
        << goodcard
        << QStringList(
               {QStringLiteral("--report=r.pdf"), QStringLiteral("--title=N1\u202e2"), card})
        << "vestrel-card: --title 'N1\\xe2\\x80\\xae2' holds the bidirectional control U+202E\n" +
               usage;
    QTest::newRow("a configuration of a formula")
        << steadylog() << QStringList({QStringLiteral("--config=-cmd|' /C calc'!A0"), card})
        << "vestrel-card: --config '-cmd|' /C calc'!A0' begins with '-', which a spreadsheet "
           "takes for a formula\n" +
               usage;
    QTest::newRow("a temperature of no reading")
        << goodcard << QStringList({QStringLiteral("--oat=total"), card})
        << "vestrel-card: --oat wants static or indicated: 'total'\n" + usage;
    QTest::newRow("a recovery past the whole rise")
        << goodcard
        << QStringList({QStringLiteral("--oat=indicated"), QStringLiteral("--recovery=1.5"), card})
        << "vestrel-card: --recovery wants the share of the ram rise the temperature probe reads, "
           "from 0 to 1: '1.5'\n" +
               usage;
    QTest::newRow("a recovery of no probe")
        << goodcard << QStringList({QStringLiteral("--recovery"), QStringLiteral("0.9"), card})
        << "vestrel-card: --recovery is the share of the ram rise an indicated temperature holds: "
           "give --oat indicated or --log-oat indicated\n" +
               usage;
    QTest::newRow("a log's typed temperatures")
        << steadylog() << QStringList({QStringLiteral("--oat=indicated"), card})
        << QByteArray(
               "vestrel-card: --oat is for the temperatures typed on a test card or in a track's "
               "notes, and 'card.csv' is a data log, whose OAT column is the air's temperature "
               "from its air-data computer (--log-oat)\n");
    QTest::newRow("a card's logged temperatures")
        << goodcard << QStringList({QStringLiteral("--log-oat=indicated"), card})
        << QByteArray(
               "vestrel-card: --log-oat is for a data log's OAT column, and 'card.csv' is a test "
               "card, whose temperatures are typed (--oat)\n");
    QTest::newRow("logged temperatures of two cards")
        << goodcard << QStringList({QStringLiteral("--log-oat=static"), card, examplecardpath})
        << QByteArray(
               "vestrel-card: --log-oat is for a data log's OAT column, and none of the 2 files "
               "is one\n");
    QTest::newRow("title not text")
        << goodcard
        << QStringList(
               {QStringLiteral("--report=r.pdf"), QStringLiteral("--title=N1\x1b[2J"), card})
        << "vestrel-card: --title 'N1\\x1b[2J' holds a control character\n" + usage;
    QTest::newRow("a probe's sigma below nothing")
        << goodcard << QStringList({QStringLiteral("--oat-sd=-1"), card})
        << "vestrel-card: --oat-sd wants the one sigma of the temperature probe's error, in the "
           "card's temperature unit, from 0 to 20: '-1'\n" +
               usage;
    QTest::newRow("an altimeter's sigma past the most")
        << goodcard << QStringList({QStringLiteral("--alt-sd"), QStringLiteral("1001"), card})
        << "vestrel-card: --alt-sd wants the one sigma of the altimeter's error, in the card's "
           "altitude unit, from 0 to 1000: '1001'\n" +
               usage;
    QTest::newRow("a wind's drift not a number")
        << goodcard << QStringList({QStringLiteral("--wind-sd=one"), card})
        << "vestrel-card: --wind-sd wants the one sigma of the wind's drift over a point's legs, "
           "each way, in the card's ground speed unit, from 0 to 20: 'one'\n" +
               usage;
    QTest::newRow("a curve of no kind")
        << goodcard << QStringList({QStringLiteral("--fit=cubic"), card})
        << "vestrel-card: --fit wants line or auto: 'cubic'\n" + usage;
    const QByteArray range =
        "indicated airspeeds in the card's unit from 0 to 999.9, LOW below HIGH: '";
    for (const char* bad : {"150-55", "55", "55-", "-55-150", "flaps=", "=55-150", "55-1000"})
      QTest::newRow(qPrintable(QStringLiteral("limit range %1").arg(QLatin1String(bad))))
          << goodcard
          << QStringList({QStringLiteral("--limit-range=%1").arg(QLatin1String(bad)), card})
          << "vestrel-card: --limit-range wants [CONFIG=]LOW-HIGH, " + range + bad + "'\n" + usage;
    QTest::newRow("a limit range given twice")
        << goodcard
        << QStringList({QStringLiteral("--limit-range=flaps 20=50-100"),
                        QStringLiteral("--limit-range"), QStringLiteral("flaps 20 =55-90"), card})
        << "vestrel-card: --limit-range names 'flaps 20' twice\n" + usage;
    // The trend's options: refused without it, and those of one calibration with it.
    const QByteArray dated = "# date: 2024-05-04\n" + goodcard;
    const QStringList trend{QStringLiteral("--trend"), QStringLiteral("t.csv")};
    QTest::newRow("a trend's chart without the trend")
        << dated << QStringList({QStringLiteral("--trend-plot=t.svg"), card})
        << "vestrel-card: --trend-plot is for the --trend of the airframes over months\n" + usage;
    QTest::newRow("an airframe without the trend")
        << dated << QStringList({QStringLiteral("--airframe=N1"), card})
        << "vestrel-card: --airframe is for the --trend of the airframes over months\n" + usage;
    QTest::newRow("a trend with one calibration's CSV")
        << dated << trend + outputs + QStringList(card)
        << "vestrel-card: --csv is of one calibration, and --trend charts each airframe's "
           "flights: give it in a run of its own\n" +
               usage;
    QTest::newRow("a trend's chart of no picture")
        << dated << trend + QStringList({QStringLiteral("--trend-plot=t.pdf"), card})
        << "vestrel-card: --trend-plot writes a .svg or a .png file: 't.pdf'\n" + usage;
    QTest::newRow("a reference of no speed")
        << dated << trend + QStringList({QStringLiteral("--reference=0"), card})
        << "vestrel-card: --reference wants the reference speed in KIAS, above 0 to 999.9: '0'\n" +
               usage;
    QTest::newRow("work on no date")
        << dated << trend + QStringList({QStringLiteral("--since=N1=2024-13-01"), card})
        << "vestrel-card: --since wants [AIRFRAME=]DATE, the date YYYY-MM-DD: 'N1=2024-13-01'\n" +
               usage;
    QTest::newRow("an airframe turned around")
        << dated << trend + QStringList({QStringLiteral("--airframe=N1\u202e2"), card})
        << "vestrel-card: --airframe 'N1\\xe2\\x80\\xae2' holds the bidirectional control "
           "U+202E\n" +
               usage;
    QTest::newRow("a card of no date in a trend")
        << goodcard << trend + QStringList(card)
        << QByteArray(
               "vestrel-card: card.csv: no date flown (a log's clock, a card's \"# date: "
               "YYYY-MM-DD\"): a trend needs the date of every flight with speed points\n");
  }
  // Exit status 2, the one message, and nothing written: an earlier output stays as it was.
  void badinput() {
    QFETCH(QByteArray, card);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir folder;
    QStringList files{QStringLiteral("out.csv")};
    write(folder.filePath(QStringLiteral("out.csv")), "earlier\n");
    if (!card.isEmpty()) {
      write(folder.filePath(QStringLiteral("card.csv")), card);
      files.prepend(QStringLiteral("card.csv"));
    }
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, message);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(contents(folder.filePath(QStringLiteral("out.csv"))), QByteArray("earlier\n"));
    if (!card.isEmpty()) QCOMPARE(contents(folder.filePath(QStringLiteral("card.csv"))), card);
  }

  // Two outputs through a link to a file not made yet are one file: refused, nothing made.
  void danglinglink() {
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("card.csv")), goodcard);
    QVERIFY(QFile::link(QStringLiteral("out.svg"), folder.filePath(QStringLiteral("alias.csv"))));
    const Run r = run(folder.path(), {QStringLiteral("--csv"), QStringLiteral("alias.csv"),
                                      QStringLiteral("--plot"), QStringLiteral("out.svg"),
                                      QStringLiteral("card.csv")});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QByteArray("vestrel-card: --csv and --plot name one file: 'out.svg'\n"));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("out.svg"))));
  }

  // An output that cannot be written: exit status 1, and the other output is not written.
  void cannotwrite() {
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("card.csv")), goodcard);
    const Run r = run(folder.path(),
                      {QStringLiteral("--plot"), QStringLiteral("out.png"), QStringLiteral("--csv"),
                       QStringLiteral("nofolder/out.csv"), QStringLiteral("card.csv")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith("vestrel-card: nofolder/out.csv: cannot write: "), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList(QStringLiteral("card.csv")));
  }

  void flowntwice_data() {
    QTest::addColumn<QString>("plot");  // empty: none
    QTest::newRow("table") << QString();
    QTest::newRow("svg") << QStringLiteral("plot.svg");
    QTest::newRow("png") << QStringLiteral("plot.png");
  }
  // One speed point flown twice, its legs' airspeeds of one mean that their deviations round
  // apart: the two mean indicated airspeeds differ in the last bit. No fit, and a plot of
  // ordinary size, soon.
  void flowntwice() {
    QFETCH(QString, plot);
    QTemporaryDir folder;
    const QByteArray card =
        "point,leg,kias,gs,track,oat_f,alt_ft\n"
        "1,1,124.6,134,6,45,4500\n1,2,125.6,142,86,45,4500\n1,3,124.6,123,174,45,4500\n"
        "2,1,124.4,134,6,45,4500\n2,2,124.2,142,86,45,4500\n2,3,126.2,123,174,45,4500\n";
    write(folder.filePath(QStringLiteral("card.csv")), card);
    QStringList arguments{QStringLiteral("card.csv")};
    if (!plot.isEmpty()) arguments << QStringLiteral("--plot") << plot;
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const std::vector<vestrel::CardRow> rows = reduced(card);
    QVERIFY(rows[0].kias != rows[1].kias);  // the case itself
    QCOMPARE(r.out.toStdString(), calibration(rows));
    QVERIFY(r.out.contains("\nNo fit: "));
    if (plot.isEmpty()) return;
    const QFileInfo file(folder.filePath(plot));
    QVERIFY(file.size() > 1000);
    QVERIFY2(file.size() < 100000, qPrintable(QString::number(file.size())));
  }

  void writefails_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    QTest::newRow("csv") << QStringLiteral("--csv") << QStringLiteral("out.csv");
    QTest::newRow("svg") << QStringLiteral("--plot") << QStringLiteral("out.svg");
    QTest::newRow("png") << QStringLiteral("--plot") << QStringLiteral("out.png");
  }
  // A write that fails part of the way (a file size limit here; a full disk fails so too):
  // exit status 1, the old file as it was and nothing left beside it.
  void writefails() {
    QFETCH(QString, option);
    QFETCH(QString, name);
    QTemporaryDir folder;
    write(folder.filePath(name), "earlier\n");
    const Run r = run(folder.path(), {option, name, examplecardpath}, {},
                      QStringLiteral("ulimit -f 1; exec \"$0\" \"$@\""));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, "vestrel-card: " + name.toUtf8() + ": cannot write: File too large\n");
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList(name));
    QCOMPARE(contents(folder.filePath(name)), QByteArray("earlier\n"));
  }

  // A device is written where it is, never replaced: one that takes everything, and one
  // that fails, when the regular file beside it is not written either.
  void devices() {
    QTemporaryDir folder;
    const QString null = device(folder, QStringLiteral("null"), 3);
    const QString full = device(folder, QStringLiteral("full"), 7);
    if (null.isEmpty() || full.isEmpty()) QSKIP("no device node of our own can be made here");
    Run r = run(folder.path(), {QStringLiteral("--csv"), null, examplecardpath});
    QCOMPARE(r.status, 0);
    QCOMPARE(kind(null), mode_t(S_IFCHR));

    const QString png = QStringLiteral("out.png");
    r = run(folder.path(),
            {QStringLiteral("--csv"), full, QStringLiteral("--plot"), png, examplecardpath});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, "vestrel-card: " + full.toUtf8() + ": cannot write: No space left on device\n");
    QCOMPARE(kind(full), mode_t(S_IFCHR));
    QVERIFY(!QFile::exists(folder.filePath(png)));
  }

  // A FIFO is written where it is when something reads it, and refused, not waited on,
  // when nothing does.
  void fifo() {
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Run r = run(folder.path(), {QStringLiteral("--csv"), fifo, examplecardpath});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err,
             "vestrel-card: " + fifo.toUtf8() + ": cannot write: a FIFO that nothing reads\n");
    QCOMPARE(kind(fifo), mode_t(S_IFIFO));

    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    r = run(folder.path(), {QStringLiteral("--csv"), fifo, examplecardpath});
    const std::string csv = vestrel::cardcsv(reduced(contents(examplecardpath)));
    std::string got(csv.size() + 1, '\0');
    got.resize(std::max<ssize_t>(0, ::read(reader, got.data(), got.size())));
    ::close(reader);
    QCOMPARE(r.status, 0);
    QCOMPARE(got, csv);
    QCOMPARE(kind(fifo), mode_t(S_IFIFO));
  }

  // Standard output is a pipe here: the CSV and then the table go down it.
  void csvonstandardoutput() {
    const Run r = run(QDir::currentPath(), {QStringLiteral("--csv=/dev/stdout"), examplecardpath});
    QCOMPARE(r.status, 0);
    const std::vector<vestrel::CardRow> rows = reduced(contents(examplecardpath));
    QCOMPARE(r.out.toStdString(), vestrel::cardcsv(rows) + calibration(rows));
  }

  void socket() {
    QTemporaryDir folder;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QString path = folder.filePath(QStringLiteral("socket.csv"));
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const Run r = run(folder.path(), {QStringLiteral("--csv=socket.csv"), examplecardpath});
    ::close(listener);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QByteArray("vestrel-card: --csv 'socket.csv' is neither a regular file, a FIFO "
                               "nor a character device\n"));
    QCOMPARE(kind(path), mode_t(S_IFSOCK));
  }

  void outputisthecard_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("symbolic link")
        << QStringLiteral("symlink") << goodcard
        << QByteArray(
               "vestrel-card: --csv 'out.csv' is the card itself: it would replace the card\n");
    QTest::newRow("hard link")
        << QStringLiteral("link") << goodcard
        << QByteArray(
               "vestrel-card: --csv 'out.csv' is the card itself: it would replace the card\n");
    QTest::newRow("standard output appends to the card")
        << QStringLiteral("stdout") << goodcard
        << QByteArray(
               "vestrel-card: standard output is the card itself: the table would replace it\n");
    QTest::newRow("standard output appends to the csv")
        << QStringLiteral("stdout csv") << goodcard
        << QByteArray(
               "vestrel-card: standard output is the file of --csv: the table would be lost\n");
    QTest::newRow("a log by a hard link")
        << QStringLiteral("link") << steadylog()
        << QByteArray(
               "vestrel-card: --csv 'out.csv' is the log itself: it would replace the log\n");
    QTest::newRow("standard output appends to the log")
        << QStringLiteral("stdout") << steadylog()
        << QByteArray(
               "vestrel-card: standard output is the log itself: the table would replace it\n");
  }
  // The card or log reached by another name, or as standard output, is refused before it is
  // read.
  void outputisthecard() {
    QFETCH(QString, how);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);
    QTemporaryDir folder;
    const QString card = folder.filePath(QStringLiteral("card.csv"));
    const QString out = folder.filePath(QStringLiteral("out.csv"));
    write(card, input);
    if (how == QLatin1String("symlink")) QVERIFY(QFile::link(QStringLiteral("card.csv"), out));
    if (how == QLatin1String("link"))
      QCOMPARE(::link(QFile::encodeName(card).constData(), QFile::encodeName(out).constData()), 0);
    if (how == QLatin1String("stdout csv")) write(out, "earlier\n");
    const QString appendto = how == QLatin1String("stdout") ? card : out;
    const Run r = run(folder.path(), {QStringLiteral("--csv"), QStringLiteral("out.csv"), card},
                      [&](QProcess& p) {
                        if (how.startsWith(QLatin1String("stdout")))
                          p.setStandardOutputFile(appendto, QIODevice::Append);
                      });
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, message);
    QCOMPARE(contents(card), input);
    QCOMPARE(QFileInfo(out).isSymLink(), how == QLatin1String("symlink"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             how == QLatin1String("stdout") ? 1 : 2);
  }

  void standardoutput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("script");  // empty: to /dev/full
    QTest::addColumn<QByteArray>("message");
    const QStringList card{QStringLiteral("--csv"), QStringLiteral("out.csv"), examplecardpath};
    const QStringList help{QStringLiteral("--help")};
    const QString closed = QStringLiteral("exec \"$0\" \"$@\" >&-");
    const QByteArray full =
        "vestrel-card: standard output: cannot write: No space left on device\n";
    const QByteArray bad = "vestrel-card: standard output: cannot write: Bad file descriptor\n";
    QTest::newRow("table, full") << card << QString() << full;
    QTest::newRow("table, closed") << card << closed << bad;
    QTest::newRow("help, full") << help << QString() << full;
    QTest::newRow("help, closed") << help << closed << bad;
  }
  // A table or help that cannot be written is a failure; a closed standard output is
  // known before the card is read, and no output is written.
  void standardoutput() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, script);
    QFETCH(QByteArray, message);
    QTemporaryDir folder;
    const Run r = run(
        folder.path(), arguments,
        [&](QProcess& p) {
          if (script.isEmpty()) p.setStandardOutputFile(QStringLiteral("/dev/full"));
        },
        script);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, message);
    const bool closed = !script.isEmpty();
    QCOMPARE(QFile::exists(folder.filePath(QStringLiteral("out.csv"))),
             !closed && arguments.size() > 1);
  }

  // On a terminal, a long card says how far its reduction is, on one line it clears.
  void progress() {
    QTemporaryDir folder;
    std::vector<double> speeds;
    for (int i = 0; i < 100; ++i) speeds.push_back(60 + 0.7 * i);
    const vestrel::Flight flight{speeds, {10, 130, 250}, 240, 15, 4500, 45, vestrel::examplecurve};
    const QByteArray card = QByteArray::fromStdString(vestrel::flowncard(flight, true));
    write(folder.filePath(QStringLiteral("card.csv")), card);
    const std::vector<vestrel::CardRow> rows = reduced(card);
    const std::string table = calibration(rows);

    QByteArray shown;
    const Run r = runonterminal(folder.path(), {QStringLiteral("card.csv")}, shown);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.toStdString(), table);  // reduced a part at a time, in the one order
    QByteArray expected, last;
    for (int done = 10; done <= 100; done += 10) {
      last = "vestrel-card: reduced " + QByteArray::number(done) + " of 100 points";
      expected += "\r" + last;
    }
    expected += "\r" + QByteArray(last.size(), ' ') + "\r";
    QCOMPARE(shown, expected);

    const Run piped = run(folder.path(), {QStringLiteral("card.csv")});
    QCOMPARE(piped.status, 0);
    QCOMPARE(piped.err, QByteArray());
  }

  // The example log: its legs, points and calibration on standard output, the table as
  // CSV, and the points as a card that the program reads back to the same table within the
  // digits it writes.
  void examplelog() {
    QTemporaryDir folder;
    const Run r = run(folder.path(), {QStringLiteral("--legs"), QStringLiteral("legs.csv"),
                                      QStringLiteral("--csv=out.csv"), examplelogpath});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const vestrel::FlightLog log = readlog(examplelogpath);
    const std::vector<vestrel::CardRow> rows = vestrel::reducecard(vestrel::tocardpoints(log));
    QCOMPARE(rows.size(), std::size_t(5));
    QCOMPARE(r.out.toStdString(), vestrel::flightlogtext(log) + "\n" +
                                      calibration(rows, vestrel::flightlogwindtext(log.format)));
    QVERIFY(r.out.contains(
        "Wind from: true north, the log's magnetic tracks made true with its 13.0 deg E.\n\n"
        "Handbook table: "));
    QCOMPARE(contents(folder.filePath(QStringLiteral("out.csv"))).toStdString(),
             vestrel::cardcsv(rows));

    const QByteArray legs = contents(folder.filePath(QStringLiteral("legs.csv")));
    QCOMPARE(legs.toStdString(), vestrel::flightlogcard(log, examplelogpath.toStdString()));
    const Run back = run(folder.path(), {QStringLiteral("legs.csv")});
    QCOMPARE(back.status, 0);
    const std::vector<vestrel::CardRow> readback = reduced(legs);
    QCOMPARE(back.out.toStdString(), calibration(readback));
    QCOMPARE(readback.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const vestrel::CardRow &a = readback[i], &b = rows[i];
      const std::string which = "point " + std::to_string(b.point);
      QVERIFY2(a.point == b.point && a.legs == b.legs && a.warning == b.warning, which.c_str());
      // Legs written to 0.1 kt, 0.1 deg and 1 ft: a ground speed 0.05 kt off moves the wind
      // as much.
      QVERIFY2(std::fabs(a.kias - b.kias) <= 0.05, which.c_str());
      QVERIFY2(std::fabs(a.c - b.c) <= 0.05, which.c_str());
      QVERIFY2(std::fabs(a.windfrom - b.windfrom) <= 0.5, which.c_str());
      QVERIFY2(std::fabs(a.windspeed - b.windspeed) <= 0.1, which.c_str());
      QVERIFY2(std::fabs(a.alt - b.alt) <= 0.5, which.c_str());
      // The legs' own sigmas, read back to the hundredth: not the typed model's.
      QVERIFY2(std::fabs(a.csigma - b.csigma) <= 0.01, which.c_str());
    }
  }

  void tracknotes_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("offset");  // h: the notes' clock ahead of UTC
    QTest::newRow("GPX, positions only")
        << int(vestrel::TrackLayout::gpx11) << QStringLiteral("flight.gpx") << 0.0;
    QTest::newRow("KML of a tablet")
        << int(vestrel::TrackLayout::kml) << QStringLiteral("flight.kml") << 0.0;
    QTest::newRow("NMEA, notes in local time")
        << int(vestrel::TrackLayout::nmea) << QStringLiteral("flight.nmea") << -4.0;
  }
  // A flight flown in the forward model, recorded as a track, with the pilot's notes: the
  // legs, the points of the notes and their calibration on standard output, the corrections
  // flown within a few tenths of a knot in the true wind, and the points as a card that reads
  // back.
  void tracknotes() {
    QFETCH(int, layout);
    QFETCH(QString, name);
    QFETCH(double, offset);
    QTemporaryDir folder;
    const FlownTrack flown = flowntrackandnotes(static_cast<vestrel::TrackLayout>(layout), offset);
    write(folder.filePath(name), flown.track);
    write(folder.filePath(QStringLiteral("notes.csv")), flown.notes);
    QStringList arguments{name, QStringLiteral("--notes"), QStringLiteral("notes.csv"),
                          QStringLiteral("--csv=out.csv"), QStringLiteral("--legs=legs.csv")};
    if (offset != 0) arguments << QStringLiteral("--utc-offset") << QString::number(offset);
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());

    const vestrel::FlightLog log =
        readtracknotes(folder.filePath(name), folder.filePath(QStringLiteral("notes.csv")), offset);
    const std::vector<vestrel::CardPoint> points = vestrel::tocardpoints(log);
    const std::vector<vestrel::CardRow> rows = vestrel::reducecard(points);
    QCOMPARE(rows.size(), std::size_t(5));
    QCOMPARE(points[0].config, std::string("flaps up, cowl flaps closed"));
    QCOMPARE(r.out.toStdString(),
             vestrel::flightlogtext(log) + "\n" +
                 calibration(rows, "Wind from: true north, as the track's.\n"));
    QVERIFY(!r.out.contains("nan"));
    for (const vestrel::CardRow& row : rows) {
      const std::string which = "point " + std::to_string(row.point);
      QVERIFY2(std::fabs(row.c - vestrel::flowncurve(row.kias)) < 0.3, which.c_str());
      QVERIFY2(std::fabs(row.windfrom - 240) < 1 && std::fabs(row.windspeed - 15) < 0.3,
               which.c_str());
      QVERIFY2(row.warning.empty(), row.warning.c_str());
    }
    QCOMPARE(contents(folder.filePath(QStringLiteral("out.csv"))).toStdString(),
             vestrel::cardcsv(rows));
    const QByteArray legs = contents(folder.filePath(QStringLiteral("legs.csv")));
    QVERIFY(legs.contains(",flaps up, cowl flaps closed\n"));
    const std::vector<vestrel::CardRow> back = reduced(legs);
    QCOMPARE(back.size(), std::size_t(5));
    for (std::size_t i = 0; i < back.size(); ++i) QCOMPARE(back[i].config, rows[i].config);
  }

  // A track without the pilot's notes: its legs listed without an airspeed, altitude or
  // temperature, the lack of notes said, exit status 1; its legs as a card whose empty cells
  // the card reader then asks for.
  void trackwithoutnotes() {
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("flight.gpx")),
          flowntrackandnotes(vestrel::TrackLayout::gpx11, 0).track);
    const Run r = run(folder.path(), {QStringLiteral("flight.gpx"), QStringLiteral("--legs"),
                                      QStringLiteral("legs.csv")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QByteArray());
    const vestrel::FlightLog log =
        readtracknotes(folder.filePath(QStringLiteral("flight.gpx")), QString(), 0);
    QCOMPARE(log.legs.size(), std::size_t(16));
    QCOMPARE(r.out.toStdString(),
             vestrel::flightlogtext(log) +
                 "Give them with --notes NOTES.csv, a row a point: start,kias,oat_f,alt_ft (see "
                 "--help).\n");
    QVERIFY(r.out.contains("\n  leg  start     length  track     GS\n"));
    QVERIFY(r.out.contains("\nSpeed points need the pilot's notes: "));
    QVERIFY(!r.out.contains("nan"));
    const QByteArray legs = contents(folder.filePath(QStringLiteral("legs.csv")));
    QCOMPARE(legs.toStdString(), vestrel::flightlogcard(log, "flight.gpx"));
    QVERIFY(legs.startsWith("# Steady legs of flight.gpx, a GPX track, grouped by time"));
    QVERIFY(!legs.contains("nan"));
    const Run back = run(folder.path(), {QStringLiteral("legs.csv")});
    QCOMPARE(back.status, 2);
    // The leg out to the test area, alone, is a comment above the first point, not a point
    // of one leg the reader would refuse.
    QVERIFY2(back.err.startsWith("legs.csv:8:5: kias, oat_f and alt_ft are empty: fill in the "
                                 "indicated airspeed, temperature and pressure altitude flown\n"),
             back.err.constData());
    QVERIFY2(!back.err.contains(" leg: a point needs"), back.err.constData());
  }

  // A track whose legs lie on one track: no notes can give a point, so none are asked for.
  void trackwithoutapoint() {
    vestrel::FlownLog f;
    for (double heading : {35.0, 43.0, 40.0, 38.0}) {
      f.legs.push_back({110, heading, 60, 3000});
      f.legs.push_back({110, 200, 15, 3000});
    }
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("tablet.gpx")),
          QByteArray::fromStdString(vestrel::flowntrack(f, vestrel::TrackLayout::gpx11)));
    const Run r = run(folder.path(), {QStringLiteral("tablet.gpx")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.out.endsWith("\nThe legs form no speed point, and no notes can give one: no three "
                            "of them lie on tracks\n30 deg apart within 20 min, each leg within "
                            "5 min of the one before.\n"),
             r.out.constData());
    QVERIFY(!r.out.contains("--notes"));
  }

  void badnotes_data() {
    QTest::addColumn<QByteArray>("notes");  // written as notes.csv; empty: none
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    const QStringList track{QStringLiteral("flight.gpx"), QStringLiteral("--csv"),
                            QStringLiteral("out.csv")};
    const QStringList notes{QStringLiteral("--notes"), QStringLiteral("notes.csv")};
    QTest::newRow("faults") << QByteArray(
                                   "start,kias,oat_f,alt_ft\n10:04,8O,45,4500\n10:61,90,45,\n")
                            << track + notes
                            << QByteArray(
                                   "notes.csv:2:7: kias '8O' is not a number\n"
                                   "notes.csv:3:1: start '10:61' is not a time of day, HH:MM or "
                                   "HH:MM:SS\n"
                                   "notes.csv:3:13: alt_ft is empty\n");
    QTest::newRow("no notes") << QByteArray() << track + notes
                              << QByteArray("notes.csv: cannot read: No such file or directory\n");
    QTest::newRow("the track as its notes")
        << QByteArray("start,kias,oat_f,alt_ft\n")
        << track + QStringList({QStringLiteral("--notes"), QStringLiteral("flight.gpx")})
        << QByteArray(
               "flight.gpx: not the pilot's notes (start,kias,oat_f,alt_ft): it looks like XML of "
               "another kind (<gpx>)\n");
    QTest::newRow("an output over the notes")
        << QByteArray("start,kias,oat_f,alt_ft\n10:04,80,45,4500\n")
        << notes + QStringList({QStringLiteral("--legs"), QStringLiteral("notes.csv"),
                                QStringLiteral("flight.gpx")})
        << QByteArray(
               "vestrel-card: --legs 'notes.csv' is the notes itself: it would replace the "
               "notes\n");
  }
  // Notes that cannot be read, or that an output would replace: exit status 2, the message,
  // and nothing written.
  void badnotes() {
    QFETCH(QByteArray, notes);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("flight.gpx")),
          flowntrackandnotes(vestrel::TrackLayout::gpx11, 0).track);
    QStringList files{QStringLiteral("flight.gpx")};
    if (!notes.isEmpty()) {
      write(folder.filePath(QStringLiteral("notes.csv")), notes);
      files << QStringLiteral("notes.csv");
    }
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, message);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), files);
    if (!notes.isEmpty()) QCOMPARE(contents(folder.filePath(QStringLiteral("notes.csv"))), notes);
  }

  // The example log without its first line, as a spreadsheet leaves it: told by its row of
  // column names, and read to the same points.
  void logwithoutitsfirstline() {
    QTemporaryDir folder;
    const QByteArray log = contents(examplelogpath);
    write(folder.filePath(QStringLiteral("cut.csv")), log.mid(log.indexOf('\n') + 1));
    const Run r = run(folder.path(), {QStringLiteral("cut.csv")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QVERIFY(
        r.out.startsWith("Garmin data log: 1705 rows, 30 left out (30 without a GPS fix)\n"
                         "Tracks magnetic, made true with the log's variation of 13.0 deg E.\n"));
    QVERIFY(r.out.contains("\n5 speed points:\n"));
  }

  void legsplot_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");  // empty: the default
    QTest::addColumn<QSize>("expected");
    QTest::newRow("png default size")
        << QStringLiteral("flight.png") << QString() << QSize(1000, 600);
    QTest::newRow("svg 640x400") << QStringLiteral("flight.svg") << QStringLiteral("640x400")
                                 << QSize(640, 400);
  }
  // The strip chart of the log, of its size, beside the calibration's plot of the same size
  // where one is asked for.
  void legsplot() {
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QSize, expected);
    QTemporaryDir folder;
    QStringList arguments{QStringLiteral("--legs-plot"), name, examplelogpath};
    if (!size.isEmpty())
      arguments << QStringLiteral("--size") << size << QStringLiteral("--plot")
                << QStringLiteral("plot.png");
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QString path = folder.filePath(name);
    if (name.endsWith(QLatin1String(".svg"))) {
      QSvgRenderer svg(path);
      QVERIFY(svg.isValid());
      QCOMPARE(svg.viewBox(), QRect(QPoint(0, 0), expected));
      QImage plot;
      QVERIFY(plot.load(folder.filePath(QStringLiteral("plot.png")), "PNG"));
      QCOMPARE(plot.size(), expected);
    } else {
      QImage image;
      QVERIFY(image.load(path, "PNG"));
      QCOMPARE(image.size(), expected);
      // The legs of the first point shaded in its colour, under the first panel's top.
      int shaded = 0;
      for (int x = 0; x < image.width(); ++x)
        shaded += image.pixel(x, image.height() / 8) == vestrel::strippointcolours[0];
      QVERIFY2(shaded > 20, qPrintable(QString::number(shaded)));
    }
  }

  void garbledclock_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("png 1e12") << QStringLiteral("j.png") << QByteArray("1e12");
    QTest::newRow("svg 1e12") << QStringLiteral("j.svg") << QByteArray("1e12");
    QTest::newRow("svg 1e300") << QStringLiteral("j.svg") << QByteArray("1e300");
  }
  // The example log with one clock cell of no session: that row is left out without a time,
  // and the strip chart is drawn over the flight's own span, the size of the example's.
  void garbledclock() {
    QFETCH(QString, name);
    QFETCH(QByteArray, cell);
    QTemporaryDir folder;
    QByteArrayList lines = contents(examplelogpath).split('\n');
    QByteArrayList fields = lines[499].split(',');
    fields[1] = cell;
    lines[499] = fields.join(',');
    write(folder.filePath(QStringLiteral("j.csv")), lines.join('\n'));
    const Run r =
        run(folder.path(), {QStringLiteral("j.csv"), QStringLiteral("--legs-plot"), name});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QVERIFY(r.out.startsWith("Garmin data log (GDU 1040): 1705 rows, 31 left out ("));
    QVERIFY(r.out.contains(", 1 without a time)\n"));
    const QFileInfo chart(folder.filePath(name));
    QVERIFY2(chart.size() > 1000 && chart.size() < 4000000,
             qPrintable(QString::number(chart.size())));
  }

  // A cruise: legs but no speed point. Exit status 1, the legs listed and the lack said,
  // the outputs written all the same.
  void cruiselog() {
    QTemporaryDir folder;
    vestrel::FlownLog flown;
    flown.layout = vestrel::LogLayout::skyview;
    flown.legs = {{110, 90, 300, 6500}, {110, 100, 300, 6500}, {110, 92, 300, 6500}};
    const QString path = folder.filePath(QStringLiteral("cruise.csv"));
    write(path, QByteArray::fromStdString(vestrel::flownlog(flown)));
    const Run r =
        run(folder.path(), {QStringLiteral("--legs"), QStringLiteral("legs.csv"),
                            QStringLiteral("--legs-plot"), QStringLiteral("cruise.svg"), path});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QByteArray());
    const vestrel::FlightLog log = readlog(path);
    QCOMPARE(log.legs.size(), std::size_t(3));
    QCOMPARE(r.out.toStdString(), vestrel::flightlogtext(log));
    QVERIFY(r.out.contains("\n3 steady legs of 30 s or more:\n"));
    QVERIFY(r.out.endsWith(
        "The legs form no speed point: no 3 to 8 legs within 20 min at one speed and\nheight, "
        "three of them on tracks 30 deg apart.\n"));
    QVERIFY(contents(folder.filePath(QStringLiteral("legs.csv")))
                .endsWith("point,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd,ias_sd\n# No "
                          "speed point in the log.\n"));
    QVERIFY(QSvgRenderer(folder.filePath(QStringLiteral("cruise.svg"))).isValid());
  }

  // A log of more speed points than a card may hold (short legs, 1001 points): the table
  // gives them all, the card of --legs the first 1000, read back, and a line says so.
  void morepointsthanacard() {
    QTemporaryDir folder;
    vestrel::FlownLog flown;
    flown.layout = vestrel::LogLayout::skyview;
    flown.noise = 0.5;
    for (std::size_t p = 0; p <= vestrel::cardpointlimit; ++p)
      for (double heading : {0.0, 120.0, 240.0})
        flown.legs.push_back({p % 2 ? 100.0 : 80.0, heading, 10, 4500});
    write(folder.filePath(QStringLiteral("long.csv")),
          QByteArray::fromStdString(vestrel::flownlog(flown)));
    const Run r = run(folder.path(), {QStringLiteral("--min-leg=5"), QStringLiteral("--legs"),
                                      QStringLiteral("legs.csv"), QStringLiteral("long.csv")});
    QCOMPARE(r.status, 0);
    std::ifstream in(QFile::encodeName(folder.filePath(QStringLiteral("long.csv"))).toStdString(),
                     std::ios::binary);
    const vestrel::FlightLog log = vestrel::readflightlog(in, "long.csv", {5});
    QCOMPARE(log.points.size(), vestrel::cardpointlimit + 1);
    QVERIFY(r.out.contains("\n1001 speed points:\n"));
    QCOMPARE(r.err,
             "vestrel-card: --legs 'legs.csv': speed points 1001 to 1001 of the log, from " +
                 QByteArray::fromStdString(log.legs[log.points.back().legs.front()].starttext) +
                 ", are left out: a card holds at most 1000\n");
    const Run back = run(folder.path(), {QStringLiteral("legs.csv")});
    QCOMPARE(back.status, 0);
    QCOMPARE(back.err, QByteArray());
    QCOMPARE(reduced(contents(folder.filePath(QStringLiteral("legs.csv")))).size(),
             vestrel::cardpointlimit);
  }

  // The shortest leg asked for: past the points' minute, only the leg out of 90 s is one.
  void minleg() {
    const Run r = run(QDir::currentPath(),
                      {QStringLiteral("--min-leg"), QStringLiteral("70"), examplelogpath});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QByteArray());
    std::ifstream in(QFile::encodeName(examplelogpath).toStdString(), std::ios::binary);
    const vestrel::FlightLog log = vestrel::readflightlog(in, examplelogpath.toStdString(), {70});
    QCOMPARE(log.legs.size(), std::size_t(1));
    QCOMPARE(r.out.toStdString(), vestrel::flightlogtext(log));
  }

  void plotfile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png default size") << QStringLiteral("plot.png") << QSize();
    QTest::newRow("png 640x400") << QStringLiteral("plot.PNG") << QSize(640, 400);
    QTest::newRow("svg 1000x700") << QStringLiteral("plot.svg") << QSize(1000, 700);
  }
  // A picture of the requested size whose bars and curve sit where the card puts them.
  void plotfile() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QTemporaryDir folder;
    const QByteArray card = helpexample(run(folder.path(), {QStringLiteral("--help")}).out);
    write(folder.filePath(QStringLiteral("card.csv")), card);
    QStringList arguments{QStringLiteral("--plot"), name, QStringLiteral("card.csv")};
    if (size.isValid())
      arguments << QStringLiteral("--size")
                << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    else
      size = QSize(800, 500);
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 0);

    QImage image;
    const QString path = folder.filePath(name);
    if (name.endsWith(QLatin1String(".svg"))) {
      QXmlStreamReader xml(contents(path));
      QVERIFY(xml.readNextStartElement());
      QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
      QCOMPARE(xml.attributes().value(QLatin1String("viewBox")).toString(),
               QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
      // 96 px to the inch, as a browser reads mm.
      QCOMPARE(xml.attributes().value(QLatin1String("width")).toString(),
               QString::number(size.width() * 25.4 / 96, 'g', 6) + QStringLiteral("mm"));
      QSvgRenderer svg(path);
      QVERIFY(svg.isValid());
      QCOMPARE(svg.viewBox(), QRect(QPoint(0, 0), size));
      image = QImage(size, QImage::Format_RGB32);
      image.fill(Qt::black);
      QPainter painter(&image);
      svg.render(&painter);
    } else {
      QVERIFY(image.load(path, "PNG"));
    }
    QCOMPARE(image.size(), size);
    const std::vector<vestrel::CardRow> rows = reduced(card);
    int bars = 0;
    vestrel::checkplot(image, rows, vestrel::fitcorrection(rows), bars);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(bars, 3);
  }

  void severalfiles_data() {
    QTest::addColumn<QStringList>("files");  // of card.csv, help.csv and flight.csv
    QTest::addColumn<QString>("config");     // --config; empty: none
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("row");  // one row of the table, as it must read
    QTest::newRow("two cards")
        << QStringList{QStringLiteral("card.csv"), QStringLiteral("help.csv")} << QString()
        << QByteArray(
               "2 files, 11 speed points:\n  card.csv: test card, 8 speed points\n  help.csv: test "
               "card, 3 speed points\n\n")
        << QByteArray(
               "\n    1    4   60.0   2.47  0.44   62.5   66.9   240  15.1   4500   +15  card.csv "
               "point 1\n");
    QTest::newRow("a log and a card")
        << QStringList{QStringLiteral("flight.csv"), QStringLiteral("card.csv")} << QString()
        << QByteArray(
               "2 files, 13 speed points:\n  flight.csv: Garmin data log (GDU 1040), 16 steady "
               "legs, 5 speed points\n  card.csv: test card, 8 speed points\n\n")
        << QByteArray(
               "\n    1    3   60.0   2.53  0.33   62.5   67.0   240  15.0   4500   +16  "
               "flight.csv 10:04:00\n");
    QTest::newRow("a card and a log in flaps 20")
        << QStringList{QStringLiteral("card.csv"), QStringLiteral("flight.csv")}
        << QStringLiteral("flaps 20")
        << QByteArray(
               "2 files, 13 speed points:\n  card.csv: test card, 8 speed points\n  flight.csv: "
               "Garmin data log (GDU 1040), 16 steady legs, 5 speed points\n\n")
        << QByteArray(
               "\n    5    3  130.0  -2.65  0.41  127.3  136.3   240  15.1   4500   -35  flaps 20  "
               " "
               "flight.csv 10:24:00\n");
  }
  // Several files, one calibration: a line a file, then one table of every point in order of
  // indicated airspeed, each reduced as its own file reduces it, with its wind and its source;
  // the fit of each configuration, the handbook table, and the CSV with the sources.
  void severalfiles() {
    QFETCH(QStringList, files);
    QFETCH(QString, config);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, row);
    QTemporaryDir folder;
    const QByteArray help = run(folder.path(), {QStringLiteral("--help")}).out;
    write(folder.filePath(QStringLiteral("card.csv")), contents(examplecardpath));
    write(folder.filePath(QStringLiteral("help.csv")), helpexample(help));
    write(folder.filePath(QStringLiteral("flight.csv")), contents(examplelogpath));
    QStringList arguments = files + QStringList{QStringLiteral("--csv"), QStringLiteral("out.csv")};
    if (!config.isEmpty()) arguments << QStringLiteral("--config") << config;
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());

    std::vector<FileRead> read;
    for (const QString& name : files)
      read.push_back(
          name == QLatin1String("flight.csv")
              ? logread(readlog(folder.filePath(name)), "flight.csv", config.toStdString())
              : cardread(contents(folder.filePath(name)), name.toStdString()));
    const std::vector<vestrel::CardRow> rows = merged(read);
    QCOMPARE(r.out.toStdString(), head.toStdString() + calibration(rows));
    QVERIFY2(r.out.contains(row), r.out.constData());
    QCOMPARE(contents(folder.filePath(QStringLiteral("out.csv"))).toStdString(),
             vestrel::cardcsv(rows));
  }

  // Among several files, every row of a track's notes that gives no point is said under the
  // track's line, and the clock of the legs with it: none passes unsaid.
  void notesrowsamongseveral() {
    QTemporaryDir folder;
    const QDir examples = QFileInfo(examplecardpath).dir();
    write(folder.filePath(QStringLiteral("card.csv")), contents(examplecardpath));
    write(folder.filePath(QStringLiteral("track.gpx")),
          contents(examples.filePath(QStringLiteral("track.gpx"))));
    write(folder.filePath(QStringLiteral("notes.csv")),
          contents(examples.filePath(QStringLiteral("notes.csv"))).replace("\n10:04,", "\n13:04,"));
    const Run r = run(folder.path(), {QStringLiteral("card.csv"), QStringLiteral("track.gpx"),
                                      QStringLiteral("--notes=notes.csv")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QByteArray head =
        "2 files, 12 speed points:\n"
        "  card.csv: test card, 8 speed points\n"
        "  track.gpx: GPX track by the notes notes.csv, 16 steady legs, 4 speed points\n"
        "    notes.csv:4: no speed point from 13:04: no steady leg from 13:03:00 to the track's "
        "end: a point needs 3 to 8\n"
        "    The track's steady legs fly from 10:00:32 to 10:28:21 UTC, and the notes' times are "
        "read as UTC: no --utc-offset puts a steady leg at every row's start.\n\n";
    QCOMPARE(r.out.left(head.size()), head);
  }

  // A name that would take over the terminal (clear it, set its title, forge a line, turn
  // the text around) reaches standard error only as the listing shows it, on every path: each
  // message one line, no control byte in it, the name quoted.
  void hostilenames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");  // NAME stands for the name
    QTest::addColumn<QByteArray>("card");        // written at the name; empty: nothing there
    QTest::addColumn<int>("lines");              // of standard error
    const QString escapes = QStringLiteral("x\x1b[2J\x1b]0;owned\x07\nfake: line.gpx");
    const QString turned = QStringLiteral("ab\u202elmth.gpx");
    const QString name = QStringLiteral("NAME");
    const QString card = QStringLiteral("card.csv");
    for (const QString& n : {escapes, turned}) {
      const char* which = n == escapes ? "escapes: " : "turned: ";
      QTest::newRow((std::string(which) + "missing").c_str())
          << n << QStringList{name} << QByteArray() << 1;
      QTest::newRow((std::string(which) + "no reader knows it").c_str())
          << n << QStringList{name} << QByteArray("junk\n") << 1;
      QTest::newRow((std::string(which) + "a fault of the card").c_str())
          << n << QStringList{name} << QByteArray(goodcard).replace("240", "2A0") << 1;
      QTest::newRow((std::string(which) + "notes of a card").c_str())
          << n << QStringList{QStringLiteral("--notes=n.csv"), name} << goodcard << 1;
      QTest::newRow((std::string(which) + "among several, one missing").c_str())
          << n << QStringList{card, name} << QByteArray() << 2;
      QTest::newRow((std::string(which) + "an output that is the card").c_str())
          << n << QStringList{QStringLiteral("--csv"), name, name} << goodcard << 1;
      QTest::newRow((std::string(which) + "a report not a PDF").c_str())
          << n << QStringList{QStringLiteral("--report"), name, card} << QByteArray() << 10;
      QTest::newRow((std::string(which) + "two names of one file").c_str())
          << n << QStringList{name, QStringLiteral("./") + name} << goodcard << 1;
      QTest::newRow((std::string(which) + "a log's temperature of a card").c_str())
          << n << QStringList{QStringLiteral("--log-oat=static"), name} << goodcard << 1;
    }
  }
  void hostilenames() {
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, card);
    QFETCH(int, lines);
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("card.csv")), goodcard);
    if (!card.isEmpty()) write(folder.filePath(name), card);
    arguments.replaceInStrings(QStringLiteral("NAME"), name);
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err.count('\n'), lines);
    QVERIFY2(r.err.endsWith('\n'), r.err.constData());
    for (const char byte : r.err)
      QVERIFY2(byte == '\n' || (static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7f),
               r.err.constData());
    QVERIFY2(!r.err.contains("\xe2\x80\xae"), r.err.constData());
    const QByteArray quoted = QByteArray::fromStdString(vestrel::shownfield(name.toStdString()));
    QVERIFY2(r.err.contains(quoted), r.err.constData());
  }

  // A track's legs in more groups than a card holds: the card of --legs holds the first, and a
  // line on standard error names those left out, as of a log's points.
  void moregroupsthanacard() {
    QTemporaryDir folder;
    vestrel::FlownLog flown;
    flown.noise = 0.2;
    // Legs round the compass, a third of a turn apart: each three of them one group, the
    // fourth on the first's track beginning the next.
    for (std::size_t g = 0; g < 3 * (vestrel::cardpointlimit + 1); ++g)
      flown.legs.push_back({100, 120.0 * double(g % 3), 20, 4500});
    write(folder.filePath(QStringLiteral("long.nmea")),
          QByteArray::fromStdString(vestrel::flowntrack(flown, vestrel::TrackLayout::nmea)));
    const Run r = run(folder.path(), {QStringLiteral("--min-leg=5"), QStringLiteral("--legs"),
                                      QStringLiteral("legs.csv"), QStringLiteral("long.nmea")});
    QCOMPARE(r.status, 1);
    std::ifstream in(QFile::encodeName(folder.filePath(QStringLiteral("long.nmea"))).toStdString(),
                     std::ios::binary);
    const vestrel::FlightLog log = vestrel::readtrack(in, "long.nmea", {5});
    const auto groups = vestrel::legsbytime(log.legs);
    QCOMPARE(groups.size(), vestrel::cardpointlimit + 1);
    QCOMPARE(groups.back().size(), vestrel::pointleastlegs);
    QCOMPARE(r.err,
             "vestrel-card: --legs 'legs.csv': groups 1001 to 1001 of the track's legs, from " +
                 QByteArray::fromStdString(log.legs[groups.back().front()].starttext) +
                 ", are left out: a card holds at most 1000\n");
    QVERIFY(contents(folder.filePath(QStringLiteral("legs.csv"))).contains("\n# The legs from "));
  }

  // A log given its configuration: the fit headed by it, the CSV naming it, and the card of
  // its legs giving it in a column config that reads back.
  void logconfig() {
    QTemporaryDir folder;
    const Run r = run(folder.path(), {examplelogpath, QStringLiteral("--config=flaps up"),
                                      QStringLiteral("--legs"), QStringLiteral("legs.csv"),
                                      QStringLiteral("--csv=out.csv")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    vestrel::FlightLog log = readlog(examplelogpath);
    std::vector<vestrel::CardRow> rows = logread(log, "", "flaps up").rows;
    for (vestrel::CardRow& row : rows) row.source.clear();  // the only file
    for (vestrel::SpeedPointFound& p : log.points) p.config = "flaps up";
    QCOMPARE(r.out.toStdString(), vestrel::flightlogtext(log) + "\n" +
                                      calibration(rows, vestrel::flightlogwindtext(log.format)));
    QVERIFY(r.out.contains("\nConfiguration flaps up:\nFit over 5 points, 60 to 130 KIAS: "));
    const QByteArray csv = contents(folder.filePath(QStringLiteral("out.csv")));
    QVERIFY(csv.startsWith(
        "point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,"
        "c_fit_sigma,c_sigma_readings,c_sigma_wind,c_sigma_shared,warning,config\n"));
    QCOMPARE(csv.count(",flaps up\n"), 5);
    const QByteArray legs = contents(folder.filePath(QStringLiteral("legs.csv")));
    QVERIFY(legs.contains("\npoint,leg,kias,gs,track,oat_f,alt_ft,gs_sd,track_sd,ias_sd,config\n"));
    const std::vector<vestrel::CardRow> back = reduced(legs);
    QCOMPARE(back.size(), std::size_t(5));
    for (const vestrel::CardRow& b : back) QCOMPARE(b.config, std::string("flaps up"));
  }

  void handbooktable_data() {
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QByteArrayList>("speeds");  // "config:kias,kias,..." of each
    const QByteArray example = contents(examplecardpath);
    QTest::newRow("one configuration, 60 to 130: every 10")
        << example << QByteArrayList{":60,70,80,90,100,110,120,130"};
    // The example card's first four points flown with the flaps at 10, the others up.
    QByteArray twoconfigs;
    for (const QByteArray& line : example.split('\n')) {
      if (line.isEmpty() || line.startsWith('#'))
        twoconfigs += line + "\n";
      else if (line.startsWith("point"))
        twoconfigs += line + ",config\n";
      else
        twoconfigs += line + (line.split(',')[0].toInt() <= 4 ? ",flaps 10\n" : ",flaps up\n");
    }
    QTest::newRow("two configurations, 60 to 90 and 100 to 130: every 5")
        << twoconfigs
        << QByteArrayList{"flaps 10:60,65,70,75,80,85,90", "flaps up:100,105,110,115,120,125,130"};
  }
  // The handbook table after the fit, and --table: each configuration's round speeds from
  // its slowest to its fastest point fitted, its CAS read from its own curve.
  void handbooktable() {
    QFETCH(QByteArray, card);
    QFETCH(QByteArrayList, speeds);
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("card.csv")), card);
    const Run r = run(folder.path(), {QStringLiteral("card.csv"), QStringLiteral("--table"),
                                      QStringLiteral("table.csv")});
    QCOMPARE(r.status, 0);
    const std::vector<vestrel::CardRow> rows = reduced(card);
    QCOMPARE(r.out.toStdString(), calibration(rows));
    const std::vector<vestrel::ConfigFit> fits = vestrel::fitbyconfig(rows);
    QCOMPARE(fits.size(), static_cast<std::size_t>(speeds.size()));

    QByteArrayList lines = contents(folder.filePath(QStringLiteral("table.csv"))).split('\n');
    QCOMPARE(lines.takeFirst(),
             QByteArray("config,kias,kcas,kcas_sigma,dh_ft_0,dh_ft_5000,dh_ft_10000,"
                        "kcas_sigma_readings,kcas_sigma_wind,kcas_sigma_shared,limit_kt"));
    QCOMPARE(lines.takeLast(), QByteArray());
    QByteArrayList read;  // "config:kias,kias,..." as the table gives them
    for (const QByteArray& line : lines) {
      const QByteArrayList cells = line.split(',');
      QCOMPARE(cells.size(), 11);
      if (read.isEmpty() || !read.back().startsWith(cells[0] + ":"))
        read.push_back(cells[0] + ":" + cells[1]);
      else
        read.back() += "," + cells[1];
      const auto fit = std::find_if(fits.begin(), fits.end(), [&](const vestrel::ConfigFit& f) {
        return f.config == cells[0].toStdString();
      });
      QVERIFY(fit != fits.end());
      const double kias = cells[1].toDouble(), kcas = cells[2].toDouble();
      QVERIFY2(kias >= fit->fit.kiaslow && kias <= fit->fit.kiashigh, line.constData());
      QVERIFY2(std::fabs(kcas - kias - vestrel::fitvalue(fit->fit, kias)) < 1e-9, line.constData());
      QVERIFY2(std::fabs(cells[3].toDouble() - vestrel::fitsigma(fit->fit, kias)) < 1e-9,
               line.constData());
    }
    QCOMPARE(read, speeds);
  }

  void report_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("locale");  // NAME=VALUE of LC_ALL, LC_PAPER and LANG
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("paper");  // as pdfinfo names it
    const QString us = QStringLiteral("LC_PAPER=en_US.UTF-8");
    QTest::newRow("title given, Letter by --paper")
        << QStringList{QStringLiteral("--title=N12345 Skyhawk"), QStringLiteral("--paper"),
                       QStringLiteral("letter")}
        << QStringList{QStringLiteral("LANG=de_DE.UTF-8")} << QStringLiteral("N12345 Skyhawk")
        << QStringLiteral("(letter)");
    QTest::newRow("the card's title, Letter by LC_PAPER")
        << QStringList() << QStringList{us} << QStringLiteral("N54321 Cub, flaps up")
        << QStringLiteral("(letter)");
    QTest::newRow("A4 by LANG") << QStringList() << QStringList{QStringLiteral("LANG=en_GB.UTF-8")}
                                << QStringLiteral("N54321 Cub, flaps up") << QStringLiteral("(A4)");
    QTest::newRow("Letter in Canada by LANG")
        << QStringList() << QStringList{QStringLiteral("LANG=fr_CA.UTF-8")}
        << QStringLiteral("N54321 Cub, flaps up") << QStringLiteral("(letter)");
    QTest::newRow("LC_ALL before LC_PAPER")
        << QStringList() << QStringList{QStringLiteral("LC_ALL=C.UTF-8"), us}
        << QStringLiteral("N54321 Cub, flaps up") << QStringLiteral("(A4)");
    QTest::newRow("--paper before the locale")
        << QStringList{QStringLiteral("--paper=A4")} << QStringList{us}
        << QStringLiteral("N54321 Cub, flaps up") << QStringLiteral("(A4)");
  }
  // The report of a card and a log, read back: its title, the dates flown from the card's
  // comment and the log's clock, a row of the handbook table, a point with its source, two
  // pages of the paper asked for or the locale's.
  void report() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, locale);
    QFETCH(QString, title);
    QFETCH(QString, paper);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed: the report is not read back");
    QTemporaryDir folder;
    const QByteArray card =
        "# title: N54321 Cub, flaps up\n# date: 2024-05-02\n# aircraft: N54321\n# pilot: A. "
        "Pilot\n" +
        contents(examplecardpath);
    write(folder.filePath(QStringLiteral("card.csv")), card);
    write(folder.filePath(QStringLiteral("flight.csv")), contents(examplelogpath));
    const Run r = run(folder.path(),
                      QStringList{QStringLiteral("card.csv"), QStringLiteral("flight.csv"),
                                  QStringLiteral("--report"), QStringLiteral("report.pdf"),
                                  QStringLiteral("--pilot=B. Pilot"), QStringLiteral("--type"),
                                  QStringLiteral("Piper J-3")} +
                          arguments,
                      [&](QProcess& p) {
                        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                        for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"})
                          environment.remove(QLatin1String(name));
                        for (const QString& setting : locale)
                          environment.insert(setting.section(QLatin1Char('='), 0, 0),
                                             setting.section(QLatin1Char('='), 1));
                        p.setProcessEnvironment(environment);
                      });
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    const QString info = says(pdfinfo, {pdf});
    const QRegularExpressionMatch counted =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(info);
    QVERIFY2(counted.hasMatch() && counted.captured(1).toInt() >= 3, qPrintable(info));
    const int pages = counted.captured(1).toInt();
    QVERIFY2(info.contains(paper), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+") + title)),
             qPrintable(info));
    const QString text = pdftext(pdftotext, pdf);
    const std::vector<vestrel::CardRow> rows =
        merged({cardread(card, "card.csv"),
                logread(readlog(folder.filePath(QStringLiteral("flight.csv"))), "flight.csv")});
    const vestrel::HandbookRow first = vestrel::handbook(rows, vestrel::fitbyconfig(rows)).front();
    const QString handbookrow = QStringLiteral("\n %1 %2 %3 ")
                                    .arg(first.ias, 0, 'f', 0)
                                    .arg(first.cas, 0, 'f', 1)
                                    .arg(first.cassigma, 0, 'f', 2);
    // Every page under the title, the airplane as the card and the options give it, and its
    // number; the card's identity where no option gives one, the option's where one does.
    const QStringList paged = text.split(QLatin1Char('\f'));
    for (int i = 0; i < pages; ++i) {
      const QString head =
          title + QStringLiteral(" page %1 of %2\nN54321 \u00b7 Piper J-3\n").arg(i + 1).arg(pages);
      QVERIFY2(paged.value(i).startsWith(head), qPrintable(head + paged.value(i)));
    }
    for (const QString& wanted :
         {QStringLiteral("\nAircraft N54321 Static source\n"),
          QStringLiteral("\nType Piper J-3 Pilot B. Pilot\n"),
          QStringLiteral(" Flown 2024-05-02, 2024-05-04\n"), handbookrow,
          QStringLiteral(" flight.csv 10:04:00\n"), QStringLiteral(" card.csv point 8\n")})
      QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + text));
    // The appendix: the log's first point, its legs as the reduction took them (tracks made
    // true), each under the clock it began at.
    const vestrel::FlightLog log = readlog(folder.filePath(QStringLiteral("flight.csv")));
    const vestrel::CardPoint point = vestrel::tocardpoints(log).front();
    QString legs = QStringLiteral("; flight.csv 10:04:00\n");
    for (std::size_t k = 0; k < point.legs.size(); ++k) {
      const vestrel::LegObservation& l = point.legs[k];
      const auto number = [](double v, int decimals) {
        return QString::fromStdString(vestrel::fixedtext(v, 0, decimals));
      };
      legs += QStringLiteral(" %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 yes\n")
                  .arg(k + 1)
                  .arg(QString::fromStdString(log.legs[log.points.front().legs[k]].starttext))
                  .arg(number(l.kias, 1), number(l.groundspeed, 1), number(l.track, 1),
                       number(l.tempF, 1), number(l.pressAlt, 0), number(l.sigma.groundspeed, 2),
                       number(l.sigma.track, 2), number(l.sigma.kias, 2));
    }
    QVERIFY2(text.contains(legs), qPrintable(legs + QStringLiteral("\n") + text));
  }

  // The kneeboard card of a flight to come: its pages read back, its empty test card as
  // written; filled in from the flight, the card reads, reduces and reports the airplane the
  // plan named.
  void plan() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed: the plan is not read back");
    QTemporaryDir folder;
    const Run r = run(
        folder.path(),
        {QStringLiteral("--plan"), QStringLiteral("plan.pdf"), QStringLiteral("--speeds=60,70,80"),
         QStringLiteral("--plan-legs=3"), QStringLiteral("--wind"), QStringLiteral("240/15"),
         QStringLiteral("--aircraft=N662EZ"), QStringLiteral("--type=Van's RV-7A"),
         QStringLiteral("--title=N662EZ static ports"), QStringLiteral("--paper=a5")});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("Kneeboard card, 3 speed points of 3 legs, tracks 270 030 150 deg "
                               "true: plan.pdf\nIts empty test card, to type the readings into "
                               "after the flight: plan.csv\n"));
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    const QString info = says(pdfinfo, {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A5)")), qPrintable(info));
    const QString text = pdftext(pdftotext, pdf);
    const QStringList pages = text.split(QLatin1Char('\f'));
    for (int p = 1; p <= 3; ++p) {
      const QString page = pages.value((p - 1) / 2);
      for (const QString& wanted :
           {QStringLiteral("N662EZ static ports \u00b7 N662EZ \u00b7 Van's RV-7A point %1 of 3\n")
                .arg(p),
            QStringLiteral("\nHold %1 KIAS\n").arg(50 + 10 * p),
            QStringLiteral("\nFly 270, 030, 150 deg true, turning right\n"),
            QStringLiteral("\nForecast wind 240/15 kt: no leg straight into or down it."),
            QStringLiteral("Altimeter at 29.92 inHg / 1013 hPa"),
            QStringLiteral(
                "\nLeg Track Start IAS GS TRK OAT Alt\n to fly time kt kt deg \u00b0F ft\n"),
            QStringLiteral("\n 1 270\n"), QStringLiteral("\n 2 030\n"),
            QStringLiteral("\n 3 150\n"),
            QStringLiteral("Type in as point %1, legs 1 to 3, of plan.csv.").arg(p)})
        QVERIFY2(page.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + page));
    }
    const QByteArray empty = contents(folder.filePath(QStringLiteral("plan.csv")));
    QCOMPARE(empty,
             QByteArray("# title: N662EZ static ports\n"
                        "# aircraft: N662EZ\n"
                        "# type: Van's RV-7A\n"
                        "# Kneeboard card of 3 speed points, 3 legs each 120 deg apart, turned off "
                        "the wind\n"
                        "# forecast from 240 at 15 kt. Type each leg's readings into its row: IAS, "
                        "GPS\n"
                        "# ground speed and track, OAT and pressure altitude (the altimeter at "
                        "29.92 inHg,\n"
                        "# 1013 hPa).\n"
                        "point,leg,kias,gs,track,oat_f,alt_ft\n"
                        "# point 1: hold 60 KIAS; tracks 270, 030, 150\n"
                        "1,1,,,,,\n1,2,,,,,\n1,3,,,,,\n"
                        "# point 2: hold 70 KIAS; tracks 270, 030, 150\n"
                        "2,1,,,,,\n2,2,,,,,\n2,3,,,,,\n"
                        "# point 3: hold 80 KIAS; tracks 270, 030, 150\n"
                        "3,1,,,,,\n3,2,,,,,\n3,3,,,,,\n"));

    // Flown on the example airplane's curve in the wind forecast, typed in as read.
    QByteArray filled;
    for (const QByteArray& line : empty.split('\n')) {
      const QList<QByteArray> cells = line.split(',');
      if (cells.size() != 7 || cells[0].toInt() == 0) {
        filled += line + (line.isEmpty() ? "" : "\n");
        continue;
      }
      const double kias = 50 + 10 * cells[0].toInt();
      const double heading = (cells[1].toInt() == 1 ? 270 : cells[1].toInt() == 2 ? 30 : 150);
      const auto [gs, track] =
          vestrel::gndspeedtrack(kias + vestrel::examplecurve(kias), heading, 4500, 45, 240, 15);
      filled += cells[0] + "," + cells[1] + "," + QByteArray::number(kias) + "," +
                QByteArray::number(gs, 'f', 1) + "," + QByteArray::number(track, 'f', 1) +
                ",45,4500\n";
    }
    write(folder.filePath(QStringLiteral("plan.csv")), filled);
    const Run reduced =
        run(folder.path(), {QStringLiteral("plan.csv"), QStringLiteral("--csv=points.csv"),
                            QStringLiteral("--report=report.pdf")});
    QCOMPARE(reduced.err, QByteArray());
    QCOMPARE(reduced.status, 0);
    const QList<QByteArray> rows =
        contents(folder.filePath(QStringLiteral("points.csv"))).split('\n');
    QCOMPARE(rows.size(), 5);  // the header, three points and the end
    for (int i = 1; i <= 3; ++i) {
      const QList<QByteArray> cells = rows[i].split(',');
      const double kias = cells[1].toDouble();
      QCOMPARE(kias, 50.0 + 10 * i);
      QVERIFY2(std::fabs(cells[2].toDouble() - vestrel::examplecurve(kias)) < 0.3,
               rows[i].constData());
    }
    const QString report = pdftext(pdftotext, folder.filePath(QStringLiteral("report.pdf")));
    for (const QString& wanted :
         {QStringLiteral("N662EZ static ports page 1 of 3\nN662EZ \u00b7 Van's RV-7A\n"),
          QStringLiteral("\nAircraft N662EZ Static source\n"),
          QStringLiteral("\nType Van's RV-7A Pilot\n")})
      QVERIFY2(report.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + report));
  }

  void severalfail_data() {
    QTest::addColumn<QStringList>(
        "files");  // "NAME=WHAT" written: card, bad, log, track, notes, or a card in configs A to B
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    const QStringList outputs{QStringLiteral("--csv=out.csv"), QStringLiteral("--table=table.csv"),
                              QStringLiteral("--report=report.pdf")};
    QTest::newRow("a bad card and a missing file among good ones")
        << QStringList{QStringLiteral("a.csv=card"), QStringLiteral("bad.csv=bad"),
                       QStringLiteral("flight.csv=log")}
        << QStringList{QStringLiteral("a.csv"), QStringLiteral("bad.csv"),
                       QStringLiteral("flight.csv"), QStringLiteral("missing.csv")} +
               outputs
        << QByteArray(
               "bad.csv:4:11: track '2A0' is not a number\n"
               "missing.csv: cannot read: No such file or directory\n"
               "vestrel-card: 2 of 4 files cannot be read: nothing is written\n");
    QStringList missing{QStringLiteral("a.csv")};
    QByteArray twentytwo;
    for (int i = 1; i <= 22; ++i) {
      missing << QStringLiteral("m%1.csv").arg(i);
      if (i <= 20)
        twentytwo += "m" + QByteArray::number(i) + ".csv: cannot read: No such file or directory\n";
    }
    QTest::newRow("more failures than are listed")
        << QStringList{QStringLiteral("a.csv=card")} << missing + outputs
        << twentytwo +
               "vestrel-card: and 2 more files that cannot be read\n"
               "vestrel-card: 22 of 23 files cannot be read: nothing is written\n";
    QTest::newRow("nine configurations")
        << QStringList{QStringLiteral("a.csv=configs 1 to 5"),
                       QStringLiteral("b.csv=configs 4 to 9")}
        << QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv")} + outputs
        << QByteArray(
               "vestrel-card: the files name more than the 8 configurations one calibration may "
               "hold: 'flaps 9' of 'b.csv' is one more\n");
    QTest::newRow("a track without notes among several")
        << QStringList{QStringLiteral("a.csv=card"), QStringLiteral("t.gpx=track")}
        << QStringList{QStringLiteral("a.csv"), QStringLiteral("t.gpx")} + outputs
        << QByteArray(
               "vestrel-card: 't.gpx' is a GPS track: its speed points need the pilot's notes, "
               "--notes NOTES.csv\n");
    QTest::newRow("two tracks")
        << QStringList{QStringLiteral("t.gpx=track"), QStringLiteral("u.gpx=track"),
                       QStringLiteral("n.csv=notes")}
        << QStringList{QStringLiteral("t.gpx"), QStringLiteral("u.gpx"), QStringLiteral("--notes"),
                       QStringLiteral("n.csv")} +
               outputs
        << QByteArray(
               "vestrel-card: 't.gpx' and 'u.gpx' are GPS tracks: the files of one calibration "
               "hold one track at most, its points by the --notes\n");
    QTest::newRow("the shortest leg of cards alone")
        << QStringList{QStringLiteral("a.csv=card"), QStringLiteral("b.csv=card")}
        << QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv"),
                       QStringLiteral("--min-leg=20")} +
               outputs
        << QByteArray(
               "vestrel-card: --min-leg is for a data log or a GPS track, and none of the 2 files "
               "is one\n");
    QTest::newRow("notes of cards and a log")
        << QStringList{QStringLiteral("a.csv=card"), QStringLiteral("flight.csv=log"),
                       QStringLiteral("n.csv=notes")}
        << QStringList{QStringLiteral("a.csv"), QStringLiteral("flight.csv"),
                       QStringLiteral("--notes=n.csv")} +
               outputs
        << QByteArray("vestrel-card: --notes is for a GPS track, and none of the 2 files is one\n");
    QTest::newRow("the table over a card")
        << QStringList{QStringLiteral("a.csv=card"), QStringLiteral("b.csv=card")}
        << QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv"), QStringLiteral("--table"),
                       QStringLiteral("b.csv")}
        << QByteArray(
               "vestrel-card: --table 'b.csv' is the card itself: it would replace the card\n");
    QTest::newRow("the report over the log, through a link")
        << QStringList{QStringLiteral("a.csv=card"), QStringLiteral("flight.csv=log"),
                       QStringLiteral("r.pdf=link to flight.csv")}
        << QStringList{QStringLiteral("a.csv"), QStringLiteral("flight.csv"),
                       QStringLiteral("--report"), QStringLiteral("r.pdf")}
        << QByteArray(
               "vestrel-card: --report 'r.pdf' is the log itself: it would replace the log\n");
    QTest::newRow("the report over the notes, through a link")
        << QStringList{QStringLiteral("t.gpx=track"), QStringLiteral("n.csv=notes"),
                       QStringLiteral("r.pdf=link to n.csv")}
        << QStringList{QStringLiteral("t.gpx"), QStringLiteral("--notes=n.csv"),
                       QStringLiteral("--report"), QStringLiteral("r.pdf")}
        << QByteArray(
               "vestrel-card: --report 'r.pdf' is the notes itself: it would replace the notes\n");
    QTest::newRow("the table and the report one file")
        << QStringList{QStringLiteral("a.csv=card"), QStringLiteral("r.pdf=link to t.csv")}
        << QStringList{QStringLiteral("a.csv"), QStringLiteral("--table=t.csv"),
                       QStringLiteral("--report=r.pdf")}
        << QByteArray("vestrel-card: --table and --report name one file: 'r.pdf'\n");
  }
  // Of several files, one that fails fails them all: exit status 2, each failure named in its
  // lines, and nothing written, not even of the files that read; so too a refusal.
  void severalfail() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir folder;
    const FlownTrack flown = flowntrackandnotes(vestrel::TrackLayout::gpx11, 0);
    for (const QString& file : files) {
      const QString name = file.section(QLatin1Char('='), 0, 0);
      const QString what = file.section(QLatin1Char('='), 1);
      const QString path = folder.filePath(name);
      if (what.startsWith(QLatin1String("link to "))) {
        QVERIFY(QFile::link(what.mid(8), path));
      } else if (what.startsWith(QLatin1String("configs "))) {
        // A point in each configuration from the first to the last, each at its own speed.
        QByteArray card = "point,leg,kias,gs,track,oat_f,alt_ft,config\n";
        for (int c = what.section(QLatin1Char(' '), 1, 1).toInt();
             c <= what.section(QLatin1Char(' '), 3, 3).toInt(); ++c)
          for (const QByteArray& leg : QByteArrayList{
                   ",1,70,85,9,45,4500,", ",2,70,85,111,45,4500,", ",3,70,61,240,45,4500,"})
            card += QByteArray::number(c) +
                    QByteArray(leg).replace(",70,", "," + QByteArray::number(60 + 5 * c) + ",") +
                    "flaps " + QByteArray::number(c) + "\n";
        write(path, card);
      } else {
        write(path, what == QLatin1String("card")    ? goodcard
                    : what == QLatin1String("bad")   ? QByteArray(goodcard).replace("240", "2A0")
                    : what == QLatin1String("log")   ? contents(examplelogpath)
                    : what == QLatin1String("track") ? flown.track
                                                     : flown.notes);
      }
    }
    const QStringList before =
        QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, message);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
  }

  // On a terminal, several files say how many are read, on one line cleared at the end.
  void progressoffiles() {
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("a.csv")), goodcard);
    write(folder.filePath(QStringLiteral("b.csv")), contents(examplecardpath));
    QByteArray shown;
    const Run r =
        runonterminal(folder.path(), {QStringLiteral("a.csv"), QStringLiteral("b.csv")}, shown);
    QCOMPARE(r.status, 0);
    const QByteArray last = "vestrel-card: read 2 of 2 files";
    QCOMPARE(shown, "\rvestrel-card: read 1 of 2 files\r" + last + "\r" +
                        QByteArray(last.size(), ' ') + "\r");
  }

  // A fleet's flights over months: the logs of two airframes, named by their headers (an
  // EFIS's registration, a flight deck's serial), one with a leak of 1.5 kt from a date, and a
  // card of the steady one's, named by --airframe. A line an airframe on standard output, a
  // row a flight with points in the CSV, the alarm at one of them, and the chart.
  void trend_data() {
    QTest::addColumn<QString>("plot");
    QTest::newRow("svg") << QStringLiteral("trend.svg");
    QTest::newRow("png") << QStringLiteral("trend.png");
  }
  void trend() {
    QFETCH(QString, plot);
    QTemporaryDir folder;
    QStringList arguments{QStringLiteral("--trend"),      QStringLiteral("trend.csv"),
                          QStringLiteral("--trend-plot"), plot,
                          QStringLiteral("--airframe"),   QStringLiteral("N123AB")};
    for (const bool leaking : {false, true}) {
      vestrel::FlownYear y;
      y.ident = leaking ? "N456CD" : "N123AB";
      y.layout = leaking ? vestrel::LogLayout::flightdeck : vestrel::LogLayout::efis;
      y.flights = 40, y.lessons = 0.5, y.seed = leaking ? 3 : 4;
      if (leaking) y.from = "2024-07-01", y.step = -1.5;
      int i = 0;
      for (const vestrel::YearFlight& f : vestrel::flownyear(y)) {
        const QString name = QString::fromStdString(y.ident) + QStringLiteral("-%1.csv").arg(++i);
        write(folder.filePath(name), QByteArray::fromStdString(vestrel::flownlog(f.log)));
        arguments << name;
      }
    }
    const vestrel::Flight flown{{100}, {0, 120, 240}, 240, 15, 4500, 45, vestrel::flowncurve};
    write(folder.filePath(QStringLiteral("card.csv")),
          "# date: 2024-12-30\n" + QByteArray::fromStdString(vestrel::flowncard(flown, false)));
    arguments << QStringLiteral("card.csv");
    const Run r = run(folder.path(), arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());

    // The same files read, charted and told in this process.
    const QString here = QDir::currentPath();
    QDir::setCurrent(folder.path());
    std::vector<vestrel::InputRead> inputs;
    for (const QString& name : arguments.mid(6))
      inputs.push_back(vestrel::lookat(name.toStdString(), {0, true}));
    std::optional<vestrel::InputFile> notes;
    vestrel::readinputs(inputs, notes, {});
    QDir::setCurrent(here);
    const std::vector<vestrel::TrendFlight> flights = vestrel::trendflights(inputs, "N123AB");
    const std::vector<vestrel::AirframeTrend> trends = vestrel::trendof(flights);
    QCOMPARE(trends.size(), std::size_t{2});
    std::size_t charted = 0;
    std::string lines;
    for (const vestrel::AirframeTrend& t : trends) {
      charted += t.points.size();
      lines += vestrel::trendline(flights, t) + "\n";
    }
    QVERIFY(trends[0].runs.size() == 1 && !trends[0].runs[0].change);
    QVERIFY(trends[1].runs.size() == 1 && trends[1].runs[0].change);
    QCOMPARE(flights.back().airframe, std::string("N123AB"));
    QCOMPARE(trends[0].points.back().flight, flights.size() - 1);  // the card, the last flown
    std::string told = std::to_string(inputs.size()) + " files, " + std::to_string(charted) +
                       " flights with speed points, 2 airframes:\n";
    for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
      told += "  " + lines.substr(at, end - at) + "\n";
    // Each airframe's line, wrapped within 88 columns after its first four blanks.
    QByteArray unwrapped;
    for (const QByteArray& row : r.out.split('\n')) {
      QVERIFY2(row.size() <= 88, row.constData());
      if (row.startsWith("    ")) {
        unwrapped.chop(1);
        unwrapped += " " + row.mid(4) + "\n";
      } else if (!row.isEmpty()) {
        unwrapped += row + "\n";
      }
    }
    QCOMPARE(unwrapped.toStdString(), told);

    const QList<QByteArray> rows =
        contents(folder.filePath(QStringLiteral("trend.csv"))).split('\n');
    QCOMPARE(rows.front(), QByteArray("airframe,date,file,config,points,c_ref,c_ref_sigma,alarm"));
    QCOMPARE(static_cast<std::size_t>(rows.size()), charted + 2);  // the header and the last end
    int alarms = 0;
    for (int i = 1; i + 1 < rows.size(); ++i) {
      const QList<QByteArray> cells = rows[i].split(',');
      QCOMPARE(cells.size(), 8);
      QVERIFY(cells[0] == "N123AB" || cells[0] == "N456CD");
      if (cells[7].startsWith("step from ")) ++alarms;
    }
    QCOMPARE(alarms, 1);

    const QSize size = vestrel::trendplotsize(trends);
    QCOMPARE(size, QSize(2 * vestrel::trendpanelwidth, vestrel::trendpanelheight));
    const QString path = folder.filePath(plot);
    QImage image;
    if (plot.endsWith(QLatin1String(".svg"))) {
      QXmlStreamReader xml(contents(path));
      QString title, desc;
      while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("title")) title = xml.readElementText();
        if (xml.name() == QLatin1String("desc")) desc = xml.readElementText();
      }
      QCOMPARE(title, QStringLiteral("Airspeed trend"));
      QCOMPARE(desc.toStdString(), lines);
      QSvgRenderer svg(path);
      QVERIFY(svg.isValid());
      QCOMPARE(svg.viewBox(), QRect(QPoint(0, 0), size));
    } else {
      QVERIFY(image.load(path, "PNG"));
      QCOMPARE(image.size(), size);
    }
  }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
