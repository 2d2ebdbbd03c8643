#!/usr/bin/env bash
# The whole game from its first start, played by the bot, over ten seeds:
#   bench/campaign_bench.sh [BUILD_DIR] [SECONDS]
# Each run starts from an empty data folder with no --scene (the menu, which sends a new player
# to the tutorial) and lasts SECONDS of real time (default 2400, 40 minutes; headless, game time
# follows it while nothing slows the game). Printed per seed: whether the tutorial was completed,
# the game time at which each level's boss was beaten, and what `quarn-save show` then reads; the
# target: all three bosses beaten and recorded in at least 8 of the 10 runs. The exit status says
# whether it was met. SEEDS="1 5" runs only those seeds.
set -euo pipefail
build=${1:-build}
limit=${2:-2400}
quarn="$build/src/quarn"
save="$build/src/quarn-save"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
done_all=0
runs=0
for seed in ${SEEDS:-1 2 3 4 5 6 7 8 9 10}; do
  runs=$((runs + 1))
  data="$work/d$seed"
  events="$work/e$seed.jsonl"
  start=$(date +%s.%N)
  "$quarn" --headless --bot --seed "$seed" --seconds "$limit" --data-dir "$data" --events "$events" >/dev/null 2>"$work/err$seed" || true
  wall=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
  tutorial=$(grep -q '"id":"achievement_completed_tutorial"' "$events" && echo yes || echo no)
  line="seed $seed: tutorial: $tutorial;"
  for boss in "Jungle Boss" "Desert Boss" "Ocean Boss"; do
    at=$(grep -m1 "\"type\":\"boss_death\",\"id\":\"$boss\"" "$events" | sed 's/.*"time":\([0-9.]*\).*/\1/' || true)
    line="$line ${boss%% *} beaten at ${at:--} s;"
  done
  shown=$("$save" show "$data/quarndata.dat" 2>/dev/null || true)
  defeated=$( (grep -o '"bossdefeated": true' <<<"$shown" || true) | wc -l)
  echo "$line save file: $defeated of 3 bosses defeated; wall ${wall} s"
  [ "$tutorial" = yes ] && [ "$defeated" -eq 3 ] && done_all=$((done_all + 1))
done
echo "the bot completed the tutorial and beat all three bosses in $done_all of $runs runs within $limit s (target: 8 of 10)"
[ "$done_all" -ge 8 ]
