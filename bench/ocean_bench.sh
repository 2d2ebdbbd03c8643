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
limit=480
reached=0
beaten=0
timeof() { grep -m1 "\"type\":\"$1\"" "$2" | sed 's/.*"time":\([0-9.]*\).*/\1/' || true; }
for seed in 1 2 3 4 5 6 7 8 9 10; do
  data="$work/d$seed"
  events="$work/e$seed.jsonl"
  start=$(date +%s.%N)
  "$quarn" --headless --scene Ocean --bot --seed "$seed" --seconds "$limit" --data-dir "$data" \
    --events "$events" >/dev/null 2>"$work/err$seed" || true
  wall=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  view=$(timeof boss_in_view "$events")
  death=$(timeof boss_death "$events")
  deaths=$(awk -v d="${death:-1e9}" -F'"time":' '/"type":"death"/ { split($2, t, ","); if (t[1] + 0 < d + 0) n++ } END { print n + 0 }' "$events")
  r=no; b=no
  if [ -n "$view" ] && awk -v a="$view" -v m="$limit" 'BEGIN { exit !(a <= m) }'; then r=yes; reached=$((reached + 1)); fi
  if [ -n "$death" ] && awk -v a="$death" -v m="$limit" 'BEGIN { exit !(a <= m) }'; then b=yes; beaten=$((beaten + 1)); fi
  echo "seed $seed: boss reached: $r (at ${view:--} s), beaten: $b (at ${death:--} s of game time), runner deaths before: $deaths, wall ${wall} s"
done
echo "the bot reached the Ocean boss in $reached of 10 runs and beat it in $beaten, each within $limit s of game time (targets: 8 and 8)"
[ "$reached" -ge 8 ] && [ "$beaten" -ge 8 ]
