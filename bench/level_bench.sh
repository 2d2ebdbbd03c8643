#!/usr/bin/env bash
# Timed headless runs of a level with the bot, printing their figures:
#   bench/level_bench.sh [SCENE] [BUILD_DIR]
# - seeds 1 to 10, 5 minutes each: whether the bot reached the boss's distance
#   (difficulty 1), the wall time and the median frame cost;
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
  out=$("$quarn" --headless --scene "$scene" --bot --seed "$seed" --seconds 300 --summary --timing --data-dir "$data/d" 2>"$data/err")
  timing=$(grep '"timing"' "$data/err" | tail -1)
  difficulty=$(sed -n 's/.*"difficulty":\([-0-9.]*\).*/\1/p' <<<"$out")
  best=$(grep -o '"difficulty":[-0-9.]*' <<<"$out" | head -1)
  ok=$(awk -v d="$difficulty" 'BEGIN { print (d >= 1.0) ? "yes" : "no" }')
  [ "$ok" = yes ] && reached=$((reached + 1))
  echo "seed $seed: reached boss distance: $ok ($best) $timing"
done
echo "reached the boss's distance in $reached of 10 runs"
rm -rf "$data/d"
"$quarn" --headless --scene "$scene" --endless --bot --seed 1 --seconds 3600 --timing --data-dir "$data/d" 2>&1 >/dev/null | grep '"timing"' | sed 's/^/60-minute endless run: /'
