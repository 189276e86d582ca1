// Writes a manual page from its template and the program's --help text:
//   helptoman TEMPLATE HELP OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "packaging/helptoman.h"

namespace {

std::string contents(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw std::runtime_error(std::string(name) + ": cannot read");
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "Usage: helptoman TEMPLATE HELP OUTPUT\n";
    return 2;
  }
  try {
    const std::string page = vestrel::manpage(contents(argv[1]), contents(argv[2]));
    std::ofstream out(argv[3], std::ios::binary);
    out << page;
    if (!out.flush()) throw std::runtime_error(std::string(argv[3]) + ": cannot write");
  } catch (const std::exception& e) {
    std::cerr << "helptoman: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
