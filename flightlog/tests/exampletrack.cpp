// Writes the example track of the README to standard output, the example log's flight as a
// phone's GPX records it: exampletrack > card/examples/track.gpx
#include <cstdio>
#include <string>

#include "flowntrack.h"

int main() {
  const std::string text = vestrel::flowntrack(vestrel::examplelog(), vestrel::TrackLayout::gpx11);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
