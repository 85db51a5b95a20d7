# Sourced by the scripts that make one release file around a built program
# (make-installer.sh, make-deb.sh): their three arguments and the SHA256SUMS line.

# package_args NAME "$@": checks for PROGRAM VERSION OUTDIR, sets program (its full path),
# version and outdir (made, full path).
package_args() {
  local name=$1
  shift
  if [ $# -ne 3 ]; then
    echo "usage: $name PROGRAM VERSION OUTDIR" >&2
    exit 64
  fi
  program=$(realpath "$1")
  version=$2
  if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "$name: the version must be three numbers, not '$version'" >&2
    exit 1
  fi
  mkdir -p "$3"
  outdir=$(realpath "$3")
}

# record_sum OUTDIR FILE: puts FILE's line into OUTDIR/SHA256SUMS, replacing an older line for
# the same file and keeping the others.
record_sum() {
  local sums="$1/SHA256SUMS" line
  line=$(cd "$1" && sha256sum "$2")
  touch "$sums"
  { grep -v "  $2\$" "$sums" || true; echo "$line"; } > "$sums.tmp"
  mv -f "$sums.tmp" "$sums"
}
