#!/usr/bin/env bash
# The game in a window beside SuperTux 0.6, in one Xvfb at 1280 x 720 (Mesa's llvmpipe for
# OpenGL, no GPU), and the headless run, with the table of targets:
#   bench/window_bench.sh [BUILD_DIR]
# Environment:
#   SECONDS_EACH   seconds measured of each program (default 30), after WARMUP (default 5)
#   QUARN_BEFORE   another build's quarn binary, measured the same way as "before"
#   SUPERTUX_LEVEL the SuperTux level played (default: the first level of its first world)
# Each program runs in turn, at its own frame rate, with the Jungle's bot playing the game
# (SuperTux stands in its level). Frames are counted by a small preloaded library (the calls
# of SDL_RenderPresent and SDL_GL_SwapWindow), CPU time (all threads, the driver's too) read
# from /proc over the measured stretch, peak memory from the kernel's high-water mark.
# Needs: Xvfb (xvfb), cc and SDL2's headers (libsdl2-dev), supertux2 (supertux) for its rows.
set -euo pipefail
build=${1:-build}
quarn="$(cd "$build/src" && pwd)/quarn"
each=${SECONDS_EACH:-30}
warm=${WARMUP:-5}
before=${QUARN_BEFORE:-}
level=${SUPERTUX_LEVEL:-/usr/share/games/supertux2/levels/world1/welcome_antarctica.stl}
supertux=$(command -v supertux2 || echo /usr/games/supertux2)
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$quarn" ] || { echo "window_bench: no $quarn (build first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "window_bench: needs Xvfb (apt-get install xvfb)" >&2; exit 2; }

work=$(mktemp -d)
xpid=
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -shared -fPIC -o "$work/frames.so" "$here/frame_counter.c" -ldl
# shellcheck disable=SC2046
cc -O2 -o "$work/empty_window" "$here/empty_window.c" $(pkg-config --cflags --libs sdl2)

# A display of our own.
display=
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "window_bench: no free X display" >&2; exit 2; }
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display SDL_AUDIODRIVER=dummy
load=$(cut -d' ' -f1-3 /proc/loadavg)

ticks=$(getconf CLK_TCK)
cpu_of() { # the process's user + system time in seconds (all its threads)
    awk -v t="$ticks" '{ sub(/^.*\) /, ""); print ($12 + $13) / t }' "/proc/$1/stat"
}
frames_of() { # frames shown so far
    [ -s "$1" ] && awk '{ print ($1 > $2 ? $1 : $2) }' "$1" || echo 0
}

# measure NAME SECONDS ENV... -- COMMAND...: prints "fps cpu_ms_per_frame cores peak_mb".
measure() {
    local name=$1 secs=$2
    shift 2
    local envs=()
    while [ "$1" != -- ]; do envs+=("$1"); shift; done
    shift
    local out="$work/$name.frames"
    rm -f "$out"
    env "${envs[@]}" FRAME_COUNTER_OUT="$out" LD_PRELOAD="$work/frames.so" "$@" >"$work/$name.log" 2>&1 &
    local pid=$!
    sleep "$warm"
    if ! kill -0 "$pid" 2>/dev/null; then echo "0 0 0 0"; return; fi
    local f0 c0 t0 f1 c1 t1 peak
    f0=$(frames_of "$out"); c0=$(cpu_of "$pid"); t0=$(date +%s.%N)
    sleep "$secs"
    f1=$(frames_of "$out"); c1=$(cpu_of "$pid"); t1=$(date +%s.%N)
    peak=$(awk '/VmHWM/ { print $2 / 1024 }' "/proc/$pid/status")
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v f="$((f1 - f0))" -v c="$(echo "$c1 - $c0" | bc -l)" -v t="$(echo "$t1 - $t0" | bc -l)" -v m="$peak" \
        'BEGIN { printf "%.1f %.2f %.3f %.0f\n", f / t, (f > 0 ? 1000 * c / f : 0), c / t, m }'
}

