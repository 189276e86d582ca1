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

// Qt's messages while the program starts; only one start-up runs at a time.
std::mutex heldlock;
std::vector<HeldMessage> held;
QtMessageHandler previoushandler = nullptr;

void passon(const std::vector<HeldMessage>& messages) {
  for (const HeldMessage& message : messages)
    previoushandler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                    message.text);
}

// The reason and Qt's messages as one line: no control character survives, so a newline
// in a message or in a folder's name cannot start a second line.
std::string oneline(const QString& what, const std::vector<HeldMessage>& messages) {
  QString line = what.simplified();
  if (!messages.empty()) {
    QStringList texts;
    for (const HeldMessage& message : messages) {
      const bool named = !message.category.isEmpty() && message.category != "default";
      texts << (named ? QString::fromUtf8(message.category) + QStringLiteral(": ") : QString()) +
                   message.text.simplified();
    }
    line += QStringLiteral(" (Qt: ") + texts.join(QStringLiteral("; ")) + QLatin1Char(')');
  }
  for (QChar& c : line)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return line.toStdString();
}

void holdmessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::unique_lock<std::mutex> lock(heldlock);
  if (type != QtFatalMsg) {
    held.push_back({type, QByteArray(context.category), text});
    return;
  }
  // A fatal message (no display, for one) ends the start: it is the failure line, with
  // what was held folded in, and the exit status is a start-up failure's.
  std::cerr << "vestrel: " << oneline(text, held) << std::endl;
  std::_Exit(1);
}

void startholding() {
  const std::lock_guard<std::mutex> lock(heldlock);
  held.clear();
  previoushandler = qInstallMessageHandler(holdmessage);
}

std::vector<HeldMessage> stopholding() {
  const std::lock_guard<std::mutex> lock(heldlock);
  qInstallMessageHandler(previoushandler);
  std::vector<HeldMessage> messages = std::move(held);
  held.clear();
  return messages;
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
