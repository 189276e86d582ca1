// Writes the example fleet of the README into a folder: examplefleet card/examples/fleet
#include "examplefleet.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: examplefleet FOLDER\n");
    return 2;
  }
  for (const auto& [name, text] : vestrel::examplefleet()) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out << text;
    if (!out) return 1;
  }
  return 0;
}
