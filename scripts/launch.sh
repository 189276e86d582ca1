#!/bin/sh
# Starts the built Vestrel from its folder (default build/app), which holds the program,
# its form "UIvestrel.ui" and its icon "icon.png". On a machine without a display it
# starts a virtual display (Xvfb) for the window instead; Ctrl+C stops both.
set -eu
cd "${1:-build/app}"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./vestrel
fi

numberfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numberfile" 2>/dev/null &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -f "$numberfile"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb writes its display number once it accepts clients.
tries=0
while [ ! -s "$numberfile" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "vestrel: no display, and the virtual display (Xvfb) did not start" >&2
    exit 1
  fi
  sleep 0.1
done
display=":$(cat "$numberfile")"

echo "No display found: Vestrel runs on the virtual display $display (Xvfb); press Ctrl+C to stop it."
DISPLAY=$display ./vestrel &
app=$!
wait "$app"
