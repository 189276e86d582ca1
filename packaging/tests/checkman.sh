#!/bin/sh
# checkman.sh MAN PAGE...: each page renders with man's warnings on and without a single
# one, and has the sections that a reader looks for.
set -eu
man=$1
shift
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 "$man" --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || {
    echo "$page: man failed: $warnings"
    status=1
    continue
  }
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 "$man" -l "$page" 2>/dev/null)
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    echo "$text" | grep -qx "$heading" || {
      echo "$page: no section $heading"
      status=1
    }
  done
done
exit $status
