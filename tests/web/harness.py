"""What the page's tests share: the built page served from 127.0.0.1, one
headless Chromium for all of them, and the game's state read from the
page's hook.

Set by run.sh: ZANVERK_SITE (build-web), ZANVERK_SIM (the desktop's
zanverk-sim, run from its build folder), ZANVERK_SCRIPTS (tools/sim/scripts)
and ZANVERK_WEB_OUT (where the screenshots go).
"""

import atexit
import json
import os
import time
import unittest

import cdp

SITE = os.environ.get("ZANVERK_SITE", "build-web")
SIM = os.path.abspath(os.environ.get("ZANVERK_SIM", "build/zanverk-sim"))
SCRIPTS = os.environ.get("ZANVERK_SCRIPTS", "tools/sim/scripts")
OUT = os.environ.get("ZANVERK_WEB_OUT", "build-web-cache/web-test")

STATE_TITLE, STATE_SPELL_SELECT, STATE_PLAY, STATE_HALTED = 60, 70, 100, 110

# The game's state of its last frame, once the program runs; null before.
STATE = ("window.Module && Module.calledRun ? "
         "JSON.parse(Module.UTF8ToString(Module._zk_page_state())) : null")

browser = None
server = None


def start():
    """Starts the shared server and browser once, for every test module."""
    global browser, server
    if browser:
        return
    os.makedirs(OUT, exist_ok=True)
    server = cdp.Server(SITE, {"/scripts/": SCRIPTS, "/out/": OUT})
    browser = cdp.Browser()
    atexit.register(stop)


def stop():
    global browser, server
    if browser:
        browser.close()
        server.close()
    browser = server = None


def wait_for_state(page, accept, what, timeout=20):
    """Waits until the page's game reaches a state the predicate accepts."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        try:
            last = page.evaluate(STATE)
        except cdp.Error:
            last = None  # between two documents
        if last and accept(last):
            return last
        time.sleep(0.03)
    raise AssertionError(f"{what}: the game stayed at {json.dumps(last)}")


def red_title_pixels(page):
    """Pixels of the title's red text: red clearly above green and blue."""
    return page.evaluate("""(() => {
        const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(100, 80, 440, 120).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4)
          if (d[i] > 180 && d[i + 1] < 80 && d[i + 2] < 80) n++;
        return n;
      })()""")


class PageCase(unittest.TestCase):
    """A test with pages of its own, closed at its end."""

    @classmethod
    def setUpClass(cls):
        start()

    def open(self, url=None, **viewport):
        page = browser.new_page(**viewport)
        self.addCleanup(page.close)
        if url is not None:
            page.goto(url)
        return page

    def open_title(self, url=None, **viewport):
        page = self.open(url or server.base, **viewport)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        return page


