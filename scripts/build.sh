#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DZEMBRIK_WERROR="$werror"
else
  cmake -S . -B build -DZEMBRIK_WERROR="$werror" > /dev/null
fi
cmake --build build
