#!/bin/sh
# Builds vestrel-card and writes the examples of the README and the help page anew, each
# what its command prints on the example files (docs/tests/examples.sh), and the README's
# pictures of the report and the kneeboard card (docs/tests/pictures.sh). Look at the
# difference (git diff) before committing it: it is what the program now says and draws.
set -eu
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target refresh-examples refresh-pictures
