#!/usr/bin/env bash
# Builds the Veltrane installer around a given Veltrane.exe and records its SHA-256:
#   scripts/make-installer.sh EXE VERSION OUTDIR
# writes OUTDIR/Veltrane-Setup-VERSION.exe and puts its line into OUTDIR/SHA256SUMS, replacing
# an older line for the same file and keeping the others. With VELTRANE_SIGN_PFX set the
# installer is signed (scripts/sign.sh) before its digest is taken.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
. "$source/scripts/release/package-args.sh"
package_args make-installer "$@"
exe=$program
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

record_sum "$outdir" "$name"
echo "$outdir/$name"
