#!/usr/bin/env python3
"""Writes the picture files of the picture tests into a directory, with the
pixels an independent reader sees in them, and prints one line per file:

  <file> <width> <height> <kind>

<file>.rgba holds width x height pixels, top row first, 4 bytes each (red,
green, blue, alpha). For bitmaps the pixels are PIL's reading of the file;
for the run-length files (kind "rle") they are the pixels the encoder was
given; for icons and cursors they are PIL's RGBA (alpha 0 where the AND mask
is set). Files are written from the formats' tables: BITMAPFILEHEADER,
BITMAPINFOHEADER or BITMAPCOREHEADER, colour table, rows padded to 4 bytes;
ICO/CUR directory and images with both masks.
"""
import io
import struct
import sys

from PIL import Image

OUT = sys.argv[1]
W, H = 13, 7


def table(n):
    return [((i * 73) % 256, (i * 151 + 40) % 256, (i * 29 + 90) % 256) for i in range(n)]


def index(x, y, n):
    return (x * 3 + y * 5) % n


def colour(x, y):
    return ((x * 19 + y * 7) % 256, (x * 5 + y * 37) % 256, (x * 11 + y * 23 + 60) % 256)


def rows_of(bpp, w, h, pixel, top_down=False):
    """Pixel rows in stored order, each padded to 4 bytes."""
    out = b""
    order = range(h) if top_down else range(h - 1, -1, -1)
    for y in order:
        row = bytearray()
        if bpp < 8:
            per = 8 // bpp
            for x0 in range(0, w, per):
                v = 0
                for k in range(per):
                    x = x0 + k
                    v = (v << bpp) | (pixel(x, y) if x < w else 0)
                row.append(v)
        else:
            for x in range(w):
                p = pixel(x, y)
                if bpp == 8:
                    row.append(p)
                elif bpp == 16:
                    row += struct.pack("<H", p)
                elif bpp == 24:
                    row += bytes((p[2], p[1], p[0]))
                else:
                    row += bytes((p[2], p[1], p[0], 0))
        while len(row) % 4:
            row.append(0)
        out += row
    return out


def bmp(header, colours, bits, entry=4):
    ctab = b"".join(bytes((b, g, r) + ((0,) if entry == 4 else ())) for r, g, b in colours)
    offset = 14 + len(header) + len(ctab)
    return b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset) + header + ctab + bits


def info(w, h, bpp, compression=0, size=0, used=0):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, compression, size, 2835, 2835, used, 0)


def emit(name, data, kind, pixels=None):
    path = f"{OUT}/{name}"
    with open(path, "wb") as f:
        f.write(data)
    if pixels is None:
        im = Image.open(io.BytesIO(data)).convert("RGBA")
        w, h, raw = im.width, im.height, im.tobytes()
    else:
        w, h, raw = pixels
    with open(path + ".rgba", "wb") as f:
        f.write(raw)
    print(name, w, h, kind)


def bitmaps():
    for bpp in (1, 4, 8):
        n = 1 << bpp
        t = table(n)
        emit(f"pal{bpp}.bmp", bmp(info(W, H, bpp), t, rows_of(bpp, W, H, lambda x, y: index(x, y, n))), "bmp")
    t = table(200)
    emit("used200.bmp", bmp(info(W, H, 8, used=200), t, rows_of(8, W, H, lambda x, y: index(x, y, 200))), "bmp")
    emit("rgb24.bmp", bmp(info(W, H, 24), [], rows_of(24, W, H, colour)), "bmp")
    emit("rgb32.bmp", bmp(info(W, H, 32), [], rows_of(32, W, H, colour)), "bmp")

    def rgb555(x, y):
        r, g, b = colour(x, y)
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3

    emit("rgb555.bmp", bmp(info(W, H, 16), [], rows_of(16, W, H, rgb555)), "bmp")

    def rgb565(x, y):
        r, g, b = colour(x, y)
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3

    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    emit("rgb565.bmp", bmp(info(W, H, 16, compression=3) + masks, [], rows_of(16, W, H, rgb565)), "bmp565")
    t = table(256)
    core = struct.pack("<IHHHH", 12, W, H, 1, 8)
    emit("core8.bmp", bmp(core, t, rows_of(8, W, H, lambda x, y: index(x, y, 256)), entry=3), "bmp")
    emit("topdown24.bmp", bmp(info(W, -H, 24), [], rows_of(24, W, H, colour, top_down=True)), "bmp")
    t = table(16)
    emit("topdown4.bmp", bmp(info(W, -H, 4), t, rows_of(4, W, H, lambda x, y: index(x, y, 16), True)), "bmp")


