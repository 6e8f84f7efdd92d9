"""Replay links between the page and the desktop: a game played by touch in
the page, its link checked in a fresh page (?verify=1), watched there and
verified by the desktop's runner; a desktop recording's link checked in the
page; bad links said in words; and the watch mode's controls, which change
when frames are shown but never the frames.

    /usr/bin/python3 -m unittest link_test     (from tests/web; see run.sh)
"""

import os
import re
import subprocess
import time

import harness as base
from harness import STATE_PLAY, STATE_SPELL_SELECT, STATE_TITLE, PageCase, wait_for_state
from touch_test import PHONE, Finger, steps

RESULT = "document.getElementById('result').textContent"
VERDICT = ("(() => { const v = document.getElementById('watch-verdict');"
           " return v && !v.hidden && v.textContent; })()")
FRAME_SHOWN = "document.getElementById('watch-frame').textContent"
NOTICE = "(() => { const n = document.getElementById('notice-link'); return n && n.textContent; })()"


def sim(*args):
    return subprocess.run([base.SIM, *args], cwd=os.path.dirname(base.SIM), capture_output=True,
                          text=True)


def last_line(text):
    return text.strip().split("\n")[-1]


def desktop_link(name, *args):
    """A game the desktop's runner records from a script, and its link."""
    path = os.path.join(base.OUT, name)
    made = sim(*args, "--record", path)
    assert made.returncode == 0, made.stderr
    return path, sim("--link", path).stdout.strip()


def stage2_game():
    """700 frames of the second spell, invincible: one checkpoint, at 600."""
    return desktop_link("link-stage2.txt", "--input",
                        os.path.abspath(os.path.join(base.SCRIPTS, "stage2.txt")), "--seed", "77",
                        "--invincible", "--frames", "700")


