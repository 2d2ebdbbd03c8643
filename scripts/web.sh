#!/usr/bin/env bash
# The game in a browser: sets up (scripts/web-setup.sh), builds the libraries once into a
# cache (scripts/web-deps.sh), builds the page into build-web/ with Emscripten and serves it
# at http://127.0.0.1:8080/ (QUARN_WEB_PORT) until stopped.
#   scripts/web.sh --build   set up and build only
#   scripts/web.sh --test    build, then the browser test: headless Chromium plays the page
#                            (tests/web/browser-test.js); its screenshots, console and figures
#                            go to build-web/browser-test/
# QUARN_JOBS sets the parallel compile jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=serve
case "${1:-}" in
  "") ;;
  --build) mode=build ;;
  --test) mode=test ;;
  *) echo "usage: scripts/web.sh [--build | --test]" >&2; exit 2 ;;
esac
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
export QUARN_JOBS=$jobs
# Debian's emcc needs Debian's node modules (acorn) even when node comes from elsewhere.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

if [ "$mode" = test ]; then scripts/web-setup.sh --browser; else scripts/web-setup.sh; fi
prefix=$(scripts/web-deps.sh | tail -1)
# Only the libraries of the prefix: not the host's .pc files, nor Emscripten's own SDL2 package.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" > build-web.configure.log 2>&1 || { cat build-web.configure.log; exit 1; }
cmake --build build-web -j "$jobs"
page=build-web/page
echo "The page: $page ($(du -sh "$page" | cut -f1))"
[ "$mode" = build ] && exit 0

# A free port for the test (so that it runs beside a served page), 8080 to serve.
port=${QUARN_WEB_PORT:-8080}
if [ "$mode" = test ]; then
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
fi
if [ "$mode" = serve ]; then
  echo "Serving the game at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
fi

# The browser test: puppeteer-core from npm into the cache (it uses Debian's Chromium and
# downloads no browser), the page on a local server while it runs.
cache=${QUARN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarn-web}
node_dir="$cache/node"
if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent puppeteer-core@24 > /dev/null)
fi
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" > build-web/server.log 2>&1 &
server=$!
trap 'kill "$server" 2> /dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2> /dev/null && break
  sleep 0.1
done
# With the native window build there (build/src/quarn) and a virtual X display (xvfb-run), the
# test also times the same frames natively and compares.
native=""
[ -x build/src/quarn ] && command -v xvfb-run > /dev/null && native=$PWD/build/src/quarn
QUARN_NATIVE=$native NODE_PATH="$node_dir/node_modules" node tests/web/browser-test.js "http://127.0.0.1:$port/index.html" build-web/browser-test
