#!/usr/bin/env python3
"""Independent reader of Windows metafiles (WMF), written from the record
layout: a 9-word header, then records of a 32-bit size in words, a function
word and parameter words, the last one the end record (size 3, function 0).

Checks the header (type 1 memory or 2 disk, header size 9, version 0x300,
the total size and the longest record), that every record lies inside the
file with at least the parameters its function needs, and the object table:
each creation record takes the lowest free slot, selects and deletes name a
live slot, and no more slots are used than the header declares.

Usage: wmfcheck.py FILE...   prints one summary line a file, exit 1 on a fault.
"""

import struct
import sys

# Function: (name, the fewest parameter words; None: counted from a prefix).
FUNCTIONS = {
    0x001E: ("SaveDC", 0),
    0x0035: ("RealizePalette", 0),
    0x0142: ("DIBCreatePatternBrush", None),
    0x012A: ("InvertRegion", 1),
    0x012B: ("PaintRegion", 1),
    0x012C: ("SelectClipRegion", 1),
    0x0228: ("FillRegion", 2),
    0x0429: ("FrameRegion", 4),
    0x06FF: ("CreateRegion", None),
    0x00F7: ("CreatePalette", None),
    0x0234: ("SelectPalette", 1),
    0x0102: ("SetBkMode", 1),
    0x0103: ("SetMapMode", 1),
    0x0104: ("SetROP2", 1),
    0x0106: ("SetPolyFillMode", 1),
    0x0107: ("SetStretchBltMode", 1),
    0x0108: ("SetTextCharacterExtra", 1),
    0x0127: ("RestoreDC", 1),
    0x012D: ("SelectObject", 1),
    0x012E: ("SetTextAlign", 1),
    0x01F0: ("DeleteObject", 1),
    0x0201: ("SetBkColor", 2),
    0x0209: ("SetTextColor", 2),
    0x020B: ("SetWindowOrg", 2),
    0x020C: ("SetWindowExt", 2),
    0x020D: ("SetViewportOrg", 2),
    0x020E: ("SetViewportExt", 2),
    0x020F: ("OffsetWindowOrg", 2),
    0x0211: ("OffsetViewportOrg", 2),
    0x0410: ("ScaleWindowExt", 4),
    0x0412: ("ScaleViewportExt", 4),
    0x0213: ("LineTo", 2),
    0x0214: ("MoveTo", 2),
    0x02FA: ("CreatePenIndirect", 5),
    0x02FB: ("CreateFontIndirect", 9),
    0x02FC: ("CreateBrushIndirect", 4),
    0x0324: ("Polygon", None),
    0x0325: ("Polyline", None),
    0x0415: ("ExcludeClipRect", 4),
    0x0416: ("IntersectClipRect", 4),
    0x0418: ("Ellipse", 4),
    0x041B: ("Rectangle", 4),
    0x041F: ("SetPixel", 4),
    0x0521: ("TextOut", None),
    0x061C: ("RoundRect", 6),
    0x061D: ("PatBlt", 6),
    0x0817: ("Arc", 8),
    0x081A: ("Pie", 8),
    0x0830: ("Chord", 8),
    0x0A32: ("ExtTextOut", None),
    0x0538: ("PolyPolygon", None),
    0x0940: ("DIBBitBlt", None),
    0x0B41: ("DIBStretchBlt", None),
    0x0D33: ("SetDIBitsToDevice", None),
    0x0F43: ("StretchDIBits", None),
}
# DIB records and the pattern brush of a DIB: the words before the DIB; a
# block transfer without one has a reserved word more and no DIB.
DIB_WORDS = {0x0142: 2, 0x0940: 8, 0x0B41: 10, 0x0D33: 9, 0x0F43: 11}
CREATES = {0x00F7, 0x0142, 0x02FA, 0x02FB, 0x02FC, 0x06FF}
# Records that name live slots in their first words: how many.
USES = {0x012A: 1, 0x012B: 1, 0x012C: 1, 0x0228: 2, 0x0429: 2}


class WmfError(Exception):
    pass


def needed(func, params):
    """The parameter words a record of the function must hold."""
    fewest = FUNCTIONS[func][1]
    if fewest is not None:
        return fewest
    if not params:
        return 1
    if func in DIB_WORDS:
        return dib_needed(func, params)
    if func == 0x06FF:
        return region_needed(params)
    if func == 0x00F7:  # version, count, then two words an entry
        return 2 if len(params) < 2 else 2 + 2 * params[1]
    if func == 0x0538:  # polygons, a count each, then x, y pairs
        polys = params[0]
        if len(params) < 1 + polys:
            return 1 + polys
        return 1 + polys + 2 * sum(params[1:1 + polys])
    if func == 0x0521:  # count, the bytes padded to a word, y, x
        return 1 + (params[0] + 1) // 2 + 2
    if func == 0x0A32:  # y, x, count, options, [rectangle], the bytes padded to a word
        if len(params) < 4:
            return 4
        rect = 4 if params[3] & 0x0006 else 0
        return 4 + rect + (params[2] + 1) // 2
    return 1 + 2 * params[0]  # count, then x, y pairs


