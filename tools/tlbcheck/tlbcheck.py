#!/usr/bin/env python3
"""Reads a type library in the platform's binary form (described in
platform/com/tlb_format.md) and prints it as a listing, one line per library,
type, member and implemented type. Written from the format's description
only, so that it checks the platform's writer independently.

  tlbcheck.py <file>     the listing; exit 1 with a reason for a bad file
"""
import struct
import sys
import zlib

KINDS = ["enum", "record", "module", "interface", "dispatch", "coclass", "alias", "union"]
INVOKE = {1: "func", 2: "get", 4: "put", 8: "putref"}
USERDEFINED = 29


class Bad(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            raise Bad("record past the end at %d" % self.at)
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return values if len(values) > 1 else values[0]

    def guid(self):
        d1, d2, d3 = self.take("<IHH")
        d4 = bytes(self.take("<8B"))
        return "{%08X-%04X-%04X-%s-%s}" % (d1, d2, d3, d4[:2].hex().upper(), d4[2:].hex().upper())

    def text(self):
        n = self.take("<I")
        if self.at + 2 * n > len(self.data):
            raise Bad("text past the end at %d" % self.at)
        t = self.data[self.at:self.at + 2 * n].decode("utf-16-le")
        self.at += 2 * n
        return t

    def typedesc(self, refs):
        vt, pointee, ref = self.take("<HHI")
        if (vt == USERDEFINED or pointee == USERDEFINED) != (ref != 0xFFFFFFFF):
            raise Bad("a type's reference does not match its VT")
        if ref != 0xFFFFFFFF and ref >= refs:
            raise Bad("reference %d out of range" % ref)
        return "%d/%d/%s" % (vt, pointee, "-" if ref == 0xFFFFFFFF else ref)

    def param(self, refs):
        name = self.text()
        t = self.typedesc(refs)
        flags = self.take("<H")
        return "%s:%s:%d" % (name, t, flags)


def listing(data):
    if len(data) < 12 or data[:8] != b"KVTLB001":
        raise Bad("no type library")
    (stored,) = struct.unpack_from("<I", data, len(data) - 4)
    if stored != zlib.crc32(data[:-4]) & 0xFFFFFFFF:
        raise Bad("check sum")
    r = Reader(data[8:-4])
    out = []
    guid = r.guid()
    lcid, major, minor, syskind, flags, help_context = r.take("<IHHHHI")
    name, doc, help_file = r.text(), r.text(), r.text()
    out.append("library %s %s %d.%d lcid %X sys %d flags %d help %s %d doc %s" %
               (name, guid, major, minor, lcid, syskind, flags, help_file, help_context, doc))
    nrefs = r.take("<I")
    refs = []
    for _ in range(nrefs):
        external, index = r.take("<BI")
        lib, typ = r.guid(), r.guid()
        if external > 1:
            raise Bad("reference kind")
        refs.append(("external", lib, typ) if external else ("local", index))
    ntypes = r.take("<I")
    types = []
    for _ in range(ntypes):
        kind, tflags = r.take("<HH")
        if kind >= len(KINDS):
            raise Bad("type kind %d" % kind)
        tguid = r.guid()
        tname, tdoc = r.text(), r.text()
        thelp, tmajor, tminor = r.take("<IHH")
        alias = r.typedesc(nrefs)
        types.append(tname)
        out.append("type %s %s %s flags %d %d.%d doc %s" % (KINDS[kind], tname, tguid, tflags, tmajor, tminor, tdoc)
                   + (" alias %s" % alias if KINDS[kind] == "alias" else ""))
        for _ in range(r.take("<I")):
            memid, funckind, invkind, callconv, vtoff, fflags = r.take("<iHHHhH")
            fname, fdoc = r.text(), r.text()
            r.take("<I")
            result = r.param(nrefs)
            params = [r.param(nrefs) for _ in range(r.take("<I"))]
            out.append("  %s %d %s kind %d cc %d flags %d returns %s (%s)" %
                       (INVOKE.get(invkind, str(invkind)), memid, fname, funckind, callconv, fflags, result,
                        ", ".join(params)))
        for _ in range(r.take("<I")):
            memid = r.take("<i")
            vname = r.text()
            vtype = r.typedesc(nrefs)
            varkind, value = r.take("<Hi")
            out.append("  var %d %s %s kind %d value %d" % (memid, vname, vtype, varkind, value))
        for _ in range(r.take("<I")):
            ref, iflags = r.take("<Ii")
            if ref >= nrefs:
                raise Bad("implemented type reference out of range")
            out.append("  impl %s flags %d" % (ref, iflags))
    if r.at != len(r.data):
        raise Bad("bytes after the last type")
    for ref in refs:
        if ref[0] == "local" and ref[1] >= ntypes:
            raise Bad("local reference out of range")
    for i, ref in enumerate(refs):
        out.append("ref %d %s" % (i, types[ref[1]] if ref[0] == "local" else "%s %s" % (ref[1], ref[2])))
    return out


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(argv[1], "rb") as f:
            print("\n".join(listing(f.read())))
    except (Bad, UnicodeDecodeError) as e:
        print("tlbcheck: %s: %s" % (argv[1], e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
