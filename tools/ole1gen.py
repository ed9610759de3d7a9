#!/usr/bin/python3
"""Writes OLE 1 object images (the byte stream an OLE 1 container kept for
an embedded object) from the format's record tables, for tests and seed
corpora of the readers of such images.

    ole1gen.py OUT --class NAME [--topic T] [--item I] [--native HEX]
               [--metafile FILE --width W --height H] [--kind embedded|linked]
               [--native-size N] [--truncate N] [--update N]

--update is a link's update option (0 always, 1 on save, 2 on call).
--native-size writes N as the native data's length whatever the data
(a damaged image); --truncate cuts the image to its first N bytes."""
import argparse
import struct
import sys

VERSION = 0x0501
KINDS = {"linked": 1, "embedded": 2}
PRESENTATION = 5

# Each record: its fields in order, as (name, kind); "text" is a DWORD
# length counting the NUL, then the bytes and the NUL; "dword" four bytes
# little-endian; "block" a DWORD length then the bytes.
HEADER = [("version", "dword"), ("kind", "dword"), ("class", "text")]
EMBEDDED = [("topic", "text"), ("item", "text"), ("native", "block")]
LINKED = [("topic", "text"), ("item", "text"), ("network", "text"), ("reserved", "dword"), ("update", "dword")]
PICTURE = [("version", "dword"), ("kind", "dword"), ("class", "text"), ("width", "dword"), ("height", "dword"),
           ("data", "block")]
NO_PICTURE = [("version", "dword"), ("kind", "dword")]


def field(kind, value, size=None):
    if kind == "dword":
        return struct.pack("<I", value & 0xFFFFFFFF)
    if kind == "text":
        raw = value.encode("cp932") + b"\0"
        return struct.pack("<I", len(raw)) + raw
    if kind == "block":
        return struct.pack("<I", len(value) if size is None else size) + value
    raise ValueError(kind)


def record(table, values, sizes=None):
    sizes = sizes or {}
    return b"".join(field(kind, values[name], sizes.get(name)) for name, kind in table)


def image(args):
    out = record(HEADER, {"version": VERSION, "kind": KINDS[args.kind], "class": args.class_name})
    if args.kind == "embedded":
        native = bytes.fromhex(args.native)
        out += record(EMBEDDED, {"topic": args.topic, "item": args.item, "native": native},
                      {"native": args.native_size})
    else:
        out += record(LINKED, {"topic": args.topic, "item": args.item, "network": "", "reserved": 0, "update": args.update})
    if args.metafile:
        with open(args.metafile, "rb") as f:
            bits = f.read()
        # The picture's own header: mapping mode (MM_ANISOTROPIC), extents, handle.
        header = struct.pack("<hhhH", 8, args.width, args.height, 0)
        out += record(PICTURE, {"version": VERSION, "kind": PRESENTATION, "class": "METAFILEPICT",
                                "width": args.width, "height": args.height, "data": header + bits})
    else:
        out += record(NO_PICTURE, {"version": VERSION, "kind": 0})
    if args.truncate is not None:
        out = out[:args.truncate]
    return out


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("out")
    p.add_argument("--class", dest="class_name", required=True)
    p.add_argument("--kind", choices=sorted(KINDS), default="embedded")
    p.add_argument("--topic", default="")
    p.add_argument("--item", default="")
    p.add_argument("--native", default="")
    p.add_argument("--native-size", type=int)
    p.add_argument("--metafile")
    p.add_argument("--width", type=int, default=0)
    p.add_argument("--height", type=int, default=0)
    p.add_argument("--truncate", type=int)
    p.add_argument("--update", type=int, default=1)
    args = p.parse_args(argv)
    with open(args.out, "wb") as f:
        f.write(image(args))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
