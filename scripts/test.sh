#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds vykorvane and runs every test; the tests
# that open windows run on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# VYK_JOBS sets the number of parallel jobs (default: one per core).
jobs=${VYK_JOBS:-$(nproc 2>/dev/null || echo 2)}
cd build
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -j "$jobs"
