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
#include <QHash>
#include <QImageReader>
#include <QLayout>
#include <QMainWindow>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QUiLoader>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vestrel {

namespace {

// Qt's own widgets that a form of this program may use: inputs, labels, buttons,
// containers and the parts of a main window. Left out on purpose: every plugin and custom
// widget (a QQuickWidget runs script), QTextBrowser (it opens the files its links name),
// the model views (they show nothing without a model the form cannot give) and OpenGL.
// "Line" is Designer's name for a QFrame drawn as a line.
constexpr const char* widgetclasses[] = {
    "QWidget",          "QMainWindow",     "QFrame",           "Line",        "QLabel",
    "QPushButton",      "QToolButton",     "QRadioButton",     "QCheckBox",   "QCommandLinkButton",
    "QDialogButtonBox", "QGroupBox",       "QScrollArea",      "QToolBox",    "QTabWidget",
    "QStackedWidget",   "QSplitter",       "QDockWidget",      "QLineEdit",   "QTextEdit",
    "QPlainTextEdit",   "QSpinBox",        "QDoubleSpinBox",   "QComboBox",   "QFontComboBox",
    "QDateEdit",        "QTimeEdit",       "QDateTimeEdit",    "QDial",       "QSlider",
    "QScrollBar",       "QProgressBar",    "QLCDNumber",       "QListWidget", "QTreeWidget",
    "QTableWidget",     "QCalendarWidget", "QKeySequenceEdit", "QMenuBar",    "QMenu",
    "QStatusBar",       "QToolBar"};
constexpr const char* layoutclasses[] = {"QVBoxLayout", "QHBoxLayout", "QGridLayout",
                                         "QFormLayout"};

// Elements that make the loader read another file or run code of a plugin: refused
// wherever they stand. Connections are refused too: the window wires its own signals,
// and a form's connection could feed one widget's text into another's style sheet.
constexpr const char* forbiddenelements[] = {
    "customwidgets", "customwidget", "include", "includes",   "pixmap", "iconset", "image",
    "images",        "url",          "script",  "connection", "slots",  "signals"};

// Elements whose name attribute names an object of the built window.
constexpr const char* namingelements[] = {"widget",      "action", "actiongroup",
                                          "buttongroup", "layout", "spacer"};

constexpr int depthlimit = 64;     // elements nested in a form; the project's form uses 12
constexpr int objectlimit = 1000;  // named widgets, layouts, actions and spacers in a form

template <std::size_t n>
bool listed(const char* const (&list)[n], const QString& name) {
  return std::any_of(std::begin(list), std::end(list),
                     [&](const char* entry) { return name == QLatin1String(entry); });
}

bool iscontractname(const QString& name) {
  const auto same = [&](const char* entry) { return name == QLatin1String(entry); };
  return std::any_of(requirednames.begin(), requirednames.end(), same) ||
         std::any_of(optionalnames.begin(), optionalnames.end(), same);
}

// A message on one line: no control character of a file or class name may break it.
std::runtime_error oneline(std::string message) {
  for (char& c : message)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return std::runtime_error(message);
}

[[noreturn]] void refuse(const QString& path, const std::string& what) {
  throw oneline(path.toStdString() + ": " + what);
}

[[noreturn]] void refuseat(const QString& path, qint64 line, const std::string& what) {
  throw oneline(path.toStdString() + ":" + std::to_string(line) + ": " + what);
}

// A name from the form as a message shows it: cut short if long.
std::string shown(const QString& name) {
  constexpr int longest = 60;
  return name.size() <= longest ? name.toStdString() : name.left(longest).toStdString() + "...";
}

// Opens path for reading only if it is a regular file. A FIFO or a device is never opened
// for reading: the open alone could block or act on the device. The open descriptor is
// checked again, so that a file swapped for something else in between is caught as well.
// Returns -1 with the reason in why.
int openregular(const QString& path, std::string& why) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  if (::stat(name.constData(), &status) != 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    why = "not a regular file";
    return -1;
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return -1;
  }
  return fd;
}

QByteArray readform(const QString& path) {
  std::string why;
  const int fd = openregular(path, why);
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

// A text document that only notes whether its text asks for a resource (an image or a
// style sheet, which a label or tool tip would read from a file) instead of loading it.
class ResourceProbe final : public QTextDocument {
 public:
  bool asked = false;

 protected:
  QVariant loadResource(int, const QUrl&) override {
    asked = true;
    return QVariant();
  }
};

bool holdsimage(const QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator piece = block.begin(); !piece.atEnd(); ++piece)
      if (piece.fragment().charFormat().isImageFormat()) return true;
  return false;
}

// Whether a text, shown as rich text or as Markdown by a label, tool tip or text box,
// would read an image or a style sheet. Qt's own parsers decide, so that entities,
// escapes and odd spellings are read as Qt reads them. Both need a "<" (a tag) or a "!"
// (a Markdown image) to refer to anything.
bool refersbeyond(const QString& text) {
  if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('!'))) return false;
  for (const bool markdown : {false, true}) {
    ResourceProbe probe;
    if (markdown)
      probe.setMarkdown(text);
    else
      probe.setHtml(text);
    if (probe.asked || holdsimage(probe)) return true;
  }
  return false;
}

