#!/bin/sh
# Runs the editor's unit and browser tests. Builds nothing: point VELTRANE_HOST at a built
# veltrane_host (default build/native/tests/server/veltrane_host) and VELTRANE_LINUX_PROGRAM at
# a built veltrane (default build/native/linux/veltrane), and run `npm ci` first.
set -eu
cd "$(dirname "$0")/../.."
: "${VELTRANE_HOST:=build/native/tests/server/veltrane_host}"
export VELTRANE_HOST
if [ ! -x "$VELTRANE_HOST" ]; then
  echo "run.sh: no test host at $VELTRANE_HOST (build the veltrane_host target)" >&2
  exit 1
fi
exec node --test --test-concurrency=1 "$@" tests/editor/*.test.mjs
