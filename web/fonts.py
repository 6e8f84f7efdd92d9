#!/usr/bin/env python3
"""Cuts the game's two faces down to the characters its texts use.

Usage: fonts.py SOURCE_DIR OUT_DIR

The characters are every one in the game's sources (its texts are written
there) and printable ASCII (numbers, the debug log). The pop face keeps its
name. The plain gothic's licence asks that a changed font carry neither the
original's name nor its file name, so the cut gothic is renamed.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

POP = "/usr/share/fonts/truetype/rocknroll/RocknRollOne-Regular.ttf"
GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
GOTHIC_NAME = "Zanverk Gothic"


def game_characters(source_dir):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.add("\u3000")  # the full-width space of the loading text
    for root, _, files in os.walk(source_dir):
        if os.sep + "platform" in root:
            continue
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    chars.update(ch for ch in f.read() if ord(ch) >= 0x80)
    return "".join(sorted(chars))


def cut(src, dst, text, rename=None):
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.layout_features = ["*"]
    font = TTFont(src)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    if rename:
        for record in font["name"].names:
            if record.nameID in (1, 4, 16, 18, 21):
                record.string = rename
            elif record.nameID in (3, 6, 20):
                record.string = rename.replace(" ", "")
    font.save(dst)


def main():
    source_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    text = game_characters(source_dir)
    cut(POP, os.path.join(out_dir, "pop.ttf"), text)
    cut(GOTHIC, os.path.join(out_dir, "gothic.ttf"), text, rename=GOTHIC_NAME)


if __name__ == "__main__":
    main()
