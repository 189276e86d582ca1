// A writer at the other end of a FIFO, for tests of what must never open one: it serves
// every reader with the given bytes (so that a reader that should not have come is seen,
// not left waiting for ever), and is let go when it ends, whether anyone came or not.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QByteArray>
#include <atomic>
#include <csignal>
#include <thread>

class FifoWriter {
 public:
  FifoWriter(const QByteArray& path, const QByteArray& bytes)
      : path(path), thread([this, bytes] {
          // A reader that stops early makes a write fail, not end the test.
          sigset_t pipesignal;
          sigemptyset(&pipesignal);
          sigaddset(&pipesignal, SIGPIPE);
          pthread_sigmask(SIG_BLOCK, &pipesignal, nullptr);
          for (;;) {
            const int fd = ::open(this->path.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 || done) {
              if (fd >= 0) ::close(fd);
              return;
            }
            ++served;
            const ssize_t written = ::write(fd, bytes.constData(), bytes.size());
            static_cast<void>(written);  // a reader may go before reading
            ::close(fd);
          }
        }) {}
  ~FifoWriter() {
    done = true;
    // A reader of our own lets the writer's open return; it sees that it is done.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    thread.join();
    if (fd >= 0) ::close(fd);
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  std::atomic<int> served{0};  // readers that opened the FIFO

 private:
  const QByteArray path;
  std::atomic<bool> done{false};
  std::thread thread;
};
