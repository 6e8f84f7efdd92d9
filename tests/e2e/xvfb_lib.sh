# Helpers for end-to-end tests of the real game under Xvfb. Sourced.

XVFB_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Debian's own Python, whatever else is on PATH: the pictures need only its
# standard library.
XVFB_PYTHON=/usr/bin/python3
[ -x "$XVFB_PYTHON" ] || XVFB_PYTHON=python3

# Starts Xvfb on a display it picks itself (-displayfd), so tests running at
# the same time never race for one; sets DISPLAY and XVFB_PID. -noreset: by
# default the server starts over when its last client leaves (our own
# xdpyinfo below), and a program connecting in that moment is refused.
# -fbdir: the server keeps its screen in a file there (XVFB_SCREEN), which is
# where the screenshots are taken from.
start_xvfb() {
    local fifo n
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    XVFB_DIR=$(mktemp -d)
    XVFB_SCREEN=$XVFB_DIR/Xvfb_screen0
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -fbdir "$XVFB_DIR" \
        3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    n=$(timeout 10 head -n 1 "$fifo" || true)
    rm -f "$fifo"
    if [ -z "$n" ]; then
        kill "$XVFB_PID" 2>/dev/null
        rm -rf "$XVFB_DIR"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}

stop_xvfb() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null || true
    [ -n "${XVFB_DIR:-}" ] && rm -rf "$XVFB_DIR"
    return 0
}

# Waits until a window of this class exists; prints its id. The class, which
# SDL takes from the program's file name, is plain ASCII: the Japanese title
# reaches X only in _NET_WM_NAME, which xdotool's name search does not read.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --class "^$1\$" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Taps a key: down and up at once, as short as a press can be. The kit still
# shows it to the game for one frame; a longer hold would run into the menus'
# key repeat, whose length then depends on how fast xdotool starts.
press() {
    xdotool keydown "$1" keyup "$1"
    sleep 0.25
}

# Saves the game's window (WINDOW, its X id) or else the whole screen as a
# PNG; a window's picture is in the game's own 640 x 480 coordinates. The
# window's place comes from the server, its pixels from the screen's file (no
# window manager runs, so nothing covers the window). The file is read while
# the game draws: a picture may join two frames, which the checks, on texts
# that stay for many frames, do not mind.
screenshot() {
    local place=()
    if [ -n "${WINDOW:-}" ]; then
        place=($(xwininfo -id "$WINDOW" 2>/dev/null | awk -F: '
            /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
            /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
            END { if (w != "") print x, y, w, h }'))
        [ ${#place[@]} -eq 4 ] || return 1
    fi
    "$XVFB_PYTHON" "$XVFB_LIB_DIR/picture.py" grab "$XVFB_SCREEN" "$1" "${place[@]}"
}

# Counts pixels of a PNG close to an RGB colour, optionally only inside a
# crop geometry such as 300x50+150+100; 0 if there is no picture to count in
# (a screenshot that failed; the callers that wait look again):
# count_colour FILE R G B [TOLERANCE [GEOMETRY]]
count_colour() {
    "$XVFB_PYTHON" "$XVFB_LIB_DIR/picture.py" count "$1" "$2" "$3" "$4" "${5:-24}" ${6:+"$6"} ||
        echo 0
}

# Takes screenshots until one has at least MIN pixels of a colour, for up to
# SECONDS: the game's timing depends on how busy the machine is.
# wait_for_colour FILE MIN SECONDS R G B [GEOMETRY]; prints the last count.
wait_for_colour() {
    local file=$1 min=$2 seconds=$3 n=0 end
    end=$(($(date +%s) + seconds))
    while :; do
        screenshot "$file"
        n=$(count_colour "$file" "$4" "$5" "$6" 24 "${7:-}")
        [ "$n" -ge "$min" ] && break
        [ "$(date +%s)" -ge "$end" ] && break
        sleep 0.5
    done
    echo "$n"
}

# Waits up to 5 s for the game (GAME_PID) to end. Sets GAME_STATUS to its
# exit status and clears GAME_PID; GAME_STATUS is "running" if it did not end.
await_exit() {
    for _ in $(seq 50); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$GAME_PID" 2>/dev/null; then
        GAME_STATUS=running
        return
    fi
    GAME_STATUS=0
    wait "$GAME_PID" || GAME_STATUS=$?
    GAME_PID=
}
