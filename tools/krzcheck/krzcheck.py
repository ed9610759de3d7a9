#!/usr/bin/env python3
"""krzcheck: reads a compiled object image ("KRZ0700") on its own, from the
record layouts alone: the header, the length-prefixed records, and, walking
from record 1 (the instance), the type every reference gives its target.
Prints the number of records, the records of each type and a digest of every
listed number read in the image's own byte order, so that an image and its
byte-swapped copy print the same. With --swap OUT it writes the copy of the
other byte order: the mark flipped, every count, length, record number and
listed number swapped, texts and kept bytes as they are.

    krzcheck.py IMAGE [--swap OUT]

Exit status 0 when the image reads whole, 1 with the reason otherwise."""
import hashlib
import struct
import sys

W = {"E": 4, "T": 4, "R": 4, "i16": 2, "i32": 4, "f64": 8}


def run(first, last, form, target=None):
    """Fields of one form from first to last, one every width bytes."""
    return [(o, form, target) for o in range(first, last + 1, W[form])]


def f(off, form, target=None):
    return [(off, form, target)]


def each(start, stride, form, target=None):
    """A field repeated per counted element."""
    return [("n", start, stride, form, target)]


GRAPH_A = run(0, 44, "E") + run(60, 80, "E")
# +40 and +44 of an axis: its date-time maximum and minimum statements.
GRAPH_B = run(0, 88, "E") + [(o + 92, a, b) for o, a, b in GRAPH_A] + \
    [(o + 176, a, b) for o, a, b in GRAPH_A]


def at(base, fields):
    return [(o + base, a, b) for o, a, b in fields]


