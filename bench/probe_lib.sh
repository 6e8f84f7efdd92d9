# The real window under Xvfb with the frame probe preloaded
# (bench/frame_probe.cpp), for the benches that measure it. Sourced, with
# `build` (the build folder) set; sets `probe` (ZANVERK_PROBE_SO names another
# probe, say a newer one beside an older game) and starts Xvfb; the caller
# calls probe_cleanup on exit.
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xvfb_lib.sh"

probe=${ZANVERK_PROBE_SO:-$build/zanverk-frame-probe.so}
[ -f "$probe" ] || { echo "$0: $probe is missing: build zanverk-frame-probe" >&2; exit 2; }
probe_work=$(mktemp -d)
game_pid=
timer_pid=
busy_pids=()

probe_cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$timer_pid" ] && kill "$timer_pid" 2>/dev/null || true
    stop_busy
    stop_xvfb
    rm -rf "$probe_work"
}
start_xvfb

load() { cut -d' ' -f1-3 /proc/loadavg; }

# One processor-bound job per core, until stop_busy.
busy_jobs() {
    for _ in $(seq "$(nproc)"); do
        sh -c 'while :; do :; done' &
        busy_pids+=($!)
    done
}
stop_busy() {
    for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    busy_pids=()
}

# start_timer_alone SECONDS OUT: the kit's limiter alone (no work, no
# present) for SECONDS, from two seconds on, when a probe's measure of a game
# started beside it begins; its line goes to OUT (appended). Sets timer_pid.
start_timer_alone() {
    (sleep 2 && exec "$build/zanverk-bench-pacing" --timer "$1") >>"$2" &
    timer_pid=$!
}

# start_probed OUT FROM FRAMES PROGRAM ARGS...: starts the program (in the
# build folder) with the probe, which writes its line to OUT once FRAMES
# frames from the FROM-th on have been shown. With LARGE=1 the window is made
# as large as the screen as soon as it is up (by X itself: Xvfb has no window
# manager to carry out the game's own fullscreen).
start_probed() {
    local out=$1 from=$2 frames=$3
    shift 3
    rm -f "$out"
    (cd "$build" && exec env LD_PRELOAD="$probe" ZANVERK_PROBE_FROM="$from" \
        ZANVERK_PROBE_FRAMES="$frames" ZANVERK_PROBE_OUT="$out" "$@") >"$out.log" 2>&1 &
    game_pid=$!
    if [ "${LARGE:-0}" = 1 ]; then
        local window
        window=$(wait_window "$(basename "$1")") || { echo "$0: no window" >&2; exit 1; }
        xdotool windowmove "$window" 0 0 windowsize "$window" 1024 768
    fi
}

# end_probed OUT TIMEOUT: waits up to TIMEOUT seconds for the probe's line,
# then ends the program; fails, showing the program's output, without one.
end_probed() {
    local out=$1 end=$((SECONDS + $2))
    while [ ! -s "$out" ] && kill -0 "$game_pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
        sleep 0.5
    done
    sleep 0.2
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    if [ ! -s "$out" ]; then
        echo "$0: no figures; the program's output:" >&2
        cat "$out.log" >&2
        exit 1
    fi
}

# run_probe OUT FROM FRAMES TIMEOUT PROGRAM ARGS...
run_probe() {
    local out=$1 from=$2 frames=$3 timeout=$4
    shift 4
    start_probed "$out" "$from" "$frames" "$@"
    end_probed "$out" "$timeout"
}
