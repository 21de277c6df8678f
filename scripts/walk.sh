#!/usr/bin/env bash
# Runs the walk through the whole program on a virtual screen under a window manager
# (openbox, as on a desktop) and keeps a picture of the screen after each step.
#   scripts/walk.sh [FOLDER]    (default: build-test/walk-shots)
# Environment:
#   WALK_BIN      the walk's test program (default: build-test/tests/test_walk)
#   WALK_SIZE     screen size (default: 1280x800x24)
#   WALK_WM       none: runs it on a bare screen, without a window manager
#   WALK_DISPLAY  the first display number to try (default: 90); the first free one is taken
set -euo pipefail

root=$(realpath -m -- "$(dirname "$0")/..")
out=$(realpath -m -- "${1:-$root/build-test/walk-shots}")
bin=$(realpath -m -- "${WALK_BIN:-$root/build-test/tests/test_walk}")
size=${WALK_SIZE:-1280x800x24}
wm=openbox
[ "${WALK_WM:-}" = none ] && wm=none

if ! command -v Xvfb >/dev/null; then
  echo "$0: Xvfb is missing (run scripts/install-deps.sh)" >&2
  exit 1
fi
if [ "$wm" != none ] && ! command -v "$wm" >/dev/null; then
  echo "$0: $wm is missing (run scripts/install-deps.sh, or set WALK_WM=none)" >&2
  exit 1
fi
if [ ! -x "$bin" ]; then
  echo "$0: $bin does not exist; build the tests first" >&2
  exit 1
fi

state=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$state"
}
trap cleanup EXIT

disp=${WALK_DISPLAY:-90}
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do
  disp=$((disp + 1))
done
Xvfb ":$disp" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
pids=("$!" "${pids[@]}")
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$disp" ] && break
  sleep 0.1
done

if [ "$wm" != none ]; then
  # openbox runs its start-up command once it manages the screen.
  mkdir -p "$state/config" "$state/cache"
  DISPLAY=":$disp" XDG_CONFIG_HOME="$state/config" XDG_CACHE_HOME="$state/cache" \
    "$wm" --sm-disable --startup "touch $state/ready" >/dev/null 2>&1 &
  pids=("$!" "${pids[@]}")
  for _ in $(seq 100); do
    [ -e "$state/ready" ] && break
    sleep 0.1
  done
  if [ ! -e "$state/ready" ]; then
    echo "$0: $wm did not start on :$disp" >&2
    exit 1
  fi
fi

mkdir -p "$out"
rm -f "$out"/*.png
# The keyboard library of X reads past its own buffer in a way the address checker
# of a sanitized build stops at; the check of that one call is left out.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0"
DISPLAY=":$disp" QT_QPA_PLATFORM=xcb VARNIKOR_WALK_SHOTS="$out" "$bin"
ls "$out"
