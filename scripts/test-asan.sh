#!/usr/bin/env bash
# The unit tests built by clang with AddressSanitizer and UndefinedBehaviorSanitizer (every
# report fatal, leaks included), at -O1 as the sanitizers' authors advise; the same build
# holds the fuzz targets scripts/test-fuzz.sh runs. The service's time-limit tests (label
# "slow") wait on the clock, not on memory, and run in the plain build only.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELTRANE_JOBS:-2}"
cmake --preset asan >/dev/null
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure --no-tests=error -j"$jobs" -LE "slow|linux"
