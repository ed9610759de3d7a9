#!/usr/bin/env python3
"""Independent reader of enhanced metafiles (EMF), written from the record
layout: records of a 32-bit type and a 32-bit size in bytes (a multiple of
4), the first the header, the last the end record.

Checks the header (signature " EMF", version 0x10000, the file's size and
record count, the description of two texts ending in two NULs, the device
and its millimetres), that every record lies inside the file with the fixed
part of its type and every count and offset it holds (points, polygon
counts, text, advances, DIBs, region data) inside it, the object table (a
new object takes the lowest free index from 1 up to the header's count,
selects and deletes name a live index or, for selects, a stock object), and
that the bounds of every drawing record lie inside the header's bounds.

Usage: emfcheck.py FILE...   prints one summary line a file, exit 1 on a fault.
"""

import struct
import sys

# Type: (name, the fixed size in bytes).
TYPES = {
    1: ("Header", 88),
    3: ("Polygon", 28),
    4: ("Polyline", 28),
    8: ("PolyPolygon", 32),
    9: ("SetWindowExtEx", 16),
    10: ("SetWindowOrgEx", 16),
    11: ("SetViewportExtEx", 16),
    12: ("SetViewportOrgEx", 16),
    13: ("SetBrushOrgEx", 16),
    14: ("EOF", 20),
    15: ("SetPixelV", 20),
    17: ("SetMapMode", 12),
    18: ("SetBkMode", 12),
    19: ("SetPolyFillMode", 12),
    20: ("SetROP2", 12),
    21: ("SetStretchBltMode", 12),
    22: ("SetTextAlign", 12),
    24: ("SetTextColor", 12),
    25: ("SetBkColor", 12),
    26: ("OffsetClipRgn", 16),
    27: ("MoveToEx", 16),
    29: ("ExcludeClipRect", 24),
    30: ("IntersectClipRect", 24),
    31: ("ScaleViewportExtEx", 24),
    32: ("ScaleWindowExtEx", 24),
    33: ("SaveDC", 8),
    34: ("RestoreDC", 12),
    37: ("SelectObject", 12),
    38: ("CreatePen", 28),
    39: ("CreateBrushIndirect", 24),
    40: ("DeleteObject", 12),
    42: ("Ellipse", 24),
    43: ("Rectangle", 24),
    44: ("RoundRect", 32),
    45: ("Arc", 40),
    46: ("Chord", 40),
    47: ("Pie", 40),
    48: ("SelectPalette", 12),
    49: ("CreatePalette", 16),
    52: ("RealizePalette", 8),
    54: ("LineTo", 16),
    71: ("FillRgn", 32),
    72: ("FrameRgn", 40),
    73: ("InvertRgn", 28),
    74: ("PaintRgn", 28),
    75: ("ExtSelectClipRgn", 16),
    76: ("BitBlt", 100),
    77: ("StretchBlt", 108),
    80: ("SetDIBitsToDevice", 76),
    81: ("StretchDIBits", 80),
    82: ("ExtCreateFontIndirectW", 104),
    83: ("ExtTextOutA", 76),
    84: ("ExtTextOutW", 76),
    93: ("CreateMonoBrush", 32),
    94: ("CreateDIBPatternBrushPt", 32),
}
CREATES = {38, 39, 49, 82, 93, 94}
SELECTS, DELETE = {37, 48}, 40
# Types with their own bounds right after the type and size.
BOUNDED = {3, 4, 8, 71, 72, 73, 74, 76, 77, 80, 81, 83, 84}
# Region painting with a brush of the table at byte 28.
BRUSHED = {71, 72}
LAST_STOCK = 19


class EmfError(Exception):
    pass


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def inside(size, fixed, off, length):
    return fixed <= off <= size and length <= size - off


