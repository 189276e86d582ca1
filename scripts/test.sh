#!/bin/sh
# Installs the dependencies, builds Vestrel and its benchmarks with warnings as errors and
# runs the whole test suite through CTest; then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, a one-minute fuzz run each of the numerical core, the test
# card, the flight log, the GPS track and the start-up from an arbitrary form, and the
# install checks (scratch prefix, .deb with lintian; with CI set and as root also the .deb
# installed).
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVESTREL_WERROR=ON -DVESTREL_BENCHMARKS=ON
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"

./scripts/test-sanitizers.sh
./scripts/fuzz.sh
./scripts/test-install.sh
