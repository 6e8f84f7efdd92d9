"""Figures of the web page in headless Chromium: the time from opening the
page to its title, and the frame times of the snow spell with a full pool
(the runner's bench line, from the page's test mode).

    /usr/bin/python3 tests/web/bench.py SITE SCRIPTS [--throttle RATE] [--phone]

--throttle slows the page's processor by RATE (4: the usual stand-in for a
mid-range phone); --phone opens it in a 375 x 667 touch viewport.
"""

import argparse
import time

import cdp

STATE = ("window.Module && Module.calledRun && "
         "JSON.parse(Module.UTF8ToString(Module._zk_page_state())).func_state === 60")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("scripts")
    parser.add_argument("--throttle", type=float, default=1)
    parser.add_argument("--phone", action="store_true")
    args = parser.parse_args()
    viewport = dict(width=375, height=667, mobile=True, touch=True, scale=2) if args.phone else {}
    with cdp.Server(args.site, {"/scripts/": args.scripts}) as server, cdp.Browser() as browser:
        for _ in range(3):
            page = browser.new_page(**viewport)
            page.throttle(args.throttle)
            opened = time.monotonic()
            page.goto(server.base)
            page.wait_for(STATE, timeout=60, poll=0.01)
            print(f"title {(time.monotonic() - opened) * 1000:.0f} ms after opening the page")
            page.close()
        # The snow spell starts on frame 255; 6,000 frames of it fill the pool
        # (2,909 bullets at its peak, as the runner counts them for this game).
        page = browser.new_page(**viewport)
        page.throttle(args.throttle)
        page.goto(f"{server.base}?input=scripts/stage5.txt&seed=1&frames=6254&invincible=1&bench=1")
        page.wait_for("document.getElementById('result').textContent", timeout=1200, poll=0.5)
        print("\n".join(line for line in page.lines if line.startswith('{"frames"')))
        page.close()


if __name__ == "__main__":
    main()
