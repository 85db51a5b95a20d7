#!/bin/sh
# Runs the editor's unit and browser tests. Builds nothing: point VELTRANE_HOST at a built
# veltrane_host (default build/native/tests/server/veltrane_host) and VELTRANE_LINUX_PROGRAM at
# a built veltrane (default build/native/linux/veltrane) and VELTRANE_X_STAND_IN at its test's
# X stand-in (default build/native/tests/linux/x_stand_in), and run `npm ci` first.
set -eu
cd "$(dirname "$0")/../.."
: "${VELTRANE_HOST:=build/native/tests/server/veltrane_host}"
export VELTRANE_HOST
if [ ! -x "$VELTRANE_HOST" ]; then
  echo "run.sh: no test host at $VELTRANE_HOST (build the veltrane_host target)" >&2
  exit 1
fi
# Two files at a time: each starts its own hosts on fresh data folders and ports and its own
# Chromium on a fresh profile, so they share nothing; much of a file's time is waiting (save
# delays, timeouts), which the other file's work fills. The longest files start first, so the
# run does not end on one of them alone.
longest="editor player faults settings"
files=""
for name in $longest; do files="$files tests/editor/$name.test.mjs"; done
for file in tests/editor/*.test.mjs; do
  case " $files " in
    *" $file "*) ;;
    *) files="$files $file" ;;
  esac
done
# shellcheck disable=SC2086 # the names hold no spaces; the list is split on purpose
exec node --test --test-concurrency=2 "$@" $files
