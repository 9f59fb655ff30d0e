#!/usr/bin/env bash
# Runs the test suite of the configured tree in the current folder with ctest, on the
# display slots of displays.json (run it through scripts/with-displays.sh), keeps ctest's
# output in Testing/suite.log and lists the slowest window groups and the groups with
# the most processor time at the end.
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
# Each group's bound (tests/support/group_bound.cpp) records what it used here.
export VYK_GROUP_RECORD=$PWD/Testing/groups.tsv
: >"$VYK_GROUP_RECORD"
# The clock bounds of the groups stretch with the load the run starts with: the load
# average over the machine's processors (it counts the whole machine, also when this
# run is held to a few processors, as under taskset), plus this run's own jobs over the
# processors it may use (nproc counts only those). Never below the quiet bounds and at
# most twentyfold; the processor-time bounds stay as they are.
read -r load _ </proc/loadavg
processors=$(nproc 2>/dev/null || echo 1)
machine=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo "$processors")
VYK_LOAD_PERCENT=$(awk -v load="$load" -v machine="$machine" -v jobs="$jobs" -v processors="$processors" 'BEGIN {
  percent = int(100 * (load / machine + jobs / processors))
  if (percent < 100) percent = 100
  if (percent > 2000) percent = 2000
  print percent }')
export VYK_LOAD_PERCENT
echo "suite: load $load on $machine processors, $jobs jobs on $processors: the groups' clock bounds are" \
  "$VYK_LOAD_PERCENT % of the quiet ones"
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
python3 "$scripts/suite_report.py" heaviest "$VYK_GROUP_RECORD" || true
exit "$status"
