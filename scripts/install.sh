#!/usr/bin/env bash
# Installs what is needed, builds Varnikor and installs it for everyone under a prefix
# (/usr/local unless PREFIX says otherwise), with a menu entry and an icon. Each user's
# data then live in that user's data folder (~/.local/share/varnikor).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNIKOR_TESTS=OFF -DVARNIKOR_BENCH=OFF
cmake --build build
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
$SUDO cmake --install build --prefix "${PREFIX:-/usr/local}"
