#!/usr/bin/env bash
# Veltrane.exe's figures under Wine on a private Xvfb display, printed as tables: start-up to
# first pixels, idle CPU and memory against an empty layered window, the cost of a refresh, a
# second launch's hand-over and the highlight's time on screen; then the full soak, 2,000 state
# changes and previews after 200 of warm-up, with resident memory and the GDI/USER objects.
# Extra arguments go to tests/shell/wine_e2e.py (for instance --idle-seconds 20).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build build/windows -j"${VELTRANE_JOBS:-2}" --target Veltrane post_message gui_objects empty_window refresh_cost
exec python3 tests/shell/wine_e2e.py --exe build/windows/shell/Veltrane.exe --helpers build/windows/tests/shell \
  --only soak --soak-changes 2000 --soak-warmup 200 --measure "$@"
