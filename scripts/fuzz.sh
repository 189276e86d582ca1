#!/bin/sh
# Builds the fuzz targets with Clang in build-fuzz and fuzzes each for about a minute from
# its committed seed corpus: solve_fuzzer (the numerical core, seeds in fuzz/corpus),
# card_fuzzer (a test card read, reduced, fitted and written as table, CSV and plot in
# memory; seeds in fuzz/cardcorpus), flightlog_fuzzer (a flight's data log read into legs
# and points; seeds in fuzz/logcorpus), track_fuzzer (a GPS track read into legs, the pilot's
# notes laid on them; seeds in fuzz/trackcorpus) and form_fuzzer (the window's start-up from an
# arbitrary form, offscreen; seeds in fuzz/formcorpus and the project's own form). Any
# finding fails: a sanitizer report, a throw that is not a std::exception, an abort, or an
# input that takes more than 10 s. The input behind a finding is kept in
# build-fuzz/findings/TARGET and shown. Expects the dependencies to be installed
# (scripts/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESTREL_WERROR=ON -DBUILD_TESTING=OFF
cmake --build build-fuzz -j "$(nproc)" --target solve_fuzzer card_fuzzer flightlog_fuzzer track_fuzzer \
  form_fuzzer

# The fuzzers add the inputs they find to their corpus: they work on copies, so the
# repository stays as committed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$(pwd)/build-fuzz/findings  # the form fuzzer works in a folder of its own
rm -rf "$findings"
export UBSAN_OPTIONS="print_stacktrace=1"
status=0

# fuzz TARGET SEEDFOLDER SHOW [OPTION...]: a minute of TARGET; SHOW prints a finding.
fuzz() {
  target=$1
  seeds=$2
  show=$3
  shift 3
  mkdir -p "$work/$target" "$findings/$target"
  cp -R "$seeds/." "$work/$target/"
  [ "$target" = form_fuzzer ] && cp app/UIvestrel.ui "$work/$target/projectform"
  if ! "build-fuzz/fuzz/$target" -max_total_time=60 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/$target/" "$@" "$work/$target"; then
    for input in "$findings/$target"/*; do
      [ -f "$input" ] || continue
      echo "finding $input:"
      $show "$input"
      echo
    done
    echo "fuzz: $target found a fault; replay with build-fuzz/fuzz/$target FILE" >&2
    status=1
  fi
}

hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
text() { head -c 4000 "$1" | cat -v; }

# 280 bytes hold every field the core's target reads.
fuzz solve_fuzzer fuzz/corpus hex -max_len=280
# Cards are text: a dictionary of their tokens, and room for a card of some forty legs.
# Leaks are looked for, but not in the font configuration's caches, kept until the end
# by design.
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
fuzz card_fuzzer fuzz/cardcorpus text -max_len=2048 -dict="$(pwd)/fuzz/card.dict"
# Logs are text: room for the header and a hundred rows of each seed.
fuzz flightlog_fuzzer fuzz/logcorpus text -max_len=20000
# Tracks are text too (a dictionary of their tokens), and room for a megabyte: past the point where an element of many
# attributes, or a stretch of names, costs a parser more than its bytes (some 100,000
# attributes took Qt's reader 20 s), so that a reading that is not linear times out.
fuzz track_fuzzer fuzz/trackcorpus text -max_len=1048576 -dict="$(pwd)/fuzz/track.dict"
# Forms are text: a dictionary of their tokens, and room for the project's form (15 kB).
# Leaks are not looked for here: Qt's own form builder drops a layout item on some broken
# forms (two items in one cell of a form layout), which would end every run; the start-up's
# own objects are checked for leaks by the sanitizer suite (scripts/test-sanitizers.sh).
export ASAN_OPTIONS=detect_leaks=0
fuzz form_fuzzer fuzz/formcorpus text -max_len=20000 -dict="$(pwd)/fuzz/form.dict"

[ "$status" -eq 0 ] && echo "fuzz: no findings"
exit "$status"
