"""A two-minute game played by touch in the page, and the size of its link.

    /usr/bin/python3 bench/touch_link.py [SITE] [--spell N] [--seed N] [--rest]
                                         [--out RECORDING]

Plays spell N (3 by default) in headless Chromium on a 375 x 667 touch
phone, a thumb dragging as a player's does: short drags in any direction, a
second finger now and then, lifted half the time, and after a death a tap on
"try again". --rest lets the thumb rest three times as long between drags.
After 7,200 frames of play, Escape ends the game; prints its frames, its key
changes a second and its link's fragment ("#r=...") in characters, and with
--out keeps its recording (zanverk-sim --verify checks it). The same seed
drags the same way, but a touch game depends on the browser's timing: no two
runs are the same game.
"""

import argparse
import os
import random
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402
from touch_test import PHONE, Finger, steps  # noqa: E402

STATE = "JSON.parse(Module.UTF8ToString(Module._zk_page_state()))"
STATE_SPELL_SELECT, STATE_PLAY, STATE_GAME_OVER = 70, 100, 110


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site", nargs="?", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--spell", type=int, default=3)
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("--rest", action="store_true")
    parser.add_argument("--out")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    rest = 3 if args.rest else 1
    with cdp.Server(args.site) as server, cdp.Browser() as browser:
        page = browser.new_page(**PHONE)
        page.goto(server.base)
        page.wait_for(f"window.Module && Module.calledRun && {STATE}.func_state === 60",
                      timeout=60)
        finger = Finger(page)
        finger.tap(300, 270)
        page.wait_for(f"{STATE}.func_state === {STATE_SPELL_SELECT}")
        finger.tap(230, 100 + 30 * (args.spell - 1) + 8)
        page.wait_for(f"{STATE}.func_state === {STATE_PLAY}")
        start = page.evaluate(STATE)["frame"]
        x, y, down = 300.0, 300.0, False
        while True:
            state = page.evaluate(STATE)
            if state["frame"] >= start + 7200 - 30:
                break
            if state["func_state"] == STATE_GAME_OVER:
                if down:
                    finger.lift()
                down = False
                time.sleep(1)
                finger.tap(200, 310)  # あきらめないぜ, try again
                page.wait_for(f"{STATE}.func_state === {STATE_PLAY}", timeout=20)
                continue
            dx, dy = rng.uniform(-50, 50), rng.uniform(-25, 25)
            still = [(60, 400)] if rng.random() < 0.2 else []
            finger.drag(steps(x, y, dx, dy, n=rng.randint(3, 8)), still=still, pause=0.03)
            down = True
            time.sleep(rng.uniform(0.05, 0.4) * rest)
            if rng.random() < 0.5:
                finger.lift()
                down = False
            x, y = min(max(x + dx, 50), 590), min(max(y + dy, 60), 420)
        if down:
            finger.lift()
        page.press("Escape")
        page.wait_for("!document.getElementById('end').hidden", timeout=20)
        recording = page.evaluate("Module.FS.readFile('/recording.txt', {encoding: 'utf8'})")
        payload = page.evaluate("Module.UTF8ToString(Module._zk_page_link())")
    if args.out:
        with open(args.out, "w") as f:
            f.write(recording)
    frames = int(recording.rsplit("\nend ", 1)[1].split()[0])
    changes = sum(1 for line in recording.split("\n") if line[:1].isdigit())
    print(f"touch game of spell {args.spell}: {frames} frames, "
          f"{changes * 60 / frames:.1f} key changes a second, "
          f"link fragment {len(payload) + 3} characters")


if __name__ == "__main__":
    main()
