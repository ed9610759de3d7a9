#!/usr/bin/env python3
"""Reads and writes trace files of the runtime's session trace.

  tracecheck.py show FILE        header, records and tables, one item a line
  tracecheck.py dump FILE        the runtime's text dump of the file
  tracecheck.py write FORM OUT   a trace file from the short text form below

The file: a 168-byte header, the activity records, the group table, the
library table; integers little-endian.

  header: magic[32] format[32] application[32] platform u32
          group-table offset u32, library-table offset u32, library count u32,
          group count u32, group slots u32, ticks per second u64,
          tracer time u64, timer kind u32, activity count u32, reserved 6 x u32
  record: kind u8, sub-kind u8, time stamp u64 (none under timer kind 1),
          payload: User/Error value u32, length u32, text; Begin entry length
          u32, label; other kinds as many u32 words as the kind's count
  group:  id u16, modification time u32, length u32, name
  library: length u32, name

The short text form, one directive a line ('#' starts a comment):

  timer K            timer kind (default 2)
  ticks N            ticks per second (default: by timer kind)
  app NAME           application name
  slots N            group slots (default: one more than the highest group id)
  skew N             total tracer time
  rec KIND SUB [@T] WORD...       a plain record (KIND and SUB by number or
                                  name: routine, line, esql, create, destroy,
                                  gc, pcode; entry, exit, atomic)
  user [@T] VALUE TEXT [len=N]    a User record (TEXT in double quotes)
  error [@T] VALUE TEXT [len=N]   an Error record
  begin [@T] TEXT [len=N]         a Begin record with its label
  end [@T]                        an End record
  bytes HEX...       raw bytes among the records
  group ID MTIME NAME
  lib NAME
  open               leave the header as a file never closed
  set FIELD VALUE    after everything else: a header word (group_table_offset,
                     library_table_offset, library_count, group_count,
                     group_slots, ticks_per_second, tracer_time, timer_kind,
                     activity_count, platform)
Numbers may be decimal or 0x hexadecimal; len=N stores N as the text length
whatever the text is.
"""
import shlex
import struct
import sys

HEADER = struct.Struct("<32s32s32sIIIIIIQQII24s")
assert HEADER.size == 168
FIELDS = ("magic", "format", "application", "platform", "group_table_offset", "library_table_offset",
          "library_count", "group_count", "group_slots", "ticks_per_second", "tracer_time", "timer_kind",
          "activity_count", "reserved")

KIND_NAMES = ["INVALID", "Routine", "Line", "Pcode", "ESQL", "Object Create", "Object Destroy", "User", "Error",
              "Begin", "Garbage Collect"]
WORDS = [0, 3, 1, 2, 1, 2, 2, 2, 0, 0, 0]
SUB_NAMES = ["INVALID", "Entry", "Exit", ""]
TIMER_NAMES = ["INVALID", "OB_TIMER_NONE", "OB_TIMER_CLOCK", "OB_TIMER_PROCESS", "OB_TIMER_THREAD"]
KIND_WORDS = {"routine": 1, "line": 2, "pcode": 3, "esql": 4, "create": 5, "destroy": 6, "user": 7, "error": 8,
              "begin": 9, "gc": 10}
SUB_WORDS = {"entry": 1, "exit": 2, "atomic": 3}
USER, ERROR, BEGIN = 7, 8, 9


def cstr(raw):
    """A NUL-padded field up to its first NUL (the whole field when full)."""
    cut = raw.find(b"\0")
    return raw if cut < 0 else raw[:cut]


def s32(v):
    return v - (1 << 32) if v >= 1 << 31 else v


def s64(v):
    return v - (1 << 64) if v >= 1 << 63 else v


