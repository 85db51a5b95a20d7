#!/usr/bin/env bash
# Builds the Veltrane installer around a given Veltrane.exe and records its SHA-256:
#   scripts/make-installer.sh EXE VERSION OUTDIR
# writes OUTDIR/Veltrane-Setup-VERSION.exe and puts its line into OUTDIR/SHA256SUMS, replacing
# an older line for the same file and keeping the others. With VELTRANE_SIGN_PFX set the
# installer is signed (scripts/sign.sh) before its digest is taken.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 EXE VERSION OUTDIR" >&2
  exit 64
fi
exe=$(realpath "$1")
version=$2
outdir=$3
source=$(cd "$(dirname "$0")/.." && pwd)
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "make-installer: the version must be three numbers, not '$version'" >&2
  exit 1
fi
mkdir -p "$outdir"
outdir=$(realpath "$outdir")
name="Veltrane-Setup-$version.exe"
# Written beside the target and renamed, so a failed build leaves no half installer behind.
partial="$outdir/.$name.partial"
trap 'rm -f "$partial"' EXIT
makensis -V2 -INPUTCHARSET UTF8 \
  "-DVERSION=$version" "-DEXE=$exe" "-DICON=$source/shell/veltrane.ico" "-DOUTFILE=$partial" \
  "$source/installer/veltrane.nsi" >&2
if [ -n "${VELTRANE_SIGN_PFX:-}" ]; then
  "$source/scripts/sign.sh" "$partial"
fi
mv -f "$partial" "$outdir/$name"

sums="$outdir/SHA256SUMS"
line=$(cd "$outdir" && sha256sum "$name")
touch "$sums"
{ grep -v "  $name\$" "$sums" || true; echo "$line"; } > "$sums.tmp"
mv -f "$sums.tmp" "$sums"
echo "$outdir/$name"
