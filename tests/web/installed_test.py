"""The page as an installed game: installable from the site's root and from
a folder below it, playable offline after one visit, a damaged copy never
kept, a new build taken whole at the next start, and a player with a pad
alone is told how to get the sound.

    /usr/bin/python3 -m unittest installed_test     (from tests/web; see run.sh)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import cdp
import harness
from harness import STATE_SPELL_SELECT, STATE_TITLE, PageCase, wait_for_state

# The build's files kept by the service worker, once it is active.
KEPT = ("navigator.serviceWorker.ready.then(async (r) => r.active && "
        "(await caches.keys()).length === 1)")
CACHES = "caches.keys()"
# The build the page was started from (publish() marks its index.html).
BUILD = "document.querySelector('meta[name=build]')?.content || 'one'"
WORKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "worker.py")
WASM = "zanverk.wasm"


def publish(site, build):
    """A new build in `site`: its page marked with the build's name, and
    the service worker written for its files, as scripts/web.sh does."""
    index = os.path.join(site, "index.html")
    with open(index, encoding="utf-8") as f:
        text = f.read().split("\n", 1)
    with open(index, "w", encoding="utf-8") as f:
        f.write(f'{text[0]}\n<meta name="build" content="{build}">{text[1]}')
    subprocess.run([sys.executable, WORKER, site], check=True)


def damage(site, path):
    """The file as if damaged on its way to the server (its digest is still
    the build's); returns the good bytes."""
    with open(os.path.join(site, path), "rb") as f:
        good = f.read()
    with open(os.path.join(site, path), "wb") as f:
        f.write(b"\0\0\0\0" + good[4:])
    return good


def repair(site, path, good):
    with open(os.path.join(site, path), "wb") as f:
        f.write(good)

# A pad for a player without keys: the browser's standard mapping, nothing
# pressed until the test presses A.
STAND_IN_PAD = """
  window.zkPad = {id: 'stand-in pad', index: 0, connected: true, mapping: 'standard',
                  timestamp: 0, axes: [0, 0, 0, 0],
                  buttons: Array.from({length: 17}, () => ({pressed: false, touched: false,
                                                            value: 0}))};
  navigator.getGamepads = () => [zkPad];
"""


class Installed(PageCase):
    def test_installable_from_the_root_and_from_a_folder(self):
        for prefix in ("/", "/games/zanverk/"):
            with self.subTest(prefix), cdp.Server(harness.SITE, prefix=prefix) as site:
                page = self.open(None, own_context=False)
                page.goto(site.base)
                wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
                page.wait_for(KEPT, timeout=30)
                errors = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
                self.assertEqual(errors, [])
                manifest = page.send("Page.getAppManifest")
                self.assertEqual(manifest.get("errors", []), [])
                self.assertEqual(page.errors, [])

    def test_an_offline_reload_shows_the_title(self):
        site = cdp.Server(harness.SITE)
        self.addCleanup(site.close)
        page = self.open(site.base)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.wait_for(KEPT, timeout=30)
        site.close()  # the server gone, and the browser told it is offline
        page.set_offline(True)
        page.reload()
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title offline")
        self.assertEqual(page.errors, [])

    def site_copy(self):
        folder = tempfile.mkdtemp(prefix="zanverk-site-")
        self.addCleanup(shutil.rmtree, folder)
        site_dir = os.path.join(folder, "site")
        shutil.copytree(harness.SITE, site_dir)
        site = cdp.Server(site_dir)
        self.addCleanup(site.close)
        return site_dir, site

    def test_a_damaged_copy_is_not_kept_and_the_republished_one_plays(self):
        site_dir, site = self.site_copy()
        good = damage(site_dir, WASM)
        page = self.open(site.base)
        page.wait_for("document.getElementById('message').textContent.includes('damaged')",
                      timeout=30)
        # The damaged load's abort (its console line, then its exception)
        # reaches us after its message; it must not count against the next
        # visit.
        page.wait_error("RuntimeError: Aborted(CompileError")
        # Republished whole: the next visit plays it, and keeps it.
        repair(site_dir, WASM, good)
        page.errors.clear()
        page.reload()
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.wait_for(KEPT, timeout=30)
        self.assertEqual(page.errors, [])

    def test_a_new_build_is_taken_at_the_next_start_never_a_damaged_one(self):
        site_dir, site = self.site_copy()
        page = self.open(site.base)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.wait_for(KEPT, timeout=30)
        one = page.evaluate(CACHES)
        # A new build whose program arrived damaged is not taken: the kept
        # one plays on.
        publish(site_dir, "two")
        good = damage(site_dir, WASM)
        page.reload()
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.wait_for("zkOffline.news() === 'failed'", timeout=30)
        self.assertEqual(page.evaluate(BUILD), "one")
        self.assertEqual(page.evaluate(CACHES), one)
        # Repaired: the next start finds it, and takes it at once on the title.
        repair(site_dir, WASM, good)
        page.reload()
        page.wait_for(f"({BUILD}) === 'two'", timeout=30)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "build two's title")
        two = page.wait_for(f"{CACHES}.then((k) => k.length === 1 && k[0] !== {one[0]!r} && k)")
        # A build found while the player is past the title waits for the title.
        publish(site_dir, "three")
        page.press("KeyZ")
        wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT, "the spell select")
        page.evaluate("navigator.serviceWorker.getRegistration().then((r) => r.update())")
        page.wait_for("zkOffline.news() === 'waiting'", timeout=30)
        self.assertEqual(page.evaluate(BUILD), "two")
        self.assertIn(two[0], page.evaluate(CACHES), "kept beside the new one")
        page.press("KeyX")
        page.wait_for(f"({BUILD}) === 'three'", timeout=30)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "build three's title")
        self.assertEqual(len(page.evaluate(CACHES)), 1)
        self.assertEqual(page.errors, [])

    def test_a_pad_alone_starts_the_sound_or_says_how(self):
        page = self.open()
        page.on_new_document(STAND_IN_PAD)
        page.goto(harness.server.base)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.evaluate("zkPad.buttons[0].pressed = true, zkPad.buttons[0].value = 1")
        wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT, "the pad's choice")
        # The sound runs, or the page says how to start it, and the line's
        # button (any click) does. (Chromium, as the tests start it, waits
        # for a gesture, which a pad's button is not.)
        how = page.wait_for("Module.zkSound === 'on' ? 'on' : "
                            "document.getElementById('notice').textContent", timeout=5)
        if how != "on":
            self.assertIn("Sound is off", how)
            page.click_element("#notice button")
            page.wait_for("Module.zkSound === 'on' && document.getElementById('notice').hidden",
                          timeout=5)
        self.assertEqual(page.errors, [])


if __name__ == "__main__":
    unittest.main()
