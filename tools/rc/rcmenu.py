"""MENU, MENUEX and ACCELERATORS in the Windows layouts.

MENU: a header of two zero WORDs, then items: a WORD of flags (MF_POPUP for
a popup, MF_END on the last item of each level), for a plain item a WORD id,
and the text. MENUEX: a header (version 1, offset 4, help id), then items of
type, state and id DWORDs, a WORD (0x01 popup, 0x80 last), the text padded to
a DWORD, and for a popup its help id before its items. ACCELERATORS: 8-byte
entries (flags, key, id, 0), the last one's flags with 0x80."""

import struct

from rcbinary import pad4, utf16z
from rctokens import RcError

LAST = 0x80      # the last item of a level / the last accelerator
EX_POPUP = 0x01  # the MENUEX item has a submenu
# Option words of a MENU item and the header names of their flags.
MENU_OPTIONS = {"CHECKED": "MF_CHECKED", "GRAYED": "MF_GRAYED", "INACTIVE": "MF_DISABLED",
                "MENUBARBREAK": "MF_MENUBARBREAK", "MENUBREAK": "MF_MENUBREAK", "HELP": "MF_HELP"}
ACCEL_OPTIONS = {"VIRTKEY": "FVIRTKEY", "NOINVERT": "FNOINVERT", "SHIFT": "FSHIFT", "CONTROL": "FCONTROL",
                 "ALT": "FALT"}


def menu_options(ts):
    flags = 0
    while True:
        ts.accept("punct", ",")
        tok = ts.peek()
        if tok is None or tok.kind != "name" or tok.value not in MENU_OPTIONS:
            return flags
        ts.next("an option")
        flags |= ts.name_value(MENU_OPTIONS[tok.value])


def parse_items(ts, ex):
    """The items of one level up to its '}': [(kind, fields, children)]."""
    ts.expect("{")
    items = []
    while not ts.accept("punct", "}"):
        tok = ts.next("MENUITEM or POPUP")
        if tok.kind != "name" or tok.value not in ("MENUITEM", "POPUP"):
            ts.pos -= 1
            raise ts.error(f"expected MENUITEM or POPUP, found {tok.value}")
        if tok.value == "MENUITEM" and ts.accept("name", "SEPARATOR"):
            fields = {"text": "", "id": 0, "flags": 0, "type": ts.name_value("MFT_SEPARATOR") if ex else 0,
                      "state": 0}
            items.append(("item", fields, None))
            continue
        fields = {"text": ts.text(), "id": 0, "flags": 0, "type": 0, "state": 0, "helpid": 0}
        popup = tok.value == "POPUP"
        if ex:
            for key in ("id", "type", "state", "helpid") if popup else ("id", "type", "state"):
                if not ts.accept("punct", ","):
                    break
                if ts.at("punct", ","):
                    continue  # an empty field keeps 0
                fields[key] = ts.number(key, -0x80000000, 0xFFFFFFFF) & 0xFFFFFFFF
        else:
            if not popup:
                ts.expect(",")
                fields["id"] = ts.number("menu id", -32768, 0xFFFF) & 0xFFFF
            fields["flags"] = menu_options(ts)
        items.append(("popup" if popup else "item", fields, parse_items(ts, ex) if popup else None))
    if not items:
        raise RcError(f"line {ts.last_line}: a menu level without items")
    return items


def write_menu(buf, items, ts):
    for i, (kind, fields, children) in enumerate(items):
        flags = fields["flags"] | (LAST if i == len(items) - 1 else 0)
        if kind == "popup":
            buf += struct.pack("<H", flags | ts.name_value("MF_POPUP")) + utf16z(fields["text"])
            write_menu(buf, children, ts)
        else:
            buf += struct.pack("<HH", flags, fields["id"]) + utf16z(fields["text"])


def write_menuex(buf, items):
    for i, (kind, fields, children) in enumerate(items):
        res_info = (LAST if i == len(items) - 1 else 0) | (EX_POPUP if kind == "popup" else 0)
        buf += struct.pack("<IIIH", fields["type"], fields["state"], fields["id"], res_info)
        buf += utf16z(fields["text"])
        pad4(buf)
        if kind == "popup":
            buf += struct.pack("<I", fields["helpid"])
            write_menuex(buf, children)


def parse_menu(ts, ex):
    items = parse_items(ts, ex)
    ts.done()
    if ex:
        buf = bytearray(struct.pack("<HHI", 1, 4, 0))
        write_menuex(buf, items)
    else:
        buf = bytearray(struct.pack("<HH", 0, 0))
        write_menu(buf, items, ts)
    return bytes(buf)


def accel_key(ts):
    """(key, is a text key, control letter) of an accelerator's event."""
    tok = ts.peek()
    if tok is not None and tok.kind == "str":
        ts.next("a key")
        text = tok.value
        if len(text) == 2 and text[0] == "^" and text[1].isalpha() and text[1].isascii():
            return ord(text[1].upper()) - 0x40, True
        if len(text) != 1 or ord(text) > 0xFF:
            raise ts.error(f'bad key "{text}"')
        return ord(text), True
    return ts.number("key", 0, 0xFFFF), False


def parse_accelerators(ts):
    ts.expect("{")
    entries = []
    while not ts.accept("punct", "}"):
        line = ts.peek().line
        key, textual = accel_key(ts)
        ts.expect(",")
        cmd = ts.number("command id", -32768, 0xFFFF) & 0xFFFF
        flags, ascii = 0, False
        while ts.accept("punct", ","):
            tok = ts.next("an option")
            if tok.kind == "name" and tok.value == "ASCII":
                ascii = True
            elif tok.kind == "name" and tok.value in ACCEL_OPTIONS:
                flags |= ts.name_value(ACCEL_OPTIONS[tok.value])
            else:
                ts.pos -= 1
                raise ts.error(f"unknown accelerator option {tok.value}")
        virt = flags & ts.name_value("FVIRTKEY")
        if ascii and virt:
            raise ts.error("an accelerator is ASCII or VIRTKEY, not both")
        if virt and textual:
            key = ord(chr(key).upper())
        if not virt and flags & (ts.name_value("FSHIFT") | ts.name_value("FCONTROL")):
            raise RcError(f"line {line}: SHIFT and CONTROL need VIRTKEY")
        entries.append((flags, key, cmd))
    ts.done()
    buf = bytearray()
    for i, (flags, key, cmd) in enumerate(entries):
        buf += struct.pack("<HHHH", flags | (LAST if i == len(entries) - 1 else 0), key, cmd, 0)
    return bytes(buf)
