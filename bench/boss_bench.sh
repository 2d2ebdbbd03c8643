#!/usr/bin/env bash
# Timed headless runs of the Jungle with the bot, printing how it fares against the boss:
#   bench/boss_bench.sh [BUILD_DIR]
# Seeds 1 to 10, each from a data folder whose tutorial is complete, 8 minutes of game time
# from the start of the level: whether the bot beat the boss, when (game time from the level's
# start), how many times the runner died, and the wall time. The target: the boss beaten in at
# least 8 of the 10 runs; the exit status says whether it was met.
set -euo pipefail
build=${1:-build}
quarn="$build/src/quarn"
save="$build/src/quarn-save"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/boss_runs.sh"
boss_runs Jungle "$new_player"
echo "the bot beat the Jungle boss in $beaten of 10 runs, each within $limit s of game time from the start of the level (target: 8)"
[ "$beaten" -ge 8 ]
