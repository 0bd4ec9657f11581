#!/usr/bin/env bash
# Installs the Debian packages Quillmere needs to build and test.
# Idempotent: apt-get runs only when something is missing.
#   scripts/bootstrap.sh          build and test packages
#   scripts/bootstrap.sh --fuzz   also clang 16 with libFuzzer
# The packages are listed by area in scripts/packages/*.list (one or more names a
# line, # starts a comment); fuzz.list is read only with --fuzz.
set -euo pipefail
cd "$(dirname "$0")"

lists=()
for f in packages/*.list; do
  [[ $f == packages/fuzz.list && "${1:-}" != "--fuzz" ]] && continue
  lists+=("$f")
done
read -r -a packages <<<"$(sed -e 's/#.*//' "${lists[@]}" | tr '\n' ' ')"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "bootstrap: installing ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
