#!/usr/bin/env python3
"""The Debian package as the release script makes it, installed into a folder and started.

Builds the package around the program with scripts/make-deb.sh, reads its control fields and
file list, validates its menu entry (desktop-file-validate), unpacks it with dpkg-deb -x into a
temporary root, asks the unpacked program for --help, and runs the end-to-end test's main
scenario on the unpacked program.

    deb_check.py --exe build/native/linux/veltrane --e2e tests/linux/linux_e2e.py
                 --stand-in ... --watcher ...
Prints "N passed, N failed"; exit code 1 on any failure.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
from wine_e2e import Checks  # noqa: E402

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
VERSION = "1.2.3"
ICONS = [f"./usr/share/icons/hicolor/{s}x{s}/apps/veltrane.png" for s in (16, 24, 32, 48, 64, 128, 256)]
FILES = sorted(["./usr/bin/veltrane", "./usr/share/applications/veltrane.desktop",
                "./usr/share/doc/veltrane/copyright", *ICONS])


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **kwargs)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--exe", "--e2e", "--stand-in", "--watcher"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    checks = Checks()
    work = tempfile.mkdtemp(prefix="veltrane-deb-")
    arch = run("dpkg", "--print-architecture").stdout.strip()
    package = os.path.join(work, "out", f"veltrane_{VERSION}_{arch}.deb")
    root = os.path.join(work, "root")
    try:
        def built():
            made = run(os.path.join(SOURCE, "scripts", "make-deb.sh"), args.exe, VERSION, os.path.join(work, "out"))
            assert made.returncode == 0, made.stderr
            assert made.stdout.strip() == package, made.stdout
            with open(os.path.join(work, "out", "SHA256SUMS")) as f:
                assert f.read().split()[1] == os.path.basename(package)
        checks.check("the release script builds the package and records its checksum", built)

        def control():
            fields = {}
            for line in run("dpkg-deb", "-f", package).stdout.splitlines():
                if ":" in line and not line.startswith(" "):
                    key, value = line.split(":", 1)
                    fields[key] = value.strip()
            assert (fields["Package"], fields["Version"], fields["Architecture"]) == ("veltrane", VERSION, arch), fields
            depends = [d.split()[0] for d in fields["Depends"].split(", ")]
            # libssl3, libxi6, libxcb-xinput0: loaded by the program itself (at the first imported
            # picture, when aiming starts), which no linker sees.
            for needed in ("libc6", "libx11-6", "libxfixes3", "libxrandr2", "libsdbus-c++1", "libssl3", "libxi6",
                           "libxcb-xinput0", "xdg-utils"):
                assert needed in depends, fields["Depends"]
        checks.check("its control names the package, the version and the libraries the program links", control)

        def contents():
            listed = run("dpkg-deb", "-c", package).stdout.splitlines()
            files = sorted(line.split()[-1] for line in listed if not line.startswith("d"))
            assert files == FILES, files
            modes = {line.split()[-1]: line.split()[0] for line in listed}
            assert modes["./usr/bin/veltrane"] == "-rwxr-xr-x", modes["./usr/bin/veltrane"]
            assert all(line.split()[1] == "root/root" for line in listed), listed
        checks.check("it holds the program, the menu entry, the hicolor icons and the copyright, owned by root",
                     contents)

        def unpacked():
            result = run("dpkg-deb", "-x", package, root)
            assert result.returncode == 0, result.stderr
            entry = os.path.join(root, "usr/share/applications/veltrane.desktop")
            valid = run("desktop-file-validate", entry)
            assert valid.returncode == 0 and valid.stdout == "", valid.stdout + valid.stderr
            with open(os.path.join(root, "usr/share/icons/hicolor/48x48/apps/veltrane.png"), "rb") as f:
                head = f.read(24)
            assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[16:24] == (48).to_bytes(4, "big") * 2, head
            helped = run(os.path.join(root, "usr/bin/veltrane"), "--help")
            assert helped.returncode == 0 and helped.stderr == "", helped
            assert helped.stdout.startswith("Велтрейн — прицел поверх игр.\n"), helped.stdout
            assert "  --toggle  Показать / скрыть прицел" in helped.stdout, helped.stdout
        checks.check("unpacked, the menu entry validates, the icon is 48x48 and the program answers --help",
                     unpacked)

        def started():
            result = run(sys.executable, args.e2e, "--exe", os.path.join(root, "usr/bin/veltrane"),
                         "--stand-in", args.stand_in, "--watcher", args.watcher, "--only", "main")
            assert result.returncode == 0, result.stdout + result.stderr
        checks.check("the unpacked program starts, shows the crosshair and opens the editor", started)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return checks.exit_code()


if __name__ == "__main__":
    sys.exit(main())
