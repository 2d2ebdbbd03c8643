#!/usr/bin/env bash
# Builds the Debian package (build/quarn_<version>_<arch>.deb) and checks it: its dependencies,
# its files, the desktop entry and metainfo through their validators, and a headless run of
# the unpacked game from another folder.
#   --try  also installs it on this machine with apt-get, runs it from the PATH headless, in a
#          window under Xvfb and from its desktop entry, and removes it (root, or sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
try=0
[ "${1:-}" = --try ] && try=1
scripts/setup.sh
scripts/build.sh
rm -f build/quarn_*.deb
(cd build && cpack -G DEB > cpack.log 2>&1) || { cat build/cpack.log; exit 1; }
deb=$(ls build/quarn_*.deb)
echo "Package: $deb ($(du -h "$deb" | cut -f1))"

id=org.quarn.Quarn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package.sh: $*" >&2; exit 1; }

# What it needs: the libraries the game links and the font it draws its texts with.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libbox2d2 libfontconfig1 libpng16-16 fonts-dejavu-core libstdc++6; do
  grep -qxF "$p" <<<"$names" || fail "the package does not depend on $p"
done
[ "$(sort <<<"$names" | uniq -d)" = "" ] || fail "a dependency is named twice: $depends"

# Its files, the validators, and the game run from the unpacked tree (its data found beside it).
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/quarn usr/bin/quarn-save usr/share/quarn/build.json usr/share/applications/$id.desktop \
         usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/256x256/apps/$id.png \
         usr/share/man/man6/quarn.6.gz usr/share/man/man1/quarn-save.1.gz; do
  [ -f "$work/root/$f" ] || fail "$f is not in the package"
done
desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml"
mv "$work/root" "$work/moved"
"$work/moved/usr/bin/quarn" --version
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$work/moved/usr/bin/quarn" --headless --seconds 3 --summary --data-dir "$work/data" \
  > "$work/summary" || fail "the unpacked game does not run"
grep -q '"scene":"Tutorial"' "$work/summary" || fail "the unpacked game did not start: $(cat "$work/summary")"
echo "The unpacked game runs: $(tail -1 "$work/summary")"

if [ $try = 1 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y "./$deb"
  command -v quarn
  quarn --version
  export XDG_DATA_HOME="$work/home"
  SDL_AUDIODRIVER=dummy quarn --headless --seconds 3 --summary
  # In a window on a virtual X server, closing itself after 5 seconds; then from the menu entry.
  xvfb-run -a quarn --seconds 5 --timing
  exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/$id.desktop)
  echo "The desktop entry starts: $exec_line"
  xvfb-run -a sh -c "$exec_line --seconds 3"
  echo "The progress and settings it kept:"
  ls -l "$XDG_DATA_HOME/quarn"
  cat "$XDG_DATA_HOME/quarn/settings.json"
  ls /usr/share/icons/hicolor/*/apps/$id.png
  $sudo apt-get remove -y quarn
fi
