#!/usr/bin/env python3
"""Reads a page picture with PIL and prints its size, how many of its pixels
are dark (grey below 128) and how many are black, then the box that holds
the dark pixels (left top right bottom, inclusive; -1 -1 -1 -1 for none):

    page_dark.py <file>
"""
import sys

from PIL import Image


def main():
    with Image.open(sys.argv[1]) as im:
        im.load()
        rgb = im.convert("RGB")
    width, height = rgb.size
    grey = rgb.convert("L")
    dark = grey.point(lambda v: 255 if v < 128 else 0)
    box = dark.getbbox()
    black = dict((c, n) for n, c in rgb.getcolors(width * height)).get((0, 0, 0), 0)
    left, top, right, bottom = (box[0], box[1], box[2] - 1, box[3] - 1) if box else (-1, -1, -1, -1)
    print(width, height, dark.histogram()[255], black, left, top, right, bottom)


if __name__ == "__main__":
    main()
