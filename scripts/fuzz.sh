#!/usr/bin/env bash
# scripts/fuzz.sh TARGET SECONDS: runs one libFuzzer target for real, starting from
# its seed corpus; new inputs go to build/fuzz/corpus/TARGET (copy keepers by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -ne 2 ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1 seconds=$2
make fuzz >/dev/null
work=build/fuzz/corpus/$target
mkdir -p "$work"
seeds=fuzz/corpus/$target
[[ -d $seeds ]] || seeds=
exec "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 "$work" $seeds
