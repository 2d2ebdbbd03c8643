#!/usr/bin/env bash
# How fair each level is to a person: headless runs with the bot in its human mode
# (a person's sight, reaction time, slips of timing and missed taps), printing a table:
#   scripts/fairness.sh [--plain] [BUILD_DIR] [SEEDS]      (SEEDS: how many, from 1; default 20)
# (--plain: the same table for the plain bot, to compare.)
#
# For every level of the build list that is there (a scene with a level manager): one run per
# seed from a fresh data folder. A run is what the game gives a player: the first life and,
# after the first death, the one respawn it offers (which the bot takes); it ends at the
# second death or when the boss is beaten. Columns:
#   reached, beaten  the share of runs that reach the boss (its fight begins: the health bar
#                    shows) and that beat it, on the first life and (after the slash) with the
#                    respawn;
#   median x         the median distance at death, over every death;
#   causes           the three causes that kill most, with their share of every death (a fall
#                    is named after the piece it began from).
# The Tutorial has no boss: its share of runs that finish it stands in the "beaten" column.
# Under the table, each level against the targets: the boss reached on the first life in at
# least 50 % of the runs and beaten in at least 30 %, no one cause more than 40 % of the
# deaths; and the things the fairness watch saw coming at the runner unseen or too late (none
# is the target). The exit status is 1 if a level misses a target.
# The runs go four at a time; a run of a minute of game time takes well under a second.
set -euo pipefail
cd "$(dirname "$0")/.."
botargs="--bot human"
if [ "${1:-}" = --plain ]; then
  botargs="--bot"
  shift