def dib_bytes(rec, off_bmi, cb_bmi):
    """The bytes the rows of the DIB whose header is at off_bmi take."""
    if cb_bmi < 40:
        raise EmfError(f"DIB header of {cb_bmi} bytes")
    _, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", rec, off_bmi)
    if planes != 1 or bpp not in (1, 4, 8, 16, 24, 32) or width <= 0 or height == 0:
        raise EmfError(f"DIB {width}x{height} of {bpp} bits")
    if compression not in (0, 3):
        raise EmfError(f"DIB compression {compression}")
    return (width * bpp + 31) // 32 * 4, abs(height)


def check_region(name, rec, at, cb):
    """Region data of cb bytes at: its header and the rectangles it counts inside them."""
    if not inside(len(rec), at, at, cb) or cb < 32:
        raise EmfError(f"{name} region of {cb} bytes")
    if u32(rec, at) + 16 * u32(rec, at + 8) > cb:
        raise EmfError(f"{name} of {u32(rec, at + 8)} rectangles in {cb} bytes")


def check_record(rtype, rec):
    """The record's counts and offsets lie inside it."""
    size = len(rec)
    name, fixed = TYPES[rtype]
    if size < fixed:
        raise EmfError(f"{name} of {size} bytes")
    if rtype in (3, 4):
        count = u32(rec, 24)
        if count < 2 or not inside(size, fixed, fixed, 8 * count):
            raise EmfError(f"{name} of {count} points")
    elif rtype == 8:
        polys, count = u32(rec, 24), u32(rec, 28)
        if polys == 0 or not inside(size, fixed, fixed, 4 * polys + 8 * count):
            raise EmfError(f"{name} of {polys} polygons, {count} points")
        counts = struct.unpack_from(f"<{polys}I", rec, fixed)
        if sum(counts) != count or min(counts) < 2:
            raise EmfError(f"{name} counts {counts} for {count} points")
    elif rtype in (83, 84):
        chars, off_string, off_dx = u32(rec, 44), u32(rec, 48), u32(rec, 72)
        unit = 2 if rtype == 84 else 1
        if not inside(size, fixed, off_string, unit * chars):
            raise EmfError(f"{name} text of {chars} outside the record")
        if off_dx and not inside(size, fixed, off_dx, 4 * chars):
            raise EmfError(f"{name} advances outside the record")
    elif rtype == 49:
        count = u32(rec, 12) >> 16
        if count == 0 or not inside(size, fixed, fixed, 4 * count):
            raise EmfError(f"{name} of {count} entries")
    elif rtype == 75:
        cb, mode = u32(rec, 8), u32(rec, 12)
        if cb == 0:
            if mode != 5:
                raise EmfError(f"{name} without a region in mode {mode}")
        else:
            check_region(name, rec, fixed, cb)
    elif rtype in (71, 72, 73, 74):
        check_region(name, rec, fixed, u32(rec, 24))
    elif rtype in (76, 77, 80, 81, 93, 94):
        at = {76: 84, 77: 84, 93: 16, 94: 16}.get(rtype, 48)
        off_bmi, cb_bmi, off_bits, cb_bits = struct.unpack_from("<4I", rec, at)
        if cb_bmi == 0:
            if rtype not in (76, 77):  # only a block transfer without a source has none
                raise EmfError(f"{name} without a DIB")
            return
        if not inside(size, fixed, off_bmi, cb_bmi) or not inside(size, fixed, off_bits, cb_bits):
            raise EmfError(f"{name} DIB outside the record")
        stride, rows = dib_bytes(rec, off_bmi, cb_bmi)
        if rtype == 80:
            rows = u32(rec, 72)
        if stride * rows > cb_bits:
            raise EmfError(f"{name} DIB of {stride * rows} bytes in {cb_bits}")


