#!/usr/bin/env bash
# Native unit tests of the portable core and the service (Linux build), then the same tests
# with AddressSanitizer/UndefinedBehaviorSanitizer and the concurrency tests with ThreadSanitizer.
# The Linux program's tests (label "linux") are scripts/test-linux.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELTRANE_JOBS:-2}"
cmake --preset native >/dev/null
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure --no-tests=error -j"$jobs" -LE linux
if [ "${VELTRANE_SANITIZERS:-1}" = 1 ]; then
  cmake --preset asan >/dev/null
  cmake --build build/asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure --no-tests=error -j"$jobs" -LE "slow|linux"
  cmake --preset tsan >/dev/null
  # Only the programs of the tests labelled "concurrency": a test of that label whose program is
  # not built here fails the run (its executable is missing), so none is skipped unseen.
  cmake --build build/tsan -j"$jobs" --target server_tests library_tests desktop_test
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure --no-tests=error -L concurrency
fi
