#!/usr/bin/env bash
# Takes a screenshot of Varnikor on a virtual screen.
#   scripts/screenshot.sh OUTPUT.png [program arguments...]
# Environment:
#   VARNIKOR_BIN      the program (default: build/app/varnikor)
#   SCREENSHOT_DELAY  seconds to wait before the picture (default: 6)
#   SCREENSHOT_SIZE   screen size (default: 1280x800x24)
#   SCREENSHOT_KEYS   optional xdotool-style key names sent before the picture (needs xdotool)
# VARNIKOR_HOME and the other variables of the program pass through unchanged.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 OUTPUT.png [program arguments...]" >&2
  exit 2
fi
# Paths given by the caller are taken from the caller's folder.
out=$(realpath -m -- "$1")
shift
if [ -n "${VARNIKOR_BIN:-}" ]; then
  bin=$(realpath -m -- "$VARNIKOR_BIN")
else
  bin=$(realpath -m -- "$(dirname "$0")/../build/app/varnikor")
fi
delay=${SCREENSHOT_DELAY:-6}
size=${SCREENSHOT_SIZE:-1280x800x24}

for tool in Xvfb import; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is missing (run scripts/install-deps.sh)" >&2
    exit 1
  fi
done
if [ ! -x "$bin" ]; then
  echo "$0: $bin does not exist; build the program first" >&2
  exit 1
fi

# A free display number.
disp=90
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do
  disp=$((disp + 1))
done

Xvfb ":$disp" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$disp" ] && break
  sleep 0.1
done

export DISPLAY=":$disp"
export QT_QPA_PLATFORM=xcb
# Its own instance name, so that a copy the user runs does not answer instead.
export VARNIKOR_INSTANCE_NAME="varnikor-screenshot-$disp"
"$bin" "$@" &
app_pid=$!
sleep "$delay"
if ! kill -0 "$app_pid" 2>/dev/null; then
  wait "$app_pid" || true
  echo "$0: the program ended before the picture was taken" >&2
fi
if [ -n "${SCREENSHOT_KEYS:-}" ] && command -v xdotool >/dev/null; then
  for k in $SCREENSHOT_KEYS; do xdotool key "$k"; sleep 0.5; done
fi
import -window root "$out"
echo "$out"
