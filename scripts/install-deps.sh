#!/bin/sh
# Installs everything Vestrel needs to build, test and run on Debian 12. Idempotent:
# a second run finds every package present and changes nothing.
set -eu

packages="build-essential cmake pkg-config
  qtbase5-dev qttools5-dev libqt5svg5-dev libeigen3-dev libxml2-dev
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
  xvfb xauth x11-utils libx11-dev fonts-dejavu-core
  desktop-file-utils dpkg-dev file poppler-utils
  lintian appstream man-db"

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -z "$missing" ]; then
  echo "All dependencies are installed."
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
# shellcheck disable=SC2086
$sudo apt-get install -y --no-install-recommends $missing
