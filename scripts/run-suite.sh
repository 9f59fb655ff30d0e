#!/usr/bin/env bash
# Runs the test suite of the configured tree in the current folder with ctest, on the
# display slots of displays.json (run it through scripts/with-displays.sh), keeps ctest's
# output in Testing/suite.log and lists the slowest window groups at the end.
#   bash run-suite.sh JOBS [--retry-tracer-faults]
# --retry-tracer-faults (the sanitizer tree): a test whose only fault is LeakSanitizer's
# tracer crashing at its process's exit runs once more; any other failure is final.
# Each such test is named, and their number is left in Testing/retried.txt (the count
# on the first line, then one name a line) for the caller's summary.
set -uo pipefail
jobs=$1
retry=${2:-}
scripts=$(cd "$(dirname "$0")" && pwd)
mkdir -p Testing
log=Testing/suite.log
: >Testing/retried.txt
ctest --output-on-failure -j "$jobs" --resource-spec-file displays.json --no-tests=error 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
retried=()
if [ "$status" -ne 0 ] && [ "$retry" = --retry-tracer-faults ]; then
  if names=$(python3 "$scripts/suite_report.py" tracer-faults .); then
    mapfile -t retried <<<"$names"
    echo "suite: ${#retried[@]} test group(s) failed only by LeakSanitizer's tracer at exit and run once more:"
    printf 'suite:   %s\n' "${retried[@]}"
    ctest --output-on-failure -j "$jobs" --resource-spec-file displays.json --rerun-failed 2>&1 | tee -a "$log"
    status=${PIPESTATUS[0]}
  fi
fi
{
  echo "${#retried[@]}"
  if [ "${#retried[@]}" -gt 0 ]; then printf '%s\n' "${retried[@]}"; fi
} >Testing/retried.txt
python3 "$scripts/suite_report.py" slowest . "$log" || true
exit "$status"
