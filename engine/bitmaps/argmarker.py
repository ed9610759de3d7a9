#!/usr/bin/env python3
"""Writes argmarker.bmp, the marker of the argument dialog's current row: a
black triangle pointing right on magenta, 8 x 9 in 4 bits a pixel with the
16 standard colours. The engine turns the magenta entry (colour 13) into the
button-face colour when it loads the bitmap.

Run it from this folder: python3 argmarker.py"""

import struct

WIDTH, HEIGHT = 8, 9
BLACK, MAGENTA = 0, 13

# The 16 standard colours, in palette order, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# '#' black, anything else magenta; the first line is the top row.
SHAPE = [
    " #      ",
    " ##     ",
    " ###    ",
    " ####   ",
    " #####  ",
    " ####   ",
    " ###    ",
    " ##     ",
    " #      ",
]


def rows_bottom_up():
    stride = ((WIDTH * 4 + 31) // 32) * 4
    out = b""
    for text in reversed(SHAPE):
        indexes = [BLACK if c == "#" else MAGENTA for c in text]
        row = bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, WIDTH, 2))
        out += row + b"\0" * (stride - len(row))
    return out


def main():
    bits = rows_bottom_up()
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(bits), 0, 0, 16, 0)
    offset = 14 + len(header) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    with open("argmarker.bmp", "wb") as f:
        f.write(head + header + palette + bits)


if __name__ == "__main__":
    main()
