#include "helpview.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <memory>
#include <stdexcept>
#include <string>

#include "files/openinput.h"
#include "formcheck.h"
#include "formloader.h"
#include "helpcheck.h"

namespace vestrel {

namespace {

constexpr int helpwidth = 760;  // pixels: the page's 46 em of text and its margins
constexpr int helpheight = 720;

// The page's bytes, read only from a regular file and only up to the limit.
QByteArray readpage(const QString& path) {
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
  return bytes;
}

// The page's document as the help window shows it, loader's; throws when it cannot be
// shown in good time.
std::unique_ptr<QTextDocument> pagedocument(const QUrl& page, const QByteArray& bytes,
                                            QObject* loader) {
  auto document = std::make_unique<QTextDocument>(loader);
  document->setBaseUrl(page.adjusted(QUrl::RemoveFilename));
  document->setHtml(QString::fromUtf8(bytes));
  const std::string fault = documentfault(*document, "in the help page");
  if (!fault.empty()) throw std::runtime_error(fault);
  return document;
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
    status->clearMessage();
    opendesktop(target, status, [target, status] {
      status->showMessage(QStringLiteral("No web browser to open ") + target.toString());
    });
  } else {
    status->showMessage(
        QStringLiteral("Not opened: help follows only links within its page and https links"));
  }
}

}  // namespace

QString installedpage() {
  const QString bin = QCoreApplication::applicationDirPath();
  if (bin.isEmpty()) return QString();
  const QFileInfo page(
      QDir::cleanPath(bin + QStringLiteral("/../share/vestrel/") + QLatin1String(helpfile)));
  return page.isFile() ? page.absoluteFilePath() : QString();
}

QUrl helppage(const QString& formpath) {
  const QFileInfo page(QDir(QFileInfo(formpath).absolutePath()).filePath(QLatin1String(helpfile)));
  if (page.isFile()) return QUrl::fromLocalFile(page.absoluteFilePath());
  const QString installed = installedpage();
  return installed.isEmpty() ? QUrl(QLatin1String(helpsite)) : QUrl::fromLocalFile(installed);
}

void opendesktop(const QUrl& url, QObject* owner, const std::function<void()>& failed) {
  const QString opener = QStandardPaths::findExecutable(QLatin1String(desktopopener));
  if (opener.isEmpty()) {
    failed();
    return;
  }
  auto* process = new QProcess(owner);
  process->setProgram(opener);
  process->setArguments({QString::fromUtf8(url.toEncoded())});
  // The opener and the browser it starts write what they like; none of it is the window's.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::errorOccurred, owner,
                   [process, failed](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;  // the rest end in finished
                     failed();
                     process->deleteLater();
                   });
  QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), owner,
                   [process, failed](int code, QProcess::ExitStatus status) {
                     if (status != QProcess::NormalExit || code != 0) failed();
                     process->deleteLater();
                   });
  // A window closed while its opener still runs (one that waits on the browser) lets the
  // opener go quietly; the browser it started stays open.
  QObject::connect(owner, &QObject::destroyed, process, [process] {
    process->disconnect();  // nothing of the window may hear how the opener ended
    process->kill();
    process->waitForFinished(1000);
  });
  process->start();
}

std::string browserfault(const QUrl& page, const QString& installed, QObject* loader) {
  const QFileInfo file(page.toLocalFile());
  if (!installed.isEmpty() && file.canonicalFilePath() == QFileInfo(installed).canonicalFilePath())
    return "";
  try {
    const QByteArray bytes = readpage(file.absoluteFilePath());
    // The markup first: Qt's own reading of the page would follow a style sheet's link.
    const std::string fault = markupfault(bytes, file.absolutePath());
    if (!fault.empty()) return "the page holds " + fault;
    pagedocument(page, bytes, loader);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

QMainWindow* helpwindow(const QUrl& page, QObject* loader, QWidget* owner) {
  const QByteArray bytes = readpage(page.toLocalFile());
  // The window before the document: children go in the order they came, so the browser
  // is gone before its document when the owner goes.
  auto window = std::make_unique<QMainWindow>(owner, Qt::Window);
  std::unique_ptr<QTextDocument> document = pagedocument(page, bytes, loader);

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

void showhelplink(QLabel& label, const QUrl& page) {
  // The address (the page beside the form, or the web site when that is missing) escaped,
  // since a folder may be named anything.
  const QString address = page.isLocalFile() ? page.toLocalFile() : page.toString();
  label.setText(
      QStringLiteral("<a href=\"%1\">Help: the method, flying the legs, every warning (F1)</a>")
          .arg(QString::fromLatin1(page.toEncoded()).toHtmlEscaped()));
  label.setToolTip(
      QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(address.toHtmlEscaped()));
  label.setOpenExternalLinks(false);
  label.setTextInteractionFlags(Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse);
}

void showabout(QWidget* window) {
  auto* box =
      new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About Vestrel"),
                      QStringLiteral("Vestrel %1\n"
                                     "Airspeed calibration by the three-leg GPS method: the window "
                                     "for one speed point, vestrel-card for a whole flight.\n"
                                     "Free software under the MIT licence: use, copy, change and "
                                     "share it. It comes with no warranty.")
                          .arg(QLatin1String(VESTREL_VERSION)),
                      QMessageBox::Ok, window);
  box->setObjectName(QStringLiteral("aboutbox"));
  box->setTextFormat(Qt::PlainText);
  box->setIconPixmap(window->windowIcon().pixmap(64));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace vestrel
