#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed game the
# way a player would: through a link to the launcher, from an empty folder
# elsewhere. It must find its data and its face aliases, show the title in
# the pop face the aliases name, and quit on Escape with status 0. Also
# validates the desktop entry and the AppStream metainfo when their tools are
# present.
# Usage: install_test.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/xvfb_lib.sh"

scratch=$(mktemp -d)
GAME_PID=
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; stop_xvfb; rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$out/install.log"

for f in bin/zanverk lib/zanverk/zanverk; do
    [ -x "$prefix/$f" ] || fail "$f is not an executable"
done
for f in share/zanverk/dat/img/board/bg.jpg share/zanverk/dat/se/shape-a.mp3 \
    share/zanverk/fonts/zanverk-fonts.conf share/applications/zanverk.desktop \
    share/metainfo/io.github.zanverk.zanverk.metainfo.xml share/doc/zanverk/LICENSE \
    share/doc/zanverk/LICENSE.maths share/doc/zanverk/copyright share/man/man6/zanverk.6.gz; do
    [ -s "$prefix/$f" ] || fail "$f is missing"
done
# Build leftovers must not ship.
leftovers=$(find "$prefix" -name '.assetgen-stamp')
[ -z "$leftovers" ] || fail "stamp files installed: $leftovers"
for n in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${n}x$n/apps/zanverk.png
    [ "$("$XVFB_PYTHON" "$here/../e2e/picture.py" size "$icon" 2>/dev/null)" = "${n}x$n" ] ||
        fail "icon $icon is not ${n}x$n"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/zanverk.desktop" || fail "desktop entry"
    echo "desktop entry: valid"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic \
        "$prefix/share/metainfo/io.github.zanverk.zanverk.metainfo.xml" || fail "metainfo"
fi

# A link on PATH to the launcher, as a distribution or a player may make.
mkdir -p "$scratch/home/bin" "$scratch/elsewhere"
ln -s "$prefix/bin/zanverk" "$scratch/home/bin/zanverk"
start_xvfb
cd "$scratch/elsewhere"
"$scratch/home/bin/zanverk" 2>"$out/stderr.txt" &
GAME_PID=$!
win=$(wait_window zanverk) || fail "no game window; stderr: $(cat "$out/stderr.txt")"
xdotool windowfocus --sync "$win" 2>/dev/null || true

# The title is drawn in red; with no data the game would not get past its
# loading screen. Loading takes a while on a busy machine (over a minute on
# two cores shared by several builds), so look again until it shows.
n=$(wait_for_colour "$out/title.png" 200 150 255 0 0)
echo "title: $n red pixels"
[ "$n" -ge 200 ] || fail "title: expected at least 200 red pixels in $out/title.png, saw $n"

# The face the title is drawn in: the font files the game holds open.
fonts=$(for fd in /proc/"$GAME_PID"/fd/*; do readlink "$fd"; done 2>/dev/null |
    grep -E '\.(ttf|otf|ttc)$' | sort -u | tr '\n' ' ')
echo "fonts open: $fonts"
[[ $fonts == *RocknRoll* ]] || fail "the title is not drawn in RocknRoll One; fonts open: $fonts"

# Held for a few frames: the game reads the keys' state once a frame.
press Escape
await_exit
[ "$GAME_STATUS" != running ] || fail "the game did not quit on Escape"
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS; stderr: $(cat "$out/stderr.txt")"
# The kit says so when it misses its face aliases; from the installed layout it must not.
if grep -q "zanverk-fonts.conf not found" "$out/stderr.txt"; then
    fail "the installed game did not find its face aliases"
fi
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "the game wrote into the folder it was started from"
echo "install: passed"
