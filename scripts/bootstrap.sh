#!/usr/bin/env bash
# Installs the Debian packages Quillmere needs to build and test, and the Node packages
# its tests run. Idempotent: apt-get and npm run only when something is missing.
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
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
if [[ ${#missing[@]} -ne 0 ]]; then
  echo "bootstrap: installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm comes with some builds of nodejs, which then conflict with Debian's npm package.
if ! command -v npm >/dev/null; then
  echo "bootstrap: installing npm"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends npm
fi

# Node packages the tests use, installed into their own folder from its checked-in
# package-lock.json (never globally); again only when the lock file changed.
for dir in ../mcp/sdk-client; do
  if [[ ! $dir/node_modules/.package-lock.json -nt $dir/package-lock.json ]]; then
    echo "bootstrap: npm ci in ${dir#../}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
