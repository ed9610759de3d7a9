#!/usr/bin/env python3
"""Tests of the group section checker on sections assembled here byte by
byte from the stored record layouts."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import grpcheck  # noqa: E402

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "grpcheck.py")
BLANKS = b"       \0"


class Pool:
    """A constant pool laid out as the pool's add operation lays it out:
    items aligned in the data, typed ones listed in the mapping."""

    def __init__(self, blank=True):
        self.data = bytearray(BLANKS if blank else b"")
        self.mapping = []

    def text(self, text):
        offset = len(self.data)
        self.data += text + b"\0"
        return offset

    def add(self, kind, count, payload, align):
        self.data += b"\0" * (-len(self.data) % align)
        offset = len(self.data)
        self.data += payload
        self.mapping.append((offset, kind, count))
        return offset

    def stored(self):
        return (struct.pack("<II", len(self.data), 8 * len(self.mapping))
                + bytes(self.data)
                + b"".join(struct.pack("<IHH", *m) for m in self.mapping))

    def stored_chg(self):
        return (struct.pack("<II", len(self.data), 8 * len(self.mapping))
                + bytes(self.data)
                + b"".join(struct.pack("<HIH", k, o, c)
                           for o, k, c in self.mapping))

    def stored_old(self):
        return struct.pack("<I", len(self.data)) + bytes(self.data)


def entry(name, flags=0x0100, attributes=0, value=0, type_=0xC000):
    """One 20-byte lookup entry."""
    return struct.pack("<HHIIIHH", attributes, 0, 0xFFFF, name, value,
                       flags, type_)


def lookup(entries):
    body = b"".join(entries)
    return struct.pack("<H", len(body)) + body


def looksym(names=(), sizes=(16, 50, 11), entries=None):
    """A lookup symbol table whose entries name the given texts; `entries`
    replaces the entries made from them."""
    pool = Pool()
    made = [entry(pool.text(n.encode())) for n in names]
    return (struct.pack("<HHH", *sizes) + pool.stored()
            + lookup(made if entries is None else entries))


def pcode(words=(), lines=(), max_stack=0, code_len=None):
    code = b"".join(struct.pack("<H", w) for w in words)
    length = len(code) if code_len is None else code_len
    table = b"".join(struct.pack("<HH", *line) for line in lines)
    return struct.pack("<HHH", length, len(lines), max_stack) + code + table


def routine_body(local_names=("i",)):
    return (pcode([1, 2, 3, 4], [(1, 0), (2, 4)], 2)
            + looksym(local_names, (16, 100, 8)) + Pool().stored())


def routlist(routines):
    """routines: (in-use word, prototype index, stored body or b"")."""
    heads = b"".join(struct.pack("<HH", u, p) for u, p, _ in routines)
    return (struct.pack("<H", len(routines)) + heads
            + b"".join(body for _, _, body in routines))


def glbsym(entries, old=False):
    """entries: (name, group id, word 6, word 8, flags)."""
    form = "<HHHHH" if old else "<IHHHH"
    return struct.pack("<H", len(entries)) + b"".join(
        struct.pack(form, *e) for e in entries)


def prototype(name=8, code_index=0, flags=0, slot=0xFFFF, flags2=0,
              params=0):
    return struct.pack("<IIIIIHHHHHHHHII", name, 0, params, 0xFFFF, 0, slot,
                       0xFFFF, code_index, 0, 0, flags, 0xFFFF, flags2, 0, 0)


SCRIPTED_EVENT = {"flags": 0x0100, "flags2": 2}


def classbody(overrides=(), events=(), fields=1, indattr=0, protos=2,
              routines=None, proto_fields=None, field_entries=None):
    """A class body and the five header counts it goes with. Each override
    {slot, prototype, class} is the slot its prototype records;
    proto_fields: more fields of the prototypes by index; field_entries:
    the attributes of each entry of the field table, which otherwise holds
    one entry with a slot per instance field."""
    if routines is None:
        routines = [(1, 0, routine_body()), (0, 1, b""),
                    (1, 1, routine_body(("a", "b")))]
    fields_of = {i: dict((proto_fields or {}).get(i, {}))
                 for i in range(protos)}
    for slot, proto, _ in overrides:
        fields_of.setdefault(proto, {}).setdefault("slot", slot)
    body = (routlist(routines)
            + b"".join(struct.pack("<HHH", *o) for o in overrides)
            + b"".join(struct.pack("<HH", *e) for e in events)
            + looksym(["+open", "f"]) + field_table(
                [0] * fields if field_entries is None else field_entries)
            + struct.pack("<IHH", 0, 0x0100, 2) * fields
            + b"\0" * 16 * indattr
            + b"".join(prototype(code_index=i, **fields_of[i])
                       for i in range(protos)))
    return body, [len(overrides), len(events), fields, indattr, protos]


def field_table(attributes):
    """A field table with one entry in use per attributes word."""
    pool = Pool()
    made = [entry(pool.text(f"f{i}".encode()), attributes=a)
            for i, a in enumerate(attributes)]
    return struct.pack("<HHH", 16, 50, 11) + pool.stored() + lookup(made)


def class_header(counts, scripted=0, ancestor=0xC000, base=None):
    """The header of a class body's counts; its base field count is its
    field count unless given."""
    overrides, events, fields, indattr, protos = counts
    words = [ancestor, 0xC000, protos, protos, 0, scripted, 0, 0xFFFF,
             protos, 0, 0, events, overrides, indattr, fields,
             fields if base is None else base]
    return struct.pack("<16H", *words)


def record(kind, in_use=True, class_id=0x8000, word4=0, word6=0):
    return struct.pack("<HHHHII", (kind << 1) | in_use, class_id, word4,
                       word6, 0, 0)


def typedef(descriptors, names=None, args=None):
    """descriptors: (record, stored part behind the records or b"", class
    header or None); names and args: the prototype name and argument
    pools."""
    headers = [h for _, _, h in descriptors if h is not None]
    return (struct.pack("<HH", len(descriptors), len(headers))
            + (names or Pool()).stored() + (args or Pool()).stored()
            + looksym(["w_main", "w_sub", "colour"], (10, 120, 17))
            + looksym(["red", "green"], (20, 240, 17))
            + b"".join(r for r, _, _ in descriptors)
            + b"".join(headers)
            + b"".join(part for _, part, _ in descriptors))


def sample_typedef():
    """A deleted class ahead of a live one (whose header is therefore the
    second), an enumeration and a source pseudo class."""
    dead_counts = classbody(fields=3, protos=1)[1]
    body, counts = classbody(overrides=[(0, 1, 0x8001)],
                             events=[(7, 0), (21, 1)],
                             proto_fields={1: SCRIPTED_EVENT})
    return typedef([
        (record(0, in_use=False), b"", class_header(dead_counts)),
        (record(0, class_id=0x8001), body, class_header(counts, 1)),
        (record(1, class_id=0x8002, word4=2), b"\0" * 16, None),
        (record(2, class_id=0x8003), b"", None),
    ])


def chain(child_fields=1, child_base=None, child_slots=None,
          ancestor=0x8001, child_id=0x8002, parent_id=0x8001):
    """A class with two fields and one derived from it (by default with
    one field of its own, so three in its image and a base field count of
    2, its ancestor's)."""
    parent_body, parent_counts = classbody(fields=2)
    slots = [0] * child_fields if child_slots is None else child_slots
    child_body, child_counts = classbody(fields=2 + child_fields,
                                         field_entries=slots)
    return typedef([
        (record(0, class_id=parent_id), parent_body,
         class_header(parent_counts)),
        (record(0, class_id=child_id), child_body,
         class_header(child_counts, ancestor=ancestor,
                      base=2 if child_base is None else child_base)),
    ])


def with_array_parameter(definition="unbounded"):
    """A class whose first prototype takes one array parameter: its
    descriptor in the argument pool names the parameter's array definition
    in the name pool, an unbounded one, a text no mapping lists, or none
    (0xFFFF)."""
    names, args = Pool(), Pool()
    if definition == "unbounded":
        at = names.add(8, 1, struct.pack("<HH", 0, 0x0500), 4)
    elif definition == "text":
        at = names.text(b"abcd")
    else:
        at = 0xFFFF
    name = names.text(b"a")
    params = args.add(21, 1, struct.pack("<IIHH", name, at, 7, 1), 4)
    body, counts = classbody(proto_fields={0: {"flags": 1,
                                               "params": params}})
    return typedef([(record(0), body, class_header(counts))], names, args)


def group(stamp=0x00030092, prefix_flags=0, name=None, symbols=None,
          system_class=16496):
    """A window group: its main class w_main, declared in its global
    symbols, descends from the system class window (16496)."""
    pool = Pool()
    group_name = pool.text(b"w_main")
    symbol_name = pool.text(b"gv_count")
    header = struct.pack("<IIIHH", group_name if name is None else name,
                         1000, 2000, 0, 0)
    if symbols is None:
        symbols = [(symbol_name, 0xFFFF, 2, 0, 0x08),
                   (group_name, 0, 16496, 1, 0x09)]
    return (struct.pack("<IHH", stamp, system_class, prefix_flags) + header
            + glbsym(symbols) + pool.stored()
            + looksym(["sv_total"], (16, 50, 8))
            + sample_typedef())


def sample_pool():
    pool = Pool()
    pool.text(b"abc")
    pool.add(4, 1, struct.pack("<d", 2.5), 8)
    pool.add(8, 1, struct.pack("<HHIIII", 2, 0x0500, 1, 10, 0, 4), 4)
    pool.add(19, 1, struct.pack("<HHHHIHH", 0, 0, 0, 0, 2, 0, 1)
             + b"\0" * 16 + struct.pack("<II", 1, 2) + b"\0" * 16, 4)
    pool.add(15, 2, b"\0" * 16, 4)
    return pool


def pool_with(kind, count, payload, align, at=None):
    """The stored sample pool with one more mapping entry; `at` moves the
    entry to another offset."""
    pool = sample_pool()
    pool.add(kind, count, payload, align)
    if at is not None:
        pool.mapping[-1] = (at, kind, count)
    return pool.stored()


def pool_with_offset_zero(text):
    pool = Pool(blank=False)
    pool.text(text)
    return pool.stored()


def replace(data, offset, packed):
    return data[:offset] + packed + data[offset + len(packed):]


def prp_set(pool, pairs):
    return struct.pack("<I", len(pairs)) + b"".join(
        struct.pack("<II", pool.text(n) if isinstance(n, bytes) else n,
                    pool.text(v) if isinstance(v, bytes) else v)
        for n, v in pairs)


def prp(pairs=((b"a", b"1"), (b"a", b"2")), class_count=None):
    """A property entry of one class with a set, one routine with one
    argument, and one field."""
    pool = Pool()
    body = struct.pack("<H", 3) + prp_set(pool, pairs)
    body += struct.pack("<IH", 1, 4) + prp_set(pool, [(b"r", b"x")])
    body += struct.pack("<II", 1, 2) + prp_set(pool, [(b"g", b"")])
    body += struct.pack("<II", 1, 7) + prp_set(pool, [(b"f", b"v")])
    count = 1 if class_count is None else class_count
    return pool.stored() + struct.pack("<I", count) + body


GOOD = {
    "prp": prp(),
    "conpool": sample_pool().stored(),
    "conpool_chg": sample_pool().stored_chg(),
    "conpool_old": sample_pool().stored_old(),
    "lookup": lookup([entry(8), entry(12, flags=0x1500), entry(20, flags=0)]),
    "looksym": looksym(["alpha", "beta", "alpha"]),
    "glbsym": glbsym([(8, 1, 0xC000, 3, 0x09), (20, 0xFFFF, 2, 7, 0x62)]),
    "glbsym_old": glbsym([(8, 1, 0xC000, 3, 0x09)], old=True),
    "routlist": routlist([(1, 0, routine_body()), (0, 3, b"")]),
    "pcode": pcode([10, 20, 30], [(1, 0), (2, 2), (3, 2)], 4),
    "protolist": prototype() + prototype(code_index=1, **SCRIPTED_EVENT),
    "typedef": sample_typedef(),
    "group": group(),
    "typedef chain": chain(),
    "typedef chain with a slotless field": chain(child_slots=[0, 0x0008]),
    "typedef system classes": chain(ancestor=0x4001, child_id=0x4002,
                                    parent_id=0x4001, child_base=3),
    "typedef class over another group's": chain(ancestor=0x8005),
    "typedef array parameter": with_array_parameter(),
}
BODY, COUNTS = classbody(overrides=[(3, 0, 0x8001)], events=[(7, 0)],
                         fields=2, indattr=1)

# (what, section kind, bytes, class-body counts, expected message part)
BROKEN = [
    ("property name outside the pool", "prp", prp(pairs=[(900, b"1")]), None,
     "class 3: pair 0 name: name offset 900"),
    ("property entry counting two classes", "prp", prp(class_count=2), None,
     "2 bytes needed"),
    ("pool one byte short", "conpool", GOOD["conpool"][:-1], None,
     f"mapping: {8 * len(sample_pool().mapping)} bytes needed"),
    ("pool one byte extra", "conpool", GOOD["conpool"] + b"\0", None,
     "1 byte left over"),
    ("misaligned double", "conpool",
     pool_with(4, 1, b"\0" * 8, 4, at=4), None, "not aligned to 8"),
    ("mapping entry beyond the data", "conpool",
     pool_with(2, 1, b"\0" * 4, 4, at=4000), None, "lies beyond the data"),
    ("items running past the data", "conpool",
     pool_with(2, 9, b"\0" * 4, 4), None, "beyond the data"),
    ("unknown mapping type", "conpool", pool_with(22, 1, b"\0" * 4, 4), None,
     "unknown mapping type 22"),
    ("text listed as mapped", "conpool", pool_with(0, 1, b"x\0", 1), None,
     "unknown mapping type 0"),
    ("array definition with more dimensions than data", "conpool",
     pool_with(8, 1, struct.pack("<HHII", 3, 0, 1, 5), 4), None,
     "beyond the data"),
    ("array image with more items than data", "conpool",
     pool_with(19, 1, struct.pack("<HHHHIHH", 0, 0, 0, 0, 9, 0, 0)
               + b"\0" * 16 + b"\0" * 8, 4), None, "beyond the data"),
    ("array image header cut off", "conpool",
     pool_with(19, 1, b"\0" * 8, 4), None, "lies beyond the data"),
    ("no blank text at offset 0", "conpool",
     pool_with_offset_zero(b"abcdefg"), None, "seven blanks"),
    ("mapping length not a multiple of 8", "conpool",
     replace(sample_pool().stored(), 4,
             struct.pack("<I", 8 * len(sample_pool().mapping) - 1))[:-1],
     None, "not a multiple of 8"),
    ("current mapping read as intermediate", "conpool_chg",
     GOOD["conpool"], None, "mapping entry 0"),
    ("old pool one byte short", "conpool_old", GOOD["conpool_old"][:-1],
     None, "data:"),
    ("lookup length not a multiple of 20", "lookup",
     struct.pack("<H", 30) + b"\0" * 30, None, "not a multiple of 20"),
    ("lookup one entry missing", "lookup", GOOD["lookup"][:-20], None,
     "needed"),
    ("name offset outside the pool", "looksym",
     looksym(["alpha"], entries=[entry(8), entry(64)]), None,
     "entry 1: name offset 64 lies outside"),
    ("name without its NUL", "looksym",
     struct.pack("<HHH", 16, 50, 11)
     + struct.pack("<II", 11, 0) + BLANKS + b"abc" + lookup([entry(8)]),
     None, "not NUL-terminated"),
    ("global symbol of kind 3", "glbsym",
     glbsym([(8, 1, 0xC000, 3, 0x0B)]), None, "kind 3"),
    ("global symbol count too high", "glbsym",
     GOOD["glbsym"][:-12], None, "entry 1"),
    ("current symbols read as old", "glbsym_old", GOOD["glbsym"], None,
     "left over"),
    ("routine in-use word 2", "routlist",
     routlist([(2, 0, b"")]), None, "in-use word 2"),
    ("free routine followed by a body", "routlist",
     routlist([(0, 0, routine_body())]), None, "left over"),
    ("routine without its constant pool", "routlist",
     GOOD["routlist"][:-8], None, "routine 0 / constant pool"),
    ("lines without code", "pcode", pcode([], [(1, 0)]), None,
     "without code"),
    ("odd code length", "pcode", pcode([1, 2], [], code_len=3)[:-1], None,
     "16-bit words"),
    ("line table out of pc order", "pcode",
     pcode([1, 2, 3], [(1, 4), (2, 2)]), None, "below the previous"),
    ("line pc beyond the code", "pcode", pcode([1], [(1, 4)]), None,
     "beyond the code"),
    ("prototype list one byte short", "protolist", GOOD["protolist"][:-1],
     None, "not a multiple of 44"),
    ("class body with one field too many", "classbody", BODY,
     [1, 1, 3, 1, 2], "needed"),
    ("class body with one prototype too few", "classbody", BODY,
     [1, 1, 2, 1, 1], "left over"),
    ("event map out of order", "classbody",
     classbody(events=[(21, 0), (7, 1)])[0], [0, 2, 1, 0, 2], "not sorted"),
    ("class headers not matching the classes", "typedef",
     replace(GOOD["typedef"], 2, struct.pack("<H", 3)), None,
     "class descriptors"),
    ("in-use class without its body", "typedef",
     typedef([(record(0), b"", class_header(COUNTS))]), None, "needed"),
    ("deleted class with a body", "typedef",
     typedef([(record(0, in_use=False), BODY, class_header(COUNTS))]),
     None, "left over"),
    ("unknown descriptor kind", "typedef",
     typedef([(record(3), b"", None)]), None, "unknown descriptor kind 3"),
    ("enumeration with one value too many", "typedef",
     typedef([(record(1, word4=3), b"\0" * 16, None)]), None, "needed"),
    ("group stamp too old", "group", group(stamp=0x00030091), None,
     "below 0x00030092"),
    ("group refused by its prefix flags", "group", group(prefix_flags=1),
     None, "prefix flags bit 0"),
    ("group name outside the pool", "group", group(name=500), None,
     "group header: name offset 500"),
    ("global symbol name outside the group's pool", "group",
     group(symbols=[(300, 0xFFFF, 2, 0, 8)]), None, "global symbol 0"),
    ("window group whose prefix names no system class", "group",
     group(system_class=0), None,
     "prefix names system class 0, the main class descends from 16496"),
    ("event with a routine not marked as implemented", "protolist",
     prototype(code_index=3, flags=0x100), None,
     "prototype 0: an event with routine 3 has flags2 bit 1 clear"),
    ("class header counting no event with a script", "typedef",
     typedef([(record(0), classbody(proto_fields={0: SCRIPTED_EVENT})[0],
               class_header(classbody()[1]))]),
     None, "counts 0 events with a script, the prototypes 1"),
    ("override count 0 although a prototype records a slot", "classbody",
     classbody(proto_fields={1: {"slot": 4}})[0], [0, 0, 1, 0, 2],
     "prototype 1 records slot 4, but no override names it"),
    ("override naming a slot its prototype does not record", "classbody",
     classbody(overrides=[(3, 0, 0x8001)],
               proto_fields={0: {"slot": 5}})[0], [1, 0, 1, 0, 2],
     "override 0: slot 3, but prototype 0 records slot 5"),
    ("class body with fewer fields than its field table gives a slot",
     "classbody", classbody(fields=1, field_entries=[0, 0, 0x0008])[0],
     [0, 0, 1, 0, 2], "1 instance fields, but the class's own field table "
     "gives 2 a slot"),
    ("class header without its inherited fields", "typedef",
     chain(child_fields=1, child_slots=[0, 0]), None,
     "counts 3 instance fields, the ancestry 2 and the class's own field "
     "table 2"),
    ("class without ancestor counting a field it does not have", "typedef",
     typedef([(record(0), classbody(fields=2, field_entries=[0, 0x0002])[0],
               class_header(classbody(fields=2)[1]))]), None,
     "counts 2 instance fields, the ancestry 0 and the class's own field "
     "table 1"),
    ("base field count 0 of a class without ancestor", "typedef",
     typedef([(record(0), BODY, class_header(COUNTS, base=0))]), None,
     "base field count 0, but the class has 2 instance fields"),
    ("system class's base field count its ancestor's", "typedef",
     chain(ancestor=0x4001, child_id=0x4002, parent_id=0x4001), None,
     "base field count 2, but the class has 3 instance fields"),
    ("application class's base field count not its ancestor's", "typedef",
     chain(child_base=3), None, "base field count 3, the ancestor's 2"),
    ("base field count above the fields over another group's class",
     "typedef", chain(ancestor=0x8005, child_base=4), None,
     "base field count 4 above the 3 instance fields"),
    ("array parameter without its definition", "typedef",
     with_array_parameter("none"), None,
     "prototype 0: array parameter 0 names no array definition of the name "
     "pool (offset 65535)"),
    ("array parameter naming a text", "typedef",
     with_array_parameter("text"), None,
     "array parameter 0 names no array definition"),
    ("overrides out of slot order", "classbody",
     classbody(overrides=[(6, 1, 0x8001), (2, 0, 0x8001)])[0],
     [2, 0, 1, 0, 2], "not in slot order"),
]


class GoodSections(unittest.TestCase):
    def test_every_kind_reads_cleanly(self):
        for name, data in GOOD.items():
            with self.subTest(name):
                kind = name.split()[0]
                self.assertEqual(grpcheck.check(data, kind), [])

    def test_property_pairs_listed_in_stored_order(self):
        self.assertEqual(grpcheck.read_prp(grpcheck.Reader(prp())), [
            ("class 3", b"a", b"1"), ("class 3", b"a", b"2"),
            ("class 3 routine 4", b"r", b"x"),
            ("class 3 routine 4 arg 2", b"g", b""),
            ("class 3 field 7", b"f", b"v")])

    def test_class_body_with_its_counts(self):
        self.assertEqual(grpcheck.check(BODY, "classbody", COUNTS), [])

    def test_empty_parts(self):
        cases = [("conpool", struct.pack("<II", 0, 0)),
                 ("lookup", struct.pack("<H", 0)),
                 ("glbsym", struct.pack("<H", 0)),
                 ("routlist", struct.pack("<H", 0)),
                 ("pcode", pcode()),
                 ("protolist", b""),
                 ("typedef", typedef([]))]
        for kind, data in cases:
            with self.subTest(kind=kind):
                self.assertEqual(grpcheck.check(data, kind), [])

    def test_zero_count_array_image_at_the_end(self):
        self.assertEqual(grpcheck.check(pool_with(19, 0, b"", 4),
                                        "conpool"), [])

    def test_bit_31_of_a_mapped_offset_is_ignored(self):
        pool = sample_pool()
        offset, kind, count = pool.mapping[0]
        pool.mapping[0] = (offset | 0x80000000, kind, count)
        self.assertEqual(grpcheck.check(pool.stored(), "conpool"), [])


class BrokenSections(unittest.TestCase):
    def test_each_fault_is_reported(self):
        for what, kind, data, counts, expected in BROKEN:
            with self.subTest(what):
                problems = grpcheck.check(data, kind, counts)
                self.assertTrue(problems, "no problem reported")
                self.assertTrue(any(expected in p for p in problems),
                                f"{expected!r} not in {problems}")

    def test_every_truncation_of_a_group_fails(self):
        data = GOOD["group"]
        for length in range(len(data)):
            with self.subTest(length=length):
                self.assertTrue(grpcheck.check(data[:length], "group"))

    def test_problems_name_where_they_are(self):
        bad = pcode([1], [(1, 4)])
        data = routlist([(1, 0, bad + looksym() + Pool().stored())])
        self.assertEqual(grpcheck.check(data, "routlist"), [
            "routine list / routine 0 / p-code block: line entry 0: pc 4 "
            "lies beyond the code (2 bytes)"])


class CommandLine(unittest.TestCase):
    def run_checker(self, data, *args):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "section.bin")
            with open(path, "wb") as f:
                f.write(data)
            return subprocess.run([sys.executable, CHECKER, *args, path],
                                  capture_output=True, text=True)

    def test_sound_section_exits_0(self):
        done = self.run_checker(BODY, "--section", "classbody", "--counts",
                                ",".join(map(str, COUNTS)))
        self.assertEqual((done.returncode, done.stdout, done.stderr),
                         (0, "ok\n", ""))

    def test_damaged_section_exits_1_with_one_line_per_problem(self):
        data = glbsym([(8, 1, 0, 0, 3), (8, 1, 0, 0, 7)]) + b"\0"
        done = self.run_checker(data, "--section", "glbsym")
        self.assertEqual(done.returncode, 1)
        lines = done.stderr.splitlines()
        self.assertEqual(len(lines), 3, done.stderr)
        self.assertIn("entry 0: kind 3", lines[0])
        self.assertIn("entry 1: kind 7", lines[1])
        self.assertIn("1 byte left over", lines[2])

    def test_wrong_arguments(self):
        for args in (["--section", "classbody"],
                     ["--section", "classbody", "--counts", "1,2,3"],
                     ["--section", "nosuchkind"]):
            with self.subTest(args=args):
                done = self.run_checker(b"", *args)
                self.assertEqual(done.returncode, 2, done.stderr)

    def test_missing_file(self):
        done = subprocess.run([sys.executable, CHECKER, "--section", "pcode",
                               "/nonexistent/section.bin"],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("cannot read", done.stderr)


if __name__ == "__main__":
    unittest.main()
