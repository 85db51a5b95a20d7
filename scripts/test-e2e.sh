#!/usr/bin/env bash
# The whole system end to end: Veltrane.exe and Veltrane.GameBar.exe under Wine on a private
# Xvfb display, the editor in headless Chromium. Builds the Windows programs and helpers it
# drives; screenshots of every step go to artifacts/e2e/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build build/windows --target Veltrane veltrane_gamebar post_message desktop_anchor -j"${VELTRANE_JOBS:-2}"
VELTRANE_WINDOWS_BUILD=build/windows exec node --test --test-concurrency=1 --test-reporter=spec tests/e2e/*.test.mjs
