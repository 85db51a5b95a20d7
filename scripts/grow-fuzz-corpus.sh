#!/usr/bin/env bash
# grow-fuzz-corpus.sh NAME [SECONDS]: runs build/asan/fuzz/fuzz_NAME for SECONDS (default 240)
# from its seeds and kept corpus, then rewrites fuzz/corpus/NAME as the fewest inputs that
# reach code the seeds do not (libFuzzer's merge, counting edges, not hit counts). The fuzz
# stage's short runs start from there. Commit the folder's change.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: grow-fuzz-corpus.sh NAME [SECONDS]" >&2
  exit 2
fi
name=$1 seconds=${2:-240}
fuzzer=build/asan/fuzz/fuzz_$name
if [ ! -x "$fuzzer" ]; then
  echo "grow-fuzz-corpus.sh: build $fuzzer first (cmake --build build/asan --target fuzz_$name)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds=()
[ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
pngsuite="$(scripts/shared-dir.sh)/testdata/pngsuite/png"
if [ "$name" = decode_import ] && [ -d "$pngsuite" ]; then seeds+=("$pngsuite"); fi
kept=()
[ -d "fuzz/corpus/$name" ] && kept+=("fuzz/corpus/$name")
mkdir -p "$work/grown" "$work/merged"
if ! "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$work/grown" "${seeds[@]}" "${kept[@]}" \
     >"$work/grow.log" 2>&1; then
  tail -n 40 "$work/grow.log" >&2
  echo "grow-fuzz-corpus.sh: fuzz_$name failed (a finding: run the fuzz stage)" >&2
  exit 1
fi
# The seeds go in first, so that only what reaches beyond them is added after them.
for dir in "${seeds[@]}"; do cp "$dir"/* "$work/merged/"; done
ls "$work/merged" >"$work/seeds.txt"
if ! "$fuzzer" -merge=1 -use_counters=0 -rss_limit_mb=2048 -timeout=10 "$work/merged" "$work/grown" "${kept[@]}" \
     >"$work/merge.log" 2>&1; then
  tail -n 20 "$work/merge.log" >&2
  echo "grow-fuzz-corpus.sh: the merge failed" >&2
  exit 1
fi
rm -rf "fuzz/corpus/$name"
mkdir -p "fuzz/corpus/$name"
comm -13 "$work/seeds.txt" <(ls "$work/merged") | while read -r file; do cp "$work/merged/$file" "fuzz/corpus/$name/"; done
count=$(find "fuzz/corpus/$name" -type f | wc -l)
rmdir --ignore-fail-on-non-empty "fuzz/corpus/$name"
echo "fuzz/corpus/$name: $count inputs beyond the seeds"
