#!/usr/bin/env python3
"""Tests of the enhanced metafile reader on metafiles built here field by field."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emfcheck  # noqa: E402


def rec(rtype, *values, tail=b""):
    body = struct.pack(f"<{len(values)}i", *values) + tail
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", rtype, 8 + len(body)) + body


END = rec(14, 0, 16, 20)
DESC = "app\0picture\0\0".encode("utf-16-le")


def emf(body, handles=1, bounds=(0, 0, 9, 9), desc=DESC, records=None, nbytes=None, end=END):
    """A metafile of the records, its header filled in from them unless told."""
    head_size = 108 + len(desc) + (-len(desc) % 4)
    data = b"".join(body) + end
    if records is None:
        records = len(body) + 2
    if nbytes is None:
        nbytes = head_size + len(data)
    head = struct.pack("<II4i4iIIIIHHIII2i2iIII2i", 1, head_size, *bounds, 0, 0, 264, 264, 0x464D4520, 0x10000,
                       nbytes, records, handles, 0, len(desc) // 2, 108 if desc else 0, 0, 1024, 768, 270, 203,
                       0, 0, 0, 270000, 203000)
    return head + desc + b"\0" * (-len(desc) % 4) + data


def pen(index):
    return rec(38, index, 0, 1, 0, 0xFF)


def polyline(bounds, *points):
    return rec(4, *bounds, len(points) // 2, *points)


def text(chars, dx=True):
    """ExtTextOutA of the characters at (1, 2), with advances when dx."""
    string = chars + b"\0" * (-len(chars) % 4)
    off_dx = 76 + len(string) if dx else 0
    tail = string + (struct.pack(f"<{len(chars)}i", *([7] * len(chars))) if dx else b"")
    return rec(83, 0, 0, 9, 9, 1, 0, 0, 1, 2, len(chars), 76, 0, 0, 0, -1, -1, off_dx, tail=tail)


REGION = struct.pack("<IIII4i4i", 32, 1, 1, 16, 1, 1, 5, 5, 1, 1, 5, 5)


def pattern(cb_bits=16):
    """A brush of a 2 x 2 DIB of 32 bits a pixel into index 1."""
    bmi = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return rec(94, 1, 0, 32, 40, 72, cb_bits, tail=bmi + b"\0" * 16)


def dib_blt(width, height, cb_bits=None):
    """StretchDIBits of a DIB of 32 bits a pixel."""
    bits = b"\0" * (4 * width * height)
    bmi = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, 0, 0, 0, 0, 0)
    cb = len(bits) if cb_bits is None else cb_bits
    return rec(81, 0, 0, 9, 9, 0, 0, 0, 0, width, height, 80, 40, 120, cb, 0, 0xCC0020, 9, 9, tail=bmi + bits)


class Reader(unittest.TestCase):
    def test_good_metafiles(self):
        cases = [
            ([], 1, "records 2 handles 1 used 0 bounds 0,0,9,9"),
            ([pen(1), rec(37, 1), polyline((0, 0, 9, 9), 0, 0, 9, 9)], 2, "records 5 handles 2 used 1 bounds 0,0,9,9"),
            # A freed index is taken again: two objects, never more than two at once.
            ([pen(1), pen(2), rec(40, 1), pen(1), rec(37, 1), rec(37, 2)], 3, "records 8 handles 3 used 2 bounds 0,0,9,9"),
            ([rec(37, -0x80000000 + 7)], 1, "records 3 handles 1 used 0 bounds 0,0,9,9"),
            ([rec(8, 0, 0, 5, 5, 2, 5, 3, 2, 0, 0, 5, 0, 5, 5, 1, 1, 2, 2)], 1, "records 3 handles 1 used 0 bounds 0,0,9,9"),
            ([text(b"abc"), text(b"", dx=False)], 1, "records 4 handles 1 used 0 bounds 0,0,9,9"),
            ([dib_blt(2, 2)], 1, "records 3 handles 1 used 0 bounds 0,0,9,9"),
            ([pattern(), rec(37, 1)], 2, "records 4 handles 2 used 1 bounds 0,0,9,9"),
            ([rec(71, 1, 1, 4, 4, 48, -0x80000000 + 4, tail=REGION), rec(74, 1, 1, 4, 4, 48, tail=REGION)], 1,
             "records 4 handles 1 used 0 bounds 0,0,9,9"),
        ]
        for body, handles, want in cases:
            with self.subTest(want=want):
                self.assertEqual(emfcheck.summary(emf(body, handles=handles)), want)

    def test_faults(self):
        good = [pen(1), rec(37, 1)]
        cases = [
            ("no header", emf(good, handles=2)[4:]),
            ("size", emf(good, handles=2, nbytes=10)),
            ("records", emf(good, handles=2, records=9)),
            ("description", emf(good, handles=2, desc="app\0\0\0\0".encode("utf-16-le"))),
            ("lowest free", emf(good, handles=1)),
            ("lowest free", emf([pen(2)], handles=3)),
            ("free index", emf([rec(37, 1)], handles=2)),
            ("free index", emf([pen(1), rec(40, 1), rec(40, 1)], handles=2)),
            ("free index", emf([rec(37, -0x80000000 + 40)])),
            ("points", emf([polyline((0, 0, 9, 9), 0, 0)])),
            ("points", emf([rec(4, 0, 0, 9, 9, 5, 1, 1, 2, 2)])),
            ("counts", emf([rec(8, 0, 0, 5, 5, 2, 5, 3, 3, 0, 0, 5, 0, 5, 5, 1, 1, 2, 2)])),
            ("text", emf([rec(83, 0, 0, 9, 9, 1, 0, 0, 1, 2, 40, 76, 0, 0, 0, -1, -1, 0)])),
            ("advances", emf([rec(83, 0, 0, 9, 9, 1, 0, 0, 1, 2, 3, 76, 0, 0, 0, -1, -1, 80, tail=b"abc")])),
            ("DIB", emf([dib_blt(2, 2, cb_bits=8)])),
            ("DIB", emf([pattern(cb_bits=8)], handles=2)),
            ("bounds", emf([polyline((0, 0, 10, 9), 0, 0, 10, 9)])),
            ("unknown", emf([rec(999)])),
            ("rectangles", emf([rec(73, 1, 1, 4, 4, 48, tail=REGION[:8] + struct.pack("<I", 9) + REGION[12:])])),
            ("free index", emf([rec(71, 1, 1, 4, 4, 48, 1, tail=REGION)], handles=2)),
            ("type 1", emf([rec(1, *([0] * 20))])),
            ("Polygon of 12", emf([rec(3, 1)])),
            ("not the last", emf([], end=END + END)),
            ("past the end", emf([], end=b"")),
        ]
        for what, data in cases:
            with self.subTest(what=what):
                with self.assertRaises(emfcheck.EmfError) as e:
                    emfcheck.summary(data)
                self.assertIn(what, str(e.exception))


if __name__ == "__main__":
    unittest.main()
