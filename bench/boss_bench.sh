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
progress='{"levelData": [{"key": "Jungle", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0},
  {"key": "Ocean", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0},
  {"key": "Desert", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0}],
  "tutorialComplete": true, "powerups": 0, "version": 3}'
limit=480
beaten=0
for seed in 1 2 3 4 5 6 7 8 9 10; do
  data="$work/d$seed"
  mkdir -p "$data"
  "$save" write "$data/quarndata.dat" <<<"$progress"
  start=$(date +%s.%N)
  "$quarn" --headless --scene Jungle --bot --seed "$seed" --seconds "$limit" --data-dir "$data" \
    --events "$work/e$seed.jsonl" >/dev/null 2>"$work/err$seed" || true
  wall=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  events="$work/e$seed.jsonl"
  level=$(grep -m1 '"type":"scene_load","scene":"Jungle"' "$events" | sed 's/.*"time":\([0-9.]*\).*/\1/')
  death=$(grep -m1 '"type":"boss_death"' "$events" | sed 's/.*"time":\([0-9.]*\).*/\1/' || true)
  # The runner's deaths on the way to the boss's (or in the whole run, if the boss stood).
  deaths=$(awk -v d="${death:-1e9}" -F'"time":' '/"type":"death"/ { split($2, t, ","); if (t[1] + 0 < d + 0) n++ } END { print n + 0 }' "$events")
  if [ -n "$death" ]; then
    at=$(awk -v d="$death" -v l="$level" 'BEGIN { printf "%.1f", d - l }')
    ok=$(awk -v a="$at" -v m="$limit" 'BEGIN { print (a <= m) ? "yes" : "no" }')
  else
    at="-"
    ok=no
  fi
  [ "$ok" = yes ] && beaten=$((beaten + 1))
  echo "seed $seed: boss beaten: $ok (at ${at} s of game time), runner deaths before: $deaths, wall ${wall} s"
done
echo "the bot beat the Jungle boss in $beaten of 10 runs, each within $limit s of game time from the start of the level (target: 8)"
[ "$beaten" -ge 8 ]
