#!/usr/bin/env python3
"""Independent reader of the stored sections of a compiled class group.

Usage: grpcheck.py --section KIND [--counts O,E,F,I,P] FILE

FILE holds exactly the bytes of one stored section of the kind given:
conpool, conpool_chg, conpool_old, lookup, looksym, glbsym, glbsym_old,
routlist, pcode, protolist, typedef, classbody (which needs the counts of
its class header: overrides, event-map pairs, instance fields,
indirect-attribute records, prototypes), group (a whole compiled group
entry) or prp (a group's property entry; --list prints its pairs). The section is read as the object manager reads it; every length,
count and nested section must add up to exactly the bytes of the file, and
the records must hold together (see README.md). Prints "ok" and exits 0 when
they do; otherwise prints one line per problem on stderr and exits 1.
"""

import argparse
import collections
import contextlib
import struct
import sys

BLANK_TEXT = b"       \0"        # what offset 0 of a current-form pool holds
OFFSET_MASK = 0x7FFFFFFF         # bit 31 of a stored offset is no part of it
LOOKUP_ENTRY = 20
VALUE_ITEM = 8
PROTOTYPE = 44
TYPE_RECORD = 16
CLASS_HEADER = 32
FULL_READ_STAMP = 0x00030092
NO_SLOT = 0xFFFF                 # a prototype's slot or code index: none
NO_CLASS = 0xC000                # a global class symbol's system class: none
PROTO_EVENT = 0x0100             # prototype flags: an event
PROTO2_SCRIPTED = 0x0002         # prototype flags2: the class implements it

# Mapping types of a constant pool: alignment of their items in the data and
# the size of one element (None: the size is read from the item itself).
MAPPING_ALIGN = {1: 2, 2: 4, 3: 4, 4: 8, 5: 4, 6: 4, 7: 4, 8: 4, 9: 4,
                 10: 2, 11: 2, 12: 4, 13: 4, 14: 2, 15: 4, 16: 4, 17: 4,
                 18: 4, 19: 4, 20: 4, 21: 4}
MAPPING_SIZE = {1: 2, 2: 4, 3: 4, 4: 8, 5: 16, 6: 12, 7: 12, 8: None,
                9: 56, 10: 2, 11: 6, 12: 8, 13: 8, 14: 4, 15: 8, 16: 8,
                17: 16, 18: 8, 19: None, 20: 4, 21: 8}

# class, enumeration, initialisation source, variable source, placeholder
DESCRIPTOR_KINDS = {0, 1, 2, 4, 5}


class Broken(Exception):
    """The section cannot be read any further."""


class Reader:
    """Takes the bytes of a section in order and collects the problems found.
    `part` names the nested section being read, for the messages."""

    def __init__(self, data):
        self.data, self.pos, self.problems, self.where = data, 0, [], []

    @contextlib.contextmanager
    def part(self, name):
        # a section that breaks keeps its place in the label
        self.where.append(name)
        yield
        self.where.pop()

    def label(self):
        return " / ".join(self.where)

    def fail(self, message):
        label = self.label()
        self.problems.append(f"{label}: {message}" if label else message)

    def take(self, length, what):
        if length > len(self.data) - self.pos:
            raise Broken(f"{what}: {length} bytes needed at offset "
                         f"{self.pos}, only {len(self.data) - self.pos} left")
        chunk = self.data[self.pos:self.pos + length]
        self.pos += length
        return chunk

    def u16(self, what):
        return struct.unpack("<H", self.take(2, what))[0]

    def u32(self, what):
        return struct.unpack("<I", self.take(4, what))[0]


def u16_at(buf, pos):
    return struct.unpack_from("<H", buf, pos)[0]


def u32_at(buf, pos):
    return struct.unpack_from("<I", buf, pos)[0]


def text_at(r, pool, offset, what):
    """Checks that a name offset names NUL-terminated text of the pool."""
    start = offset & OFFSET_MASK
    if start >= len(pool):
        r.fail(f"{what}: name offset {start} lies outside the name pool "
               f"({len(pool)} bytes)")
    elif pool.find(b"\0", start) < 0:
        r.fail(f"{what}: name at offset {start} is not NUL-terminated "
               f"within the name pool")


# Constant pools

