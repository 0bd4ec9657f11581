#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ for real (the fuzz preset: clang 16, ASan, UBSan).
#
#   scripts/fuzz.sh TARGET SECONDS
#       one target, starting from its seed corpus; new inputs go to build/fuzz/corpus/TARGET
#       (copy keepers by hand).
#   scripts/fuzz.sh --all SECONDS [--jobs N] [TARGET=SECONDS ...]
#       every target for SECONDS (or the time given to it by name), N at a time. An input
#       that crashes a target, trips a sanitizer, times out or runs out of memory is kept as
#       a new seed in fuzz/corpus/TARGET/, and the run fails.
#       Logs go to build/fuzz/logs/TARGET.log.
# The build uses JOBS cores as the Makefile does (default: every core); so do the --all runs
# unless --jobs says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  echo "       scripts/fuzz.sh --all SECONDS [--jobs N] [TARGET=SECONDS ...]" >&2
  exit 2
}

# Inputs slower than this, or a process above this size, count as failures.
input_timeout=25
rss_limit_mb=1536

# run_target TARGET SECONDS WORK_DIR ARTIFACT_PREFIX: one libFuzzer run from the seeds.
run_target() {
  local target=$1 seconds=$2 work=$3 artifacts=$4
  local seeds=fuzz/corpus/$target
  [[ -d $seeds ]] || seeds=
  mkdir -p "$work"
  "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$input_timeout" \
    -report_slow_units="$input_timeout" -rss_limit_mb="$rss_limit_mb" \
    -artifact_prefix="$artifacts" -print_final_stats=1 \
    "$work" $seeds
}

jobs=${JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || usage

if [[ ${1:-} != --all ]]; then
  [[ $# -eq 2 && $2 =~ ^[0-9]+$ ]] || usage
  make fuzz JOBS="$jobs" >/dev/null
  run_target "$1" "$2" "build/fuzz/corpus/$1" ./
  exit
fi

shift
[[ $# -ge 1 && $1 =~ ^[0-9]+$ ]] || usage
seconds=$1
shift
declare -A own_time=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --jobs)
      [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage
      jobs=$2
      shift 2
      ;;
    *=*)
      [[ ${1#*=} =~ ^[0-9]+$ ]] || usage
      own_time[${1%%=*}]=${1#*=}
      shift
      ;;
    *) usage ;;
  esac
done

make fuzz JOBS="$jobs" >/dev/null
targets=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  targets+=("$name")
done
for name in "${!own_time[@]}"; do
  [[ -x build/fuzz/fuzz/fuzz_$name ]] || { echo "fuzz.sh: no target $name" >&2; exit 2; }
done
# The longest runs start first, so that they do not finish last alone.
mapfile -t targets < <(for t in "${targets[@]}"; do echo "${own_time[$t]:-$seconds} $t"; done |
  sort -k1,1nr -k2 | cut -d' ' -f2)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz/logs
echo "fuzz.sh: ${#targets[@]} targets, $jobs at a time"
running=0
for target in "${targets[@]}"; do
  if [[ $running -ge $jobs ]]; then
    wait -n || true
    running=$((running - 1))
  fi
  mkdir -p "$scratch/$target"
  (run_target "$target" "${own_time[$target]:-$seconds}" "build/fuzz/corpus/$target" \
    "$scratch/$target/" >"build/fuzz/logs/$target.log" 2>&1 || true) &
  running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/logs/$target.log" |
    grep -o '[0-9]*$' || true)
  found=()
  for artifact in "$scratch/$target"/*; do
    [[ -f $artifact ]] || continue
    mkdir -p "fuzz/corpus/$target"
    cp "$artifact" "fuzz/corpus/$target/"
    found+=("fuzz/corpus/$target/$(basename "$artifact")")
  done
  if [[ ${#found[@]} -gt 0 ]]; then
    failed=1
    echo "FAIL $target: kept ${found[*]} (log: build/fuzz/logs/$target.log)"
  elif [[ -z $runs ]]; then
    failed=1
    echo "FAIL $target: ended without its statistics (log: build/fuzz/logs/$target.log)"
  else
    echo "ok   $target: $runs runs"
  fi
done
exit $failed
