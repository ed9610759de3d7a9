"""Pieces of the Windows resource layouts shared by several kinds."""

import struct


def utf16z(text):
    """A text as UTF-16 with its terminating zero unit."""
    return text.encode("utf-16-le", "surrogatepass") + b"\0\0"


def sz_or_ord(value):
    """A name or ordinal field: 0 for none, 0xFFFF and the ordinal, or a text."""
    if value is None:
        return b"\0\0"
    if isinstance(value, int):
        return struct.pack("<HH", 0xFFFF, value)
    return utf16z(value)


def pad4(buf):
    """Zero bytes up to the next DWORD boundary of buf (a bytearray)."""
    buf.extend(b"\0" * (-len(buf) % 4))


def narrow(text):
    """A narrow text of a resource: code page 932."""
    try:
        return text.encode("cp932")
    except UnicodeEncodeError:
        raise ValueError(f"text not in code page 932: {text!r}")