class LinksBetweenPageAndDesktop(PageCase):
    def checked_in_page(self, fragment):
        page = self.open(f"{base.server.base}?verify=1{fragment}")
        line = page.wait_for(RESULT, timeout=180)
        page.close()
        return line

    def test_a_touch_games_link_replays_in_a_fresh_page_and_on_the_desktop(self):
        page = self.open(None, **PHONE)
        page.goto(base.server.base)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        finger = Finger(page)
        finger.tap(300, 270)
        wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT, "the spell select")
        finger.tap(230, 100 + 30 * 2 + 8)
        play = wait_for_state(page, lambda s: s["func_state"] == STATE_PLAY, "the play")
        # Dodging by drags, past the link's first checkpoint (frame 600).
        x = 300
        while page.evaluate(base.STATE)["frame"] < 720:
            dx = -60 if x > 250 else 60
            finger.drag(steps(x, 300, dx, -20 if x > 250 else 20, n=6))
            finger.lift()
            x += dx
            time.sleep(0.3)
        self.assertGreater(page.evaluate(base.STATE)["frame"], play["frame"])
        page.press("Escape")
        page.wait_for("!document.getElementById('end').hidden", timeout=10)
        recording = page.evaluate("Module.FS.readFile('/recording.txt', {encoding: 'utf8'})")
        frames, final = last_line(recording).split()[1:]
        self.assertRegex(recording, r"\n\d+ [A-Z ]*(LEFT|RIGHT)", "the drags' keys are recorded")

        # Copied through the Clipboard API; where the browser refuses, by hand.
        link = page.evaluate("location.href.split('#')[0] + '#r=' + "
                             "Module.UTF8ToString(Module._zk_page_link())")
        origin = base.server.base.rstrip("/")
        base.browser.send("Browser.grantPermissions", {
            "origin": origin, "browserContextId": page.context,
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        page.click_element("#copy-link")
        page.wait_for("document.getElementById('copy-link').textContent.includes('copied')")
        self.assertEqual(page.evaluate("navigator.clipboard.readText()"), link)
        base.browser.send("Browser.setPermission", {
            "origin": origin, "browserContextId": page.context,
            "permission": {"name": "clipboard-write"}, "setting": "denied"})
        page.click_element("#copy-link")
        page.wait_for("!document.getElementById('copy-by-hand').hidden")
        self.assertEqual(page.evaluate("document.querySelector('#copy-by-hand input').value"),
                         link)
        self.assertEqual(page.errors, [])
        page.close()

        fragment = link[link.index("#"):]
        in_page = self.checked_in_page(fragment)
        self.assertRegex(in_page, rf"^zanverk-sim: --verify #r=\S+: plays the recorded frames: "
                                  rf"{frames} frames, final hash {final}$")
        on_desktop = sim("--verify", fragment)
        self.assertEqual(on_desktop.returncode, 0, on_desktop.stderr)
        self.assertEqual(last_line(on_desktop.stderr), in_page)

        watched = self.open(f"{base.server.base}{fragment}", **PHONE)
        watched.wait_for("!!document.getElementById('watch-speed-4')")
        watched.click_element("#watch-speed-4")
        verdict = watched.wait_for(VERDICT, timeout=120)
        self.assertIn("plays the recorded game, frame for frame", verdict)
        self.assertEqual(watched.evaluate("document.title"), "▶ 螺旋 (stage3) · ザンヴェルク")
        watched.screenshot(os.path.join(base.OUT, "web-phone-watch-end.png"))
        self.assertEqual(watched.errors, [])

    def test_a_game_ended_by_the_quit_item_ends_alike_in_its_recording_and_on_the_desktop(self):
        page = self.open_title()
        page.press("ArrowUp")  # the cursor wraps round to the quit item
        page.press("KeyZ")
        page.wait_for("!document.getElementById('end').hidden", timeout=10)
        recording = page.evaluate("Module.FS.readFile('/recording.txt', {encoding: 'utf8'})")
        fragment = "#r=" + page.evaluate("Module.UTF8ToString(Module._zk_page_link())")
        frames, final = last_line(recording).split()[1:]
        path = os.path.join(base.OUT, "link-quit.txt")
        with open(path, "w") as f:
            f.write(recording)
        for given in (path, fragment):
            on_desktop = sim("--verify", given)
            self.assertEqual(on_desktop.returncode, 0, on_desktop.stderr)
            self.assertIn(f"zanverk-sim: {frames} frames run, final hash {final}\n",
                          on_desktop.stderr)

    def test_a_desktop_recordings_link_checks_in_the_page_as_on_the_desktop(self):
        path, link = stage2_game()
        with open(path) as f:
            text = f.read()
        changed = os.path.join(base.OUT, "link-stage2-changed.txt")
        with open(changed, "w") as f:
            f.write(text.replace("\n9 Z\n", "\n9 X\n", 1))
        for name, fragment, says in (
                ("as made", link, "plays the recorded frames: 700 frames"),
                ("a key changed", sim("--link", changed).stdout.strip(),
                 "differs from the recording between frames 1 and 600")):
            with self.subTest(name):
                on_desktop = last_line(sim("--verify", fragment).stderr)
                self.assertIn(says, on_desktop)
                self.assertEqual(self.checked_in_page(fragment), on_desktop)


class BadLinks(PageCase):
    def test_a_bad_link_is_said_in_words_and_the_title_opens(self):
        _, link = stage2_game()
        payload = link[3:]
        alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
        tampered = list(payload)
        middle = len(payload) // 2
        tampered[middle] = "B" if tampered[middle] == "A" else "A"
        newer = payload[0] + alphabet[alphabet.index(payload[1]) & 0x0F | 0x20] + payload[2:]
        cases = [
            ("one character changed", "r=" + "".join(tampered), "the link is damaged"),
            ("cut short", "r=" + payload[:len(payload) // 2 // 4 * 4], "the link is cut short"),
            ("not base64", "r=" + payload[:8] + "*" + payload[9:], "is not one of base64url"),
            ("a newer form", "r=" + newer, "made by a newer version of the game"),
            # Browsers take no longer address (Chromium: 2 MB).
            ("2 MB", "r=" + "A" * 2_000_000, "characters long; a replay link holds at most"),
            ("another site's fragment", "section-2", "not a replay link of this game"),
        ]
        # The installed game's files, kept by its service worker, first.
        page = self.open(None, own_context=False)
        page.goto(base.server.base)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", timeout=60)
        kept = ("(async () => { const out = {}; for (const k of await caches.keys())"
                " out[k] = (await (await caches.open(k)).keys()).map(r => r.url).sort();"
                " return JSON.stringify(out); })()")
        before = page.evaluate(kept)
        for n, (name, fragment, says) in enumerate(cases):
            with self.subTest(name):
                checked = self.open(f"{base.server.base}?verify=1#{fragment}")
                line = checked.wait_for(RESULT, timeout=60)
                self.assertRegex(line, r"^zanverk-sim: --verify \S+: .*" + re.escape(says))
                checked.close()
                if len(fragment) < 100000:
                    on_desktop = sim("--verify", "#" + fragment)
                    self.assertEqual(on_desktop.returncode, 2)
                    self.assertEqual(last_line(on_desktop.stderr), line)
                page.goto(f"{base.server.base}?case={n}#{fragment}")
                wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
                self.assertIn(says, page.wait_for(NOTICE))
                self.assertEqual(page.evaluate(kept), before, "the kept files unchanged")
        self.assertEqual(page.errors, [])
        # Longer than any address a browser opens: only put in an open page's.
        page.evaluate("void (location.hash = '#r=' + 'A'.repeat(10000000))")
        page.wait_for(f"({NOTICE} || '').includes('the link is 10,000,000 characters long')")
        self.assertEqual(page.evaluate(base.STATE)["func_state"], STATE_TITLE)


class WatchControls(PageCase):
    def watch(self, fragment, **viewport):
        page = self.open(f"{base.server.base}{fragment}", **viewport)
        page.wait_for("!!document.getElementById('watch-frame')")
        return page

    def frame_shown(self, page):
        return int(page.evaluate(FRAME_SHOWN).split()[1].replace(",", ""))

    def test_pause_step_and_speed_change_when_frames_are_shown_not_the_frames(self):
        _, link = stage2_game()
        # Watched as it was played, once through.
        plain = self.watch(link)
        self.assertIn("plays the recorded game", plain.wait_for(VERDICT, timeout=120))
        plain_end = plain.evaluate("Module.UTF8ToString(Module._zk_page_state())")
        plain.close()

        page = self.watch(link, width=1280, height=800)
        page.press("Digit4")
        wait_for_state(page, lambda s: s["frame"] >= 200, "200 frames in")
        page.press("Space")  # pause
        paused_at = self.frame_shown(page)
        time.sleep(0.5)
        self.assertEqual(self.frame_shown(page), paused_at, "nothing runs while paused")
        page.screenshot(os.path.join(base.OUT, "web-watch-paused.png"))
        for step in range(1, 4):  # one frame on, by key and by button
            if step == 3:
                page.click_element("#watch-step")
            else:
                page.press("Period" if step == 1 else "ArrowRight")
            page.wait_for(f"{FRAME_SHOWN}.startsWith('frame {paused_at + step:,} ')")
        # The player's own keys reach nothing: the game plays the link's.
        page.evaluate("document.activeElement.blur()")
        for key in ("ArrowLeft", "KeyZ", "KeyX", "ShiftLeft", "Enter"):
            page.key(key, True)
        page.press("Digit2")
        page.press("Space")  # play on at 2x
        wait_for_state(page, lambda s: s["frame"] >= 400, "400 frames in")
        for key in ("ArrowLeft", "KeyZ", "KeyX", "ShiftLeft", "Enter"):
            page.key(key, False)
        page.click_element("#watch-speed-4")
        self.assertIn("plays the recorded game", page.wait_for(VERDICT, timeout=120))
        self.assertEqual(page.evaluate("Module.UTF8ToString(Module._zk_page_state())"), plain_end)
        self.assertEqual(page.evaluate("document.title"), "▶ 渦巻き (stage2) · ザンヴェルク")
        self.assertEqual(page.errors, [])

        # The end offers the spell watched: the game walks into it alone.
        page.click_element("#watch-play-spell")
        page.wait_event("Page.loadEventFired")
        s = wait_for_state(page, lambda s: s["func_state"] == STATE_PLAY, "the offered spell")
        self.assertEqual(s["spell_choice"], 1)

    def test_restart_and_escape(self):
        _, link = stage2_game()
        page = self.watch(link)
        wait_for_state(page, lambda s: s["frame"] >= 120, "two seconds in")
        page.forget_events()
        page.click_element("#watch-restart")
        page.wait_event("Page.loadEventFired")
        page.wait_for(f"!!document.getElementById('watch-frame') && {FRAME_SHOWN}.startsWith('frame ')")
        self.assertLess(self.frame_shown(page), 100, "the replay starts again")
        page.forget_events()
        page.press("Escape")
        page.wait_event("Page.loadEventFired")
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        self.assertEqual(page.evaluate("location.hash + location.search"), "")
        self.assertFalse(page.evaluate("!!document.getElementById('watch')"))


class SharedLinksLookLikeAGame(PageCase):
    def test_the_page_names_its_preview_picture(self):
        page = self.open(base.server.base)
        tags = page.evaluate("Object.fromEntries([...document.querySelectorAll("
                             "'meta[property^=\"og:\"], meta[name^=\"twitter:\"]')].map("
                             "m => [m.getAttribute('property') || m.name, m.content]))")
        self.assertEqual(tags["twitter:card"], "summary_large_image")
        with open(os.path.join(base.SITE, tags["og:image"]), "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual((int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")),
                         (int(tags["og:image:width"]), int(tags["og:image:height"])))
