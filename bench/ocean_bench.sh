#!/usr/bin/env bash
# Timed headless runs of the Ocean with the bot, printing how it fares:
#   bench/ocean_bench.sh [BUILD_DIR]
# Seeds 1 to 10, each from an empty data folder, 8 minutes of game time from the start of the
# level: whether the bot reached the boss (the boss came into the camera's view) and beat it,
# when (game time from the level's start), how many times the runner died on the way, and the
# wall time. The targets: the boss reached in at least 8 of the 10 runs and beaten in at least
# 8, each within the 8 minutes; the exit status says whether both were met.
set -euo pipefail
build=${1:-build}
quarn="$build/src/quarn"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
save="$build/src/quarn-save"
source "$(dirname "$0")/boss_runs.sh"
boss_runs Ocean
echo "the bot reached the Ocean boss in $reached of 10 runs and beat it in $beaten, each within $limit s of game time (targets: 8 and 8)"
[ "$reached" -ge 8 ] && [ "$beaten" -ge 8 ]
