#!/usr/bin/env bash
# Smoke runs of the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer):
# each one runs for VELTRANE_FUZZ_SECONDS (default 30) from its seeds. A crash fails the run
# and leaves the input in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${VELTRANE_FUZZ_SECONDS:-30}"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j"${VELTRANE_JOBS:-2}"

pngsuite="$(cd .. && pwd)/shared/testdata/pngsuite/png"
mkdir -p build/fuzz/findings
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" | sed 's/^fuzz_//')
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  if [ "$name" = decode_import ] && [ -d "$pngsuite" ]; then seeds+=("$pngsuite"); fi
  echo "fuzz: $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="build/fuzz/findings/$name-" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 \
    | grep -E '^(stat::number_of_executed_units|stat::new_units_added|==[0-9]+==ERROR|SUMMARY)' || true
  if ls "build/fuzz/findings/$name-"* >/dev/null 2>&1; then
    echo "fuzz: $name found a failing input:" build/fuzz/findings/"$name"-*
    exit 1
  fi
done
