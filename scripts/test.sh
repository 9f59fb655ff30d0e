#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds vykorvane with its tests and runs every
# test. The window tests run side by side on virtual displays, one display per job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
VYK_TESTS=ON bash scripts/build.sh
# VYK_JOBS sets the number of parallel jobs (default: one per core).
jobs=${VYK_JOBS:-$(nproc 2>/dev/null || echo 2)}
cd build
# The slowest window groups are listed at the end (scripts/run-suite.sh).
bash ../scripts/with-displays.sh "$jobs" displays.json bash ../scripts/run-suite.sh "$jobs"
