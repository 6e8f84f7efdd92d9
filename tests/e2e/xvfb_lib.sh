# Helpers for end-to-end tests of the real game under Xvfb. Sourced.

# Starts Xvfb on a free display; sets DISPLAY and XVFB_PID.
start_xvfb() {
    local n
    for n in $(seq 91 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            xdpyinfo >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null
    done
    echo "no free display for Xvfb" >&2
    return 1
}

stop_xvfb() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null || true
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

# Saves the screen as a PNG.
screenshot() { import -window root "$1"; }

# Counts pixels of a PNG close to an RGB colour: count_colour FILE R G B [TOLERANCE]
count_colour() {
    convert "$1" -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' |
        awk -v r="$2" -v g="$3" -v b="$4" -v t="${5:-24}" '
            ($1 - r) ^ 2 <= t * t && ($2 - g) ^ 2 <= t * t && ($3 - b) ^ 2 <= t * t { n++ }
            END { print n + 0 }'
}