game() { # game NAME BINARY RENDERER [ARGS...]: the Jungle with the bot
    local name=$1 bin=$2 renderer=$3
    shift 3
    measure "$name" "$each" -- "$bin" --scene Jungle --bot --size 1280x720 --seconds $((warm + each + 30)) --renderer "$renderer" \
        --data-dir "$work/data-$name" "$@"
}

declare -A R
row() { R[$1]=$2; }
echo "measuring ($each s each after $warm s; load average before: $load) ..." >&2
row q_soft "$(game q_soft "$quarn" software)"
row q_gl "$(game q_gl "$quarn" gl)"
if [ -n "$before" ]; then
    # An older build may not know --renderer: it is told through SDL's own variable.
    row b_soft "$(measure b_soft "$each" SDL_RENDER_DRIVER=software -- "$before" --scene Jungle --bot --size 1280x720 \
        --seconds $((warm + each + 30)) --data-dir "$work/data-b_soft")"
    row b_gl "$(measure b_gl "$each" SDL_RENDER_DRIVER=opengl -- "$before" --scene Jungle --bot --size 1280x720 \
        --seconds $((warm + each + 30)) --data-dir "$work/data-b_gl")"
fi
if [ -x "$supertux" ] && [ -f "$level" ]; then
    row st_soft "$(measure st_soft "$each" SDL_RENDER_DRIVER=software -- "$supertux" --userdir "$work/stux" --renderer sdl -g 1280x720 \
        --window --disable-sound --disable-music "$level")"
    row st_gl "$(measure st_gl "$each" -- "$supertux" --userdir "$work/stux" --renderer opengl -g 1280x720 --window --disable-sound \
        --disable-music "$level")"
fi
row empty_gl "$(measure empty_gl 5 SDL_RENDER_DRIVER=opengl -- "$work/empty_window" $((warm + 20)))"
row empty_soft "$(measure empty_soft 5 SDL_RENDER_DRIVER=software -- "$work/empty_window" $((warm + 20)))"
# Frozen at "Tap to Start" (no bot): nothing moves.
row p_soft "$(measure p_soft 15 -- "$quarn" --scene Jungle --size 1280x720 --seconds $((warm + 45)) --renderer software --data-dir "$work/data-p_soft")"
row p_gl "$(measure p_gl 15 -- "$quarn" --scene Jungle --size 1280x720 --seconds $((warm + 45)) --renderer gl --data-dir "$work/data-p_gl")"
# The renderer chosen with no --renderer and no SDL_RENDER_DRIVER.
"$quarn" --scene Jungle --size 1280x720 --seconds 3 --timing --data-dir "$work/data-auto" >"$work/auto.log" 2>&1 || true
chosen=$(sed -n 's/.*"peakRssMB":\([0-9.]*\).*"renderer":"\([^"]*\)","rendererChosenBy":"\([^"]*\)".*/\2 (\3; peak \1 MB with the look at OpenGL)/p' "$work/auto.log" | tail -1)

# Headless: 5 minutes of Jungle bot play, the whole process timed (start-up included); median of 5.
hl=()
for seed in 1 2 3 4 5; do
    rm -rf "$work/data-h"
    s0=$(date +%s.%N)
    line=$("$quarn" --headless --scene Jungle --bot --seed "$seed" --seconds 300 --timing --data-dir "$work/data-h" 2>&1 >/dev/null | grep '"timing"' || true)
    s1=$(date +%s.%N)
    rss=$(sed -n 's/.*"peakRssMB":\([0-9.]*\).*/\1/p' <<<"$line")
    frames_wall=$(sed -n 's/.*"wallSeconds":\([0-9.]*\).*/\1/p' <<<"$line")
    hl+=("$(echo "$s1 - $s0" | bc -l) ${frames_wall:-0} ${rss:-0}")
done
read -r h_wall h_frames h_rss < <(printf '%s\n' "${hl[@]}" | sort -n | sed -n 3p)

get() { awk -v k="$2" '{ print $k }' <<<"${R[$1]:-0 0 0 0}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
check() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "NOT MET") }'; }