def mapped_item_size(data, kind, offset, count):
    """Bytes taken by the items of one mapping entry, or None when even the
    item's own header lies beyond the data."""
    size = MAPPING_SIZE[kind]
    if size is not None:
        return size * count
    if kind == 8:                # array definition: dims in bits 0-13
        if offset + 4 > len(data):
            return None
        return 4 + 8 * (u16_at(data, offset) & 0x3FFF)
    if count == 0:               # type 19: an array image only when counted
        return 0
    if offset + 16 > len(data):
        return None
    items, dims = u32_at(data, offset + 8), u16_at(data, offset + 14)
    return 32 + 8 * dims + VALUE_ITEM * items


def check_mapping(r, data, entries):
    """entries: (offset, type, count) of each mapping entry, in order."""
    for index, (offset, kind, count) in enumerate(entries):
        what = f"mapping entry {index} (type {kind}, offset {offset})"
        if kind not in MAPPING_ALIGN:
            r.fail(f"{what}: unknown mapping type {kind}")
            continue
        offset &= OFFSET_MASK
        if offset % MAPPING_ALIGN[kind]:
            r.fail(f"{what}: offset is not aligned to "
                   f"{MAPPING_ALIGN[kind]} bytes")
        size = mapped_item_size(data, kind, offset, count)
        if size is None or offset > len(data) or (
                offset == len(data) and size > 0):
            r.fail(f"{what}: offset lies beyond the data "
                   f"({len(data)} bytes)")
        elif offset + size > len(data):
            r.fail(f"{what}: {size} bytes of items end at {offset + size}, "
                   f"beyond the data ({len(data)} bytes)")


def read_pool_head(r):
    data_len = r.u32("data length")
    mapping_len = r.u32("mapping length")
    data = r.take(data_len, "data")
    if mapping_len % 8:
        r.fail(f"mapping length {mapping_len} is not a multiple of 8")
    return data, r.take(mapping_len, "mapping")


def read_conpool(r):
    """Current form: {u32 D, u32 M}, data, mapping entries {u32 offset,
    u16 type, u16 count}. Answers the data."""
    return read_conpool_mapped(r)[0]


def read_conpool_mapped(r):
    """As read_conpool; answers the data and the mapping entries (offset,
    type, count)."""
    with r.part("constant pool"):
        data, mapping = read_pool_head(r)
        if data and data[:8] != BLANK_TEXT:
            r.fail("offset 0 does not hold seven blanks and a NUL")
        entries = [struct.unpack_from("<IHH", mapping, i)
                   for i in range(0, len(mapping) - 7, 8)]
        check_mapping(r, data, entries)
    return data, entries


def read_conpool_chg(r):
    """Intermediate form: mapping entries stored as {u16 type, u32 offset,
    u16 count}."""
    with r.part("constant pool (intermediate form)"):
        data, mapping = read_pool_head(r)
        entries = [struct.unpack_from("<HIH", mapping, i)
                   for i in range(0, len(mapping) - 7, 8)]
        check_mapping(r, data, [(o, t, c) for t, o, c in entries])
    return data


def read_conpool_old(r):
    """Old form: u32 data length and the data, no mapping."""
    with r.part("constant pool (old form)"):
        return r.take(r.u32("data length"), "data")


# Lookup and symbol tables

def read_lookup(r, pool=None):
    """u16 L, then L / 20 lookup entries; names checked against the pool."""
    with r.part("lookup table"):
        length = r.u16("byte length")
        if length % LOOKUP_ENTRY:
            r.fail(f"byte length {length} is not a multiple of "
                   f"{LOOKUP_ENTRY}")
        body = r.take(length, "entries")
        entries = [body[i:i + LOOKUP_ENTRY]
                   for i in range(0, length - LOOKUP_ENTRY + 1, LOOKUP_ENTRY)]
        if pool is not None:
            for index, entry in enumerate(entries):
                text_at(r, pool, u32_at(entry, 8), f"entry {index}")
    return entries


def read_looksym(r, name="lookup symbol table"):
    """{u16 grow count, u16 initial pool size, u16 bucket count}, the name
    pool, the lookup table. Answers the lookup entries."""
    with r.part(name):
        r.take(6, "header")
        return read_lookup(r, read_conpool(r))


# Global symbol tables

