/*
 * Checks how a window is built from a Qt Designer form, how its icon is loaded, and how a
 * diagnostic line is written to standard output. Most cases take the project's form, alter one
 * piece of it, write it to a new file in a temporary folder, load that file and compare the
 * outcome. A refusal is compared as the whole message, path and line included, and the expected
 * line is mostly looked up in the altered form itself, so it follows edits of the project's form.
 * The limits are tried at their last accepted value and one past it. The last test swaps the
 * process's standard output for a file, pipe or socket, and puts it back before it compares
 * anything, since the test results go there too.
 */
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

// The file is flushed and closed when it goes out of scope, so a loader called next reads all the
// bytes. A failure ends the program: a QVERIFY here would return from this helper alone and let
// the test go on without its file.
void writefile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QFile::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
}

// The project's form with one piece of text replaced.
QByteArray replacing(const QByteArray& from, const QByteArray& to) {
  // Every occurrence of from is replaced, so it should be long enough to be found once. A text
  // that has gone from the project's form ends the run; otherwise the row would load the form
  // unaltered and fail for a misleading reason.
  QByteArray form = projectform();
  if (!form.contains(from)) qFatal("the form lacks %s", from.constData());
  return form.replace(from, to);
}

// The message of loadform's refusal, or "loaded" when it builds the window.
QString refusal(const QString& path, const vestrel::WidgetMaker& make = nullptr) {
  // Each call has a new window, so nothing left by one form can affect the next. An exception of a
  // type not derived from std::runtime_error passes through and fails the test.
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
  // The kind is the text in the test's data column. "missing" is accepted and makes nothing, so
  // the path stays absent; an unknown kind ends the run, so that a misspelt row cannot pass as a
  // missing file.
  const QByteArray name = QFile::encodeName(path);
  if (kind == QLatin1String("FIFO")) {
    if (mkfifo(name.constData(), 0600) != 0) qFatal("mkfifo");
  } else if (kind == QLatin1String("directory")) {
    if (mkdir(name.constData(), 0700) != 0) qFatal("mkdir");
  } else if (kind == QLatin1String("link to /dev/zero")) {
    // The path is an ordinary name whose target is a device that can be read without end, so a
    // reader that looked at the link alone, or trusted a size of 0, would not stop.
    if (symlink("/dev/zero", name.constData()) != 0) qFatal("symlink");
  } else if (kind != QLatin1String("missing")) {
    qFatal("no such kind");
  }
}

