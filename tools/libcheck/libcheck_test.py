#!/usr/bin/env python3
"""Tests of the library checker on libraries built here byte by byte."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import libcheck  # noqa: E402

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "libcheck.py")
BLOCK = 512


def node(records, left=None, right=None):
    """A directory node: records are (name, data, comment) in stored order."""
    return {"records": records, "left": left, "right": right}


class Image:
    """Lays out a library block by block. Blocks are handed out in order;
    `where` remembers the file offset of every node, record and chain."""

    def __init__(self, version=b"0600", start=0, comment=b"test library"):
        self.version, self.start, self.comment = version, start, comment
        self.node_blocks = 6 if version in libcheck.LARGE_NODE_VERSIONS else 2
        self.blocks = {}
        self.next = 3 + self.node_blocks
        self.free_maps = [2]
        self.checkout = (0, 0)
        self.where = {}

    def offset(self, number):
        return self.start + (number - 1) * BLOCK

    def take(self, count):
        first = self.next
        self.next += count
        return first

    def skip_to(self, number):
        self.next = number

    def add_free_map(self):
        self.free_maps.append(self.take(1))

    def chain(self, payload, key):
        """Stores payload in data blocks; returns the first block offset."""
        pieces = [payload[i:i + 502] for i in range(0, len(payload), 502)]
        numbers = [self.take(1) for _ in pieces]
        for i, (piece, number) in enumerate(zip(pieces, numbers)):
            nxt = self.offset(numbers[i + 1]) if i + 1 < len(numbers) else 0
            head = b"DAT*" + struct.pack("<IH", nxt, len(piece))
            self.blocks[number] = (head + piece).ljust(BLOCK, b"\0")
        self.where[key] = [self.offset(n) for n in numbers]
        return self.offset(numbers[0]) if numbers else 0

    def set_checkout(self, payload):
        self.checkout = (self.chain(payload, "checkout"), len(payload))

    def place(self, tree, parent=0, number=None):
        """Lays out a node and its subtrees; returns the node's offset."""
        number = number or self.take(self.node_blocks)
        off = self.offset(number)
        area = 3040 if self.node_blocks == 6 else 992
        body, lowest, highest = b"", None, None
        for name, data, comment in tree["records"]:
            self.where[name] = off + 32 + len(body)
            first = self.chain(comment + data, b"data " + name)
            body += (b"ENT*0600" + struct.pack(
                "<IIIHH", first, len(comment + data), 1700000000,
                len(comment), len(name) + 1) + name + b"\0")
            pos = 32 + len(body) - len(name) - 1
            if lowest is None or name < lowest[0]:
                lowest = (name, pos)
            if highest is None or name > highest[0]:
                highest = (name, pos)
        children = [self.place(t, off) if t else 0
                    for t in (tree["left"], tree["right"])]
        head = b"NOD*" + struct.pack(
            "<IIIHHHH", children[0], parent, children[1], area - len(body),
            highest[1] if highest else 0, len(tree["records"]),
            lowest[1] if lowest else 0)
        image = (head.ljust(32, b"\0") + body).ljust(
            self.node_blocks * BLOCK, b"\0")
        for i in range(self.node_blocks):
            self.blocks[number + i] = image[i * BLOCK:(i + 1) * BLOCK]
        self.where[b"node " + (tree["records"][0][0] if tree["records"]
                               else b"")] = off
        return off

    def build(self, tree, prefix=b""):
        self.place(tree, number=3)
        used = set(self.blocks) | {1} | set(self.free_maps)
        count = max(used)
        head = (b"HDR*" + b"Korvanthemis".ljust(14, b"\0") + self.version
                + struct.pack("<IH", 1700000000, 0)
                + self.comment.ljust(256, b"\0")
                + struct.pack("<II", *self.checkout))
        self.blocks[1] = head.ljust(BLOCK, b"\0")
        for k, number in enumerate(self.free_maps):
            bits = bytearray(504)
            for b in used:
                if k * 4032 < b <= (k + 1) * 4032:
                    bit = b - k * 4032 - 1
                    bits[bit // 8] |= 0x80 >> bit % 8
            nxt = (self.offset(self.free_maps[k + 1])
                   if k + 1 < len(self.free_maps) else 0)
            self.blocks[number] = b"FRE*" + struct.pack("<I", nxt) + bits
        body = b"".join(self.blocks.get(n, bytes(BLOCK))
                        for n in range(1, count + 1))
        self.data = bytearray(prefix + body)
        return self.data


def sample(start=0, prefix=b""):
    """A library of four nodes (root, its left child with a left child of
    its own, its right child) with a long entry, an entry with a comment,
    an empty one and a check-out list."""
    img = Image(start=start)
    tree = node([(b"m_main.grp", b"x" * 2950, b""),
                 (b"k_kernel.src", b"source text", b"a comment")],
                left=node([(b"a_app.prp", b"", b""),
                           (b"c_cls.grp", b"y" * 1004, b"")],
                          left=node([(b"0_first.grp", b"abc", b"")])),
                right=node([(b"z_last.grp", b"z" * 10, b"")]))
    img.set_checkout(b"c:\\dev\\other.kvl\0m_main.grp\0user\0d"
                     b"\0k_kernel.src\0\0r")
    img.build(tree, prefix)
    return img


SAMPLE_LISTING = [(b"m_main.grp", 2950), (b"k_kernel.src", 11),
                  (b"a_app.prp", 0), (b"c_cls.grp", 1004),
                  (b"0_first.grp", 3), (b"z_last.grp", 10)]


def put(data, pos, value, fmt="<I"):
    struct.pack_into(fmt, data, pos, value)


def flip_bit(data, start, number, map_offset=None):
    """Inverts block `number`'s bit in the first free-space block."""
    bit = number - 1
    data[(map_offset if map_offset is not None else start + 512) + 8
         + bit // 8] ^= 0x80 >> bit % 8


class SoundLibraries(unittest.TestCase):

    def assert_ok(self, data, listing=None):
        problems, entries = libcheck.check(bytes(data))
        self.assertEqual(problems, [])
        if listing is not None:
            self.assertEqual(entries, listing)

    def test_new_empty_library(self):
        data = Image().build(node([]))
        self.assertEqual(len(data), 4096)
        self.assertEqual(data[520], 0xFF)
        self.assertFalse(any(data[521:1024]))
        self.assert_ok(data, [])

    def test_tree_with_chains_lists_in_tree_order(self):
        img = sample()
        chain = img.where[b"data m_main.grp"]
        self.assertEqual(len(chain), 6)
        last = chain[-1]
        self.assertEqual(struct.unpack_from("<H", img.data, last + 8)[0], 440)
        self.assert_ok(img.data, SAMPLE_LISTING)

    def test_library_behind_an_executable(self):
        prefix = bytes(range(256)) * 4 + b"tail"   # not a block multiple
        img = sample(start=len(prefix), prefix=prefix)
        data = img.data + b"TRL*" + struct.pack("<I", len(prefix)) + bytes(504)
        self.assert_ok(data, SAMPLE_LISTING)
        # Part of a block before the trailer is damage.
        problems, _ = libcheck.check(bytes(img.data + bytes(100) + data[-512:]))
        self.assertIn("not a multiple", "\n".join(problems))

    def test_part_of_a_block_behind_a_library_file(self):
        img = sample()
        self.assert_ok(img.data + b"DAT*" + bytes(96), SAMPLE_LISTING)

    def test_old_version_has_small_nodes(self):
        img = Image(version=b"0100")
        img.build(node([(b"b", b"q" * 600, b"")],
                       left=node([(b"a", b"", b"")])))
        self.assertEqual((img.where[b"node a"], len(img.data)), (0xC00, 4096))
        self.assert_ok(img.data, [(b"b", 600), (b"a", 0)])

    def test_second_free_space_block(self):
        img = Image()
        img.skip_to(4033)
        img.add_free_map()
        img.build(node([(b"far", b"f" * 1000, b"")]))
        self.assertEqual(len(img.data), 4035 * BLOCK)
        self.assert_ok(img.data, [(b"far", 1000)])
        second = 4032 * BLOCK
        for label, change, expected in [
                ("chain cut after the first", lambda d: put(d, 516, 0),
                 "blocks 4034-4035: in use but marked free"),
                ("data bit cleared", lambda d: flip_bit(d, 0, 2, second),
                 "blocks 4034: in use but marked free"),
                ("own bit cleared", lambda d: flip_bit(d, 0, 1, second),
                 "blocks 4033: in use but marked free")]:
            with self.subTest(label):
                data = bytearray(img.data)
                change(data)
                self.assertEqual(libcheck.check(bytes(data))[0], [expected])

    def test_double_byte_names_order_by_character(self):
        # 0xB1 (half-width katakana) sorts below the double-byte 0x83 0x65
        # although its first byte is larger.
        kata, wide = "ｱ".encode("cp932"), "テ".encode("cp932")
        img = Image()
        img.build(node([(kata + b".grp", b"", b"")],
                       right=node([(wide + b".grp", b"", b"")])))
        self.assert_ok(img.data)
        img = Image()
        img.build(node([(wide + b".grp", b"", b"")],
                       right=node([(kata + b".grp", b"", b"")])))
        problems, _ = libcheck.check(bytes(img.data))
        self.assertIn("out of tree order", "\n".join(problems))


def damage_cases():
    """(label, change of the sample library, expected text of a problem)."""
    def at(key):
        return lambda img: img.where[key]

    def root(img):
        return img.where[b"node m_main.grp"]

    def left(img):
        return img.where[b"node a_app.prp"]

    def move_name(img):
        pos = img.where[b"c_cls.grp"] + 24
        img.data[pos:pos + 1] = b"q"     # q_cls.grp is above the root's k_

    def share_block(img):
        put(img.data, img.where[b"z_last.grp"] + 8,
            img.where[b"data c_cls.grp"][1])

    def short_middle(img):
        put(img.data, img.where[b"data m_main.grp"][2] + 8, 500, "<H")

    def cut_checkout(length):
        """Shortens the check-out list (header and its one block)."""
        def change(img):
            put(img.data, 288, length)
            put(img.data, img.where["checkout"][0] + 8, length, "<H")
        return change

    def duplicate(img):
        pos = img.where[b"c_cls.grp"] + 24
        img.data[pos:pos + 9] = b"a_app.prp"

    return [
        ("header magic", lambda img: img.data.__setitem__(0, 0x68),
         "magic is not HDR*"),
        ("product name", lambda img: img.data.__setitem__(5, 0x4F),
         "product name"),
        ("version text", lambda img: img.data.__setitem__(20, 0x41),
         "not four digits"),
        ("header reserved", lambda img: img.data.__setitem__(300, 1),
         "header: reserved bytes"),
        ("free-space magic", lambda img: img.data.__setitem__(512, 0),
         "magic is not FRE*"),
        ("reachable block marked free",
         lambda img: flip_bit(img.data, 0, 5), "blocks 5: in use but marked"),
        ("unreachable block marked used",
         lambda img: flip_bit(img.data, 0, img.next + 3),
         "beyond the end"),
        ("freed data still marked",
         lambda img: put(img.data, img.where[b"z_last.grp"] + 8, 0),
         "marked used but not reachable"),
        ("block used twice", share_block, "used twice"),
        ("tree order", move_name, "out of tree order"),
        ("parent link",
         lambda img: put(img.data, left(img) + 8, 0x1000), "parent link"),
        ("child beyond the end",
         lambda img: put(img.data, root(img) + 12, 0x100000),
         "beyond the end"),
        ("child below the lowest data offset",
         lambda img: put(img.data, root(img) + 12, 0x600), "below the lowest"),
        ("node magic",
         lambda img: img.data.__setitem__(left(img), 0x6E),
         "magic is not NOD*"),
        ("free bytes", lambda img: put(img.data, root(img) + 16, 3000, "<H"),
         "free bytes"),
        ("entry count", lambda img: put(img.data, root(img) + 20, 3, "<H"),
         "entry count"),
        ("lowest name field",
         lambda img: put(img.data, root(img) + 22, 56, "<H"), "lowest name"),
        ("highest name field",
         lambda img: put(img.data, root(img) + 18, 0, "<H"), "highest name"),
        ("record size",
         lambda img: put(img.data, img.where[b"m_main.grp"] + 12, 2951),
         "recorded size is 2951"),
        ("entry version",
         lambda img: img.data.__setitem__(img.where[b"m_main.grp"] + 7, 0x31),
         "version"),
        ("upper-case name",
         lambda img: img.data.__setitem__(img.where[b"z_last.grp"] + 24, 0x5A),
         "not lower-case"),
        ("comment longer than data",
         lambda img: put(img.data, img.where[b"a_app.prp"] + 20, 4, "<H"),
         "comment length 4"),
        ("data magic",
         lambda img: img.data.__setitem__(img.where[b"data m_main.grp"][3], 0),
         "magic is not DAT*"),
        ("short block inside a chain", short_middle, "is not the last"),
        ("garbage behind data",
         lambda img: img.data.__setitem__(
             img.where[b"data z_last.grp"][0] + 30, 7), "non-zero bytes"),
        ("check-out list length",
         lambda img: put(img.data, 288, 40), "check-out list"),
        ("check-out list without status", cut_checkout(49), "no status byte"),
        ("comment not terminated",
         lambda img: img.data.__setitem__(slice(28, 284), b"c" * 256),
         "not zero-terminated within 256"),
        ("free-space chain loops",
         lambda img: put(img.data, 516, 512),
         "free-space block 2: offset 0x200 lies below"),
        ("bytes used out of range",
         lambda img: put(img.data, img.where[b"data m_main.grp"][0] + 8, 503,
                         "<H"), "claims 503 bytes used"),
        ("check-out length without list",
         lambda img: put(img.data, 284, 0), "length 50 but no data block"),
        ("check-out record cut short", cut_checkout(40), "cut short"),
        ("record name length",
         lambda img: put(img.data, img.where[b"m_main.grp"] + 22, 4000, "<H"),
         "name length 4000"),
        ("record name not terminated",
         lambda img: put(img.data, img.where[b"m_main.grp"] + 22, 5, "<H"),
         "not zero-terminated at its length"),
        ("bytes behind the records",
         lambda img: img.data.__setitem__(root(img) + 104, 1),
         "neither a record nor zero"),
        ("node reserved bytes",
         lambda img: img.data.__setitem__(root(img) + 25, 1),
         "reserved bytes are not zero"),
        ("name twice", duplicate, "appears twice"),
        ("file cut short", lambda img: img.data.__delitem__(
            slice(len(img.data) - 100, None)), "beyond the end of the library"),
    ]


class DamagedLibraries(unittest.TestCase):

    def test_each_fault_is_reported(self):
        self.assertEqual(libcheck.check(bytes(sample().data))[0], [])
        for label, change, expected in damage_cases():
            with self.subTest(label):
                img = sample()
                change(img)
                problems, _ = libcheck.check(bytes(img.data))
                self.assertTrue(problems)
                self.assertIn(expected, "\n".join(problems))

    def test_files_too_small_or_hollow(self):
        empty_root_with_child = Image().build(
            node([], right=node([(b"a", b"", b"")])))
        for label, data, expected in [
                ("empty file", b"", "shorter than two blocks"),
                ("magic only", b"HDR*", "shorter than two blocks"),
                ("no room for the root", Image().build(node([]))[:2048],
                 "too short to hold the root node"),
                ("empty node with a child", empty_root_with_child,
                 "empty node has children")]:
            with self.subTest(label):
                problems, _ = libcheck.check(bytes(data))
                self.assertIn(expected, "\n".join(problems))

    def test_chain_loop_ends(self):
        img = sample()
        chain = img.where[b"data m_main.grp"]
        put(img.data, chain[4] + 4, chain[1])
        problems, _ = libcheck.check(bytes(img.data))
        self.assertIn("used twice", "\n".join(problems))

    def test_trailer_faults(self):
        img = sample(start=1024, prefix=bytes(1024))
        for trailer, expected in [
                (b"TRL*" + struct.pack("<I", 1536) + bytes(504), "HDR*"),
                (b"TRL*" + struct.pack("<I", 1 << 30) + bytes(504),
                 "beyond the start of the trailer"),
                (b"TRL*" + struct.pack("<I", 1024) + b"x" + bytes(503),
                 "trailer: reserved")]:
            with self.subTest(expected):
                problems, _ = libcheck.check(bytes(img.data + trailer))
                self.assertIn(expected, "\n".join(problems))


def journal(data, blocks, start=0, created=None, crc_delta=0):
    """A journal holding the current images of the library's blocks (by
    number), as a commit writes it before it overwrites them."""
    body = b"".join(struct.pack("<I", start + (n - 1) * BLOCK)
                    + bytes(data[start + (n - 1) * BLOCK:start + n * BLOCK])
                    for n in blocks)
    if created is None:
        created = struct.unpack_from("<I", data, start + 22)[0]
    return (b"JNL*" + struct.pack("<IIII", start, created, len(blocks),
                                  (zlib.crc32(body) + crc_delta) & 0xFFFFFFFF)
            + body)


class BrokenOffCommits(unittest.TestCase):
    """A commit overwrote the first free-space block and half of the root
    when it broke off; its journal puts them back unless it is not whole or
    names another library."""

    def test_journal_puts_back_the_committed_library(self):
        img = sample()
        torn = bytearray(img.data)
        torn[512:2560] = bytes(range(256)) * 8
        self.assertNotEqual(libcheck.check(bytes(torn))[0], [])
        created = struct.unpack_from("<I", img.data, 22)[0]
        cases = [
            ("whole", {}, True),
            ("check word wrong", {"crc_delta": 1}, False),
            ("another start", {"start": BLOCK}, False),
            ("another library's creation time", {"created": created + 1},
             False),
        ]
        for label, args, restored in cases:
            with self.subTest(label):
                j = journal(img.data, [2, 3, 4, 5, 6], **args)
                problems, entries = libcheck.check(libcheck.committed(
                    bytes(torn), j))
                self.assertEqual(problems == [], restored, problems)
                if restored:
                    self.assertEqual(entries, SAMPLE_LISTING)
        self.assertEqual(libcheck.committed(bytes(torn), journal(
            img.data, [2])[:-1]), bytes(torn), "a journal cut short")

    def test_journal_behind_an_executable_and_beside_the_file(self):
        prefix = bytes(1000)
        img = sample(start=len(prefix), prefix=prefix)
        data = img.data + b"TRL*" + struct.pack("<I", len(prefix)) + bytes(504)
        torn = bytearray(data)
        torn[len(prefix) + 1024:len(prefix) + 1536] = bytes(512)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "App")
            with open(path, "wb") as f:
                f.write(torn)
            result = subprocess.run([sys.executable, CHECKER, path],
                                    capture_output=True)
            self.assertEqual(result.returncode, 1)
            with open(os.path.join(tmp, "app-journal"), "wb") as f:
                f.write(journal(data, [3], start=len(prefix)))
            result = subprocess.run([sys.executable, CHECKER, path],
                                    capture_output=True)
            self.assertEqual((result.returncode, result.stdout), (0, b"ok\n"))


class CommandLine(unittest.TestCase):

    def run_checker(self, data, *args):
        return self.run_on_files([data], *args)

    def run_on_files(self, files, *args):
        """Runs the checker over the files' bytes, written as f0, f1 ... in
        a scratch folder; the paths in its output are shown as those names."""
        with tempfile.TemporaryDirectory() as tmp:
            paths = [os.path.join(tmp, f"f{i}") for i in range(len(files))]
            for path, data in zip(paths, files):
                with open(path, "wb") as f:
                    f.write(data)
            result = subprocess.run([sys.executable, CHECKER, *paths, *args],
                                    capture_output=True)
            out = result.stdout.decode("utf-8").replace(tmp + os.sep, "")
        return result.returncode, out

    def test_verdicts_and_listing(self):
        name = "テスト.grp".encode("cp932")
        img = Image()
        img.build(node([(name, b"abc", b"note"), (b"b.src", b"", b"")]))
        self.assertEqual(self.run_checker(img.data), (0, "ok\n"))
        self.assertEqual(self.run_checker(img.data, "--list"),
                         (0, "テスト.grp\t3\nb.src\t0\n"))
        img.data[0] = 0
        code, out = self.run_checker(img.data, "--list")
        self.assertEqual((code, out), (1, "header: magic is not HDR*\n"))

    def test_one_line_per_problem(self):
        img = sample()
        flip_bit(img.data, 0, 5)
        put(img.data, img.where[b"node a_app.prp"] + 8, 0x1000)
        code, out = self.run_checker(img.data)
        self.assertEqual(code, 1)
        self.assertEqual(len(out.splitlines()), 2, out)

    def test_many_files_in_one_run(self):
        sound = Image()
        sound.build(node([(b"a.src", b"abc", b"")]))
        damaged = bytearray(sound.data)
        damaged[0] = 0
        cases = [
            ([sound.data, sound.data], (), 0, "f0: ok\nf1: ok\n"),
            ([sound.data, damaged, sound.data], (), 1,
             "f0: ok\nf1: header: magic is not HDR*\nf2: ok\n"),
            ([damaged, sound.data], ("--list",), 2, None),
        ]
        for files, args, code, out in cases:
            with self.subTest(files=len(files), args=args):
                got_code, got_out = self.run_on_files(files, *args)
                self.assertEqual(got_code, code)
                if out is not None:
                    self.assertEqual(got_out, out)
        # A file that cannot be read is reported and the others still checked.
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "f0")
            with open(path, "wb") as f:
                f.write(sound.data)
            result = subprocess.run([sys.executable, CHECKER, path, path + "x"],
                                    capture_output=True)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode("utf-8").splitlines()[0], path + ": ok")
        self.assertIn("cannot read", result.stdout.decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
