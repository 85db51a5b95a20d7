#!/usr/bin/env bash
# Installs everything the build, the tests and the run command need on a fresh
# Debian 12 machine. Safe to run again: it only does what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git zip unzip
  g++-mingw-w64-x86-64-posix mingw-w64 libz-mingw-w64-dev
  wine wine64 xvfb x11-utils imagemagick xdotool
  libboost1.81-dev nlohmann-json3-dev libstb-dev zlib1g-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  chromium python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SRC_LIST=/etc/apt/sources.list.d/veltrane-src.sources
need_update=0
if [ ! -f "$SRC_LIST" ]; then
  # Source entry for the same archive as the binary one, for the PNG codec's sources.
  $SUDO tee "$SRC_LIST" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

# Node.js may come from another repository that bundles npm; only add Debian's when absent.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# libspng: one C file, compiled into both targets from Debian's source package.
SPNG_DIR=.deps/libspng
if [ ! -f "$SPNG_DIR/spng/spng.c" ]; then
  mkdir -p .deps/download
  ( cd .deps/download && apt-get source --download-only libspng >/dev/null )
  tarball=$(ls .deps/download/libspng_*.orig.tar.* | head -n1)
  rm -rf "$SPNG_DIR" && mkdir -p "$SPNG_DIR"
  tar -xf "$tarball" -C "$SPNG_DIR" --strip-components=1
fi

# Browser tests: playwright-core drives Debian's chromium.
if [ -f package.json ] && { [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; }; then
  npm ci --no-audit --no-fund --loglevel=error
fi
echo "setup: ready"