def read_glbsym(r, entry_size=12, form="global symbol table"):
    """u16 count, then count entries. Answers (name offset, word 6, flags)
    of each entry."""
    with r.part(form):
        count = r.u16("entry count")
        entries = []
        for index in range(count):
            entry = r.take(entry_size, f"entry {index}")
            if entry_size == 12:
                name, word6, flags = (u32_at(entry, 0), u16_at(entry, 6),
                                      u16_at(entry, 10))
            else:
                name, word6, flags = (u16_at(entry, 0), u16_at(entry, 4),
                                      u16_at(entry, 8))
            entries.append((name, word6, flags))
            if flags & 7 > 2:
                r.fail(f"entry {index}: kind {flags & 7} is neither "
                       f"variable, class nor function")
    return entries


def read_glbsym_old(r):
    return read_glbsym(r, 10, "global symbol table (old form)")


# Code and routines

def read_pcode(r):
    """{u16 code length L, u16 line count N, u16 max stack}, L bytes of code,
    and N line entries {u16 line, u16 pc} only when L is not 0."""
    with r.part("p-code block"):
        code_len = r.u16("code length")
        lines = r.u16("line count")
        r.u16("max stack")
        if code_len == 0:
            if lines:
                r.fail(f"line count {lines} without code: its line table "
                       f"is not read back")
            return
        if code_len % 2:
            r.fail(f"code length {code_len} is not a whole number of "
                   f"16-bit words")
        r.take(code_len, "code")
        table = r.take(4 * lines, "line table")
        last = 0
        for index in range(lines):
            pc = u16_at(table, 4 * index + 2)
            if pc < last:
                r.fail(f"line entry {index}: pc {pc} is below the previous "
                       f"entry's {last}")
            if pc > code_len:
                r.fail(f"line entry {index}: pc {pc} lies beyond the code "
                       f"({code_len} bytes)")
            last = max(last, pc)


def read_routlist(r):
    """u16 N, N routine headers {u16 in-use, u16 prototype index}, then for
    each routine in use its p-code block, local variables and constants."""
    with r.part("routine list"):
        count = r.u16("routine count")
        headers = r.take(4 * count, "routine headers")
        for index in range(count):
            in_use = u16_at(headers, 4 * index)
            if in_use > 1:
                r.fail(f"routine {index}: in-use word {in_use} is neither "
                       f"0 nor 1")
            if in_use != 1:
                continue
            with r.part(f"routine {index}"):
                read_pcode(r)
                read_looksym(r, "local variables")
                read_conpool(r)


Prototype = collections.namedtuple(
    "Prototype", "slot event flags2 params count")


def read_protolist(r, count=None):
    """count prototype records of 44 bytes; without a count (a section of its
    own) the whole section must be made of them. An event that has a
    routine is one the class implements (flags2 bit 1). Answers a
    Prototype (slot, event flag, flags2, offset of its parameter
    descriptors and their count) for each record."""
    with r.part("prototype list"):
        if count is None:
            remaining = len(r.data) - r.pos
            if remaining % PROTOTYPE:
                r.fail(f"length {remaining} is not a multiple of "
                       f"{PROTOTYPE}")
            count = remaining // PROTOTYPE
        records = r.take(PROTOTYPE * count, f"{count} prototypes")
        protos = []
        for index in range(count):
            at = PROTOTYPE * index
            slot, code = u16_at(records, at + 20), u16_at(records, at + 24)
            event = u16_at(records, at + 30) & PROTO_EVENT
            flags2 = u16_at(records, at + 34)
            if event and code != NO_SLOT and not flags2 & PROTO2_SCRIPTED:
                r.fail(f"prototype {index}: an event with routine {code} "
                       f"has flags2 bit 1 clear")
            protos.append(Prototype(slot, event, flags2,
                                    u32_at(records, at + 8),
                                    u16_at(records, at + 30) & 0xFF))
    return protos


# Types and classes

