#!/bin/sh
# Start-up benchmark (not a test): on a private virtual display (Xvfb), the time from
# process start to window mapped and the peak resident memory of Vestrel, started in its
# folder with its form and icon, against a bare one-label Qt window (benchmarks/
# barewindow.cpp). The two run in turn, RUNS times each (default 20) after one discarded
# warm-up run each; the medians and their ratio and difference are printed (1 MB = 1024 kB).
#   scripts/bench-startup.sh [RUNS]
# Goal: Vestrel within 1.1x of the bare window's start-up time and within 5 MB of its
# memory. Builds what it needs in build/ (Release); expects the dependencies to be
# installed (scripts/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."
runs=${1:-20}

if [ ! -f build/CMakeCache.txt ]; then cmake -S . -B build -DCMAKE_BUILD_TYPE=Release; fi
cmake -S . -B build -DVESTREL_BENCHMARKS=ON >/dev/null
cmake --build build -j "$(nproc)" --target vestrel barewindow mapwatch >/dev/null
folder=$(pwd)/build/app
bare=$(pwd)/build/benchmarks/barewindow
watch=$(pwd)/build/benchmarks/mapwatch

work=$(mktemp -d)  # mode 0700: also the programs' runtime folder
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "bench-startup: the virtual display (Xvfb) did not start" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
XDG_RUNTIME_DIR=$work
export DISPLAY XDG_RUNTIME_DIR
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# One start of a program in Vestrel's folder: "microseconds kB" appended to a file.
measure() {
  (cd "$folder" && "$watch" "$1" 2>/dev/null) >>"$2" ||
    { echo "bench-startup: $1 did not show a window" >&2; exit 1; }
}

measure ./vestrel "$work/warmup"
measure "$bare" "$work/warmup"
i=0
while [ "$i" -lt "$runs" ]; do
  measure ./vestrel "$work/vestrel"
  measure "$bare" "$work/bare"
  i=$((i + 1))
done

# Median of one column of a file of numbers.
median() {
  cut -d ' ' -f "$1" "$2" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

vt=$(median 1 "$work/vestrel")
bt=$(median 1 "$work/bare")
vm=$(median 2 "$work/vestrel")
bm=$(median 2 "$work/bare")
awk -v runs="$runs" -v vt="$vt" -v bt="$bt" -v vm="$vm" -v bm="$bm" 'BEGIN {
  printf "Medians of %d alternating runs each (start to window mapped; peak resident memory)\n", runs
  printf "%-14s %10s %10s\n", "", "start-up", "memory"
  printf "%-14s %7.1f ms %7.1f MB\n", "vestrel", vt / 1000, vm / 1024
  printf "%-14s %7.1f ms %7.1f MB\n", "bare window", bt / 1000, bm / 1024
  printf "vestrel / bare: start-up %.2fx (goal 1.1x), memory %+.1f MB (goal 5 MB)\n",
         vt / bt, (vm - bm) / 1024
}'
