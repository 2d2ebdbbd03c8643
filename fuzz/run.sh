#!/bin/sh
# Builds one of the libFuzzer targets with clang and runs it.
#   fuzz/run.sh [TARGET] [SECONDS] [LIBFUZZER_OPTION...]
#     TARGET   nrbf (the save-file reader; the default), scene, settings or achievements
#              (the JSON reader with the input read as a scene, settings.json or achievements.json)
#     SECONDS  how long to run (default 120)
#     options  passed on to libFuzzer as they stand, e.g. -workers=8 -jobs=8
#   FUZZ_BUILD: the build folder (default build/fuzz); FUZZ_MAX_LEN: the longest input (default 8192).
# The fuzzer's corpus grows in FUZZ_BUILD/corpus-TARGET, seeded from fuzz/corpus/TARGET (and
# the shipped scenes, templates and save fixtures). Inputs that crash it are written to
# FUZZ_BUILD/crashes; keep them as test cases (tests/persistence/fuzz-regressions/ for the save
# reader, tests/platform/json-regressions/ for the JSON readers: the tests read every file there).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
target=nrbf
case "${1:-}" in
nrbf | scene | settings | achievements) target=$1; shift ;;
esac
seconds=120
case "${1:-}" in
'' | -*) ;;
*) seconds=$1; shift ;;
esac
build=${FUZZ_BUILD:-$root/build/fuzz}
cxx=${CXX_FUZZ:-clang++-14}
command -v "$cxx" >/dev/null 2>&1 || cxx=clang++
mkdir -p "$build/corpus-$target" "$build/crashes" "$build/logs-$target"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARN_FUZZ=ON -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF >/dev/null
cmake --build "$build" --target "${target}_reader_fuzz" -j "${FUZZ_BUILD_JOBS:-6}"
seeds="$here/corpus/$target"
dict="$here/json.dict"
case $target in
nrbf) seeds="$seeds $root/tests/persistence/fixtures"; dict="$here/nrbf.dict" ;;
scene) seeds="$seeds $root/assets/scenes $root/assets/templates" ;;
esac
# The readers must never take long on one input; -timeout catches a hang, -rss_limit_mb a
# runaway allocation. Workers write their logs into logs-TARGET.
cd "$build/logs-$target"
# shellcheck disable=SC2086 # the seed folders are words
exec "$build/fuzz/${target}_reader_fuzz" "$build/corpus-$target" $seeds \
    -dict="$dict" -max_len="${FUZZ_MAX_LEN:-8192}" -timeout=10 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -artifact_prefix="$build/crashes/$target-" -print_final_stats=1 "$@"