def check_overrides(r, triples, records):
    """The overrides are the slots the class fills with its own prototypes,
    in slot order: one for each prototype that records a slot."""
    slots = [slot for slot, _ in triples]
    if slots != sorted(slots):
        r.fail("virtual-table overrides are not in slot order")
    for index, (slot, proto) in enumerate(triples):
        if proto >= len(records):
            r.fail(f"override {index}: prototype {proto} beyond the "
                   f"{len(records)} prototypes")
        elif records[proto][0] != slot:
            r.fail(f"override {index}: slot {slot}, but prototype {proto} "
                   f"records slot {records[proto][0]}")
    named = {proto for _, proto in triples}
    for index, proto in enumerate(records):
        slot = proto.slot
        if slot != NO_SLOT and index not in named:
            r.fail(f"prototype {index} records slot {slot}, but no "
                   f"override names it")


Body = collections.namedtuple("Body", "protos slot_fields")


def slot_fields(entries):
    """The fields of a field table that take a slot of the instance image:
    entries in use (value flags bit 8) whose attributes have bits 1-3
    clear."""
    return sum(1 for e in entries
               if u16_at(e, 16) & 0x0100 and not u16_at(e, 0) & 0x000E)


def read_classbody(r, overrides, eventmap, fields, indattr, protos):
    """Answers the Body: each prototype, and the number of the class's own
    fields that take a slot of the instance image."""
    with r.part("class body"):
        read_routlist(r)
        table = r.take(6 * overrides, f"{overrides} virtual-table overrides")
        triples = [(u16_at(table, 6 * i), u16_at(table, 6 * i + 2))
                   for i in range(overrides)]
        pairs = r.take(4 * eventmap, f"{eventmap} event-map pairs")
        tokens = [u16_at(pairs, 4 * i) for i in range(eventmap)]
        if tokens != sorted(tokens):
            r.fail("event map is not sorted by event token")
        read_looksym(r, "routine names")
        own = slot_fields(read_looksym(r, "fields"))
        if fields < own:
            r.fail(f"{fields} instance fields, but the class's own field "
                   f"table gives {own} a slot")
        r.take(VALUE_ITEM * fields, f"{fields} initial instance values")
        r.take(16 * indattr, f"{indattr} indirect-attribute records")
        records = read_protolist(r, protos) if protos else []
        check_overrides(r, triples, records)
    return Body(records, own)


def header_counts(header):
    """The class-body counts of a 32-byte class header: overrides, event-map
    pairs, instance fields, indirect-attribute records, prototypes."""
    return (u16_at(header, 24), u16_at(header, 22), u16_at(header, 28),
            u16_at(header, 26), u16_at(header, 4))


class Pools:
    """The type table's prototype name pool (data and mapping) and its
    prototype argument pool (data)."""

    def __init__(self, names, mapping, args):
        self.names, self.args = names, args
        self.definitions = {offset & OFFSET_MASK
                            for offset, kind, _ in mapping if kind == 8}


def check_array_params(r, pools, index, proto):
    """Each array parameter's descriptor (12 bytes in the argument pool:
    name, array definition, type, flags with bit 0 the array flag) names an
    array definition listed in the prototype name pool."""
    if not proto.count:
        return
    start = proto.params & OFFSET_MASK
    if start + 12 * proto.count > len(pools.args):
        r.fail(f"prototype {index}: {proto.count} parameter descriptors at "
               f"{start} lie beyond the argument pool "
               f"({len(pools.args)} bytes)")
        return
    for k in range(proto.count):
        at = start + 12 * k
        if not u16_at(pools.args, at + 10) & 1:
            continue
        definition = u32_at(pools.args, at + 4) & OFFSET_MASK
        if definition not in pools.definitions:
            r.fail(f"prototype {index}: array parameter {k} names no array "
                   f"definition of the name pool (offset {definition})")


Klass = collections.namedtuple("Klass", "class_id header slot_fields")


def check_field_counts(r, classes):
    """A class header's instance field count (bytes 28-29) is its
    ancestor's count plus the class's own fields that take a slot; its base
    field count (bytes 30-31) is the field count for a system class or a
    class without ancestor, else its ancestor's base field count. An
    ancestor outside the table (another group's class) bounds them only."""
    by_id = {k.class_id: k for k in classes.values()}
    for index, k in classes.items():
        ancestor = u16_at(k.header, 0)
        fields, base = u16_at(k.header, 28), u16_at(k.header, 30)
        known = by_id.get(ancestor)
        with r.part(f"descriptor {index}"):
            if ancestor == NO_CLASS or known:
                inherited = u16_at(known.header, 28) if known else 0
                if fields != inherited + k.slot_fields:
                    r.fail(f"class header counts {fields} instance fields, "
                           f"the ancestry {inherited} and the class's own "
                           f"field table {k.slot_fields}")
            if ancestor == NO_CLASS or k.class_id & 0xC000 == 0x4000:
                if base != fields:
                    r.fail(f"base field count {base}, but the class has "
                           f"{fields} instance fields")
            elif known:
                if base != u16_at(known.header, 30):
                    r.fail(f"base field count {base}, the ancestor's "
                           f"{u16_at(known.header, 30)}")
            elif base > fields:
                r.fail(f"base field count {base} above the {fields} instance "
                       f"fields")


