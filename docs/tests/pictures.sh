#!/bin/sh
# pictures.sh [--refresh] PROGRAM ROOT
#
# The pictures the README shows of the report and of the kneeboard card are what PROGRAM
# draws on the example card, the first page of each rendered by poppler's pdftoppm, so that
# no picture shows what the program no longer draws. They are drawn in a scratch folder, in
# the C locale and off-screen; without --refresh, a picture that is not what the program
# draws fails, naming it; with it, the pictures are written anew (each replaced whole).
# Without pdftoppm, the check is skipped (exit 77).
set -eu

refresh=no
if [ "${1:-}" = "--refresh" ]; then
  refresh=yes
  shift
fi
if [ $# -ne 2 ]; then
  echo "usage: pictures.sh [--refresh] PROGRAM ROOT" >&2
  exit 2
fi
program=$1
root=$2
case $program in
  /*) ;;
  *) program=$(pwd)/$program ;;
esac
command -v pdftoppm >/dev/null 2>&1 || {
  echo "pictures.sh: pdftoppm (poppler-utils) is not installed: the pictures are not checked"
  exit 77
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
LC_ALL=C.UTF-8
TZ=UTC
QT_QPA_PLATFORM=offscreen
export LC_ALL TZ QT_QPA_PLATFORM

cp "$root/card/examples/card.csv" "$scratch/card.csv"
cd "$scratch"
"$program" card.csv --report report.pdf --paper a4 --title "N12345 Skyhawk: airspeed calibration" \
  --aircraft N12345 --type Skyhawk --serial E-0001 --instrument "3-1/8 in, s/n 4411" \
  --static-source "fuselage ports" --pilot "A. Pilot" --observer "B. Observer" >/dev/null
"$program" --plan kneeboard.pdf --speeds 60,70,80,90,100,110,120,130 --wind 240/15 \
  --title "N12345 Skyhawk: airspeed calibration" --aircraft N12345 --paper a5 >/dev/null
# Page 1 of each, small enough for a page of the README.
pdftoppm -r 60 -f 1 -l 1 -singlefile -png report.pdf report
pdftoppm -r 72 -f 1 -l 1 -singlefile -png kneeboard.pdf kneeboard

failed=0
for picture in report kneeboard; do
  if ! cmp -s "$scratch/$picture.png" "$root/docs/$picture.png"; then
    if [ "$refresh" = yes ]; then
      cp "$scratch/$picture.png" "$root/docs/$picture.png.new"
      mv "$root/docs/$picture.png.new" "$root/docs/$picture.png"
      echo "docs/$picture.png: drawn anew"
    else
      echo "docs/$picture.png is not what the program draws now: if the drawing is right, draw it"
      echo "  anew with scripts/refresh-examples.sh   (or: cmake --build build --target refresh-pictures)"
      failed=1
    fi
  fi
done
exit $failed
