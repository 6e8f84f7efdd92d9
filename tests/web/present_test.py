"""The page's present: the picture drawn by the GPU through WebGL looks as the
2D canvas's picture drawn by the processor, sharp where it is scaled a whole
number of times, back after the GPU was taken away; without a GPU the page
keeps to the 2D canvas; the field shown alone (a phone held upright) is the
picture's own pixels both ways.

    /usr/bin/python3 -m unittest present_test     (from tests/web)

with the variables that run.sh sets (harness.py).
"""

import base64
import unittest

import harness
from harness import PageCase
from png import read_png

# The canvas at 640 x 480 CSS pixels whatever the page's layout makes of it,
# so that the screenshot holds the game's picture as it is.
ONE_TO_ONE = ("document.addEventListener('DOMContentLoaded', () => {"
              " const s = document.createElement('style');"
              " s.textContent = '#screen { width: 640px !important; height: 480px !important; }';"
              " document.head.appendChild(s); });")

# Frame 400 of the snow spell: the boss, a few hundred bullets, the boards' text.
FRAMES = 400
SNOW = f"?input=scripts/stage5.txt&seed=1&invincible=1&frames={FRAMES}"

# The scenes the two drawings are compared on, by their page's address:
# the title (its texts over a translucent back), two spells' bullets turned
# and filtered over the field's translucent back, and the game-over menu
# over the dimmed field.
SCENES = {
    "title": "?seed=1&frames=90",
    "snow": SNOW,
    "third spell": "?input=scripts/stage3.txt&seed=1&invincible=1&frames=700",
    "game over": "?input=scripts/stage1.txt&seed=1001&frames=1500",
}

# How far the GPU's picture may stray from the processor's. Each blend rounds
# its own way (the processor's to the nearest 255th, the GPU's by its own
# hardware): a step on a pixel, more under several layers. Bilinear weights
# are the processor's 256ths against the GPU's own steps: a few steps more
# on the sharp rims of sprites. Through SwiftShader the scenes here differ
# by 5 at most in a channel, and by more than 1 on under 1 % of the pixels.
# Beyond STRAY a pixel shows something
# else: a sprite missing, moved by a pixel, or drawn with the wrong blend or
# colour. A few such pixels are allowed, where a turned sprite's edge meets
# a pixel centre in one drawing and misses it in the other on another GPU.
STRAY = 12
STRAYS_ALLOWED = 16


