#!/usr/bin/env bash
# Installs what is needed, builds Varnikor and starts it on the bundled demo library.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNIKOR_TESTS=OFF -DVARNIKOR_BENCH=OFF
cmake --build build
exec build/app/varnikor "$@"
