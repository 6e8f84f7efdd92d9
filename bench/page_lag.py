"""Key to picture in the page, in headless Chromium: presses the arrow keys
with the DevTools protocol's Input.dispatchKeyEvent and times each, on the
page's own clock, from the key event's timeStamp (when it reached the page)
to the start of the animation frame after the one whose game frame first
moved the ship: the browser hands a frame's picture to the display at the
end of its animation frame, and the next one begins at the refresh that
shows it. Also reads the game's AudioContext baseLatency and outputLatency.

    python3 bench/page_lag.py SITE [PRESSES [SEED]]

SITE is the folder scripts/web.sh builds. Presses come at random moments,
120-240 ms apart, each held 50 ms, left and right in turn; a ship that is
lost is taken back into play (the game-over menu's first item). Prints one
JSON line: the presses measured, median, p95, min and max in ms, and the
two latencies in ms (null where the browser gives none).
"""

import json
import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402

STATE_TITLE, STATE_SPELL_SELECT, STATE_PLAY, STATE_DEAD = 60, 70, 100, 110

# Watches the game from inside the page: the ship's place when a key comes,
# and, for the frames after it, the first animation frame whose game frame
# moved the ship and the start of the next one; and keeps the sound's
# AudioContext when the game makes it.
WATCH = """
(() => {
  const lag = window.zkLag = {keys: [], shown: [], audio: null};
  const Audio = window.AudioContext;
  if (Audio) window.AudioContext = class extends Audio {
    constructor(options) { super(options); lag.audio = this; }
  };
  let pending = null, drawn = null;
  const ship = () => JSON.parse(Module.UTF8ToString(Module._zk_page_state())).player.x;
  addEventListener('keydown', e => {
    if (e.repeat || !(window.Module && Module.calledRun)) return;
    pending = {at: e.timeStamp, x: ship()};
    lag.keys.push(e.timeStamp);
  }, true);
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = callback => request(now => {
    if (drawn !== null) {
      lag.shown.push([drawn, now]);
      drawn = null;
    }
    callback(now);
    if (pending !== null && ship() !== pending.x) {
      drawn = pending.at;
      pending = null;
    }
  });
})();
"""

STATE = "JSON.parse(Module.UTF8ToString(Module._zk_page_state())).func_state"


def pick(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, max(0, int(q * len(values) + 0.999999) - 1))]


def tap(page, code, hold=0.05):
    page.key(code, True)
    time.sleep(hold)
    page.key(code, False)


def wait_state(page, state, timeout):
    page.wait_for(f"window.Module && Module.calledRun && {STATE} === {state}", timeout=timeout,
                  poll=0.05)


def main():
    site = sys.argv[1]
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    with cdp.Server(site) as server, cdp.Browser() as browser:
        page = browser.new_page()
        page.on_new_document(WATCH)
        page.goto(server.base)
        wait_state(page, STATE_TITLE, 120)
        time.sleep(0.5)
        tap(page, "KeyZ")
        wait_state(page, STATE_SPELL_SELECT, 10)
        time.sleep(0.5)
        tap(page, "KeyZ")
        wait_state(page, STATE_PLAY, 10)
        time.sleep(1.0)
        for n in range(presses):
            if page.evaluate(STATE) == STATE_DEAD:
                time.sleep(0.5)
                tap(page, "KeyZ")
                wait_state(page, STATE_PLAY, 10)
                time.sleep(0.5)
            time.sleep(rng.uniform(0.12, 0.24))
            tap(page, "ArrowLeft" if n % 2 == 0 else "ArrowRight")
        time.sleep(0.5)
        shown = page.evaluate("zkLag.shown")
        latency = page.evaluate("(() => { const c = zkLag.audio;"
                                " return c ? [c.baseLatency, c.outputLatency] : [null, null]; })()")
        page.close()
    measured = [end - start for start, end in shown]
    if not measured:
        sys.exit("page_lag.py: no press showed in a picture")
    ms = [None if v is None else round(v * 1000, 2) for v in latency]
    print(json.dumps({"presses": presses, "measured": len(measured),
                      "median_ms": round(pick(measured, 0.5), 2),
                      "p95_ms": round(pick(measured, 0.95), 2),
                      "min_ms": round(min(measured), 2), "max_ms": round(max(measured), 2),
                      "base_latency_ms": ms[0], "output_latency_ms": ms[1]}))


if __name__ == "__main__":
    main()
