#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/reduce.h"
#include "card/report.h"
#include "flowncard.h"
#include "plotcheck.h"

namespace {

const QString program = QStringLiteral(VESTREL_CARD_PROGRAM);
const QString examplecardpath = QStringLiteral(VESTREL_EXAMPLE_CARD);

struct Run {
  int status;
  QByteArray out, err;
};

Run run(const QString& folder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
    return {-1, {}, {}};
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

// The card reduced in this process, as the program must reduce it.
std::vector<vestrel::CardRow> reduced(const QByteArray& card) {
  return vestrel::reducecard(vestrel::parsecard(card.toStdString(), "card.csv"));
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
    "CARD.csv\nTry 'vestrel-card --help' for more.\n";

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  // The help explains the card with an example that is itself a good card.
  void help() {
    const Run r = run(QDir::currentPath(), {QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("Usage: vestrel-card "));
    QVERIFY(r.out.contains("point,leg,kias,gs,track,oat_f,alt_ft"));
    QVERIFY(r.err.isEmpty());
    const std::vector<vestrel::CardRow> rows = reduced(helpexample(r.out));
    QCOMPARE(rows.size(), std::size_t(3));
    for (const vestrel::CardRow& row : rows) {
      QCOMPARE(row.warning, std::string());
      QVERIFY(std::fabs(row.c - vestrel::examplecurve(row.kias)) < 0.5);  // rounded as written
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
    QCOMPARE(r.out.toStdString(), vestrel::cardtable(rows, vestrel::fitcorrection(rows)));
    QCOMPARE(contents(folder.filePath(QStringLiteral("out.csv"))).toStdString(),
             vestrel::cardcsv(rows));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("out.csv"), QStringLiteral("out.svg")}));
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
                                  << QByteArray("card.csv:4: track '2A0' is not a number\n");
    QTest::newRow("two legs") << goodcard.left(goodcard.lastIndexOf("1,3")) << QStringList(card)
                              << QByteArray(
                                     "card.csv:2: point 1 has 2 legs: a point needs "
                                     "three or four\n");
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
        << "vestrel-card: --size wants WIDTHxHEIGHT in px, at least 240x160: '80x50'\n" + usage;
    QTest::newRow("no card") << goodcard << outputs << "vestrel-card: no card given\n" + usage;
    QTest::newRow("two cards") << goodcard << QStringList({card, card})
                               << "vestrel-card: one card at a time: 'card.csv'\n" + usage;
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
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
