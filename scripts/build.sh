#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
werror=OFF
ci=()
if [[ "${CI:-}" == "true" ]]; then
  werror=ON
  # Nobody debugs a CI build: without debug information it builds a third faster.
  ci=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
fi
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DZEMBRIK_WERROR="$werror" "${ci[@]}"
else
  cmake -S . -B build -DZEMBRIK_WERROR="$werror" > /dev/null
fi
cmake --build build -j "$(scripts/jobs)"
