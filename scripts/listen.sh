#!/usr/bin/env bash
# Listens to a scene as a player would hear it: runs it headless (a level with the bot; the
# menu "Level_Select" and the unlock scene idle, with the tutorial done) and writes, into build/listen/ (or
# $QUARN_LISTEN_DIR):
#   LEVEL.wav   the master mix, 48 kHz stereo 32-bit float
#   LEVEL.json  its figures: peak, integrated loudness (LUFS), loudness range (LU), DC, the
#               channels' correlation, each for the master, the music and the effects; how
#               far each effect stands out over the music in the 400 ms around it; the
#               seams and DC of the music loops heard
#   LEVEL.png   a spectrogram (sox), one pane per channel
# then prints the figures and checks them against the levels the game keeps to. ffmpeg's
# EBU R128 meter, when installed, reads the loudness again as a cross-check.
#
#   scripts/listen.sh LEVEL [SECONDS]      (60 seconds unless given; SEED=N for another run)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/listen.sh LEVEL [SECONDS]   (LEVEL: Jungle, Tutorial, Level_Select, ...)" >&2
  exit 2
fi
level=$1
seconds=${2:-60}
[ -f "assets/scenes/$level.json" ] || { echo "listen.sh: no scene assets/scenes/$level.json" >&2; exit 2; }
out=${QUARN_LISTEN_DIR:-build/listen}
mkdir -p "$out"
[ -x build/src/quarn ] || scripts/build.sh >/dev/null
command -v sox >/dev/null || { echo "listen.sh: needs sox (apt-get install sox)" >&2; exit 1; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=(--headless --scene "$level" --seconds "$seconds" --seed "${SEED:-1}" --data-dir "$data"
      --audio-out "$out/$level.wav" --audio-report "$out/$level.json")
case $level in
  Level_Select | PowerupUnlock)
    # A player who has done the tutorial (and stays at the menu); nobody touches anything.
    cp tests/persistence/fixtures/played.dat "$data/quarndata.dat"
    [ "$level" = PowerupUnlock ] && args+=(--unlocked Shield);;
  *) args+=(--bot);;
esac
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/src/quarn "${args[@]}" >/dev/null

# Up to 8 kHz, where the music and the effects lie.
sox "$out/$level.wav" -n rate 16k spectrogram -x 1600 -y 400 -z 90 -t "$level: ${seconds} s, seed ${SEED:-1}" -o "$out/$level.png"

cat "$out/$level.json"
echo "wrote $out/$level.wav, $out/$level.json and $out/$level.png"

if command -v ffmpeg >/dev/null; then
  echo "ffmpeg ebur128 (cross-check):"
  ffmpeg -hide_banner -nostats -i "$out/$level.wav" -af ebur128=peak=sample -f null - 2>&1 |
    sed -n '/Summary:/,$p' | grep -E 'I:|LRA:|Peak:' | sed 's/^ */  /'
fi

# The levels the game keeps to.
if command -v python3 >/dev/null; then
  python3 - "$out/$level.json" "$level" <<'PY'
import json, re, sys
r = json.load(open(sys.argv[1]))
level = sys.argv[2]
fails = []
m = r["master"]
def check(ok, what):
    print(("  ok    " if ok else "  FAIL  ") + what)
    if not ok:
        fails.append(what)
check(m["peakDbfs"] is not None and m["peakDbfs"] <= -1.0, "master peak %s dBFS <= -1" % m["peakDbfs"])
check(m["integratedLufs"] is not None and abs(m["integratedLufs"] + 16) <= 2, "loudness %s LUFS within 2 LU of -16" % m["integratedLufs"])
for name, d in m.items():
    pass
for ch in ("dcLeft", "dcRight"):
    check(abs(m[ch]) <= 0.0005, "master %s %s within 0.0005" % (ch, m[ch]))
for name, l in r["loops"].items():
    check(l["seamless"], "loop %s: seam %.5f <= largest step %.5f" % (name, l["seamStep"], l["largestInnerStep"]))
    check(abs(l["dcLeft"]) <= 0.0005 and abs(l["dcRight"]) <= 0.0005, "loop %s: DC %s %s" % (name, l["dcLeft"], l["dcRight"]))
runner = re.compile(r"Player(Shot|Hurt|Death)|Chime")
for name, e in r["effectMargins"].items():
    if runner.search(name):
        check(e["worstDb"] is None or e["worstDb"] >= 6, "%s over the music: worst %s dB (of %d) >= 6" % (name, e["worstDb"], e["count"]))
print("%s: %s" % (level, "all figures hold" if not fails else "%d figures fail" % len(fails)))
sys.exit(1 if fails else 0)
PY
fi
