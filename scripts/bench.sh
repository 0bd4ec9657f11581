#!/usr/bin/env bash
# scripts/bench.sh [NAME...]: runs the benchmarks of the release build (all by default).
# Extra arguments after -- go to every benchmark (sizes, --benchmark_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
names=() args=()
while [[ $# -gt 0 ]]; do
  if [[ $1 == -- ]]; then shift; args=("$@"); break; fi
  names+=("$1"); shift
done
if [[ ${#names[@]} -eq 0 ]]; then
  for f in build/release/bench/*_bench; do names+=("$(basename "$f")"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  "build/release/bench/$n" "${args[@]}"
done
