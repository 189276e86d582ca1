// The clocks of the benchmarks that read many files on the cores: the process's CPU time,
// every thread's, against the time on the wall, so that their ratio counts the cores kept busy.
#pragma once

#include <chrono>
#include <ctime>

namespace vestrel {

// CPU time of the whole process, every thread's, s.
inline double cpuseconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

inline double wallseconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace vestrel
