#!/usr/bin/env bash
# Cross-builds the Windows programs and unit tests with MinGW-w64 and runs the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELTRANE_JOBS:-2}"
cmake --preset windows >/dev/null
cmake --build build/windows -j"$jobs"
scripts/wine-run.sh wineboot -i >/dev/null 2>&1 || true
ctest --test-dir build/windows --output-on-failure --no-tests=error