// Standard output (the descriptor) pointed at fd while run() runs.
template <typename Run>
void withstdout(int fd, const Run& run) {
  // The old output is kept under a second descriptor, because dup2 closes what descriptor 1 stood
  // for. A negative fd means that descriptor 1 is closed while run() runs. Checks belong after
  // this call: Qt Test reports to standard output, and a report made inside run() would go to fd.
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
  // The flag belongs to the open pipe or socket, not to the descriptor number, so a copy made by
  // dup2 has it too. It must be cleared again at the end, or the code under test would be given an
  // output that cannot block and would pass without proving anything.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  // A pipe takes a write of 512 bytes whole or not at all, so a pipe of 4096 bytes takes eight and
  // has no room left for even a short line.
  const QByteArray chunk(512, 'x');
  for (;;) {
    if (write(fd, chunk.constData(), chunk.size()) < 0) {
      // EAGAIN is the expected end: the buffer is full. Any other error means that the other end
      // was not set up as the test needs.
      if (errno == EAGAIN) break;
      qFatal("fill");
    }
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// Everything fd holds now, without waiting for more.
QByteArray drain(int fd) {
  // Without this, a read from an empty pipe whose writer is still open would wait. The flag is
  // left set, so the descriptor is of use afterwards only to a caller that expects that.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  QByteArray all;
  char buffer[4096];
  // Reading stops at 0, when the writer has closed and all is read, and at -1, when nothing is
  // there at the moment.
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, int(n));
  return all;
}

}  // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot with the ending
// _data runs first and fills a table, and the test of the same name then runs once for each row,
// fetching its columns by name.
class FormLoaderTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves the whole run and is removed with its contents when the test object goes.
  QTemporaryDir folder;
  // Counted up for each path, so that no two rows share a file: the first call with ".ui" gives
  // file1.ui, the next with ".png" gives file2.png. This matters for mkfifo, mkdir, symlink and
  // QFile::copy, which fail when the name is taken.
  int files = 0;
  QString freshpath(const char* suffix) {
    return folder.filePath(QStringLiteral("file%1%2").arg(++files).arg(QLatin1String(suffix)));
  }

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);  // the window's settings, never the user's
    // When this fails, Qt Test runs none of the tests, which could not write their files.
    QVERIFY(folder.isValid());
  }

  // Everything a form may not hold: refused with the line of the form where it stands.
  void refusals_data() {
    // The values of a row are streamed in the order of these columns and must have exactly these
    // types. Lines count from 1; -1 stands for a message that names the file alone.
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("what");
    const auto row = [](const char* name, const QByteArray& form, int line, const char* what) {
      QTest::newRow(name) << form << line << QString::fromUtf8(what);
    };
    const QByteArray advertise = "name=\"advertise\"";
    const QByteArray mainlayout = "name=\"mainlayout\"";
    const QByteArray window = "name=\"VestrelWindow\"";
    // This is only the start of the label's text. What replaces it must open <string> again but
    // not close it, because the rest of the text and the closing tag stay behind it.
    const QByteArray advertisetext = "<string>Learn the theory and more at the project's web site";
    QByteArray form;

    form = replacing("class=\"QLabel\" name=\"advertise\"", "class=\"QQuickWidget\" " + advertise);
    row("QQuickWidget in place of a label", form, lineof(form, advertise),
        "class QQuickWidget is not allowed in a form");
    // A text browser shows rich text as a label does but can also load a document by its address,
    // so it is refused by class, whatever its properties are.
    form = replacing("class=\"QLabel\" name=\"cal_output\"",
                     "class=\"QTextBrowser\" name=\"cal_output\"");
    row("QTextBrowser", form, lineof(form, "QTextBrowser"),
        "class QTextBrowser is not allowed in a form");
    form = formwithafter(mainlayout, "<item><widget class=\"Scene\" name=\"scene\"/></item>");
    row("custom widget", form, lineof(form, "Scene"), "class Scene is not allowed in a form");
    // The declaration is refused by itself: no widget of the form uses the declared class here.
    form = formwithafter("<connections/>",
                         "<customwidgets><customwidget><class>Scene</class><extends>QLabel"
                         "</extends><header>scene.h</header></customwidget></customwidgets>");
    row("custom widget declared", form, lineof(form, "<customwidgets>"),
        "<customwidgets> is not allowed in a form");
    // The name stays the one the window expects and the class alone is wrong, so layouts are held
    // to a list of classes as widgets are.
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
    // The message has the tag in small letters though the form has it in capitals, so tags are
    // compared without regard to case.
    form = formwithafter(advertise,
                         "<property name=\"pixmap\"><PIXMAP>/etc/hostname</PIXMAP>"
                         "</property>");
    row("tag in capitals", form, lineof(form, "PIXMAP"), "<pixmap> is not allowed in a form");
    // The prefix is bound to a namespace of its own, and the message names the tag without it: the
    // local name decides.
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
    // In a style sheet \75 is the character with hexadecimal code 75, the letter u, and the space
    // after it ends the escape. Qt would therefore read url( here, though these letters do not
    // stand in the form.
    form = formwithafter(advertise,
                         "<property name=\"styleSheet\"><string>QLabel { border-image: "
                         "\\75 rl(/etc/hostname) }</string></property>");
    row("style sheet with an escape", form, lineof(form, "border-image"), stylerefusal);
    // This varies three things at once: the value is a <cstring>, the declaration has no selector
    // or braces, and the function name is in capitals, which style sheets do not distinguish.
    form = formwithafter(advertise,
                         "<property name=\"styleSheet\"><cstring>border-image: "
                         "URL(/etc/hostname)</cstring></property>");
    row("style sheet as bytes", form, lineof(form, "border-image"), stylerefusal);

    const char* const textrefusal =
        "a text that loads an image or a style sheet is not allowed in a form";
    // The angle brackets are written as entities so that the form stays well-formed XML. Reading
    // the form turns them into an <img> tag inside the label's text.
    form = replacing(advertisetext, "<string>&lt;img src=\"/etc/hostname\"&gt;");
    row("image in rich text", form, lineof(form, "img src"), textrefusal);
    // Two readings are needed to see this one: the XML reader turns &amp;#117; into &#117;, and
    // the rich text reader turns that into the letter u, which gives url(.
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
    // Each piece is nine bytes in the form and decodes to the three characters <b>. Dividing the
    // remaining room by 9 and leaving out 100 pieces, or 900 bytes, keeps the file below
    // formlimit, so that it is the text that is refused and not the size of the file.
    form = replacing(
        advertisetext,
        "<string>" + QByteArray("&lt;b&gt;")
                         .repeated((vestrel::formlimit - projectform().size()) / 9 - 100));
    row("rich text of nearly 4 MiB", form, lineof(form, "&lt;b&gt;"),
        "a text of more than 2048 characters is not allowed in a form");
    // Each text is below the limit of 2048 for one, and 16 of them make 32000 characters. The 17th
    // brings the sum to 34000, past 32768. Every item ends with a newline, so the 17th stands 16
    // lines below the first, which is where the expected line comes from.
    form = formwithafter(
        mainlayout, QByteArray("<item><widget class=\"QLabel\"><property "
                               "name=\"text\"><string>" +
                               QByteArray(2000, 'x') + "</string></property></widget></item>\n")
                        .repeated(17));
    row("17 texts of 2000 characters", form, lineof(form, "xxx") + 16,
        "more than 32768 characters of text are not allowed in a form");
    // Four characters taken 130 times make 520, past the 512 for Markdown but far below the 2048
    // for other text. The textFormat follows the text here, so the length can be judged only when
    // both are known; the Markdown row of limits_data has them the other way round.
    form =
        formwithafter(mainlayout,
                      "<item><widget class=\"QLabel\" name=\"notes\"><property name=\"text\">"
                      "<string>" +
                          QByteArray("*a* ").repeated(130) +
                          "</string></property>"
                          "<property name=\"textFormat\"><enum>Qt::MarkdownText</enum></property>"
                          "</widget></item>");
    row("Markdown of 520 characters", form, lineof(form, "notes"),
        "more than 512 characters of Markdown are not allowed in a form");
    form = replacing(advertisetext,
                     "<string>&lt;table cellpadding=2000000000&gt;&lt;tr&gt;&lt;td&gt;x");
    row("rich text cell padding 2000000000", form, lineof(form, "cellpadding"),
        "a text that sets a size of 2000000000 is not allowed in a form: at most 4096 pixels");
    form = replacing(advertisetext, "<string>&lt;span style=\"font-size: 1000pt\"&gt;x");
    row("rich text in 1000-point letters", form, lineof(form, "font-size"),
        "a text that sets a font size of 1000 is not allowed in a form: at most 256 points");

    // Links: only the window opens one, its own help link.
    const char* const linkrefusal =
        "a text that links anywhere but the program's help page is not allowed in a form";
    form = formwithafter(advertise,
                         "<property name=\"openExternalLinks\"><bool>true</bool></property>");
    row("openExternalLinks", form, lineof(form, "openExternalLinks"),
        "openExternalLinks is not allowed in a form: the window opens only its own help link");
    form = replacing(advertisetext, "<string>&lt;a href=\"file:///etc/passwd\"&gt;help&lt;/a&gt;");
    row("link to a file", form, lineof(form, "file:///"), linkrefusal);
    form = replacing(advertisetext, "<string>&lt;a href=\"javascript:alert(1)\"&gt;help&lt;/a&gt;");
    row("link to script", form, lineof(form, "javascript"), linkrefusal);
    form = replacing("<string>Solve for the wind and the airspeed correction",
                     "<string>[help](file:///etc/passwd)");
    row("Markdown link in a tool tip", form, lineof(form, "[help]"), linkrefusal);
    // There are no brackets here: Markdown as Qt reads it can turn a bare web address into a link,
    // so the plain words count as one.
    form = replacing("<string>Solve for the wind and the airspeed correction",
                     "<string>More at www.example.org");
    row("web address, a Markdown link by itself", form, lineof(form, "www."), linkrefusal);

    // Style sheets: no properties set past the checks, no sizes a window cannot show.
    const char* const qpropertyrefusal =
        "a style sheet that sets properties (qproperty-) is not allowed in a form";
    // The two readers see different things in this value. To a style sheet reader the <!-- and -->
    // lie inside comments and the rule between them is live; to an HTML reader the whole rule lies
    // inside one comment. It must be judged as a style sheet, and the refusal expected is that of
    // qproperty-, not that of an image.
    form =
        formwithafter(window,
                      "<property name=\"styleSheet\"><string>/*&lt;!--*/ QLabel { qproperty-text: "
                      "\"&lt;img src=/some/file.png&gt;\"; } /*--&gt;*/</string></property>");
    row("image hidden in a style sheet", form, lineof(form, "qproperty"), qpropertyrefusal);
    // The label's own text is left as it is and would pass the check of links. The style sheet
    // would set another text after that check, from the window and not from the label.
    form =
        formwithafter(window,
                      "<property name=\"styleSheet\"><string>QLabel#advertise { qproperty-text: "
                      "\"&lt;a href=file:///etc/passwd&gt;help&lt;/a&gt;\" }</string></property>");
    row("help link replaced by a style sheet", form, lineof(form, "qproperty"), qpropertyrefusal);
    form = formwithafter(window,
                         "<property name=\"styleSheet\"><string>QMainWindow { min-width: 100000px }"
                         "</string></property>");
    row("style sheet width 100000px", form, lineof(form, "min-width"),
        "style sheet size 100000px is not allowed in a form: at most 4096 pixels, an em counted as "
        "16");
    // An em counts as 16 pixels, so 300em is 4800, past 4096, though the number as written is
    // small.
    form = formwithafter(advertise,
                         "<property name=\"styleSheet\"><string>min-height: 300em</string>"
                         "</property>");
    row("style sheet height 300em", form, lineof(form, "min-height"),
        "style sheet size 300em is not allowed in a form: at most 4096 pixels, an em counted as "
        "16");
    // The size is not the first word of the font shorthand, and a colour with digits stands before
    // it in the same rule: the digits of #102030 must not be taken for a size, and the 300px must
    // be.
    form = formwithafter(advertise,
                         "<property name=\"styleSheet\"><string>QLabel:hover { color: #102030; "
                         "font: bold 300px }</string></property>");
    row("style sheet font 300px", form, lineof(form, "font: bold"),
        "style sheet font size 300px is not allowed in a form: at most 256 points, an em counted "
        "as 16");
    form = formwithafter(mainlayout,
                         "<item><widget class=\"QDockWidget\" name=\"dock\"><property "
                         "name=\"floating\"><bool>true</bool></property></widget></item>");
    row("floating dock widget", form, lineof(form, "floating"),
        "a floating dock widget is not allowed in a form: the program has one window");
    // Docks and bars do not scroll as the window's central widget does: what they need in all
    // is bounded too (no line of the form: the whole window is at fault).
    form = formwithafter(window, QByteArray("<widget class=\"QDockWidget\"><property "
                                            "name=\"minimumSize\"><size><width>100</width><height>"
                                            "4096</height></size></property></widget>")
                                     .repeated(2));
    // Each dock's minimumSize is exactly the 4096 that one widget may ask for, so neither is
    // refused by itself. Together they need more, and the message names the file without a line.
    row("two docks of 4096 pixels", form, -1,
        "the docks, tool bars, menu bar and status bar of the form need more than 4096 pixels "
        "across or down");

    // If it were made, this connection would pass whatever is typed into the box to setStyleSheet,
    // long after the form's own style sheets have been checked.
    form = replacing("<connections/>",
                     "<connections><connection><sender>boxIAS1</sender><signal>textChanged("
                     "QString)</signal><receiver>advertise</receiver><slot>setStyleSheet(QString)"
                     "</slot></connection></connections>");
    row("connection", form, lineof(form, "<connection>"), "<connection> is not allowed in a form");
    // The property would rename the label once it is built, here to a name that another widget
    // has, while a check of the name attributes would still see "advertise".
    form = formwithafter(advertise,
                         "<property name=\"objectName\"><string>boxIAS1</string></property>");
    row("objectName property", form, lineof(form, "objectName"),
        "an objectName property is not allowed in a form: name the object instead");

    // The added box and the form's own share the name, so the refusal stands at the second
    // occurrence and its message gives the line of the first. The quotes belong to the searched
    // text: they match a name attribute and not a mention such as <tabstop>boxIAS1</tabstop>. The
    // rows are written without row() because their message is put together here.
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
    // Each name the window looks up has its classes, optional names as much as required ones.
    form = formwithafter(mainlayout,
                         "<item><layout class=\"QHBoxLayout\" name=\"solvebutton\"/>"
                         "</item>");
    row("layout named solvebutton", form, lineof(form, "\"solvebutton\""),
        "solvebutton is a QHBoxLayout, not a QPushButton");
    // The form still has its label cal_output, so the name is there twice as well. The class is
    // what is reported, at the first of the two places.
    form = formwithafter(window, "<action name=\"cal_output\"/>");
    row("action named cal_output", form, lineof(form, "\"cal_output\""),
        "cal_output is a QAction, not a QLabel");
    form =
        formwithafter(mainlayout, "<item><widget class=\"QPushButton\" name=\"speedmph\"/></item>");
    row("a button named as a unit's action", form, lineof(form, "\"speedmph\""),
        "speedmph is a QPushButton, not a QAction");
    form = replacing("class=\"QCheckBox\" name=\"useleg4\"",
                     "class=\"QRadioButton\" name=\"useleg4\"");
    row("useleg4 as a QRadioButton", form, lineof(form, "useleg4"),
        "useleg4 is a QRadioButton, not a QCheckBox");
    form = replacing("class=\"QLabel\" name=\"details_output\"",
                     "class=\"QLineEdit\" name=\"details_output\"");
    row("details_output as a QLineEdit", form, lineof(form, "details_output"),
        "details_output is a QLineEdit, not a QLabel");
    // A QLabel is a QWidget by inheritance and is refused all the same: the class written in the
    // form must be the named one, and a derived class does not do.
    form = replacing("class=\"QWidget\" name=\"groundvelocity_view\"",
                     "class=\"QLabel\" name=\"groundvelocity_view\"");
    row("groundvelocity_view as a QLabel", form, lineof(form, "groundvelocity_view"),
        "groundvelocity_view is a QLabel, not a QWidget");
    // Some names allow more than one class, and the message then lists them all.
    form =
        replacing("class=\"QDoubleSpinBox\" name=\"boxT4\"", "class=\"QLineEdit\" name=\"boxT4\"");
    row("boxT4 as a QLineEdit", form, lineof(form, "\"boxT4\""),
        "boxT4 is a QLineEdit, not a QDoubleSpinBox or QSpinBox");

    // Counts a window cannot show: each refused at once, before Qt allocates for them.
    const auto table = [&](const QByteArray& properties) {
      // A table widget with the given properties, put into the project's form on one line, so that
      // a search for any property in it finds the line of the widget too.
      return formwithafter(mainlayout, "<item><widget class=\"QTableWidget\" name=\"table\">" +
                                           properties + "</widget></item>");
    };
    form = table("<property name=\"rowCount\"><number>2147483647</number></property>");
    row("table of 2147483647 rows", form, lineof(form, "rowCount"),
        "rowCount 2147483647 is not allowed in a form: at most 1000");
    // 46341 is the smallest number whose square, 2147488281, does not fit a 32-bit int. The row
    // count is refused by itself, before any product of the two could matter.
    form = table(
        "<property name=\"rowCount\"><number>46341</number></property><property "
        "name=\"columnCount\"><number>46341</number></property>");
    row("table of 46341 x 46341", form, lineof(form, "rowCount"),
        "rowCount 46341 is not allowed in a form: at most 1000");
    // A number may come as text with spaces around it; it is read as 10000000 and must meet the
    // same limit as a <number>.
    form = table("<property name=\"rowCount\"><string> 10000000 </string></property>");
    row("table of 10000000 rows, as text", form, lineof(form, "rowCount"),
        "rowCount 10000000 is not allowed in a form: at most 1000");
    form = formwithafter(
        mainlayout,
        "<item><widget class=\"QTreeWidget\" name=\"tree\"><property "
        "name=\"columnCount\"><number>2147483647</number></property></widget></item>");
    row("tree of 2147483647 columns", form, lineof(form, "columnCount"),
        "columnCount 2147483647 is not allowed in a form: at most 1000");
    const char* const inall =
        "more than 1000 rows, columns and items in all are not allowed in a form";
    // Each count is within 1000, but they are added to one total: 600 + 600 = 1200. It is the sum
    // that is limited, not the 360000 cells.
    form = table(
        "<property name=\"rowCount\"><number>600</number></property><property "
        "name=\"columnCount\"><number>600</number></property>");
    row("table of 600 x 600", form, lineof(form, "rowCount"), inall);
    // The items take 64 bytes each, about 3.8 MB in all, so the file is still within formlimit. At
    // three elements an item, the 1001st item comes after some 3000 elements, well before the
    // limit of 20000 on elements, and so the count of items is the one reported.
    form = formwithafter(mainlayout, "<item><widget class=\"QListWidget\" name=\"list\">" +
                                         QByteArray("<item><property name=\"text\"><string>x"
                                                    "</string></property></item>")
                                             .repeated(60000) +
                                         "</widget></item>");
    row("list of 60000 items", form, lineof(form, "QListWidget"), inall);
    // The attributes given belong to the grid's <item>, which places the label; the refusal is
    // looked for at the line of that label.
    const auto grid = [&](const QByteArray& item) {
      return formwithafter(mainlayout, "<item><layout class=\"QGridLayout\" name=\"grid\"><item " +
                                           item +
                                           "><widget class=\"QLabel\" name=\"far\"/></item>"
                                           "</layout></item>");
    };
    form = grid("row=\"2147483647\" column=\"0\"");
    row("grid row 2147483647", form, lineof(form, "far"),
        "row 2147483647 is not allowed in a form: 0 to 1000");
    form = grid("row=\"-1\" column=\"0\"");
    row("grid row -1", form, lineof(form, "far"), "row -1 is not allowed in a form: 0 to 1000");
    form = grid("row=\"0\" column=\"0\" colspan=\"0\"");
    row("grid column span 0", form, lineof(form, "far"),
        "colspan 0 is not allowed in a form: 1 to 1000");
    // Row and span are each in range, but the cell would reach to row 600 + 600 = 1200, and a grid
    // keeps data for every row up to there.
    form = grid("row=\"600\" column=\"0\" rowspan=\"600\"");
    row("grid reaching row 1200", form, lineof(form, "far"), inall);
    // Columns of a table inside rich text count towards the same total as those of item widgets,
    // hence the same message.
    form = replacing(advertisetext, "<string>&lt;table&gt;&lt;tr&gt;&lt;td colspan=2000&gt;x");
    row("rich text table of 2000 columns", form, lineof(form, "colspan"), inall);
    form = replacing(advertisetext,
                     "<string>" + QByteArray("&lt;table&gt;&lt;tr&gt;&lt;td&gt;").repeated(40));
    row("rich text tables nested 40 deep", form, lineof(form, "&lt;table&gt;"),
        "a text of tables nested more than 4 deep is not allowed in a form");
    // Built from the inside out: this label is the innermost, and each pass below wraps what there
    // is so far in a grid, beside another label. The labels stand next to the inner grid and not
    // between two grids, so all 22 layouts count as nested directly.
    QByteArray grids =
        "<widget class=\"QLabel\"><property name=\"wordWrap\"><bool>true</bool>"
        "</property><property name=\"text\"><string>words to wrap</string>"
        "</property></widget>";
    for (int i = 0; i < 22; ++i)
      grids =
          "<layout class=\"QGridLayout\"><item row=\"0\" column=\"0\"><widget "
          "class=\"QLabel\"><property name=\"wordWrap\"><bool>true</bool></property>"
          "<property name=\"text\"><string>words to wrap</string></property></widget>"
          "</item><item row=\"0\" column=\"1\">" +
          grids + "</item></layout>";
    form = formwithafter(mainlayout, "<item>" + grids + "</item>");
    row("grids of word-wrapped labels nested 22 deep", form, lineof(form, "words to wrap"),
        "layouts nested more than 8 deep with no widget between are not allowed in a form");
    // The ticks are 2147483647 + 2147483648 + 1 = 4294967296, or 2 to the power 32, which no
    // 32-bit integer holds. The exact number in the message shows that the count is made in a
    // wider type.
    form = formwithafter(
        mainlayout,
        "<item><widget class=\"QSlider\" name=\"slider\"><property name=\"minimum\"><number>"
        "-2147483648</number></property><property name=\"maximum\"><number>2147483647</number>"
        "</property><property name=\"tickPosition\"><enum>QSlider::TicksBelow</enum></property>"
        "</widget></item>");
    row("slider ticked from -2147483648 to 2147483647", form, lineof(form, "QSlider"),
        "a slider with 4294967296 ticks is not allowed in a form: at most 1000");

    // Sizes and fonts a window cannot show.
    form = formwithafter(window,
                         "<property name=\"minimumSize\"><size><width>100000</width><height>"
                         "100000</height></size></property>");
    row("window of at least 100000 x 100000", form, lineof(form, "minimumSize"),
        "minimumSize 100000 is not allowed in a form: at most 4096 pixels");
    // The width is 16777215, Qt's value for a widget without a maximum, and must pass. The height
    // beside it has no such meaning and is the one refused.
    form = formwithafter(advertise,
                         "<property name=\"maximumSize\"><size><width>16777215</width><height>"
                         "100000</height></size></property>");
    row("maximum height 100000", form, lineof(form, "maximumSize"),
        "maximumSize 100000 is not allowed in a form: at most 4096 pixels, or 16777215 for none");
    form = formwithafter(window,
                         "<property name=\"iconSize\"><size><width>4096</width><height>4096"
                         "</height></size></property>");
    row("icons of 4096 x 4096", form, lineof(form, "iconSize"),
        "iconSize 4096 is not allowed in a form: at most 1024 pixels");
    form = formwithafter(mainlayout,
                         "<property name=\"spacing\"><number>2147483647</number></property>");
    row("spacing 2147483647", form, lineof(form, "spacing"),
        "spacing 2147483647 is not allowed in a form: at most 4096 pixels");
    form = formwithafter(advertise,
                         "<property name=\"font\"><font><pointsize>1000</pointsize></font>"
                         "</property>");
    row("font of 1000 points", form, lineof(form, "pointsize"),
        "font 1000 is not allowed in a form: at most 256 points");
    // The text form of a font is a list with the family first and the point size second, so the
    // size has to be picked out of the string.
    form = formwithafter(advertise,
                         "<property name=\"font\"><string>Sans,1000,-1,5,50,0,0,0,0,0</string>"
                         "</property>");
    row("font of 1000 points, as text", form, lineof(form, "Sans,1000"),
        "font 1000 is not allowed in a form: at most 256 points");
    // The attribute is a list with one stretch for each row. The first entry is in range, so every
    // entry has to be looked at and not just the first.
    form = replacing("class=\"QGridLayout\" name=\"legsgrid\"",
                     "class=\"QGridLayout\" name=\"legsgrid\" rowstretch=\"1,100000\"");
    row("grid row stretch 100000", form, lineof(form, "rowstretch"),
        "rowstretch 100000 is not allowed in a form: at most 1000");
    // The number is written with an exponent and must still be understood as one; the message
    // repeats it as the form has it.
    form = formwithafter("<ui version", "<layoutdefault spacing=\"6\" margin=\"1e9\"/>");
    row("default margin 1e9", form, lineof(form, "layoutdefault"),
        "margin 1e9 is not allowed in a form: at most 4096 pixels");

    form = formwithafter("<?xml", "<!DOCTYPE ui>");
    row("document type", form, 2, "a document type declaration is not allowed in a form");
    // None of the 70 widgets is closed, so a reader that first read to the end would report a
    // premature end of the document. The expected message shows that the depth is checked while
    // reading.
    row("nested too deep",
        "<ui version=\"4.0\">" + QByteArray("<widget class=\"QWidget\">").repeated(70), 1,
        "elements nested more than 64 deep are not allowed in a form");
    // The outer widget and 1000 labels make 1001 objects. Widgets without a name count like the
    // others.
    row("too many widgets without names",
        "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"top\">" +
            QByteArray("<widget class=\"QLabel\"/>").repeated(1000) + "</widget></ui>",
        1, "more than 1000 widgets, layouts, actions and spacers are not allowed in a form");
    // With class and name these 31 make 33 attributes, one past the limit. Their names differ, a0
    // to a30, because XML does not allow the same attribute twice in an element.
    QByteArray attributes;
    for (int i = 0; i < 31; ++i) attributes += " a" + QByteArray::number(i) + "=\"\"";
    row("element of 33 attributes",
        "<ui version=\"4.0\">\n<widget class=\"QWidget\" name=\"top\"" + attributes + "/></ui>", 2,
        "an element of more than 32 attributes is not allowed in a form");
    // 20000 tab stops, and the <ui>, <widget> and <tabstops> around them, make 20003 elements.
    row("too many elements",
        "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"top\"/><tabstops>" +
            QByteArray("<tabstop>top</tabstop>").repeated(20000) + "</tabstops></ui>",
        1, "more than 20000 elements are not allowed in a form");
    // All 1000 labels have the same name, which the window does not look up; the number of objects
    // is what is reported, not the repeated name.
    row("too many objects",
        "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"top\">" +
            QByteArray("<widget class=\"QLabel\" name=\"label\"/>").repeated(1000) +
            "</widget></ui>",
        1, "more than 1000 widgets, layouts, actions and spacers are not allowed in a form");
    row("not a form", "<html><body/></html>", 1,
        "cannot load: the document is a <html>, not a form's <ui>");
    // The words after "cannot load: " are those of Qt's XML reader, so this row and the next
    // depend on its wording.
    row("cut short", "<ui version=\"4.0\"><widget", 1, "cannot load: Premature end of document.");
    row("empty", "", 1, "cannot load: Premature end of document.");
  }
  void refusals() {
    QFETCH(QByteArray, form);
    QFETCH(int, line);
    QFETCH(QString, what);
    // Lines count from 1, so a 0 can only come from a mistake in the row, and is caught here
    // before it is compared as if it were a place.
    QVERIFY(line != 0);  // -1: no line
    const QString path = freshpath(".ui");
    writefile(path, form);
    const QString where = line > 0 ? QStringLiteral("%1:%2").arg(path).arg(line) : path;
    QCOMPARE(refusal(path), QStringLiteral("%1: %2").arg(where, what));
  }

  void limits_data() {
    QTest::addColumn<QByteArray>("form");   // a form of a plain widget, with "%1" in it
    QTest::addColumn<QByteArray>("piece");  // "%1" is this n times; when empty, n in digits
    QTest::addColumn<int>("n");             // the largest n the form loads with
    QTest::addColumn<QString>("what");      // the refusal with n + 1
    const auto row = [](const char* name, const QByteArray& body, const QByteArray& piece, int n,
                        const char* what) {
      QTest::newRow(name) << "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"top\">" + body +
                                 "</widget></ui>"
                          << piece << n << QString::fromUtf8(what);
    };
    const auto label = [](const QByteArray& text) {
      return "<widget class=\"QLabel\"><property name=\"text\"><string>" + text +
             "</string></property></widget>";
    };
    row("minimum size",
        "<property name=\"minimumSize\"><size><width>%1</width><height>1</height></size>"
        "</property>",
        "", 4096, "minimumSize 4097 is not allowed in a form: at most 4096 pixels");
    row("icon size",
        "<property name=\"iconSize\"><size><width>1</width><height>%1</height></size></property>",
        "", 1024, "iconSize 1025 is not allowed in a form: at most 1024 pixels");
    row("font size", "<property name=\"font\"><font><pointsize>%1</pointsize></font></property>",
        "", 256, "font 257 is not allowed in a form: at most 256 points");
    // 500 rows and 500 columns make exactly 1000 in all; the 501st column is one too many.
    row("rows and columns in all",
        "<widget class=\"QTableWidget\"><property name=\"rowCount\"><number>500</number>"
        "</property><property name=\"columnCount\"><number>%1</number></property></widget>",
        "", 500, "more than 1000 rows, columns and items in all are not allowed in a form");
    // The slider starts at 0 by default, so a maximum of 999 gives 1000 ticks and a maximum of
    // 1000 gives 1001.
    row("slider ticks",
        "<widget class=\"QSlider\"><property name=\"tickPosition\"><enum>QSlider::TicksAbove"
        "</enum></property><property name=\"maximum\"><number>%1</number></property></widget>",
        "", 999, "a slider with 1001 ticks is not allowed in a form: at most 1000");
    row("text", label("%1"), "x", 2048,
        "a text of more than 2048 characters is not allowed in a form");
    // 15 x 2048 + 2047 = 32767 characters stand there already, so one more reaches 32768 exactly
    // and two pass it. No single text is over its own limit of 2048.
    row("texts in all",
        label(QByteArray(2048, 'x')).repeated(15) + label(QByteArray(2047, 'x')) + label("%1"), "x",
        1, "more than 32768 characters of text are not allowed in a form");
    row("tables within tables", label("%1"), "&lt;table&gt;&lt;tr&gt;&lt;td&gt;", 4,
        "a text of tables nested more than 4 deep is not allowed in a form");
    // The outer grid and the seven form layouts are 8 layouts deep, as many as are allowed. So n
    // is 0: with no piece the form loads, and the single vertical layout of n + 1 would be the
    // ninth.
    row("layouts within layouts",
        "<layout class=\"QGridLayout\">" +
            QByteArray("<item row=\"0\" column=\"0\"><layout class=\"QFormLayout\">").repeated(7) +
            "%1" + QByteArray("</layout></item>").repeated(7) + "</layout>",
        "<item><layout class=\"QVBoxLayout\"/></item>", 0,
        "layouts nested more than 8 deep with no widget between are not allowed in a form");
    row("Markdown",
        "<widget class=\"QLabel\"><property name=\"textFormat\"><enum>Qt::MarkdownText</enum>"
        "</property><property name=\"text\"><string>%1</string></property></widget>",
        "x", 512, "more than 512 characters of Markdown are not allowed in a form");
    row("heavy widgets", "%1", "<widget class=\"QCalendarWidget\"/>", 100,
        "more than 100 calendars, docks, tool bars, main windows, item views, text boxes and date "
        "and font choosers are not allowed in a form");
    // The outer widget is the thousandth object.
    row("widgets", "%1", "<widget class=\"QLabel\"/>", 999,
        "more than 1000 widgets, layouts, actions and spacers are not allowed in a form");
    // With <ui> and the outer <widget>, 19998 of these make 20000 elements.
    row("elements", "%1", "<zorder>top</zorder>", 19998,
        "more than 20000 elements are not allowed in a form");
  }
  // Each limit is where it is said to be: a form at it loads, one past it is refused.
  void limits() {
    QFETCH(QByteArray, form);
    QFETCH(QByteArray, piece);
    QFETCH(int, n);
    QFETCH(QString, what);
    for (const int value : {n, n + 1}) {
      // A piece is for limits on how many, digits for limits on how much. The minimum size row,
      // with an empty piece and n = 4096, is loaded once with a width of 4096 and once with 4097;
      // the text row has 2048 and then 2049 x's.
      const QByteArray filled = piece.isEmpty() ? QByteArray::number(value) : piece.repeated(value);
      const QString path = freshpath(".ui");
      writefile(path, QByteArray(form).replace("%1", filled));
      QCOMPARE(refusal(path),
               value == n ? QStringLiteral("loaded") : QStringLiteral("%1:1: %2").arg(path, what));
    }
  }

  void unreadable_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    // These words are the system's own for a path that does not exist, while "not a regular file"
    // is the loader's reason for the kinds below.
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

  // One byte past the limit. The file reads as zeros, which are no XML, so a loader that went on
  // to parse it would give another message: the size must be what stops it.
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
    // The project's form is a main window, and its central widget becomes that of the window given
    // to loadform.
    QTest::newRow("the project's form") << projectform() << "centralwidget";
    QTest::newRow("plain rich text, Markdown and style")
        << formwithafter("name=\"advertise\"",
                         "<property name=\"toolTip\"><string>&lt;b&gt;Solve!&lt;/b&gt; "
                         "[help](https://vestrel.example.org/blog/vestrel/)</string></property>"
                         "<property name=\"styleSheet\"><string>QLabel { color: red }</string>"
                         "</property>")
        << "centralwidget";
    // As Designer writes rich text, with sizes, weights and a table well inside the limits.
    QTest::newRow("Designer's rich text")
        << replacing(
               "<string>Learn the theory and more at the project's web site",
               "<string>&lt;!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
               "\"http://www.w3.org/TR/REC-html40/strict.dtd\"&gt;&lt;html&gt;&lt;head&gt;"
               "&lt;meta name=\"qrichtext\" content=\"1\" /&gt;&lt;style type=\"text/css\"&gt;"
               "p, li { white-space: pre-wrap; }&lt;/style&gt;&lt;/head&gt;&lt;body style=\" "
               "font-family:'Sans Serif'; font-size:9pt; font-weight:400; font-style:normal;"
               "\"&gt;&lt;p style=\" margin-top:12px; margin-bottom:12px; margin-left:0px; "
               "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"&gt;&lt;span "
               "style=\" font-size:14pt; font-weight:600;\"&gt;Help&lt;/span&gt; at &lt;a "
               "href=\"https://vestrel.example.org/blog/vestrel/\"&gt;the site&lt;/a&gt;"
               "&lt;/p&gt;&lt;table border=\"1\" width=\"100%\" cellpadding=\"4\"&gt;&lt;tr"
               "&gt;&lt;td colspan=\"2\"&gt;x&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/body&gt;"
               "&lt;/html&gt;")
        << "centralwidget";
    // The bars and the action stand outside the central widget, so they have to be moved to the
    // window separately; accepted() looks at them for this row alone, by its name.
    QTest::newRow("menu and status bar")
        << formwithafter("name=\"VestrelWindow\"",
                         "<widget class=\"QMenuBar\" name=\"menubar\"><widget class=\"QMenu\" "
                         "name=\"menufile\"><property name=\"title\"><string>File</string>"
                         "</property><addaction name=\"actionquit\"/></widget><addaction "
                         "name=\"menufile\"/></widget><widget class=\"QStatusBar\" "
                         "name=\"statusbar\"/><action name=\"actionquit\"><property name=\"text\">"
                         "<string>Quit</string></property></action>")
        << "centralwidget";
    // Both kinds of widget end with the same </widget>, so replacing the opening tag is enough.
    // With no main window in the form, the outer widget itself becomes the central one.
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
    // The search goes through all descendants of the window, and exactly one must be found: none
    // would leave the window without a widget it needs, and two would make it a matter of chance
    // which one it uses.
    for (const vestrel::FormName& entry : vestrel::formnames)
      if (entry.required)
        QVERIFY2(window.findChildren<QWidget*>(QLatin1String(entry.name)).size() == 1, entry.name);
    if (QTest::currentDataTag() == QLatin1String("menu and status bar")) {
      QCOMPARE(window.menuWidget()->objectName(), QStringLiteral("menubar"));
      // statusBar() makes an empty bar when the window has none, so a null check would prove
      // nothing; the object name shows that this is the form's bar.
      QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusbar"));
    }
  }

  // The window's own widgets in place of the standard ones, and only for allowed classes,
  // only once the form has passed.
  void maker() {
    // Every class the loader asks for is recorded, so the test can tell both what was asked and
    // that nothing was.
    QStringList asked;
    const vestrel::WidgetMaker make = [&asked](const QString& className, QWidget*,
                                               const QString&) -> QWidget* {
      asked << className;
      // A null result leaves the widget to the loader, which then makes the standard one. The load
      // below succeeds although all other classes are answered this way.
      if (className != QLatin1String("QDoubleSpinBox")) return nullptr;
      auto* box = new QDoubleSpinBox;  // unparented: the loader places it
      // A mark that the form does not set, by which the box found in the window later is known to
      // be the one made here.
      box->setProperty("made", true);
      return box;
    };
    const QString refused = freshpath(".ui");
    writefile(refused, replacing("class=\"QLabel\" name=\"advertise\"",
                                 "class=\"QQuickWidget\" name=\"advertise\""));
    // An empty list afterwards shows that the form is checked to its end before the first widget
    // is made, even for the allowed classes in it.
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
    // The box was made without a parent, so this shows that the loader has put it into the window,
    // which now owns it.
    QVERIFY(window.isAncestorOf(box));
    QCOMPARE(box->value(), 86.9);  // the form's properties reach the substitute
    QCOMPARE(box->accessibleName(), QStringLiteral("Leg 1 indicated airspeed in knots"));
  }

  void icons_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");  // of the image in the icon; invalid: the default icon
    QTest::newRow("the project's icon") << "project" << QSize(256, 256);
    QTest::newRow("1024x1024") << "1024x1024" << QSize(1024, 1024);
    // Hardly more than a thousand pixels in all, but one side is over 1024: the sides are limited,
    // not the area.
    QTest::newRow("1025x1") << "1025x1" << QSize();
    // The file is tiny and the image is not, so a limit on the size of the file would not catch
    // this one.
    QTest::newRow("4096x4096 from 2 kB") << "4096" << QSize();
    // The name says PNG and the content does not: the content decides.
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
      // One bit a pixel, so that even 1024 x 1024 pixels take only 128 kB of memory.
      QImage image(kind == QLatin1String("1025x1") ? QSize(1025, 1) : QSize(1024, 1024),
                   QImage::Format_Mono);
      image.fill(0);
      QVERIFY(image.save(path, "PNG"));
    } else if (kind == QLatin1String("JPEG")) {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::red);
      // The format is given here; otherwise Qt would choose it by the .png in the path, and the
      // file would be a PNG after all.
      QVERIFY(image.save(path, "JPEG"));
    } else if (kind == QLatin1String("SVG")) {
      writefile(path,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/"
                "xlink\" width=\"16\" height=\"16\"><image xlink:href=\"" VESTREL_APP_DIR
                "/icon.png\" width=\"16\" height=\"16\"/></svg>");
    } else if (kind == QLatin1String("cut")) {
      QFile icon(QStringLiteral(VESTREL_APP_DIR "/icon.png"));
      QVERIFY(icon.open(QFile::ReadOnly));
      // The signature and header of a PNG take its first 33 bytes, so 100 bytes still tell the
      // size of the image. It is the decoding of the pixels that has to fail, and the icon must
      // then be null, not partly drawn.
      writefile(path, icon.read(100));
    } else {
      makespecial(kind, path);
    }
    const QIcon icon = vestrel::loadicon(path);
    // A refused image gives a null icon and no exception, so a bad icon does not keep the program
    // from starting as a bad form does.
    QCOMPARE(icon.isNull(), !size.isValid());
    // Exactly one size, equal to the image's own: the icon is neither scaled nor offered in
    // further sizes.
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
      // The write went through a copy of this descriptor, and copies share one file position, so
      // the file has to be set back to its start before it is read.
      file.seek(0);
      QCOMPARE(file.readAll(), received);
      return;
    }
    if (output == QLatin1String("closed")) {
      // There is nothing to read back: the test passes when the call returns and the process is
      // still alive.
      withstdout(-1, [] { vestrel::diagnosticline("Solver Error"); });
      return;
    }
    if (output == QLatin1String("full socket")) {
      QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      const int small = 4096;
      // A small send buffer is full after a few chunks.
      setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    } else {
      QCOMPARE(pipe(ends), 0);
      // The pipe is cut down to one page of 4096 bytes, which fill() can fill exactly with its
      // chunks of 512.
      fcntl(ends[1], F_SETPIPE_SZ, 4096);
    }
    const bool full = output.startsWith(QLatin1String("full"));
    if (full) fill(ends[1]);
    // The reader has to be closed before the line is written: a write to a pipe without a reader
    // raises SIGPIPE, which ends the process by default.
    if (output == QLatin1String("pipe nobody reads")) close(ends[0]);
    withstdout(ends[1], [] { vestrel::diagnosticline("Solver Error"); });
    close(ends[1]);
    // The reading end is closed already, so there is nothing to drain; reaching this line is the
    // proof.
    if (output == QLatin1String("pipe nobody reads")) return;
    QByteArray got = drain(ends[0]);
    close(ends[0]);
    if (full) {
      QVERIFY(got.startsWith('x'));
      // The line has no x in it, so all that follows the last x is what came after the filling. If
      // "Solver Error" had got in, it would be left here whole; with the line dropped, nothing is
      // left, as the row expects.
      got = got.mid(got.lastIndexOf('x') + 1);  // what came after the filling
    }
    QCOMPARE(got, received);
  }
};

// The tests build widgets, which need a QApplication; QTEST_MAIN makes one before it runs them.
// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header, and it must come after the class.
QTEST_MAIN(FormLoaderTest)
#include "formloader_test.moc"
