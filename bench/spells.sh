#!/bin/sh
# Times every spell with zanverk-sim --bench: 3000 spell frames each with
# --invincible, then the snow spell (stage5) for 8000 spell frames, of which
# the last 1,800 or so hold a full pool of 3,000 bullets (from frame 6,437
# on); its row times only those. Prints a Markdown table.
#
# Usage: bench/spells.sh BUILD_DIR
#
# Two clocks per frame: the wall clock (what the frame took, the other jobs
# of a busy machine included) and the processor time of the runner (all its
# threads), which the other jobs hardly change. The runner is headless: its
# present is a copy into an offscreen window that shows nothing; the real
# window's cost is bench/window.sh's. Run at normal priority; under chrt the
# kernel's real-time throttling stops an unpaced runner for 50 ms about once
# a second, which shows in the maximum.
set -eu
build=${1:?usage: spells.sh BUILD_DIR}
scripts=$(cd "$(dirname "$0")/../tools/sim/scripts" && pwd)
cd "$build"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| spell | frames timed | peak bullets | logic ms median / p99 | draw ms median / p99 | frame ms median / p99 | processor ms median / p99 |"
echo "|---|---|---|---|---|---|---|"
run() {  # stage, spell frames, label, section of the bench line
    start=$(grep -o 'spell starts on frame [0-9]*' "$scripts/stage$1.txt" | grep -o '[0-9]*$')
    line=$(./zanverk-sim --input "$scripts/stage$1.txt" --frames $((start + $2)) --invincible \
        --bench 2>/dev/null | tail -1)
    echo "$line" | python3 -c '
import json, sys
b = json.load(sys.stdin)
part = b[sys.argv[2]] if sys.argv[2] else b
f = lambda k: "%.2f / %.2f" % (part[k]["median"], part[k]["p99"]) if k in part else "–"
print("| %s | %d | %d | %s | %s | %s | %s |" % (sys.argv[1], part["frames"], b["peak_bullets"],
      f("logic_ms"), f("draw_ms"), f("frame_ms"), f("cpu_ms")))' "$3" "$4"
}
for s in $(seq "$(./zanverk-sim --spell-count)"); do run "$s" 3000 "stage$s" ""; done
run 5 8000 "stage5, frames with 3,000 bullets" full_pool
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
