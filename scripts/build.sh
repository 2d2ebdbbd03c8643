#!/usr/bin/env bash
# Builds into build/ (or build-sanitize/ with QUARN_SANITIZE=1, or build-clang/ with
# QUARN_CLANG=1: clang++, warnings as errors, no benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
if [ "${QUARN_SANITIZE:-0}" = 1 ]; then
  dir=build-sanitize
  flags+=(-DQUARN_SANITIZE=ON -DQUARN_BENCH=OFF) # optimised, with debug info, like the normal build
elif [ "${QUARN_CLANG:-0}" = 1 ]; then
  dir=build-clang
  flags+=(-DCMAKE_CXX_COMPILER=clang++ -DQUARN_WERROR=ON -DQUARN_BENCH=OFF)
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" "${flags[@]}" -DCMAKE_BUILD_TYPE="${QUARN_BUILD_TYPE:-RelWithDebInfo}" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs"