echo
echo "Window 1280 x 720 in Xvfb ($display), Mesa llvmpipe; $each s each after $warm s; load average at start: $load"
printf '%-34s %8s %14s %8s %9s\n' "program" "fps" "CPU ms/frame" "cores" "peak MB"
line() { printf '%-34s %8s %14s %8s %9s\n' "$1" "$(get "$2" 1)" "$(get "$2" 2)" "$(get "$2" 3)" "$(get "$2" 4)"; }
line "Quarn, software renderer" q_soft
line "Quarn, OpenGL" q_gl
if [ -n "$before" ]; then
    line "Quarn before, software renderer" b_soft
    line "Quarn before, OpenGL" b_gl
fi
if [ -n "${R[st_soft]:-}" ]; then
    line "SuperTux, software renderer" st_soft
    line "SuperTux, OpenGL" st_gl
fi
line "empty SDL window, software" empty_soft
line "empty SDL window, OpenGL" empty_gl
line "Quarn frozen at Tap to Start, sw" p_soft
line "Quarn frozen at Tap to Start, GL" p_gl
echo
echo "renderer chosen (no --renderer): $chosen"
awk -v w="$h_wall" -v f="$h_frames" -v m="$h_rss" 'BEGIN {
    printf "headless, 5 min of Jungle bot play (median of 5): %.3f s whole process = %.0f x real time (frames alone %.3f s = %.0f x); peak %.1f MB\n",
           w, 300 / w, f, (f > 0 ? 300 / f : 0), m }'
echo
echo "targets"
soft_fps=$(get q_soft 1); soft_cores=$(get q_soft 3); st_cores=$(get st_soft 3)
printf '  %-62s %s\n' "software renderer holds 60 fps (at least 59 measured): $soft_fps" "$(check "$(awk -v a="$soft_fps" 'BEGIN{print (a >= 59)}')")"
if [ -n "${R[st_soft]:-}" ]; then
    printf '  %-62s %s\n' "software: cores at most half of SuperTux's: ratio $(ratio "$soft_cores" "$st_cores")" \
        "$(check "$(awk -v a="$soft_cores" -v b="$st_cores" 'BEGIN{print (a <= 0.5 * b)}')")"
    printf '  %-62s %s\n' "(CPU per frame against SuperTux's software path: ratio $(ratio "$(get q_soft 2)" "$(get st_soft 2)"))" ""
    printf '  %-62s %s\n' "(OpenGL, cores against SuperTux's OpenGL: ratio $(ratio "$(get q_gl 3)" "$(get st_gl 3)"))" ""
fi
if [ -n "$before" ]; then
    printf '  %-62s %s\n' "OpenGL: CPU per frame halved: ratio to before $(ratio "$(get q_gl 2)" "$(get b_gl 2)")" \
        "$(check "$(awk -v a="$(get q_gl 2)" -v b="$(get b_gl 2)" 'BEGIN{print (a <= 0.5 * b)}')")"
    printf '  %-62s %s\n' "(software: CPU per frame, ratio to before $(ratio "$(get q_soft 2)" "$(get b_soft 2)"))" ""
fi
printf '  %-62s %s\n' "frozen scene at most 0.1 core: sw $(get p_soft 3), GL $(get p_gl 3)" \
    "$(check "$(awk -v a="$(get p_soft 3)" -v b="$(get p_gl 3)" 'BEGIN{print (a <= 0.1 && b <= 0.1)}')")"
printf '  %-62s %s\n' "peak memory, software renderer, at most 100 MB: $(get q_soft 4)" "$(check "$(awk -v a="$(get q_soft 4)" 'BEGIN{print (a <= 100)}')")"
printf '  %-62s %s\n' "peak memory, OpenGL, at most empty window + 40 MB: $(get q_gl 4) - $(get empty_gl 4)" \
    "$(check "$(awk -v a="$(get q_gl 4)" -v b="$(get empty_gl 4)" 'BEGIN{print (a <= b + 40)}')")"
printf '  %-62s %s\n' "headless at least 1000 x real time (whole process)" "$(check "$(awk -v w="$h_wall" 'BEGIN{print (300 / w >= 1000)}')")"
printf '  %-62s %s\n' "headless peak memory at most 40 MB: $h_rss" "$(check "$(awk -v m="$h_rss" 'BEGIN{print (m <= 40)}')")"
