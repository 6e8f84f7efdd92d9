#!/usr/bin/env python3
"""Pictures for the tests under Xvfb, with Python's standard library only.

  picture.py grab SCREEN OUT.png [X Y W H]   the screen Xvfb keeps in SCREEN
                                            (its -fbdir file), or a part of
                                            it, as a PNG
  picture.py count FILE.png R G B TOLERANCE [WxH+X+Y]
                                            pixels within TOLERANCE of the
                                            colour in each channel
  picture.py size FILE.png                  WxH, once the whole file is read
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from png import read_png  # noqa: E402


def read_screen(data):
    """(width, height, RGB bytes) of the X window dump Xvfb keeps its screen
    in: 32 bits a pixel, each colour a byte of its own."""
    head = struct.unpack_from(">25I", data)
    size, fmt, width, height, order, bpp, line = (head[0], head[2], head[4], head[5], head[7],
                                                 head[11], head[12])
    masks, colours = head[14:17], head[19]
    if fmt != 2 or bpp != 32 or any(m not in (0xFF, 0xFF00, 0xFF0000, 0xFF000000) for m in masks):
        raise ValueError(f"a screen of a kind not read here ({bpp} bits a pixel)")
    # Where each channel's byte sits in a pixel, given the pixel's byte order.
    at = [(m.bit_length() - 1) // 8 for m in masks]
    if order == 1:
        at = [3 - a for a in at]
    start = size + 12 * colours
    pixels = data[start:start + line * height]
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = pixels[y * line:y * line + 4 * width]
        for channel in range(3):
            rgb[channel + 3 * width * y:3 * width * (y + 1):3] = row[at[channel]::4]
    return width, height, bytes(rgb)


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))
    stride = 3 * width
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def grab(screen, out, x=0, y=0, w=None, h=None):
    with open(screen, "rb") as f:
        width, height, rgb = read_screen(f.read())
    # The part that lies on the screen.
    x0, y0 = max(0, x), max(0, y)
    x1 = width if w is None else min(width, x + w)
    y1 = height if h is None else min(height, y + h)
    if x1 <= x0 or y1 <= y0:
        raise ValueError(f"{w}x{h}+{x}+{y} is off the {width}x{height} screen")
    part = b"".join(rgb[3 * (r * width + x0):3 * (r * width + x1)] for r in range(y0, y1))
    write_png(out, x1 - x0, y1 - y0, part)


def count(path, r, g, b, tolerance, geometry=None):
    with open(path, "rb") as f:
        width, height, rows = read_png(f.read())
    x0, y0, x1, y1 = 0, 0, width, height
    if geometry:
        size, x, y = geometry.split("+")
        w, h = size.split("x")
        x0, y0 = int(x), int(y)
        x1, y1 = min(width, x0 + int(w)), min(height, y0 + int(h))
    return sum(1 for row in rows[y0:y1] for p in row[x0:x1]
               if abs(p[0] - r) <= tolerance and abs(p[1] - g) <= tolerance
               and abs(p[2] - b) <= tolerance)


def main(args):
    if args[:1] == ["grab"] and len(args) in (3, 7):
        grab(args[1], args[2], *map(int, args[3:]))
    elif args[:1] == ["count"] and len(args) in (6, 7):
        print(count(args[1], *map(int, args[2:6]), *args[6:]))
    elif args[:1] == ["size"] and len(args) == 2:
        with open(args[1], "rb") as f:
            width, height, _ = read_png(f.read())
        print(f"{width}x{height}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
