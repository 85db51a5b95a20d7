#!/usr/bin/env bash
# Smoke runs of the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer,
# every report fatal): each fuzz/<name>_fuzz.cpp runs as build/fuzz/fuzz/fuzz_<name> for
# VELTRANE_FUZZ_SECONDS (default 30) from its seeds. A crash, a sanitizer report, a fuzzer
# that does not start or runs nothing, or no fuzzer at all fails the stage; a failing input
# is left in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${VELTRANE_FUZZ_SECONDS:-30}"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j"${VELTRANE_JOBS:-2}"

shopt -s nullglob
sources=(fuzz/*_fuzz.cpp)
shopt -u nullglob
if [ ${#sources[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in fuzz/" >&2
  exit 1
fi

pngsuite="$(cd .. && pwd)/shared/testdata/pngsuite/png"
mkdir -p build/fuzz/findings
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
for source in "${sources[@]}"; do
  name=$(basename "$source" _fuzz.cpp)
  fuzzer="build/fuzz/fuzz/fuzz_$name"
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: $fuzzer was not built" >&2
    exit 1
  fi
  corpus="build/fuzz/corpus/$name"
  log="build/fuzz/$name.log"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  if [ "$name" = decode_import ] && [ -d "$pngsuite" ]; then seeds+=("$pngsuite"); fi
  echo "fuzz: $name for ${seconds}s"
  status=0
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="build/fuzz/findings/$name-" -print_final_stats=1 "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" || true
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ "$status" -ne 0 ] || grep -qE 'runtime error:|==[0-9]+==(ERROR|WARNING)|^SUMMARY: ' "$log" ||
     [ -z "$executed" ] || [ "$executed" -eq 0 ]; then
    echo "fuzz: $name failed (exit status $status, ${executed:-no} inputs run); log: $log" >&2
    tail -n 40 "$log" >&2
    ls build/fuzz/findings/"$name"-* 2>/dev/null >&2 || true
    exit 1
  fi
done
