#!/usr/bin/env python3
"""Whether a kit's screenshot (a PPM picture) shows what the SDL runner's
(a PNG) shows.

    same_picture.py KIT.ppm RUNNER.png [--texts]

Pictures only: every pixel within 2 of the runner's in each channel. The
kits decode the game's PNGs to the same pixels; its JPEG back is decoded
by stb_image on one and by libjpeg on the other, whose rounding differs by
a step or two. A sprite missing, moved or blended otherwise is far beyond.

With --texts, the picture holds texts, which each kit's rasteriser shades
its own way (a glyph's rim, the width of a bold stroke): every 16 x 16 block
must then be within 16 of the runner's on average in each channel. A text
missing or another text in its place takes a block 60 or more away.
Exit status 0 when they are the same, 1 (with the worst place) when not.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from png import read_png  # noqa: E402

PIXEL_STEPS = 2
BLOCK = 16
BLOCK_STEPS = 16


def read_ppm(data):
    """(width, height, rows) of a binary PPM with no comments, as the kit
    writes it: each row a list of (r, g, b) tuples."""
    magic, size, depth, body = data.split(b"\n", 3)
    if magic != b"P6" or depth != b"255":
        raise ValueError("not an 8-bit binary PPM picture")
    width, height = map(int, size.split())
    if len(body) != width * height * 3:
        raise ValueError("a PPM picture cut short")
    rows = [[tuple(body[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def worst_pixel(got, want):
    """The largest difference of a channel, and where."""
    return max((max(abs(a - b) for a, b in zip(p, q[:3])), x, y)
               for y, (row_p, row_q) in enumerate(zip(got, want))
               for x, (p, q) in enumerate(zip(row_p, row_q)))


def worst_block(got, want, width, height):
    """The largest difference of a block's average in a channel, and where."""
    worst = (0, 0, 0)
    for by in range(0, height, BLOCK):
        for bx in range(0, width, BLOCK):
            sums = [0, 0, 0]
            for y in range(by, min(by + BLOCK, height)):
                for x in range(bx, min(bx + BLOCK, width)):
                    p, q = got[y][x], want[y][x]
                    for c in range(3):
                        sums[c] += p[c] - q[c]
            cells = (min(by + BLOCK, height) - by) * (min(bx + BLOCK, width) - bx)
            worst = max(worst, (max(abs(s) for s in sums) / cells, bx, by))
    return worst


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--texts"):
        print("usage: same_picture.py KIT.ppm RUNNER.png [--texts]", file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        got = read_ppm(f.read())
    with open(argv[2], "rb") as f:
        want = read_png(f.read())
    name = os.path.basename(argv[1])
    if got[:2] != want[:2]:
        print(f"FAIL: {name} is {got[0]} x {got[1]}, the runner's {want[0]} x {want[1]}",
              file=sys.stderr)
        return 1
    if len(argv) == 4:
        steps, x, y = worst_block(got[2], want[2], got[0], got[1])
        if steps > BLOCK_STEPS:
            print(f"FAIL: {name}: the block at ({x}, {y}) is {steps:.1f} from the runner's "
                  f"on average (at most {BLOCK_STEPS})", file=sys.stderr)
            return 1
    else:
        steps, x, y = worst_pixel(got[2], want[2])
        if steps > PIXEL_STEPS:
            print(f"FAIL: {name}: the pixel at ({x}, {y}) is {steps} from the runner's "
                  f"(at most {PIXEL_STEPS})", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
