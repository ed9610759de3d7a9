"""Placeholder pictures for the resources a stock picture table names
(tools/tablegen/stockpics.py reads the table): every bitmap, icon and
cursor a picture of its own, in .bmp, .ico and .cur form for rcimages.

A placeholder is a square in a colour made from its id, framed in black,
with the id's twelve low bits as a row of black (1) and white (0) pixels
from the left, two rows high, across the middle; the "NotFound!" bitmap
is a red cross on white in the same frame instead, so that a missing
picture is told at a glance."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tablegen"))
import stockpics  # noqa: E402

NOT_FOUND = "NotFound!"
BLACK, WHITE, RED = (0, 0, 0), (255, 255, 255), (255, 0, 0)


def colour(rid):
    return ((rid * 67) & 0xFF, (rid * 151) & 0xFF, (rid * 199) & 0xFF)


def pixels(rid, size, not_found=False):
    """Rows top first of (r, g, b)."""
    back = WHITE if not_found else colour(rid)
    rows = [[back] * size for _ in range(size)]
    for i in range(size):
        rows[0][i] = rows[size - 1][i] = rows[i][0] = rows[i][size - 1] = BLACK
    if not_found:
        for i in range(2, size - 2):
            rows[i][i] = rows[i][size - 1 - i] = RED
    else:
        scale = size // 16
        for bit in range(12):
            value = BLACK if rid >> (11 - bit) & 1 else WHITE
            for dx in range(scale):
                for y in range(size // 2 - scale, size // 2 + scale):
                    rows[y][(2 + bit) * scale + dx] = value
    return rows


def dib(rows, icon_height=False):
    """A 24-bit DIB, bottom-up; for an icon image the header counts the AND
    mask (all 0: opaque) that follows."""
    size = len(rows)
    stride = (size * 3 + 3) & ~3
    bits = b"".join(bytes(c for r, g, b in row for c in (b, g, r)).ljust(stride, b"\0") for row in reversed(rows))
    height = 2 * size if icon_height else size
    header = struct.pack("<IiiHHIIiiII", 40, size, height, 1, 24, 0, 0, 0, 0, 0, 0)
    mask = b"\0" * (((size + 31) // 32 * 4) * size) if icon_height else b""
    return header + bits + mask


def bmp_of(rows):
    """A .bmp file of rows of (r, g, b), top first."""
    packed = dib(rows)
    return b"BM" + struct.pack("<IHHI", 14 + len(packed), 0, 0, 14 + 40) + packed


def bmp_file(rid, not_found):
    return bmp_of(pixels(rid, 16, not_found))


def ico_file(rid, cursor):
    """An icon of 32 x 32 and 16 x 16, or a cursor of 32 x 32 with the hot spot (0, 0)."""
    sizes = (32,) if cursor else (32, 16)
    images = [dib(pixels(rid, s), icon_height=True) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 2 if cursor else 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for s, image in zip(sizes, images):
        field1, field2 = (0, 0) if cursor else (1, 24)
        out += struct.pack("<BBBBHHII", s, s, 0, 0, field1, field2, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    return bytes(out)


def files(path):
    """[(kind, id, file bytes)] of every resource the table names."""
    table = stockpics.load(path)
    missing = {p.id for p in table if p.kind == "bitmap" and p.name == NOT_FOUND}
    out = []
    for kind, rid in stockpics.resources(table):
        if kind == "bitmap":
            out.append(("BITMAP", rid, bmp_file(rid, rid in missing)))
        else:
            out.append((kind.upper(), rid, ico_file(rid, kind == "cursor")))
    return out
