#!/usr/bin/env bash
# Builds the fuzz targets of the readers with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each of them for the given number
# of seconds (default 60), starting from its seed corpus under tests/fuzz/<target>/.
# A crash, a leak, a run of one input over ten seconds (a hang; a reader costs
# milliseconds an input, so ten seconds flag a loop that never ends and not a busy
# machine) or an allocation over 256 MB is a finding: the input is kept under
# build-fuzz/findings/<target>/ and the script fails after every target has run. After
# the run each target replays its corpus once and the slowest inputs are listed. Further arguments name the targets to run
# (without "fuzz_"); by default all of them run. Targets run side by side, one per
# core (VYK_JOBS sets the number of cores to count).
#   bash scripts/fuzz.sh 600 abaqus_deck apdl
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
bash scripts/install-deps.sh fuzz
# VYK_JOBS sets the number of parallel jobs (default: one per core).
jobs=${VYK_JOBS:-$(nproc 2>/dev/null || echo 2)}
root=$(pwd)
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for source in tests/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" _fuzz.cpp)")
  done
fi

# Only the programs that run are built (with the libraries they need), not the
# converters' own programs.
# Ninja when the tree is new (a tree made with another generator keeps it).
generator=()
if [ ! -f build-fuzz/CMakeCache.txt ]; then generator=(-G Ninja); fi
# Line tables only: a finding's stack still names file and line, and the tree builds in
# less time than with full debug information.
opt="-O2 -g1 -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DVYK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt" >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

if command -v llvm-symbolizer-14 >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14)
fi
# Every input is written to a file before a reader sees it: keep those in memory.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
# Freed pages are not handed back to the system every few seconds: on a busy
# machine that pass alone can hold an input past the one-second limit.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:allocator_release_to_os_interval_ms=-1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Each target is one process on one core.
at_once=$jobs
fuzz_one() {
  local target=$1
  # New inputs go into a corpus of the build tree; the checked-in seeds stay as they are.
  local corpus=$root/build-fuzz/corpus/$target
  local findings=$root/build-fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  rm -f "$root/build-fuzz/fuzz-$target.failed"
  if ! "build-fuzz/tests/fuzz/fuzz_$target" "$corpus" "tests/fuzz/$target" \
      -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=256 -rss_limit_mb=2048 \
      -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$findings/" \
      >"$root/build-fuzz/fuzz-$target.log" 2>&1; then
    touch "$root/build-fuzz/fuzz-$target.failed"
  fi
}
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzz: $target for $seconds s"
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

# The slowest inputs of each target: its corpus (the seeds and what the run added)
# replayed once, each input timed by libFuzzer itself. They show a reader whose cost
# grows with its input long before it becomes a hang.
slowest() {
  local target=$1
  find "$root/build-fuzz/corpus/$target" "tests/fuzz/$target" -maxdepth 1 -type f -print0 |
    xargs -0 -r -n 200 "build-fuzz/tests/fuzz/fuzz_$target" -timeout=10 -malloc_limit_mb=256 -rss_limit_mb=2048 \
      2>&1 | sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' | sort -rn | head -n 3 >"$root/build-fuzz/slowest-$target.txt" || true
}
running=0
for target in "${targets[@]}"; do
  if [ -e "$root/build-fuzz/fuzz-$target.failed" ]; then continue; fi
  if [ "$running" -ge "$at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  slowest "$target" &
  running=$((running + 1))
done
wait

failed=()
for target in "${targets[@]}"; do
  log=$root/build-fuzz/fuzz-$target.log
  if [ -e "$root/build-fuzz/fuzz-$target.failed" ]; then
    failed+=("$target")
    tail -n 60 "$log"
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" "$log" | sed "s/^/fuzz: $target /" || true
  if [ -s "$root/build-fuzz/slowest-$target.txt" ]; then
    sed "s|$root/||; s/^\([0-9]*\) \(.*\)/fuzz: $target slowest: \1 ms \2/" "$root/build-fuzz/slowest-$target.txt"
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs under build-fuzz/findings/)"
  exit 1
fi
echo "fuzz: no finding in ${#targets[@]} targets"
