"""A touch-only player on a phone: the page in headless Chromium with a
375 x 667 touch screen, driven by fingers alone. Where the game stands is
read from the page's state hook (the runner's dump line of the last frame),
never from pixels.

    /usr/bin/python3 -m unittest touch_test     (from tests/web; see run.sh)
"""

import os
import subprocess
import tempfile
import time
import unittest

import harness as base
from harness import STATE_PLAY, STATE_SPELL_SELECT, STATE_TITLE, PageCase, wait_for_state

PHONE = dict(width=375, height=667, mobile=True, touch=True, scale=2)

# Calls the page makes to the phone's vibrator and wake lock, kept for the
# tests (headless Chromium has neither).
STAND_INS = """
  window.zkCalls = [];
  navigator.vibrate = (ms) => { zkCalls.push('vibrate ' + ms); return true; };
  Object.defineProperty(navigator, 'wakeLock', {value: {request: (what) => {
    zkCalls.push('wake ' + what);
    const lock = new EventTarget();
    lock.release = () => { zkCalls.push('release'); return Promise.resolve(); };
    return Promise.resolve(lock);
  }}});
"""


class Finger:
    """Touches on the page in picture pixels (640 x 480), placed where the
    page shows that pixel now (the field alone or the whole picture)."""

    def __init__(self, page):
        self.page = page

    def at(self, x, y, ident=1):
        cx, cy = self.page.evaluate(
            f"zkLayout.toClient(document.getElementById('stage'), {x}, {y})")
        return (cx, cy, ident)

    def tap(self, x, y):
        self.page.touch("touchStart", [self.at(x, y)])
        time.sleep(0.05)
        self.page.touch("touchEnd", [])

    def drag(self, points, still=(), pause=0.02):
        """One finger (id 1) down at points[0], through the others, left down;
        `still` fingers (picture points, ids 2 on) stay where they are."""
        others = [self.at(x, y, 2 + i) for i, (x, y) in enumerate(still)]
        self.page.touch("touchStart", [self.at(*points[0])] + others)
        for x, y in points[1:]:
            self.page.touch("touchMove", [self.at(x, y)] + others)
            time.sleep(pause)

    def lift(self):
        self.page.touch("touchEnd", [])


# The page's buttons for the game's menu, and the picture's boxes (client
# pixels: the whole picture, or the field first and the board's panel).
BUTTONS = ("[...document.querySelectorAll('#menu:not([hidden]) button')].map((b) => {"
           " const r = b.getBoundingClientRect(); return {text: b.textContent, x: r.x,"
           " y: r.y, w: r.width, h: r.height, on: b.classList.contains('on')}; })")
PICTURE = ("(() => { const s = document.getElementById('stage').getBoundingClientRect();"
           " return zkLayout.regions().map((r) => ({x: s.x + r.to[0], y: s.y + r.to[1],"
           " w: r.to[2], h: r.to[3]})); })()")


def box(page, selector):
    return page.evaluate("(() => { const r = document.querySelector(%r)"
                         ".getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width,"
                         " h: r.height}; })()" % selector)


def overlap(a, b):
    return (min(a["x"] + a["w"], b["x"] + b["w"]) > max(a["x"], b["x"]) and
            min(a["y"] + a["h"], b["y"] + b["h"]) > max(a["y"], b["y"]))


def buttons(page, count):
    """The menu's buttons once there are `count` of them."""
    return page.wait_for(f"(() => {{ const b = {BUTTONS}; return b.length === {count} && b; }})()")


def press(page, button):
    page.tap(button["x"] + button["w"] / 2, button["y"] + button["h"] / 2)


def steps(x0, y0, dx, dy, n=20):
    return [(x0 + dx * i / n, y0 + dy * i / n) for i in range(n + 1)]


def settled(page, frames=20):
    """The state once the ship has stood still for `frames` frames."""
    last = page.evaluate(base.STATE)
    while True:
        s = wait_for_state(page, lambda s: s["frame"] >= last["frame"] + frames, "frames on")
        if (s["player"]["x"], s["player"]["y"]) == (last["player"]["x"], last["player"]["y"]):
            return s
        last = s


