#!/usr/bin/env bash
# The memory of one long game: zanverk-sim plays every spell in turn with
# random but seeded input (tests/robustness/random_input.py, "tour"),
# invincible, and reports its resident memory every EVERY frames. Prints the
# curve (frames, MB) and judges it: the peak of the second half may pass the
# peak of the first half by no more than SLACK_MB, and nothing may pass
# LIMIT_MB.
#
#   scripts/memory-curve.sh [FRAMES [EVERY [BUILD]]]
#
# Defaults: 1,000,000 frames, every 50,000, the normal build (build/). Takes
# about an hour on two idle cores; prefix it with nice on a shared machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-1000000}
every=${2:-50000}
build=$(cd "${3:-$root/build}" && pwd)
seed=${SEED:-11}
limit_mb=${LIMIT_MB:-150}
slack_mb=${SLACK_MB:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/tests/robustness/random_input.py" "$seed" tour "$frames" >"$work/tour.txt"
status=0
(cd "$build" && ./zanverk-sim --seed "$seed" --frames "$frames" --invincible \
    --input "$work/tour.txt" --progress "$every") 2>"$work/err" >/dev/null || status=$?
if [ "$status" != 0 ]; then
    cat "$work/err" >&2
    echo "the run failed with status $status" >&2
    exit 1
fi
grep -v '^zanverk-sim: frame ' "$work/err" | grep '^zanverk-sim: ' || true
awk -v limit="$limit_mb" -v slack="$slack_mb" 'BEGIN { n = 0 }
    /^zanverk-sim: frame [0-9]+,/ {
        frame = $3; sub(",", "", frame)
        frames[n] = frame; mb[n++] = $9
    }
    END {
        print "frames  resident MB"
        for (i = 0; i < n; i++) printf "%7d  %.1f\n", frames[i], mb[i]
        if (n < 2) { print "too few samples to judge"; exit 1 }
        for (i = 0; i < n; i++) {
            if (i < n / 2 && mb[i] > first) first = mb[i]
            if (i >= n / 2 && mb[i] > second) second = mb[i]
        }
        printf "peak of the first half %.1f MB, of the second %.1f MB (limit %d, slack %d)\n",
            first, second, limit, slack
        if (second > limit || first > limit) { print "over the limit"; exit 1 }
        if (second - first > slack) { print "still rising"; exit 1 }
        print "levels off"
    }' "$work/err"
