// Help from the window: handed to the desktop where there is one (a URL handler stands for
// it), else shown in the program's own help window, which shows its page and nothing else.
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>
#include <memory>

#include "fifowriter.h"
#include "helpview.h"
#include "mainwindow.h"
#include "windowfolder.h"

namespace {

QStringList qtmessages;  // what Qt said while kept
void keepmessage(QtMsgType, const QMessageLogContext&, const QString& text) { qtmessages << text; }

// Qt's kept messages that name the help page or the web site, as its complaint of a missing
// desktop does ("Unable to detect a launcher for ..."). Offscreen, showing a window adds
// notes of its own.
QStringList messagesnaming(const QString& page) {
  QStringList naming;
  for (const QString& message : qtmessages)
    if (message.contains(page) || message.contains(QLatin1String("vestrel.example.org")))
      naming << message;
  return naming;
}

// A file of the project's help: the page or its picture.
QByteArray projectdoc(const char* name) {
  QFile file(QStringLiteral(VESTREL_APP_DIR "/../docs/") + QLatin1String(name));
  if (!file.open(QFile::ReadOnly)) qFatal("no %s", name);
  return file.readAll();
}

// The pictures beside the help page, as it shows them.
QMap<QString, QByteArray> pagepictures() {
  return {{QStringLiteral("groundvelocity.png"), projectdoc("groundvelocity.png")},
          {QStringLiteral("trend.png"), projectdoc("trend.png")}};
}

QByteArray png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QBuffer::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The colour of the test's images, found in no other pixel of the help window.
constexpr QRgb shade = qRgb(0, 0, 139);

// A PNG of w x h pixels in one colour, written as one bit a pixel: a side of 20000 takes
// 50 MB to make and a few kB on the disk.
QByteArray png(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_Mono);
  image.setColorTable({colour, colour});
  image.fill(0);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QBuffer::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Whether the widget, painted, shows a pixel of the colour.
bool shows(QWidget* widget, QRgb colour) {
  const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x)
      if (painted.pixel(x, y) == colour) return true;
  return false;
}

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QFile::WriteOnly) && file.write(bytes) == bytes.size();
}

