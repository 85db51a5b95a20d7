#!/usr/bin/env bash
# The tests labelled "concurrency" under ThreadSanitizer. Only their programs are built: a
# test of that label whose program is not built here fails the run (its executable is
# missing), so none is skipped unseen.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELTRANE_JOBS:-2}"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j"$jobs" --target server_tests library_tests desktop_test
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure --no-tests=error -L concurrency
