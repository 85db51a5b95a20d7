#!/usr/bin/env bash
# Builds and runs Veltrane on this machine.
#
#   scripts/run.sh             veltrane, the Linux program (build/native)
#   scripts/run.sh --windows   Veltrane.exe under Wine (build/windows)
#
# With DISPLAY set, the crosshair appears on that X display and the editor opens in the
# desktop's browser. Without DISPLAY, a private Xvfb stands in for the screen (with a
# compositor, for the Linux program) and the editor is printed instead of opened: for the Linux
# program the page that forwards to it (readable by you alone), for Veltrane.exe its address
# with the access key; open either in a browser on this machine. Ctrl+C ends the program.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
WINDOWS=0
case "${1:-}" in
  --windows) WINDOWS=1 ;;
  "") ;;
  *) echo "usage: scripts/run.sh [--windows]" >&2; exit 2 ;;
esac

scripts/setup.sh

RUNTIME=$(mktemp -d)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$RUNTIME"
}
trap cleanup EXIT

# The editor is printed instead of opened: a stand-in for xdg-open first in PATH.
print_editor() {
  mkdir -p "$RUNTIME/bin"
  cat >"$RUNTIME/bin/xdg-open" <<'OPEN'
#!/bin/sh
echo "Veltrane editor: $1" >&2
OPEN
  chmod +x "$RUNTIME/bin/xdg-open"
  export PATH="$RUNTIME/bin:$PATH"
}

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    PIDS+=($!)
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
  [ -n "${DISPLAY:-}" ] || { echo "run: no free X display" >&2; exit 1; }
  print_editor
  echo "run: no DISPLAY; using a private Xvfb on $DISPLAY" >&2
  if [ "$WINDOWS" = 0 ]; then
    # Without a compositor an ARGB window is not transparent.
    xcompmgr >/dev/null 2>&1 &
    PIDS+=($!)
  fi
fi

if [ "$WINDOWS" = 0 ]; then
  cmake --preset native >/dev/null
  cmake --build build/native --target veltrane
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    # A login session sets it; a bare shell (a container, ssh as root) may not.
    export XDG_RUNTIME_DIR="$RUNTIME/xdg-runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
  fi
  echo "run: starting build/native/linux/veltrane; the editor page is $XDG_RUNTIME_DIR/veltrane/editor.html" >&2
  "$ROOT/build/native/linux/veltrane"
  exit $?
fi

cmake --preset windows >/dev/null
cmake --build build/windows --target Veltrane
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-veltrane}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
echo "run: starting build/windows/shell/Veltrane.exe (first start of a new Wine prefix takes a while)" >&2
wine "$ROOT/build/windows/shell/Veltrane.exe"
