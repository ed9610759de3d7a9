#!/usr/bin/env python3
"""Compares two page pictures with PIL, the second read from an offset:

    page_compare.py <picture> <seen> <x> <y>

Prints how many pixels of the picture are dark, then how many pixels differ
by more than 96 in a colour channel together with all their neighbours: what
the pictures disagree on beyond the anti-aliasing along their edges.
"""
import sys

from PIL import Image, ImageChops, ImageFilter


def main():
    with Image.open(sys.argv[1]) as a, Image.open(sys.argv[2]) as b:
        a = a.convert("RGB")
        x, y = int(sys.argv[3]), int(sys.argv[4])
        b = b.convert("RGB").crop((x, y, x + a.width, y + a.height))
    dark = a.convert("L").point(lambda v: 255 if v < 128 else 0)
    r, g, bl = ImageChops.difference(a, b).split()
    apart = ImageChops.lighter(ImageChops.lighter(r, g), bl).point(lambda v: 255 if v > 96 else 0)
    print(dark.histogram()[255], apart.filter(ImageFilter.MinFilter(3)).histogram()[255])


if __name__ == "__main__":
    main()
