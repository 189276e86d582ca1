#!/bin/sh
# Installs the dependencies, builds Vestrel and starts it.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target vestrel
exec ./scripts/launch.sh build/app
