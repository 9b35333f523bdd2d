#!/usr/bin/env python3
"""Draws the combo box's close button (combo-close-btn.png, 31 x 32 points,
and its @2x variant): a dark grey disc with a white rim and a white cross.
Run it from this folder; the PNGs it writes are committed beside it."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from rgba_png import rgba_png  # noqa: E402

WIDTH, HEIGHT = 31, 32
CENTRE_X, CENTRE_Y, RADIUS = 15.5, 16.0, 12.0
RIM = 2.0
CROSS_HALF, CROSS_WIDTH = 5.0, 2.6
DISC = (0x45, 0x4A, 0x52)
WHITE = (0xFF, 0xFF, 0xFF)


def colour_at(x, y):
    """The colour (r, g, b, a) at (x, y), in points of the picture."""
    d = math.hypot(x - CENTRE_X, y - CENTRE_Y)
    if d > RADIUS:
        return None
    if d > RADIUS - RIM:
        return WHITE
    u, v = x - CENTRE_X, y - CENTRE_Y
    on_cross = max(abs(u), abs(v)) <= CROSS_HALF and min(abs(u - v), abs(u + v)) <= CROSS_WIDTH / math.sqrt(2)
    return WHITE if on_cross else DISC


def picture(scale, samples=4):
    width, height = WIDTH * scale, HEIGHT * scale
    rows = []
    for py in range(height):
        row = bytearray([0])  # no filter
        for px in range(width):
            r = g = b = hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / scale, (py + (sy + 0.5) / samples) / scale)
                    if c:
                        hits += 1
                        r, g, b = r + c[0], g + c[1], b + c[2]
            if hits:
                row += bytes([r // hits, g // hits, b // hits, round(255 * hits / (samples * samples))])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return width, height, b"".join(rows)


for scale, name in ((1, "combo-close-btn.png"), (2, "combo-close-btn@2x.png")):
    with open(name, "wb") as out:
        out.write(rgba_png(*picture(scale)))
