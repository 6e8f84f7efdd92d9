#!/usr/bin/env bash
# A recording made from real key presses under Xvfb replays headless to the
# same final hash; a recording whose display goes away is finished all the
# same, and checks. Usage: record_replay_xvfb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../e2e/xvfb_lib.sh"
work=$(mktemp -d)
trap 'kill $SIM_PID 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cd "$build"
# The scenario's own environment asks for offscreen drivers; a recording
# needs the real display. On a real display the X libraries SDL loads and
# unloads keep a few bytes a sanitizer build cannot name; leaks are the
# headless scenarios' business, so they are not checked here.
on_display() {
    env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER SDL_AUDIODRIVER=dummy \
        SDL_FRAMEBUFFER_ACCELERATION=0 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$@"
}
on_display ./zanverk-sim --record "$work/rec.txt" --seed 9 2>"$work/rec.err" &
SIM_PID=$!
# Found by its class, the program's name: a search by the Japanese title
# depends on the locale.
win=
for _ in $(seq 300); do
    win=$(xdotool search --class zanverk-sim 2>/dev/null | head -n 1) && [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no runner window: $(cat "$work/rec.err")"
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1

# Into stage2, a little movement and fire, then Escape.
press z
press Down
press z
xdotool keydown Left keydown z
sleep 0.5
xdotool keyup Left keyup z
press Right
press Escape
wait "$SIM_PID" || fail "the recording run failed: $(cat "$work/rec.err")"

# The header's replay command, pasted as it stands but for the window.
replay=$(sed -n 's/^#   \(.*\) --window$/\1/p' "$work/rec.txt")
[ -n "$replay" ] || fail "no replay command in the recording"
grep -q '^[0-9]* .*LEFT' "$work/rec.txt" || fail "the held Left is not in the recording"
eval "$replay" 2>"$work/replay.err" || fail "the replay failed"
./zanverk-sim --verify "$work/rec.txt" 2>"$work/verify.err" ||
    fail "the recording does not check: $(cat "$work/verify.err")"
recorded=$(sed -n 's/.* frames run, final hash //p' "$work/rec.err")
replayed=$(sed -n 's/.* frames run, final hash //p' "$work/replay.err")
echo "recorded $recorded, replayed $replayed"
[ -n "$recorded" ] && [ "$recorded" = "$replayed" ] || fail "the hashes differ"
echo "record and replay: passed"
cat "$work/rec.txt"

# The display goes away once a second of play is written: Xlib ends the
# runner, which finishes the recording with its last whole frame.
stop_xvfb
start_xvfb
on_display ./zanverk-sim --record "$work/lost.txt" --seed 4 2>"$work/lost.err" &
SIM_PID=$!
for _ in $(seq 300); do
    grep -qs '^hashes 1 ' "$work"/.lost.txt.* && break
    sleep 0.1
done
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
wait "$SIM_PID" || true
[ -f "$work/lost.txt" ] || fail "the recording went with the display: $(cat "$work/lost.err")"
./zanverk-sim --verify "$work/lost.txt" 2>"$work/verify.err" ||
    fail "the recording of a lost display does not check: $(cat "$work/verify.err")"
tail -n 1 "$work/verify.err"
echo "a lost display: passed"