class TouchPlay(PageCase):
    def start_game(self, spell, stand_ins=False):
        """From the title to a game of `spell` (from 1) by taps alone."""
        page = self.open(None, **PHONE)
        if stand_ins:
            page.on_new_document(STAND_INS)
        page.goto(base.server.base)
        s = wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        if "player" not in s:
            self.skipTest("the page's state hook does not tell where the ship is yet")
        finger = Finger(page)
        finger.tap(300, 270)  # "あそぶぜ", the first item
        wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT, "the spell select")
        finger.tap(230, 100 + 30 * (spell - 1) + 8)
        s = wait_for_state(page, lambda s: s["func_state"] == STATE_PLAY, "the play")
        self.assertEqual(s["spell_choice"], spell - 1)
        return page, finger

    def test_a_drag_flies_the_ship_by_its_length_and_a_finger_shoots(self):
        page, finger = self.start_game(3)
        start = settled(page)
        self.assertEqual(start["counts"]["player_shots"], 0, "no finger, no shots")
        # 100 picture pixels left, in 20 moves: the ship follows, shooting.
        finger.drag(steps(300, 300, -100, 0))
        held = wait_for_state(page, lambda s: s["counts"]["player_shots"] > 0, "shots")
        self.assertEqual(held["player"]["state"], 0)
        end = settled(page)
        self.assertAlmostEqual(end["player"]["x"], start["player"]["x"] - 100, delta=4)
        self.assertEqual(end["player"]["y"], start["player"]["y"])
        # Lifted and put down elsewhere, the finger carries on from the ship:
        # 40 down from the top of the picture moves it 40 down.
        finger.lift()
        finger.drag(steps(500, 40, 0, 40))
        again = settled(page)
        finger.lift()
        self.assertAlmostEqual(again["player"]["y"], end["player"]["y"] + 40, delta=4)
        self.assertAlmostEqual(again["player"]["x"], end["player"]["x"], delta=0.001)
        # The touch game, recorded in the page, is the same game on the
        # desktop: its recording replays there to the same hashes.
        page.press("Escape")
        page.wait_for("!document.getElementById('save').hidden", timeout=10)
        recording = page.evaluate("Module.FS.readFile('/recording.txt', {encoding: 'utf8'})")
        self.assertRegex(recording, r"\n\d+ [A-Z ]*LEFT", "the drag's keys are recorded")
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write(recording)
        self.addCleanup(os.remove, f.name)
        replay = subprocess.run([base.SIM, "--verify", f.name], cwd=os.path.dirname(base.SIM),
                                capture_output=True, text=True)
        self.assertEqual(replay.returncode, 0, replay.stderr)
        self.assertEqual(page.errors, [])

    def test_a_second_finger_slows_the_ship(self):
        page, finger = self.start_game(3)
        start = settled(page)
        # With a second finger down, a quick 60-pixel drag is flown at the
        # slow speed, 4/3 pixels a frame.
        finger.drag(steps(300, 300, 60, 0, n=4), still=[(100, 600)], pause=0)
        a = wait_for_state(page, lambda s: s["player"]["x"] > start["player"]["x"] + 5, "moving")
        b = wait_for_state(page, lambda s: s["frame"] >= a["frame"] + 15, "15 frames on")
        speed = (b["player"]["x"] - a["player"]["x"]) / (b["frame"] - a["frame"])
        self.assertAlmostEqual(speed, 4 / 3, delta=0.1)
        end = settled(page)
        finger.lift()
        self.assertAlmostEqual(end["player"]["x"], start["player"]["x"] + 60, delta=4 / 3)

    def test_a_tap_on_the_game_over_menu_chooses_its_item(self):
        # The fourth spell aims at the ship, which stands still until hit.
        page, finger = self.start_game(4, stand_ins=True)
        wait_for_state(page, lambda s: s["player"]["state"] == 2, "the game over", timeout=90)
        self.assertIn("vibrate 200", page.evaluate("zkCalls"))
        self.assertIn("wake screen", page.evaluate("zkCalls"))
        # The menu over the dimmed field: the whole picture, and a finger's
        # buttons beside the game's rows.
        self.assertEqual(len(page.evaluate(PICTURE)), 1)
        for b in buttons(page, 3):
            self.assertGreaterEqual(b["h"], 44, b)
        # "選択画面にもどるぜ", the second item, the only one that leads to the
        # spell select.
        finger.tap(300, 350 + 20)
        wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT, "the spell select")
        page.wait_for("zkCalls.includes('release')")
        page.screenshot(os.path.join(base.OUT, "web-phone-select.png"))

    def test_held_upright_the_menus_have_buttons_a_finger_can_hit(self):
        page = self.open(None, **PHONE)
        page.goto(base.server.base)
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        # The touch controls in the game's face and colours, not the keys.
        self.assertEqual(page.evaluate("getComputedStyle(document.querySelector('header'))"
                                       ".display"), "none")
        self.assertIn("Drag", page.evaluate("document.querySelector('#pad .tips').innerText"))
        picture = page.evaluate(PICTURE)
        self.assertEqual(len(picture), 1, "the title keeps the whole picture")
        bottom = picture[0]["y"] + picture[0]["h"]
        title = buttons(page, 3)
        page.screenshot(os.path.join(base.OUT, "web-phone-title.png"))
        self.assertEqual([b["text"] for b in title], ["あそぶぜ", "あそびかた", "あそばないぜ"])
        self.assertTrue(title[0]["on"], "the cursor's item is lit")
        # The first touch (on the picture, where it chooses nothing) shows
        # the hint outside the picture.
        Finger(page).tap(600, 20)
        page.wait_for("!document.getElementById('hint').hidden")
        self.assertFalse(overlap(box(page, "#hint"), picture[0]))
        for b in title:
            self.assertGreaterEqual(b["h"], 44, b)
            self.assertGreaterEqual(b["y"], bottom, "under the picture")
        press(page, title[0])
        wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT, "the spell select")
        spells = buttons(page, 9)
        self.assertEqual(spells[4]["text"], "stage5雪")
        for b in spells:
            self.assertGreaterEqual(b["h"], 44, b)
            self.assertGreaterEqual(b["y"], bottom, "under the picture")
            self.assertLessEqual(b["y"] + b["h"], 667, "on the screen")
        # A spell's button walks the game's cursor there and chooses it.
        press(page, spells[6])
        s = wait_for_state(page, lambda s: s["func_state"] == STATE_PLAY, "the play")
        self.assertEqual(s["spell_choice"], 6)
        self.assertEqual(page.errors, [])

    def test_held_upright_the_field_spans_the_width_and_a_drag_its_length(self):
        page, finger = self.start_game(3)
        field, panel = page.evaluate(PICTURE)
        self.assertAlmostEqual(field["w"], 375, delta=1)
        scale = page.evaluate("zkLayout.scale()")
        self.assertGreaterEqual(scale, 0.88)
        back = box(page, "#back")
        self.assertFalse(overlap(back, field) or overlap(back, panel))
        self.assertLessEqual(back["y"] + back["h"], 667)
        # A drag of 100 CSS pixels moves the ship by as much on the screen.
        start = settled(page)
        page.touch("touchStart", [(250, 300, 1)])
        for i in range(1, 21):
            page.touch("touchMove", [(250 - 5 * i, 300, 1)])
            time.sleep(0.02)
        end = settled(page)
        moved = start["player"]["x"] - end["player"]["x"]
        self.assertAlmostEqual(moved, 100 / scale, delta=4)
        self.assertLessEqual(moved, 114)
        # The back control does not leave the play.
        page.click_element("#back")
        time.sleep(0.5)
        page.screenshot(os.path.join(base.OUT, "web-phone-play.png"))
        page.touch("touchEnd", [])
        self.assertEqual(page.evaluate(base.STATE)["func_state"], STATE_PLAY)
        # Sideways the whole picture fills the height.
        page.set_viewport(667, 375, mobile=True, touch=True, scale=2)
        page.wait_for("document.body.classList.contains('landscape')")
        sideways = page.evaluate(PICTURE)
        self.assertEqual(len(sideways), 1)
        self.assertEqual(sideways[0]["h"], 375)
        self.assertEqual(page.evaluate("document.scrollingElement.scrollHeight - innerHeight"), 0)

    def test_the_boss_defeated_message_is_left_by_a_tap(self):
        # The ship that nothing hits fires from under the second spell's
        # boss, which stays straight above it, until she falls.
        page = self.open(None, **PHONE)
        page.goto(base.server.base + "?invincible=1")
        wait_for_state(page, lambda s: s["func_state"] == STATE_TITLE, "the title")
        press(page, buttons(page, 3)[0])
        wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT, "the spell select")
        press(page, buttons(page, 9)[1])
        wait_for_state(page, lambda s: s["func_state"] == STATE_PLAY, "the play")
        page.touch("touchStart", [(187, 400, 1)])
        wait_for_state(page, lambda s: s["victory_timer"] > 50, "the message", timeout=120)
        self.assertEqual(page.evaluate("zkLayout.regions().length"), 2, "the field alone")
        page.touch("touchEnd", [])
        time.sleep(0.3)
        self.assertEqual(page.evaluate(base.STATE)["func_state"], STATE_PLAY,
                         "a long press is no tap")
        page.tap(187, 300)
        s = wait_for_state(page, lambda s: s["func_state"] == STATE_SPELL_SELECT,
                           "the spell select")
        self.assertEqual(s["cursor"]["spell"], 1, "back on the spell just beaten")
        self.assertEqual(page.errors, [])


if __name__ == "__main__":
    unittest.main()
