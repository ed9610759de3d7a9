#!/usr/bin/env python3
"""Reads a page picture with PIL and prints its size and how many of its
pixels are dark, then the 0xRRGGBB hex value at each point asked for:

    page_probe.py <file> [x,y ...]
"""
import sys

from PIL import Image


def main():
    with Image.open(sys.argv[1]) as im:
        im.load()
        rgb = im.convert("RGB")
    width, height = rgb.size
    grey = rgb.convert("L").histogram()
    print(width, height, sum(grey[:128]))
    px = rgb.load()
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        print("%02x%02x%02x" % px[x, y])


if __name__ == "__main__":
    main()
