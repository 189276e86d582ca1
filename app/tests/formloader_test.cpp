#include "formloader.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDoubleSpinBox>
#include <QImage>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <stdexcept>

#include "projectform.h"

namespace {

void writefile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QFile::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
}

// The project's form with one piece of text replaced.
QByteArray replacing(const QByteArray& from, const QByteArray& to) {
  QByteArray form = projectform();
  if (!form.contains(from)) qFatal("the form lacks %s", from.constData());
  return form.replace(from, to);
}

// The message of loadform's refusal, or "loaded" when it builds the window.
QString refusal(const QString& path, const vestrel::WidgetMaker& make = nullptr) {
  QMainWindow window;
  try {
    vestrel::loadform(&window, path, make);
  } catch (const std::runtime_error& e) {
    return QString::fromStdString(e.what());
  }
  return QStringLiteral("loaded");
}

// Kinds of file that are not a form's or an icon's regular file, made at path.
void makespecial(const QString& kind, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (kind == QLatin1String("FIFO")) {
    if (mkfifo(name.constData(), 0600) != 0) qFatal("mkfifo");
  } else if (kind == QLatin1String("directory")) {
    if (mkdir(name.constData(), 0700) != 0) qFatal("mkdir");
  } else if (kind == QLatin1String("link to /dev/zero")) {
    if (symlink("/dev/zero", name.constData()) != 0) qFatal("symlink");
  } else if (kind != QLatin1String("missing")) {
    qFatal("no such kind");
  }
}

// Standard output (the descriptor) pointed at fd while run() runs.
template <typename Run>
void withstdout(int fd, const Run& run) {
  const int saved = dup(STDOUT_FILENO);
  if (fd >= 0)
    dup2(fd, STDOUT_FILENO);
  else
    close(STDOUT_FILENO);
  run();
  dup2(saved, STDOUT_FILENO);
  close(saved);
}

// Writes x's without blocking until fd takes no more, then makes fd blocking again, as a
// pipe or socket that its reader has stopped reading.
void fill(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  const QByteArray chunk(512, 'x');
  for (;;) {
    if (write(fd, chunk.constData(), chunk.size()) < 0) {
      if (errno == EAGAIN) break;
      qFatal("fill");
    }
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// Everything fd holds now, without waiting for more.
QByteArray drain(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  QByteArray all;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, int(n));
  return all;
}

}  // namespace

class FormLoaderTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder;
  int files = 0;
  QString freshpath(const char* suffix) {
    return folder.filePath(QStringLiteral("file%1%2").arg(++files).arg(QLatin1String(suffix)));
  }

 private slots:
  void initTestCase() { QVERIFY(folder.isValid()); }

  // Everything a form may not hold: refused with the line of the form where it stands.
  void refusals_data() {
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("what");
    const auto row = [](const char* name, const QByteArray& form, int line, const char* what) {
      QTest::newRow(name) << form << line << QString::fromUtf8(what);
    };
    const QByteArray advertise = "name=\"advertise\"";
    const QByteArray mainlayout = "name=\"mainlayout\"";
    const QByteArray window = "name=\"VestrelWindow\"";
    const QByteArray advertisetext = "<string>Learn the theory and more at the project's web site";
    QByteArray form;

    form = replacing("class=\"QLabel\" name=\"advertise\"", "class=\"QQuickWidget\" " + advertise);
    row("QQuickWidget in place of a label", form, lineof(form, advertise),
        "class QQuickWidget is not allowed in a form");
    form = replacing("class=\"QLabel\" name=\"cal_output\"",
                     "class=\"QTextBrowser\" name=\"cal_output\"");
    row("QTextBrowser", form, lineof(form, "QTextBrowser"),
        "class QTextBrowser is not allowed in a form");
    form = formwithafter(mainlayout, "<item><widget class=\"Scene\" name=\"scene\"/></item>");
    row("custom widget", form, lineof(form, "Scene"), "class Scene is not allowed in a form");
    form = formwithafter("<connections/>",
                         "<customwidgets><customwidget><class>Scene</class><extends>QLabel"
                         "</extends><header>scene.h</header></customwidget></customwidgets>");
    row("custom widget declared", form, lineof(form, "<customwidgets>"),
        "<customwidgets> is not allowed in a form");
    form = replacing("class=\"QVBoxLayout\" name=\"mainlayout\"",
                     "class=\"QStackedLayout\" name=\"mainlayout\"");
    row("layout of another class", form, lineof(form, mainlayout),
        "class QStackedLayout is not allowed in a form");
    form = formwithafter(mainlayout, "<item><widget name=\"bare\"/></item>");
    row("widget without a class", form, lineof(form, "bare"),
        "a <widget> without a class is not allowed in a form");

    form = formwithafter(advertise,
                         "<property name=\"pixmap\"><pixmap>/etc/hostname</pixmap>"
                         "</property>");
    row("pixmap on a label", form, lineof(form, "<pixmap>"), "<pixmap> is not allowed in a form");
    form = formwithafter(window,
                         "<property name=\"windowIcon\"><iconset><normaloff>icon.png</normaloff>"
                         "</iconset></property>");
    row("icon on the window", form, lineof(form, "<iconset>"),
        "<iconset> is not allowed in a form");
    form = formwithafter(advertise,
                         "<property name=\"pixmap\"><PIXMAP>/etc/hostname</PIXMAP>"
                         "</property>");
    row("tag in capitals", form, lineof(form, "PIXMAP"), "<pixmap> is not allowed in a form");
    form = formwithafter(advertise,
                         "<property name=\"pixmap\"><d:pixmap xmlns:d=\"urn:d\">/etc/hostname"
                         "</d:pixmap></property>");
    row("tag with a prefix", form, lineof(form, "d:pixmap"), "<pixmap> is not allowed in a form");
    form = formwithafter(advertise,
                         "<property name=\"source\"><url><string>scene.qml</string></url>"
                         "</property>");
    row("address of a file", form, lineof(form, "<url>"), "<url> is not allowed in a form");
    form = formwithafter("<connections/>", "<includes><include>scene.h</include></includes>");
    row("included file", form, lineof(form, "<includes>"), "<includes> is not allowed in a form");

    const char* const stylerefusal = "a style sheet that refers to a file is not allowed in a form";
    form = formwithafter(advertise,
                         "<property name=\"styleSheet\"><string>QLabel { border-image: "
                         "url(/etc/hostname) }</string></property>");
    row("style sheet naming a file", form, lineof(form, "border-image"), stylerefusal);
    form = formwithafter(advertise,
                         "<property name=\"styleSheet\"><string>QLabel { border-image: "
                         "\\75 rl(/etc/hostname) }</string></property>");
    row("style sheet with an escape", form, lineof(form, "border-image"), stylerefusal);
    form = formwithafter(advertise,
                         "<property name=\"styleSheet\"><cstring>border-image: "
                         "URL(/etc/hostname)</cstring></property>");
    row("style sheet as bytes", form, lineof(form, "border-image"), stylerefusal);

    const char* const textrefusal =
        "a text that loads an image or a style sheet is not allowed in a form";
    form = replacing(advertisetext, "<string>&lt;img src=\"/etc/hostname\"&gt;");
    row("image in rich text", form, lineof(form, "img src"), textrefusal);
    form = replacing(advertisetext,
                     "<string>&lt;p style=\"background-image: &amp;#117;rl(/etc/hostname)\"&gt;"
                     "x&lt;/p&gt;");
    row("image named through entities", form, lineof(form, "background-image"), textrefusal);
    form = replacing(advertisetext,
                     "<string>&lt;head&gt;&lt;link rel=\"stylesheet\" type=\"text/css\" "
                     "href=\"/etc/hostname\"&gt;&lt;/head&gt;x");
    row("linked style sheet", form, lineof(form, "stylesheet"), textrefusal);
    form = replacing("<string>Solve for the wind and the airspeed correction",
                     "<string>![x](/etc/hostname)");
    row("Markdown image in a tool tip", form, lineof(form, "![x]"), textrefusal);

    form = replacing("<connections/>",
                     "<connections><connection><sender>boxIAS1</sender><signal>textChanged("
                     "QString)</signal><receiver>advertise</receiver><slot>setStyleSheet(QString)"
                     "</slot></connection></connections>");
    row("connection", form, lineof(form, "<connection>"), "<connection> is not allowed in a form");
    form = formwithafter(advertise,
                         "<property name=\"objectName\"><string>boxIAS1</string></property>");
    row("objectName property", form, lineof(form, "objectName"),
        "an objectName property is not allowed in a form: name the object instead");

    form = formwithafter(mainlayout,
                         "<item><widget class=\"QDoubleSpinBox\" name=\"boxIAS1\"/></item>");
    QTest::newRow("second boxIAS1")
        << form << lineof(form, "\"boxIAS1\"", 2)
        << QStringLiteral("a second object named boxIAS1; the first is at line %1")
               .arg(lineof(form, "\"boxIAS1\""));
    form = formwithafter(mainlayout,
                         "<item><widget class=\"QLabel\" name=\"details_output\"/>"
                         "</item>");
    QTest::newRow("second details_output")
        << form << lineof(form, "\"details_output\"", 2)
        << QStringLiteral("a second object named details_output; the first is at line %1")
               .arg(lineof(form, "\"details_output\""));
    form = formwithafter(mainlayout,
                         "<item><layout class=\"QHBoxLayout\" name=\"solvebutton\"/>"
                         "</item>");
    QTest::newRow("layout named solvebutton")
        << form << lineof(form, "\"solvebutton\"", 2)
        << QStringLiteral("a second object named solvebutton; the first is at line %1")
               .arg(lineof(form, "\"solvebutton\""));
    form = formwithafter(window, "<action name=\"cal_output\"/>");
    QTest::newRow("action named cal_output")
        << form << lineof(form, "\"cal_output\"", 2)
        << QStringLiteral("a second object named cal_output; the first is at line %1")
               .arg(lineof(form, "\"cal_output\""));

    form = formwithafter("<?xml", "<!DOCTYPE ui>");
    row("document type", form, 2, "a document type declaration is not allowed in a form");
    row("nested too deep",
        "<ui version=\"4.0\">" + QByteArray("<widget class=\"QWidget\">").repeated(70), 1,
        "elements nested more than 64 deep are not allowed in a form");
    row("too many objects",
        "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"top\">" +
            QByteArray("<widget class=\"QLabel\" name=\"label\"/>").repeated(1000) +
            "</widget></ui>",
        1, "more than 1000 widgets, layouts, actions and spacers are not allowed in a form");
    row("not a form", "<html><body/></html>", 1,
        "cannot load: the document is a <html>, not a form's <ui>");
    row("cut short", "<ui version=\"4.0\"><widget", 1, "cannot load: Premature end of document.");
    row("empty", "", 1, "cannot load: Premature end of document.");
  }
  void refusals() {
    QFETCH(QByteArray, form);
    QFETCH(int, line);
    QFETCH(QString, what);
    QVERIFY(line > 0);
    const QString path = freshpath(".ui");
    writefile(path, form);
    QCOMPARE(refusal(path), QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(what));
  }

  void unreadable_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("FIFO") << "FIFO"
                          << "not a regular file";
    QTest::newRow("directory") << "directory"
                               << "not a regular file";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                       << "not a regular file";
  }
  // Refused before it is opened for reading: a FIFO would block the start for good.
  void unreadable() {
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QString path = freshpath(".ui");
    makespecial(kind, path);
    QCOMPARE(refusal(path), path + QStringLiteral(": cannot read: ") + why);
  }

  void largeformrefused() {
    const QString path = freshpath(".ui");
    QFile file(path);
    QVERIFY(file.open(QFile::WriteOnly));
    QVERIFY(file.resize(vestrel::formlimit + 1));  // sparse: no disk taken
    file.close();
    QCOMPARE(refusal(path), path + ": cannot read: larger than 4 MiB, too large for a form");
  }

  void accepted_data() {
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QString>("central");  // the central widget's object name
    QTest::newRow("the project's form") << projectform() << "centralwidget";
    QTest::newRow("plain rich text, Markdown and style")
        << formwithafter("name=\"advertise\"",
                         "<property name=\"toolTip\"><string>&lt;b&gt;Solve!&lt;/b&gt; "
                         "[site](https://vestrel.example.org/)</string></property>"
                         "<property name=\"styleSheet\"><string>QLabel { color: red }</string>"
                         "</property>")
        << "centralwidget";
    QTest::newRow("menu and status bar")
        << formwithafter("name=\"VestrelWindow\"",
                         "<widget class=\"QMenuBar\" name=\"menubar\"><widget class=\"QMenu\" "
                         "name=\"menufile\"><property name=\"title\"><string>File</string>"
                         "</property><addaction name=\"actionquit\"/></widget><addaction "
                         "name=\"menufile\"/></widget><widget class=\"QStatusBar\" "
                         "name=\"statusbar\"/><action name=\"actionquit\"><property name=\"text\">"
                         "<string>Quit</string></property></action>")
        << "centralwidget";
    QTest::newRow("a plain widget, not a main window")
        << replacing("<widget class=\"QMainWindow\" name=\"VestrelWindow\">",
                     "<widget class=\"QWidget\" name=\"panel\">")
        << "panel";
  }
  // Built into the window: every name the window needs is there once.
  void accepted() {
    QFETCH(QByteArray, form);
    QFETCH(QString, central);
    const QString path = freshpath(".ui");
    writefile(path, form);
    QMainWindow window;
    vestrel::loadform(&window, path);
    QVERIFY(window.centralWidget() != nullptr);
    QCOMPARE(window.centralWidget()->objectName(), central);
    for (const char* name : vestrel::requirednames)
      QVERIFY2(window.findChildren<QWidget*>(QLatin1String(name)).size() == 1, name);
    if (QTest::currentDataTag() == QLatin1String("menu and status bar")) {
      QCOMPARE(window.menuWidget()->objectName(), QStringLiteral("menubar"));
      QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusbar"));
    }
  }

  // The window's own widgets in place of the standard ones, and only for allowed classes,
  // only once the form has passed.
  void maker() {
    QStringList asked;
    const vestrel::WidgetMaker make = [&asked](const QString& className, QWidget*,
                                               const QString&) -> QWidget* {
      asked << className;
      if (className != QLatin1String("QDoubleSpinBox")) return nullptr;
      auto* box = new QDoubleSpinBox;  // unparented: the loader places it
      box->setProperty("made", true);
      return box;
    };
    const QString refused = freshpath(".ui");
    writefile(refused, replacing("class=\"QLabel\" name=\"advertise\"",
                                 "class=\"QQuickWidget\" name=\"advertise\""));
    QVERIFY(refusal(refused, make) != QLatin1String("loaded"));
    QCOMPARE(asked, QStringList());

    const QString path = freshpath(".ui");
    writefile(path, projectform());
    QMainWindow window;
    vestrel::loadform(&window, path, make);
    QVERIFY(!asked.contains(QStringLiteral("QMainWindow")));      // that is the window itself
    QCOMPARE(asked.count(QStringLiteral("QDoubleSpinBox")), 20);  // four legs
    auto* box = window.findChild<QDoubleSpinBox*>(QStringLiteral("boxIAS1"));
    QVERIFY(box != nullptr);
    QVERIFY(box->property("made").toBool());
    QVERIFY(window.isAncestorOf(box));
    QCOMPARE(box->value(), 86.9);  // the form's properties reach the substitute
    QCOMPARE(box->accessibleName(), QStringLiteral("Leg 1 indicated airspeed in knots"));
  }

  void icons_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");  // of the image in the icon; invalid: the default icon
    QTest::newRow("the project's icon") << "project" << QSize(256, 256);
    QTest::newRow("1024x1024") << "1024x1024" << QSize(1024, 1024);
    QTest::newRow("1025x1") << "1025x1" << QSize();
    QTest::newRow("4096x4096 from 2 kB") << "4096" << QSize();
    QTest::newRow("JPEG named .png") << "JPEG" << QSize();
    QTest::newRow("SVG naming another file") << "SVG" << QSize();
    QTest::newRow("PNG cut short") << "cut" << QSize();
    QTest::newRow("missing") << "missing" << QSize();
    QTest::newRow("FIFO") << "FIFO" << QSize();
    QTest::newRow("directory") << "directory" << QSize();
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << QSize();
  }
  void icons() {
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    const QString path = freshpath(".png");
    if (kind == QLatin1String("project")) {
      QVERIFY(QFile::copy(QStringLiteral(VESTREL_APP_DIR "/icon.png"), path));
    } else if (kind == QLatin1String("4096")) {
      QVERIFY(QFile::copy(QStringLiteral(VESTREL_APP_DIR "/tests/icon4096.png"), path));
    } else if (kind == QLatin1String("1024x1024") || kind == QLatin1String("1025x1")) {
      QImage image(kind == QLatin1String("1025x1") ? QSize(1025, 1) : QSize(1024, 1024),
                   QImage::Format_Mono);
      image.fill(0);
      QVERIFY(image.save(path, "PNG"));
    } else if (kind == QLatin1String("JPEG")) {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::red);
      QVERIFY(image.save(path, "JPEG"));
    } else if (kind == QLatin1String("SVG")) {
      writefile(path,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/"
                "xlink\" width=\"16\" height=\"16\"><image xlink:href=\"" VESTREL_APP_DIR
                "/icon.png\" width=\"16\" height=\"16\"/></svg>");
    } else if (kind == QLatin1String("cut")) {
      QFile icon(QStringLiteral(VESTREL_APP_DIR "/icon.png"));
      QVERIFY(icon.open(QFile::ReadOnly));
      writefile(path, icon.read(100));
    } else {
      makespecial(kind, path);
    }
    const QIcon icon = vestrel::loadicon(path);
    QCOMPARE(icon.isNull(), !size.isValid());
    if (size.isValid()) QCOMPARE(icon.availableSizes(), QList<QSize>{size});
  }

  void diagnosticline_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("received");  // what reached the reader after any filling
    QTest::newRow("file") << "file" << QByteArray("Solver Error\n");
    QTest::newRow("pipe") << "pipe" << QByteArray("Solver Error\n");
    QTest::newRow("full pipe") << "full pipe" << QByteArray();
    QTest::newRow("pipe nobody reads") << "pipe nobody reads" << QByteArray();
    QTest::newRow("full socket") << "full socket" << QByteArray();
    QTest::newRow("closed") << "closed" << QByteArray();
  }
  // The line goes out when it can at once, and is dropped otherwise: the call never waits,
  // and a pipe without a reader does not kill the process (SIGPIPE is not ignored here).
  void diagnosticline() {
    QFETCH(QString, output);
    QFETCH(QByteArray, received);
    int ends[2] = {-1, -1};  // reader, writer
    if (output == QLatin1String("file")) {
      QTemporaryFile file;
      QVERIFY(file.open());
      withstdout(file.handle(), [] { vestrel::diagnosticline("Solver Error"); });
      file.seek(0);
      QCOMPARE(file.readAll(), received);
      return;
    }
    if (output == QLatin1String("closed")) {
      withstdout(-1, [] { vestrel::diagnosticline("Solver Error"); });
      return;
    }
    if (output == QLatin1String("full socket")) {
      QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      const int small = 4096;
      setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    } else {
      QCOMPARE(pipe(ends), 0);
      fcntl(ends[1], F_SETPIPE_SZ, 4096);
    }
    const bool full = output.startsWith(QLatin1String("full"));
    if (full) fill(ends[1]);
    if (output == QLatin1String("pipe nobody reads")) close(ends[0]);
    withstdout(ends[1], [] { vestrel::diagnosticline("Solver Error"); });
    close(ends[1]);
    if (output == QLatin1String("pipe nobody reads")) return;
    QByteArray got = drain(ends[0]);
    close(ends[0]);
    if (full) {
      QVERIFY(got.startsWith('x'));
      got = got.mid(got.lastIndexOf('x') + 1);  // what came after the filling
    }
    QCOMPARE(got, received);
  }
};

QTEST_MAIN(FormLoaderTest)
#include "formloader_test.moc"