class ThePresent(PageCase):
    def played(self, present, scale=1, query=SNOW):
        """A page that played the snow spell to FRAMES (or what `query` asks)
        and shows its last picture through `present` (webgl, 2d, or the
        page's own choice)."""
        page = self.open(width=800, height=700, scale=scale)
        page.on_new_document(ONE_TO_ONE)
        if present:
            query += f"&present={present}"
        page.goto(harness.server.base + query)
        page.wait_for("document.getElementById('result').textContent", timeout=120)
        return page

    def picture(self, page):
        box = page.evaluate("(() => { const r = document.getElementById('screen')"
                            ".getBoundingClientRect(); return [r.x, r.y]; })()")
        shot = page.send("Page.captureScreenshot", format="png",
                         clip=dict(x=box[0], y=box[1], width=640, height=480, scale=1))
        return read_png(base64.b64decode(shot["data"]))

    def way(self, page):
        return [line for line in page.lines if line.startswith("zanverk: showing")]

    def assert_same(self, got, want):
        self.assertEqual(got[:2], want[:2])
        differ = sum(a != b for row_a, row_b in zip(got[2], want[2]) for a, b in zip(row_a, row_b))
        self.assertEqual(differ, 0, "pixels that differ")

    def strays(self, got, want):
        """The largest difference of a channel, and the pixels differing by
        more than STRAY in some channel."""
        self.assertEqual(got[:2], want[:2])
        worst, strays = 0, 0
        for row_a, row_b in zip(got[2], want[2]):
            for a, b in zip(row_a, row_b):
                if a != b:
                    d = max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2]))
                    worst = max(worst, d)
                    strays += d > STRAY
        return worst, strays

    def test_the_gpus_picture_is_the_processors_on_each_scene(self):
        for scene, query in SCENES.items():
            with self.subTest(scene=scene):
                flat = self.played("2d", query=query)
                gl = self.played("webgl", query=query)
                self.assertEqual(self.way(flat), ["zanverk: showing the picture on a 2D canvas"])
                self.assertEqual(self.way(gl), ["zanverk: showing the picture through WebGL"])
                want, got = self.picture(flat), self.picture(gl)
                worst, strays = self.strays(got, want)
                self.assertLessEqual(strays, STRAYS_ALLOWED,
                                     f"pixels off by more than {STRAY} (the worst by {worst})")
                self.assertEqual(flat.errors + gl.errors, [])

    def test_the_tolerance_sees_the_bullets_move_by_a_frame(self):
        # The snow's bullets one frame on: each moved a pixel or two, which
        # the comparison above must not pass.
        want = self.picture(self.played("2d"))
        later = SNOW.replace(f"frames={FRAMES}", f"frames={FRAMES + 1}")
        _, strays = self.strays(self.picture(self.played("webgl", query=later)), want)
        self.assertGreater(strays, 20 * STRAYS_ALLOWED)

    def test_webgl_keeps_pixels_sharp_at_twice_the_size(self):
        _, _, one = self.picture(self.played("webgl"))
        width, height, two = self.picture(self.played("webgl", scale=2))
        self.assertEqual((width, height), (1280, 960))
        differ = sum(two[y][x] != one[y // 2][x // 2] for y in range(960) for x in range(1280))
        self.assertEqual(differ, 0, "device pixels that are not their game pixel")

    def test_the_picture_comes_back_after_the_gpu_is_lost(self):
        page = self.played("webgl")
        before = self.picture(page)
        page.evaluate("""new Promise((done) => {
            const c = document.getElementById('screen');
            const lose = c.getContext('webgl').getExtension('WEBGL_lose_context');
            c.addEventListener('webglcontextlost', () => setTimeout(() => lose.restoreContext(), 50));
            c.addEventListener('webglcontextrestored', () => setTimeout(done, 200));
            lose.loseContext();
          })""")
        self.assert_same(self.picture(page), before)
        self.assertEqual(page.errors, [])

    def test_the_field_alone_is_the_pictures_own_pixels(self):
        # A phone 384 pixels wide held upright shows the field with its
        # strips one to one: the pixels at (32, 0) to (416, 480) of the
        # picture.
        _, _, whole = self.picture(self.played("2d"))
        want = (384, 480, [row[32:416] for row in whole])
        for present in ("2d", "webgl"):
            with self.subTest(present=present):
                page = self.open(width=384, height=700, mobile=True, touch=True)
                page.goto(harness.server.base + SNOW + "&present=" + present)
                page.wait_for("document.getElementById('result').textContent", timeout=120)
                field = page.wait_for("zkLayout.regions().length === 2 && zkLayout.regions()[0]")
                self.assertEqual(field, {"from": [32, 0, 384, 480], "to": [0, 0, 384, 480]})
                shot = page.send("Page.captureScreenshot", format="png",
                                 clip=dict(x=0, y=0, width=384, height=480, scale=1))
                got = read_png(base64.b64decode(shot["data"]))
                if present == "2d":
                    self.assert_same(got, want)
                else:
                    worst, strays = self.strays(got, want)
                    self.assertLessEqual(strays, STRAYS_ALLOWED, f"the worst by {worst}")
                self.assertEqual(page.errors, [])

    def test_without_a_gpu_the_page_keeps_to_the_2d_canvas(self):
        # The tests' Chromium runs with its GPU off: its WebGL is SwiftShader,
        # which the page declines.
        page = self.played(None)
        self.assertEqual(self.way(page), ["zanverk: showing the picture on a 2D canvas"])


if __name__ == "__main__":
    unittest.main()
