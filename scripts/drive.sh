#!/usr/bin/env bash
# Drives Varnikor on a virtual screen, step by step, for walking through it by hand.
#   scripts/drive.sh start              starts a virtual screen and the program on a
#                                       temporary copy of the program folder
#   scripts/drive.sh shot NAME          screenshot into $DRIVE_DIR/NAME.png
#   scripts/drive.sh click X Y [N]      click button N (default 1) at X,Y
#   scripts/drive.sh dclick X Y         double click at X,Y
#   scripts/drive.sh key KEY...         xdotool key names (Return, ctrl+w, alt+F4)
#   scripts/drive.sh type TEXT          types TEXT into the focused window
#   scripts/drive.sh windows            lists the program's top-level windows
#   scripts/drive.sh close WINDOW       asks a top-level window to close, as its close box
#                                       does (there is no window manager on the screen)
#   scripts/drive.sh log                the program's standard output and error
#   scripts/drive.sh alive              exit 0 while the program runs
#   scripts/drive.sh stop               ends the program and the virtual screen
# Environment:
#   DRIVE_DIR     state, screenshots and the program folder (default /tmp/varnikor-drive)
#   VARNIKOR_BIN  the program (default: build/app/varnikor)
#   DRIVE_SIZE    screen size (default 1280x800x24)
#   DRIVE_WAIT    seconds after each step before returning (default 0.7)
set -euo pipefail

dir=${DRIVE_DIR:-/tmp/varnikor-drive}
wait_after=${DRIVE_WAIT:-0.7}
cmd=${1:-}
[ $# -gt 0 ] && shift

need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$0: $tool is missing (run scripts/install-deps.sh)" >&2
      exit 1
    fi
  done
}

use_display() {
  if [ ! -f "$dir/display" ]; then
    echo "$0: no session in $dir (run '$0 start' first)" >&2
    exit 1
  fi
  export DISPLAY=$(cat "$dir/display")
}

case "$cmd" in
start)
  need Xvfb xdotool import
  if [ -n "${VARNIKOR_BIN:-}" ]; then
    bin=$(realpath -m -- "$VARNIKOR_BIN")
  else
    bin=$(realpath -m -- "$(dirname "$0")/../build/app/varnikor")
  fi
  if [ ! -x "$bin" ]; then
    echo "$0: $bin does not exist; build the program first" >&2
    exit 1
  fi
  if [ -f "$dir/display" ]; then
    echo "$0: a session already runs in $dir (run '$0 stop' first)" >&2
    exit 1
  fi
  mkdir -p "$dir"
  # The program folder: the program, its library and copies of the databases and pages.
  home="$dir/home"
  rm -rf "$home"
  mkdir -p "$home"
  appdir=$(dirname "$bin")
  cp -r "$appdir/DB" "$appdir/HTML" "$home/"
  chmod -R u+w "$home"
  disp=90
  while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do
    disp=$((disp + 1))
  done
  Xvfb ":$disp" -screen 0 "${DRIVE_SIZE:-1280x800x24}" -nolisten tcp >/dev/null 2>&1 &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$disp" ] && break
    sleep 0.1
  done
  echo ":$disp" >"$dir/display"
  export DISPLAY=":$disp" QT_QPA_PLATFORM=xcb VARNIKOR_HOME="$home"
  export VARNIKOR_INSTANCE_NAME="varnikor-drive-$disp"
  # The user's config folder stays inside the session too.
  export XDG_CONFIG_HOME="$dir/config" HOME="$dir/userhome"
  mkdir -p "$XDG_CONFIG_HOME" "$HOME"
  setsid "$bin" "$@" >"$dir/program.log" 2>&1 &
  echo $! >"$dir/program.pid"
  sleep "${DRIVE_START_WAIT:-6}"
  if ! kill -0 "$(cat "$dir/program.pid")" 2>/dev/null; then
    echo "$0: the program ended at start-up:" >&2
    cat "$dir/program.log" >&2
    exit 1
  fi
  echo "display :$disp, program folder $home"
  ;;
shot)
  use_display
  name=${1:?name}
  import -window root "$dir/$name.png"
  echo "$dir/$name.png"
  ;;
click)
  use_display
  xdotool mousemove "$1" "$2" click "${3:-1}"
  sleep "$wait_after"
  ;;
dclick)
  use_display
  xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
  sleep "$wait_after"
  ;;
key)
  use_display
  for k in "$@"; do xdotool key "$k"; sleep 0.2; done
  sleep "$wait_after"
  ;;
type)
  use_display
  xdotool type --delay 60 -- "$*"
  sleep "$wait_after"
  ;;
windows)
  use_display
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"
  done
  ;;
close)
  use_display
  python3 - "${1:?window id}" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.display = d
ev.xclient.window = int(sys.argv[1], 0)
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, ev.xclient.window, 0, 0, ctypes.byref(ev))
x.XFlush(d)
PY
  sleep "$wait_after"
  ;;
log)
  cat "$dir/program.log"
  ;;
alive)
  kill -0 "$(cat "$dir/program.pid")" 2>/dev/null
  ;;
stop)
  if [ -f "$dir/program.pid" ]; then
    kill "$(cat "$dir/program.pid")" 2>/dev/null || true
    rm -f "$dir/program.pid"
  fi
  if [ -f "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    rm -f "$dir/xvfb.pid"
  fi
  rm -f "$dir/display"
  ;;
*)
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
  ;;
esac
