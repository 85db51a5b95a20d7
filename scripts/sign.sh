#!/usr/bin/env bash
# Signs Windows programs and installers in place with an Authenticode signature (Debian's
# osslsigncode), SHA-256, with the program's name:
#   scripts/sign.sh FILE...
# The certificate comes from the environment, never from the command line:
#   VELTRANE_SIGN_PFX            the PKCS#12 file (.pfx) holding the certificate, its chain and key
#   VELTRANE_SIGN_PASSWORD_FILE  a file whose content is the .pfx's password, or else
#   VELTRANE_SIGN_PASSWORD       the password itself (for a CI secret); neither: no password
#   VELTRANE_SIGN_TIMESTAMP      optional: an RFC 3161 time-stamp service, so that the signature
#                                stays valid after the certificate expires
# The password reaches osslsigncode on its standard input, so no process list shows it.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 FILE..." >&2
  exit 64
fi
pfx=${VELTRANE_SIGN_PFX:-}
if [ -z "$pfx" ]; then
  echo "sign: VELTRANE_SIGN_PFX names no certificate file" >&2
  exit 64
fi
if [ ! -r "$pfx" ]; then
  echo "sign: cannot read the certificate file '$pfx'" >&2
  exit 1
fi
if [ -n "${VELTRANE_SIGN_PASSWORD_FILE:-}" ] && [ ! -r "$VELTRANE_SIGN_PASSWORD_FILE" ]; then
  echo "sign: cannot read the password file '$VELTRANE_SIGN_PASSWORD_FILE'" >&2
  exit 1
fi
password() {
  if [ -n "${VELTRANE_SIGN_PASSWORD_FILE:-}" ]; then
    # The file's first line, as a password prompt would take it.
    head -n 1 "$VELTRANE_SIGN_PASSWORD_FILE" | tr -d '\r\n'
  else
    printf '%s' "${VELTRANE_SIGN_PASSWORD:-}"
  fi
}
timestamp=()
if [ -n "${VELTRANE_SIGN_TIMESTAMP:-}" ]; then
  timestamp=(-ts "$VELTRANE_SIGN_TIMESTAMP")
fi
for file in "$@"; do
  # Signed beside the file and renamed, so a failed signing leaves the unsigned file whole.
  signed="$file.signed"
  rm -f "$signed"
  if ! password | osslsigncode sign -pkcs12 "$pfx" -readpass - -h sha256 -n "Велтрейн" \
      "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null; then
    rm -f "$signed"
    echo "sign: signing '$file' failed" >&2
    exit 1
  fi
  mv -f "$signed" "$file"
done
