#!/usr/bin/env bash
# Prints the folder of the test data shared by every clone, which no clone holds, found as the
# C++ and browser tests find it (tests/testing/temp_dir.h): VELTRANE_SHARED when set, else the
# nearest folder "shared" with a "testdata" in it beside the clone or beside a folder above it
# (a worktree in /work/wt/NAME finds /work/shared); when none is found, the one beside the clone.
set -euo pipefail
if [ -n "${VELTRANE_SHARED:-}" ]; then
  echo "$VELTRANE_SHARED"
  exit 0
fi
clone=$(cd "$(dirname "$0")/.." && pwd)
above=$(dirname "$clone")
while :; do
  if [ -d "$above/shared/testdata" ]; then
    echo "${above%/}/shared"
    exit 0
  fi
  [ "$above" = / ] && break
  above=$(dirname "$above")
done
echo "$(dirname "$clone")/shared"
