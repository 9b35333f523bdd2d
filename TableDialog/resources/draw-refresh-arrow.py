#!/usr/bin/env python3
"""Draws the refresh header's arrow (refresh-arrow.png, 30 x 55 points, and
its @2x variant): a grey arrow pointing up, which the header turns. Run it
from this folder; the PNGs it writes are committed beside it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from rgba_png import rgba_png  # noqa: E402

GREY = (0x73, 0x7B, 0x8A)  # a little darker than the header's status text


def inside(x, y):
    """Whether (x, y), in points of the 30 x 55 picture, is on the arrow."""
    if 2 <= y <= 22:  # the head: a triangle with its tip at the top
        half = (y - 2) * 13.0 / 20
        return abs(x - 15) <= half
    return 22 <= y <= 53 and abs(x - 15) <= 4.5  # the shaft


def picture(scale, samples=4):
    width, height = 30 * scale, 55 * scale
    rows = []
    for py in range(height):
        row = bytearray([0])  # no filter
        for px in range(width):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / scale
                    y = (py + (sy + 0.5) / samples) / scale
                    hits += inside(x, y)
            alpha = round(255 * hits / (samples * samples))
            row += bytes(GREY) + bytes([alpha])
        rows.append(bytes(row))
    return width, height, b"".join(rows)


for scale, name in ((1, "refresh-arrow.png"), (2, "refresh-arrow@2x.png")):
    with open(name, "wb") as out:
        out.write(rgba_png(*picture(scale)))
