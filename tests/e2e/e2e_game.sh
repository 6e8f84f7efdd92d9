#!/usr/bin/env bash
# The real game under Xvfb, driven by real key presses: title -> spell select
# -> play -> game over -> title -> quit, with a screenshot checked at each step,
# and a window made too large for the screen on the way out.
# Usage: e2e_game.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
. "$(dirname "$0")/xvfb_lib.sh"
trap 'kill $GAME_PID 2>/dev/null || true; stop_xvfb' EXIT
start_xvfb

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect_colour() {  # FILE WHAT MIN SECONDS R G B GEOMETRY: waits up to SECONDS for it
    local n
    n=$(wait_for_colour "$1" "$3" "$4" "$5" "$6" "$7" "$8")
    echo "$2: $n pixels of ($5,$6,$7)"
    [ "$n" -ge "$3" ] || fail "$2: expected at least $3 pixels of ($5,$6,$7) in $1, saw $n"
}

expect_none() {  # FILE WHAT R G B GEOMETRY
    local n
    n=$(count_colour "$1" "$3" "$4" "$5" 8 "$6")
    echo "$2: $n pixels of ($3,$4,$5)"
    [ "$n" -le 20 ] || fail "$2: expected no pixels of ($3,$4,$5) in $1, saw $n"
}

cd "$build"
./zanverk &
GAME_PID=$!
WINDOW=$(wait_window zanverk) || fail "no game window"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true

# Where each screen's own text stands, in the window's coordinates.
TITLE_AREA=300x50+150+100      # "ザンヴェルク"
DESCRIPTION_AREA=590x30+50+428 # the spell's description
HEADING_AREA=440x50+100+180    # "あなたのまけです・・・"

# The title is drawn in red.
expect_colour "$out/1-title.png" "title" 200 60 255 0 0 "$TITLE_AREA"

# "あそぶぜ" opens the spell select screen; its description is orange.
press z
expect_colour "$out/2-spell-select.png" "spell select" 100 10 255 128 0 "$DESCRIPTION_AREA"

# Choose "握りつぶし" (its bullets close in on the ship) and wait for the end.
for _ in 1 2 3; do press Down; done
press z
sleep 3
screenshot "$out/3-play.png"
expect_none "$out/3-play.png" "play: no spell select texts" 255 128 0 "$DESCRIPTION_AREA"
expect_colour "$out/4-game-over.png" "game over heading" 150 60 255 0 0 "$HEADING_AREA"

# "タイトル画面に戻るぜ", then the title again.
press Down
press Down
press z
expect_colour "$out/5-title-again.png" "title again" 200 10 255 0 0 "$TITLE_AREA"

# The cursor is still on "あそぶぜ": two down to "あそばないぜ", then quit.
press Down
press Down
screenshot "$out/6-quit-highlighted.png"
# A window made larger than the screen is held to the screen (1024 x 768),
# here where no window manager keeps it there.
xdotool windowsize "$WINDOW" 16000 16000
for _ in $(seq 100); do
    size=$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/^ *Geometry: //p')
    [ "${size%x*}" -le 1024 ] && [ "${size#*x}" -le 768 ] && break
    sleep 0.1
done
echo "window asked for 16000x16000: $size"
[ "${size%x*}" -le 1024 ] && [ "${size#*x}" -le 768 ] || fail "the window stayed $size, past the screen"
press z
for _ in $(seq 50); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not quit"
wait "$GAME_PID" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "e2e: passed"
