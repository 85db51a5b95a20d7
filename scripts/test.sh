#!/usr/bin/env bash
# Runs every test of the project: native unit tests (plain and with sanitizers), the Linux
# program on Xvfb with a compositor, the Windows build's tests under Wine, the editor in
# headless Chromium, fuzz smoke runs and the end-to-end tests of the real programs under
# Wine + Xvfb. Installs what it needs first, and ends with each stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."
times=()
# The processor time of every program this script has waited for, in hundredths of a second
# (the stat fields cutime + cstime, at 100 ticks a second): unlike the wall time it does not
# grow when something else runs on the machine.
children_cpu() {
  local fields
  read -r -a fields < /proc/$$/stat
  echo $(( fields[15] + fields[16] ))
}
# timed <stage> <command...>: runs the command and keeps its wall and processor time for the
# closing table.
timed() {
  local stage=$1 begin cpu
  shift
  begin=$(date +%s)
  cpu=$(children_cpu)
  "$@"
  times+=("$stage $(( $(date +%s) - begin )) $(( ($(children_cpu) - cpu) / 100 ))")
}
start=$(date +%s)
timed setup scripts/setup.sh
for suite in native asan tsan linux compositors windows browser fuzz e2e; do
  script="scripts/test-$suite.sh"
  if [ ! -x "$script" ]; then
    echo "== $suite tests: $script is missing or not executable" >&2
    exit 1
  fi
  echo "== $suite tests"
  timed "$suite" "$script"
done
echo "== all tests passed in $(( $(date +%s) - start )) s"
printf '%-8s %8s %12s\n' stage "wall (s)" "processor (s)"
printf '%-8s %8s %12s\n' ${times[@]}