fi
build=${1:-build}
seeds=${2:-20}
quarn="$build/src/quarn"
case "$quarn" in /*) ;; *) quarn="$PWD/$quarn" ;; esac
[ -x "$quarn" ] || { echo "fairness.sh: no $quarn (build first: scripts/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit=480 # seconds of game time: the boss is reached in about three minutes of running

# The levels: the build list's scenes with a level manager, in the build list's order.
levels=()
for scene in $(grep -o '"[A-Za-z0-9_]*"' assets/build.json | tr -d '"' | grep -v '^scenes$'); do
  file="assets/scenes/$scene.json"
  [ -f "$file" ] && grep -q '"type": *"LevelManager"' "$file" && levels+=("$scene")
done

run_one() { # scene seed
  local scene=$1 seed=$2 dir="$work/$1-$2"
  mkdir -p "$dir"
  # shellcheck disable=SC2086 # the bot's arguments are words
  "$quarn" --headless --assets "$assets" --scene "$scene" $botargs --check-fairness --seed "$seed" --seconds "$limit" \
    --data-dir "$dir/data" --events "$dir/events.jsonl" >/dev/null 2>"$dir/err" || echo "run failed" >>"$dir/err"
}
export -f run_one
assets="$PWD/assets" # the levels of this tree, whatever tree the binary was built from
export quarn work limit botargs assets
for scene in "${levels[@]}"; do
  for seed in $(seq 1 "$seeds"); do echo "$scene $seed"; done
done | xargs -P 4 -n 2 bash -c 'run_one "$0" "$1"'

# Of one run's event log: a line "run reached1 beaten1 reached beaten unfair", and a line
# "death x cause" for each death.
summarise() { # scene events.jsonl
  awk -v level="$1" '
    function field(name,   m) {
      if (match($0, "\"" name "\":\"[^\"]*\"")) { m = substr($0, RSTART, RLENGTH); sub("^\"" name "\":\"", "", m); sub("\"$", "", m); return m }
      if (match($0, "\"" name "\":[-0-9.e+]+")) { m = substr($0, RSTART, RLENGTH); sub("^\"" name "\":", "", m); return m }
      return ""
    }
    /"type":"scene_load"/ { scene = field("scene"); if (scene != level && loaded) done = 1; loaded = 1 }
    /"type":"unfair"/ && scene == level && !done { unfair++ }
    done { next }
    /"type":"boss_active"/ { reached = 1; if (!deaths) reached1 = 1 }
    /"type":"boss_death"/ || (/"type":"tutorial_prompt"/ && /"end":true/) { beaten = 1; if (!deaths) beaten1 = 1; done = 1 }
    /"type":"player_dying"/ {
      cause = field("cause")
      if (cause == "Bottom Destroyer") cause = "fall (" field("piece") ")"
      if (cause == "") cause = "unknown"
      gsub(/ /, "_", cause)
      printf "death %s %s\n", field("x"), cause
      if (++deaths == 2) done = 1
    }
    END { printf "run %d %d %d %d %d\n", reached1, beaten1, reached, beaten, unfair }
  ' "$2"
}

median() { sort -g | awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) printf "%.0f\n", a[(NR + 1) / 2]; else printf "%.0f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
pct() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%d%%", b ? 100 * a / b : 0 }'; }
ok() { [ "$1" = 1 ] && echo "met" || echo "MISSED"; }

echo "$botargs, seeds 1 to $seeds: a run is the first life and the one respawn the game offers"
printf "%-9s %4s %11s %11s %8s %6s  %s\n" "level" "runs" "reached" "beaten" "median x" "deaths" "causes of death (share of the deaths)"
verdicts=()
for scene in "${levels[@]}"; do
  out="$work/$scene.summary"
  : >"$out"
  for seed in $(seq 1 "$seeds"); do
    dir="$work/$scene-$seed"
    if [ -s "$dir/err" ] && grep -q "run failed" "$dir/err"; then
      echo "fairness.sh: $scene seed $seed: $(head -1 "$dir/err")" >&2
    fi
    summarise "$scene" "$dir/events.jsonl" >>"$out"
  done
  read -r runs r1 b1 r b unfair < <(awk '$1 == "run" { n++; r1 += $2; b1 += $3; r += $4; b += $5; u += $6 }
    END { print n + 0, r1 + 0, b1 + 0, r + 0, b + 0, u + 0 }' "$out")
  deaths=$(awk '$1 == "death" { n++ } END { print n + 0 }' "$out")
  falls=$(awk '$1 == "death" && $3 ~ /^fall/ { n++ } END { print n + 0 }' "$out")
  med=$(awk '$1 == "death" { print $2 }' "$out" | median)
  ranked=$(awk '$1 == "death" { print $3 }' "$out" | sort | uniq -c | sort -k1,1nr -k2,2)
  causes=$(head -3 <<<"$ranked" | awk -v d="$deaths" 'NF { gsub(/_/, " ", $2); printf "%s%s %d%%", (NR > 1 ? ", " : ""), $2, 100 * $1 / d }')
  top=$(head -1 <<<"$ranked" | awk '{ print $1 + 0 }')
  if [ "$scene" = Tutorial ]; then
    printf "%-9s %4d %11s %11s %8s %6d  %s\n" "$scene" "$runs" "-" "$(pct "$b1" "$runs")/$(pct "$b" "$runs")" "$med" "$deaths" "${causes:--}"
    verdicts+=("$scene: finished on the first life in $(pct "$b1" "$runs") of the runs; unfair sightings: $unfair")
    continue
  fi
  printf "%-9s %4d %11s %11s %8s %6d  %s\n" "$scene" "$runs" "$(pct "$r1" "$runs")/$(pct "$r" "$runs")" \
    "$(pct "$b1" "$runs")/$(pct "$b" "$runs")" "$med" "$deaths" "${causes:--}"
  reach=$(awk -v a="$r1" -v n="$runs" 'BEGIN { print (2 * a >= n) ? 1 : 0 }')
  beat=$(awk -v a="$b1" -v n="$runs" 'BEGIN { print (10 * a >= 3 * n) ? 1 : 0 }')
  spread=$(awk -v t="${top:-0}" -v d="$deaths" 'BEGIN { print (d == 0 || 10 * t <= 4 * d) ? 1 : 0 }')
  verdicts+=("$scene: boss reached >= 50%: $(ok "$reach"); beaten >= 30%: $(ok "$beat"); no cause > 40% of the deaths: \
$(ok "$spread") (the most: ${top:-0} of $deaths; falls: $falls); unfair sightings: $unfair")
done
for s in Jungle Desert Ocean; do
  printf '%s\n' "${levels[@]}" | grep -qx "$s" || verdicts+=("$s: not in this build")
done
echo
printf '%s\n' "${verdicts[@]}"
! printf '%s\n' "${verdicts[@]}" | grep -Eq 'MISSED|unfair sightings: [1-9]'
