"""A reader of compiled resources written from the Windows binary layouts
alone (it shares nothing with the compiler): dialog templates (DLGTEMPLATE
and DLGTEMPLATEEX), menus (MENU and MENUEX), accelerator tables, icon and
cursor groups, and version information. Each reader checks that it used the
whole resource."""

import struct


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def wstr(self):
        end = self.pos
        while self.data[end:end + 2] != b"\0\0":
            end += 2
            if end >= len(self.data):
                raise ValueError("text without its terminator")
        text = self.data[self.pos:end].decode("utf-16-le")
        self.pos = end + 2
        return text

    def name_or_ordinal(self):
        first = struct.unpack_from("<H", self.data, self.pos)[0]
        if first == 0:
            self.pos += 2
            return None
        if first == 0xFFFF:
            self.pos += 2
            return self.take("H")
        return self.wstr()

    def align(self):
        self.pos += -self.pos % 4

    def finish(self):
        if self.pos != len(self.data):
            raise ValueError(f"{len(self.data) - self.pos} bytes left over")


def read_dialog(data):
    r = Reader(data)
    ex = data[2:4] == b"\xff\xff" and data[0:2] == b"\x01\x00"
    d = {"ex": ex}
    if ex:
        _, _, d["helpid"], d["exstyle"], d["style"], count = r.take("HHIIIH")
    else:
        d["style"], d["exstyle"], count = r.take("IIH")
    d["rect"] = list(r.take("4h"))
    d["menu"], d["cls"], d["caption"] = r.name_or_ordinal(), r.name_or_ordinal(), r.wstr()
    d["font"] = None
    if d["style"] & 0x40:  # DS_SETFONT
        size = r.take("H")
        weight, italic, charset = r.take("HBB") if ex else (None, None, None)
        d["font"] = {"size": size, "weight": weight, "italic": italic, "charset": charset, "face": r.wstr()}
    d["items"] = []
    for _ in range(count):
        r.align()
        item = {}
        if ex:
            item["helpid"], item["exstyle"], item["style"] = r.take("III")
            item["rect"] = list(r.take("4h"))
            item["id"] = r.take("I")
        else:
            item["style"], item["exstyle"] = r.take("II")
            item["rect"] = list(r.take("4h"))
            item["id"] = r.take("H")
        item["cls"], item["title"] = r.name_or_ordinal(), r.name_or_ordinal()
        extra = r.take("H")
        item["data"] = data[r.pos:r.pos + extra]
        r.pos += extra
        d["items"].append(item)
    r.finish()
    return d


def read_menu(data):
    """[(text, id or None, flags or (type, state), children or None)]."""
    r = Reader(data)
    version, offset = r.take("HH")
    if version == 0:
        items = menu_level(r)
    elif version == 1:
        helpid = r.take("I")
        if offset != 4 or helpid != 0:
            raise ValueError("bad MENUEX header")
        items = menuex_level(r)
    else:
        raise ValueError(f"menu version {version}")
    r.finish()
    return items


def menu_level(r):
    items = []
    while True:
        flags = r.take("H")
        if flags & 0x10:  # MF_POPUP
            text = r.wstr()
            items.append((text, None, flags & ~0x90, menu_level(r)))
        else:
            item_id = r.take("H")
            items.append((r.wstr(), item_id, flags & ~0x80, None))
        if flags & 0x80:  # MF_END
            return items


def menuex_level(r):
    items = []
    while True:
        mtype, state, item_id, res_info = r.take("IIIH")
        text = r.wstr()
        r.align()
        children = None
        if res_info & 0x01:
            helpid = r.take("I")
            children = (helpid, menuex_level(r))
        items.append((text, item_id, (mtype, state), children))
        if res_info & 0x80:
            return items


def read_accelerators(data):
    """[(flags without the last mark, key, id)]."""
    if len(data) % 8 or not data:
        raise ValueError("accelerator table of a bad size")
    out = []
    for i in range(0, len(data), 8):
        flags, key, cmd, pad = struct.unpack_from("<HHHH", data, i)
        last = i + 8 == len(data)
        if bool(flags & 0x80) != last or pad != 0:
            raise ValueError("bad end mark or padding")
        out.append((flags & ~0x80, key, cmd))
    return out


def read_group(data):
    """(kind 1 icon / 2 cursor, [entry fields..., image id])."""
    r = Reader(data)
    reserved, kind, count = r.take("HHH")
    if reserved != 0 or kind not in (1, 2):
        raise ValueError("bad group header")
    entries = [r.take("BBBBHHIH" if kind == 1 else "HHHHIH") for _ in range(count)]
    r.finish()
    return kind, entries


def read_version(data):
    """(key, type, value, [children]) of the VS_VERSIONINFO tree."""
    node, end = version_node(data, 0)
    if end != len(data):
        raise ValueError("bytes after the version block")
    return node


def version_node(data, pos):
    length, value_len, vtype = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    r = Reader(data[:end])
    r.pos = pos + 6
    key = r.wstr()
    r.align()
    size = value_len * 2 if vtype == 1 else value_len
    value = data[r.pos:r.pos + size]
    if vtype == 1 and size:
        value = value.decode("utf-16-le")
        if not value.endswith("\0"):
            raise ValueError("text value without its terminator")
        value = value[:-1]
    elif vtype == 1:
        value = ""
    r.pos += size
    children = []
    while True:
        r.align()
        if r.pos >= end:
            break
        child, r.pos = version_node(data[:end], r.pos)
        children.append(child)
    return (key, vtype, value, children), end
