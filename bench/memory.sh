#!/bin/sh
# The resident size of a long snow game (stage5, 9000 spell frames, the pool
# full from about 6000 on), sampled every second from /proc, then the peak.
set -eu
build=${1:?usage: memory.sh BUILD_DIR}
scripts=$(cd "$(dirname "$0")/../tools/sim/scripts" && pwd)
cd "$build"
./zanverk-sim --input "$scripts/stage5.txt" --frames 9255 --invincible >/dev/null 2>&1 &
pid=$!
t=0
while kill -0 "$pid" 2>/dev/null; do
    grep -h 'VmRSS\|VmHWM' "/proc/$pid/status" 2>/dev/null | tr -s ' \n' ' ' | sed "s/^/t=${t}s /"
    echo
    sleep 1
    t=$((t + 1))
done
wait "$pid"
