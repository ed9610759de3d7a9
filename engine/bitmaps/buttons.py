#!/usr/bin/env python3
"""Writes button200.bmp to button218.bmp, the stock pictures of the button
actions: 16 x 16 in 4 bits a pixel with the 16 standard colours, drawn on
light grey, the button-face grey that the engine maps to the current
three-dimensional colours (as it maps dark grey and white) when it loads a
picture for a button face.

  200 retrieve       201 cancel         202 next page     203 prior page
  204 first page     205 last page      206 sort          207 filter
  208 delete row     209 append row     210 insert row    211 update
  212 save rows as   213 print          214 preview       215 preview rulers
  216 query mode     217 query sort     218 query clear

Run it from this folder: python3 buttons.py"""

import struct

SIZE = 16

# The 16 standard colours, in palette order, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# The characters of the pictures: their palette entries; anything else is
# the light grey face.
INK = {"#": 0, "r": 9, "g": 2, "b": 12, "n": 4, "d": 8, "w": 15, "y": 11}
FACE = 7

PAGE = [
    "                ",
    "   ########     ",
    "   #wwwwww##    ",
    "   #wwwwww#w#   ",
    "   #wwwwww####  ",
    "   #wwwwwwwww#  ",
    "   #wwwwwwwww#  ",
    "   #wwwwwwwww#  ",
    "   #wwwwwwwww#  ",
    "   #wwwwwwwww#  ",
    "   #wwwwwwwww#  ",
    "   #wwwwwwwww#  ",
    "   #wwwwwwwww#  ",
    "   #wwwwwwwww#  ",
    "   ###########  ",
    "                ",
]

GRID = [
    "                ",
    " ############## ",
    " #nnnnnnnnnnnn# ",
    " ############## ",
    " #wwww#wwwwwww# ",
    " ############## ",
    " #wwww#wwwwwww# ",
    " ############## ",
    " #wwww#wwwwwww# ",
    " ############## ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
]


def overlay(base, marks):
    """The base picture with the marks' non-blank characters over it."""
    out = []
    for b, m in zip(base, marks):
        out.append("".join(mc if mc != " " else bc for bc, mc in zip(b, m)))
    return out


def blank():
    return [" " * SIZE for _ in range(SIZE)]


