#!/usr/bin/env bash
# Timed headless runs of the Desert with the bot, printing their figures:
#   bench/desert_bench.sh [BUILD_DIR]
# - seeds 1 to 10, each from a data folder whose tutorial is complete, 8 minutes of game time
#   from the start of the level: whether the bot reached the boss (it came into view) and beat
#   it, when (game time from the level's start), how many times the runner died, and the wall
#   time. The target: the boss reached in at least 8 of the 10 runs and beaten in at least 8,
#   each within 8 minutes of game time;
# - 5 minutes of bot play from the Desert's start (the boss, then the scenes that follow it):
#   the wall time (target: at most 0.5 s) and the median frame cost;
# - a 60-minute endless run with the bot that starts in the Desert and goes on through the
#   scenes that follow (the boss's unlock scene, the menu, the next level): the live objects
#   and the memory growth after the first minute (target: at most 2 MB).
# The exit status says whether every target was met.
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
ok=true
time_of() { grep -m1 "\"type\":\"$1\"" "$2" | sed 's/.*"time":\([0-9.]*\).*/\1/' || true; }
reached=0
beaten=0
for seed in 1 2 3 4 5 6 7 8 9 10; do
  data="$work/d$seed"
  mkdir -p "$data"
  "$save" write "$data/quarndata.dat" <<<"$progress"
  events="$work/e$seed.jsonl"
  start=$(date +%s.%N)
  "$quarn" --headless --scene Desert --bot --seed "$seed" --seconds "$limit" --data-dir "$data" --events "$events" \
    >/dev/null 2>"$work/err$seed" || true
  wall=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  level=$(grep -m1 '"type":"scene_load","scene":"Desert"' "$events" | sed 's/.*"time":\([0-9.]*\).*/\1/')
  seen=$(time_of boss_in_view "$events")
  death=$(time_of boss_death "$events")
  # the runner's deaths in the Desert, before its scene was left
  left=$(grep -n '"type":"scene_load"' "$events" | sed -n 2p | cut -d: -f1 || true)
  if [ -n "$left" ]; then deaths=$(head -n "$left" "$events" | grep -c '"type":"death"' || true); else deaths=$(grep -c '"type":"death"' "$events" || true); fi
  at() { awk -v t="$1" -v l="$level" 'BEGIN { printf "%.1f", t - l }'; }
  within() { awk -v a="$1" -v m="$limit" 'BEGIN { print (a <= m) ? "yes" : "no" }'; }
  r=no; b=no; seenAt=-; deathAt=-
  if [ -n "$seen" ]; then seenAt=$(at "$seen"); r=$(within "$seenAt"); fi
  if [ -n "$death" ]; then deathAt=$(at "$death"); b=$(within "$deathAt"); fi
  [ "$r" = yes ] && reached=$((reached + 1))
  [ "$b" = yes ] && beaten=$((beaten + 1))
  echo "seed $seed: boss reached: $r (at $seenAt s), beaten: $b (at $deathAt s of game time), runner deaths: $deaths, wall ${wall} s"
done
echo "the bot reached the Desert boss in $reached of 10 runs and beat it in $beaten, each within $limit s of game time (target: 8 and 8)"
[ "$reached" -ge 8 ] && [ "$beaten" -ge 8 ] || ok=false

# a player in the Desert has finished the tutorial: after the boss the run goes on through the
# unlock scene and the menu into the next level, as a player's would
rm -rf "$work/d"
mkdir -p "$work/d"
"$save" write "$work/d/quarndata.dat" <<<"$progress"
"$quarn" --headless --scene Desert --bot --seed 1 --seconds 300 --timing --data-dir "$work/d" 2>"$work/t5" >/dev/null
t5=$(grep '"timing"' "$work/t5" | tail -1)
echo "5 minutes of bot play: $t5"
wall5=$(sed 's/.*"wallSeconds":\([0-9.]*\).*/\1/' <<<"$t5")
echo "  wall time ${wall5} s (target: at most 0.5 s)"
awk -v w="$wall5" 'BEGIN { exit !(w <= 0.5) }' || ok=false

rm -rf "$work/d"
"$quarn" --headless --scene Desert --endless --bot --seed 1 --seconds 3600 --timing --summary --data-dir "$work/d" \
  --events "$work/soak.jsonl" 2>"$work/t60" >"$work/s60"
t60=$(grep '"timing"' "$work/t60" | tail -1)
echo "60-minute endless run from the Desert: $t60"
echo "  scenes it went through: $(grep -o '"type":"scene_load","scene":"[A-Za-z_]*"' "$work/soak.jsonl" | sed 's/.*"scene":"//;s/"//' | uniq -c | tr -s ' ' | tr '\n' ',' | sed 's/,$//')"
echo "  at the end: $(cat "$work/s60")"
after=$(sed 's/.*"rssAfterMinuteMB":\([0-9.]*\).*/\1/' <<<"$t60")
end=$(sed 's/.*"rssEndMB":\([0-9.]*\).*/\1/' <<<"$t60")
growth=$(awk -v a="$after" -v e="$end" 'BEGIN { printf "%.1f", e - a }')
echo "  memory growth after the first minute: ${growth} MB (target: at most 2 MB)"
awk -v g="$growth" 'BEGIN { exit !(g <= 2.0) }' || ok=false
$ok
