#!/usr/bin/env python3
"""Reads a picture file (BMP, PNG, ...) with PIL and prints its size and its
pixels as 0xRRGGBB hex words, one row a line, as png_pixels.py does:

    pil_pixels.py <file>
"""
import sys

from PIL import Image


def main():
    with Image.open(sys.argv[1]) as im:
        im.load()
        rgb = im.convert("RGB")
    width, height = rgb.size
    print(width, height)
    px = rgb.load()
    for y in range(height):
        print(" ".join("%02x%02x%02x" % px[x, y] for x in range(width)))


if __name__ == "__main__":
    main()
