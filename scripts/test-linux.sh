#!/usr/bin/env bash
# The Linux program: its unit tests and the end-to-end run of the real veltrane on a private
# Xvfb with a compositor and a private session bus (ctest label "linux"), natively and then
# built with AddressSanitizer/UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELTRANE_JOBS:-2}"
cmake --preset native >/dev/null
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure --no-tests=error -j"$jobs" -L linux
if [ "${VELTRANE_SANITIZERS:-1}" = 1 ]; then
  cmake --preset asan >/dev/null
  cmake --build build/asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure --no-tests=error -j"$jobs" -L linux
fi
