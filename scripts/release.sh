#!/usr/bin/env bash
# Builds the Windows release: a stripped, static Veltrane.exe with its manifest and icon, plus
# the widget's sources and package manifest for a Windows SDK build, in dist/Veltrane-<version>.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
version=$(sed -n 's/^project(Veltrane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cmake --preset windows -DVELTRANE_TESTS=OFF >/dev/null
cmake --build build/windows --target Veltrane -j"${VELTRANE_JOBS:-2}"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root="$stage/Veltrane-$version"
mkdir -p "$root/Veltrane.GameBar"
x86_64-w64-mingw32-strip -o "$root/Veltrane.exe" build/windows/shell/Veltrane.exe
# The widget is built on Windows with the Windows SDK: ship its shared core and its adapter.
cp -r gamebar/. "$root/Veltrane.GameBar/"
rm -f "$root/Veltrane.GameBar/CMakeLists.txt"
cp shell/package_family.h "$root/Veltrane.GameBar/"
cp scripts/release/install-ru.txt "$root/Как установить.txt"

mkdir -p dist
rm -f "dist/Veltrane-$version.zip"
( cd "$stage" && zip -qr "$OLDPWD/dist/Veltrane-$version.zip" "Veltrane-$version" )
size=$(stat -c %s "$root/Veltrane.exe")
echo "dist/Veltrane-$version.zip (Veltrane.exe: $size bytes)"
