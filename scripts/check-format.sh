#!/bin/sh
# Fails when a C++ source of the project is not laid out as .clang-format says.
set -eu
cd "$(dirname "$0")/.."
find atmosphere airspeed solver files card flightlog app cli benchmarks fuzz packaging -name '*.cpp' -o -name '*.h' |
  sort | xargs clang-format --dry-run -Werror
