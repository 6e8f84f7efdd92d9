#!/usr/bin/env bash
# The build scripts/play.sh makes: every file the game loads must be in dat/
# beside it, whole, and the game started there, as play.sh starts it, must
# show its title without a single "cannot load" line and quit on Escape.
# Usage: play_build_test.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/../e2e/xvfb_lib.sh"

GAME_PID=
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; stop_xvfb' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for f in zanverk zanverk-sim zanverk-assetgen; do
    [ -x "$build/$f" ] || fail "$f was not built"
done
# The game's own catalogue, as its loader names the files.
mapfile -t wanted < <(grep -o '"\./dat/[^"]*"' "$root/src/core/assets.cpp" | tr -d '"' | sort -u)
[ ${#wanted[@]} -ge 30 ] || fail "read only ${#wanted[@]} paths from src/core/assets.cpp"
missing=()
for f in "${wanted[@]}"; do
    [ -s "$build/$f" ] || missing+=("$f")
done
[ ${#missing[@]} -eq 0 ] || fail "not beside the game: ${missing[*]}"
"$build/zanverk-assetgen" --verify "$build" >"$out/verify.txt" ||
    fail "the generated files do not decode: $(grep FAIL "$out/verify.txt")"
echo "catalogue: ${#wanted[@]} files beside the game"

start_xvfb
cd "$build"
./zanverk 2>"$out/stderr.txt" &
GAME_PID=$!
win=$(wait_window zanverk) || fail "no game window; stderr: $(cat "$out/stderr.txt")"
xdotool windowfocus --sync "$win" 2>/dev/null || true
# Loading takes over a minute on a busy machine.
n=$(wait_for_colour "$out/title.png" 200 150 255 0 0)
[ "$n" -ge 200 ] || fail "title: expected at least 200 red pixels in $out/title.png, saw $n"
press Escape
await_exit
[ "$GAME_STATUS" != running ] || fail "the game did not quit on Escape"
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS; stderr: $(cat "$out/stderr.txt")"
if grep -q "cannot load" "$out/stderr.txt"; then
    fail "the play build misses data: $(grep "cannot load" "$out/stderr.txt")"
fi
echo "play build: passed"