PICTURES = {
    200: overlay(GRID, [
        "                ", "                ", "                ", "                ", "                ",
        "                ", "                ", "                ", "                ", "                ",
        "       gg       ", "      gggg      ", "     gggggg     ", "       gg       ", "       gg       ",
        "       gg       "]),
    201: overlay(blank(), [
        "                ", "  rr        rr  ", "  rrr      rrr  ", "   rrr    rrr   ", "    rrr  rrr    ",
        "     rrrrrr     ", "      rrrr      ", "      rrrr      ", "     rrrrrr     ", "    rrr  rrr    ",
        "   rrr    rrr   ", "  rrr      rrr  ", "  rr        rr  ", "                ", "                ",
        "                "]),
    202: [
        "                ", "                ", "      #         ", "      ##        ", "      #g#       ",
        "      #gg#      ", "      #ggg#     ", "      #gggg#    ", "      #ggg#     ", "      #gg#      ",
        "      #g#       ", "      ##        ", "      #         ", "                ", "                ",
        "                "],
    203: [
        "                ", "                ", "         #      ", "        ##      ", "       #g#      ",
        "      #gg#      ", "     #ggg#      ", "    #gggg#      ", "     #ggg#      ", "      #gg#      ",
        "       #g#      ", "        ##      ", "         #      ", "                ", "                ",
        "                "],
    204: [
        "                ", "                ", "   ##     #     ", "   ##    ##     ", "   ##   #g#     ",
        "   ##  #gg#     ", "   ## #ggg#     ", "   ###gggg#     ", "   ## #ggg#     ", "   ##  #gg#     ",
        "   ##   #g#     ", "   ##    ##     ", "   ##     #     ", "                ", "                ",
        "                "],
    205: [
        "                ", "                ", "     #     ##   ", "     ##    ##   ", "     #g#   ##   ",
        "     #gg#  ##   ", "     #ggg# ##   ", "     #gggg###   ", "     #ggg# ##   ", "     #gg#  ##   ",
        "     #g#   ##   ", "     ##    ##   ", "     #     ##   ", "                ", "                ",
        "                "],
    206: [
        "                ", "  ##       b    ", " #  #     bbb   ", " #  #    bbbbb  ", " ####      b    ",
        " #  #      b    ", " #  #      b    ", "           b    ", "  ###      b    ", "    #      b    ",
        "   #       b    ", "  #     bbbbb   ", "  ###    bbb    ", "          b     ", "                ",
        "                "],
    207: [
        "                ", " ############## ", "  #yyyyyyyyyy#  ", "   #yyyyyyyy#   ", "    #yyyyyy#    ",
        "     #yyyy#     ", "      #yy#      ", "      #yy#      ", "      #yy#      ", "      #yy#      ",
        "      #yy#      ", "      #yy#      ", "      ####      ", "                ", "                ",
        "                "],
    208: overlay(GRID, [
        "                ", "                ", "                ", "                ", "                ",
        "                ", "  rrrrrrrrrrrr  ", "                ", "                ", "                ",
        "                ", "                ", "                ", "                ", "                ",
        "                "]),
    209: overlay(GRID, [
        "                ", "                ", "                ", "                ", "                ",
        "                ", "                ", "                ", "                ", "                ",
        "       gg       ", "       gg       ", "     gggggg     ", "     gggggg     ", "       gg       ",
        "       gg       "]),
    210: overlay(GRID, [
        "                ", "                ", "                ", "                ", "     gg         ",
        "     gg         ", "   gggggg       ", "   gggggg       ", "     gg         ", "     gg         ",
        "                ", "                ", "                ", "                ", "                ",
        "                "]),
    211: [
        "                ", "  ############  ", "  #dd#wwww#dd#  ", "  #dd#wwww#dd#  ", "  #dd#wwww#dd#  ",
        "  #dd######dd#  ", "  #dddddddddd#  ", "  #d########d#  ", "  #d#wwwwww#d#  ", "  #d#wwwwww#d#  ",
        "  #d#wwwwww#d#  ", "  #d#wwwwww#d#  ", "  ############  ", "                ", "                ",
        "                "],
    212: overlay(PAGE, [
        "                ", "                ", "                ", "                ", "                ",
        "     nnnnnn     ", "                ", "     nnnnnn     ", "                ", "     nnnnnn     ",
        "                ", "   bbbbbbb      ", "   b     b      ", "   bbbbbbb      ", "                ",
        "                "]),
    213: [
        "                ", "    ########    ", "    #wwwwww#    ", "    #wwwwww#    ", "  ############  ",
        " #dddddddddddd# ", " #dddddddddgdd# ", " #dddddddddddd# ", " ############## ", "  #wwwwwwwwww#  ",
        "  #w######ww#   ", "  #wwwwwwwww#   ", "  ###########   ", "                ", "                ",
        "                "],
    214: overlay(PAGE, [
        "                ", "                ", "                ", "                ", "                ",
        "       ###      ", "      #www#     ", "     #wwwww#    ", "     #wwwww#    ", "     #wwwww#    ",
        "      #www#     ", "       #####    ", "           ##   ", "            ##  ", "                ",
        "                "]),
    215: overlay(PAGE, [
        "########        ", "# # # ##        ", "#               ", "#               ", "##              ",
        "#      ###      ", "#     #www#     ", "##   #wwwww#    ", "#    #wwwww#    ", "#    #wwwww#    ",
        "##    #www#     ", "#      #####    ", "#          ##   ", "            ##  ", "                ",
        "                "]),
    216: overlay(GRID, [
        "                ", "                ", "                ", "                ", "                ",
        "                ", "                ", "                ", "                ", "                ",
        "      ####      ", "     #    #     ", "         #      ", "        #       ", "                ",
        "        #       "]),
    217: overlay(GRID, [
        "                ", "                ", "                ", "                ", "                ",
        "                ", "                ", "                ", "                ", "                ",
        "    b      b    ", "   bbb     b    ", "  bbbbb    b    ", "    b    bbbbb  ", "    b     bbb   ",
        "    b      b    "]),
    218: overlay(GRID, [
        "                ", "                ", "                ", "                ", "                ",
        "                ", "                ", "                ", "                ", "                ",
        "    r     r     ", "     r   r      ", "      r r       ", "       r        ", "      r r       ",
        "     r   r      "]),
}


def bmp(lines):
    assert len(lines) == SIZE and all(len(l) == SIZE for l in lines)
    stride = ((SIZE * 4 + 31) // 32) * 4
    bits = b""
    for text in reversed(lines):
        idx = [INK.get(c, FACE) for c in text]
        row = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, SIZE, 2))
        bits += row + b"\0" * (stride - len(row))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(bits), 0, 0, 16, 0)
    offset = 14 + len(header) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return head + header + palette + bits


def main():
    for number, lines in sorted(PICTURES.items()):
        with open("button%d.bmp" % number, "wb") as f:
            f.write(bmp(lines))


if __name__ == "__main__":
    main()