# record: (size rule, count offset or None, fields)
LAYOUTS = {
    "text": ("text", None, []),
    "literal": ("literal", None, f(0, "i32")),
    "nodelist": ((4, 4), 0, each(4, 4, "E")),
    "slotlist": ((4, 4), 0, []),
    "exprlist": ((4, 8), 0, each(4, 8, "E")),
    "textlist": ((4, 4), 0, each(4, 4, "T")),
    "textpairs": ((4, 8), 0, each(4, 8, "T") + each(8, 8, "i16") + each(10, 8, "i16")),
    "shorts": ((2, 2), 0, each(2, 2, "i16")),
    "objchain": (16, None, f(0, "R", "objchain") + f(4, "R", "objchain") + f(8, "R", "object") + f(12, "i16")),
    "valuechain": (8, None, f(0, "R", "valuechain") + f(4, "i16") + f(6, "i16")),
    "htmllink": ((16, 8), 12, f(0, "E") + f(4, "E") + f(8, "T") + each(16, 8, "T") + each(20, 8, "E")),
    "font": (60, None, run(0, 44, "E") + f(52, "i16") + f(54, "i16") + f(56, "i32")),
    "procdesc": (12, None, run(0, 8, "R", "procpart")),
    "procpart": (10, None, f(0, "i16") + f(2, "T") + f(6, "R", "procparams")),
    "procparams": ((4, 18), 0, each(6, 18, "i16") + each(8, 18, "i16") + each(10, 18, "T") + each(14, 18, "T") +
                   each(18, 18, "E")),
    "oletext": (16, None, run(0, 8, "T")),
    "ddrz": (20, None, run(0, 8, "T") + f(12, "i16") + f(14, "i16")),
    "editfield": (8, None, f(0, "E") + f(4, "i16")),
    "editmask": (12, None, f(0, "E") + f(4, "T") + f(8, "i16") + f(10, "i16")),
    "checkbox": (16, None, run(0, 12, "T")),
    "band": (64, None, f(0, "R", "band") + f(4, "R", "band") + f(8, "i32") + f(12, "E") + f(16, "R", "object") +
             f(20, "R", "object") + f(24, "E") + run(44, 50, "i16")),
    "group": ((40, 4), 30, f(0, "R", "group") + f(4, "R", "group") + f(8, "R", "band") + f(12, "R", "band") +
              f(16, "R", "exprlist") + f(20, "R", "nodelist") + f(28, "i16") + each(40, 4, "E")),
    "table": ((260, 64), 230, f(4, "R", "exprlist") + f(8, "R", "textpairs") + f(12, "R", "textpairs") +
              f(16, "R", "shorts") + f(20, "T") + f(24, "R", "procdesc") + f(52, "R", "objchain") +
              f(56, "i32") + f(60, "i32") + f(64, "i32") + f(88, "E") + f(144, "T") + f(156, "R", "nodelist") +
              f(160, "R", "slotlist") + run(168, 176, "T") + f(192, "i32") + f(200, "i32") + f(216, "R", "textlist") +
              run(220, 238, "i16") + f(242, "i16") + f(244, "i16") +
              each(260, 64, "R", "objchain") + each(264, 64, "R", "valuechain") + each(268, 64, "R", "object") +
              each(272, 64, "T") + each(276, 64, "T") + each(280, 64, "E") + each(284, 64, "T") +
              each(288, 64, "T") + each(296, 64, "E") + each(300, 64, "E") + each(308, 64, "i32") +
              each(312, 64, "i32") + each(316, 64, "i16") + each(320, 64, "i16")),
    "block740": (58, None, run(12, 20, "T") + f(32, "R", "object") + f(36, "R", "object") + f(40, "i32") +
                 f(44, "i32") + f(48, "i16")),
    "block824": (28, None, run(0, 16, "E") + f(20, "T") + f(24, "E")),
    "block836": (56, None, run(0, 28, "E") + f(32, "R", "htmllink") + run(36, 44, "E")),
    "instance": (914, None, f(28, "R", "table") + run(32, 52, "R", "band") + f(56, "R", "group") + f(60, "i32") +
                 f(148, "i16") + f(164, "i32") + f(204, "i32") + f(270, "i16") + f(308, "R", "nodelist") +
                 f(312, "R", "slotlist") + f(316, "R", "nodelist") + f(320, "R", "slotlist") +
                 f(328, "R", "objchain") + f(332, "R", "objchain") + f(336, "i32") + f(372, "T") +
                 f(380, "i16") + f(384, "i16") + f(386, "i16") + f(392, "i32") + f(400, "T") +
                 run(412, 428, "i32") + run(432, 450, "i16") + f(456, "T") + f(460, "T") + f(488, "T") +
                 run(492, 512, "i16") + f(516, "i32") + f(520, "E") + f(524, "i16") + f(550, "i16") +
                 f(562, "i16") + f(568, "T") + f(628, "i16") + f(680, "i16") + f(740, "R", "block740") +
                 f(744, "R", "objchain") + f(824, "R", "block824") + f(836, "R", "block836") + f(840, "i32") +
                 f(848, "i32") + f(856, "i32")),
    "cellf64": (8, None, f(0, "f64")),
    "celltime": (12, None, f(0, "i32") + f(4, "i16")),
    "celldec": (16, None, run(0, 14, "i16")),
    "cell32": (4, None, f(0, "i32")),
}
# the table's +108 is a text only for the byte at +248 being 2 or 3

# The record a data row's cell names by its column's type byte; other
# types (blobs) and computed columns store none.
CELLS = {1: "text", 6: "text", 2: "cellf64", 3: "celltime", 4: "celltime", 5: "celltime", 10: "celldec",
         11: "cell32", 12: "cell32", 13: "cell32"}

