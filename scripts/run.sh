#!/bin/sh
# Installs the dependencies, builds the window and vestrel-card, and starts the window.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target vestrel vestrel-card
exec ./scripts/launch.sh build/app
