#!/usr/bin/env python3
"""Writes rowresize.cur, the engine's pointer of the row-height grip: a
bar across with arrows up and down, black with a white outline, 32 x 32
in black and white, hot spot at the middle of the bar.

Run it from this folder: python3 rowresize.py"""

import struct

SIZE = 32
HOT_X, HOT_Y = 15, 15

# '#' black; the white outline and the transparent rest are derived.
SHAPE = [
    "               #                ",
    "              ###               ",
    "             #####              ",
    "            #######             ",
    "           #########            ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "   ##########################   ",
    "   ##########################   ",
    "   ##########################   ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "               #                ",
    "           #########            ",
    "            #######             ",
    "             #####              ",
    "              ###               ",
    "               #                ",
]
TOP = 1  # the drawing starts one row down, so that the outline fits


def pixels():
    """(black, white) sets of (x, y), y from the top."""
    black = set()
    for row, text in enumerate(SHAPE):
        for x, c in enumerate(text):
            if c == "#":
                black.add((x, row + TOP))
    white = set()
    for x, y in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in black and 0 <= p[0] < SIZE and 0 <= p[1] < SIZE:
                    white.add(p)
    return black, white


def mask(bits):
    """32 rows of 4 bytes, bottom row first, bit 7 of byte 0 the left pixel."""
    out = bytearray()
    for y in reversed(range(SIZE)):
        word = 0
        for x in range(SIZE):
            if bits(x, y):
                word |= 1 << (SIZE - 1 - x)
        out += struct.pack(">I", word)
    return bytes(out)


def cursor():
    black, white = pixels()
    # XOR 1 with AND 0 is white; XOR 0 with AND 0 black; AND 1 transparent.
    xor = mask(lambda x, y: (x, y) in white)
    and_ = mask(lambda x, y: (x, y) not in black and (x, y) not in white)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 2)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + xor + and_
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOT_X, HOT_Y, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open("rowresize.cur", "wb") as f:
        f.write(cursor())
