#!/usr/bin/env python3
"""Reads a change blob of the row data on its own, from its documented
layout, and prints what it holds: the header texts, the column count and
types, the row-identity table, and each record of the three sections as
"<section> <status in hex> <identity> <origin> <owner> [(value, original), ...]"
(original "-" for none, None for a null original). Text and number columns,
and blob columns as the hex of their bytes; the last line gives the bytes
left over."""
import struct
import sys

b = open(sys.argv[1], "rb").read()
at = 0


def take(f):
    global at
    v = struct.unpack_from(">" + f, b, at)
    at += struct.calcsize(">" + f)
    return v


def text():
    global at
    n, = take("I")
    if n == 0xFFFFFFFF:
        return None
    s = b[at:at + n - 1].decode("cp932")
    at += n
    return s


def value(t):
    global at
    if t == 7:
        n, = take("I")
        v = b[at:at + n].hex()
        at += n
        return v
    return text() if t == 1 else take("d")[0]


print(text(), text())
c, = take("i")
types = take("%di" % (c + 1))[2:]
print(c, types)
n, = take("i")
print("parties", n, [take("III")[1:] for k in range(n)])
for s in range(3):
    name = text()
    count, = take("i")
    for r in range(count):
        st, i, o, ch, ow = take("HiiIi")
        if st & 0x0800:
            take("B")
            print(name, hex(st), i, o, ow, "status only")
            continue
        vals = []
        for t in types:
            m, = take("B")
            v = value(t) if m == 0 else None
            om, = take("B")
            ov = "-"
            if om == 2:
                ov = value(t)
            elif om == 3:
                ov = None
            vals.append((v, ov))
        print(name, hex(st), i, o, ow, vals)
print("rest", len(b) - at)
