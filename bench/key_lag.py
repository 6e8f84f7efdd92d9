"""Key-to-picture on the desktop: presses arrow keys through XTest into the
game's window and times each, from just before the press is sent to the
first picture that shows the ship moved, as the frame probe's trace tells
(bench/frame_probe.cpp, ZANVERK_PROBE_TRACE: one line per frame shown, its
time on CLOCK_MONOTONIC, the screen state and the ship's x).

    python3 bench/key_lag.py TRACE [PRESSES [SEED]]

The game must be running in a focused window on $DISPLAY, from its boot:
the script takes it from the title into play itself (Z, Z). Between presses
it waits a random 120-240 ms, so the presses fall at random moments in the
frame; each is held 50 ms, left and right in turn, so the ship stays put.
Prints one JSON line: the presses measured, median, p95, min and max in ms.
"""

import ctypes
import json
import random
import sys
import time

STATE_TITLE, STATE_SPELL_SELECT, STATE_PLAY = 60, 70, 100


class XTest:
    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("key_lag.py: cannot open the display")

    def code(self, name):
        return self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))

    def key(self, code, down):
        """Sends a key event; returns the time just before it was sent."""
        at = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XFlush(self.display)
        return at

    def tap(self, code, hold=0.05):
        at = self.key(code, True)
        time.sleep(hold)
        self.key(code, False)
        return at


def read_trace(path):
    frames = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                frames.append((int(parts[0]), int(parts[1]), float(parts[2])))
    return frames


def wait_state(path, state, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            frames = read_trace(path)
        except FileNotFoundError:
            frames = []
        if frames and frames[-1][1] == state:
            return
        time.sleep(0.1)
    sys.exit(f"key_lag.py: the game did not reach state {state} within {timeout} s")


def lags(frames, presses):
    """For each press, the time to the first frame shown after it whose ship
    stands elsewhere than in the last frame shown before it. A press that
    finds the ship still moving (a loaded machine still showing the last
    one) is left out."""
    out = []
    i = 0
    for at in presses:
        while i < len(frames) and frames[i][0] < at:
            i += 1
        if i < 2 or i == len(frames) or frames[i - 2][2] != frames[i - 1][2]:
            continue
        before = frames[i - 1][2]
        for t, state, x in frames[i:]:
            if t - at > 500_000_000:
                break
            if state == STATE_PLAY and x != before:
                out.append((t - at) / 1e6)
                break
    return out


def pick(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, max(0, int(q * len(values) + 0.999999) - 1))]


def main():
    trace = sys.argv[1]
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    x = XTest()
    z, left, right = x.code("z"), x.code("Left"), x.code("Right")
    wait_state(trace, STATE_TITLE, 60)
    time.sleep(0.5)
    x.tap(z)
    wait_state(trace, STATE_SPELL_SELECT, 10)
    time.sleep(0.5)
    x.tap(z)
    wait_state(trace, STATE_PLAY, 10)
    time.sleep(1.0)
    sent = []
    for n in range(presses):
        time.sleep(rng.uniform(0.12, 0.24))
        sent.append(x.tap(left if n % 2 == 0 else right))
    time.sleep(0.5)
    measured = lags(read_trace(trace), sent)
    if not measured:
        sys.exit("key_lag.py: no press showed in a picture")
    print(json.dumps({"presses": len(sent), "measured": len(measured),
                      "median_ms": round(pick(measured, 0.5), 2),
                      "p95_ms": round(pick(measured, 0.95), 2),
                      "min_ms": round(min(measured), 2), "max_ms": round(max(measured), 2)}))


if __name__ == "__main__":
    main()
