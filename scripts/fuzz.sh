#!/bin/sh
# Builds the fuzz target of the numerical core with Clang in build-fuzz and fuzzes it for
# about a minute from the committed seed corpus. Any finding fails: a sanitizer report, a
# throw that is not a std::exception, an abort, or a search that does not end within 10 s.
# The input behind a finding is kept in build-fuzz/findings and shown in hex. Expects the
# dependencies to be installed (scripts/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESTREL_WERROR=ON -DBUILD_TESTING=OFF
cmake --build build-fuzz -j 2 --target solve_fuzzer

# The fuzzer adds the inputs it finds to its corpus: it works on a copy, so the
# repository stays as committed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R fuzz/corpus "$work/corpus"
findings=build-fuzz/findings
rm -rf "$findings"
mkdir -p "$findings"

# 280 bytes hold every field the target reads.
export UBSAN_OPTIONS="print_stacktrace=1"
if ! build-fuzz/fuzz/solve_fuzzer -max_total_time=60 -timeout=10 -max_len=280 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$work/corpus"; then
  for input in "$findings"/*; do
    [ -f "$input" ] || continue
    echo "finding $input:"
    od -An -v -tx1 "$input" | tr -d ' \n'
    echo
  done
  echo "fuzz: the fuzzer found a fault; replay with build-fuzz/fuzz/solve_fuzzer FILE" >&2
  exit 1
fi
echo "fuzz: no findings"
