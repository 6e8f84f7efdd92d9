"""The page as an installed game: installable from the site's root and from
a folder below it, playable offline after one visit, and a player with a pad
alone is told how to get the sound.

    /usr/bin/python3 -m unittest installed_test     (from tests/web; see run.sh)
"""

import os
import re
import shutil
import tempfile
import unittest

import cdp
import harness
from harness import STATE_SPELL_SELECT, STATE_TITLE, PageCase, wait_for_state

# The build's files kept by the service worker, once it is active.
KEPT = ("navigator.serviceWorker.ready.then(async (r) => r.active && "
        "(await caches.keys()).length === 1)")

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

    def test_a_new_build_replaces_the_kept_one_whole(self):
        folder = tempfile.mkdtemp(prefix="zanverk-site-")
        self.addCleanup(shutil.rmtree, folder)
        site_dir = os.path.join(folder, "site")
        shutil.copytree(harness.SITE, site_dir)
        site = cdp.Server(site_dir)
        self.addCleanup(site.close)
        page = self.open(site.base)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.wait_for(KEPT, timeout=30)
        # A new build published: another page, and a service worker that
        # names another build.
        index = os.path.join(site_dir, "index.html")
        with open(index, encoding="utf-8") as f:
            text = f.read()
        with open(index, "w", encoding="utf-8") as f:
            f.write(text.replace("<title>", '<meta name="build" content="two"><title>'))
        worker = os.path.join(site_dir, "sw.js")
        with open(worker, encoding="utf-8") as f:
            text = f.read()
        with open(worker, "w", encoding="utf-8") as f:
            f.write(re.sub(r"const BUILD = '[^']*'", "const BUILD = 'two'", text))
        new_page = "!!document.querySelector('meta[name=build]')"
        # The next visit fetches the new build beside the kept one, which
        # it then replaces whole; the visit after that is the new build.
        page.reload()
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.wait_for("caches.keys().then((k) => k.length === 1 && k[0].endsWith(' two'))",
                      timeout=30)
        page.reload()
        page.wait_for(new_page, timeout=30)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the new build")
        caches = page.evaluate("caches.keys()")
        self.assertEqual(len(caches), 1)
        self.assertTrue(caches[0].endswith(" two"), caches)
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
