"""The web page in headless Chromium: it loads cleanly and shows the title,
keys drive its menus, it says in words what stops it, and each spell's
scripted game ends on the same hash as the desktop's runner, and a recording
checks itself as the runner's --verify does.

    /usr/bin/python3 -m unittest browser_test     (from tests/web)

with the variables that run.sh sets (harness.py).
"""

import os
import subprocess
import time
import unittest

import harness
from harness import OUT, SCRIPTS, SIM, STATE, STATE_PLAY, STATE_SPELL_SELECT, STATE_TITLE
from harness import PageCase, red_title_pixels, wait_for_state

class ThePage(PageCase):
    def test_loads_without_a_console_error_and_shows_the_red_title(self):
        page = self.open()
        opened = time.monotonic()
        page.goto(harness.server.base)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        deadline = time.monotonic() + 10
        while (red := red_title_pixels(page)) < 200 and time.monotonic() < deadline:
            time.sleep(0.05)
        print(f"\ntitle shown {(time.monotonic() - opened) * 1000:.0f} ms after opening the page")
        self.assertGreaterEqual(red, 200, "red pixels where the title stands")
        self.assertEqual(page.errors, [])

    def test_keys_move_the_title_cursor_and_start_a_game(self):
        page = self.open_title()
        first = page.evaluate(STATE)["cursor"]["title"]
        page.press("ArrowDown")
        wait_for_state(page, lambda s: s["cursor"]["title"] == (first + 1) % 3,
                       "the cursor one down")
        page.press("ArrowUp")
        wait_for_state(page, lambda s: s["cursor"]["title"] == first, "the cursor back up")
        page.press("KeyZ")
        wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT, "the spell select")
        page.press("KeyZ")
        play = wait_for_state(page, lambda s: s["func_state"] == STATE_PLAY, "the play")
        # Arrows reach the game, not the page: nothing scrolls.
        page.key("ArrowLeft", True)
        wait_for_state(page, lambda s: s["frame"] >= play["frame"] + 120, "two seconds of play")
        page.key("ArrowLeft", False)
        self.assertEqual(page.evaluate("[scrollX, scrollY]"), [0, 0])
        page.screenshot(os.path.join(OUT, "web-play.png"))
        # Escape ends the game, as on the desktop; the page offers another.
        page.press("Escape")
        page.wait_for("!document.getElementById('end').hidden", timeout=5)
        page.forget_events()
        page.click_element("#again")
        page.wait_event("Page.loadEventFired")
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title again")
        self.assertEqual(page.errors, [])

    def test_says_in_words_when_it_cannot_run(self):
        cases = [
            ("no WebAssembly", lambda p: p.on_new_document("delete window.WebAssembly"),
             "cannot run WebAssembly"),
            ("the program missing", lambda p: p.intercept({"/zanverk.wasm": 404}),
             "The game's program (zanverk.wasm) could not be loaded"),
            ("the program damaged", lambda p: p.intercept({"/zanverk.wasm": b"\0asm" + bytes(60)}),
             "The game's file zanverk.wasm is damaged"),
            ("the file list missing", lambda p: p.intercept({"/files.txt": 404}),
             "data could not be loaded (files.txt: HTTP 404)"),
        ]
        for what, break_it, says in cases:
            with self.subTest(what):
                page = self.open()
                break_it(page)
                page.goto(harness.server.base)
                shown = page.wait_for("(() => { const m = document.getElementById('message');"
                                      " return !m.hidden && m.textContent; })()", timeout=30)
                self.assertIn(says, shown)

    def test_plays_on_without_a_missing_data_file(self):
        # As on the desktop: the cursor's sound is missing, and the menu works.
        page = self.open()
        page.intercept({"/dat/se/k_idou.wav": 404})
        page.goto(harness.server.base)
        first = wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.press("ArrowDown")
        wait_for_state(page, lambda s: s["cursor"]["title"] == (first["cursor"]["title"] + 1) % 3,
                       "the cursor")
        line = page.wait_for("document.getElementById('notice').textContent")
        self.assertIn("dat/se/k_idou.wav: HTTP 404", line)
        self.assertTrue(any("dat/se/k_idou.wav" in e for e in page.errors), page.errors)


class TheSameGameAsTheDesktop(PageCase):
    def test_each_spells_scripted_game_ends_on_the_runners_hash(self):
        spells = int(subprocess.run([SIM, "--spell-count"], capture_output=True, text=True,
                                    check=True).stdout)
        for spell in range(1, spells + 1):
            with self.subTest(spell=spell):
                script = os.path.abspath(os.path.join(SCRIPTS, f"stage{spell}.txt"))
                seed = 1000 + spell
                desktop = subprocess.run([SIM, "--input", script, "--seed", str(seed),
                                          "--frames", "1500", "--dump", "-"],
                                         cwd=os.path.dirname(SIM),
                                         capture_output=True, text=True)
                self.assertEqual(desktop.returncode, 0, desktop.stderr)
                expected = desktop.stderr.strip().split("\n")[-1]
                page = self.open(f"{harness.server.base}?input=scripts/stage{spell}.txt"
                                 f"&seed={seed}&frames=1500")
                shown = page.wait_for("document.getElementById('result').textContent",
                                      timeout=120)
                self.assertEqual(shown, expected)
                self.assertIn(expected, page.lines, "the closing line is on the console too")
                # The page's state is the runner's dump line of the last frame.
                self.assertEqual(page.evaluate("Module.UTF8ToString(Module._zk_page_state())"),
                                 desktop.stdout.strip().split("\n")[-1])
                self.assertEqual(page.errors, [])
                page.close()

    def test_a_recording_checks_itself_as_with_the_runners_verify(self):
        # Made by the desktop's runner; one copy with a key changed on frame 9.
        made = os.path.join(OUT, "recording.txt")
        subprocess.run([SIM, "--input", os.path.abspath(os.path.join(SCRIPTS, "stage2.txt")),
                        "--seed", "77", "--invincible", "--frames", "600", "--record", made],
                       cwd=os.path.dirname(SIM), capture_output=True, check=True)
        with open(made) as f:
            text = f.read()
        with open(os.path.join(OUT, "recording-changed.txt"), "w") as f:
            f.write(text.replace("\n9 Z\n", "\n9 X\n", 1))
        for name, says in (("recording.txt", "plays the recorded frames: 600 frames"),
                           ("recording-changed.txt", "frame 9 differs from the recording")):
            with self.subTest(name=name):
                desktop = subprocess.run([SIM, "--verify", os.path.join(OUT, name)],
                                         cwd=os.path.dirname(SIM), capture_output=True, text=True)
                verdict = desktop.stderr.strip().split("\n")[-1].split(": ", 2)[2]
                self.assertIn(says, verdict)
                page = self.open(f"{harness.server.base}?input=out/{name}")
                shown = page.wait_for("document.getElementById('result').textContent",
                                      timeout=120)
                self.assertEqual(shown, f"zanverk-sim: --verify out/{name}: {verdict}")
                page.close()


if __name__ == "__main__":
    unittest.main()
