#!/usr/bin/env python3
"""Signing the release with a certificate made here (openssl): scripts/sign.sh signs a built
Veltrane.exe, scripts/make-installer.sh signs the installer before its digest goes into
SHA256SUMS, and osslsigncode verifies both against the test certificate. The password comes
from a file or the environment and never appears on a command line (a stand-in osslsigncode
first on PATH records its arguments); a wrong password fails and leaves the file unsigned.
Usage: signing_test.py --exe STRIPPED_EXE --version VERSION
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SIGN = os.path.join(ROOT, "scripts", "sign.sh")
MAKE_INSTALLER = os.path.join(ROOT, "scripts", "make-installer.sh")
PASSWORD = "пароль 7 с пробелом"
ARGS = None


def digest(path):
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


class SigningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="veltrane-signing-")
        cls.key = os.path.join(cls.work, "key.pem")
        cls.cert = os.path.join(cls.work, "cert.pem")
        cls.pfx = os.path.join(cls.work, "test.pfx")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", cls.key,
                        "-out", cls.cert, "-days", "2", "-subj", "/CN=Veltrane Test Signing",
                        "-addext", "extendedKeyUsage=codeSigning", "-addext", "keyUsage=digitalSignature"],
                       check=True, capture_output=True)
        with open(os.path.join(cls.work, "export-pass"), "w", encoding="utf-8") as out:
            out.write(PASSWORD)
        subprocess.run(["openssl", "pkcs12", "-export", "-inkey", cls.key, "-in", cls.cert, "-out", cls.pfx,
                        "-passout", "file:" + os.path.join(cls.work, "export-pass")], check=True, capture_output=True)
        os.remove(os.path.join(cls.work, "export-pass"))
        # A stand-in osslsigncode that records its arguments and runs the real one.
        cls.shims = os.path.join(cls.work, "bin")
        os.makedirs(cls.shims)
        cls.arguments_log = os.path.join(cls.work, "arguments.log")
        real = shutil.which("osslsigncode")
        if not real:
            raise AssertionError("osslsigncode is missing: run scripts/setup.sh")
        with open(os.path.join(cls.shims, "osslsigncode"), "w", encoding="utf-8") as shim:
            shim.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{cls.arguments_log}"\nexec "{real}" "$@"\n')
        os.chmod(os.path.join(cls.shims, "osslsigncode"), 0o755)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def environment(self, **signing):
        env = {k: v for k, v in os.environ.items() if not k.startswith("VELTRANE_SIGN_")}
        env["PATH"] = self.shims + os.pathsep + env["PATH"]
        env.update(signing)
        return env

    def copy_of_exe(self, name):
        path = os.path.join(self.work, name)
        shutil.copyfile(ARGS.exe, path)
        return path

    def verify(self, path):
        return subprocess.run(["osslsigncode", "verify", "-in", path, "-CAfile", self.cert],
                              capture_output=True, text=True)

    def assert_signed(self, path):
        checked = self.verify(path)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertIn("Signature verification: ok", checked.stdout)
        self.assertIn("CN=Veltrane Test Signing", checked.stdout)

    def assert_password_never_on_a_command_line(self):
        with open(self.arguments_log, encoding="utf-8") as log:
            logged = log.read()
        self.assertIn("-readpass -", logged, "the stand-in saw the signing")
        self.assertNotIn(PASSWORD, logged)
        self.assertNotIn("-pass ", logged)

    def test_unsigned_exe_does_not_verify(self):
        # The check below tells a signed file from an unsigned one.
        self.assertNotEqual(self.verify(ARGS.exe).returncode, 0)

    def test_exe_signed_with_the_password_from_a_file_or_the_environment(self):
        password_file = os.path.join(self.work, "password.txt")
        with open(password_file, "w", encoding="utf-8") as out:
            out.write(PASSWORD + "\n")
        os.chmod(password_file, 0o600)
        for source, signing in (("file", {"VELTRANE_SIGN_PASSWORD_FILE": password_file}),
                                ("environment", {"VELTRANE_SIGN_PASSWORD": PASSWORD})):
            with self.subTest(source):
                exe = self.copy_of_exe(f"Veltrane-{source}.exe")
                signed = subprocess.run([SIGN, exe], env=self.environment(VELTRANE_SIGN_PFX=self.pfx, **signing),
                                        capture_output=True, text=True)
                self.assertEqual(signed.returncode, 0, signed.stderr)
                self.assert_signed(exe)
                self.assertFalse(os.path.exists(exe + ".signed"))
        self.assert_password_never_on_a_command_line()

    def test_wrong_password_fails_and_leaves_the_file_unsigned(self):
        exe = self.copy_of_exe("Veltrane-wrong.exe")
        before = digest(exe)
        signed = subprocess.run([SIGN, exe], env=self.environment(VELTRANE_SIGN_PFX=self.pfx,
                                                                   VELTRANE_SIGN_PASSWORD="не тот"),
                                capture_output=True, text=True)
        self.assertNotEqual(signed.returncode, 0)
        self.assertIn("sign: signing", signed.stderr)
        self.assertEqual(digest(exe), before)
        self.assertFalse(os.path.exists(exe + ".signed"))

    def test_missing_certificate_is_an_error(self):
        exe = self.copy_of_exe("Veltrane-nocert.exe")
        cases = [({}, 64, "VELTRANE_SIGN_PFX names no certificate"),
                 ({"VELTRANE_SIGN_PFX": os.path.join(self.work, "absent.pfx")}, 1, "cannot read the certificate"),
                 ({"VELTRANE_SIGN_PFX": self.pfx, "VELTRANE_SIGN_PASSWORD_FILE": os.path.join(self.work, "absent")},
                  1, "cannot read the password file")]
        for signing, code, text in cases:
            with self.subTest(text):
                signed = subprocess.run([SIGN, exe], env=self.environment(**signing), capture_output=True, text=True)
                self.assertEqual(signed.returncode, code)
                self.assertIn(text, signed.stderr)

    def test_installer_is_signed_before_its_digest_is_listed(self):
        out = os.path.join(self.work, "dist")
        made = subprocess.run([MAKE_INSTALLER, ARGS.exe, ARGS.version, out],
                              env=self.environment(VELTRANE_SIGN_PFX=self.pfx, VELTRANE_SIGN_PASSWORD=PASSWORD),
                              capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stderr)
        installer = os.path.join(out, f"Veltrane-Setup-{ARGS.version}.exe")
        self.assert_signed(installer)
        with open(os.path.join(out, "SHA256SUMS"), encoding="utf-8") as sums:
            self.assertEqual(sums.read(), f"{digest(installer)}  Veltrane-Setup-{ARGS.version}.exe\n")
        self.assert_password_never_on_a_command_line()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
