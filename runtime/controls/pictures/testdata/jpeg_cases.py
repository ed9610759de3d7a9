#!/usr/bin/env python3
"""Writes the JPEG files the decoder tests read and prints what PIL decodes
from each, for the tests to compare with:

    jpeg_cases.py <directory>

JPEG files the directory already holds (the tests write those PIL cannot
write, such as restart markers) are read back too. Output, for each file
<name>.jpg, as gif_cases.py prints it:

    case <name> <width> <height> -1 -1 1
    frame 0
    <height lines of width 0xRRGGBB words>

A picture PIL reads in CMYK is printed converted to RGB; "half" is the
file "large" cut in the middle, read as PIL reads cut files.
"""
import glob
import os
import random
import sys

from PIL import Image, ImageFile


def picture(width, height, seed):
    """Smooth colour with some noise, as photographs have."""
    rnd = random.Random(seed)
    im = Image.new("RGB", (width, height))
    im.putdata([((x * 255) // width + rnd.randrange(24), (y * 255) // height + rnd.randrange(24),
                 ((x + y) * 127) // (width + height) + rnd.randrange(24)) for y in range(height) for x in range(width)])
    return im


STANDARD = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
            (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
            (0, 255, 255), (255, 255, 255)]


def standard_blocks(width, height):
    """5 x 8 blocks of the 16 standard colours of 16-colour devices."""
    im = Image.new("RGB", (width, height))
    im.putdata([STANDARD[(x // 5 + 3 * (y // 8)) % 16] for y in range(height) for x in range(width)])
    return im


def report(name, path):
    with Image.open(path) as im:
        im.load()
        rgb = im.convert("RGB")
    w, h = rgb.size
    print("case", name, w, h, -1, -1, 1)
    print("frame 0")
    p = rgb.load()
    for y in range(h):
        print(" ".join("%02x%02x%02x" % p[x, y] for x in range(w)))


def main():
    d = sys.argv[1]
    given = sorted(glob.glob(os.path.join(d, "*.jpg")))
    im = picture(61, 45, 1)
    im.save(os.path.join(d, "baseline420.jpg"), quality=85, subsampling=2)
    im.save(os.path.join(d, "baseline444.jpg"), quality=85, subsampling=0)
    im.save(os.path.join(d, "progressive.jpg"), quality=80, progressive=True)
    im.convert("L").save(os.path.join(d, "grey.jpg"), quality=85)
    im.convert("CMYK").save(os.path.join(d, "cmyk.jpg"), quality=85)
    standard_blocks(72, 32).save(os.path.join(d, "standard16.jpg"), quality=100, subsampling=0)
    picture(160, 120, 2).save(os.path.join(d, "large.jpg"), quality=90, subsampling=2)
    with open(os.path.join(d, "large.jpg"), "rb") as f:
        whole = f.read()
    with open(os.path.join(d, "half.jpg"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    for name in ["baseline420", "baseline444", "progressive", "grey", "cmyk", "large", "standard16"]:
        report(name, os.path.join(d, name + ".jpg"))
    ImageFile.LOAD_TRUNCATED_IMAGES = True
    report("half", os.path.join(d, "half.jpg"))
    for path in given:
        report(os.path.splitext(os.path.basename(path))[0], path)


if __name__ == "__main__":
    main()
