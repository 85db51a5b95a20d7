#!/usr/bin/env bash
# Smoke runs of the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer,
# every report fatal): each fuzz/<name>_fuzz.cpp runs as build/asan/fuzz/fuzz_<name> for
# VELTRANE_FUZZ_SECONDS (default 10) from its seeds and its kept corpus, as many at once as
# VELTRANE_JOBS (2). The kept corpus, fuzz/corpus/<name>, is what long runs found beyond the
# seeds, merged down to the inputs that each reach something new: a short run starts where a
# long one ended instead of spending its time finding the same paths again.
# They come from the sanitizer build the ASan tests use, so the core is compiled once for
# both. A crash, a sanitizer report, a fuzzer that does not start or runs nothing, or no
# fuzzer at all fails the stage; a failing input is left in build/asan/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${VELTRANE_FUZZ_SECONDS:-10}"
jobs="${VELTRANE_JOBS:-2}"
build=build/asan

shopt -s nullglob
sources=(fuzz/*_fuzz.cpp)
shopt -u nullglob
if [ ${#sources[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in fuzz/" >&2
  exit 1
fi
names=()
for source in "${sources[@]}"; do names+=("$(basename "$source" _fuzz.cpp)"); done

cmake --preset asan >/dev/null
cmake --build "$build" -j"$jobs" --target "${names[@]/#/fuzz_}"

pngsuite="$(scripts/shared-dir.sh)/testdata/pngsuite/png"
mkdir -p "$build/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

# fuzz_one <name>: one smoke run; its verdict and the log's tail on failure.
fuzz_one() {
  local name=$1 fuzzer="$build/fuzz/fuzz_$1" corpus="$build/corpus/$1" log="$build/fuzz_$1.log"
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: $fuzzer was not built" >&2
    return 1
  fi
  mkdir -p "$corpus"
  local seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  if [ "$name" = decode_import ]; then
    [ -d "$pngsuite" ] || { echo "PngSuite missing: $pngsuite (set VELTRANE_SHARED)" >&2; return 1; }
    seeds+=("$pngsuite")
  fi
  # A finding of an earlier run would otherwise be named as this run's.
  rm -f "$build/findings/$name"-*
  local status=0
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build/findings/$name-" -print_final_stats=1 "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  local executed added
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  added=$(sed -n 's/^stat::new_units_added: *//p' "$log")
  if [ "$status" -ne 0 ] || grep -qE 'runtime error:|==[0-9]+==(ERROR|WARNING)|^SUMMARY: ' "$log" ||
     [ -z "$executed" ] || [ "$executed" -eq 0 ]; then
    echo "fuzz: $name failed (exit status $status, ${executed:-no} inputs run); log: $log" >&2
    tail -n 40 "$log" >&2
    local found=("$build/findings/$name"-*)
    if [ -e "${found[0]}" ]; then
      echo "fuzz: the input that failed: ${found[*]}" >&2
    else
      echo "fuzz: $name left no input in $build/findings/ (a report without a crash, or nothing run)" >&2
    fi
    return 1
  fi
  echo "fuzz: $name ran ${seconds}s: $executed inputs, $added new"
}

# At most $jobs at once; every run is waited for and any failure fails the stage.
failed=0
running=()
for name in "${names[@]}"; do
  if [ ${#running[@]} -ge "$jobs" ]; then
    wait "${running[0]}" || failed=1
    running=("${running[@]:1}")
  fi
  fuzz_one "$name" &
  running+=($!)
done
for pid in "${running[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
