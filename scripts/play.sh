#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Arguments go to quarn.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/src/quarn "$@"
