#!/bin/sh
# Times every spell with zanverk-sim --bench: 3000 spell frames each with
# --invincible, and the snow spell (stage5) until its pool is full; prints a
# Markdown table. Usage: bench/spells.sh BUILD_DIR
set -eu
build=${1:?usage: spells.sh BUILD_DIR}
scripts=$(cd "$(dirname "$0")/../tools/sim/scripts" && pwd)
cd "$build"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| spell | frames | peak bullets | logic median / p99 | draw median / p99 | frame median / p99 |"
echo "|---|---|---|---|---|---|"
run() {  # stage, spell frames, label
    start=$(grep -o 'spell starts on frame [0-9]*' "$scripts/stage$1.txt" | grep -o '[0-9]*$')
    line=$(./zanverk-sim --input "$scripts/stage$1.txt" --frames $((start + $2)) --invincible \
        --bench 2>/dev/null | tail -1)
    echo "$line" | python3 -c '
import json, sys
b = json.load(sys.stdin)
f = lambda k: "%.2f / %.2f" % (b[k]["median"], b[k]["p99"])
print("| %s | %d | %d | %s | %s | %s |" % (sys.argv[1], b["frames"], b["peak_bullets"],
      f("logic_ms"), f("draw_ms"), f("frame_ms")))' "$3"
}
for s in 1 2 3 4 5 6 7 8 9; do run "$s" 3000 "stage$s"; done
run 5 6000 "stage5, pool full"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