def region_needed(params):
    """The words of a region object: eleven of header (type 6, the scan count at 5),
    then scans of a count, top, bottom, the count of x values, the count again."""
    if len(params) < 11:
        return 11
    if params[1] != 6:
        raise WmfError(f"CreateRegion of object type {params[1]}")
    at = 11
    for _ in range(params[5]):
        if at + 1 > len(params):
            return at + 1
        values = params[at]
        if values % 2:
            raise WmfError(f"CreateRegion scan of {values} values")
        end = at + 3 + values
        if end + 1 > len(params):
            return end + 1
        if params[end] != values:
            raise WmfError(f"CreateRegion scan counts {values} and {params[end]}")
        at = end + 1
    return at


def dib_needed(func, params):
    """The words of a DIB record: its parameters, the DIB header and colour table, and its rows."""
    fixed = DIB_WORDS[func]
    if func in (0x0940, 0x0B41) and len(params) == fixed + 1:
        return fixed + 1
    if len(params) < fixed + 20:
        return fixed + 20
    dib = struct.pack(f"<{len(params) - fixed}H", *params[fixed:])
    size, width, height, planes, bpp, compression, _, _, _, used = struct.unpack_from("<IiiHHIIiiI", dib, 0)
    if size < 40 or planes != 1 or bpp not in (1, 4, 8, 16, 24, 32) or width <= 0 or compression not in (0, 3):
        raise WmfError(f"{FUNCTIONS[func][0]} DIB {width}x{height} of {bpp} bits")
    usage = {0x0F43: params[2], 0x0D33: params[0], 0x0142: params[1]}.get(func, 0)
    colours = used or (1 << bpp if bpp <= 8 else 0)
    table = colours * (2 if usage == 1 else 4) + (12 if compression == 3 and size == 40 else 0)
    rows = params[1] if func == 0x0D33 else abs(height)
    data = (width * bpp + 31) // 32 * 4 * rows
    return fixed + (size + table + data + 1) // 2


def read(data):
    """The header fields and the records as (function, parameter words)."""
    if len(data) < 18:
        raise WmfError("shorter than the header")
    kind, header, version, size, objects, longest, nparams = struct.unpack_from("<HHHIHIH", data, 0)
    if kind not in (1, 2):
        raise WmfError(f"type {kind}")
    if header != 9:
        raise WmfError(f"header size {header}")
    if version != 0x300:
        raise WmfError(f"version {version:#x}")
    if len(data) % 2 or size * 2 != len(data):
        raise WmfError(f"size {size} words, file {len(data)} bytes")
    records, at, biggest = [], 18, 0
    while True:
        if at + 6 > len(data):
            raise WmfError(f"record at {at} past the end")
        rsize, func = struct.unpack_from("<IH", data, at)
        if rsize < 3 or at + rsize * 2 > len(data):
            raise WmfError(f"record at {at}: size {rsize}")
        params = list(struct.unpack_from(f"<{rsize - 3}H", data, at + 6))
        biggest = max(biggest, rsize)
        if func == 0:
            if rsize != 3 or at + 6 != len(data):
                raise WmfError(f"end record at {at} is not the last 6 bytes")
            records.append((func, params))
            break
        if func not in FUNCTIONS:
            raise WmfError(f"record at {at}: unknown function {func:#06x}")
        if len(params) < needed(func, params):
            raise WmfError(f"record at {at}: {FUNCTIONS[func][0]} with {len(params)} parameters")
        records.append((func, params))
        at += rsize * 2
    if longest != biggest:
        raise WmfError(f"longest record {longest}, found {biggest}")
    return {"type": kind, "objects": objects, "longest": longest}, records


def check_objects(objects, records):
    """Replays the object table; answers the most slots in use at once."""
    table, most = [], 0
    for func, params in records:
        if func in CREATES:
            slot = table.index(False) if False in table else len(table)
            if slot == len(table):
                table.append(False)
            table[slot] = True
            most = max(most, slot + 1)
        elif func in USES:
            for index in params[:USES[func]]:
                if index >= len(table) or not table[index]:
                    raise WmfError(f"{FUNCTIONS[func][0]} of free slot {index}")
        elif func in (0x012D, 0x0234, 0x01F0):
            index = params[0]
            if index >= len(table) or not table[index]:
                raise WmfError(f"{FUNCTIONS[func][0]} of free slot {index}")
            if func == 0x01F0:
                table[index] = False
    if most > objects:
        raise WmfError(f"{most} slots used, header says {objects}")
    return most


def summary(data):
    header, records = read(data)
    slots = check_objects(header["objects"], records)
    return f"type {header['type']} records {len(records)} objects {header['objects']} used {slots}"


def main(argv):
    faults = 0
    for name in argv[1:]:
        with open(name, "rb") as f:
            data = f.read()
        try:
            print(f"{name}: {summary(data)}")
        except WmfError as e:
            print(f"{name}: {e}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