// Whether a widget style sheet may name a file: every such reference is a url(...), and
// Qt's style sheets undo backslash escapes, so both are refused.
bool stylerefersbeyond(const QString& sheet) {
  const QString lower = sheet.toLower();
  return lower.contains(QLatin1String("url")) || lower.contains(QLatin1String("import")) ||
         lower.contains(QLatin1Char('\\'));
}

// Checks the form's text before Qt builds anything from it. Qt's form reader matches tags
// without regard to case and reads only local names, and so does this check.
void checkform(const QByteArray& bytes, const QString& path) {
  QXmlStreamReader xml(bytes);
  const auto at = [&](const std::string& what) { refuseat(path, xml.lineNumber(), what); };
  QHash<QString, qint64> firstline;  // contract name -> line where it first appears
  std::vector<QString> properties;   // names of the open <property> elements, lower case
  QString text;                      // text since the last tag
  int depth = 0;
  int objects = 0;
  const auto checktext = [&] {
    if (!properties.empty() && properties.back() == QLatin1String("stylesheet") &&
        stylerefersbeyond(text))
      at("a style sheet that refers to a file is not allowed in a form");
    if (refersbeyond(text))
      at("a text that loads an image or a style sheet is not allowed in a form");
    text.clear();
  };
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:
        at("a document type declaration is not allowed in a form");
        break;
      case QXmlStreamReader::Characters:
        text += xml.text();
        break;
      case QXmlStreamReader::EndElement:
        checktext();
        --depth;
        if (xml.name().compare(QLatin1String("property"), Qt::CaseInsensitive) == 0 &&
            !properties.empty())
          properties.pop_back();
        break;
      case QXmlStreamReader::StartElement: {
        checktext();
        const QString tag = xml.name().toString().toLower();
        if (++depth > depthlimit)
          at("elements nested more than " + std::to_string(depthlimit) +
             " deep are not allowed in a form");
        if (depth == 1 && tag != QLatin1String("ui"))
          at("cannot load: the document is a <" + shown(tag) + ">, not a form's <ui>");
        if (listed(forbiddenelements, tag))
          at("<" + tag.toStdString() + "> is not allowed in a form");
        // Attribute names too are matched without regard to case: never laxer than Qt.
        QStringList classes;
        QStringList names;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
          const QString key = attribute.name().toString().toLower();
          if (key == QLatin1String("class")) classes << attribute.value().toString();
          if (key == QLatin1String("name")) names << attribute.value().toString();
        }
        const bool widget = tag == QLatin1String("widget");
        if (widget || tag == QLatin1String("layout")) {
          if (classes.isEmpty())
            at("a <" + tag.toStdString() + "> without a class is not allowed in a form");
          for (const QString& name : classes)
            if (!(widget ? listed(widgetclasses, name) : listed(layoutclasses, name)))
              at("class " + shown(name) + " is not allowed in a form");
        }
        if (tag == QLatin1String("property")) {
          properties.push_back(names.value(0).toLower());
          // The name attribute alone names an object, so that a second name shows.
          for (const QString& name : names)
            if (name.compare(QLatin1String("objectName"), Qt::CaseInsensitive) == 0)
              at("an objectName property is not allowed in a form: name the object instead");
        }
        if (!listed(namingelements, tag)) break;
        for (const QString& name : names) {
          if (++objects > objectlimit)
            at("more than " + std::to_string(objectlimit) +
               " widgets, layouts, actions and spacers are not allowed in a form");
          if (!iscontractname(name)) continue;
          const auto first = firstline.constFind(name);
          if (first != firstline.constEnd())
            at("a second object named " + name.toStdString() + "; the first is at line " +
               std::to_string(first.value()));
          firstline.insert(name, xml.lineNumber());
        }
        break;
      }
      default:
        break;
    }
  }
  if (xml.hasError()) at("cannot load: " + xml.errorString().toStdString());
}

// Builds only allowed classes (a backstop behind checkform), and builds a form's top-level
// main window as the given window itself, so that the form's central widget, menu bar and
// status bar become that window's own.
class FormLoader final : public QUiLoader {
 public:
  FormLoader(QMainWindow* window, const WidgetMaker& make) : window(window), make(make) {}

  QString refused;  // the first class refused, if any

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    if (!listed(widgetclasses, className)) return refuseclass(className);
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
    if (!listed(layoutclasses, className)) {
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
  const QString name = QStringLiteral("UIvestrel.ui");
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
  throw oneline(name.toStdString() + ": not found in " +
                places.join(QStringLiteral(", ")).toStdString());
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
}

QIcon loadicon(const QString& path) {
  std::string why;
  const int fd = openregular(path, why);
  if (fd < 0) return QIcon();
  QFile file;
  if (!file.open(fd, QFile::ReadOnly, QFile::AutoCloseHandle)) {
    ::close(fd);
    return QIcon();
  }
  // PNG only: other decoders (SVG among them, which can name further files) stay out.
  QImageReader reader(&file, "png");
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();  // from the header, before any decoding
  if (!size.isValid() || size.width() > iconlimit || size.height() > iconlimit) return QIcon();
  const QImage image = reader.read();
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
