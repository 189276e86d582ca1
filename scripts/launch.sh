#!/bin/sh
# Starts the built Vestrel from its folder (default build/app), which holds the program,
# its form "UIvestrel.ui", its icon "icon.png" and its help in docs/. On a machine without
# a display it starts a virtual display (Xvfb) for the window instead. Ctrl+C stops the
# program and then the display, so that the program never sees its display go first.
# Without XDG_RUNTIME_DIR the program gets a private runtime folder, removed at the end.
set -eu
cd "${1:-build/app}"

app=""
xvfb=""
numberfile=""
runtime=""
cleanup() {
  if [ -n "$app" ]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  if [ -n "$numberfile" ]; then rm -f "$numberfile"; fi
  if [ -n "$runtime" ]; then rm -rf "$runtime"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)  # mode 0700, as a runtime folder must be
  export XDG_RUNTIME_DIR="$runtime"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # In a session of its own, Xvfb does not get the terminal's Ctrl+C: it is stopped here,
  # after the program.
  numberfile=$(mktemp)
  setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numberfile" 2>/dev/null &
  xvfb=$!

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
  DISPLAY=":$(cat "$numberfile")"
  export DISPLAY
  echo "No display found: Vestrel runs on the virtual display $DISPLAY (Xvfb); press Ctrl+C to stop it."
fi

# In the background, the program ignores Ctrl+C; the shell takes it and stops the program.
./vestrel &
app=$!
status=0
wait "$app" || status=$?
app=""
exit "$status"
