// Writes the example log of the README to standard output, as the flight flown in the
// forward model gives it: examplelog > card/examples/flight.csv
#include <cstdio>
#include <string>

#include "flownlog.h"

int main() {
  const std::string text = vestrel::flownlog(vestrel::examplelog());
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
