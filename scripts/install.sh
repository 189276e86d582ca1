#!/bin/sh
# Builds Vestrel's Debian package and installs it: the program in /usr/bin, its form and
# icon in /usr/share/vestrel, and a menu entry that starts it there.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-pkg -j "$(nproc)" --target vestrel
rm -f build-pkg/vestrel_*.deb
(cd build-pkg && cpack -G DEB)
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "./$(echo build-pkg/vestrel_*.deb)"
