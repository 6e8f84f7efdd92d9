#!/bin/sh
# Regenerates the QA pictures and dumps of the nine spells with the runner.
# Run from a build folder (it needs ./dat and ./zanverk-sim):
#   ../tests/scenes/screenshots.sh [OUT]      (OUT defaults to /tmp/qa)
# Each spell is fought for 3000 of its own frames with --invincible; the
# pictures are taken at spell frames chosen to show what the pattern does.
set -eu
out=${1:-/tmp/qa}
scripts=$(dirname "$0")/../../tools/sim/scripts
mkdir -p "$out"

# stage, first spell frame (from the script's header), spell frames to show
while read -r stage start moments; do
    shots=""
    for t in $moments; do
        shots="$shots --shot $((start + t)):$out/stage${stage}_t${t}.png"
    done
    # shellcheck disable=SC2086
    ./zanverk-sim --input "$scripts/stage$stage.txt" --frames $((start + 3000)) \
        --invincible --dump "$out/stage$stage.jsonl" $shots
done <<'TABLE'
1 247 50 150 195
2 249 60 300 900 1600
3 251 200 379 419 421 470 580
4 253 20 44 56 100 135
5 255 300 1200 2400 2999
6 257 60 150 400 700
7 259 100 180 360 700
8 261 50 100 150 200
9 263 45 95 130 230
TABLE