class Trace:
    """A trace's bytes: the header, the records before the group table and the
    two tables (the group table ends where the library table begins). Nothing
    is read past the bytes: a cut record, entry or text ends its walk."""

    def __init__(self, data):
        self.data = data
        self.short = len(data) < HEADER.size
        values = HEADER.unpack(data[:HEADER.size] if not self.short else bytes(HEADER.size))
        self.h = dict(zip(FIELDS, values))
        self.record_end = min(self.h["group_table_offset"], len(data))

    def _take(self, pos, n, end):
        if pos + n > end:
            return None
        return self.data[pos:pos + n]

    def records(self):
        """(kind, sub, stamp, payload) with payload a list of words or (value, text);
        kind None for a byte above 10, skipped alone."""
        end = self.record_end
        pos = HEADER.size
        stamped = self.h["timer_kind"] != 1
        while pos < end:
            kind = self.data[pos]
            if kind > 10:
                pos += 1
                yield (None, kind, None, None)
                continue
            head = self._take(pos, 2 + (8 if stamped else 0), end)
            if head is None:
                return
            sub = head[1]
            stamp = struct.unpack_from("<Q", head, 2)[0] if stamped else 0
            pos += len(head)
            if kind in (USER, ERROR) or (kind == BEGIN and sub == 1):
                count = 2 if kind != BEGIN else 1
                words = self._take(pos, 4 * count, end)
                if words is None:
                    return
                vals = struct.unpack("<%dI" % count, words)
                pos += 4 * count
                length = vals[-1]
                if length > end - pos:
                    return
                text = self.data[pos:pos + length]
                pos += length
                yield (kind, sub, stamp, (vals[0] if kind != BEGIN else length, text))
            else:
                n = 0 if kind == BEGIN else WORDS[kind]
                words = self._take(pos, 4 * n, end)
                if words is None:
                    return
                pos += 4 * n
                yield (kind, sub, stamp, list(struct.unpack("<%dI" % n, words)))

    def groups(self):
        pos = self.h["group_table_offset"]
        end = min(self.h["library_table_offset"], len(self.data))
        for _ in range(self.h["group_count"]):
            head = self._take(pos, 10, end)
            if head is None:
                return
            gid, mtime, length = struct.unpack("<HII", head)
            pos += 10
            if length > end - pos:
                return
            yield gid, mtime, self.data[pos:pos + length]
            pos += length

    def libraries(self):
        pos = self.h["library_table_offset"]
        end = len(self.data)
        for _ in range(self.h["library_count"]):
            head = self._take(pos, 4, end)
            if head is None:
                return
            (length,) = struct.unpack("<I", head)
            pos += 4
            if length > end - pos:
                return
            yield self.data[pos:pos + length]
            pos += length


def dump(data):
    """The runtime's text dump of a trace, as bytes."""
    t = Trace(data)
    if t.short:
        return None
    h = t.h
    timer = h["timer_kind"]
    out = []
    w = out.append
    w(b"Magic:           %s\n" % cstr(h["magic"]))
    w(b"Version:         %s\n" % cstr(h["format"]))
    w(b"Application Name:%s\n" % cstr(h["application"]))
    w(b"Time stamp:      %s\n" % TIMER_NAMES[timer if timer < len(TIMER_NAMES) else 0].encode())
    w(b"Platform:        WINTEL32\n")
    w(b"Group count:     %d\n" % s32(h["group_count"]))
    w(b"Group max:\t\t%d\n" % s32(h["group_slots"]))
    w(b"Group table:     %d\n" % s32(h["group_table_offset"]))
    w(b"Total Time Skew: %d\n" % s64(h["tracer_time"]))
    w(b"Ticks Per Sec:   %d\n" % s64(h["ticks_per_second"]))
    w(b"Num Activities:  %d\n" % h["activity_count"])
    w(b"\n\nGroup Table:\n\n")
    for gid, mtime, name in t.groups():
        w(b"Group ID:%4d   Mod Time: %08X   Name: %s\n" % (gid, mtime, name))
    w(b"\n\n")
    for name in t.libraries():
        w(b"Library Name: %s\n" % name)
    w(b"\n\n")
    for kind, sub, stamp, payload in t.records():
        if kind is None:
            continue
        name = b"%s %s" % (KIND_NAMES[kind].encode(), SUB_NAMES[sub if sub < 4 else 0].encode())
        line = b"%-14s " % name
        if timer != 1:
            line += b"%016X" % stamp
        line += b"   "
        if isinstance(payload, tuple):
            line += b"%08X " % payload[0] + payload[1]
        else:
            line += b"".join(b"%08X " % v for v in payload)
        w(line + b"\n")
    return b"".join(out)


def show(data):
    t = Trace(data)
    lines = []
    for f in FIELDS:
        v = t.h[f]
        if isinstance(v, bytes):
            v = cstr(v).decode("latin-1") if f != "reserved" else v.hex()
        lines.append("%s %s" % (f, v))
    for kind, sub, stamp, payload in t.records():
        if kind is None:
            lines.append("badkind %d" % sub)
        elif isinstance(payload, tuple):
            lines.append("rec %d %d @%d %d %r" % (kind, sub, stamp, payload[0], payload[1].decode("latin-1")))
        else:
            lines.append(("rec %d %d @%d %s" % (kind, sub, stamp, " ".join("0x%X" % v for v in payload))).rstrip())
    for gid, mtime, name in t.groups():
        lines.append("group %d 0x%08X %s" % (gid, mtime, name.decode("latin-1")))
    for name in t.libraries():
        lines.append("lib %s" % name.decode("latin-1"))
    return "\n".join(lines) + "\n"