def read_typedef(r):
    with r.part("type table"):
        count = r.u16("descriptor count")
        header_count = r.u16("class header count")
        names, mapping = read_conpool_mapped(r)   # prototype names
        pools = Pools(names, mapping, read_conpool(r))  # and arguments
        read_looksym(r, "class table")
        read_looksym(r, "enumeration values")
        records = r.take(TYPE_RECORD * count, f"{count} descriptor records")
        headers = r.take(CLASS_HEADER * header_count,
                         f"{header_count} class headers")
        flags = [u16_at(records, TYPE_RECORD * i) for i in range(count)]
        kinds = [(f >> 1) & 7 for f in flags]
        classes = kinds.count(0)
        if classes != header_count:
            r.fail(f"{header_count} class headers for {classes} class "
                   f"descriptors")
        rank = 0                              # header of the next class
        classes = {}
        for index in range(count):
            kind, in_use = kinds[index], flags[index] & 1
            if kind not in DESCRIPTOR_KINDS:
                r.fail(f"descriptor {index}: unknown descriptor kind {kind}")
            if kind == 0:
                rank += 1
            if not in_use:
                continue
            with r.part(f"descriptor {index}"):
                if kind == 0:
                    if rank > header_count:
                        raise Broken("class body without a class header")
                    header = headers[CLASS_HEADER * (rank - 1):
                                     CLASS_HEADER * rank]
                    body = read_classbody(r, *header_counts(header))
                    scripted = sum(1 for p in body.protos
                                   if p.event and p.flags2 & PROTO2_SCRIPTED)
                    if u16_at(header, 10) != scripted:
                        r.fail(f"class header counts {u16_at(header, 10)} "
                               f"events with a script, the prototypes "
                               f"{scripted}")
                    for k, proto in enumerate(body.protos):
                        check_array_params(r, pools, k, proto)
                    classes[index] = Klass(
                        u16_at(records, TYPE_RECORD * index + 2), header,
                        body.slot_fields)
                elif kind == 1:
                    values = u16_at(records, TYPE_RECORD * index + 4)
                    r.take(8 * values, f"{values} enumeration values")
        check_field_counts(r, classes)


# Group entries

def pool_text(pool, offset):
    """The NUL-terminated text at the offset of the pool, or None."""
    start = offset & OFFSET_MASK
    end = pool.find(b"\0", start) if start < len(pool) else -1
    return pool[start:end] if end >= 0 else None


def check_system_class(r, system_class, pool, group_name, symbols):
    """The prefix names the system class from which the group's main class
    descends: the class the group declares under its own name records it
    in its global symbol (word 6)."""
    name = pool_text(pool, group_name)
    for symbol, word6, flags in symbols:
        is_class_decl = flags & 7 == 1 and (flags >> 3) & 3 == 1
        if (is_class_decl and name is not None and word6 != NO_CLASS
                and pool_text(pool, symbol) == name):
            if system_class != word6:
                r.fail(f"prefix names system class {system_class}, the "
                       f"main class descends from {word6}")
            return


def read_group(r):
    with r.part("group entry"):
        stamp = r.u32("format stamp")
        system_class = r.u16("system class id")
        prefix_flags = r.u16("prefix flags")
        if stamp < FULL_READ_STAMP:
            raise Broken(f"format stamp 0x{stamp:08X} is below "
                         f"0x{FULL_READ_STAMP:08X}: not a current group")
        if prefix_flags & 1:
            r.fail("prefix flags bit 0 is set: the group is refused")
        header = r.take(16, "group header")
        symbols = read_glbsym(r)
        pool = read_conpool(r)
        text_at(r, pool, u32_at(header, 0), "group header")
        for index, (name, _, _) in enumerate(symbols):
            text_at(r, pool, name, f"global symbol {index}")
        check_system_class(r, system_class, pool, u32_at(header, 0), symbols)
        read_looksym(r, "shared variables")
        read_typedef(r)


