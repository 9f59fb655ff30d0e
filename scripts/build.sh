#!/usr/bin/env bash
# Configures, builds and installs vykorvane into build/dist (the installation root).
set -euo pipefail
cd "$(dirname "$0")/.."
# VYK_JOBS sets the number of parallel jobs (default: one per core).
jobs=${VYK_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake --build build -j "$jobs"
cmake --install build >/dev/null
echo "build: installed into $(pwd)/build/dist"
