#!/usr/bin/env bash
# Builds the Windows release: a stripped, static Veltrane.exe with its manifest, icon and
# version information, plus the widget's sources, package manifest, logo files and Windows
# build workflow for a Windows SDK build, and SHA256SUMS, in dist/Veltrane-<version>.zip
# (packed by scripts/release/pack.py, which the tests run too); and the installer of the same
# Veltrane.exe, dist/Veltrane-Setup-<version>.exe; and the Linux program's Debian package,
# dist/veltrane_<version>_<arch>.deb (scripts/make-deb.sh). dist/SHA256SUMS lists all three.
# With VELTRANE_SIGN_PFX (and VELTRANE_SIGN_PASSWORD_FILE or VELTRANE_SIGN_PASSWORD) in the
# environment, Veltrane.exe and the installer are signed (scripts/sign.sh); without, neither is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
version=$(sed -n 's/^project(Veltrane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# A build folder of its own, so the test build's settings stay as they are.
cmake -S . -B build/release -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DVELTRANE_TESTS=OFF -DVELTRANE_BENCH=OFF >/dev/null
cmake --build build/release --target Veltrane -j"${VELTRANE_JOBS:-2}"

mkdir -p dist
zip="dist/Veltrane-$version.zip"
stripped=$(mktemp -d)
trap 'rm -rf "$stripped"' EXIT
x86_64-w64-mingw32-strip -o "$stripped/Veltrane.exe" build/release/shell/Veltrane.exe
# Signed once stripped: stripping afterwards would drop the signature.
if [ -n "${VELTRANE_SIGN_PFX:-}" ]; then
  scripts/sign.sh "$stripped/Veltrane.exe"
fi
python3 scripts/release/pack.py --exe "$stripped/Veltrane.exe" --stripped --version "$version" --out "$zip"
echo "$zip ($(stat -c %s "$zip") bytes; Veltrane.exe: $(stat -c %s "$stripped/Veltrane.exe") bytes)"
# The per-user installer of the same Veltrane.exe; make-installer.sh puts its line into
# dist/SHA256SUMS and keeps the others, so the zip's line is written first.
( cd dist && sha256sum "$(basename "$zip")" ) > dist/SHA256SUMS
installer=$(scripts/make-installer.sh "$stripped/Veltrane.exe" "$version" dist)
echo "dist/$(basename "$installer") ($(stat -c %s "$installer") bytes)"

# The Linux program, built natively in a folder of its own, as a Debian package.
cmake -S . -B build/release-linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_TESTS=OFF -DVELTRANE_BENCH=OFF >/dev/null
cmake --build build/release-linux --target veltrane -j"${VELTRANE_JOBS:-2}"
deb=$(scripts/make-deb.sh build/release-linux/linux/veltrane "$version" dist)
echo "dist/$(basename "$deb") ($(stat -c %s "$deb") bytes)"