def read(data):
    """The header fields and the records as (type, record bytes)."""
    if len(data) < 88:
        raise EmfError("shorter than the header")
    rtype, hsize = struct.unpack_from("<II", data, 0)
    bounds = struct.unpack_from("<4i", data, 8)
    frame = struct.unpack_from("<4i", data, 24)
    signature, version, nbytes, nrecords, handles, _, ndesc, offdesc, _ = struct.unpack_from("<IIIIHHIII", data, 40)
    device = struct.unpack_from("<2i", data, 72)
    mm = struct.unpack_from("<2i", data, 80)
    if rtype != 1 or signature != 0x464D4520:
        raise EmfError("no header record")
    if version != 0x10000:
        raise EmfError(f"version {version:#x}")
    if nbytes != len(data) or hsize % 4 or not 88 <= hsize <= len(data):
        raise EmfError(f"size {nbytes}, header {hsize}, file {len(data)} bytes")
    if min(device + mm) <= 0:
        raise EmfError(f"device {device} of {mm} mm")
    if ndesc:
        if not inside(hsize, 88, offdesc, 2 * ndesc) or ndesc < 2:
            raise EmfError(f"description of {ndesc} at {offdesc}")
        text = data[offdesc:offdesc + 2 * ndesc].decode("utf-16-le")
        if text[-2:] != "\0\0" or text.count("\0") != 3:
            raise EmfError(f"description {text!r}")
    records, at = [], 0
    while True:
        if at + 8 > len(data):
            raise EmfError(f"record at {at} past the end")
        rtype, size = struct.unpack_from("<II", data, at)
        if size < 8 or size % 4 or at + size > len(data):
            raise EmfError(f"record at {at}: size {size}")
        if (rtype == 1) != (at == 0):
            raise EmfError(f"record at {at}: type {rtype}")
        if rtype not in TYPES:
            raise EmfError(f"record at {at}: unknown type {rtype}")
        rec = data[at:at + size]
        check_record(rtype, rec)
        records.append((rtype, rec))
        at += size
        if rtype == 14:
            if at != len(data) or u32(rec, 16) != size:
                raise EmfError(f"end record at {at - size} is not the last")
            break
    if nrecords != len(records):
        raise EmfError(f"{nrecords} records, found {len(records)}")
    header = {"bounds": bounds, "frame": frame, "handles": handles, "device": device, "mm": mm}
    return header, records


def check_objects(handles, records):
    """Replays the object table; answers the most indexes in use at once."""
    table, most = [None] * max(handles, 1), 0
    for rtype, rec in records:
        if rtype in CREATES:
            index = u32(rec, 8)
            free = [i for i in range(1, len(table)) if not table[i]]
            if not free or index != free[0]:
                raise EmfError(f"{TYPES[rtype][0]} into {index}, lowest free {free[:1]}")
            table[index] = True
            most = max(most, sum(1 for t in table if t))
        elif rtype in SELECTS or rtype == DELETE or rtype in BRUSHED:
            index = u32(rec, 28 if rtype in BRUSHED else 8)
            if rtype != DELETE and index & 0x80000000 and index & 0x7FFFFFFF <= LAST_STOCK:
                continue
            if index >= len(table) or index == 0 or not table[index]:
                raise EmfError(f"{TYPES[rtype][0]} of free index {index:#x}")
            if rtype == DELETE:
                table[index] = None
    return most


def check_bounds(bounds, records):
    left, top, right, bottom = bounds
    for rtype, rec in records:
        if rtype not in BOUNDED:
            continue
        l, t, r, b = struct.unpack_from("<4i", rec, 8)
        if l > r or t > b:
            continue  # nothing drawn
        if l < left or t < top or r > right or b > bottom:
            raise EmfError(f"{TYPES[rtype][0]} bounds {(l, t, r, b)} outside {bounds}")


def summary(data):
    header, records = read(data)
    used = check_objects(header["handles"], records)
    check_bounds(header["bounds"], records)
    b = header["bounds"]
    return f"records {len(records)} handles {header['handles']} used {used} bounds {b[0]},{b[1]},{b[2]},{b[3]}"


def main(argv):
    faults = 0
    for name in argv[1:]:
        with open(name, "rb") as f:
            data = f.read()
        try:
            print(f"{name}: {summary(data)}")
        except EmfError as e:
            print(f"{name}: {e}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
