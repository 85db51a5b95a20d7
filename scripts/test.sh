#!/usr/bin/env bash
# Runs every test of the project: native unit tests (plain and with sanitizers), the Linux
# program on Xvfb with a compositor, the Windows build's tests under Wine, the editor in
# headless Chromium, fuzz smoke runs and the end-to-end tests of the real programs under
# Wine + Xvfb. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
start=$(date +%s)
for suite in native linux windows browser fuzz e2e; do
  script="scripts/test-$suite.sh"
  if [ ! -x "$script" ]; then
    echo "== $suite tests: $script is missing or not executable" >&2
    exit 1
  fi
  echo "== $suite tests"
  "$script"
done
echo "== all tests passed in $(( $(date +%s) - start )) s"
