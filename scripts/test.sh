#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (unit and end-to-end).
# QUARN_SANITIZE=1 runs it in the AddressSanitizer + UndefinedBehaviorSanitizer build,
# QUARN_CLANG=1 in the clang build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
dir=build
[ "${QUARN_SANITIZE:-0}" = 1 ] && dir=build-sanitize
[ "${QUARN_CLANG:-0}" = 1 ] && dir=build-clang
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
