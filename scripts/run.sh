#!/usr/bin/env bash
# Builds Veltrane.exe (build/windows) and runs it under Wine.
#
# With DISPLAY set, the crosshair appears on that X display and the editor opens in the
# desktop's browser through Wine's usual xdg-open. Without DISPLAY, a private Xvfb stands in
# for the screen and the editor's address (with its access key) is printed instead of opened;
# open it in a browser on this machine. Ctrl+C ends the program.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=build/windows

scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build "$BUILD" --target Veltrane

export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-veltrane}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

RUNTIME=$(mktemp -d)
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$RUNTIME"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
  [ -n "$XVFB_PID" ] || { echo "run: no free X display" >&2; exit 1; }
  # Wine hands the editor address to xdg-open; print it instead of starting a browser.
  mkdir -p "$RUNTIME/bin"
  cat >"$RUNTIME/bin/xdg-open" <<'OPEN'
#!/bin/sh
echo "Veltrane editor: $1" >&2
OPEN
  chmod +x "$RUNTIME/bin/xdg-open"
  export PATH="$RUNTIME/bin:$PATH"
  echo "run: no DISPLAY; using a private Xvfb on $DISPLAY" >&2
fi

echo "run: starting $BUILD/shell/Veltrane.exe (first start of a new Wine prefix takes a while)" >&2
wine "$ROOT/$BUILD/shell/Veltrane.exe"
