#!/usr/bin/env bash
# Cross-builds the Windows programs and unit tests with MinGW-w64 and runs the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELTRANE_JOBS:-2}"
cmake --preset windows >/dev/null
cmake --build build/windows -j"$jobs"
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-veltrane}"
scripts/wine-run.sh wineboot -i >/dev/null 2>&1 || true
# One Wine server for the whole run: left to itself it ends seconds after each test program,
# and every next one pays some three seconds to start it and Wine's services again. The
# end-to-end scenarios use prefixes of their own and are not touched by this one.
# A server that already runs (a program of the developer's in this prefix) is left alone.
if wineserver -p 2>/dev/null; then
  trap 'wineserver -k' EXIT
fi
# Tests that use Wine take turns (their lock); the time-limit tests wait beside them.
ctest --test-dir build/windows --output-on-failure --no-tests=error -j"$jobs"
