#!/bin/sh
# Regenerates the QA pictures and dumps with the runner: the menus, the ship
# in play, every spell, the boss's defeat and the game-over menu.
# Run from a build folder (it needs ./dat and ./zanverk-sim):
#   ../tests/scenes/screenshots.sh [OUT]      (OUT defaults to /tmp/qa)
# Summarise the spell dumps with tests/scenes/summarise.py OUT/stage*.jsonl.
# The spells take a few minutes each on a busy machine.
set -eu
out=${1:-/tmp/qa}
here=$(dirname "$0")
scripts=$here/../../tools/sim/scripts
spells=$(./zanverk-sim --spell-count)
mkdir -p "$out"

# Title (from frame 4), how to play, back, the spell select with the cursor
# stepping down through every entry, one every 10 frames.
{
    printf '10 DOWN\n11\n13 Z\n14\n40 X\n41\n50 UP\n51\n53 Z\n54\n'
    i=1
    while [ "$i" -lt "$spells" ]; do
        f=$((60 + 10 * i))
        printf '%d DOWN\n%d\n' $f $((f + 1))
        i=$((i + 1))
    done
} >"$out/menus.txt"
shots=""
i=0
while [ "$i" -lt "$spells" ]; do
    shots="$shots --shot $((65 + 10 * i)):$out/select_$i.png"
    i=$((i + 1))
done
# shellcheck disable=SC2086
./zanverk-sim --frames $((70 + 10 * spells)) --input "$out/menus.txt" \
    --dump "$out/menus.jsonl" --shot 8:"$out/title.png" --shot 30:"$out/howto.png" $shots

# The ship in stage1 before the boss: left at 4 px, left slow at 4/3 px, up
# firing, up slow firing (the hit marker), a diagonal, then left to the wall.
printf '5 Z\n6\n7 Z\n8\n10 LEFT\n20 LEFT LSHIFT\n30 UP Z\n45 UP LSHIFT Z\n60 RIGHT UP Z\n70 RIGHT UP LSHIFT Z\n80 Z\n90 LEFT\n200 LEFT LSHIFT\n300\n' \
    >"$out/fly.txt"
./zanverk-sim --frames 320 --input "$out/fly.txt" --dump "$out/fly.jsonl" \
    --shot 40:"$out/play_fire.png" --shot 55:"$out/play_slow.png"

# The spell frames to show, by spell; a spell not in the table shows three.
# Each spell is fought for 3000 of its own frames with --invincible, from the
# frame its script's header gives.
moments_table='1 50 150 195
2 60 300 900 1600
3 200 379 419 421 520 589 1000
4 20 44 56 100 135
5 300 1200 2400 2999
6 60 150 400 700
7 100 180 360 700
8 50 100 150 200
9 45 95 130 230'
stage=1
while [ "$stage" -le "$spells" ]; do
    moments=$(echo "$moments_table" | awk -v s="$stage" '$1 == s { $1 = ""; print }')
    [ -n "$moments" ] || moments="100 400 1000"
    start=$(grep -o 'spell starts on frame [0-9]*' "$scripts/stage$stage.txt" | grep -o '[0-9]*$')
    shots=""
    for t in $moments; do shots="$shots --shot $((start + t)):$out/stage${stage}_t${t}.png"; done
    input=$scripts/stage$stage.txt
    if [ "$stage" = 3 ]; then
        # The spiral would run through a ship left at the start point and
        # lose its emitter there; the bottom-left corner is out of its reach.
        { cat "$input"; printf '20 LEFT DOWN\n120\n'; } >"$out/stage3_corner.txt"
        input=$out/stage3_corner.txt
    fi
    # shellcheck disable=SC2086
    ./zanverk-sim --input "$input" --frames $((start + 3000)) --invincible \
        --dump "$out/stage$stage.jsonl" $shots
    stage=$((stage + 1))
done

# "渦巻き" won by holding Z with --invincible; Enter on the message.
{ cat "$scripts/stage2.txt"; printf '12 Z\n1260 RETURN\n1261\n'; } >"$out/win.txt"
./zanverk-sim --input "$out/win.txt" --frames 1275 --invincible --dump "$out/win.jsonl" \
    --shot 1224:"$out/win_before.png" --shot 1255:"$out/win_message.png" \
    --shot 1262:"$out/win_select.png"

# stage1 standing still: hit on frame 330, game over from 411; down, then
# back to the spell select.
{ cat "$scripts/stage1.txt"; printf '430 DOWN\n431\n440 Z\n441\n'; } >"$out/die.txt"
./zanverk-sim --input "$out/die.txt" --frames 445 --dump "$out/die.jsonl" \
    --shot 331:"$out/die_331.png" --shot 360:"$out/die_360.png" \
    --shot 420:"$out/gameover.png" --shot 435:"$out/gameover_down.png" \
    --shot 441:"$out/gameover_to_select.png"

# The snow until its pool is full (spell frame 6182 with seed 1).
./zanverk-sim --input "$scripts/stage5.txt" --frames $((255 + 7000)) --invincible \
    --dump "$out/stage5_long.jsonl" --shot $((255 + 6999)):"$out/stage5_full.png"
