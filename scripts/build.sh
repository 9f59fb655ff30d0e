#!/usr/bin/env bash
# Configures, builds and installs vykorvane into build/dist (the installation root).
# VYK_TESTS=ON builds the tests and benchmarks as well; by default only the programs,
# their data and what they need at run time are built.
set -euo pipefail
cd "$(dirname "$0")/.."
# VYK_JOBS sets the number of parallel jobs (default: one per core).
jobs=${VYK_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Ninja when the tree is new (a tree made with another generator keeps it).
generator=()
if [ ! -f build/CMakeCache.txt ]; then generator=(-G Ninja); fi
# Optimised, with line tables only: a crash's backtrace still names file and line, and
# the build costs a quarter less than with full debug information.
opt="-O2 -g1 -DNDEBUG"
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DVYK_TESTS="${VYK_TESTS:-OFF}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt"
cmake --build build -j "$jobs"
cmake --install build >/dev/null
echo "build: installed into $(pwd)/build/dist"
