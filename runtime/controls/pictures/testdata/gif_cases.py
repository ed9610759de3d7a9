#!/usr/bin/env python3
"""Writes the GIF files the decoder tests read and prints what PIL decodes
from each, for the tests to compare with:

    gif_cases.py <directory>

Most files are written by PIL. The interlaced images under 16 rows and the
stream whose codes reach 4,096 without a clear code come from the small
writer below (PIL writes neither), and are read back by PIL as well.

Output, for each file <name>.gif:

    case <name> <width> <height> <transparency or -1> <loop or -1> <frames>
    frame <duration in ms>
    <height lines of width 0xRRGGBB words: the canvas PIL shows>
"""
import random
import sys

from PIL import Image


def palette_image(width, height, colours, seed):
    rnd = random.Random(seed)
    im = Image.new("P", (width, height))
    pal = []
    for _ in range(colours):
        pal += [rnd.randrange(256) for _ in range(3)]
    im.putpalette(pal + [0] * (768 - len(pal)))
    im.putdata([rnd.randrange(colours) for _ in range(width * height)])
    return im


def stripes(width, height, colours, seed, shift):
    """An image of runs, so that LZW strings grow long."""
    rnd = random.Random(seed)
    im = palette_image(width, height, colours, seed)
    im.putdata([((x + shift) // 3 + y // 2) % colours for y in range(height) for x in range(width)])
    return im


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, code, size):
        self.acc |= code << self.n
        self.n += size
        while self.n >= 8:
            self.out.append(self.acc & 255)
            self.acc >>= 8
            self.n -= 8

    def done(self):
        if self.n:
            self.out.append(self.acc & 255)
        return bytes(self.out)


def entries_made(pixels, clear):
    """The number of table entries a greedy LZW parse of the pixels makes."""
    table, w, made = {(i,): i for i in range(clear)}, (), 0
    for k in pixels:
        if w + (k,) in table:
            w += (k,)
            continue
        table[w + (k,)] = len(table)
        made += 1
        w = (k,)
    return made


def filled_then_run(width, height, seed):
    """Random pixels until the table is nearly full, then one colour: its
    ever longer runs take the last entries and go on using them once the
    table is full."""
    im = palette_image(width, height, 256, seed)
    px = list(im.getdata())
    lo, hi = 0, len(px)
    while lo < hi:
        mid = (lo + hi) // 2
        if entries_made(px[:mid], 256) < 4096 - 258 - 40:
            lo = mid + 1
        else:
            hi = mid
    im.putdata(px[:lo] + [7] * (len(px) - lo))
    return im


def lzw(pixels, min_size):
    """LZW codes of the pixels; once the table is full no clear code is sent
    and the codes stay 12 bits long."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    bits = Bits()
    size, limit, dnext, first = min_size + 1, 2 * clear, clear + 2, True
    table = {(i,): i for i in range(clear)}
    enext = clear + 2

    def emit(code):
        nonlocal size, limit, dnext, first
        bits.put(code, size)
        if first:
            first = False
        elif dnext < 4096:
            dnext += 1
            if dnext >= limit and limit < 4096:
                limit *= 2
                size += 1

    bits.put(clear, size)
    w = ()
    for k in pixels:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        if enext < 4096:
            table[wk] = enext
            enext += 1
        w = (k,)
    emit(table[w])
    bits.put(end, size)
    return bits.done()


def write_gif(path, im, interlaced):
    width, height = im.size
    pal = im.getpalette()[:768]
    pal += [0] * (768 - len(pal))
    px = list(im.getdata())
    rows = list(range(height))
    if interlaced:
        rows = list(range(0, height, 8)) + list(range(4, height, 8)) + list(range(2, height, 4)) + list(range(1, height, 2))
    data = [px[y * width + x] for y in rows for x in range(width)]
    out = bytearray(b"GIF89a")
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little") + bytes([0xF7, 0, 0]) + bytes(pal)
    out += b"," + bytes(4) + width.to_bytes(2, "little") + height.to_bytes(2, "little")
    out += bytes([0x40 if interlaced else 0, 8])
    codes = lzw(data, 8)
    for i in range(0, len(codes), 255):
        chunk = codes[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    out += b"\x00;"
    with open(path, "wb") as f:
        f.write(out)


def report(name, path):
    with Image.open(path) as im:
        frames = getattr(im, "n_frames", 1)
        print("case", name, im.size[0], im.size[1], im.info.get("transparency", -1), im.info.get("loop", -1), frames)
        for i in range(frames):
            im.seek(i)
            im.load()
            rgb = im.convert("RGB")
            print("frame", im.info.get("duration", 0))
            w, h = rgb.size
            p = rgb.load()
            for y in range(h):
                print(" ".join("%02x%02x%02x" % p[x, y] for x in range(w)))


def main():
    d = sys.argv[1]
    cases = []

    def pil(name, im, **kw):
        im.save("%s/%s.gif" % (d, name), **kw)
        cases.append(name)

    def own(name, im, interlaced):
        write_gif("%s/%s.gif" % (d, name), im, interlaced)
        cases.append(name)

    pil("plain87a", palette_image(20, 13, 16, 1))
    pil("transparent89a", palette_image(17, 11, 8, 2), transparency=3)
    pil("interlaced40", palette_image(40, 40, 64, 3), interlace=True)
    pil("full_table_cleared", palette_image(90, 90, 256, 4))
    first = palette_image(24, 18, 16, 5)
    second = palette_image(24, 18, 16, 6)
    pil("local_tables", first, save_all=True, append_images=[second], duration=[70, 120], loop=0)
    frames = [stripes(30, 20, 32, 7, s) for s in range(3)]
    pil("loop_twice", frames[0], save_all=True, append_images=frames[1:], duration=50, loop=2)
    pil("no_loop", frames[0], save_all=True, append_images=frames[1:], duration=[30, 40, 50])
    own("interlaced9", palette_image(11, 9, 200, 8), True)
    own("interlaced8", palette_image(13, 8, 200, 9), True)
    own("full_table_kept", filled_then_run(120, 120, 10), False)
    own("long_strings", stripes(120, 60, 4, 11, 0), False)
    for name in cases:
        report(name, "%s/%s.gif" % (d, name))


if __name__ == "__main__":
    main()
