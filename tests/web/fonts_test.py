"""The page's two cut faces: every character of the game keeps the glyph the
original face draws it with, the gothic no longer goes by its original's
name, and Chromium's font checks take both (its CSS draws the pop face).

    /usr/bin/python3 -m unittest fonts_test     (from tests/web)
"""

import os
import sys
import unittest

import harness
from harness import SITE, PageCase

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))
import fonts  # noqa: E402

FACES = (("pop.ttf", fonts.POP), ("gothic.ttf", fonts.GOTHIC))


def load(path):
    with open(path, "rb") as f:
        tables = fonts.read_tables(f.read())
    return tables, fonts.read_cmap(tables[b"cmap"]), fonts.glyph_data(tables)


class TheCutFaces(unittest.TestCase):
    def test_every_game_character_keeps_its_original_outline(self):
        text = fonts.game_characters(os.path.join(HERE, "..", "..", "src"))
        for name, original in FACES:
            with self.subTest(name):
                # The originals are read through their full-repertoire map,
                # the cut faces through the BMP map written for them.
                _, cut_map, cut_glyphs = load(os.path.join(SITE, "fonts", name))
                _, old_map, old_glyphs = load(original)
                self.assertEqual(set(cut_map), {ord(c) for c in text})
                for c in text:
                    old = old_glyphs[old_map[ord(c)]]
                    new = cut_glyphs[cut_map.get(ord(c), 0)]
                    # A glyph may gain zeros to align the next one.
                    self.assertEqual((new[:len(old)], new[len(old):].strip(b"\0")), (old, b""),
                                     f"U+{ord(c):04X} {c}")

    def test_the_gothic_goes_by_another_name(self):
        tables, _, _ = load(os.path.join(SITE, "fonts", "gothic.ttf"))
        names = tables[b"name"]
        count, strings = fonts.u16(names, 2), fonts.u16(names, 4)
        seen = set()
        for i in range(count):
            platform, _, _, name_id, length, at = (fonts.u16(names, 6 + 12 * i + 2 * k)
                                                   for k in range(6))
            raw = names[strings + at:strings + at + length]
            text = raw.decode("utf-16-be" if platform in (0, 3) else "latin-1")
            # The copyright and the licence's own text name the original, as they must.
            if name_id not in (0, 13, 14):
                self.assertNotIn("IPA", text, f"name {name_id}")
                self.assertNotIn("ipag", text.lower(), f"name {name_id}")
            seen.add((name_id, text))
        self.assertIn((1, "Zanverk Gothic"), seen)
        self.assertIn((6, "ZanverkGothic"), seen)


class InChromium(PageCase):
    def test_both_faces_load_as_web_fonts(self):
        page = self.open(harness.server.base + "fonts/README.txt")
        for name, _ in FACES:
            with self.subTest(name):
                status = page.evaluate(
                    f"new FontFace('x', 'url({harness.server.base}fonts/{name})').load()"
                    ".then(f => f.status, e => String(e))")
                self.assertEqual(status, "loaded")
        self.assertEqual(page.errors, [])


if __name__ == "__main__":
    unittest.main()
