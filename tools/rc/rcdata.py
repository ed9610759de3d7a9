"""RCDATA blocks and VERSIONINFO in the Windows layouts.

An RCDATA block lists values: a number is a WORD (with L a DWORD), "text" its
code page 932 bytes and L"text" its UTF-16 units, neither with a terminator.

VERSIONINFO: the VS_VERSIONINFO block (key "VS_VERSION_INFO", value the
52-byte VS_FIXEDFILEINFO) holding BLOCK and VALUE children. Every block is
WORD length (through its last child, without trailing padding), WORD value
length (UTF-16 units with the terminator for a text, bytes for binary), WORD
type (1 text, 0 binary), the key in UTF-16 with its terminator, padding to a
DWORD, the value, padding to a DWORD, then its children."""

import struct

from rcbinary import narrow, pad4, utf16z
from rctokens import RcError

FIXED_SIGNATURE = 0xFEEF04BD
FIXED_VERSION = 0x00010000
FIXED_FIELDS = ("FILEFLAGSMASK", "FILEFLAGS", "FILEOS", "FILETYPE", "FILESUBTYPE")


def value_bytes(ts):
    """The bytes of the next value: a text, or a number expression (a DWORD
    when its first number has the suffix L)."""
    tok = ts.peek()
    if tok is not None and tok.kind == "str":
        ts.next("a value")
        if tok.flag:
            return tok.value.encode("utf-16-le", "surrogatepass")
        try:
            return narrow(tok.value)
        except ValueError as e:
            raise RcError(f"line {tok.line}: {e}")
    value = ts.number("value", -0x80000000, 0xFFFFFFFF)
    if tok.flag:
        return struct.pack("<I", value & 0xFFFFFFFF)
    if not -32768 <= value <= 0xFFFF:
        raise RcError(f"line {tok.line}: a WORD value out of range (a DWORD needs L): {value}")
    return struct.pack("<H", value & 0xFFFF)


def parse_rcdata(ts):
    ts.expect("{")
    out = bytearray()
    if not ts.accept("punct", "}"):
        out += value_bytes(ts)
        while ts.accept("punct", ","):
            out += value_bytes(ts)
        ts.expect("}")
    ts.done()
    return bytes(out)


def block(key, value, is_text, children):
    buf = bytearray(6)
    buf += utf16z(key)
    pad4(buf)
    buf += value
    for child in children:
        pad4(buf)
        buf += child
    value_len = len(value) // 2 if is_text else len(value)
    struct.pack_into("<HHH", buf, 0, len(buf), value_len, 1 if is_text else 0)
    if len(buf) > 0xFFFF:
        raise RcError("a version block longer than 65535 bytes")
    return bytes(buf)


def parse_version_block(ts):
    """The children of a block up to its '}'."""
    ts.expect("{")
    children = []
    while not ts.accept("punct", "}"):
        tok = ts.next("BLOCK or VALUE")
        if tok.kind == "name" and tok.value == "BLOCK":
            key = ts.text("a block name")
            children.append(block(key, b"", True, parse_version_block(ts)))
        elif tok.kind == "name" and tok.value == "VALUE":
            key = ts.text("a value name")
            texts, numbers = [], bytearray()
            while ts.accept("punct", ","):
                if ts.at("str") and not ts.peek().flag:
                    texts.append(ts.text())
                else:
                    numbers += value_bytes(ts)
            if texts and numbers:
                raise RcError(f"line {tok.line}: a value is a text or numbers, not both")
            value = utf16z("".join(texts)) if texts else numbers
            children.append(block(key, bytes(value), bool(texts), []))
        else:
            ts.pos -= 1
            raise ts.error(f"expected BLOCK or VALUE, found {tok.value}")
    return children


def version_pair(ts):
    parts = [ts.number("version part", 0, 0xFFFF)]
    for _ in range(3):
        if not ts.accept("punct", ","):
            break
        parts.append(ts.number("version part", 0, 0xFFFF))
    parts += [0] * (4 - len(parts))
    return (parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]


def parse_versioninfo(ts):
    fixed = {"FILEVERSION": (0, 0), "PRODUCTVERSION": (0, 0)}
    fixed.update({name: 0 for name in FIXED_FIELDS})
    while not ts.at("punct", "{"):
        tok = ts.next("'{'")
        if tok.kind == "name" and tok.value in ("FILEVERSION", "PRODUCTVERSION"):
            fixed[tok.value] = version_pair(ts)
        elif tok.kind == "name" and tok.value in FIXED_FIELDS:
            fixed[tok.value] = ts.number(tok.value, 0, 0xFFFFFFFF)
        else:
            ts.pos -= 1
            raise ts.error(f"unknown version field {tok.value}")
    children = parse_version_block(ts)
    ts.done()
    info = struct.pack("<13I", FIXED_SIGNATURE, FIXED_VERSION, *fixed["FILEVERSION"], *fixed["PRODUCTVERSION"],
                       *(fixed[n] for n in FIXED_FIELDS), 0, 0)
    return block("VS_VERSION_INFO", info, False, children)
