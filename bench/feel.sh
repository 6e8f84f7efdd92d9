#!/usr/bin/env bash
# How the game feels in the hands, every figure in one run: the evenness of
# its frames, the time from a key to the picture that shows it, and the
# sound's delay. Prints Markdown tables, each row with the load average
# (1 minute) before and after it. Run it on a machine as calm as can be had.
#
#   bench/feel.sh BUILD_DIR [SITE_DIR]
#
# Pacing, under Xvfb (a 1024 x 768 screen, no GPU), measured by the frame
# probe (bench/frame_probe.cpp): the title (`zanverk`) from its 120th frame
# for FEEL_SECONDS (600), and the full snow pool (`zanverk-sim --window
# --invincible`, stage5: 3,000 bullets from frame 6,437) over FEEL_SNOW_FRAMES
# (1,800) frames from frame 6,600; each alone, then beside one processor-bound
# job per core. An interval over 17.5 ms is counted with its cause: the
# sleep to the slot woke over 0.8 ms late, or the present took over 0.8 ms.
# Beside each title run the kit's limiter runs alone (zanverk-bench-pacing
# --timer): what the machine's timer allows with no work and no present.
#
# Key to picture, desktop: `zanverk` in play (the probe keeps the ship alive);
# bench/key_lag.py presses Left and Right FEEL_PRESSES (200) times through
# XTest at random moments, each timed just before it is sent, to the first
# frame shown with the ship moved.
# Key to picture, page (with SITE_DIR, the folder scripts/web.sh builds):
# bench/page_lag.py in headless Chromium, the same presses sent with the
# DevTools protocol's Input.dispatchKeyEvent.
#
# Sound: the block SDL's device was opened with, and the mixes that came too
# late for it, over FEEL_SECONDS of the full snow pool on SDL's disk audio
# driver (it keeps real time); with SITE_DIR, the page's AudioContext
# baseLatency and outputLatency.
#
# ZANVERK_PROBE_SO names the probe to use (say the newer one, to measure an
# older build with it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: feel.sh BUILD_DIR [SITE_DIR]}" && pwd)
site=${2:+$(cd "$2" && pwd)}
seconds=${FEEL_SECONDS:-600}
snow_frames=${FEEL_SNOW_FRAMES:-1800}
presses=${FEEL_PRESSES:-200}
. "$here/probe_lib.sh"
trap probe_cleanup EXIT
work=$probe_work
scripts=$here/../tools/sim/scripts
python=$XVFB_PYTHON

pacing_row() {  # LABEL JSON_FILE LOAD_BEFORE LOAD_AFTER
    "$python" - "$@" <<'PY'
import json, sys
label, path, before, after = sys.argv[1:5]
b = json.load(open(path))
i = b["interval_ms"]
s = b["over_17_5ms"]
print("| %s | %s → %s | %.2f | %.2f / %.2f / %.2f / %.1f | %.2f %% (%d / %d) | %.2f %% | %d | %.1f |" % (
    label, before.split()[0], after.split()[0], b["fps"], i["min"], i["median"], i["p99"],
    i["max"], 100.0 * s["count"] / b["frames"], s["late_wake"], s["slow_show"],
    100.0 * b["intervals_over_25ms"] / b["frames"], b["intervals_under_15ms"], b["cpu_core_pct"]))
PY
}

title_run() {  # LABEL
    local before
    before=$(load)
    start_timer_alone "$seconds" "$work/timer.txt"
    run_probe "$work/title.json" 120 $((seconds * 60)) $((seconds * 2 + 60)) ./zanverk
    wait "$timer_pid"
    pacing_row "$1" "$work/title.json" "$before" "$(load)"
}

snow_run() {  # OUT FRAMES: the full snow pool, FRAMES of it from frame 6,600
    run_probe "$1" 6600 "$2" $(($2 / 30 + 600)) ./zanverk-sim --window --invincible \
        --input "$scripts/stage5.txt" --frames $((6600 + $2 + 5))
}

echo "Pacing: frame intervals of the real window (Xvfb, no GPU)"
echo
echo "| run | load | fps | interval ms min / median / p99 / max | over 17.5 ms (after a late wake / a slow present) | over 25 ms | under 15 ms | CPU % of a core |"
echo "|---|---|---|---|---|---|---|---|"
for busy in "" busy; do
    [ -n "$busy" ] && busy_jobs
    title_run "title, $seconds s${busy:+, one busy job per core}"
    before=$(load)
    snow_run "$work/snow.json" "$snow_frames"
    pacing_row "full snow pool, $snow_frames frames${busy:+, one busy job per core}" \
        "$work/snow.json" "$before" "$(load)"
    stop_busy
done
echo
echo "Beside each title run (the same minutes, no work, no present):"
sed 's/^/- /' "$work/timer.txt"

echo
echo "Key to picture: from the key's press to the first picture that shows the ship moved"
echo
echo "| where | load | presses measured | median ms | p95 ms | min / max ms |"
echo "|---|---|---|---|---|---|"
lag_row() {  # WHERE JSON LOAD_BEFORE LOAD_AFTER
    "$python" - "$@" <<'PY'
import json, sys
where, line, before, after = sys.argv[1:5]
b = json.loads(line)
print("| %s | %s → %s | %d of %d | %.1f | %.1f | %.1f / %.1f |" % (
    where, before.split()[0], after.split()[0], b["measured"], b["presses"], b["median_ms"],
    b["p95_ms"], b["min_ms"], b["max_ms"]))
PY
}
symbol() { nm "$build/zanverk" | awk -v s="$1" '$3 == s { print $1 }'; }
before=$(load)
ZANVERK_PROBE_TRACE=$work/frames.txt ZANVERK_PROBE_SHIP=$(symbol player) \
    ZANVERK_PROBE_STATE=$(symbol func_state) ZANVERK_PROBE_INVINCIBLE=$(symbol rule_invincible) \
    start_probed "$work/keys.json" 120 1000000 ./zanverk
window=$(wait_window zanverk) || { echo "feel.sh: no window" >&2; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
desktop=$("$python" "$here/key_lag.py" "$work/frames.txt" "$presses")
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=
lag_row "desktop (zanverk, XTest)" "$desktop" "$before" "$(load)"
if [ -n "$site" ]; then
    before=$(load)
    page=$("$python" "$here/page_lag.py" "$site" "$presses")
    lag_row "page (headless Chromium, Input.dispatchKeyEvent)" "$page" "$before" "$(load)"
fi

echo
echo "Sound"
echo
before=$(load)
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null snow_run "$work/sound.json" $((seconds * 60))
"$python" - "$work/sound.json" "$before" "$(load)" "$seconds" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))
s = b["sound_block"]
print("- desktop: SDL's device opened with %d sample frames at %d Hz (%.1f ms a block); over %s s "
      "of the full snow pool, %d mixes, %d too late for the device (worst %.2f ms after it "
      "asked); load %s → %s" % (s["samples"], s["rate"], 1000.0 * s["samples"] / max(1, s["rate"]),
                                sys.argv[4], s["mixes"], s["starved"], s["worst_ms"],
                                sys.argv[2].split()[0], sys.argv[3].split()[0]))
PY
if [ -n "$site" ]; then
    echo "- page: $(echo "$page" | "$python" -c 'import json, sys; b = json.loads(sys.stdin.read()); print("AudioContext baseLatency %s ms, outputLatency %s ms" % (b["base_latency_ms"], b["output_latency_ms"]))')"
fi
