#!/bin/sh
# Fails when a C++ source of the project is not laid out as .clang-format says: every
# folder of the project's own (one with a CMakeLists.txt; a build folder has none).
set -eu
cd "$(dirname "$0")/.."
folders=$(for d in */; do [ -f "$d/CMakeLists.txt" ] && printf '%s\n' "${d%/}"; done)
# shellcheck disable=SC2086
find $folders -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror
