#!/usr/bin/env python3
"""Independent checker of compiled library files.

Usage: libcheck.py <library file> [--list]
       libcheck.py <library file> <library file>...

Reads a library (a file of its own, or carried behind an executable and
found through the trailer block at the end of the file), checks its blocks,
free-space bitmaps, directory tree and data chains, and prints "ok" (or,
with --list, the entries in tree order) and exits 0 when it is sound;
otherwise prints one line per problem and exits 1.
"""

import os
import re
import struct
import sys
import zlib

BLOCK = 512
MAP_BLOCKS = 4032          # blocks covered by one free-space block
DATA_ROOM = 502            # data bytes in one data block
HEADER_MAGIC = b"HDR*"
FREE_MAGIC = b"FRE*"
NODE_MAGIC = b"NOD*"
ENTRY_MAGIC = b"ENT*"
DATA_MAGIC = b"DAT*"
TRAILER_MAGIC = b"TRL*"
PRODUCT = b"Korvanthemis"
ENTRY_VERSION = b"0600"
NODE_RECORDS = 32          # start of the record area in a node
RECORD_HEAD = 24           # entry record size without its name
LARGE_NODE_VERSIONS = {b"0200", b"0300", b"0301", b"0400", b"0500",
                       b"0600", b"0700"}
JOURNAL_MAGIC = b"JNL*"
JOURNAL_HEAD = 20          # magic, start, creation time, count, CRC-32
JOURNAL_PAGE = 4 + BLOCK   # block offset and the block's committed bytes


def u16(buf, pos):
    return struct.unpack_from("<H", buf, pos)[0]


def u32(buf, pos):
    return struct.unpack_from("<I", buf, pos)[0]


LEAD_BYTES = re.compile(rb"[\x81-\x9f\xe0-\xfc]")


def is_lead_byte(c):
    return 0x81 <= c <= 0x9F or 0xE0 <= c <= 0xFC


def mbs_chars(name):
    """The characters of a CP932 name as numbers: a double-byte character
    counts as lead * 256 + trail, so names order as the multibyte string
    comparison orders them."""
    if not LEAD_BYTES.search(name):     # single-byte characters only
        return list(name)
    chars, i = [], 0
    while i < len(name):
        if is_lead_byte(name[i]) and i + 1 < len(name):
            chars.append(name[i] << 8 | name[i + 1])
            i += 2
        else:
            chars.append(name[i])
            i += 1
    return chars


def has_upper(name):
    return any(c < 0x100 and 0x41 <= c <= 0x5A for c in mbs_chars(name))


def show(name):
    return name.decode("cp932", errors="backslashreplace")


def node_geometry(version):
    """(node size, record area size, lowest data offset from S)."""
    if version in LARGE_NODE_VERSIONS:
        return 3072, 3040, 4096
    return 1024, 992, 2048


class Scan:
    """What one check has learned about a library so far."""

    def __init__(self, data, start, end):
        self.data = data
        self.start = start
        self.end = end
        self.blocks = (end - start) // BLOCK
        self.low_limit = 0
        self.owner = {}       # block number -> description of its user
        self.problems = []
        self.entries = []     # (name, size without comment), tree order

    def problem(self, text):
        self.problems.append(text)

    def block(self, number):
        pos = self.start + (number - 1) * BLOCK
        return self.data[pos:pos + BLOCK]

    def locate(self, offset, count, what, lowest=True):
        """Block number of `count` blocks at absolute `offset`, or None
        (with a problem noted) when they cannot lie there."""
        rel = offset - self.start
        if rel < 0 or rel % BLOCK:
            self.problem(f"{what}: offset {offset:#x} is not on a block "
                         f"boundary of the library")
            return None
        if lowest and rel < self.low_limit:
            self.problem(f"{what}: offset {offset:#x} lies below the lowest "
                         f"data offset {self.start + self.low_limit:#x}")
            return None
        first = rel // BLOCK + 1
        if first + count - 1 > self.blocks:
            self.problem(f"{what}: offset {offset:#x} lies beyond the end "
                         f"of the library")
            return None
        return first

    def claim(self, first, count, what):
        for number in range(first, first + count):
            if number in self.owner:
                self.problem(f"block {number}: used twice "
                             f"({self.owner[number]} and {what})")
                return False
        for number in range(first, first + count):
            self.owner[number] = what
        return True


def find_library(data):
    """(start, end, problems) of the library inside the file's bytes."""
    if len(data) >= BLOCK and data[-BLOCK:-BLOCK + 4] == TRAILER_MAGIC:
        trailer = data[-BLOCK:]
        start, end = u32(trailer, 4), len(data) - BLOCK
        problems = []
        if any(trailer[8:]):
            problems.append("trailer: reserved bytes are not zero")
        if start >= end:
            problems.append(f"trailer: library offset {start:#x} lies "
                            f"beyond the start of the trailer")
        return start, end, problems
    return 0, len(data), []


