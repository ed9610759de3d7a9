#!/usr/bin/python3
"""Independent check of a compound file: olefile lists every stream with its
size and CRC-32 (printed one a line, "path<TAB>size<TAB>crc32 in hex", sorted), and the
raw directory is checked here: header fields, a whole number of sectors, and
each storage's elements forming a red-black tree ordered by name length, then
by upper-cased code units. Structural faults go to stderr with exit status 1."""
import struct
import sys

import zlib

import olefile


def fail(msg):
    print("cfb_check: " + msg, file=sys.stderr)
    sys.exit(1)


def check_raw(data):
    if data[:8] != bytes.fromhex("D0CF11E0A1B11AE1"):
        fail("signature")
    minor, major, order, shift, mshift = struct.unpack_from("<HHHHH", data, 24)
    if (minor, major, order, shift, mshift) != (0x3E, 3, 0xFFFE, 9, 6):
        fail("header fields %r" % ((minor, major, order, shift, mshift),))
    ndir, nfat, firstdir, _, cutoff = struct.unpack_from("<IIIII", data, 40)
    if ndir != 0 or cutoff != 4096:
        fail("directory sector count or cutoff")
    if len(data) % 512:
        fail("file is not a whole number of sectors")
    ole = olefile.OleFileIO(data)
    raw = ole._open(firstdir).read() if hasattr(ole, "_open") else None
    ole.close()
    entries = []
    for off in range(0, len(raw) - 127, 128):
        e = raw[off:off + 128]
        nlen, typ, colour, left, right, child = struct.unpack_from("<HBBIII", e, 64)
        name = e[:max(nlen - 2, 0)].decode("utf-16-le")
        entries.append((name, nlen, typ, colour, left, right, child))
    for name, nlen, typ, colour, left, right, child in entries:
        if typ == 0 and (nlen or left != 0xFFFFFFFF or right != 0xFFFFFFFF or child != 0xFFFFFFFF):
            fail("unused entry not empty")

    def key(i):
        n = entries[i][0]
        return (len(n), n.upper())

    def walk(i):
        """(black height, keys in order) of the subtree at i."""
        if i == 0xFFFFFFFF:
            return 1, []
        _, _, _, colour, left, right, _ = entries[i]
        if colour == 0:
            for c in (left, right):
                if c != 0xFFFFFFFF and entries[c][3] == 0:
                    fail("red element %r has a red child" % entries[i][0])
        hl, kl = walk(left)
        hr, kr = walk(right)
        if hl != hr:
            fail("black heights differ below %r" % entries[i][0])
        return hl + (1 if colour == 1 else 0), kl + [key(i)] + kr

    for name, nlen, typ, colour, left, right, child in entries:
        if typ in (1, 5) and child != 0xFFFFFFFF:
            if entries[child][3] != 1:
                fail("tree root of %r is red" % name)
            _, keys = walk(child)
            if keys != sorted(keys):
                fail("elements of %r out of order" % name)


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    check_raw(data)
    ole = olefile.OleFileIO(path)
    rows = []
    for parts in ole.listdir(streams=True, storages=False):
        body = ole.openstream(parts).read()
        rows.append("%s\t%d\t%s" % ("/".join(parts), len(body), "%08x" % zlib.crc32(body)))
    for parts in ole.listdir(streams=False, storages=True):
        rows.append("%s/\t0\t-" % "/".join(parts))
    ole.close()
    for r in sorted(rows):
        print(r)


main()
