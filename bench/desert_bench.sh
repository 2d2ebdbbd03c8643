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
source "$(dirname "$0")/boss_runs.sh"
progress=$new_player
ok=true
boss_runs Desert "$progress"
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
