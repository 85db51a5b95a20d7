#!/usr/bin/env bash
# Builds the Debian package of the Linux program around a given veltrane binary:
#   scripts/make-deb.sh BINARY VERSION OUTDIR
# writes OUTDIR/veltrane_VERSION_ARCH.deb (the stripped program in /usr/bin, the application
# menu entry, the icon at the hicolor theme's sizes, the copyright file)
# and puts its line into OUTDIR/SHA256SUMS, replacing an older line for the same file. The
# dependencies are the shared libraries the binary links, as dpkg-shlibdeps finds them.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
. "$source/scripts/release/package-args.sh"
package_args make-deb "$@"
binary=$program
arch=$(dpkg --print-architecture)
name="veltrane_${version}_${arch}.deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
install -d -m 0755 "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/doc/veltrane"
install -m 0755 "$binary" "$root/usr/bin/veltrane"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/veltrane"
install -m 0644 "$source/installer/veltrane.desktop" "$root/usr/share/applications/veltrane.desktop"
python3 "$source/scripts/make-icon.py" "$work/veltrane.ico" --png-dir "$work/icons" >/dev/null
# Only the sizes the hicolor theme has folders for: an icon elsewhere is never looked at.
for size in 16 24 32 48 64 128 256; do
  install -D -m 0644 "$work/icons/icon-$size.png" "$root/usr/share/icons/hicolor/${size}x${size}/apps/veltrane.png"
done
cat > "$root/usr/share/doc/veltrane/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Veltrane
Files: *
Copyright: the Veltrane developers
License: see the project's README
COPYRIGHT
chmod 0644 "$root/usr/share/doc/veltrane/copyright"

# dpkg-shlibdeps reads the package's name from a debian/control beside it.
mkdir -p "$work/debian"
printf 'Source: veltrane\n\nPackage: veltrane\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "$root/usr/bin/veltrane" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
# libcrypto (at the first imported picture) and the XInput libraries (when aiming starts) are
# loaded by the program itself, so no linker records them: their packages are named from the
# libraries this machine has.
for soname in libcrypto.so.3 libXi.so.6 libxcb-xinput.so.0; do
  # awk reads to the end: leaving early would end ldconfig with SIGPIPE, which pipefail reports.
  library=$(ldconfig -p | awk -v name="$soname" '$1 == name && /x86-64/ && !found {print $NF; found = 1}')
  [ -n "$library" ] || { echo "make-deb: $soname not found" >&2; exit 1; }
  owner=$(dpkg -S "$(readlink -f "$library")" | sed -n '1s/:.*//p')
  [ -n "$owner" ] || { echo "make-deb: no package holds $library" >&2; exit 1; }
  depends="$depends, $owner"
done
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat > "$root/DEBIAN/control" <<CONTROL
Package: veltrane
Version: $version
Architecture: $arch
Maintainer: Veltrane developers <veltrane@localhost>
Installed-Size: $size
Depends: $depends, xdg-utils
Recommends: picom | xcompmgr
Section: games
Priority: optional
Description: crosshair overlay for games, set up in the browser
 Veltrane draws a crosshair over games on X11 and XWayland. Its editor opens
 in the browser on 127.0.0.1 behind a random key; the tray item, hotkeys and
 "veltrane --toggle" style commands drive the running copy.
CONTROL
# Written beside the target and renamed, so a failed build leaves no half package behind.
partial="$outdir/.$name.partial"
trap 'rm -rf "$work" "$partial"' EXIT
dpkg-deb --root-owner-group -Zxz --build "$root" "$partial" >/dev/null
mv -f "$partial" "$outdir/$name"

record_sum "$outdir" "$name"
echo "$outdir/$name"
