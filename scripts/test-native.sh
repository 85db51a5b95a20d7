#!/usr/bin/env bash
# Native unit tests of the portable core and the service (Linux build, gcc). The sanitizer
# builds are scripts/test-asan.sh's and scripts/test-tsan.sh's, the Linux program's tests
# (label "linux") scripts/test-linux.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELTRANE_JOBS:-2}"
cmake --preset native >/dev/null
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure --no-tests=error -j"$jobs" -LE linux
