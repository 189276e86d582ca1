#include "formloader.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLayout>
#include <QMainWindow>
#include <QPixmap>
#include <QUiLoader>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "files/openinput.h"
#include "formcheck.h"

namespace vestrel {

namespace {

[[noreturn]] void refuse(const QString& path, const std::string& what) {
  throw formrefusal(path, 0, what);
}

QByteArray readform(const QString& path) {
  std::string why;
  const int fd = openregular(QFile::encodeName(path).toStdString(), why);
  if (fd < 0) refuse(path, "cannot read: " + why);
  QFile file;
  if (!file.open(fd, QFile::ReadOnly, QFile::AutoCloseHandle)) {
    ::close(fd);
    refuse(path, "cannot read: " + file.errorString().toStdString());
  }
  const std::string toolarge = "cannot read: larger than " +
                               std::to_string(formlimit / (1024 * 1024)) +
                               " MiB, too large for a form";
  if (file.size() > formlimit) refuse(path, toolarge);
  // One byte past the limit catches a file that grew since its size was taken.
  const QByteArray bytes = file.read(formlimit + 1);
  if (file.error() != QFile::NoError)
    refuse(path, "cannot read: " + file.errorString().toStdString());
  if (bytes.size() > formlimit) refuse(path, toolarge);
  return bytes;
}

// Builds only allowed classes (a backstop behind checkform), and builds a form's top-level
// main window as the given window itself, so that the form's central widget, menu bar and
// status bar become that window's own.
class FormLoader final : public QUiLoader {
 public:
  FormLoader(QMainWindow* window, const WidgetMaker& make) : window(window), make(make) {}

  QString refused;  // the first class refused, if any

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    if (!allowedwidgetclass(className)) return refuseclass(className);
    if (parent == nullptr && window != nullptr && className == QLatin1String("QMainWindow")) {
      QMainWindow* top = window;
      window = nullptr;
      top->setObjectName(name);
      return top;
    }
    if (make) {
      if (QWidget* made = make(className, parent, name)) {
        if (made->parentWidget() != parent) made->setParent(parent);
        made->setObjectName(name);
        return made;
      }
    }
    return QUiLoader::createWidget(className, parent, name);
  }

  QLayout* createLayout(const QString& className, QObject* parent, const QString& name) override {
    if (!allowedlayoutclass(className)) {
      refuseclass(className);
      return nullptr;
    }
    return QUiLoader::createLayout(className, parent, name);
  }

 private:
  QWidget* refuseclass(const QString& className) {
    if (refused.isNull()) refused = className;
    return nullptr;
  }

