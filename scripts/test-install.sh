#!/bin/sh
# Checks that Vestrel installs like a desktop program. Builds it (Release, in build-pkg),
# installs it into a scratch prefix, checks the program, its form and icon, the theme icon
# and the menu entry, and starts the program the way the menu does: in the entry's Path=
# (the data folder, where it reads its form and icon), with its Exec=; runs the installed
# vestrel-card on the example card without a display. Then builds the .deb and checks that
# it depends on the Qt 5 runtime, holds the same files under /usr, carries the licence as
# its machine-readable copyright file, and that Debian's checker lintian finds no error and
# no warning in it. The manual pages render without a warning, and the AppStream entry
# passes appstreamcli (offline) with the menu entry beside it. The installed program must
# also start by hand from an empty working directory, where it finds its form in the data
# folder.
# Needs what scripts/install-deps.sh installs; a second run repeats the same checks.
#
# Optional, because it changes the system: as root, with CI set or with --system, it also
# installs the .deb with apt-get, starts /usr/bin/vestrel from the installed menu entry,
# checks that man finds both manual pages, and removes the package again (a vestrel
# installed beforehand is removed too).
set -eu
cd "$(dirname "$0")/.."
export LC_ALL=C  # one sort order for the file lists
root=$(pwd)

fail() {
  echo "test-install: $*" >&2
  exit 1
}

system=""
if [ "${1:-}" = "--system" ]; then
  [ "$(id -u)" -eq 0 ] || fail "--system installs the package and needs root"
  system=yes
elif [ -n "${CI:-}" ] && [ "$(id -u)" -eq 0 ]; then
  system=yes
fi

tmp=$(mktemp -d)
app=""
installed=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  if [ -n "$installed" ]; then apt-get remove -y -qq vestrel >/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The value of a key in a menu entry.
key() { sed -n "s/^$1=//p" "$2"; }

# Starts the program as the menu does, on the off-screen platform, in the entry's Path= or
# in the folder given. A start-up failure (no form found, a missing library) ends it at
# once with an error, so still running after 2 s means its window is up; then it is
# stopped.
starts() {
  (cd "${2:-$(key Path "$1")}" && QT_QPA_PLATFORM=offscreen exec "$(key Exec "$1")") >"$tmp/log" 2>&1 &
  app=$!
  sleep 2
  if kill -0 "$app" 2>/dev/null; then
    kill "$app"
    wait "$app" 2>/dev/null || true  # without the shell's "Terminated" notice
    app=""
    return 0
  fi
  app=""
  cat "$tmp/log" >&2
  return 1
}

# Reduces the example card with the given vestrel-card, without a display, to a table and
# a plot: a PNG image of the default size.
cards() {
  (cd "$tmp" && env -u DISPLAY -u QT_QPA_PLATFORM "$1" --plot card.png \
    "$root/card/examples/card.csv") >"$tmp/card.log" 2>&1 || {
    cat "$tmp/card.log" >&2
    return 1
  }
  grep -q '^Fit over 8 points' "$tmp/card.log" &&
    file "$tmp/card.png" | grep -q 'PNG image data, 800 x 500'
}

# A menu entry that passes desktop-file-validate without a single remark.
validentry() {
  remarks=$(desktop-file-validate "$1") || fail "$1 is not a valid menu entry: $remarks"
  [ -z "$remarks" ] || fail "$1: $remarks"
}

# A machine-readable Debian copyright file with the holder and the terms of LICENSE.
validcopyright() {
  head -n 1 "$1" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$1 is not a machine-readable copyright file"
  grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE)" "$1" || fail "$1: not the holder of LICENSE"
  awk 'terms && /^ / { line = substr($0, 2); print (line == "." ? "" : line); next }
       { terms = 0 } $0 == "License: Expat" { terms = 1 }' "$1" >"$tmp/terms"
  tail -n +5 LICENSE | diff - "$tmp/terms" >&2 || fail "$1: not the terms of LICENSE"
}

# Manual pages that man sets without a single warning, as lintian reads them.
validpages() {
  for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
      fail "$page: man cannot set it: $warnings"
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
}

# An installed tree (a folder holding usr/) whose AppStream entry passes appstreamcli, with
# its menu entry and icon beside it; offline, since the entry names no web address.
validappstream() {
  appstreamcli validate-tree --no-net "$1" >"$tmp/appstream.log" 2>&1 || {
    cat "$tmp/appstream.log" >&2
    fail "$1: the AppStream entry does not pass appstreamcli"
  }
}

appstream=invalid.vestrel.vestrel.metainfo.xml

# Every file an install holds, relative to its prefix: nothing missing, nothing extra.
cat >"$tmp/expected" <<EOF
./bin/vestrel
./bin/vestrel-card
./share/applications/vestrel.desktop
./share/doc/vestrel/changelog.gz
./share/doc/vestrel/copyright
./share/doc/vestrel/examples/card.csv
./share/icons/hicolor/256x256/apps/vestrel.png
./share/lintian/overrides/vestrel
./share/man/man1/vestrel-card.1.gz
./share/man/man1/vestrel.1.gz
./share/metainfo/$appstream
./share/vestrel/UIvestrel.ui
./share/vestrel/docs/groundvelocity.png
./share/vestrel/docs/help.html
./share/vestrel/docs/trend.png
./share/vestrel/icon.png
EOF

cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-pkg -j "$(nproc)"

echo "test-install: installing into a scratch prefix"
cmake --install build-pkg --prefix "$tmp/prefix"
entry="$tmp/prefix/share/applications/vestrel.desktop"
(cd "$tmp/prefix" && find . -type f | sort) | diff "$tmp/expected" - >&2 ||
  fail "the install does not hold exactly the expected files"
validentry "$entry"
[ "$(key Path "$entry")" = "$tmp/prefix/share/vestrel" ] || fail "Path= is not the data folder"
[ "$(key Exec "$entry")" = "$tmp/prefix/bin/vestrel" ] || fail "Exec= is not the program"
starts "$entry" || fail "the installed program did not start from its menu entry"
validcopyright "$tmp/prefix/share/doc/vestrel/copyright"
validpages "$tmp/prefix/share/man/man1/vestrel.1.gz" "$tmp/prefix/share/man/man1/vestrel-card.1.gz"
appstreamcli validate --no-net "$tmp/prefix/share/metainfo/$appstream" >"$tmp/appstream.log" 2>&1 || {
  cat "$tmp/appstream.log" >&2
  fail "the installed AppStream entry does not pass appstreamcli"
}
cards "$tmp/prefix/bin/vestrel-card" || fail "the installed vestrel-card did not reduce the example card"
mkdir "$tmp/empty"
starts "$entry" "$tmp/empty" || fail "the installed program did not start from an empty folder"

echo "test-install: building the Debian package"
rm -f build-pkg/vestrel_*.deb
(cd build-pkg && cpack -G DEB >/dev/null)
deb=$(echo build-pkg/vestrel_*.deb)
[ -f "$deb" ] || fail "cpack made no vestrel_*.deb"
dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt5core5a libqt5gui5 libqt5widgets5 libqt5svg5; do
  echo "$depends" | grep -Eq "(^|, )$p( |,|$)" || fail "Depends lacks $p: $depends"
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case $maintainer in
  "Vestrel developers <"*@*">") ;;
  *) fail "Maintainer is not the Vestrel developers with an address: $maintainer" ;;
esac
case $maintainer in *example.org* | *example.com*) fail "Maintainer is a placeholder: $maintainer" ;; esac
[ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "the package names a homepage, but there is no web site"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub("^\\./usr/", "./", $6); print $6 }' | sort |
  diff "$tmp/expected" - >&2 || fail "the package does not hold exactly the expected files under /usr"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/vestrel.desktop >"$tmp/deb.desktop"
validentry "$tmp/deb.desktop"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vestrel/copyright >"$tmp/deb.copyright"
validcopyright "$tmp/deb.copyright"
[ "$(key Path "$tmp/deb.desktop")" = /usr/share/vestrel ] || fail "packaged Path= is not /usr/share/vestrel"
[ "$(key Exec "$tmp/deb.desktop")" = /usr/bin/vestrel ] || fail "packaged Exec= is not /usr/bin/vestrel"
mkdir "$tmp/debroot"
dpkg-deb -x "$deb" "$tmp/debroot"
validappstream "$tmp/debroot"
# The changelog's newest entry is the package's version.
[ "$(dpkg-parsechangelog -l "$tmp/debroot/usr/share/doc/vestrel/changelog.gz" -S Version)" = \
  "$(dpkg-deb -f "$deb" Version)" ] || fail "the changelog's first entry is not the package's version"

echo "test-install: lintian"
# Errors and warnings fail; the rest is shown. The override file in the package is read.
lintian --fail-on error,warning --display-info "$deb" >"$tmp/lintian.log" 2>&1 || {
  cat "$tmp/lintian.log" >&2
  fail "lintian finds errors or warnings in $deb"
}
grep -v '^N:' "$tmp/lintian.log" || true

if [ -n "$system" ]; then
  echo "test-install: installing the package on this system"
  installed=yes
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
  entry=/usr/share/applications/vestrel.desktop
  validentry "$entry"
  starts "$entry" || fail "/usr/bin/vestrel did not start from its menu entry"
  cards /usr/bin/vestrel-card || fail "/usr/bin/vestrel-card did not reduce the example card"
  # man finds both pages, and the card's page lists every option its --help lists.
  [ "$(man -w vestrel)" = /usr/share/man/man1/vestrel.1.gz ] || fail "man does not find vestrel"
  [ "$(man -w vestrel-card)" = /usr/share/man/man1/vestrel-card.1.gz ] ||
    fail "man does not find vestrel-card"
  MANWIDTH=200 man vestrel-card 2>/dev/null | sed -n '/^OPTIONS$/,/^[A-Z]/p' >"$tmp/options"
  options=$(/usr/bin/vestrel-card --help | sed -n 's/^  \(--*[a-zA-Z][-a-zA-Z]*\).*/\1/p')
  [ -n "$options" ] || fail "vestrel-card --help lists no options"
  for option in $options; do
    grep -q -- "^ *$option\b" "$tmp/options" || fail "man vestrel-card lacks $option"
  done
  apt-get remove -y -qq vestrel >/dev/null
  installed=""
  [ ! -e /usr/bin/vestrel ] || fail "/usr/bin/vestrel is still there after removal"
fi

echo "test-install: all checks passed"
