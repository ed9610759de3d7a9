#!/usr/bin/env python3
"""Tests of the metafile reader on metafiles built here word by word."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wmfcheck  # noqa: E402


def rec(func, *params):
    return struct.pack(f"<IH{len(params)}H", 3 + len(params), func, *params)


def wmf(body, objects=None, kind=1, version=0x300, longest=None, size=None):
    """A metafile of the records, its header filled in from them unless told."""
    records = body + [rec(0)]
    data = b"".join(records)
    if longest is None:
        longest = max(len(r) // 2 for r in records)
    if objects is None:
        objects = sum(1 for r in records if struct.unpack_from("<H", r, 4)[0] in wmfcheck.CREATES)
    if size is None:
        size = 9 + len(data) // 2
    return struct.pack("<HHHIHIH", kind, 9, version, size, objects, longest, 0) + data


def without_end(data):
    """The metafile without its end record, the size in the header made to agree."""
    data = bytearray(data[:-6])
    struct.pack_into("<I", data, 6, len(data) // 2)
    return bytes(data)


PEN = rec(0x02FA, 0, 1, 0, 0, 0)


def dib(width, height, bpp=32, rows=None):
    """A DIB header and its rows as words (height rows, or rows)."""
    stride = (width * bpp + 31) // 32 * 4
    data = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, 0, 0, 0, 0, 0)
    data += b"\0" * (stride * (abs(height) if rows is None else rows))
    return struct.unpack(f"<{len(data) // 2}H", data)


# A region of two scans: (1, 1)-(5, 3) and (2, 3)-(4, 6).
REGION = rec(0x06FF, 0, 6, 0, 0, 50, 2, 2, 1, 1, 5, 6, 2, 1, 3, 1, 5, 2, 2, 3, 6, 2, 4, 2)

# StretchDIBits of a 2 x 2 DIB: rop, usage, source height, width, y, x, destination height, width, y, x.
STRETCH = (0x0020, 0x00CC, 0, 2, 2, 0, 0, 4, 4, 0, 0)
BRUSH = rec(0x02FC, 0, 0xFF, 0, 0)


class Reader(unittest.TestCase):
    def test_good_metafiles(self):
        cases = [
            ([], "type 1 records 1 objects 0 used 0"),
            ([PEN, rec(0x012D, 0), rec(0x0213, 5, 6)], "type 1 records 4 objects 1 used 1"),
            # A freed slot is taken again: two objects, never more than two at once.
            ([PEN, BRUSH, rec(0x01F0, 0), PEN, rec(0x012D, 0), rec(0x012D, 1)],
             "type 1 records 7 objects 2 used 2"),
            ([rec(0x0324, 3, 0, 0, 5, 0, 0, 5)], "type 1 records 2 objects 0 used 0"),
            ([rec(0x0521, 3, 0x6261, 0x0063, 4, 2)], "type 1 records 2 objects 0 used 0"),
            ([rec(0x0A32, 4, 2, 3, 0x0002, 0, 0, 9, 9, 0x6261, 0x0063)], "type 1 records 2 objects 0 used 0"),
            ([rec(0x0538, 2, 3, 3, 0, 0, 5, 0, 0, 5, 1, 1, 2, 1, 1, 2)], "type 1 records 2 objects 0 used 0"),
            ([rec(0x0F43, *STRETCH, *dib(2, 2))], "type 1 records 2 objects 0 used 0"),
            ([rec(0x0142, 5, 0, *dib(2, 2)), rec(0x012D, 0)], "type 1 records 3 objects 1 used 1"),
            ([BRUSH, REGION, rec(0x0228, 1, 0), rec(0x0429, 1, 0, 1, 1), rec(0x012C, 1), rec(0x01F0, 1)],
             "type 1 records 7 objects 2 used 2"),
            # SetDIBitsToDevice of one row: usage, rows, first row, y, x of the DIB, height, width, y, x.
            ([rec(0x0D33, 0, 1, 0, 0, 0, 2, 2, 0, 0, *dib(2, 2, rows=1))], "type 1 records 2 objects 0 used 0"),
            # A block transfer without a source: no DIB, a reserved word.
            ([rec(0x0940, 0x0009, 0x0055, 0, 0, 0, 4, 4, 0, 0)], "type 1 records 2 objects 0 used 0"),
        ]
        for body, want in cases:
            with self.subTest(want=want):
                self.assertEqual(wmfcheck.summary(wmf(body, objects=2 if "objects 2" in want else None)), want)

    def test_faults(self):
        good = [PEN, rec(0x012D, 0)]
        cases = [
            ("type", wmf(good, kind=3)),
            ("version", wmf(good, version=0x100)),
            ("size", wmf(good, size=100)),
            ("longest", wmf(good, longest=4)),
            ("slots", wmf(good, objects=0)),
            ("free slot", wmf([rec(0x012D, 0)])),
            ("free slot", wmf([PEN, rec(0x01F0, 0), rec(0x01F0, 0)])),
            ("parameters", wmf([rec(0x0324, 4, 0, 0, 5, 0, 0, 5)])),
            ("parameters", wmf([rec(0x0521, 9, 0x6261, 4, 2)])),
            ("parameters", wmf([rec(0x041B, 1, 2, 3)])),
            ("parameters", wmf([rec(0x0A32, 0, 0, 2, 0x0004, 0, 0, 5, 5)])),  # clipped, no text
            ("unknown", wmf([rec(0x0999)])),
            ("free slot", wmf([REGION, rec(0x0228, 0, 1)], objects=2)),
            ("parameters", wmf([rec(0x06FF, 0, 6, 0, 0, 50, 2, 2, 1, 1, 5, 6, 2, 1, 3, 1, 5, 2, 2, 3)])),
            ("scan counts", wmf([rec(0x06FF, 0, 6, 0, 0, 30, 1, 2, 1, 1, 5, 3, 2, 1, 3, 1, 5, 4)])),
            ("object type", wmf([rec(0x06FF, 0, 5, 0, 0, 22, 0, 0, 0, 0, 0, 0)])),
            ("parameters", wmf([rec(0x0538, 2, 3, 3, 0, 0, 5, 0, 0, 5)])),
            ("parameters", wmf([rec(0x0F43, *STRETCH, *dib(2, 2)[:-2])])),
            ("parameters", wmf([rec(0x0D33, 0, 2, 0, 0, 0, 2, 2, 0, 0, *dib(2, 2, rows=1))])),
            ("DIB", wmf([rec(0x0F43, *STRETCH, *dib(2, 2, bpp=7))])),
            ("parameters", wmf([rec(0x0142, 5, 0, *dib(4, 4)[:-3])])),
            ("past the end", without_end(wmf(good))),
            ("header", b"\x01\x00\x09\x00"),
        ]
        for what, data in cases:
            with self.subTest(what=what):
                with self.assertRaises(wmfcheck.WmfError) as e:
                    wmfcheck.summary(data)
                self.assertIn(what, str(e.exception))


if __name__ == "__main__":
    unittest.main()