  QMainWindow* window;
  const WidgetMaker& make;
};

// A loader that has loaded no Designer plugin and never will. QUiLoader loads every plugin
// on the library paths as it is made (running their code, among them the QtQuick widget's,
// and costing megabytes), so the paths are empty while it is made.
std::unique_ptr<FormLoader> pluginfreeloader(QMainWindow* window, const WidgetMaker& make) {
  const QStringList paths = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths(QStringList());
  std::unique_ptr<FormLoader> loader;
  try {
    loader = std::make_unique<FormLoader>(window, make);
  } catch (...) {
    QCoreApplication::setLibraryPaths(paths);
    throw;
  }
  QCoreApplication::setLibraryPaths(paths);
  loader->clearPluginPaths();
  return loader;
}

// Writes text to fd at most once. A pipe without a reader refuses it with EPIPE instead of
// killing the process: SIGPIPE is held back meanwhile and then taken back unless it was
// already waiting before.
void writequietly(int fd, const std::string& text) {
  sigset_t pipesignal;
  sigemptyset(&pipesignal);
  sigaddset(&pipesignal, SIGPIPE);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &pipesignal, &before);
  sigset_t pending;
  sigpending(&pending);
  const bool waiting = sigismember(&pending, SIGPIPE) == 1;
  if (::write(fd, text.data(), text.size()) < 0 && errno == EPIPE && !waiting) {
    const timespec now{};
    sigtimedwait(&pipesignal, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

QString findform() {
  const QString name = QLatin1String(formfile);
  const QString bin = QCoreApplication::applicationDirPath();
  const QString data = QDir::cleanPath(bin + QStringLiteral("/../share/vestrel"));
  QStringList places{QDir::currentPath()};
  for (const QString& folder : {data, bin})
    if (!bin.isEmpty() && !places.contains(folder)) places << folder;
  for (int i = 0; i < places.size(); ++i) {
    // The working directory's form by its bare name, so that messages call it "UIvestrel.ui".
    const QString path = i == 0 ? name : places[i] + QLatin1Char('/') + name;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0) return path;
  }
  places.first() = QStringLiteral("the working directory (%1)").arg(places.first());
  throw formrefusal(name, 0, "not found in " + places.join(QStringLiteral(", ")).toStdString());
}

QString iconbeside(const QString& formpath) {
  return QFileInfo(formpath).dir().filePath(QStringLiteral("icon.png"));
}

void loadform(QMainWindow* window, const QString& path, const WidgetMaker& make) {
  QByteArray bytes = readform(path);
  checkform(bytes, path);
  const std::unique_ptr<FormLoader> loader = pluginfreeloader(window, make);
  QBuffer buffer(&bytes);
  buffer.open(QBuffer::ReadOnly);
  QWidget* top = loader->load(&buffer);
  if (!loader->refused.isNull()) {
    if (top != window) delete top;
    refuse(path, "class " + shown(loader->refused) + " is not allowed in a form");
  }
  if (top == nullptr) {
    const QString why = loader->errorString();
    refuse(path, why.isEmpty() ? std::string("cannot load") : "cannot load: " + why.toStdString());
  }
  if (top != window) window->setCentralWidget(top);  // a form for a plain widget fills it
  // The window's parts around its central widget (docks, tool bars, menu and status bar)
  // cannot scroll, as the window makes its central widget do on a small screen: together
  // they may ask for no more than a form's largest size a side, so that the window's
  // pixels stay bounded.
  const QWidget* central = window->centralWidget();
  const QSize whole = window->minimumSizeHint().expandedTo(window->minimumSize());
  const QSize inside = central == nullptr
                           ? QSize(0, 0)
                           : central->minimumSizeHint().expandedTo(central->minimumSize());
  if (whole.width() - inside.width() > sizelimit || whole.height() - inside.height() > sizelimit)
    refuse(path, "the docks, tool bars, menu bar and status bar of the form need more than " +
                     std::to_string(sizelimit) + " pixels across or down");
}

namespace {

// Opens the PNG image at path into file and reader, from a regular file only; false when
// it cannot be opened. PNG only: other decoders (SVG among them, which can name further
// files) stay out.
bool openpng(const QString& path, QFile& file, QImageReader& reader) {
  std::string why;
  const int fd = openregular(QFile::encodeName(path).toStdString(), why);
  if (fd < 0) return false;
  if (!file.open(fd, QFile::ReadOnly, QFile::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  reader.setDevice(&file);
  reader.setFormat("png");
  reader.setAutoDetectImageFormat(false);
  return true;
}

}  // namespace

QSize pngsize(const QString& path) {
  QFile file;
  QImageReader reader;
  return openpng(path, file, reader) ? reader.size() : QSize();
}

QImage loadpng(const QString& path, int sidelimit) {
  QFile file;
  QImageReader reader;
  if (!openpng(path, file, reader)) return QImage();
  const QSize size = reader.size();  // from the header, before any decoding
  if (!size.isValid() || size.width() > sidelimit || size.height() > sidelimit) return QImage();
  return reader.read();
}

QIcon loadicon(const QString& path) {
  const QImage image = loadpng(path, iconlimit);
  if (image.isNull()) return QIcon();
  return QIcon(QPixmap::fromImage(image));
}

void diagnosticline(const char* line) {
  const std::string text = std::string(line) + '\n';
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0) return;
  if (S_ISSOCK(status.st_mode)) {
    const ssize_t sent =
        ::send(STDOUT_FILENO, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    static_cast<void>(sent);
    return;
  }
  if (S_ISFIFO(status.st_mode)) {
    // A description of the pipe of our own, non-blocking: the shared one stays as the
    // shell made it, and a full pipe refuses the line instead of stopping the window.
    const int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      writequietly(fd, text);
      ::close(fd);
      return;
    }
  }
  // A terminal or a file (or a pipe where no /proc is): write only what it takes now.
  pollfd ready{STDOUT_FILENO, POLLOUT, 0};
  if (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0)
    writequietly(STDOUT_FILENO, text);
}

}  // namespace vestrel
