#!/usr/bin/env bash
# The editor in headless Chromium against the real service (the native test host) and as the
# Linux program serves it (on a private Xvfb; the compositor stage runs that file again on sway
# and KWin), plus the editor's pure helpers under Node's test runner.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build build/native --target veltrane_host veltrane x_stand_in -j"${VELTRANE_JOBS:-2}"
VELTRANE_HOST="$PWD/build/native/tests/server/veltrane_host" VELTRANE_LINUX_PROGRAM="$PWD/build/native/linux/veltrane" \
  VELTRANE_X_STAND_IN="$PWD/build/native/tests/linux/x_stand_in" sh tests/editor/run.sh
