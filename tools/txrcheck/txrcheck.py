#!/usr/bin/python3
"""Independent reader and writer of the storage file (all numbers u32
little-endian): u32 65, a 65-character magic, the root record (kind 1, or 3
for a memory block; name length with its NUL; name in code page 932;
sub-storage count), the root's stream records (kind 2, name length, name,
data length, data), its sub-storage records in the same form in pre-order,
and the end marker 0xE100F17E.

  txrcheck.py list FILE      one line per element: "D path" for a storage,
                             "S path length hex" for a stream (paths from
                             the root, "/"-separated, names as UTF-8); exit 1
                             with the reason for a damaged file
  txrcheck.py dump FILE PATH the bytes of one stream, as hex
  txrcheck.py write FILE     a file from a description read on standard
                             input: JSON {"kind": 1 or 3, "name": root name,
                             "streams": [[name, hex]...], "storages":
                             [{"name":..., "streams":..., "storages":...}]}
"""
import json
import struct
import sys

MAGIC = b"KV Platform-Independent Storage File, (C) Korvanthemis Ltd., 2027"
END = 0xE100F17E
assert len(MAGIC) == 65


class Damaged(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def u32(self):
        if self.at + 4 > len(self.data):
            raise Damaged("number past the end at %d" % self.at)
        (v,) = struct.unpack_from("<I", self.data, self.at)
        self.at += 4
        return v

    def take(self, n):
        if self.at + n > len(self.data):
            raise Damaged("%d bytes past the end at %d" % (n, self.at))
        out = self.data[self.at:self.at + n]
        self.at += n
        return out

    def name(self):
        n = self.u32()
        raw = self.take(n)
        if n == 0 or raw[-1] != 0 or 0 in raw[:-1]:
            raise Damaged("name not NUL-ended at %d" % self.at)
        return raw[:-1].decode("cp932")


def read(data):
    """The tree as a dict: kind, name, streams [(name, bytes)], storages."""
    r = Reader(data)
    if r.u32() != 65 or r.take(65) != MAGIC:
        raise Damaged("bad magic")
    kind = r.u32()
    if kind not in (1, 3):
        raise Damaged("root kind %d" % kind)
    root = {"kind": kind, "name": r.name()}
    # Explicit stack: (node, sub-storages still to read).
    root["count"] = r.u32()
    pending = r.u32()
    stack = [root]
    root["streams"], root["storages"] = [], []
    while pending == 2:
        name = r.name()
        root["streams"].append((name, r.take(r.u32())))
        pending = r.u32()
    while stack:
        top = stack[-1]
        if len(top["storages"]) == top["count"]:
            stack.pop()
            continue
        if pending != 1:
            raise Damaged("sub-storage kind %d" % pending)
        node = {"kind": 1, "name": r.name(), "streams": [], "storages": []}
        node["count"] = r.u32()
        top["storages"].append(node)
        pending = r.u32()
        while pending == 2:
            name = r.name()
            node["streams"].append((name, r.take(r.u32())))
            pending = r.u32()
        stack.append(node)
    if pending != END:
        raise Damaged("no end marker")
    if r.at != len(data):
        raise Damaged("%d bytes after the end marker" % (len(data) - r.at))
    return root


def walk(node, path, out):
    for name, data in node["streams"]:
        out.append("S %s%s %d %s" % (path, name, len(data), data.hex()))
    for sub in node["storages"]:
        out.append("D %s%s" % (path, sub["name"]))
        walk(sub, path + sub["name"] + "/", out)


def find(node, parts):
    for sub in node["storages"]:
        if len(parts) > 1 and sub["name"] == parts[0]:
            return find(sub, parts[1:])
    for name, data in node["streams"]:
        if len(parts) == 1 and name == parts[0]:
            return data
    return None


def name_bytes(name):
    raw = name.encode("cp932") + b"\0"
    return struct.pack("<I", len(raw)) + raw


def write_node(node, kind):
    out = struct.pack("<I", kind) + name_bytes(node["name"])
    subs = node.get("storages", [])
    out += struct.pack("<I", len(subs))
    for name, hexdata in node.get("streams", []):
        data = bytes.fromhex(hexdata)
        out += struct.pack("<I", 2) + name_bytes(name) + struct.pack("<I", len(data)) + data
    for sub in subs:
        out += write_node(sub, 1)
    return out


def main(argv):
    if len(argv) >= 3 and argv[1] == "list":
        try:
            tree = read(open(argv[2], "rb").read())
        except (Damaged, UnicodeDecodeError) as e:
            print("damaged: %s" % e)
            return 1
        out = []
        walk(tree, "", out)
        sys.stdout.write("".join(line + "\n" for line in out))
        return 0
    if len(argv) >= 4 and argv[1] == "dump":
        data = find(read(open(argv[2], "rb").read()), argv[3].split("/"))
        if data is None:
            return 1
        print(data.hex())
        return 0
    if len(argv) >= 3 and argv[1] == "write":
        desc = json.load(sys.stdin)
        body = write_node(desc, desc.get("kind", 1))
        with open(argv[2], "wb") as f:
            f.write(struct.pack("<I", 65) + MAGIC + body + struct.pack("<I", END))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
