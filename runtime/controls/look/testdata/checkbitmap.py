"""The pixels a check-box template shows in given role colours, read from the
bitmap file on its own: the 4-bit colour table, each of the 16 standard
colours mapped to its nearest table entry (sum of the absolute differences
of blue, green and red; the first of equally near ones), the role colours
put in at those entries.

    checkbitmap.py file.bmp black grey silver cyan red yellow white darkred

Colours are RRGGBB in hex; prints 13 rows of 13 RRGGBB values, top row first.
"""
import struct
import sys

STANDARD = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
            (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
            (255, 0, 255), (0, 255, 255), (255, 255, 255)]
ROLES = [0, 7, 8, 14, 9, 11, 15, 1]  # black grey silver cyan red yellow white darkred, as standard colours


def main():
    data = open(sys.argv[1], "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    size, width, height, _, bits = struct.unpack_from("<IiiHH", data, 14)
    used = struct.unpack_from("<I", data, 14 + 32)[0] or 16
    assert (width, height, bits) == (13, 13, 4)
    table = [tuple(data[14 + size + 4 * i + k] for k in (2, 1, 0)) for i in range(used)]
    nearest = [min(range(used), key=lambda i: (sum(abs(a - b) for a, b in zip(s, table[i])), i)) for s in STANDARD]
    colours = list(table)
    for role, value in zip(ROLES, sys.argv[2:10]):
        colours[nearest[role]] = tuple(int(value[k:k + 2], 16) for k in (0, 2, 4))
    stride = ((width * 4 + 31) // 32) * 4
    for y in range(height):
        row = data[offset + (height - 1 - y) * stride:]
        pixels = [(row[x // 2] >> (4 if x % 2 == 0 else 0)) & 15 for x in range(width)]
        print(" ".join("%02X%02X%02X" % colours[p] for p in pixels))


main()
