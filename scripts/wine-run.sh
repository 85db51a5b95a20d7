#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's prefix and a quiet log; used by
# ctest as the cross-compiling emulator and by the other scripts.
set -e
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-veltrane}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
