#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ and runs the whole test suite there, the window tests on virtual
# displays as in the normal tree. Any finding fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
# VYK_JOBS sets the number of parallel jobs (default: one per core).
jobs=${VYK_JOBS:-$(nproc 2>/dev/null || echo 2)}
root=$(pwd)
# Leaks inside the toolkit and driver libraries are listed, each with its reason,
# in the suppression file; the build runs the icon maker, which links cairo.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
# LeakSanitizer checks every test process at its exit (its default). The programs the
# tests start leave that check out (tests/sanitizers/program_options.c): it costs a
# quarter of a second at each of their thousands of starts, and the tests that link
# the same libraries check that code in-process.
# The check at exit also scans the dynamic TLS blocks it recorded through
# __tls_get_addr. With Debian's glibc, the runtime of GCC 12 now and then holds a
# block with a nonsense range in a window test (seen with verbosity=1: "DTLS 14 at
# 0x000000000a85-0x001800001b87"), and its tracer then crashes on reading it ("Tracer
# caught signal 11", a fatal error of the sanitizer, not a finding; one window test
# failed so twice running). Without that recording the dynamic TLS of libraries loaded
# at run time (the GL driver, the toolkit's modules) goes unscanned; our own code's
# thread storage is static TLS and still scanned.
export ASAN_OPTIONS="abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The tree builds only what the tests run (no benchmarks, no documents, no installation). -O1 with
# line tables only: the sanitizers' reports still name file and line, and building
# and running the suite costs less than at -O2 with full debug information.
opt=${VYK_SANITIZE_OPT:--O1 -g1}
# The tests' own code at -O0: instrumenting optimised GoogleTest assertions doubles their
# compile time, and every check of both sanitizers stays at -O0.
test_opt=${VYK_SANITIZE_TEST_OPT:--O0 -g1}
# The test programs' own files (their assertions and small models; tests/CMakeLists.txt
# leaves UndefinedBehaviorSanitizer out of them) without debug information: with
# AddressSanitizer the line tables cost a fifth of their compile time, and a finding
# in the code under test still names its file and line.
test_program_opt=${VYK_SANITIZE_TEST_PROGRAM_OPT:--O0 -g0}
# Ninja when the tree is new (a tree made with another generator keeps it).
generator=()
if [ ! -f build-sanitize/CMakeCache.txt ]; then generator=(-G Ninja); fi
cmake -S . -B build-sanitize "${generator[@]}" -DVYK_SANITIZE=ON -DVYK_TESTS=ON -DVYK_BENCH=OFF -DVYK_DOCS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYK_TEST_OPT="$test_opt" -DVYK_TEST_PROGRAM_OPT="$test_program_opt" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt -DNDEBUG"
cmake --build build-sanitize -j "$jobs" --target vyk_tests
cd build-sanitize
# A test whose only fault is the sanitizer's own (its tracer crashing on a thread that
# ends at the process's exit) runs once more, named in the output and counted in
# Testing/retried.txt; every other failure fails the suite at once. A tree that
# registered no test fails rather than passing with nothing run.
bash ../scripts/with-displays.sh "$jobs" displays.json bash ../scripts/run-suite.sh "$jobs" --retry-tracer-faults