SHAPE = run(0, 8, "E") + f(16, "i16") + f(20, "E") + f(24, "E") + run(36, 56, "E")
PARTS = {
    0: (88, run(0, 40, "E") + f(48, "R", "htmllink")),
    1: (124, f(0, "R", "font") + run(4, 44, "E") + f(52, "i16") + f(54, "i16") + f(56, "i32") +
        f(60, "R", "htmllink") + f(64, "E") + f(68, "T") + f(72, "R", "editstyle") + f(76, "i16") +
        f(78, "i16") + f(84, "i16")),
    2: (102, f(0, "R", "font") + run(4, 44, "E") + f(48, "R", "htmllink") + f(52, "E") + f(56, "i16")),
    3: (96, SHAPE),
    4: (80, run(0, 16, "E") + f(24, "i16") + run(28, 40, "E")),
    5: (96, SHAPE),
    6: (104, SHAPE + f(60, "E") + f(64, "E")),
    7: (88, f(0, "R", "font") + run(4, 40, "E") + f(44, "R", "htmllink") + f(48, "E")),
    8: (80, run(0, 12, "E") + f(16, "T") + f(20, "T") + run(24, 36, "E") + f(40, "i16")),
    9: (1176, run(0, 52, "E") + at(56, GRAPH_A) + at(140, GRAPH_A) + f(224, "E") + at(228, GRAPH_B) +
        at(488, GRAPH_B) + at(748, GRAPH_B) + run(1008, 1032, "E") + at(1036, GRAPH_A) +
        run(1120, 1124, "i32") + f(1128, "i16")),
    10: (64, run(0, 8, "E") + f(12, "T") + f(16, "i32") + f(20, "i32")),
    11: (76, run(0, 16, "E") + f(20, "T") + f(24, "T") + f(28, "i32") + f(32, "R", "nodelist") + f(36, "i16") +
         f(38, "i16")),
    12: (128, run(0, 24, "E") + run(40, 56, "i32") + f(78, "i16") + f(80, "T")),
    # +56 to +64: the transparent colour, rotation and page statements.
    13: (111, f(0, "R", "font") + run(4, 64, "E")),
    14: (80, f(0, "R", "font") + run(4, 12, "E") + run(20, 40, "E")),
}
HEADER = f(0, "R", "object") + f(4, "R", "object") + f(8, "T") + f(12, "E") + f(16, "R", "band") + f(20, "E") + \
    f(24, "E") + f(32, "i16") + f(34, "i16")


def ranges(text):
    out = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        out += range(int(lo), int(hi or lo) + 1)
    return out


OPS = {}
for codes, fields in [
        ("0-23,44,45,48-51,94-96,103,115,118,123,126,129,135,137,139-141,146,159,179,180,249,251-253,262,271",
         f(4, "E") + f(8, "E")),
        ("46,47,92,93,97-99,104-114,116,117,119-122,124,125,127,128,131-133,136,138,142,149-156,160-166,176,178,"
         "181,188,189,245,246,263-268", f(4, "E")),
        ("100,101,143-145,177,202,203,248,254-257,269", run(4, 12, "E")),
        ("102,157,158", run(4, 16, "E")),
        # Aggregates: +8 is the distinct list, a value-list node (opcode 250).
        ("53-59,71-78,83-90,171-174,217,218", f(4, "E") + f(8, "E") + f(12, "i16")),
        ("209-216", f(4, "E") + f(8, "E") + f(12, "i16") + f(16, "E") + f(20, "E")),
        ("182", f(4, "T") + [("c", 8)] + each(12, 4, "E")),
        ("183-187", f(4, "T") + [("c", 8)] + f(10, "i16") + each(12, 4, "E")),
        ("250", [("c", 4)] + f(6, "i16") + each(8, 4, "E")),
        ("258-261", f(4, "E") + f(8, "E") + [("c", 12)] + each(16, 8, "E") + each(20, 8, "E")),
        ("24-28", run(4, 8, "i16")), ("29", f(4, "f64")), ("30", f(4, "R", "literal")),
        ("31-33", f(4, "i32") + f(8, "i16")), ("91,170,191-201", f(4, "i16") + f(6, "i16")),
        ("239-242", f(4, "i16")), ("204-207", f(4, "T") + f(8, "i16")),
        ("228-238", f(4, "i16") + f(6, "i16") + f(8, "T") + f(12, "i16")), ("247", f(4, "T")),
        ("34", f(4, "T") + f(8, "E") + run(12, 16, "i16")),
        ("35", f(4, "T") + f(8, "E") + f(12, "i16") + f(20, "f64") + f(28, "f64")),
        ("36", f(4, "T") + f(8, "E") + f(12, "i16") + f(14, "i16") + f(16, "i32") + f(20, "i32") + f(24, "i16")),
        ("37,38", f(4, "T") + f(8, "E") + f(12, "i16") + f(14, "i16") + f(16, "T") + f(20, "T")),
        ("39-41", f(4, "T") + f(8, "E") + f(12, "i16") + f(16, "i32") + f(20, "i16") + f(28, "i32") + f(32, "i16")),
        ("42", f(4, "T") + f(8, "E") + f(12, "T")),
        ("43", f(4, "T") + f(8, "E") + f(12, "i16") + f(14, "i16") + f(16, "T") + f(20, "T"))]:
    for code in ranges(codes):
        assert code not in OPS, code
        OPS[code] = fields


