#!/usr/bin/env bash
# Builds the libraries of the web build with Debian's Emscripten from Debian's source packages
# (SDL2, SDL2_ttf with FreeType, SDL2_image with SVG alone, Box2D, libpng, zlib and the
# nlohmann/json headers) into a cache folder named after their versions, the Emscripten
# version and this script, and prints that folder's install prefix as its last line. A second
# run with the same versions builds nothing.
#   QUARN_WEB_CACHE  the cache (default: ~/.cache/quarn-web)
#   QUARN_JOBS       parallel compile jobs (default: the number of cores)
# Needs scripts/web-setup.sh to have run (emcc, dpkg-source, the deb-src entry).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${QUARN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarn-web}
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Debian's emcc needs Debian's node modules (acorn) even when node comes from elsewhere.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
log() { echo "web-deps: $*" >&2; }

sources=(libsdl2 libsdl2-ttf libsdl2-image freetype box2d libpng1.6 zlib nlohmann-json3)

# The versions apt would fetch (read from its lists: no download), with the compiler and this
# script, name the cache folder.
dscs=$(apt-get source --print-uris -qq "${sources[@]}" 2>/dev/null | grep -o "[^/' ]*\.dsc'" | tr -d "'" | sed 's/%2b/+/g; s/%7e/~/g' | sort)
[ "$(wc -l <<< "$dscs")" -eq ${#sources[@]} ] || { log "apt-get source does not know every package (run scripts/web-setup.sh): $dscs"; exit 1; }
emver=$(emcc --version | head -1 | grep -o '[0-9][0-9.]*' | head -1)
key=$( { echo "emcc $emver"; echo "$dscs"; cat "$0"; } | sha256sum | cut -c1-16)
root="$cache/$key"
prefix="$root/prefix"
if [ -f "$prefix/.complete" ]; then
  log "cached: $root"
  echo "$prefix"
  exit 0
fi

# Sources, fetched once into the cache and unpacked there (patched as Debian builds them).
mkdir -p "$cache/src"
for p in "${sources[@]}"; do
  dsc=$(grep "^${p}_" <<< "$dscs")
  if [ ! -f "$cache/src/$dsc" ]; then
    log "fetching the source of $p"
    (cd "$cache/src" && apt-get source -qq --download-only "$p" > /dev/null 2>&1) || { log "cannot fetch the source of $p"; exit 1; }
  fi
done
unpacked() { # the unpacked tree of a source package, unpacked now if it is not there
  local dsc dir
  dsc=$(grep "^${1}_" <<< "$dscs")
  dir="$cache/src/${dsc%.dsc}"
  if [ ! -d "$dir" ]; then
    rm -rf "$dir.tmp"
    (cd "$cache/src" && dpkg-source --no-check -x "$dsc" "$dir.tmp" > /dev/null) && mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

rm -rf "$root"
mkdir -p "$root/build" "$prefix"
printf '%s\nemcc %s\n' "$dscs" "$emver" > "$root/versions.txt"
# Only the libraries installed here are found: never the host's .pc files or CMake packages,
# nor Emscripten's own SDL2 package, which stands for a port that would be downloaded.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
flags="-O2"
cmake_build() { # name source-folder cmake-options...
  local name=$1 src=$2 start=$SECONDS
  shift 2
  log "building $name"
  emcmake cmake -S "$src" -B "$root/build/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS_RELEASE="$flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$flags -DNDEBUG" "$@" \
    > "$root/build/$name.log" 2>&1 &&
    cmake --build "$root/build/$name" -j "$jobs" >> "$root/build/$name.log" 2>&1 &&
    cmake --install "$root/build/$name" >> "$root/build/$name.log" 2>&1 ||
    { tail -40 "$root/build/$name.log" >&2; log "$name failed (log: $root/build/$name.log)"; exit 1; }
  log "$name: $((SECONDS - start)) s"
}

# zlib and libpng: only for the screenshots' PNG writer, which the game links.
z=$(unpacked zlib)
log "building zlib"
rm -rf "$root/build/zlib" && cp -r "$z" "$root/build/zlib"
(cd "$root/build/zlib" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" > ../zlib.log 2>&1 &&
  emmake make -j "$jobs" libz.a >> ../zlib.log 2>&1 && emmake make install >> ../zlib.log 2>&1 ||
  { tail -30 ../zlib.log >&2; exit 1; })
cmake_build libpng "$(unpacked libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DSKIP_INSTALL_PROGRAMS=ON
# FreeType's gzip reader takes the zlib above: without it FreeType compiles its own copy,
# whose symbols clash with zlib's at the link.
cmake_build freetype "$(unpacked freetype)" -DFT_REQUIRE_ZLIB=TRUE -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE \
  -DFT_DISABLE_BROTLI=TRUE
# SDL2 with the Emscripten video driver, its GLES2 renderer and Web Audio; no threads.
cmake_build SDL2 "$(unpacked libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
cmake_build SDL2_ttf "$(unpacked libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
# SDL2_image draws the SVG pictures (nanosvg); it reads no other format here.
image_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNG PNM QOI TGA TIF WEBP XCF XPM XV; do image_off+=("-DSDL2IMAGE_$f=OFF"); done
cmake_build SDL2_image "$(unpacked libsdl2-image)" -DSDL2IMAGE_SVG=ON "${image_off[@]}" -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"
# Box2D with its checks on, as Debian builds it.
cmake_build box2d "$(unpacked box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
  -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags"
cmake_build nlohmann_json "$(unpacked nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON

touch "$prefix/.complete"
# Older builds of other versions are left for the other branches that may use them.
log "built into $root"
echo "$prefix"
