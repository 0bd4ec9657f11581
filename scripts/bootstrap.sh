#!/usr/bin/env bash
# Installs the Debian packages Quillmere needs to build and test.
# Idempotent: apt-get runs only when something is missing.
#   scripts/bootstrap.sh          build and test packages
#   scripts/bootstrap.sh --fuzz   also clang 16 with libFuzzer
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libicu-dev icu-devtools libssl-dev zlib1g-dev
  python3 python3-html5lib
)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang-16 libclang-rt-16-dev)
fi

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
