#!/usr/bin/env bash
# Builds into build/ (or build-sanitize/ with QUARN_SANITIZE=1, or build-clang/ with
# QUARN_CLANG=1: clang++, warnings as errors, no benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
if [ "${QUARN_SANITIZE:-0}" = 1 ]; then
  dir=build-sanitize
  # Lightly optimised, with line tables for the reports' stack traces: half the compile time of
  # -O2 -g, and the suite still runs in well under a minute.
  flags+=(-DQUARN_SANITIZE=ON -DQUARN_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
  type=RelWithDebInfo
elif [ "${QUARN_CLANG:-0}" = 1 ]; then
  dir=build-clang
  flags+=(-DCMAKE_CXX_COMPILER=clang++ -DQUARN_WERROR=ON -DQUARN_BENCH=OFF)
fi
# Release is -O2 without debug info (a quarter less compile time than with it); for a debugger,
# QUARN_BUILD_TYPE=RelWithDebInfo.
type=${type:-${QUARN_BUILD_TYPE:-Release}}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" "${flags[@]}" -DCMAKE_BUILD_TYPE="$type" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs"
