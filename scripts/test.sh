#!/usr/bin/env bash
# Runs every test of the project: native unit tests (plain and with sanitizers), the Linux
# program on Xvfb with a compositor, the Windows build's tests under Wine, the editor in
# headless Chromium, fuzz smoke runs and the end-to-end tests of the real programs under
# Wine + Xvfb. Installs what it needs first, and ends with each stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."
times=()
# timed <stage> <command...>: runs the command and keeps its wall time for the closing table.
timed() {
  local stage=$1 begin
  shift
  begin=$(date +%s)
  "$@"
  times+=("$stage $(( $(date +%s) - begin ))")
}
start=$(date +%s)
timed setup scripts/setup.sh
for suite in native asan tsan linux windows browser fuzz e2e; do
  script="scripts/test-$suite.sh"
  if [ ! -x "$script" ]; then
    echo "== $suite tests: $script is missing or not executable" >&2
    exit 1
  fi
  echo "== $suite tests"
  timed "$suite" "$script"
done
echo "== all tests passed in $(( $(date +%s) - start )) s"
printf '%-8s %6s\n' stage seconds
printf '%-8s %6s\n' ${times[@]}
