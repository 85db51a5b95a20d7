#!/usr/bin/env bash
# The Linux program on the screens players have: Xvfb without a compositor (the window cut to
# the crosshair), a stand-in of gamescope's X server, and the real sway, KWin, mutter and weston
# with XWayland, each read through its own screenshot path
# (tests/linux/compositors/desktops_e2e.py), and the editor's Linux checks in headless Chromium
# against the program on sway and KWin (tests/editor/linux-program.test.mjs). Runs as root: it makes an ordinary test user for
# the compositors, as sway refuses root.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELTRANE_JOBS:-2}"
cmake --preset native >/dev/null
cmake --build build/native -j"$jobs" --target veltrane x_stand_in tray_watcher
python3 tests/linux/compositors/desktops_e2e.py --exe build/native/linux/veltrane \
  --stand-in build/native/tests/linux/x_stand_in --watcher build/native/tests/linux/tray/tray_watcher