const QString site = QStringLiteral("https://vestrel.example.org/blog/vestrel/");
const QString notopened =
    QStringLiteral("Not opened: help follows only links within its page and https links");

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir bin;  // the only folder on the PATH: the desktop's opener, when there is one
  QByteArray previouspath;
  std::unique_ptr<QTemporaryDir> folder;  // the form's folder
  QString previousfolder;
  std::unique_ptr<MainWindow> window;

  // Stands in for the desktop's opener: it notes what it is handed, then exits with the
  // given status (0: a browser took it; 4: xdg-open's "the action failed", as when the
  // browser refuses to start) or "killed" by a signal, or "unstartable" (its interpreter is
  // missing); "none" takes it away.
  void desktop(const QString& outcome) {
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    QFile::remove(opener);
    if (outcome == QLatin1String("none")) return;
    const QByteArray end = outcome == QLatin1String("killed")  ? "kill -9 $$\n"
                           : outcome == QLatin1String("waits") ? "exec sleep 60\n"
                                                               : "exit " + outcome.toUtf8() + "\n";
    const QByteArray shell =
        outcome == QLatin1String("unstartable") ? "#!/nonexistent/sh\n" : "#!/bin/sh\n";
    QVERIFY(write(opener, shell + "printf '%s\\n' \"$1\" >> \"$0.opened\"\n" + end));
    QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner));
  }
  // What the opener was handed, in order.
  QList<QUrl> opened() const {
    QFile file(bin.filePath(QStringLiteral("xdg-open.opened")));
    QList<QUrl> urls;
    if (file.open(QFile::ReadOnly))
      for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) urls << QUrl::fromEncoded(line);
    return urls;
  }
  // Until every opener started has been heard from.
  void settle() { QTRY_VERIFY(window->findChildren<QProcess*>().isEmpty()); }

  QString pagepath() const { return folder->filePath(QStringLiteral("docs/help.html")); }

  // A window whose form has the given help page beside it (none when page is null), with
  // the given files beside the page.
  void openwith(const QByteArray& page, const QMap<QString, QByteArray>& beside = {}) {
    QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("docs")));
    if (!page.isNull()) QVERIFY(write(pagepath(), page));
    for (auto file = beside.begin(); file != beside.end(); ++file)
      QVERIFY(write(folder->filePath(QStringLiteral("docs/") + file.key()), file.value()));
    QVERIFY(QDir::setCurrent(folder->path()));
    window = std::make_unique<MainWindow>();
    QVERIFY(QDir::setCurrent(previousfolder));
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }
  QMainWindow* helpwindow() const {
    return window->findChild<QMainWindow*>(QStringLiteral("helpwindow"));
  }
  QTextBrowser* browser() const {
    QMainWindow* help = helpwindow();
    return help == nullptr ? nullptr : help->findChild<QTextBrowser*>();
  }
  // F1 with Qt's messages kept.
  void pressf1() {
    qtmessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepmessage);
    QTest::keyClick(window.get(), Qt::Key_F1);
    qInstallMessageHandler(previous);
  }
  // Tab onto the help link, then Return, with Qt's messages kept.
  void followhelplink() {
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* link = window->findChild<QLabel*>(QStringLiteral("advertise"));
    window->findChild<QWidget*>(QStringLiteral("copybutton"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Tab);  // from the label onto its link
    qtmessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepmessage);
    QTest::keyClick(link, Qt::Key_Return);
    qInstallMessageHandler(previous);
  }
  // Clicks the link of the given words in the help window.
  void clicklink(const QString& words) {
    QTextCursor at = browser()->document()->find(words);
    QVERIFY2(!at.isNull(), qPrintable(words));
    at.setPosition((at.selectionStart() + at.selectionEnd()) / 2);
    QTest::mouseClick(browser()->viewport(), Qt::LeftButton, {},
                      browser()->cursorRect(at).center());
  }

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);  // the window's settings, never the user's
    previousfolder = QDir::currentPath();
    QVERIFY(bin.isValid());
    previouspath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));  // never the machine's own browser
  }
  void cleanupTestCase() { qputenv("PATH", previouspath); }
  void init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(copyprojectform(folder->path()));
    desktop(QStringLiteral("none"));
    QFile::remove(bin.filePath(QStringLiteral("xdg-open.opened")));
  }
  void cleanup() {
    window.reset();
    folder.reset();
  }

  // The link reads as help, the page's address only in its tooltip. With a desktop to take
  // it, the link (Tab, Return) and F1 hand it the page beside the form, and the window
  // makes no help window of its own.
  void helpwithadesktop() {
    desktop(QStringLiteral("0"));
    openwith(projectdoc("help.html"), pagepictures());
    const QUrl page = QUrl::fromLocalFile(pagepath());
    auto* link = window->findChild<QLabel*>(QStringLiteral("advertise"));
    QCOMPARE(
        link->text(),
        QStringLiteral("<a href=\"%1\">Help: the method, flying the legs, every warning (F1)</a>")
            .arg(QString::fromLatin1(page.toEncoded())));
    QCOMPARE(link->toolTip(),
             QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(pagepath()));

    followhelplink();
    pressf1();
    settle();
    QCOMPARE(opened(), (QList<QUrl>{page, page}));
    QVERIFY(helpwindow() == nullptr);
    QCOMPARE(window->statusBar()->currentMessage(), QString());
  }

  // Where the desktop's opener fails (its browser refuses to start, as some do for root),
  // is killed before it says how it went, or cannot be started, the help window shows the
  // page instead.
  void helpwhentheopenerfails_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("handed");  // the opener noted the page before it failed
    QTest::newRow("the browser refused") << "4" << true;
    QTest::newRow("killed") << "killed" << true;
    QTest::newRow("cannot be started") << "unstartable" << false;
  }
  void helpwhentheopenerfails() {
    QFETCH(QString, opener);
    QFETCH(bool, handed);
    desktop(opener);
    openwith(projectdoc("help.html"), pagepictures());
    pressf1();
    settle();
    QCOMPARE(opened(), handed ? QList<QUrl>{QUrl::fromLocalFile(pagepath())} : QList<QUrl>());
    QVERIFY(helpwindow() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(helpwindow()));
    QCOMPARE(window->statusBar()->currentMessage(), QString());
  }

  // A window closed while its opener still waits on the browser lets the opener go, at once
  // and without a word from the toolkit.
  void closedwhiletheopenerwaits() {
    desktop(QStringLiteral("waits"));
    openwith(projectdoc("help.html"), pagepictures());
    pressf1();
    QTRY_COMPARE(opened().size(), 1);
    qtmessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepmessage);
    window.reset();
    qInstallMessageHandler(previous);
    QCOMPARE(qtmessages, QStringList());
  }

  // A page from the form's folder goes to the browser only when it holds nothing a browser
  // would load or run beyond what the help window shows; any other is shown in the help
  // window, which shows it safely, with the reason on the status bar in one line.
  void browsergetsonlyacheckedpage_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("why");  // empty: handed to the browser
    const QByteArray head =
        "<html><head><meta charset=\"utf-8\"><title>Help</title>\n"
        "<style>p { margin: 1em; }</style></head>\n<body>\n";
    const auto row = [&head](const char* name, const QByteArray& body, const char* why) {
      QTest::newRow(name) << head + body + "\n</body></html>\n" << QString::fromUtf8(why);
    };
    row("text, lists, tables, links and a picture",
        "<h1 id=\"top\">Help</h1><p class=\"x\">A <a href=\"#top\">link</a>, <a "
        "href=\"https://example.org/\">the web</a>.</p><!-- a note -->\n<ul><li>one</li></ul>"
        "<table border=\"1\"><tr><td colspan=\"2\">cell</td></tr></table>"
        "<p><img src=\"small.png\" width=\"40\" height=\"30\" alt=\"A picture\"></p>",
        "");
    row("a script", "<p>Hi</p>\n<script>document.write('x')</script>",
        "the page holds a <script> element at line 5");
    row("a frame", "<iframe src=\"file:///etc/passwd\"></iframe>",
        "the page holds a <iframe> element at line 4");
    row("a style sheet's link", "<link rel=\"stylesheet\" href=\"style.css\">",
        "the page holds a <link> element at line 4");
    row("an event handler", "<p onclick=\"go()\">Hi</p>",
        "the page holds the attribute onclick of <p> at line 4");
    row("a refresh", "<meta http-equiv=\"refresh\" content=\"0;url=file:///etc/passwd\">",
        "the page holds the attribute http-equiv of <meta> at line 4");
    row("a link to a file", "<a href=\"file:///etc/hostname\">x</a>",
        "the page holds a link to file:///etc/hostname (links go within the page or to https) "
        "at line 4");
    row("a style that names a file", "<p style=\"background: url(x.png)\">x</p>",
        "the page holds a style that may name a file (with \"(\", \"@\", \"\\\" or \"&\") at "
        "line 4");
    row("a style sheet that imports", "<style>@import \"style.css\";</style>",
        "the page holds a style sheet that may name a file (with \"(\", \"@\", \"\\\" or "
        "\"&\") at line 4");
    row("an image by its full path", "<img src=\"/etc/x.png\">",
        "the page holds the image /etc/x.png (images are PNG files beside the page) at line 4");
    row("an image in the folder above", "<img src=\"../above.png\">",
        "the page holds the image ../above.png (images are PNG files beside the page) at line "
        "4");
    row("an image 1025 pixels wide", "<img src=\"wide.png\">",
        "the page holds the image wide.png of 1025x30 pixels (at most 1024 a side) at line 4");
    row("a FIFO for an image", "<img src=\"fifo.png\">",
        "the page holds the image fifo.png, not a PNG file that can be read at line 4");
    QByteArray nine;
    for (int i = 1; i <= 9; ++i) nine += "<img src=\"p" + QByteArray::number(i) + ".png\">\n";
    row("nine images", nine, "the page holds more than 8 images at line 12");
    row("a comment left open", "<p>Hi</p><!-- <script>x()</script>",
        "the page holds a comment not closed at line 4");
    row("a tag of odd spelling", "<img/src=\"small.png\">",
        "the page holds markup that cannot be read as plain at line 4");
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0p\0>\0")
                            << "the page holds UTF-16 text "
                               "(only UTF-8)";
  }
  void browsergetsonlyacheckedpage() {
    QFETCH(QByteArray, page);
    QFETCH(QString, why);
    desktop(QStringLiteral("0"));
    QMap<QString, QByteArray> beside{{QStringLiteral("small.png"), png(40, 30, shade)},
                                     {QStringLiteral("wide.png"), png(1025, 30, shade)}};
    for (int i = 1; i <= 9; ++i) beside.insert(QStringLiteral("p%1.png").arg(i), png(10, 10));
    QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("docs")));
    QVERIFY(::mkfifo(QFile::encodeName(folder->filePath(QStringLiteral("docs/fifo.png"))), 0600) ==
            0);
    openwith(page, beside);
    pressf1();
    settle();
    if (why.isEmpty()) {
      QCOMPARE(opened(), QList<QUrl>{QUrl::fromLocalFile(pagepath())});
      QVERIFY(helpwindow() == nullptr);
      QCOMPARE(window->statusBar()->currentMessage(), QString());
    } else {
      QCOMPARE(opened(), QList<QUrl>());
      QVERIFY(helpwindow() != nullptr);
      QCOMPARE(window->statusBar()->currentMessage(),
               QStringLiteral("Help is shown here, not in the web browser: ") + why);
    }
  }

  // The installed page goes to the browser as it is: the package put it there.
  void browsertruststheinstalledpage() {
    openwith("<p>Hi</p><script>document.write('x')</script>");
    const QUrl page = QUrl::fromLocalFile(pagepath());
    QCOMPARE(vestrel::browserfault(page, pagepath(), window.get()), std::string());
    QCOMPARE(
        vestrel::browserfault(page, folder->filePath(QStringLiteral("UIvestrel.ui")), window.get()),
        std::string("the page holds a <script> element at line 1"));
  }

  // The Help menu: the page (F1), its part on vestrel-card, and About with the version
  // and the licence. With a desktop the page goes there, at that part; without one the
  // help window shows it there.
  void helpmenu_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("part");  // of the page: its fragment
    QTest::addColumn<QString>("opener");
    QTest::newRow("help, desktop") << "helpaction"
                                   << ""
                                   << "0";
    QTest::newRow("vestrel-card, desktop") << "manualaction"
                                           << "card"
                                           << "0";
    QTest::newRow("help, no desktop") << "helpaction"
                                      << ""
                                      << "none";
    QTest::newRow("vestrel-card, no desktop") << "manualaction"
                                              << "card"
                                              << "none";
  }
  void helpmenu() {
    QFETCH(QString, action);
    QFETCH(QString, part);
    QFETCH(QString, opener);
    desktop(opener);
    openwith(projectdoc("help.html"), pagepictures());
    auto* menu = window->findChild<QMenu*>(QStringLiteral("helpmenu"));
    QVERIFY(menu != nullptr);
    QStringList items;
    for (const QAction* item : menu->actions())
      items << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
    QCOMPARE(items, (QStringList{"helpaction", "manualaction", "-", "aboutaction"}));
    QCOMPARE(window->findChild<QAction*>(QStringLiteral("helpaction"))->shortcut(),
             QKeySequence(QKeySequence::HelpContents));
    window->findChild<QAction*>(action)->trigger();
    settle();
    QUrl page = QUrl::fromLocalFile(pagepath());
    if (!part.isEmpty()) page.setFragment(part);
    if (opener == QLatin1String("0")) {
      QCOMPARE(opened(), QList<QUrl>{page});
      QVERIFY(helpwindow() == nullptr);
    } else {
      QVERIFY(QTest::qWaitForWindowExposed(helpwindow()));
      QCOMPARE(browser()->verticalScrollBar()->value() > 0, !part.isEmpty());
      if (!part.isEmpty())  // the part's heading at the top
        QCOMPARE(browser()->cursorForPosition(QPoint(8, 8)).block().text().trimmed(),
                 QStringLiteral("vestrel-card: a whole test card"));
    }
  }

  void about() {
    openwith(projectdoc("help.html"), pagepictures());
    window->findChild<QAction*>(QStringLiteral("aboutaction"))->trigger();
    auto* box = window->findChild<QMessageBox*>(QStringLiteral("aboutbox"));
    QVERIFY(box != nullptr && box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("About Vestrel"));
    QCOMPARE(box->text(),
             QStringLiteral("Vestrel " VESTREL_VERSION
                            "\nAirspeed calibration by the three-leg GPS method: the window for "
                            "one speed point, vestrel-card for a whole flight.\nFree software "
                            "under the MIT licence: use, copy, change and share it. It comes "
                            "with no warranty."));
  }

  // On a bare machine (offscreen there is no desktop) F1 and the link open the page in the
  // program's own window, picture and all, and Qt says nothing on standard error about the
  // missing desktop. The same window comes back after it is closed.
  void helpwithoutadesktop() {
    openwith(projectdoc("help.html"), pagepictures());
    pressf1();
    QCOMPARE(messagesnaming(pagepath()), QStringList());
    QVERIFY(helpwindow() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(helpwindow()));
    QCOMPARE(helpwindow()->windowTitle(), QStringLiteral("Vestrel Help"));
    QTextDocument* document = browser()->document();
    QCOMPARE(document->metaInformation(QTextDocument::DocumentTitle),
             QStringLiteral("Vestrel help: airspeed calibration by the three-leg GPS method"));
    browser()->grab();  // laid out and painted: the picture is asked for
    const QVariant picture = document->resource(QTextDocument::ImageResource,
                                                QUrl(QStringLiteral("groundvelocity.png")));
    QCOMPARE(picture.value<QImage>().size(), QSize(560, 560));
    QCOMPARE(window->statusBar()->currentMessage(), QString());

    QMainWindow* first = helpwindow();
    first->close();
    followhelplink();
    QCOMPARE(messagesnaming(pagepath()), QStringList());
    QVERIFY(first->isVisible());
    QCOMPARE(window->findChildren<QMainWindow*>().size(), 1);
  }

  // The project's page in the help window at its default size: nothing wider than the
  // window (no scroll bar across), and the picture's caption right under the picture, at
  // the margin as any paragraph, not beside it after a gap.
  void helpwindowlayout() {
    openwith(projectdoc("help.html"), pagepictures());
    pressf1();
    QVERIFY(QTest::qWaitForWindowExposed(helpwindow()));
    QTextDocument* document = browser()->document();
    QCOMPARE(document->size().width(), qreal(browser()->viewport()->width()));  // laid out whole
    const auto at = [this, document](const char* words) {
      QTextCursor found = document->find(QLatin1String(words));
      found.setPosition(found.selectionStart());
      return browser()->cursorRect(found).topLeft();
    };
    const QPoint before = at("Vestrel works back to");  // the paragraph above the picture
    const QPoint caption = at("The first worked example");
    QCOMPARE(caption.x(), at("Vestrel solves the three leg equations").x());
    const int line = browser()->fontMetrics().lineSpacing();
    QVERIFY2(caption.y() - before.y() < 560 + 8 * line,
             qPrintable(QStringLiteral("%1 px below").arg(caption.y() - before.y())));
  }

  // In the help window a link within the page moves within it, an https link goes to the
  // desktop or, where there is none, to a line in the status bar, and no other link is
  // followed: not to a file, not to another page beside it.
  void helplinks_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("opener");  // once the help window shows
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QList<QUrl>>("handed");  // to the desktop
    QTest::addColumn<QString>("status");
    const QUrl web(QStringLiteral("https://example.org/x"));
    const QString nobrowser = QStringLiteral("No web browser to open https://example.org/x");
    QTest::newRow("a place in the page") << "to the end"
                                         << "none" << true << QList<QUrl>() << "";
    QTest::newRow("a place in the page by its name") << "same page"
                                                     << "0" << true << QList<QUrl>() << "";
    QTest::newRow("https with a desktop") << "web"
                                          << "0" << false << QList<QUrl>{web} << "";
    QTest::newRow("https without a desktop") << "web"
                                             << "none" << false << QList<QUrl>() << nobrowser;
    QTest::newRow("https, the browser refused") << "web"
                                                << "4" << false << QList<QUrl>{web} << nobrowser;
    QTest::newRow("a file") << "a file"
                            << "0" << false << QList<QUrl>() << notopened;
    QTest::newRow("another page beside") << "other page"
                                         << "0" << false << QList<QUrl>() << notopened;
  }
  void helplinks() {
    QFETCH(QString, words);
    QFETCH(QString, opener);
    QFETCH(bool, moves);
    QFETCH(QList<QUrl>, handed);
    QFETCH(QString, status);
    openwith(
        "<p><a href=\"#end\">to the end</a> <a href=\"help.html#end\">same page</a> "
        "<a href=\"https://example.org/x\">web</a> <a href=\"file:///etc/hostname\">a "
        "file</a> <a href=\"other.html\">other page</a></p>\n"
        "<p style=\"margin-top:3000px\"><a name=\"end\"></a>The end</p>",
        {{QStringLiteral("other.html"), "<p>Another page</p>"}});
    pressf1();
    QVERIFY(QTest::qWaitForWindowExposed(helpwindow()));
    const QString before = browser()->document()->toHtml();
    desktop(opener);
    clicklink(words);
    settle();
    QCOMPARE(browser()->verticalScrollBar()->value() > 0, moves);
    QCOMPARE(opened(), handed);
    QCOMPARE(helpwindow()->statusBar()->currentMessage(), status);
    QCOMPARE(browser()->document()->toHtml(), before);
    QCOMPARE(browser()->source(), QUrl());
  }

  // The page shows PNG images beside it and reads nothing else: no image elsewhere (by a
  // path or a full address), none that a FIFO or a device stands for, none larger than
  // 1024 pixels a side, no style sheet. An image refused is one transparent pixel, and a
  // style sheet an empty resource: the document never reads the file itself.
  void helpresources_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");  // of the image shown; 1x1: refused; invalid: no image
    QTest::newRow("a PNG beside the page")
        << int(QTextDocument::ImageResource) << "small.png" << QSize(40, 30);
    QTest::newRow("a PNG in the folder above")
        << int(QTextDocument::ImageResource) << "../above.png" << QSize(1, 1);
    QTest::newRow("a PNG by its full address")
        << int(QTextDocument::ImageResource) << "ABOVE" << QSize(1, 1);
    QTest::newRow("a FIFO beside the page")
        << int(QTextDocument::ImageResource) << "fifo.png" << QSize(1, 1);
    QTest::newRow("a device beside the page")
        << int(QTextDocument::ImageResource) << "zero.png" << QSize(1, 1);
    QTest::newRow("a PNG 1025 pixels wide")
        << int(QTextDocument::ImageResource) << "wide.png" << QSize(1, 1);
    QTest::newRow("a style sheet beside the page")
        << int(QTextDocument::StyleSheetResource) << "style.css" << QSize();
  }
  void helpresources() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QVERIFY(write(folder->filePath(QStringLiteral("above.png")), png(40, 30)));
    if (name == QLatin1String("ABOVE"))
      name = QUrl::fromLocalFile(folder->filePath(QStringLiteral("above.png"))).toString();
    const QString docs = folder->filePath(QStringLiteral("docs"));
    const QByteArray page =
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"></head>"
        "<body><p>Pictures:</p><img src=\"" +
        name.toUtf8() + "\"></body></html>";
    QVERIFY(QDir().mkpath(docs));
    QVERIFY(::mkfifo(QFile::encodeName(docs + QStringLiteral("/fifo.png")).constData(), 0600) == 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), docs + QStringLiteral("/zero.png")));
    openwith(page, {{QStringLiteral("small.png"), png(40, 30)},
                    {QStringLiteral("wide.png"), png(1025, 2)},
                    {QStringLiteral("style.css"), "p { color: red; }"}});
    pressf1();
    QVERIFY(QTest::qWaitForWindowExposed(helpwindow()));
    browser()->grab();
    const QVariant resource = browser()->document()->resource(type, QUrl(name));
    if (size.isValid()) {
      const QImage image = resource.value<QImage>();
      QCOMPARE(image.size(), size);
      if (size == QSize(1, 1)) QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    } else {
      QCOMPARE(resource.userType(), int(QMetaType::QByteArray));
      QCOMPARE(resource.toByteArray(), QByteArray());
    }
  }

  // What the page names beyond its own rule is never read, not even as a path from the
  // working directory (here the page's folder), as Qt reads an image it was given none for:
  // an image elsewhere, by a full path or "..", one of more than 1024 pixels a side
  // (refused by its header, never decoded), a FIFO (whose reader would wait for ever for a
  // writer; here one stands ready) or a ninth image.
  void helpreadsnothingelse_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("others");  // images beside the page before it
    QTest::addColumn<bool>("shown");
    QTest::newRow("a PNG beside the page") << "small.png" << 0 << true;
    QTest::newRow("a PNG by its full path") << "ABOVE" << 0 << false;
    QTest::newRow("a PNG in the folder above") << "../above.png" << 0 << false;
    QTest::newRow("a PNG 1025 pixels wide") << "wide.png" << 0 << false;
    QTest::newRow("a PNG 20000 pixels a side") << "huge.png" << 0 << false;
    QTest::newRow("a FIFO") << "fifo.png" << 0 << false;
    QTest::newRow("a ninth PNG") << "small.png" << 8 << false;
  }
  void helpreadsnothingelse() {
    QFETCH(QString, source);
    QFETCH(int, others);
    QFETCH(bool, shown);
    const QString docs = folder->filePath(QStringLiteral("docs"));
    QVERIFY(QDir().mkpath(docs));
    QVERIFY(write(folder->filePath(QStringLiteral("above.png")), png(40, 30, shade)));
    if (source == QLatin1String("ABOVE")) source = folder->filePath(QStringLiteral("above.png"));
    const QByteArray fifo = QFile::encodeName(docs + QStringLiteral("/fifo.png"));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    const FifoWriter writer(fifo, png(40, 30, shade));
    QByteArray page = "<p>Pictures:</p>";
    QMap<QString, QByteArray> beside{{QStringLiteral("small.png"), png(40, 30, shade)},
                                     {QStringLiteral("wide.png"), png(1025, 30, shade)},
                                     {QStringLiteral("huge.png"), png(20000, 20000, shade)}};
    for (int i = 1; i <= others; ++i) {
      const QString name = QStringLiteral("other%1.png").arg(i);
      page += "<img src=\"" + name.toUtf8() + "\">";
      beside.insert(name, png(10, 10, qRgb(139, 0, 0)));
    }
    page += "<img src=\"" + source.toUtf8() + "\">";
    openwith(page, beside);
    QVERIFY(QDir::setCurrent(docs));
    pressf1();
    QVERIFY(QTest::qWaitForWindowExposed(helpwindow()));
    const bool painted = shows(browser(), shade);
    QVERIFY(QDir::setCurrent(previousfolder));
    QCOMPARE(painted, shown);
    QCOMPARE(int(writer.served), 0);
  }

  // Of the images beside the page, the first eight are shown and no more are read.
  void helpimagelimit() {
    QByteArray page = "<p>Pictures:</p>";
    QMap<QString, QByteArray> images;
    for (int i = 1; i <= 9; ++i) {
      const QString name = QStringLiteral("p%1.png").arg(i);
      page += "<img src=\"" + name.toUtf8() + "\">";
      images.insert(name, png(10, 10));
    }
    openwith(page, images);
    pressf1();
    QVERIFY(QTest::qWaitForWindowExposed(helpwindow()));
    browser()->grab();
    int shown = 0;
    for (int i = 1; i <= 9; ++i)
      shown += browser()
                   ->document()
                   ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("p%1.png").arg(i)))
                   .value<QImage>()
                   .size() == QSize(10, 10);
    QCOMPARE(shown, 8);
  }

  // A page that would take too long to lay out is not shown: the status bar says why, and
  // with no page at all (the web site stands for it) that no browser is there to open it.
  // A page of exactly the largest size is shown.
  void helprefused_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("status");  // %1: the page's path; empty: the page is shown
    const QByteArray paragraph = "<p>Fly the legs.</p>\n";
    QByteArray largest;
    while (largest.size() + paragraph.size() <= 128 * 1024) largest += paragraph;
    largest += QByteArray(128 * 1024 - largest.size(), ' ');
    QTest::newRow("128 KiB") << largest << "";
    QTest::newRow("128 KiB and a byte")
        << largest + ' ' << "The help page %1 cannot be shown: larger than 128 KiB";
    QByteArray nested = "x";
    for (int depth = 0; depth < 5; ++depth)
      nested = "<table><tr><td>" + nested + "</td></tr></table>";
    QTest::newRow("tables 5 deep")
        << nested
        << "The help page %1 cannot be shown: tables nested more than 4 deep are not allowed in "
           "the help page";
    QByteArray rows = "<table>";
    for (int row = 0; row < 1000; ++row) rows += "<tr><td>x</td></tr>";
    QTest::newRow("a table of 1000 rows and a column")
        << rows + "</table>"
        << "The help page %1 cannot be shown: more than 1000 rows and columns of tables are not "
           "allowed in the help page";
    QTest::newRow("a font of 4000 pixels")
        << QByteArray("<p style=\"font-size:4000px\">W</p>")
        << "The help page %1 cannot be shown: a text that sets a font size of 4000 is not allowed "
           "in the help page: at most 256 points";
    QTest::newRow("no page") << QByteArray() << "No web browser to open " + site;
  }
  void helprefused() {
    QFETCH(QByteArray, page);
    QFETCH(QString, status);
    openwith(page);
    pressf1();
    QCOMPARE(messagesnaming(pagepath()), QStringList());
    QCOMPARE(window->statusBar()->currentMessage(),
             status.contains(QLatin1String("%1")) ? status.arg(pagepath()) : status);
    QCOMPARE(helpwindow() != nullptr, status.isEmpty());
  }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
