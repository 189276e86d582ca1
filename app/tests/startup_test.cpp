#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "projectform.h"

namespace {

const QString program = QStringLiteral(VESTREL_PROGRAM);

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void failures_data() {
    QTest::addColumn<QByteArray>("form");  // empty: no form file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("no form") << QByteArray()
                             << "vestrel: UIvestrel.ui: cannot read: No such file or directory";
    QTest::newRow("not a form") << QByteArray("<ui version=\"4.0\"><widget")
                                << "vestrel: UIvestrel.ui: cannot load: ";
    QTest::newRow("no advertise") << formwith(QStringLiteral("advertise"))
                                  << "vestrel: UIvestrel.ui: no widget named advertise";
    QTest::newRow("no solvebutton") << formwith(QStringLiteral("solvebutton"))
                                    << "vestrel: UIvestrel.ui: no widget named solvebutton";
    QTest::newRow("no boxAlt3") << formwith(QStringLiteral("boxAlt3"))
                                << "vestrel: UIvestrel.ui: no widget named boxAlt3";
    QTest::newRow("wrong kind")
        << formwith(QStringLiteral("cal_output"), QStringLiteral("QPushButton"))
        << "vestrel: UIvestrel.ui: widget cal_output is a QPushButton, not a QLabel";
  }
  // No window: one line on standard error that names the file or widget, non-zero exit.
  void failures() {
    QFETCH(QByteArray, form);
    QFETCH(QString, message);
    QTemporaryDir folder;
    if (!form.isEmpty()) {
      QFile file(folder.filePath(QStringLiteral("UIvestrel.ui")));
      QVERIFY(file.open(QFile::WriteOnly));
      file.write(form);
    }
    QFile::copy(QStringLiteral(VESTREL_APP_DIR "/icon.png"),
                folder.filePath(QStringLiteral("icon.png")));
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(program, QStringList());
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n');
    const QStringList ours = lines.filter(QRegularExpression(QStringLiteral("^vestrel: ")));
    QCOMPARE(ours.size(), 1);
    QVERIFY2(ours.first().startsWith(message), qPrintable(ours.first()));
  }

  void missingiconisnofailure() {
    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(VESTREL_APP_DIR "/UIvestrel.ui"),
                        folder.filePath(QStringLiteral("UIvestrel.ui"))));
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(program, QStringList());
    QVERIFY(process.waitForStarted());
    QVERIFY2(!process.waitForFinished(2000), process.readAllStandardError().constData());
    process.kill();
    process.waitForFinished();
  }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
