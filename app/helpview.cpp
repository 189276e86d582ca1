#include "helpview.h"

#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <memory>
#include <stdexcept>
#include <string>

#include "files/openinput.h"
#include "formcheck.h"
#include "formloader.h"

namespace vestrel {

namespace {

constexpr int helpwidth = 760;  // pixels: the page's 46 em of text and its margins
constexpr int helpheight = 720;

// The page's text, read only from a regular file and only up to the limit.
QString readpage(const QString& path) {
  std::string why;
  const int fd = openregular(QFile::encodeName(path).toStdString(), why);
  if (fd < 0) throw std::runtime_error("cannot read: " + why);
  QFile file;
  if (!file.open(fd, QFile::ReadOnly, QFile::AutoCloseHandle)) {
    ::close(fd);
    throw std::runtime_error("cannot read: " + file.errorString().toStdString());
  }
  // One byte past the limit tells a page at the limit from a larger one.
  const QByteArray bytes = file.read(helplimit + 1);
  if (file.error() != QFile::NoError)
    throw std::runtime_error("cannot read: " + file.errorString().toStdString());
  if (bytes.size() > helplimit)
    throw std::runtime_error("larger than " + std::to_string(helplimit / 1024) + " KiB");
  return QString::fromUtf8(bytes);
}

// Follows a link of the page: within the page, or an https one to the desktop. The page is
// never left for another: the window shows its own page only.
void followlink(const QUrl& link, const QUrl& page, QTextBrowser* browser, QStatusBar* status) {
  const QUrl target = page.resolved(link);
  if (target.adjusted(QUrl::RemoveFragment) == page) {
    if (target.hasFragment())
      browser->scrollToAnchor(target.fragment());
    else
      browser->verticalScrollBar()->setValue(0);
    status->clearMessage();
  } else if (target.scheme() == QLatin1String("https")) {
    if (opendesktop(target))
      status->clearMessage();
    else
      status->showMessage(QStringLiteral("No web browser to open ") + target.toString());
  } else {
    status->showMessage(
        QStringLiteral("Not opened: help follows only links within its page and https links"));
  }
}

}  // namespace

QUrl helppage(const QString& formpath) {
  const QFileInfo page(QDir(QFileInfo(formpath).absolutePath()).filePath(QLatin1String(helpfile)));
  return page.isFile() ? QUrl::fromLocalFile(page.absoluteFilePath())
                       : QUrl(QLatin1String(helpsite));
}

bool opendesktop(const QUrl& url) {
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  const bool taken = QDesktopServices::openUrl(url);
  qInstallMessageHandler(previous);
  return taken;
}

QMainWindow* helpwindow(const QUrl& page, QObject* loader, QWidget* owner) {
  const QString text = readpage(page.toLocalFile());
  // The window before the document: children go in the order they came, so the browser
  // is gone before its document when the owner goes.
  auto window = std::make_unique<QMainWindow>(owner, Qt::Window);
  auto document = std::make_unique<QTextDocument>(loader);
  document->setBaseUrl(page.adjusted(QUrl::RemoveFilename));
  document->setHtml(text);
  const std::string fault = documentfault(*document, "in the help page");
  if (!fault.empty()) throw std::runtime_error(fault);

  window->setObjectName(QStringLiteral("helpwindow"));
  window->setWindowTitle(QStringLiteral("Vestrel Help"));
  auto* browser = new QTextBrowser;
  browser->setObjectName(QStringLiteral("helpbrowser"));
  browser->setAccessibleName(QStringLiteral("Help"));
  // Links are followed here, not by the browser, which would open any file they name.
  browser->setOpenLinks(false);
  browser->setOpenExternalLinks(false);
  browser->setDocument(document.release());
  window->setCentralWidget(browser);
  QStatusBar* status = window->statusBar();
  QObject::connect(
      browser, &QTextBrowser::anchorClicked, window.get(),
      [page, browser, status](const QUrl& link) { followlink(link, page, browser, status); });
  QMainWindow* shown = window.get();
  for (const QKeySequence& key : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)})
    QObject::connect(new QShortcut(key, shown), &QShortcut::activated, shown, &QWidget::close);
  QSize size(helpwidth, helpheight);
  if (const QScreen* where = owner != nullptr ? owner->screen() : nullptr)
    size = size.boundedTo(where->availableGeometry().size());
  window->resize(size);
  browser->setFocus();
  return window.release();
}

QVariant helpresource(int type, const QUrl& name, const QUrl& page, int& asked) {
  if (type != QTextDocument::ImageResource) return QByteArray("");  // empty, but not null
  // An image refused is one transparent pixel: for no image at all, or a null one, Qt
  // loads the img's raw src itself, as a path from the working directory.
  QImage none(1, 1, QImage::Format_ARGB32);
  none.fill(Qt::transparent);
  if (!name.isLocalFile() || asked >= helpimagelimit) return none;
  const QString file = QDir::cleanPath(name.toLocalFile());
  if (QFileInfo(file).absolutePath() != QFileInfo(page.toLocalFile()).absolutePath()) return none;
  ++asked;
  const QImage image = loadpng(file, iconlimit);
  return image.isNull() ? none : image;
}

}  // namespace vestrel
