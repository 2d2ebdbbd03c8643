#!/bin/sh
# Builds the save-file reader's libFuzzer target with clang and runs it.
#   fuzz/run.sh [SECONDS] [BUILD_DIR]     (defaults: 120 seconds, build/fuzz; FUZZ_MAX_LEN=8192)
# Inputs that crash it are written to BUILD_DIR/crashes; keep them as test cases in
# tests/persistence/fuzz-regressions/ (the tests read every file there).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-120}
build=${2:-$root/build/fuzz}
cxx=${CXX_FUZZ:-clang++-14}
command -v "$cxx" >/dev/null 2>&1 || cxx=clang++
mkdir -p "$build/corpus" "$build/crashes"
"$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I "$root/src" \
    "$root/src/persistence/Nrbf.cpp" "$root/src/persistence/SaveFormat.cpp" "$here/nrbf_reader_fuzz.cpp" \
    -o "$build/nrbf_reader_fuzz"
# The reader must never take long on one input; -timeout catches a hang, -rss_limit_mb a runaway allocation.
exec "$build/nrbf_reader_fuzz" "$build/corpus" "$here/corpus" \
    -dict="$here/nrbf.dict" -max_len="${FUZZ_MAX_LEN:-8192}" -timeout=5 -rss_limit_mb=512 \
    -max_total_time="$seconds" -artifact_prefix="$build/crashes/" -print_final_stats=1