def rle(bpp):
    """An RLE4 or RLE8 file of known pixels: encoded runs, absolute runs, a
    delta over pixels left at index 0 (black), end of line, end of bitmap."""
    n = 1 << bpp
    t = [(0, 0, 0)] + table(n)[1:]
    w, h = 20, 6
    px = [[0] * w for _ in range(h)]
    out = bytearray()
    for y in range(h - 1, -1, -1):  # stored bottom row first
        x = 0
        if y == 2:
            out += bytes((0, 2, 5, 1))  # delta: 5 right, 1 up - row 2 from x 5 and row 1 stay untouched
            x = 5
            y_row = 1
        else:
            y_row = y
        if y == 1:
            continue
        # an encoded run of 6 pixels
        a, b = (y_row + 1) % n, (y_row + 2) % n
        if bpp == 8:
            out += bytes((6, a))
            run = [a] * 6
        else:
            out += bytes((6, a << 4 | b))
            run = [a, b] * 3
        for k, v in enumerate(run):
            px[y_row][x + k] = v
        x += 6
        # an absolute run of 5 pixels
        vals = [(x + k + y_row) % n for k in range(5)]
        if bpp == 8:
            data = bytes(vals)
        else:
            data = bytes((vals[k] << 4 | (vals[k + 1] if k + 1 < 5 else 0)) for k in range(0, 5, 2))
        if len(data) % 2:
            data += b"\0"
        out += bytes((0, 5)) + data
        for k, v in enumerate(vals):
            px[y_row][x + k] = v
        x += 5
        out += bytes((0, 0))  # end of line
    out += bytes((0, 1))  # end of bitmap
    hdr = info(w, h, bpp, compression=1 if bpp == 8 else 2, size=len(out))
    raw = b"".join(bytes(t[px[y][x]]) + b"\xff" for y in range(h) for x in range(w))
    emit(f"rle{bpp}.bmp", bmp(hdr, t, bytes(out)), "rle", (w, h, raw))


def icon_image(bpp, size, alpha_hole):
    """One ICO/CUR image: header with twice the height, colours, XOR, AND."""
    n = 1 << bpp if bpp <= 8 else 0
    # Monochrome images keep black and white: the XOR plane is all a cursor keeps of them.
    t = [(0, 0, 0), (255, 255, 255)] if bpp == 1 else table(n)
    hole = lambda x, y: alpha_hole and (x + y) % 5 == 0
    if bpp <= 8:
        xor = rows_of(bpp, size, size, lambda x, y: 0 if hole(x, y) else index(x, y, n))
    elif bpp == 24:
        xor = rows_of(24, size, size, lambda x, y: (0, 0, 0) if hole(x, y) else colour(x, y))
    else:
        xor = b""
        for y in range(size - 1, -1, -1):
            for x in range(size):
                r, g, b = (0, 0, 0) if hole(x, y) else colour(x, y)
                xor += bytes((b, g, r, 0 if hole(x, y) else 255))
    andm = rows_of(1, size, size, lambda x, y: 1 if hole(x, y) else 0)
    ctab = b"".join(bytes((b, g, r, 0)) for r, g, b in t)
    return info(size, 2 * size, bpp) + ctab + xor + andm


def icon_file(kind, images):
    """images: [(width, height, bpp, hot x, hot y, data)]"""
    head = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    dirs, body = b"", b""
    for w, h, bpp, hx, hy, data in images:
        a, b = (1, bpp) if kind == 1 else (hx, hy)
        dirs += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, a, b, len(data), offset + len(body))
        body += data
    return head + dirs + body


def icons():
    for bpp in (1, 4, 8, 24, 32):
        data = icon_file(1, [(16, 16, bpp, 0, 0, icon_image(bpp, 16, False)), (32, 32, bpp, 0, 0, icon_image(bpp, 32, True))])
        emit(f"icon{bpp}.ico", data, "ico")
        cur = icon_file(2, [(32, 32, bpp, 3, 9, icon_image(bpp, 32, True))])
        # PIL reads a cursor's image as an icon's; its pixels are those of this icon.
        emit(f"cursor{bpp}.cur", cur, "cur", pil_icon(icon_file(1, [(32, 32, bpp, 0, 0, icon_image(bpp, 32, True))])))


def pil_icon(data):
    im = Image.open(io.BytesIO(data))
    im.size = (32, 32)
    im = im.convert("RGBA")
    return im.width, im.height, im.tobytes()


bitmaps()
rle(4)
rle(8)
icons()