# Property entries

def read_property_set(r, pool, owner, pairs):
    """u32 pair count, then {u32 name offset, u32 value offset} pairs whose
    texts lie in the entry's constant pool."""
    with r.part(owner):
        for index in range(r.u32("pair count")):
            name, value = r.u32(f"pair {index} name"), r.u32(f"pair {index} value")
            text_at(r, pool, name, f"pair {index} name")
            text_at(r, pool, value, f"pair {index} value")
            pairs.append((owner, pool_text(pool, name), pool_text(pool, value)))


def read_prp(r, pairs=None):
    """Constant pool, u32 class count, per class: u16 class id, its set,
    u32 routine count and per routine {u16 vtable id, set, u32 argument
    count, per argument {u32 argument id, set}}, u32 field count and per
    field {u32 field id, set}. Answers the pairs as (owner, name, value)."""
    pairs = [] if pairs is None else pairs
    with r.part("property entry"):
        pool = read_conpool(r)
        for _ in range(r.u32("class count")):
            cls = f"class {r.u16('class id')}"
            read_property_set(r, pool, cls, pairs)
            for _ in range(r.u32(f"{cls} routine count")):
                routine = f"{cls} routine {r.u16('vtable id')}"
                read_property_set(r, pool, routine, pairs)
                for _ in range(r.u32(f"{routine} argument count")):
                    read_property_set(r, pool, f"{routine} arg {r.u32('argument id')}", pairs)
            for _ in range(r.u32(f"{cls} field count")):
                read_property_set(r, pool, f"{cls} field {r.u32('field id')}", pairs)
    return pairs


READERS = {
    "conpool": read_conpool, "conpool_chg": read_conpool_chg,
    "conpool_old": read_conpool_old, "lookup": read_lookup,
    "looksym": read_looksym, "glbsym": read_glbsym,
    "glbsym_old": read_glbsym_old, "routlist": read_routlist,
    "pcode": read_pcode, "protolist": read_protolist,
    "typedef": read_typedef, "group": read_group, "prp": read_prp,
}
KINDS = sorted(READERS) + ["classbody"]


def check(data, kind, counts=None):
    """The problems of one stored section, as a list of messages."""
    r = Reader(data)
    if kind == "classbody":
        def reader(r):
            read_classbody(r, *counts)
    else:
        reader = READERS[kind]
    try:
        reader(r)
    except Broken as error:
        r.fail(str(error))
        return r.problems
    if r.pos != len(data):
        extra = len(data) - r.pos
        r.problems.append(f"{kind}: {extra} byte{'s' * (extra != 1)} left "
                          f"over behind offset {r.pos}")
    return r.problems


def parse_counts(text):
    parts = text.split(",")
    if len(parts) != 5 or not all(p.strip().isdigit() for p in parts):
        raise argparse.ArgumentTypeError(
            "five counts expected: overrides,eventmap,fields,indattr,protos")
    return [int(p) for p in parts]


def main(argv):
    parser = argparse.ArgumentParser(
        description="Checks one stored section of a compiled class group.")
    parser.add_argument("--section", required=True, choices=KINDS)
    parser.add_argument("--counts", type=parse_counts,
                        help="class header counts of a classbody: "
                             "overrides,eventmap,fields,indattr,protos")
    parser.add_argument("--list", action="store_true",
                        help="prp: print each pair as 'owner: name = value'")
    parser.add_argument("file")
    args = parser.parse_args(argv)
    if args.section == "classbody" and args.counts is None:
        parser.error("--section classbody needs --counts")
    try:
        with open(args.file, "rb") as f:
            data = f.read()
    except OSError as error:
        print(f"cannot read {args.file}: {error.strerror}", file=sys.stderr)
        return 1
    problems = check(data, args.section, args.counts)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    if args.list and args.section == "prp":
        for owner, name, value in read_prp(Reader(data)):
            sys.stdout.buffer.write(owner.encode() + b": " + name + b" = " + value + b"\n")
        sys.stdout.flush()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
