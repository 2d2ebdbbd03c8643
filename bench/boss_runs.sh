# The boss runs the level benches share (sourced, with `quarn`, `save` and `work` set):
#   boss_runs LEVEL [PROGRESS_JSON]
# Seeds 1 to 10, 8 minutes of game time each from the start of LEVEL, from a data folder that
# holds PROGRESS_JSON (or none): for each, whether the bot reached the boss (it came into the
# camera's view) and beat it, when (game time from the level's start), how many times the runner
# died before the boss did, and the wall time. Sets `limit`, `reached` and `beaten`.
# A player who reaches a level has finished the tutorial and beaten no boss yet.
new_player='{"levelData": [{"key": "Jungle", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0},
  {"key": "Ocean", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0},
  {"key": "Desert", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0}],
  "tutorialComplete": true, "powerups": 0, "version": 3}'

time_of() { grep -m1 "$1" "$2" | sed 's/.*"time":\([0-9.]*\).*/\1/' || true; }

boss_runs() {
  local level=$1 progress=${2:-} seed data events start wall from seen death deaths r b seenAt deathAt
  limit=480
  reached=0
  beaten=0
  for seed in 1 2 3 4 5 6 7 8 9 10; do
    data="$work/d$seed"
    events="$work/e$seed.jsonl"
    mkdir -p "$data"
    [ -n "$progress" ] && "$save" write "$data/quarndata.dat" <<<"$progress"
    start=$(date +%s.%N)
    "$quarn" --headless --scene "$level" --bot --seed "$seed" --seconds "$limit" --data-dir "$data" \
      --events "$events" >/dev/null 2>"$work/err$seed" || true
    wall=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
    from=$(time_of "\"type\":\"scene_load\",\"scene\":\"$level\"" "$events")
    seen=$(time_of '"type":"boss_in_view"' "$events")
    death=$(time_of '"type":"boss_death"' "$events")
    deaths=$(awk -v d="${death:-1e9}" -F'"time":' '/"type":"death"/ { split($2, t, ","); if (t[1] + 0 < d + 0) n++ } END { print n + 0 }' "$events")
    r=no; b=no; seenAt=-; deathAt=-
    if [ -n "$seen" ]; then
      seenAt=$(awk -v t="$seen" -v l="${from:-0}" 'BEGIN { printf "%.1f", t - l }')
      awk -v a="$seenAt" -v m="$limit" 'BEGIN { exit !(a <= m) }' && r=yes && reached=$((reached + 1))
    fi
    if [ -n "$death" ]; then
      deathAt=$(awk -v t="$death" -v l="${from:-0}" 'BEGIN { printf "%.1f", t - l }')
      awk -v a="$deathAt" -v m="$limit" 'BEGIN { exit !(a <= m) }' && b=yes && beaten=$((beaten + 1))
    fi
    echo "seed $seed: boss reached: $r (at $seenAt s), beaten: $b (at $deathAt s of game time), runner deaths before: $deaths, wall ${wall} s"
  done
}