def check_header(scan):
    """Checks the header block; returns the version text, or None when the
    file is no library at all."""
    if scan.end - scan.start < 2 * BLOCK:
        scan.problem("header: the library is shorter than two blocks")
        return None
    head = scan.block(1)
    if head[0:4] != HEADER_MAGIC:
        scan.problem("header: magic is not HDR*")
        return None
    if head[4:18] != PRODUCT.ljust(14, b"\0"):
        scan.problem("header: product name is not Korvanthemis")
        return None
    version = bytes(head[18:22])
    if not all(0x30 <= c <= 0x39 for c in version):
        scan.problem(f"header: version {version!r} is not four digits")
        return None
    if any(head[26:28]) or any(head[292:512]):
        scan.problem("header: reserved bytes are not zero")
    if 0 not in head[28:284]:
        scan.problem("header: library comment is not zero-terminated "
                     "within 256 bytes")
    # A library file of its own may end in part of a block that a write
    # extending it left when it broke off: the library ends at its last whole
    # block. A trailer is written only behind whole blocks.
    if (scan.end - scan.start) % BLOCK and scan.end != len(scan.data):
        scan.problem(f"library: length {scan.end - scan.start} is not a "
                     f"multiple of {BLOCK}")
    return version


def read_bitmaps(scan):
    """Follows the chain of free-space blocks; returns their bitmaps."""
    bitmaps, offset, number = [], scan.start + BLOCK, 1
    while offset:
        what = f"free-space block {number}"
        first = scan.locate(offset, 1, what, lowest=number > 1)
        if first is None or not scan.claim(first, 1, what):
            break
        block = scan.block(first)
        if block[0:4] != FREE_MAGIC:
            scan.problem(f"{what}: magic is not FRE*")
            break
        bitmaps.append(block[8:BLOCK])
        offset = u32(block, 4)
        number += 1
    return bitmaps


def read_chain(scan, offset, length, what):
    """Follows a data chain; checks its blocks and that it holds `length`
    bytes; returns the bytes it holds."""
    content, short = bytearray(), None
    if offset == 0 and length:
        scan.problem(f"{what}: length {length} but no data block")
    while offset:
        first = scan.locate(offset, 1, what)
        if first is None or not scan.claim(first, 1, what):
            return content
        block = scan.block(first)
        if block[0:4] != DATA_MAGIC:
            scan.problem(f"{what}: block {first} magic is not DAT*")
            return content
        used = u16(block, 8)
        if not 1 <= used <= DATA_ROOM:
            scan.problem(f"{what}: block {first} claims {used} bytes used")
            return content
        if short is not None:
            scan.problem(f"{what}: block {short} is not the last but holds "
                         f"fewer than {DATA_ROOM} bytes")
        short = first if used < DATA_ROOM else None
        if any(block[10 + used:]):
            scan.problem(f"{what}: block {first} has non-zero bytes behind "
                         f"its data")
        content += block[10:10 + used]
        offset = u32(block, 4)
    if len(content) != length:
        scan.problem(f"{what}: data chain holds {len(content)} bytes, "
                     f"recorded size is {length}")
    return content


def check_checkout_list(scan):
    head = scan.block(1)
    offset, length = u32(head, 284), u32(head, 288)
    if offset == 0:
        if length:
            scan.problem(f"check-out list: length {length} but no data block")
        return
    content = read_chain(scan, offset, length, "check-out list")
    if len(content) != length:
        return
    pos = 0
    while pos < length:
        for _ in range(3):     # other library, entry name, user name
            end = content.find(0, pos)
            if end < 0:
                scan.problem(f"check-out list: record at byte {pos} is "
                             f"cut short")
                return
            pos = end + 1
        if pos >= length:
            scan.problem("check-out list: last record has no status byte")
            return
        pos += 1


def parse_records(scan, node, area, what):
    """The entry records of a node: (position, name, record bytes) each,
    and whether they could all be read; checks their layout and the bytes
    behind the last one."""
    records, pos, limit = [], NODE_RECORDS, NODE_RECORDS + area
    while pos + RECORD_HEAD <= limit and node[pos:pos + 4] == ENTRY_MAGIC:
        name_len = u16(node, pos + 22)
        if name_len < 1 or pos + RECORD_HEAD + name_len > limit:
            scan.problem(f"{what}: record at {pos} has name length "
                         f"{name_len}")
            return records, False
        name = bytes(node[pos + RECORD_HEAD:pos + RECORD_HEAD + name_len])
        if name.find(0) != name_len - 1:
            scan.problem(f"{what}: record at {pos} has a name that is not "
                         f"zero-terminated at its length")
            return records, False
        records.append((pos, name[:-1], node[pos:pos + RECORD_HEAD]))
        pos += RECORD_HEAD + name_len
    if any(node[pos:]):
        scan.problem(f"{what}: bytes at {pos} are neither a record nor zero")
    return records, True


def check_record(scan, name, head, what):
    if head[4:8] != ENTRY_VERSION:
        scan.problem(f"{what}: version {bytes(head[4:8])!r} is not "
                     f"{ENTRY_VERSION.decode()}")
    if has_upper(name):
        scan.problem(f"{what}: name is not lower-case")
    first, length, comment = u32(head, 8), u32(head, 12), u16(head, 20)
    if comment > length or comment > 255:
        scan.problem(f"{what}: comment length {comment} does not fit "
                     f"(data length {length}, at most 255)")
    read_chain(scan, first, length, what)
    scan.entries.append((name, length - min(comment, length)))


def check_node(scan, offset, parent, low, high, geometry):
    """Checks one node; returns its (left, right) children with the name
    bounds that hold for each, or nothing when the node is unusable."""
    size, area, _ = geometry
    what = f"node at {offset:#x}"
    first = scan.locate(offset, size // BLOCK, what, lowest=parent != 0)
    if first is None or not scan.claim(first, size // BLOCK, what):
        return []
    pos = scan.start + (first - 1) * BLOCK
    node = scan.data[pos:pos + size]
    if node[0:4] != NODE_MAGIC:
        scan.problem(f"{what}: magic is not NOD*")
        return []
    left, up, right = u32(node, 4), u32(node, 8), u32(node, 12)
    if up != parent:
        scan.problem(f"{what}: parent link {up:#x}, expected {parent:#x}")
    if any(node[24:32]):
        scan.problem(f"{what}: reserved bytes are not zero")
    records, complete = parse_records(scan, node, area, what)
    for _, name, head in records:
        check_record(scan, name, head, f"entry '{show(name)}'")
    if not complete:
        # The node's own fields cannot be judged; its subtrees still can.
        return [(left, low, high), (right, low, high)]
    if u16(node, 20) != len(records):
        scan.problem(f"{what}: entry count {u16(node, 20)}, "
                     f"found {len(records)} records")
    taken = sum(RECORD_HEAD + len(name) + 1 for _, name, _ in records)
    if u16(node, 16) != area - taken:
        scan.problem(f"{what}: free bytes {u16(node, 16)}, "
                     f"expected {area - taken}")
    names = set()
    for _, name, _ in records:
        entry = f"entry '{show(name)}'"
        if name in names:
            scan.problem(f"{what}: {entry} appears twice")
        names.add(name)
        key = mbs_chars(name)
        if (low is not None and key <= low) or (high is not None
                                                and key >= high):
            scan.problem(f"{what}: {entry} is out of tree order")
    lowest = min(records, key=lambda r: mbs_chars(r[1]), default=None)
    highest = max(records, key=lambda r: mbs_chars(r[1]), default=None)
    for field, label, record in ((22, "lowest", lowest),
                                 (18, "highest", highest)):
        expected = record[0] + RECORD_HEAD if record else 0
        if u16(node, field) != expected:
            scan.problem(f"{what}: {label} name field {u16(node, field)}, "
                         f"expected {expected}")
    if not records:
        if left or right:
            scan.problem(f"{what}: empty node has children")
        return [(left, low, high), (right, low, high)]
    return [(left, low, mbs_chars(lowest[1])),
            (right, mbs_chars(highest[1]), high)]


def check_tree(scan, geometry):
    """Walks the tree in listing order: a node's records, its left subtree,
    then its right subtree."""
    pending = [(scan.start + 2 * BLOCK, 0, None, None)]
    while pending:
        offset, parent, low, high = pending.pop()
        children = check_node(scan, offset, parent, low, high, geometry)
        for child, child_low, child_high in reversed(children):
            if child:
                pending.append((child, offset, child_low, child_high))


def runs(numbers):
    """Consecutive runs of sorted block numbers as "a" or "a-b"."""
    out, begin = [], None
    for i, n in enumerate(numbers):
        if begin is None:
            begin = n
        if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
            out.append(f"{begin}" if begin == n else f"{begin}-{n}")
            begin = None
    return out


def check_bitmaps(scan, bitmaps):
    """Every block in use is marked, every other block is free."""
    free_used, beyond, unmarked = [], [], []
    for k, bitmap in enumerate(bitmaps):
        for bit in range(MAP_BLOCKS):
            number = k * MAP_BLOCKS + bit + 1
            marked = bitmap[bit // 8] & (0x80 >> bit % 8)
            used = number in scan.owner
            if marked and number > scan.blocks:
                beyond.append(number)
            elif marked and not used:
                free_used.append(number)
            elif used and not marked:
                unmarked.append(number)
    covered = len(bitmaps) * MAP_BLOCKS
    unmarked += sorted(n for n in scan.owner if n > covered)
    for run in runs(free_used):
        scan.problem(f"blocks {run}: marked used but not reachable")
    for run in runs(beyond):
        scan.problem(f"blocks {run}: marked used but beyond the end of "
                     f"the library")
    for run in runs(sorted(unmarked)):
        scan.problem(f"blocks {run}: in use but marked free")


def committed(data, journal):
    """The library file's bytes as last committed. A whole journal (its
    CRC-32 agrees and it names this library's start and creation time) holds
    the committed images of blocks that a commit was overwriting in place
    when it broke off: they are put back. Any other journal is no part of
    the library."""
    if len(journal) < JOURNAL_HEAD or journal[:4] != JOURNAL_MAGIC:
        return data
    start, created, count, crc = struct.unpack_from("<IIII", journal, 4)
    body = journal[JOURNAL_HEAD:]
    if len(body) != count * JOURNAL_PAGE or zlib.crc32(body) != crc:
        return data
    if find_library(data)[0] != start or len(data) < start + 26 \
            or u32(data, start + 22) != created:
        return data
    out = bytearray(data)
    for at in range(0, len(body), JOURNAL_PAGE):
        offset = u32(body, at)
        if offset < start or (offset - start) % BLOCK \
                or offset + BLOCK > len(out):
            return data
        out[offset:offset + BLOCK] = body[at + 4:at + JOURNAL_PAGE]
    return bytes(out)


def check(data):
    """Checks a library file's bytes; returns (problems, entries)."""
    start, end, problems = find_library(data)
    scan = Scan(data, start, end)
    scan.problems += problems
    if problems and start >= end:     # the trailer names no usable start
        return scan.problems, []
    version = check_header(scan)
    if version is None:
        return scan.problems, []
    geometry = node_geometry(version)
    scan.low_limit = geometry[2]
    if scan.blocks < 2 + geometry[0] // BLOCK:
        scan.problem("library: too short to hold the root node")
        return scan.problems, []
    scan.claim(1, 1, "header")
    bitmaps = read_bitmaps(scan)
    check_checkout_list(scan)
    check_tree(scan, geometry)
    check_bitmaps(scan, bitmaps)
    return scan.problems, scan.entries


def read_journal(path):
    """The journal beside a library file (its path with "-journal"; the
    runtime names it after the lower-cased path), or no bytes."""
    folder, name = os.path.split(path)
    for candidate in (path + "-journal",
                      os.path.join(folder, name.lower() + "-journal")):
        try:
            with open(candidate, "rb") as f:
                return f.read()
        except OSError:
            pass
    return b""


def read_file(path, out):
    """The library's bytes as last committed, or None after a line saying
    why the file cannot be read."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as error:
        out.write(f"{path}: cannot read: {error.strerror}\n".encode("utf-8"))
        return None
    return committed(data, read_journal(path))


def check_many(paths, out):
    """Checks several files in one run: one line "<path>: ok" per sound file,
    "<path>: <problem>" per problem of a damaged one; 0 when all are sound."""
    result = 0
    for path in paths:
        data = read_file(path, out)
        if data is None:
            result = 1
            continue
        problems, _ = check(data)
        lines = [f"{path}: {p}" for p in problems] or [f"{path}: ok"]
        out.write("".join(line + "\n" for line in lines).encode("utf-8"))
        result |= bool(problems)
    return result


def main(argv):
    args = argv[1:]
    listing = "--list" in args
    paths = [a for a in args if a != "--list"]
    out = sys.stdout.buffer
    if not paths or (listing and len(paths) != 1):
        out.write(b"usage: libcheck.py <library file> [--list]\n"
                  b"       libcheck.py <library file> <library file>...\n")
        return 2
    if len(paths) > 1:
        return check_many(paths, out)
    data = read_file(paths[0], out)
    if data is None:
        return 1
    problems, entries = check(data)
    if problems:
        out.write("".join(p + "\n" for p in problems).encode("utf-8"))
        return 1
    if listing:
        out.write("".join(f"{show(name)}\t{size}\n" for name, size in entries)
                  .encode("utf-8"))
    else:
        out.write(b"ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
