#!/usr/bin/env bash
# Timed headless runs of a level with the bot, printing their figures:
#   bench/level_bench.sh [SCENE] [BUILD_DIR]
# - seeds 1 to 10, 5 minutes each: whether the bot reached the boss's distance
#   (the boss came into view), the wall time and the median frame cost;
# - one 60-minute endless run: the live object count and the memory growth.
set -euo pipefail
scene=${1:-Jungle}
build=${2:-build}
quarn="$build/src/quarn"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
reached=0
for seed in 1 2 3 4 5 6 7 8 9 10; do
  rm -rf "$data/d"
  "$quarn" --headless --scene "$scene" --bot --seed "$seed" --seconds 300 --timing --data-dir "$data/d" \
    --events "$data/events" >/dev/null 2>"$data/err"
  timing=$(grep '"timing"' "$data/err" | tail -1)
  # The boss's distance is where the boss fight starts: the boss comes into view (the level then
  # goes on to the unlock scene and the menu, so the run's last summary is of another scene).
  at=$(grep -m1 '"type":"boss_in_view"' "$data/events" | sed 's/.*"time":\([0-9.]*\).*/\1/' || true)
  ok=no
  [ -n "$at" ] && ok=yes && reached=$((reached + 1))
  echo "seed $seed: reached boss distance: $ok${at:+ (at $at s)} $timing"
done
echo "reached the boss's distance in $reached of 10 runs"
rm -rf "$data/d"
"$quarn" --headless --scene "$scene" --endless --bot --seed 1 --seconds 3600 --timing --data-dir "$data/d" 2>&1 >/dev/null | grep '"timing"' | sed 's/^/60-minute endless run: /'
