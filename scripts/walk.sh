#!/usr/bin/env bash
# Runs the walk through the whole program on a virtual screen and keeps a picture of the
# screen after each step.
#   scripts/walk.sh [FOLDER]    (default: build-test/walk-shots)
# Environment:
#   WALK_BIN     the walk's test program (default: build-test/tests/test_walk)
#   WALK_SIZE    screen size (default: 1280x800x24)
set -euo pipefail

root=$(realpath -m -- "$(dirname "$0")/..")
out=$(realpath -m -- "${1:-$root/build-test/walk-shots}")
bin=$(realpath -m -- "${WALK_BIN:-$root/build-test/tests/test_walk}")
size=${WALK_SIZE:-1280x800x24}

if ! command -v Xvfb >/dev/null; then
  echo "$0: Xvfb is missing (run scripts/install-deps.sh)" >&2
  exit 1
fi
if [ ! -x "$bin" ]; then
  echo "$0: $bin does not exist; build the tests first" >&2
  exit 1
fi

disp=90
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do
  disp=$((disp + 1))
done
Xvfb ":$disp" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$disp" ] && break
  sleep 0.1
done

mkdir -p "$out"
rm -f "$out"/*.png
# The keyboard library of X reads past its own buffer in a way the address checker
# of a sanitized build stops at; the check of that one call is left out.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0"
DISPLAY=":$disp" QT_QPA_PLATFORM=xcb VARNIKOR_WALK_SHOTS="$out" "$bin"
ls "$out"
