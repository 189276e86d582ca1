// Work spread over the cores this process may use: a small pool of threads, each taking the
// next piece until none is left, for the files of a calibration, each read on its own.
#pragma once

#include <cstddef>
#include <functional>

namespace vestrel {

// The cores this process may run on (its affinity, which a container or taskset may narrow),
// at least 1.
std::size_t cores();

// work(0) to work(count - 1), each once, on as many threads as there are cores, and no more
// than there are pieces; work throws nothing. Where no more threads can be started, those
// there are do the rest. Returns when every piece is done.
void inparallel(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace vestrel
