#!/usr/bin/env bash
# Where the game finds dat/, run through the runner (the same kit, headless):
# in the current folder; else beside the program, saying so; else nowhere,
# saying first, in one line, where it looked and how to start the game.
# Usage: data_folder_test.sh SIM BUILD_DIR
set -euo pipefail
sim=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
mkdir "$work/elsewhere" "$work/lone"
cp "$sim" "$work/lone/zanverk-sim"

# case: program|folder started in|the note wanted ("" none)|loads that fail|how to start
cases=(
    "$sim|$build||0"
    "$sim|$work/elsewhere|no dat/ in the current folder ($work/elsewhere); reading the game's data from $build/dat, beside the program|0"
    "$work/lone/zanverk-sim|$work/elsewhere|the game's data folder dat/ is neither in the current folder ($work/elsewhere) nor beside the program ($work/lone/)|38|start it with scripts/play.sh"
)
for c in "${cases[@]}"; do
    IFS='|' read -r program folder note failed hint <<<"$c"
    (cd "$folder" && "$program" --frames 3) 2>"$work/err" || fail "$program in $folder: exit $?"
    cannot=$(grep -c "cannot load" "$work/err" || true)
    [ "$cannot" = "$failed" ] || fail "in $folder: $cannot loads failed, not $failed"
    if [ -z "$note" ]; then
        grep -q "current folder" "$work/err" && fail "a note where dat/ is at hand: $(cat "$work/err")"
    else
        first=$(grep -v '^zanverk-sim' "$work/err" | head -n 1)
        [[ $first == *"$note"* ]] || fail "in $folder the first line is not the note: $first"
        [[ $first == *"$hint"* ]] || fail "the note does not say how to start the game: $first"
        [ "$(grep -c "current folder" "$work/err")" = 1 ] || fail "the note is not said once"
    fi
done
echo "data folder: passed"
