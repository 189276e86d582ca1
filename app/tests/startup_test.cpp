#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cerrno>
#include <memory>
#include <optional>

#include "fifowriter.h"
#include "projectform.h"

extern char** environ;

namespace {

const QString program = QStringLiteral(VESTREL_PROGRAM);

void writefile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QFile::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
}

// A folder holding the given form (none when empty) and the project's icon.
void prepare(const QTemporaryDir& folder, const QByteArray& form) {
  if (!form.isEmpty()) writefile(folder.filePath(QStringLiteral("UIvestrel.ui")), form);
  QFile::copy(QStringLiteral(VESTREL_APP_DIR "/icon.png"),
              folder.filePath(QStringLiteral("icon.png")));
}

struct Outcome {
  int status = -1;  // the exit status; -1 when it ended by a signal or had to be killed
  QByteArray out;   // what a pipe on its standard output held at the end
  QByteArray err;   // the whole of its standard error
};

// Runs the solve driver (the program's start-up, then its own presses: the given number of
// failing solves and one good one, after a look at the icon and the status bar where they
// are given) in folder, with standard output "closed", on a "pipe nobody reads", or on a
// small "full pipe" that is read only once the driver has ended. A driver still running
// after a minute is killed: it blocked.
Outcome drive(const QString& folder, const QString& output, int failures,
              const QString& icon = QString(), const QString& driver = VESTREL_DRIVER,
              const std::optional<QString>& statusline = std::nullopt) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  QTemporaryFile err;
  if (!err.open()) qFatal("no temporary file");
  posix_spawn_file_actions_adddup2(&actions, err.handle(), STDERR_FILENO);
  int ends[2] = {-1, -1};  // reader, writer
  if (output == QLatin1String("closed")) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else {
    if (pipe2(ends, O_CLOEXEC) != 0) qFatal("pipe");
    fcntl(ends[1], F_SETPIPE_SZ, 4096);  // the smallest, full after 315 lines
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  }
  const QByteArray where = QFile::encodeName(folder);
  posix_spawn_file_actions_addchdir_np(&actions, where.constData());
  QByteArray path = QFile::encodeName(driver);
  QByteArray count = QByteArray::number(failures);
  QByteArray expected = icon.toUtf8();
  QByteArray line = statusline.value_or(QString()).toUtf8();
  char* argv[] = {path.data(), count.data(), expected.data(), statusline ? line.data() : nullptr,
                  nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ) != 0)
    qFatal("cannot start the driver");
  posix_spawn_file_actions_destroy(&actions);
  if (ends[1] >= 0) close(ends[1]);
  if (output == QLatin1String("pipe nobody reads")) close(ends[0]);

  Outcome outcome;
  int status = 0;
  QElapsedTimer clock;
  clock.start();
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (clock.elapsed() > 60000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    QThread::msleep(10);
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (output == QLatin1String("full pipe")) {
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    char buffer[4096];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) outcome.out.append(buffer, int(n));
    close(ends[0]);
  }
  err.seek(0);
  outcome.err = err.readAll();
  return outcome;
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir runtime;   // Qt's runtime folder, so that it has nothing to say about it
  QTemporaryDir settings;  // the programs' settings, never the user's

 private slots:
  void initTestCase() {
    QVERIFY(runtime.isValid() && settings.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  }

  void failures_data() {
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QString>("message");  // the whole line, or its start when it ends in "..."
    QTest::newRow("not a form") << QByteArray("<ui version=\"4.0\"><widget")
                                << "vestrel: UIvestrel.ui:1: cannot load: Premature end of "
                                   "document.";
    QTest::newRow("no advertise")
        << formwith(QStringLiteral("advertise"))
        << "vestrel: UIvestrel.ui: no widget named advertise (Qt: Designer: While applying tab "
           "stops: The widget 'advertise' could not be found.)";
    QTest::newRow("no solvebutton")
        << formwith(QStringLiteral("solvebutton"))
        << "vestrel: UIvestrel.ui: no widget named solvebutton (Qt: Designer: While applying tab "
           "stops: The widget 'solvebutton' could not be found.)";
    QTest::newRow("no boxAlt3")
        << formwith(QStringLiteral("boxAlt3"))
        << "vestrel: UIvestrel.ui: no widget named boxAlt3 (Qt: Designer: While applying tab "
           "stops: The widget 'boxAlt3' could not be found.)";
    const QByteArray picture =
        formwith(QStringLiteral("groundvelocity_view"), QStringLiteral("QLabel"));
    QTest::newRow("picture of the wrong kind")
        << picture
        << QStringLiteral(
               "vestrel: UIvestrel.ui:%1: groundvelocity_view is a QLabel, not a QWidget")
               .arg(lineof(picture, "\"groundvelocity_view\""));
    const QByteArray kind = formwith(QStringLiteral("cal_output"), QStringLiteral("QPushButton"));
    QTest::newRow("wrong kind")
        << kind
        << QStringLiteral("vestrel: UIvestrel.ui:%1: cal_output is a QPushButton, not a QLabel")
               .arg(lineof(kind, "\"cal_output\""));
    // Qt's complaints, one a tab stop here, are folded in as the first ten and a count.
    const QString ghost = QStringLiteral(
        "Designer: While applying tab stops: The widget 'ghost' could not be found.");
    QTest::newRow("no solvebutton, thirty tab stops astray")
        << formwith(QStringLiteral("solvebutton"))
               .replace("<tabstops>",
                        "<tabstops>" + QByteArray("<tabstop>ghost</tabstop>").repeated(30))
        << QStringLiteral(
               "vestrel: UIvestrel.ui: no widget named solvebutton (Qt: %1; and 21 more)")
               .arg(QVector<QString>(10, ghost).toList().join(QStringLiteral("; ")));
    // Once a crash (Qt made a table of 2^31 rows): now one line, before Qt makes anything.
    const QByteArray table = formwithafter(
        "name=\"mainlayout\"",
        "<item><widget class=\"QTableWidget\" name=\"table\"><property name=\"rowCount\"><number>"
        "2147483647</number></property></widget></item>");
    QTest::newRow("table of 2147483647 rows")
        << table
        << QStringLiteral(
               "vestrel: UIvestrel.ui:%1: rowCount 2147483647 is not allowed in a form: "
               "at most 1000")
               .arg(lineof(table, "rowCount"));
    const QByteArray second = formwithafter(
        "name=\"legsgrid\"",
        "<item row=\"9\" column=\"1\"><widget class=\"QDoubleSpinBox\" name=\"boxIAS1\"/></item>");
    QTest::newRow("a second boxIAS1")
        << second
        << QStringLiteral(
               "vestrel: UIvestrel.ui:%1: a second object named boxIAS1; the first is "
               "at line %2")
               .arg(lineof(second, "\"boxIAS1\"", 2))
               .arg(lineof(second, "\"boxIAS1\""));
  }
  // No window: exactly one line on standard error, naming the file or widget, exit status 1.
  void failures() {
    QFETCH(QByteArray, form);
    QFETCH(QString, message);
    QTemporaryDir folder;
    prepare(folder, form);
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(program, QStringList());
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.endsWith('\n') && err.count('\n') == 1, qPrintable(err));
    const QString line = err.chopped(1);
    if (message.endsWith(QLatin1String("...")))
      QVERIFY2(line.startsWith(message.chopped(3)), qPrintable(line));
    else
      QCOMPARE(line, message);
  }

  // No display to show the window on: Qt's fatal complaint and what it said before become
  // the one line, and the exit status is a start-up failure's, not an abort's.
  void nodisplay() {
    QTemporaryDir folder;
    prepare(folder, projectform());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(program, QStringList());
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.endsWith('\n') && err.count('\n') == 1, qPrintable(err));
    QVERIFY2(err.startsWith(QLatin1String("vestrel: This application failed to start because no "
                                          "Qt platform plugin could be initialized.")),
             qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("(Qt: qt.qpa.xcb: could not connect to display")),
             qPrintable(err));
  }

  // A form that is a FIFO would block the start for good if opened: it is refused unopened.
  void fifoform() {
    QTemporaryDir folder;
    prepare(folder, QByteArray());
    QCOMPARE(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("UIvestrel.ui"))), 0600), 0);
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(program, QStringList());
    QVERIFY2(process.waitForFinished(10000), "start-up blocked on the FIFO");
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardError(),
             QByteArray("vestrel: UIvestrel.ui: cannot read: not a regular file\n"));
  }

  // A form in a downloaded folder asks for a QQuickWidget running the script beside it:
  // refused in one line, and the script is never even opened.
  void quickwidgetrefused() {
    QTemporaryDir folder;
    const QByteArray form = formwithafter(
        "name=\"mainlayout\"",
        "<item><widget class=\"QQuickWidget\" name=\"scene\"><property name=\"source\"><url>"
        "<string>scene.qml</string></url></property></widget></item>");
    prepare(folder, form);
    const QString script = folder.filePath(QStringLiteral("scene.qml"));
    writefile(script, "import QtQuick 2.0\nItem { Component.onCompleted: console.log(\"ran\") }\n");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(script).constData(), IN_OPEN) >= 0);

    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(program, QStringList());
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("vestrel: UIvestrel.ui:%1: class QQuickWidget is not allowed in a "
                            "form\n")
                 .arg(lineof(form, "QQuickWidget")));
    char event[4096];
    const ssize_t opened = read(watch, event, sizeof event);
    const int error = errno;
    close(watch);
    QCOMPARE(opened, ssize_t(-1));
    QCOMPARE(error, EAGAIN);
  }

  // Settings that are not a regular file of sensible size, found from XDG_CONFIG_HOME or
  // from HOME, are neither read nor written: the window starts at once with its default
  // units and says so in one line, a unit chosen is not kept, and the file stays as it
  // was. A FIFO is never opened (had it been, a writer here stands ready). A regular file
  // is read and kept as ever.
  void settingsfile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byhome");  // found as HOME's .config, XDG_CONFIG_HOME unset
    QTest::addColumn<QString>("why");  // empty: read and kept
    QTest::newRow("a FIFO") << "fifo" << false << "not a regular file";
    QTest::newRow("a FIFO in HOME's .config") << "fifo" << true << "not a regular file";
    QTest::newRow("a folder") << "folder" << false << "not a regular file";
    QTest::newRow("a device") << "device" << false << "not a regular file";
    QTest::newRow("a file of 64 KiB and a byte") << "large" << false << "larger than 64 KiB";
    QTest::newRow("a regular file") << "file" << true << "";
  }
  void settingsfile() {
    QFETCH(QString, kind);
    QFETCH(bool, byhome);
    QFETCH(QString, why);
    QTemporaryDir folder;
    prepare(folder, projectform());
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString config = byhome ? home + QStringLiteral("/.config") : folder.filePath("config");
    const QString settings = config + QStringLiteral("/vestrel");
    const QString path = settings + QStringLiteral("/vestrel.conf");
    QVERIFY(QDir().mkpath(settings));
    const QByteArray large = "[units]\nspeed=mph\n" + QByteArray(64 * 1024 - 17, '#');
    if (kind == QLatin1String("fifo")) QCOMPARE(mkfifo(QFile::encodeName(path), 0600), 0);
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("device")) QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    if (kind == QLatin1String("large")) writefile(path, large);
    if (kind == QLatin1String("file")) writefile(path, "[units]\nspeed=mph\n");
    const std::unique_ptr<FifoWriter> writer =
        kind == QLatin1String("fifo") ? std::make_unique<FifoWriter>(QFile::encodeName(path), "")
                                      : nullptr;

    const QByteArray before = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    if (byhome)
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString line =
        why.isEmpty() ? QString()
                      : QStringLiteral("Settings not read from %1: %2; default units, none kept")
                            .arg(path, why);
    const Outcome outcome =
        drive(folder.path(), QStringLiteral("full pipe"), 1, QString(), VESTREL_DRIVER, line);
    qputenv("HOME", before);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(this->settings.path()));
    QVERIFY2(outcome.status == 0,
             qPrintable(QStringLiteral("exit status %1 (-1: killed), standard error: %2")
                            .arg(outcome.status)
                            .arg(QString::fromUtf8(outcome.err))));

    if (writer) QCOMPARE(int(writer->served), 0);
    const QFileInfo after(path);
    QCOMPARE(QDir(settings).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                      QDir::Hidden),
             QStringList{QStringLiteral("vestrel.conf")});  // no lock, no copy beside it
    if (kind == QLatin1String("fifo")) {
      struct stat status {};
      QCOMPARE(lstat(QFile::encodeName(path), &status), 0);
      QVERIFY(S_ISFIFO(status.st_mode));
    }
    if (kind == QLatin1String("folder"))
      QVERIFY(after.isDir() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                  QDir::System | QDir::Hidden));
    if (kind == QLatin1String("device"))
      QCOMPARE(after.symLinkTarget(), QStringLiteral("/dev/zero"));
    QFile file(path);
    if (kind == QLatin1String("large")) {
      QVERIFY(file.open(QFile::ReadOnly));
      QCOMPARE(file.readAll(), large);
    }
    if (kind == QLatin1String("file")) {
      QVERIFY(file.open(QFile::ReadOnly));
      QCOMPARE(file.readAll(), QByteArray("[units]\naltitude=ft\nspeed=kt\ntemperature=F\n"));
    }
  }

  void standardoutput_data() {
    QTest::addColumn<QString>("output");
    QTest::newRow("closed (vestrel >&-)") << "closed";
    QTest::newRow("pipe nobody reads (vestrel | true)") << "pipe nobody reads";
    QTest::newRow("full pipe nobody empties") << "full pipe";
  }
  // Standard output never stops the window: 400 failed solves, each with its "Solver
  // Error" line, then the worked example solves as ever.
  void standardoutput() {
    QFETCH(QString, output);
    QTemporaryDir folder;
    prepare(folder, projectform());
    const Outcome outcome = drive(folder.path(), output, 400);
    QVERIFY2(outcome.status == 0,
             qPrintable(QStringLiteral("exit status %1 (-1: killed), standard error: %2")
                            .arg(outcome.status)
                            .arg(QString::fromUtf8(outcome.err))));
    if (output == QLatin1String("full pipe")) {
      // Whole lines up to where the pipe was full, none cut, the rest dropped.
      QVERIFY(!outcome.out.isEmpty());
      const int lines = outcome.out.size() / 13;
      QCOMPARE(outcome.out, QByteArray("Solver Error\n").repeated(lines));
      QVERIFY(lines < 400);
    }
  }

  void icons_data() {
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("shown");  // the size of the window's icon, or "none"
    QTest::newRow("the project's") << "project"
                                   << "256x256";
    QTest::newRow("missing") << "missing"
                             << "none";
    QTest::newRow("FIFO") << "FIFO"
                          << "none";
    QTest::newRow("directory") << "directory"
                               << "none";
    QTest::newRow("4096x4096") << "4096"
                               << "none";
  }
  // An icon that cannot serve leaves the default one, and the window starts and works.
  void icons() {
    QFETCH(QString, icon);
    QFETCH(QString, shown);
    QTemporaryDir folder;
    writefile(folder.filePath(QStringLiteral("UIvestrel.ui")), projectform());
    const QString path = folder.filePath(QStringLiteral("icon.png"));
    if (icon == QLatin1String("project"))
      QVERIFY(QFile::copy(QStringLiteral(VESTREL_APP_DIR "/icon.png"), path));
    if (icon == QLatin1String("FIFO")) QCOMPARE(mkfifo(QFile::encodeName(path), 0600), 0);
    if (icon == QLatin1String("directory")) QCOMPARE(mkdir(QFile::encodeName(path), 0700), 0);
    if (icon == QLatin1String("4096"))
      QVERIFY(QFile::copy(QStringLiteral(VESTREL_APP_DIR "/tests/icon4096.png"), path));
    const Outcome outcome = drive(folder.path(), QStringLiteral("full pipe"), 1, shown);
    QVERIFY2(outcome.status == 0,
             qPrintable(QStringLiteral("exit status %1 (-1: killed), standard error: %2")
                            .arg(outcome.status)
                            .arg(QString::fromUtf8(outcome.err))));
  }

  void formplaces_data() {
    // What the working directory, the data folder and the program's folder hold: "good"
    // (the project's form and icon), "cut" (a form cut short), "FIFO", "-" (nothing).
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("bin");
    QTest::addColumn<QString>("failure");  // the start-up failure line; empty: it starts
    QTest::newRow("data folder") << "-"
                                 << "good"
                                 << "-"
                                 << "";
    QTest::newRow("beside the program") << "-"
                                        << "-"
                                        << "good"
                                        << "";
    QTest::newRow("working directory first") << "cut"
                                             << "good"
                                             << "good"
                                             << "vestrel: UIvestrel.ui:1: cannot load: "
                                                "Premature end of document.";
    QTest::newRow("a FIFO is not passed over")
        << "FIFO"
        << "good"
        << "good"
        << "vestrel: UIvestrel.ui: cannot read: not a regular file";
    QTest::newRow("data folder before the program's")
        << "-"
        << "cut"
        << "good"
        << "vestrel: %2/UIvestrel.ui:1: cannot load: Premature end of document.";
    QTest::newRow("nowhere") << "-"
                             << "-"
                             << "-"
                             << "vestrel: UIvestrel.ui: not found in the working directory "
                                "(%1), %2, %3";
  }
  // Installed or copied anywhere, the program finds its form: in the working directory,
  // else in ../share/vestrel beside it, else beside it; the icon comes from the same
  // folder as the form. Here a copy of the driver (the program's start-up) in a scratch
  // prefix is started from a working directory of its own.
  void formplaces() {
    QFETCH(QString, work);
    QFETCH(QString, data);
    QFETCH(QString, bin);
    QFETCH(QString, failure);
    QTemporaryDir prefix;
    const QString workdir = prefix.filePath(QStringLiteral("work"));
    const QString datadir = prefix.filePath(QStringLiteral("share/vestrel"));
    const QString bindir = prefix.filePath(QStringLiteral("bin"));
    const QString driver = bindir + QStringLiteral("/solvedriver");
    for (const QString& folder : {workdir, datadir, bindir}) QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(QStringLiteral(VESTREL_DRIVER), driver));
    // A small icon of another size in the working directory, which must not be taken.
    QImage other(16, 16, QImage::Format_RGB32);
    other.fill(Qt::red);
    QVERIFY(other.save(workdir + QStringLiteral("/icon.png"), "PNG"));
    const QStringList holds{work, data, bin};
    const QStringList folders{workdir, datadir, bindir};
    for (int i = 0; i < 3; ++i) {
      const QString form = folders[i] + QStringLiteral("/UIvestrel.ui");
      if (holds[i] == QLatin1String("good")) {
        writefile(form, projectform());
        QFile::remove(folders[i] + QStringLiteral("/icon.png"));
        QVERIFY(QFile::copy(QStringLiteral(VESTREL_APP_DIR "/icon.png"),
                            folders[i] + QStringLiteral("/icon.png")));
      }
      if (holds[i] == QLatin1String("cut")) writefile(form, "<ui version=\"4.0\"><widget");
      if (holds[i] == QLatin1String("FIFO")) QCOMPARE(mkfifo(QFile::encodeName(form), 0600), 0);
    }
    const Outcome outcome =
        drive(workdir, QStringLiteral("full pipe"), 1,
              failure.isEmpty() ? QStringLiteral("256x256") : QString(), driver);
    if (failure.isEmpty()) {
      QVERIFY2(outcome.status == 0, outcome.err.constData());
    } else {
      QCOMPARE(outcome.status, 1);
      const QString line = QString(failure)
                               .replace(QLatin1String("%1"), workdir)
                               .replace(QLatin1String("%2"), datadir)
                               .replace(QLatin1String("%3"), bindir);
      QCOMPARE(QString::fromUtf8(outcome.err), line + '\n');
    }
  }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
