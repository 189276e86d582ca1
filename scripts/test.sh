#!/bin/sh
# Installs the dependencies, builds Vestrel with warnings as errors and runs the whole
# test suite through CTest.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVESTREL_WERROR=ON
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
