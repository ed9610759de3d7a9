#!/usr/bin/env python3
"""Prints the box of the dark pixels of a picture (grey level below 128):
left top right bottom, inclusive, or "none". With a region (left top
right bottom, exclusive at right and bottom) only the dark pixels inside
it count; the box stays in the picture's coordinates.

    ink_box.py <file> [left top right bottom]
"""
import sys

from PIL import Image


def main():
    with Image.open(sys.argv[1]) as im:
        dark = im.convert("L").point(lambda v: 255 if v < 128 else 0)
    x0, y0 = 0, 0
    if len(sys.argv) == 6:
        x0, y0, x1, y1 = (int(v) for v in sys.argv[2:6])
        dark = dark.crop((x0, y0, x1, y1))
    box = dark.getbbox()
    print("none" if box is None else "%d %d %d %d" % (box[0] + x0, box[1] + y0, box[2] - 1 + x0, box[3] - 1 + y0))


if __name__ == "__main__":
    main()
