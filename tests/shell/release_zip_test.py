#!/usr/bin/env python3
"""Packs the release archive from the built Veltrane.exe with scripts/release/pack.py (the
step scripts/release.sh ends with) and reads the archive back byte by byte: Explorer shows
the names the way the central directory stores them, so the names, their UTF-8 flag and
what the archive holds are checked there, with a reader of its own rather than the writer's
library.

Usage: release_zip_test.py VELTRANE_EXE VERSION SOURCE_DIR
"""
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources  # noqa: E402

EXE = VERSION = SOURCE_DIR = None
UTF8_NAMES = 0x800
# "Как установить.txt" in UTF-8, written out.
INSTRUCTIONS = (b"\xd0\x9a\xd0\xb0\xd0\xba \xd1\x83\xd1\x81\xd1\x82\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2"
                b"\xd0\xb8\xd1\x82\xd1\x8c.txt")


def central_directory(data):
    """[(flags, raw name, method, compressed size, local header offset)] from the end record."""
    end = data.rfind(b"PK\x05\x06")
    if end < 0:
        raise AssertionError("no end of central directory record")
    count, size, start = struct.unpack_from("<HII", data, end + 10)
    entries, at = [], start
    for _ in range(count):
        if data[at:at + 4] != b"PK\x01\x02":
            raise AssertionError(f"no central directory header at {at}")
        flags, method = struct.unpack_from("<HH", data, at + 8)
        compressed, _, name_len, extra_len, comment_len = struct.unpack_from("<IIHHH", data, at + 20)
        offset = struct.unpack_from("<I", data, at + 42)[0]
        entries.append((flags, data[at + 46:at + 46 + name_len], method, compressed, offset))
        at += 46 + name_len + extra_len + comment_len
    if at != start + size:
        raise AssertionError("central directory size does not match its entries")
    return entries


def local_entry(data, offset):
    """(flags, raw name, file bytes) from the local header at offset."""
    if data[offset:offset + 4] != b"PK\x03\x04":
        raise AssertionError(f"no local header at {offset}")
    flags, method = struct.unpack_from("<HH", data, offset + 6)
    compressed = struct.unpack_from("<I", data, offset + 18)[0]
    name_len, extra_len = struct.unpack_from("<HH", data, offset + 26)
    name = data[offset + 30:offset + 30 + name_len]
    body = data[offset + 30 + name_len + extra_len:][:compressed]
    if method == 8:
        body = zlib.decompress(body, -15)
    elif method != 0:
        raise AssertionError(f"method {method}")
    return flags, name, body


class ReleaseZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        out = os.path.join(cls.temp.name, "release.zip")
        subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "scripts", "release", "pack.py"),
                        "--exe", EXE, "--version", VERSION, "--out", out], check=True)
        with open(out, "rb") as f:
            cls.data = f.read()
        cls.entries = central_directory(cls.data)
        cls.files = {}
        for _, raw, _, _, offset in cls.entries:
            cls.files[raw.decode("utf-8")] = local_entry(cls.data, offset)[2]
        cls.top = f"Veltrane-{VERSION}/"

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_every_name_is_utf8_with_the_flag_in_both_headers(self):
        self.assertGreater(len(self.entries), 50)
        unflagged_central, unflagged_local = [], []
        for flags, raw, _, _, offset in self.entries:
            local_flags, local_name, _ = local_entry(self.data, offset)
            self.assertEqual(local_name, raw)
            raw.decode("utf-8")
            if not flags & UTF8_NAMES:
                unflagged_central.append(raw)
            if not local_flags & UTF8_NAMES:
                unflagged_local.append(raw)
        self.assertEqual(unflagged_central, [])
        self.assertEqual(unflagged_local, [])

    def test_instructions_are_stored_under_their_russian_name(self):
        raw = self.top.encode() + INSTRUCTIONS
        self.assertIn(raw, [entry[1] for entry in self.entries])
        self.assertTrue(self.files[raw.decode("utf-8")].startswith("Как установить Велтрейн".encode("utf-8")))

    def test_holds_the_program_the_widget_and_its_public_folder(self):
        names = set(self.files)
        expected = [
            "Veltrane.exe", "SHA256SUMS",
            "Veltrane.GameBar/.github/workflows/gamebar-widget.yml",
            "Veltrane.GameBar/gamebar/winrt/Package.appxmanifest",
            "Veltrane.GameBar/gamebar/winrt/Veltrane.GameBar.vcxproj",
            "Veltrane.GameBar/gamebar/winrt/GameBar/Icons/icon.targetsize-16.png",
            "Veltrane.GameBar/gamebar/winrt/GameBar/Icons/icon.targetsize-24.png",
            "Veltrane.GameBar/gamebar/winrt/GameBar/Icons/icon.targetsize-32.png",
            "Veltrane.GameBar/gamebar/winrt/GameBar/Icons/icon.targetsize-48.png",
            "Veltrane.GameBar/gamebar/winrt/GameBar/Icons/icon.targetsize-256.png",
        ]
        for name in expected:
            self.assertIn(self.top + name, names)
        self.assertTrue(all(name.startswith(self.top) for name in names))
        self.assertEqual(self.files[self.top + "Veltrane.GameBar/gamebar/winrt/GameBar/Icons/icon.targetsize-16.png"][:8],
                         b"\x89PNG\r\n\x1a\n")

    def test_shipped_program_is_stripped_and_names_itself(self):
        exe = self.files[self.top + "Veltrane.exe"]
        self.assertLess(len(exe), os.path.getsize(EXE))
        path = os.path.join(self.temp.name, "Veltrane.exe")
        with open(path, "wb") as f:
            f.write(exe)
        versions = pe_resources.resources(path).get(pe_resources.RT_VERSION)
        self.assertIsNotNone(versions, "the shipped Veltrane.exe has no version information")
        (block,) = versions[1].values()
        _, strings, _ = pe_resources.version_info(block)
        self.assertEqual(strings["041904B0"]["FileDescription"], "Велтрейн")

    def test_sha256sums_lists_every_other_file_once_with_its_digest(self):
        lines = self.files[self.top + "SHA256SUMS"].decode("utf-8").splitlines()
        listed = {}
        for line in lines:
            found = re.fullmatch(r"([0-9a-f]{64})  (.+)", line)
            self.assertIsNotNone(found, line)
            self.assertNotIn(found.group(2), listed)
            listed[found.group(2)] = found.group(1)
        others = {name[len(self.top):] for name in self.files} - {"SHA256SUMS"}
        self.assertEqual(set(listed), others)
        self.assertIn("Как установить.txt", listed)
        for name, digest in listed.items():
            self.assertEqual(hashlib.sha256(self.files[self.top + name]).hexdigest(), digest, name)

    # The shipped workflow runs in a repository made of the Veltrane.GameBar folder: whatever
    # it names must be there.
    def test_shipped_workflow_needs_only_what_ships_beside_it(self):
        base = self.top + "Veltrane.GameBar/"
        workflows = {name: body.decode("utf-8") for name, body in self.files.items()
                     if name.startswith(base + ".github/workflows/")}
        self.assertEqual(list(workflows), [base + ".github/workflows/gamebar-widget.yml"])
        (text,) = workflows.values()
        self.assertFalse("scripts/" in text.replace("\\", "/"), "the shipped workflow runs a script that does not ship")
        paths = set(re.findall(r"\bgamebar[\\/][\w.\\/-]+", text))
        self.assertIn("gamebar\\winrt\\Veltrane.GameBar.vcxproj", paths)
        for path in paths:
            path = path.replace("\\", "/").rstrip("/")
            if path == "gamebar/winrt/packages" or path.startswith("gamebar/winrt/packages/"):  # made by the restore step
                continue
            with self.subTest(path=path):
                self.assertTrue(any(n == base + path or n.startswith(base + path + "/") for n in self.files))
        for local in re.findall(r"uses:\s*\./(\S+)", text):
            self.assertIn(base + local, self.files)


if __name__ == "__main__":
    EXE, VERSION, SOURCE_DIR = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
