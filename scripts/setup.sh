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
  clang libclang-rt-14-dev lld
  chromium python3 python3-yaml nsis osslsigncode wrk
  libx11-dev libxfixes-dev libxrandr-dev libxi-dev libsdbus-c++-dev libxcb-xinput-dev
  xcompmgr picom dbus-daemon libglib2.0-bin libxext-dev
  dpkg-dev desktop-file-utils libxres-dev openssl valgrind
  sway grim weston kwin-wayland mutter gamescope mesa-vulkan-drivers xwayland python3-dbus x11-xserver-utils strace
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Source entries for the PNG codec's sources: the machine's own Debian archive (a mirror as
# well as any other), its suites and components, as type deb-src. Taken from the entries whose
# suites include the release itself, in either the deb822 or the one-line format.
SRC_LIST=/etc/apt/sources.list.d/veltrane-src.sources
derive_sources() {
  local release
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  shopt -s nullglob
  local files=(/etc/apt/sources.list.d/*.sources)
  shopt -u nullglob
  local deb822=()
  for f in "${files[@]}"; do [ "$f" != "$SRC_LIST" ] && deb822+=("$f"); done
  for f in "${deb822[@]}"; do
    awk -v release="$release" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " release " ") && uris != "") {
          printf "\nTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites, components
          if (signed != "") printf "Signed-By: %s\n", signed
        }
        types = uris = suites = components = signed = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        field = tolower($1); value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
        if (field == "types:") types = value
        else if (field == "uris:") uris = value
        else if (field == "suites:") suites = value
        else if (field == "components:") components = value
        else if (field == "signed-by:") signed = value
      }
      END { flush() }
    ' "$f"
  done
  shopt -s nullglob
  local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  shopt -u nullglob
  for f in "${lists[@]}"; do
    [ -f "$f" ] || continue
    awk -v release="$release" '
      $1 != "deb" { next }
      {
        i = 2; signed = ""
        if ($2 ~ /^\[/) {
          while (i <= NF) {
            if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
            if ($i ~ /\]$/) { i++; break }
            i++
          }
        }
        uri = $i; suite = $(i + 1); components = ""
        for (j = i + 2; j <= NF; j++) components = components (components == "" ? "" : " ") $j
        if (suite != release) next
        printf "\nTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, components
        if (signed != "") printf "Signed-By: %s\n", signed
      }
    ' "$f"
  done
}
need_update=0
sources=$(derive_sources | sed '/./,$!d')
if [ -z "$sources" ]; then
  echo "setup: no entry for the Debian archive of this release in /etc/apt; cannot fetch sources" >&2
  exit 1
fi
if [ ! -f "$SRC_LIST" ] || [ "$(cat "$SRC_LIST")" != "$sources" ]; then
  printf '%s\n' "$sources" | $SUDO tee "$SRC_LIST" >/dev/null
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

# npm packages: esbuild bundles the editor in every build (configure fails without it), and
# playwright-core drives Debian's chromium in the browser tests.
if [ -f package.json ] && { [ ! -d node_modules/playwright-core ] || [ ! -d node_modules/esbuild ] ||
                            [ package-lock.json -nt node_modules/.package-lock.json ]; }; then
  npm ci --no-audit --no-fund --loglevel=error
fi
echo "setup: ready"
