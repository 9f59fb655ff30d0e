#!/usr/bin/env python3
"""What a run of the test suite leaves for its reader, from ctest's own records in a
configured tree.

  python3 scripts/suite_report.py slowest TREE LOG [COUNT]
      The COUNT (default 5) slowest window groups of the run whose ctest output is LOG,
      with their times: a creeping test shows here long before it reaches its limit.

  python3 scripts/suite_report.py heaviest RECORD [COUNT]
      The COUNT (default 5) groups with the most processor time, from the record their
      bounds (tests/support/group_bound.cpp) kept of the run: processor and clock
      seconds, each with its bound, and how the group ended when it did not pass.

  python3 scripts/suite_report.py tracer-faults TREE
      Of the tests the last ctest run in TREE failed, the names of those whose only fault
      is LeakSanitizer's tracer crashing at the process's exit (one per line), and status
      0; status 1 when any failed test failed otherwise (a finding, a failed check, a
      timeout), or when no test failed.
"""
import re
import subprocess
import sys
from pathlib import Path

# ctest's line for a finished test, as in
#   "  5/637 Test  #43: SolverPage.*/1 .......   Passed   63.21 sec"
#   " 12/637 Test #101: Drag.* ...............***Timeout 180.05 sec"
FINISHED = re.compile(r"Test\s+#\d+: (\S+) \.*\s*(?:\*+)?([A-Za-z][A-Za-z ]*?)\s+([0-9.]+) sec")

# LeakSanitizer's tracer, the thread that stops the others for the check at exit,
# crashing: a fault of the sanitizer, not a finding of the test. Both lines stand in
# its output ("Tracer caught signal 11: addr=... pc=... sp=...", then the fatal error).
TRACER_FAULT = "Tracer caught signal"
TRACER_END = "LeakSanitizer has encountered a fatal error"
# A check of GoogleTest that failed, or a sanitizer's report: a real fault beside it.
REAL_FAULTS = ("[  FAILED  ]", "ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer: detected")


def window_tests(tree):
    # Listing the tests rewrites ctest's records of the last run: they are kept aside.
    temporary = Path(tree) / "Testing" / "Temporary"
    kept = {path: path.read_bytes() for path in temporary.glob("Last*.log")} if temporary.is_dir() else {}
    try:
        listing = subprocess.run(["ctest", "-N", "-L", "gui"], cwd=tree, capture_output=True, text=True, check=True)
    finally:
        for path in temporary.glob("Last*.log") if temporary.is_dir() else []:
            if path not in kept:
                path.unlink()
        for path, data in kept.items():
            path.write_bytes(data)
    return set(re.findall(r"Test\s+#\d+: (\S+)", listing.stdout))


def slowest(tree, log, count):
    windows = window_tests(tree)
    # A group run once more (the sanitizer tree's retry) counts with its last run.
    last = {}
    for line in Path(log).read_text(errors="replace").splitlines():
        found = FINISHED.search(line)
        if found and found.group(1) in windows:
            last[found.group(1)] = (float(found.group(3)), found.group(1), found.group(2).strip())
    times = sorted(last.values(), reverse=True)
    print(f"the {min(count, len(times))} slowest window groups of {len(times)}:")
    for seconds, name, state in times[:count]:
        print(f"  {seconds:8.1f} s  {name}" + ("" if state == "Passed" else f"  ({state})"))
    return 0


def heaviest(record, count):
    # A group run once more (the sanitizer tree's retry) counts with its last run.
    last = {}
    for line in Path(record).read_text(errors="replace").splitlines():
        fields = line.split("\t")
        if len(fields) != 6:
            continue
        name, processor, clock, processor_bound, clock_bound, outcome = fields
        last[name] = (float(processor), float(clock), processor_bound, clock_bound, outcome)
    groups = sorted(last.items(), key=lambda item: item[1][0], reverse=True)
    print(f"the {min(count, len(groups))} groups of {len(groups)} with the most processor time"
          " (processor / its bound, clock / its bound):")
    for name, (processor, clock, processor_bound, clock_bound, outcome) in groups[:count]:
        print(f"  {processor:8.1f} s / {processor_bound:>5} s  {clock:8.1f} s / {clock_bound:>5} s  {name}"
              + ("" if outcome == "passed" else f"  ({outcome})"))
    return 0


def test_outputs(tree):
    """The output ctest kept of each test of its last run, by name."""
    text = (Path(tree) / "Testing" / "Temporary" / "LastTest.log").read_text(errors="replace")
    outputs = {}
    for section in re.split(r"^\d+/\d+ Testing: ", text, flags=re.M)[1:]:
        name = section.split("\n", 1)[0].strip()
        outputs[name] = section
    return outputs


def tracer_faults(tree):
    failed_file = Path(tree) / "Testing" / "Temporary" / "LastTestsFailed.log"
    failed = [line.split(":", 1)[1] for line in failed_file.read_text().splitlines() if ":" in line] \
        if failed_file.exists() else []
    if not failed:
        return 1
    outputs = test_outputs(tree)
    only_tracer = []
    for name in failed:
        output = outputs.get(name, "")
        if TRACER_FAULT in output and TRACER_END in output \
                and not any(f in output for f in REAL_FAULTS):
            only_tracer.append(name)
        else:
            print(f"suite: {name} failed by more than the sanitizer's tracer", file=sys.stderr)
    if len(only_tracer) != len(failed):
        return 1
    for name in only_tracer:
        print(name)
    return 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "slowest":
        return slowest(argv[2], argv[3], int(argv[4]) if len(argv) > 4 else 5)
    if len(argv) >= 3 and argv[1] == "heaviest":
        return heaviest(argv[2], int(argv[3]) if len(argv) > 3 else 5)
    if len(argv) == 3 and argv[1] == "tracer-faults":
        return tracer_faults(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
