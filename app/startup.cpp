#include "startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "mainwindow.h"

namespace vestrel {

namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

// Qt's messages while the program starts: the first few of them, and how many more. A
// form may make Qt say a line for each of thousands of its elements; the failure line
// stays readable, and the memory bounded.
struct Held {
  std::vector<HeldMessage> messages;
  std::size_t more = 0;
};
constexpr std::size_t heldlimit = 10;  // messages kept
constexpr int messagelimit = 200;      // characters of one kept message

// Only one start-up runs at a time.
std::mutex heldlock;
Held held;
QtMessageHandler previoushandler = nullptr;

void passon(const Held& h) {
  for (const HeldMessage& message : h.messages)
    previoushandler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                    message.text);
  if (h.more > 0)
    previoushandler(QtWarningMsg, QMessageLogContext(),
                    QString::fromStdString("and " + std::to_string(h.more) + " more messages"));
}

// The reason and Qt's messages as one line: no control character survives, so a newline
// in a message or in a folder's name cannot start a second line.
std::string oneline(const QString& what, const Held& h) {
  QString line = what.simplified();
  if (!h.messages.empty()) {
    QStringList texts;
    for (const HeldMessage& message : h.messages) {
      const bool named = !message.category.isEmpty() && message.category != "default";
      QString text = message.text.simplified();
      if (text.size() > messagelimit) text = text.left(messagelimit) + QStringLiteral("...");
      texts << (named ? QString::fromUtf8(message.category) + QStringLiteral(": ") : QString()) +
                   text;
    }
    if (h.more > 0) texts << QString::fromStdString("and " + std::to_string(h.more) + " more");
    line += QStringLiteral(" (Qt: ") + texts.join(QStringLiteral("; ")) + QLatin1Char(')');
  }
  for (QChar& c : line)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return line.toStdString();
}

void holdmessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::unique_lock<std::mutex> lock(heldlock);
  if (type != QtFatalMsg) {
    if (held.messages.size() < heldlimit)
      held.messages.push_back({type, QByteArray(context.category), text});
    else
      ++held.more;
    return;
  }
  // A fatal message (no display, for one) ends the start: it is the failure line, with
  // what was held folded in, and the exit status is a start-up failure's.
  std::cerr << "vestrel: " << oneline(text, held) << std::endl;
  std::_Exit(1);
}

void startholding() {
  const std::lock_guard<std::mutex> lock(heldlock);
  held = Held();
  previoushandler = qInstallMessageHandler(holdmessage);
}

Held stopholding() {
  const std::lock_guard<std::mutex> lock(heldlock);
  qInstallMessageHandler(previoushandler);
  Held h = std::move(held);
  held = Held();
  return h;
}

// Builds the window while Qt's messages are held, and stops holding them.
std::unique_ptr<MainWindow> buildheld() {
  std::unique_ptr<MainWindow> window;
  try {
    window = std::make_unique<MainWindow>();
  } catch (const std::exception& e) {
    throw std::runtime_error(oneline(QString::fromStdString(e.what()), stopholding()));
  } catch (...) {
    passon(stopholding());
    throw;
  }
  passon(stopholding());
  return window;
}

}  // namespace

void guardstdio() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor, so this one, since those below it are open.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<MainWindow> buildwindow() {
  startholding();
  return buildheld();
}

int runvestrel(int& argc, char** argv, const std::function<int(MainWindow&)>& run) {
  guardstdio();
  startholding();  // from before the application object: its complaints fold in too
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication app(argc, argv);
  // The program's names, as Qt tells them to the desktop.
  QApplication::setOrganizationName(QStringLiteral("vestrel"));
  QApplication::setApplicationName(QStringLiteral("vestrel"));
  std::unique_ptr<MainWindow> window;
  try {
    window = buildheld();
  } catch (const std::exception& e) {
    std::cerr << "vestrel: " << e.what() << std::endl;
    return 1;
  }
  window->show();
  return run(*window);
}

}  // namespace vestrel
