#!/usr/bin/env python3
"""Writes the engine's own pointers, each 32 x 32 in black and white, black
with a white outline:

- rowresize.cur (cursor 5), the row-height grip: a bar across with arrows up
  and down, hot spot at the middle of the bar;
- colresize.cur (cursor 3), the column-width and margin grip: a bar down
  with arrows left and right, hot spot at the middle of the bar;
- splitbar.cur (cursor 4), the split bar's grip: two thin lines down with
  arrows left and right, hot spot between the lines;
- dragitem.cur (cursor 17), an item dragged between the crosstab
  dialog's lists: an arrow over a dotted box, hot spot at the arrow's tip.

Run it from this folder: python3 pointers.py"""

import struct

SIZE = 32

# '#' black; the white outline and the transparent rest are derived.
ROW_RESIZE = [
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

COLUMN_RESIZE = [
    "                                ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "     #        ###        #      ",
    "    ##        ###        ##     ",
    "   ###        ###        ###    ",
    "  ####        ###        ####   ",
    " #############################  ",
    "  ####        ###        ####   ",
    "   ###        ###        ###    ",
    "    ##        ###        ##     ",
    "     #        ###        #      ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "              ###               ",
    "                                ",
    "                                ",
]

# The column grip with its bar split into two thin lines.
SPLIT_BAR = [line[:14] + "# #" + line[17:] if line[14:17] == "###" else line for line in COLUMN_RESIZE]

# The pointer of an item dragged between lists: an arrow over a dotted
# box, hot spot at the arrow's tip.
DRAG_ITEM = [
    "#                               ",
    "##                              ",
    "# #                             ",
    "#  #                            ",
    "#   #                           ",
    "#    #                          ",
    "#     #                         ",
    "#      #                        ",
    "#       #                       ",
    "#    ####                       ",
    "#  # #                          ",
    "# # ##  #                       ",
    "##   # ##                       ",
    "#    # #                        ",
    "      ##                        ",
    "                                ",
    "   # # # # # #                  ",
    "   #         #                  ",
    "                                ",
    "   #         #                  ",
    "                                ",
    "   #         #                  ",
    "   # # # # # #                  ",
]

# name: (shape, hot spot x, hot spot y, rows left free above the shape so
# that the outline fits)
POINTERS = {
    "rowresize.cur": (ROW_RESIZE, 15, 15, 1),
    "colresize.cur": (COLUMN_RESIZE, 15, 14, 1),
    "splitbar.cur": (SPLIT_BAR, 15, 14, 1),
    "dragitem.cur": (DRAG_ITEM, 0, 1, 1),
}


def pixels(shape, top):
    """(black, white) sets of (x, y), y from the top."""
    black = set()
    for row, text in enumerate(shape):
        for x, c in enumerate(text):
            if c == "#":
                black.add((x, row + top))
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


def cursor(shape, hot_x, hot_y, top):
    black, white = pixels(shape, top)
    # XOR 1 with AND 0 is white; XOR 0 with AND 0 black; AND 1 transparent.
    xor = mask(lambda x, y: (x, y) in white)
    and_ = mask(lambda x, y: (x, y) not in black and (x, y) not in white)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 2)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + xor + and_
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    for name, (shape, hot_x, hot_y, top) in POINTERS.items():
        with open(name, "wb") as f:
            f.write(cursor(shape, hot_x, hot_y, top))
