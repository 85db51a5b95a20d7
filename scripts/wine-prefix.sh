#!/usr/bin/env bash
# wine-prefix.sh DIR: makes DIR a new Wine prefix, booted, its Wine server ended (what was at
# DIR is replaced). With VELTRANE_WINE_TEMPLATE set, DIR becomes a copy of the prefix booted
# there: booting takes 10-20 s of processor time, copying a fraction of a second. ctest boots
# one per run (the test wine_prefix_template) for the scenarios that each need a fresh prefix.
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: wine-prefix.sh DIR" >&2
  exit 2
fi
dir=$1
rm -rf "$dir" "$dir.partial"
mkdir -p "$(dirname "$dir")"
if [ -n "${VELTRANE_WINE_TEMPLATE:-}" ]; then
  if [ ! -f "$VELTRANE_WINE_TEMPLATE/system.reg" ]; then
    echo "wine-prefix.sh: no booted prefix at $VELTRANE_WINE_TEMPLATE" >&2
    exit 1
  fi
  cp -a --reflink=auto "$VELTRANE_WINE_TEMPLATE" "$dir.partial"
else
  # The same settings the tests run Wine with: no log, no offer to install Mono or Gecko.
  export WINEPREFIX="$dir.partial" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if ! wineboot --init >"$dir.log" 2>&1; then
    cat "$dir.log" >&2
    echo "wine-prefix.sh: wineboot failed for $dir" >&2
    exit 1
  fi
  rm -f "$dir.log"
  wineserver -w
fi
# Under its own name only once whole, so a boot cut short never passes for a prefix.
mv "$dir.partial" "$dir"
