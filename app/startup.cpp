#include "startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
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

// Qt's messages while the window is built; only one window is built at a time.
std::mutex heldlock;
std::vector<HeldMessage> held;
QtMessageHandler previoushandler = nullptr;

void passon(const std::vector<HeldMessage>& messages) {
  for (const HeldMessage& message : messages)
    previoushandler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                    message.text);
}

void holdmessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::unique_lock<std::mutex> lock(heldlock);
  if (type != QtFatalMsg) {
    held.push_back({type, QByteArray(context.category), text});
    return;
  }
  // A fatal message ends the process: what was held goes out first, then it.
  qInstallMessageHandler(previoushandler);
  const std::vector<HeldMessage> messages = std::move(held);
  held.clear();
  lock.unlock();
  passon(messages);
  previoushandler(type, context, text);
}

std::vector<HeldMessage> stopholding() {
  const std::lock_guard<std::mutex> lock(heldlock);
  qInstallMessageHandler(previoushandler);
  std::vector<HeldMessage> messages = std::move(held);
  held.clear();
  return messages;
}

// The reason and Qt's messages as one line: no control character survives, so a newline
// in a message or in a folder's name cannot start a second line.
std::string oneline(const std::string& what, const std::vector<HeldMessage>& messages) {
  QString line = QString::fromStdString(what);
  if (!messages.empty()) {
    QStringList texts;
    for (const HeldMessage& message : messages) texts << message.text.trimmed();
    line += QStringLiteral(" (Qt: ") + texts.join(QStringLiteral("; ")) + QLatin1Char(')');
  }
  for (QChar& c : line)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return line.toStdString();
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
  {
    const std::lock_guard<std::mutex> lock(heldlock);
    held.clear();
    previoushandler = qInstallMessageHandler(holdmessage);
  }
  std::unique_ptr<MainWindow> window;
  try {
    window = std::make_unique<MainWindow>();
  } catch (const std::exception& e) {
    throw std::runtime_error(oneline(e.what(), stopholding()));
  } catch (...) {
    passon(stopholding());
    throw;
  }
  passon(stopholding());
  return window;
}

int runvestrel(int& argc, char** argv, const std::function<int(MainWindow&)>& run) {
  guardstdio();
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication app(argc, argv);
  std::unique_ptr<MainWindow> window;
  try {
    window = buildwindow();
  } catch (const std::exception& e) {
    std::cerr << "vestrel: " << e.what() << std::endl;
    return 1;
  }
  window->show();
  return run(*window);
}

}  // namespace vestrel
