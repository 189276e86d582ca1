// Times a program's start-up from outside: mapwatch PROGRAM [ARGUMENT...]
//
// Watches the root window of $DISPLAY for windows being mapped, starts the program, and
// waits for its first top-level window to be mapped (a MapNotify on a child of the root
// that is not override-redirect). Then lets the program settle for a moment, stops it with
// SIGTERM and prints one line: the microseconds from just before the program was started
// to the map, and the program's peak resident memory (kB). Exit status 1 when the program
// ends or shows no window within the time limit. Measured by scripts/bench-startup.sh.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr auto limit = std::chrono::seconds(20);         // for the window to appear
constexpr auto settle = std::chrono::milliseconds(500);  // after the map: first paint, idle

using Clock = std::chrono::steady_clock;

struct Run {
  long long microseconds;  // program start to window mapped
  long maxrsskb;           // peak resident memory of the program
};

// Stops the child and returns its peak resident memory, kB.
long stop(pid_t child) {
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("lost the program");
  return usage.ru_maxrss;
}

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

Run watch(char* program[]) {
  const std::unique_ptr<Display, CloseDisplay> connection(XOpenDisplay(nullptr));
  Display* const display = connection.get();
  if (display == nullptr) throw std::runtime_error("cannot open the display");
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);  // watching before the program starts

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start a process");
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(program[0], program);
    std::perror(program[0]);
    _exit(127);
  }

  pollfd events{ConnectionNumber(display), POLLIN, 0};
  while (true) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.override_redirect) continue;
      const Clock::time_point mapped = Clock::now();
      usleep(std::chrono::duration_cast<std::chrono::microseconds>(settle).count());
      const long maxrss = stop(child);
      return {std::chrono::duration_cast<std::chrono::microseconds>(mapped - start).count(),
              maxrss};
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      throw std::runtime_error(std::string(program[0]) + " ended before showing a window");
    if (Clock::now() - start > limit) {
      stop(child);
      throw std::runtime_error(std::string(program[0]) + " showed no window in time");
    }
    poll(&events, 1, 10);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::cerr << "usage: mapwatch PROGRAM [ARGUMENT...]" << std::endl;
    return 2;
  }
  try {
    const Run run = watch(argv + 1);
    std::cout << run.microseconds << ' ' << run.maxrsskb << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "mapwatch: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
