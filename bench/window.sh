#!/usr/bin/env bash
# The real window's cost, under Xvfb (a 1024 x 768 screen, no GPU), with the
# presenter the game picks by itself, measured by the frame probe preloaded
# into it (bench/frame_probe.cpp). Prints a Markdown table.
#
#   bench/window.sh BUILD_DIR [table [busy]]  the title idle and the full snow pool
#   bench/window.sh BUILD_DIR start [N [busy]]
#        N starts (5): process start to the title shown, and the title's first
#        frame to its music (-1: none within two seconds)
#   bench/window.sh BUILD_DIR pacing S [busy] S seconds on the title, and the
#        kit's limiter alone (zanverk-bench-pacing --timer) beside it for the
#        same minutes: what the machine's timer allows with no work and no
#        present. The game's intervals over 17.5 ms are told apart by what
#        made them late: the sleep to the slot waking late, or a slow present.
# With "busy", one processor-bound job per core runs beside the game the
# whole time.
#
# The title is the game itself (`zanverk`), idle from its 120th frame for 30 s,
# then again in a window as large as the screen (the picture scaled to
# 1024 x 768) from its 300th.
# The snow pool is the runner in its window (`zanverk-sim --window`) on the
# snow spell with --invincible: the pool holds 3,000 bullets from frame 6,437
# on; it is measured over frames 6,600 to 8,400. The load average before and
# after each run is printed beside it: the interval figures depend on it, the
# processor time per frame much less.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: window.sh BUILD_DIR [start [N] | pacing SECONDS [busy]]}" && pwd)
mode=${2:-table}
. "$here/probe_lib.sh"
work=$probe_work
trap probe_cleanup EXIT

row() {  # LABEL JSON_FILE LOAD_BEFORE LOAD_AFTER
    python3 - "$@" <<'EOF'
import json, sys
label, path, before, after = sys.argv[1:5]
b = json.load(open(path))
i = b["interval_ms"]
print("| %s | %s | %.1f | %.1f | %.2f | %.2f / %.2f | %.2f / %.2f / %.2f | %.2f | %.2f %% | %d | %.0f | %d | %s → %s |" % (
    label, b["presenter"], b["cpu_core_pct"], b["main_thread_pct"], b["cpu_ms_per_frame"],
    b["present_ms"]["median"], b["present_ms"]["p99"], i["min"], i["median"], i["p99"], b["fps"],
    100.0 * b["intervals_over_25ms"] / b["frames"], b["intervals_under_15ms"], b["rss_mb"],
    b["threads"], before.split()[0], after.split()[0]))
EOF
}

header() {
    echo "| scene | presenter | CPU % of a core, all threads | main thread % | CPU ms / frame | present ms median / p99 | interval ms min / median / p99 | fps | intervals > 25 ms | intervals < 15 ms | resident MB | threads | load 1 min before → after |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
}

case $mode in
table)
    [ "${3:-}" = busy ] && busy_jobs
    header
    before=$(load)
    run_probe "$work/title.json" 120 1800 120 ./zanverk
    row "title, idle (zanverk)" "$work/title.json" "$before" "$(load)"
    grep -h '^zanverk:' "$work/title.json.log" | head -3 | sed 's/^/    /' >&2 || true
    before=$(load)
    LARGE=1 run_probe "$work/large.json" 300 1800 120 ./zanverk
    row "title, window 1024 × 768 (zanverk)" "$work/large.json" "$before" "$(load)"
    scripts=$here/../tools/sim/scripts
    before=$(load)
    run_probe "$work/snow.json" 6600 1800 600 ./zanverk-sim --window --invincible \
        --input "$scripts/stage5.txt" --frames 8405
    row "snow, 3,000 bullets (zanverk-sim --window)" "$work/snow.json" "$before" "$(load)"
    ;;
start)
    n=${3:-5}
    [ "${4:-}" = busy ] && busy_jobs
    echo "load before: $(load)"
    for i in $(seq "$n"); do
        # Two seconds of the title, on SDL's disk audio driver (it keeps real
        # time, and a machine without sound still has it).
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null run_probe "$work/start.json" 4 120 60 ./zanverk
        python3 -c 'import json,sys; b = json.load(open(sys.argv[1])); print("start %s: title shown %.3f s after the process started, %.3f s of processor time; its music %.0f ms after the title" % (sys.argv[2], b["title_shown_s"], b["title_cpu_s"], b["sound_after_title_ms"]))' "$work/start.json" "$i"
    done
    echo "load after: $(load)"
    ;;
pacing)
    seconds=${3:?pacing needs SECONDS}
    [ "${4:-}" = busy ] && busy_jobs
    frames=$((seconds * 60))
    before=$(load)
    start_timer_alone "$seconds" "$work/timer.txt"
    run_probe "$work/pacing.json" 120 "$frames" $((seconds * 2 + 60)) ./zanverk
    after=$(load)
    wait "$timer_pid"
    python3 - "$work/pacing.json" "$before" "$after" "${#busy_pids[@]}" <<'EOF'
import json, sys
b = json.load(open(sys.argv[1]))
expected = b["frames"] / 60.0
drift = 100.0 * (b["seconds"] - expected) / expected
print("title for %d frames, %s processor-bound jobs beside it; load %s -> %s" % (
    b["frames"], sys.argv[4], sys.argv[2], sys.argv[3]))
i = b["interval_ms"]
print("  %.3f fps (drift %+.3f %% against 60), interval min %.2f ms, median %.2f ms, p99 %.2f ms, "
      "max %.2f ms" % (b["fps"], drift, i["min"], i["median"], i["p99"], i["max"]))
print("  intervals over 25 ms: %d (%.2f %%), under 15 ms: %d (%.2f %%); CPU %.1f %% of a core"
      % (b["intervals_over_25ms"], 100.0 * b["intervals_over_25ms"] / b["frames"],
         b["intervals_under_15ms"], 100.0 * b["intervals_under_15ms"] / b["frames"],
         b["cpu_core_pct"]))
s = b["over_17_5ms"]
print("  intervals over 17.5 ms: %d (%.2f %%); after a sleep to the slot that woke over 0.8 ms "
      "late: %d, with a present over 0.8 ms: %d" % (
          s["count"], 100.0 * s["count"] / b["frames"], s["late_wake"], s["slow_show"]))
EOF
    echo "  beside it, $(cat "$work/timer.txt")"
    ;;
*)
    echo "window.sh: unknown mode '$mode'" >&2
    exit 2
    ;;
esac
