#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Arguments go to quarn.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# Without arguments the game starts at the level-select menu (a new player goes to the tutorial first).
exec build/src/quarn "$@"
