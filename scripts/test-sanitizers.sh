#!/bin/sh
# Builds everything (libraries, tests and the window) with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs the whole test suite there: any
# sanitizer report, leaks included, fails the test that triggered it. Expects the
# dependencies to be installed (scripts/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."

# Same compiler as the release build, so the checked code is the shipped code; every
# undefined-behaviour finding is fatal, as an address finding is.
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESTREL_WERROR=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags"
cmake --build build-asan -j "$(nproc)"

# Qt's platform plugin, D-Bus and fontconfig keep memory until exit by design; only their
# leaks are suppressed, ours still fail. Full stacks on every allocation let the
# suppressions name the library that owns the memory rather than Qt, beneath which our
# own slots run. Child processes (the program under startup_test) inherit these settings.
ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1"
LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
