#!/usr/bin/env python3
"""Prints the box of the dark pixels of a picture (grey level below 128):
left top right bottom, inclusive, or "none".

    ink_box.py <file>
"""
import sys

from PIL import Image


def main():
    with Image.open(sys.argv[1]) as im:
        dark = im.convert("L").point(lambda v: 255 if v < 128 else 0)
    box = dark.getbbox()
    print("none" if box is None else "%d %d %d %d" % (box[0], box[1], box[2] - 1, box[3] - 1))


if __name__ == "__main__":
    main()
