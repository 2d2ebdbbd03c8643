#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Arguments go to quarn.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# Until the level-select menu exists, the game starts in the Jungle.
if [ $# -eq 0 ]; then set -- --scene Jungle; fi
exec build/src/quarn "$@"
