#!/bin/sh
# Starts the program with no display through the launcher, which must put it on a virtual
# display, and checks that a window titled "Vestrel Airspeed Calibration" is shown there.
set -u
launcher=$1
folder=$2
out=$(mktemp)
settings=$(mktemp -d)  # the program's settings, never the user's
XDG_CONFIG_HOME=$settings env -u DISPLAY -u WAYLAND_DISPLAY "$launcher" "$folder" >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$out" "$settings"' EXIT

display=""
for _ in $(seq 100); do
  display=$(sed -n 's/.*virtual display \(:[0-9]*\).*/\1/p' "$out")
  [ -n "$display" ] && break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "the launcher did not report a virtual display:"; cat "$out"; exit 1
fi

for _ in $(seq 100); do
  if xwininfo -display "$display" -name "Vestrel Airspeed Calibration" 2>/dev/null |
      grep -q "Map State: IsViewable"; then
    echo "window shown on $display"
    exit 0
  fi
  sleep 0.1
done
echo "no window titled 'Vestrel Airspeed Calibration' on $display:"
xwininfo -display "$display" -root -tree 2>&1
cat "$out"
exit 1
