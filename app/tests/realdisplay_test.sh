#!/bin/sh
# On a virtual X display, where the display connection is a descriptor of its own, starts
# the solve driver (the program's start-up, then presses of its own Solve):
# - with standard output closed: the display connection must not take descriptor 1, or the
#   "Solver Error" lines would go into it and break it;
# - with a 4096x4096 icon: more than one request to the X server can carry.
# Either way the window must start and keep working (the driver exits 0).
set -u
driver=$1
app=$2
bigicon=$3
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The window paints with Qt's raster engine and needs no OpenGL; without the GL integration
# Qt loads no GL driver, whose software renderer (Mesa's, through LLVM) keeps memory until
# exit that the leak checker would report against the driver's start-up.
export QT_XCB_GL_INTEGRATION=none
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/settings"  # the units the driver finds: the defaults, not the user's
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "the virtual display (Xvfb) did not start"
  exit 1
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY

mkdir "$work/closed" "$work/bigicon"
cp "$app/UIvestrel.ui" "$app/icon.png" "$work/closed/"
cp "$app/UIvestrel.ui" "$work/bigicon/"
cp "$bigicon" "$work/bigicon/icon.png"

status=0
if ! (cd "$work/closed" && timeout 60 "$driver" 20 >&- 2>"$work/closed.log"); then
  echo "with standard output closed, the window did not keep working:"
  cat "$work/closed.log"
  status=1
fi
if ! (cd "$work/bigicon" && timeout 60 "$driver" 1 >/dev/null 2>"$work/bigicon.log"); then
  echo "with a 4096x4096 icon, the window did not start and work:"
  cat "$work/bigicon.log"
  status=1
fi
[ "$status" -eq 0 ] && echo "the window started and worked on $DISPLAY"
exit "$status"