def number(text):
    return int(text, 0)


def write(form):
    """A trace's bytes from the short text form."""
    timer, ticks, app, slots, skew = 2, None, b"", None, 0
    closed = True
    records, groups, libs, sets = [], [], [], []
    count = 0

    def stamp_of(args):
        if args and args[0].startswith("@"):
            return number(args.pop(0)[1:])
        return 0

    def text_of(args):
        text = args.pop(0).encode("latin-1")
        length = len(text)
        for a in args:
            if a.startswith("len="):
                length = number(a[4:])
        return text, length

    for raw in form.splitlines():
        lex = shlex.shlex(raw, posix=True)
        lex.whitespace_split, lex.escape, lex.commenters = True, "", "#"
        args = list(lex)
        if not args:
            continue
        op = args.pop(0)
        if op == "timer":
            timer = number(args[0])
        elif op == "ticks":
            ticks = number(args[0])
        elif op == "app":
            app = args[0].encode("latin-1")
        elif op == "slots":
            slots = number(args[0])
        elif op == "skew":
            skew = number(args[0])
        elif op == "open":
            closed = False
        elif op == "set":
            sets.append((args[0], number(args[1])))
        elif op == "bytes":
            records.append(("raw", bytes(number("0x" + b) for b in args)))
        elif op == "group":
            groups.append((number(args[0]), number(args[1]), args[2].encode("latin-1")))
        elif op == "lib":
            libs.append(args[0].encode("latin-1"))
        elif op in ("rec", "user", "error", "begin", "end"):
            if op == "rec":
                kind = KIND_WORDS.get(args[0]) or number(args[0])
                sub = SUB_WORDS.get(args[1]) or number(args[1])
                args = args[2:]
                stamp = stamp_of(args)
                payload = struct.pack("<%dI" % len(args), *[number(a) for a in args])
            elif op == "end":
                kind, sub, stamp, payload = BEGIN, 2, stamp_of(args), b""
            else:
                kind = {"user": USER, "error": ERROR, "begin": BEGIN}[op]
                sub = 1 if op == "begin" else 3
                stamp = stamp_of(args)
                value = number(args.pop(0)) if op != "begin" else None
                text, length = text_of(args)
                payload = (struct.pack("<I", value) if value is not None else b"") + struct.pack("<I", length) + text
            records.append(("rec", (kind, sub, stamp, payload)))
            count += 1
        else:
            raise SystemExit("unknown directive: " + raw)

    body = b""
    for what, item in records:
        if what == "raw":
            body += item
            continue
        kind, sub, stamp, payload = item
        body += struct.pack("<BB", kind, sub)
        if timer != 1:
            body += struct.pack("<Q", stamp)
        body += payload
    if ticks is None:
        ticks = {2: 10000000, 3: 10000000, 4: 10000000}.get(timer, 0)
    h = dict(magic=b"KVTRACE", format=b"INTEL 01 146", application=app[:32], platform=0, group_table_offset=0,
             library_table_offset=0, library_count=0, group_count=0, group_slots=0, ticks_per_second=ticks,
             tracer_time=0, timer_kind=timer, activity_count=0, reserved=b"")
    tables = b""
    if closed:
        h["group_table_offset"] = HEADER.size + len(body)
        for gid, mtime, name in groups:
            tables += struct.pack("<HII", gid, mtime, len(name)) + name
        h["library_table_offset"] = HEADER.size + len(body) + len(tables)
        for name in libs:
            tables += struct.pack("<I", len(name)) + name
        h.update(library_count=len(libs), group_count=len(groups), tracer_time=skew, activity_count=count,
                 group_slots=slots if slots is not None else max([g[0] for g in groups] + [-1]) + 1)
    for field, value in sets:
        if field not in h or field in ("magic", "format", "application", "reserved"):
            raise SystemExit("unknown header field: " + field)
        h[field] = value
    return HEADER.pack(*[h[f] for f in FIELDS]) + body + tables


def main(argv):
    if len(argv) == 3 and argv[1] in ("show", "dump"):
        data = open(argv[2], "rb").read()
        if argv[1] == "show":
            sys.stdout.write(show(data))
            return 0
        text = dump(data)
        if text is None:
            sys.stderr.write("tracecheck: shorter than the header\n")
            return 1
        sys.stdout.buffer.write(text)
        return 0
    if len(argv) == 4 and argv[1] == "write":
        form = sys.stdin.read() if argv[2] == "-" else open(argv[2], encoding="latin-1").read()
        with open(argv[3], "wb") as f:
            f.write(write(form))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
