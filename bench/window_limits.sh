#!/usr/bin/env bash
# What a player's window can do to the game, under Xvfb (a 1024 x 768 screen,
# no window manager), measured by the frame probe (bench/frame_probe.cpp):
#
#   bench/window_limits.sh BUILD_DIR screen  the window made 1024 x 768, as
#                                            large as the screen (what a
#                                            fullscreen window costs)
#   bench/window_limits.sh BUILD_DIR large   the window made 16000 x 16000
#   bench/window_limits.sh BUILD_DIR f11     200 presses of F11 in a second
#
# Each runs the title for 600 frames from its 30th; the window is changed
# three seconds after it opens. Prints the game's peak resident size, the
# longest interval between two frames shown, the wall time of the 600 frames,
# and the window's size at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: window_limits.sh BUILD_DIR screen|large|f11}" && pwd)
what=${2:?usage: window_limits.sh BUILD_DIR screen|large|f11}
probe=$build/zanverk-frame-probe.so
[ -f "$probe" ] || { echo "window_limits.sh: $probe is missing: build zanverk-frame-probe" >&2; exit 2; }
. "$here/../tests/e2e/xvfb_lib.sh"

work=$(mktemp -d)
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb

out=$work/probe.json
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
(cd "$build" && exec env LD_PRELOAD="$probe" ZANVERK_PROBE_FROM=30 ZANVERK_PROBE_FRAMES=600 \
    ZANVERK_PROBE_OUT="$out" SDL_AUDIODRIVER=dummy ./zanverk) >"$work/log" 2>&1 &
game_pid=$!
window=$(wait_window zanverk) || { echo "window_limits.sh: no window" >&2; exit 1; }
sleep 3
case $what in
large) xdotool windowsize "$window" 16000 16000 ;;
screen) xdotool windowsize "$window" 1024 768 ;;
f11) xdotool key --repeat 200 --delay 5 F11 ;;
*) echo "window_limits.sh: unknown case '$what'" >&2; exit 2 ;;
esac
end=$((SECONDS + 300))
while [ ! -s "$out" ] && kill -0 "$game_pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.5; done
size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=
if [ ! -s "$out" ]; then
    echo "no 600 frames within 300 s; the game said:" >&2
    cat "$work/log" >&2
    exit 1
fi
python3 - "$out" "$what" "$size" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))
print("%s: peak resident %.0f MB, longest interval %.0f ms, 600 frames in %.1f s, window %s at the end"
      % (sys.argv[2], b["peak_rss_mb"], b["interval_ms"]["max"], b["seconds"], sys.argv[3]))
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
