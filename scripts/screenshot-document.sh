#!/usr/bin/env bash
# A screenshot of a document window showing a document of the demo library.
#   scripts/screenshot-document.sh OUTPUT.png [ID [TYPE [ANCHOR]]]
# Default: version 1003 of the first act. BUILD_DIR names the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  echo "usage: $0 OUTPUT.png [ID [TYPE [ANCHOR]]]" >&2
  exit 2
fi
out=$1
shift
if [ $# -eq 0 ]; then
  set -- 1003 1
fi
build=${BUILD_DIR:-build}
VARNIKOR_BIN="$build/app/varnikor_docview" SCREENSHOT_DELAY="${SCREENSHOT_DELAY:-4}" \
  exec scripts/screenshot.sh "$out" "$@"
