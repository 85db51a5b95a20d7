#!/usr/bin/env python3
"""Packs the Windows release archive from a built Veltrane.exe.

Veltrane-<version>/ holds the stripped Veltrane.exe, "Как установить.txt", SHA256SUMS (the
SHA-256 of every other file, as sha256sum -c reads it) and Veltrane.GameBar/ with the widget's
sources, package manifest, logo files and the workflow that builds the widget from that same
layout (.github/workflows/gamebar-widget.yml).

Every file name is stored in UTF-8 with the zip's UTF-8 flag (general purpose bit 11): without
it Windows' Explorer reads the names in the OEM code page and garbles the Russian one.

Usage: pack.py --exe BUILT_EXE --version VERSION --out ZIP [--strip STRIP_PROGRAM | --stripped]
(--stripped: the exe is stripped already, and perhaps signed; it is copied as it is)
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
UTF8_NAMES = 0x800
# Folders the Windows build of the widget makes beside its sources: never shipped.
SKIPPED = {os.path.join("gamebar", "winrt", name) for name in ("packages", "x64", "Generated Files", "AppPackages")}


def stage(root, exe, strip):
    os.makedirs(root)
    if strip:
        subprocess.run([strip, "-o", os.path.join(root, "Veltrane.exe"), exe], check=True)
    else:
        shutil.copyfile(exe, os.path.join(root, "Veltrane.exe"))
    shutil.copyfile(os.path.join(ROOT, "scripts", "release", "install-ru.txt"), os.path.join(root, "Как установить.txt"))
    widget = os.path.join(root, "Veltrane.GameBar")
    shutil.copytree(os.path.join(ROOT, "gamebar"), os.path.join(widget, "gamebar"),
                    ignore=lambda folder, names: [n for n in names
                                                  if os.path.relpath(os.path.join(folder, n), ROOT) in SKIPPED])
    workflows = os.path.join(widget, ".github", "workflows")
    os.makedirs(workflows)
    shutil.copyfile(os.path.join(ROOT, ".github", "workflows", "gamebar-widget.yml"),
                    os.path.join(workflows, "gamebar-widget.yml"))


def files_under(root):
    """Paths relative to root with forward slashes, sorted."""
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def write_sums(root):
    lines = []
    for name in files_under(root):
        with open(os.path.join(root, name), "rb") as f:
            lines.append(f"{hashlib.sha256(f.read()).hexdigest()}  {name}\n")
    with open(os.path.join(root, "SHA256SUMS"), "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)


class Utf8Name(zipfile.ZipInfo):
    """An entry whose name is flagged as UTF-8 in both its headers. zipfile flags only names
    outside ASCII, and clears flag_bits when it writes an entry, so the flag is added where
    it encodes the name, for every name: the archive says one thing about all of them."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("utf-8"), self.flag_bits | UTF8_NAMES


def write_zip(stage_dir, top, out):
    stamp = time.localtime()[:6]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in files_under(os.path.join(stage_dir, top)):
            info = Utf8Name(f"{top}/{name}", date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(stage_dir, top, name), "rb") as f:
                archive.writestr(info, f.read())


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--strip", default="x86_64-w64-mingw32-strip")
    parser.add_argument("--stripped", action="store_true")
    args = parser.parse_args(argv)
    if args.stripped:
        args.strip = None
    top = f"Veltrane-{args.version}"
    with tempfile.TemporaryDirectory() as stage_dir:
        stage(os.path.join(stage_dir, top), args.exe, args.strip)
        write_sums(os.path.join(stage_dir, top))
        partial = args.out + ".partial"
        write_zip(stage_dir, top, partial)
        os.replace(partial, args.out)
        size = os.path.getsize(os.path.join(stage_dir, top, "Veltrane.exe"))
    print(f"{args.out} (Veltrane.exe: {size} bytes)")


if __name__ == "__main__":
    main(sys.argv[1:])