class Bad(Exception):
    pass


class Image:
    def __init__(self, data):
        if len(data) < 12 or data[:7] != b"KRZ0700":
            raise Bad("no KRZ0700 header")
        self.order = data[7]
        self.end = "<" if self.order == 0 else ">"
        self.data = bytearray(data)
        n = self.u32(8)
        self.records = []  # (offset of the data, length)
        at = 12
        for i in range(n):
            if at + 4 > len(data):
                raise Bad(f"record {i + 1}: no length")
            length = self.u32(at)
            if at + 4 + length > len(data):
                raise Bad(f"record {i + 1}: {length} bytes beyond the image")
            self.records.append((at + 4, length))
            at += 4 + length
        if at != len(data):
            raise Bad(f"{len(data) - at} bytes after the last record")
        self.types = {}
        self.places = []  # (absolute offset, width) of every number

    def u16(self, off):
        return struct.unpack_from(self.end + "H", self.data, off)[0]

    def u32(self, off):
        return struct.unpack_from(self.end + "I", self.data, off)[0]

    def fields_of(self, n, kind):
        start, length = self.records[n - 1]
        if kind == "object":
            if length < 36:
                raise Bad(f"record {n}: {length} bytes are no object")
            k = self.u16(start + 32)
            size, part = PARTS.get(k, (1176, None))
            if part is None:
                raise Bad(f"record {n}: object kind {k}")
            if length != size:
                raise Bad(f"record {n}: an object of kind {k} takes {size} bytes, not {length}")
            fields = HEADER + at(36, part)
            if k == 12 and self.u16(start + 36 + 88) == 1:
                fields = fields + f(36 + 84, "R", "oletext")
            return fields, 0
        if kind == "expr":
            op = self.u16(start)
            if op > 271:
                raise Bad(f"record {n}: opcode {op}")
            self.places.append((start, 2))
            fields = OPS.get(op, [])
            count = 0
            for fld in fields:
                if fld[0] == "c":
                    count = self.u16(start + fld[1])
                    self.places.append((start + fld[1], 2))
            return [x for x in fields if x[0] != "c"], count
        rule, count_at, fields = LAYOUTS[kind]
        if rule in ("text", "literal"):
            if length < (1 if rule == "text" else 5) or self.data[start + length - 1] != 0:
                raise Bad(f"record {n}: a {rule} without its NUL")
            return fields, 0
        count = 0
        if count_at is not None:
            count = self.u16(start + count_at)
            self.places.append((start + count_at, 2))
            size = rule[0] + rule[1] * count
        else:
            size = rule
        if length != size:
            raise Bad(f"record {n}: a {kind} of {size} bytes, not {length}")
        if kind == "table" and self.data[start + 248] in (2, 3):
            fields = fields + f(108, "T")
        return fields, count

    def first_as(self, n, kind, size):
        """The start of a row array or row met for the first time, at its size."""
        if n == 0 or n > len(self.records):
            raise Bad(f"a {kind} record {n} of {len(self.records)}")
        if n in self.types:
            raise Bad(f"record {n}: a {kind} met twice")
        start, length = self.records[n - 1]
        if length != size:
            raise Bad(f"record {n}: a {kind} of {size} bytes, not {length}")
        self.types[n] = kind
        return start

    def data_rows(self, table, todo):
        """The table's inline rows: +200 the count, +204 the row array, each
        row one word per column descriptor (every word a number)."""
        start, _ = self.records[table - 1]
        count = struct.unpack_from(self.end + "i", self.data, start + 200)[0]
        array = self.u32(start + 204)
        self.places.append((start + 204, 4))
        if count == 0 or array == 0:
            return
        if count < 0:
            raise Bad(f"record {table}: {count} data rows")
        columns = self.u16(start + 230)
        rows = self.first_as(array, "datarows", 4 * count)
        for i in range(count):
            self.places.append((rows + 4 * i, 4))
            row = self.first_as(self.u32(rows + 4 * i), "datarow", 4 * columns)
            for c in range(columns):
                self.places.append((row + 4 * c, 4))
                d = start + 260 + 64 * c
                kind = CELLS.get(self.data[d + 58])
                if c == 0 or kind is None or self.u32(d + 20):
                    continue
                cell = self.u32(row + 4 * c)
                if cell:
                    todo.append((cell, kind))

    def walk(self):
        if not self.records:
            return
        todo = [(1, "instance")]
        while todo:
            n, kind = todo.pop()
            if n > len(self.records):
                raise Bad(f"a reference to record {n} of {len(self.records)}")
            if n in self.types:
                if self.types[n] != kind:
                    raise Bad(f"record {n} is a {self.types[n]} and a {kind}")
                continue
            self.types[n] = kind
            start, length = self.records[n - 1]
            fields, count = self.fields_of(n, kind)
            flat = []
            for fld in fields:
                if fld[0] == "n":
                    _, first, stride, form, target = fld
                    flat += [(first + i * stride, form, target) for i in range(count)]
                else:
                    flat.append(fld)
            for off, form, target in flat:
                if off + W[form] > length:
                    raise Bad(f"record {n}: field +{off} beyond {length} bytes")
                self.places.append((start + off, W[form]))
                if form in ("E", "T", "R"):
                    number = self.u32(start + off)
                    if number == 0:
                        continue
                    if form == "E":
                        todo.append((number, "expr"))
                    elif form == "T":
                        todo.append((number, "text"))
                    elif target == "editstyle":
                        flags = self.u32(start + 36 + 56)
                        style = next((s for bit, s in ((0x10, "ddrz"), (0x01, "editfield"), (0x20, "editmask"),
                                                       (0x04, "checkbox")) if flags & bit), None)
                        if style is None:
                            raise Bad(f"record {n}: an edit style its flags do not name")
                        todo.append((number, style))
                    else:
                        todo.append((number, target))
            if kind == "table":
                self.data_rows(n, todo)

    def digest(self):
        h = hashlib.sha256()
        for off, width in sorted(set(self.places)):
            fmt = {2: "H", 4: "I", 8: "Q"}[width]
            h.update(struct.pack("<" + fmt, struct.unpack_from(self.end + fmt, self.data, off)[0]))
        # The characters of texts and literals; a literal's leading i32 is
        # one of the places above.
        for n in sorted(self.types):
            if self.types[n] in ("text", "literal"):
                s, length = self.records[n - 1]
                skip = 4 if self.types[n] == "literal" else 0
                h.update(bytes(self.data[s + skip:s + length]))
        return h.hexdigest()

    def swapped(self):
        out = bytearray(self.data)
        out[7] = 1 if self.order == 0 else 0
        heads = [(8, 4)] + [(s - 4, 4) for s, _ in self.records]
        for off, width in set(heads) | set(self.places):
            out[off:off + width] = out[off:off + width][::-1]
        return bytes(out)


def main(argv):
    args = argv[1:]
    if not args or len(args) not in (1, 3) or (len(args) == 3 and args[1] != "--swap"):
        print(__doc__, file=sys.stderr)
        return 2
    with open(args[0], "rb") as fh:
        data = fh.read()
    try:
        image = Image(data)
        image.walk()
    except Bad as e:
        print(f"krzcheck: {args[0]}: {e}", file=sys.stderr)
        return 1
    print(f"records {len(image.records)}")
    counts = {}
    for kind in image.types.values():
        counts[kind] = counts.get(kind, 0) + 1
    for kind in sorted(counts):
        print(f"  {kind} {counts[kind]}")
    print(f"unreached {len(image.records) - len(image.types)}")
    print(f"numbers {image.digest()}")
    if len(args) == 3:
        with open(args[2], "wb") as fh:
            fh.write(image.swapped())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
