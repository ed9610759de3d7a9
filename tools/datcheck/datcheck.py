#!/usr/bin/python3
"""Independent reader of the data stream of a row buffer ("DAT071").

Header, 12 bytes: the mark "DAT071" (byte 5 '1' for 268-byte column records,
else 47-byte ones), byte 6 the byte order (0 little-endian, else the other
order), byte 7 1 when retrieval arguments follow the rows, u32 column count
with the pseudo column 0. Column records (name, u32 length word, type, size),
u32 row count, per row and column a u32 length (0xFFFFFFFF null) and the
value bytes by type; optionally each row's 18-byte status block before its
column 0; then the retrieval arguments (i16 count; per argument u8 kind, u16
value count, u32 length, the value).

  datcheck.py rows FILE [STREAM]   the rows of a report file's stream ("data"
                                   by default; a compound file or a storage
                                   file), one line each, "|" between items
                                   as Python prints SQLite rows (None for a
                                   null); exit 1 with the reason when damaged
  datcheck.py columns FILE [STREAM] one line per column: name type length size
  datcheck.py args FILE [STREAM]   one line per retrieval argument
  datcheck.py swap [--status] [--rows-only]
                                   a raw stream on standard input written to
                                   standard output in the other byte order
Options before FILE: --raw (FILE holds the stream's bytes alone), --status
(each row carries its status block), --rows-only (no column records),
--kinds=T0,T1,... (the column types of a rows-only stream).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "txrcheck"))

NULL = 0xFFFFFFFF
TRAILER = 16
FIXED = {2: 8, 3: 12, 4: 12, 5: 12, 6: 32, 10: 16, 11: 4, 12: 4, 13: 4}


class Damaged(Exception):
    pass


class Cursor:
    def __init__(self, data, little=True):
        self.data = data
        self.at = 0
        self.order = "<" if little else ">"

    def take(self, n):
        if self.at + n > len(self.data):
            raise Damaged("%d bytes past the end at %d" % (n, self.at))
        out = self.data[self.at:self.at + n]
        self.at += n
        return out

    def num(self, code):
        size = struct.calcsize(code)
        return struct.unpack(self.order + code, self.take(size))[0]


def item_text(kind, raw, order):
    """An item as the tests print SQLite rows."""
    if kind == 1:
        if not raw or raw[-1] != 0:
            raise Damaged("text without its NUL")
        return raw[:-1].decode("cp932")
    if kind == 2:
        return "%.17g" % struct.unpack(order + "d", raw)[0]
    if kind in (3, 4, 5):
        us, year, month, day, hour, minute, second, _ = struct.unpack(order + "ihBBBBBB", raw)
        date = "%04d-%02d-%02d" % (year + 1900, month + 1, day)
        time = "%02d:%02d:%02d.%06d" % (hour, minute, second, us)
        return {3: date + " " + time, 4: date, 5: time}[kind]
    if kind == 6:
        end = raw.find(b"\0")
        if end < 0:
            raise Damaged("timestamp without its NUL")
        return raw[:end].decode("cp932")
    if kind == 10:
        flags, scale = struct.unpack(order + "Hh", raw[:4])
        words = struct.unpack(order + "5H", raw[4:14])
        m = 0
        for w in reversed(words):
            m = (m << 16) | w
        digits = str(m)
        if scale > 0:
            digits = digits.rjust(scale + 1, "0")
            digits = digits[:-scale] + "." + digits[-scale:]
        return ("-" if flags & 1 else "") + digits
    if kind == 11:
        return "%.9g" % struct.unpack(order + "f", raw)[0]
    if kind == 12:
        return str(struct.unpack(order + "i", raw)[0])
    if kind == 13:
        return str(struct.unpack(order + "I", raw)[0])
    if kind in (7, 8):
        (n,) = struct.unpack(order + "I", raw[:4])
        if n != len(raw) - 4:
            raise Damaged("blob count %d of %d bytes" % (n, len(raw) - 4))
        return "blob:" + raw[4:].hex()
    raise Damaged("an item of type %d" % kind)


def check_length(kind, n):
    if kind in FIXED and n != FIXED[kind]:
        raise Damaged("item of type %d with %d bytes" % (kind, n))
    if kind not in FIXED and kind not in (1, 7, 8):
        raise Damaged("item of type %d with a value" % kind)


def parse(data, status=False, rows_only=False, kinds=None):
    """(columns [(name, type, length, size)], rows [[text or None]],
    statuses [tuple], arguments [(kind, count, text or None)])."""
    if len(data) < 12:
        raise Damaged("no header")
    c = Cursor(data, data[6] == 0)
    c.take(8)
    with_args = data[7] != 0
    count = c.num("I")
    columns = []
    if not rows_only:
        current = data[5:6] == b"1"
        size, field = (268, 262) if current else (47, 41)
        for _ in range(count):
            rec = c.take(size)
            name = rec[:field].split(b"\0", 1)[0].decode("cp932")
            (length,) = struct.unpack(c.order + "I", rec[field:field + 4])
            columns.append((name, rec[field + 4], length, rec[field + 5]))
        kinds = [col[1] for col in columns]
    elif kinds is None or len(kinds) != count:
        raise Damaged("rows without column types")
    rows, statuses = [], []
    nrows = c.num("I")
    for _ in range(nrows):
        row = []
        for col in range(count):
            if col == 0 and status:
                statuses.append((c.num("H"), c.num("I"), c.num("I"), c.num("I"), c.num("I")))
            n = c.num("I")
            if col == 0:
                if n != NULL:
                    raise Damaged("column 0 with a value")
                continue
            if n == NULL:
                row.append(None)
                continue
            check_length(kinds[col], n)
            row.append(item_text(kinds[col], c.take(n), c.order))
        rows.append(row)
    args = []
    if with_args and not rows_only:
        nargs = c.num("h")
        if nargs < 0:
            raise Damaged("a negative argument count")
        for _ in range(nargs):
            kind, values, n = c.num("B"), c.num("H"), c.num("I")
            text = None
            if n != NULL:
                if values != 0xFFFF:
                    raise Damaged("array argument with a value")
                text = item_text({1: 1, 2: 2, 3: 3, 4: 4, 5: 5}[kind], c.take(n), c.order)
            args.append((kind, values, text))
    return columns, rows, statuses, args


def swap(data, status=False, rows_only=False, kinds=None):
    """The stream with every number in the other byte order."""
    c = Cursor(data, data[6] == 0)
    out = bytearray(data[:6]) + bytes([0 if data[6] else 1, data[7]])
    other = ">" if c.order == "<" else "<"
    c.take(8)
    if rows_only and kinds is None:
        raise Damaged("rows without column types")

    def num(code):
        out.extend(struct.pack(other + code, c.num(code)))

    count = c.num("I")
    out.extend(struct.pack(other + "I", count))
    if not rows_only:
        current = data[5:6] == b"1"
        size, field = (268, 262) if current else (47, 41)
        kinds = []
        for _ in range(count):
            rec = bytearray(c.take(size))
            rec[field:field + 4] = rec[field:field + 4][::-1]
            kinds.append(rec[field + 4])
            out.extend(rec)
    nrows = c.num("I")
    out.extend(struct.pack(other + "I", nrows))
    for _ in range(nrows):
        for col in range(count):
            if col == 0 and status:
                for code in "HIIII":
                    num(code)
            n = c.num("I")
            out.extend(struct.pack(other + "I", n))
            if n == NULL:
                continue
            raw = bytearray(c.take(n))
            out.extend(swap_value(kinds[col], raw))
    if data[7] and not rows_only:
        nargs = c.num("h")
        out.extend(struct.pack(other + "h", nargs))
        for _ in range(nargs):
            kind = c.num("B")
            out.append(kind)
            num("H")
            n = c.num("I")
            out.extend(struct.pack(other + "I", n))
            if n != NULL:
                out.extend(swap_value({1: 1, 2: 2, 3: 3, 4: 4, 5: 5}[kind], bytearray(c.take(n))))
    return bytes(out)


def swap_value(kind, raw):
    if kind in (2,):
        return raw[::-1]
    if kind in (3, 4, 5):
        return raw[0:4][::-1] + raw[4:6][::-1] + raw[6:]
    if kind == 10:
        return b"".join(raw[i:i + 2][::-1] for i in range(0, 14, 2)) + raw[14:16]
    if kind in (11, 12, 13):
        return raw[::-1]
    if kind in (7, 8):
        return raw[0:4][::-1] + raw[4:]
    return raw


def stream_of(path, name):
    with open(path, "rb") as f:
        head = f.read(8)
    if head == b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
        import olefile
        ole = olefile.OleFileIO(path)
        if not ole.exists(name):
            raise Damaged("no stream %s" % name)
        return ole.openstream(name).read()
    import txrcheck
    with open(path, "rb") as f:
        tree = txrcheck.read(f.read())
    for n, data in tree["streams"]:
        if n == name:
            return data
    raise Damaged("no stream %s" % name)


def main(argv):
    opts = {a for a in argv[1:] if a.startswith("--")}
    args = [a for a in argv[1:] if not a.startswith("--")]
    status, rows_only = "--status" in opts, "--rows-only" in opts
    kinds = None
    for o in opts:
        if o.startswith("--kinds="):
            kinds = [int(k) for k in o[len("--kinds="):].split(",")]
    try:
        if args and args[0] == "swap":
            sys.stdout.buffer.write(swap(sys.stdin.buffer.read(), status, rows_only, kinds))
            return 0
        if len(args) < 2 or args[0] not in ("rows", "columns", "args"):
            print(__doc__, file=sys.stderr)
            return 2
        if "--raw" in opts:
            with open(args[1], "rb") as f:
                data = f.read()
        else:
            data = stream_of(args[1], args[2] if len(args) > 2 else "data")
        columns, rows, statuses, arguments = parse(data, status, rows_only, kinds)
        if args[0] == "columns":
            for col in columns:
                print("%s %d %d %d" % col)
        elif args[0] == "args":
            for kind, values, text in arguments:
                print("%d %d %s" % (kind, values, text))
        else:
            for i, row in enumerate(rows):
                line = "|".join("None" if v is None else v for v in row)
                if statuses:
                    line = "%04x %d %d %d|" % statuses[i][:4] + line
                print(line)
        return 0
    except (Damaged, struct.error, UnicodeDecodeError, KeyError) as e:
        print("damaged: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
