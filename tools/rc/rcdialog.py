"""DIALOG and DIALOGEX: a dialog template and its items in the Windows
layouts (DLGTEMPLATE or DLGTEMPLATEEX, each item DWORD-aligned from the start
of the resource; the six system classes as ordinals 0x80-0x85)."""

import struct

from rcbinary import pad4, sz_or_ord, utf16z
from rctokens import RcError

CLASS_ORDINALS = {"BUTTON": 0x80, "EDIT": 0x81, "STATIC": 0x82, "LISTBOX": 0x83, "SCROLLBAR": 0x84,
                  "COMBOBOX": 0x85}

# Statements with a text: class and default style (besides WS_CHILD | WS_VISIBLE).
TEXT_CONTROLS = {
    "LTEXT": ("STATIC", "SS_LEFT | WS_GROUP"),
    "RTEXT": ("STATIC", "SS_RIGHT | WS_GROUP"),
    "CTEXT": ("STATIC", "SS_CENTER | WS_GROUP"),
    "PUSHBUTTON": ("BUTTON", "BS_PUSHBUTTON | WS_TABSTOP"),
    "DEFPUSHBUTTON": ("BUTTON", "BS_DEFPUSHBUTTON | WS_TABSTOP"),
    "CHECKBOX": ("BUTTON", "BS_CHECKBOX | WS_TABSTOP"),
    "AUTOCHECKBOX": ("BUTTON", "BS_AUTOCHECKBOX | WS_TABSTOP"),
    "RADIOBUTTON": ("BUTTON", "BS_RADIOBUTTON"),
    "AUTORADIOBUTTON": ("BUTTON", "BS_AUTORADIOBUTTON"),
    "STATE3": ("BUTTON", "BS_3STATE | WS_TABSTOP"),
    "AUTO3STATE": ("BUTTON", "BS_AUTO3STATE | WS_TABSTOP"),
    "GROUPBOX": ("BUTTON", "BS_GROUPBOX"),
}
# Statements without a text.
PLAIN_CONTROLS = {
    "EDITTEXT": ("EDIT", "ES_LEFT | WS_BORDER | WS_TABSTOP"),
    "LISTBOX": ("LISTBOX", "LBS_NOTIFY | WS_BORDER"),
    "COMBOBOX": ("COMBOBOX", "CBS_SIMPLE | WS_TABSTOP"),
    "SCROLLBAR": ("SCROLLBAR", "SBS_HORZ"),
}
DEFAULT_DIALOG_STYLE = "WS_POPUP | WS_BORDER | WS_SYSMENU"
# The low bits of these classes' styles are one type, not flags: a statement
# whose style names a type gets that type in place of its default's
# (CBS_DROPDOWN on a COMBOBOX is a drop-down box, not CBS_SIMPLE | CBS_DROPDOWN,
# which is a drop-down list).
TYPE_MASKS = {"BUTTON": 0x0F, "STATIC": 0x1F, "COMBOBOX": 0x03}


def names_value(ts, expression):
    value = 0
    for name in expression.split("|"):
        value |= ts.name_value(name.strip())
    return value


def coords(ts, count=4):
    out = []
    for i in range(count):
        if i:
            ts.expect(",")
        out.append(ts.number("coordinate", -32768, 32767))
    return out


def control_class(ts):
    tok = ts.next("a class")
    if tok.kind == "num":
        return tok.value
    if tok.kind in ("str", "name"):
        return CLASS_ORDINALS.get(tok.value.upper(), tok.value)
    ts.pos -= 1
    raise ts.error(f"expected a class, found {tok.value}")


def id_or_text(ts):
    """A control's text, or an ordinal (the ICON statement)."""
    if ts.at("str"):
        return ts.text()
    return ts.number("ordinal", 0, 0xFFFF)


def resource_ref(ts, what):
    """A reference to another resource: a number or a name (upper case)."""
    tok = ts.next(f"a {what}")
    if tok.kind == "num" and 1 <= tok.value <= 0xFFFF:
        return tok.value
    if tok.kind in ("name", "str") and tok.value:
        return tok.value.upper()
    ts.pos -= 1
    raise ts.error(f"bad {what}: {tok.value}")


def parse_control(ts, ex):
    tok = ts.next("a control statement")
    key = tok.value if tok.kind == "name" else None
    base = names_value(ts, "WS_CHILD | WS_VISIBLE")
    item = {"exstyle": 0, "helpid": 0, "data": b""}
    id_range = (-0x80000000, 0xFFFFFFFF) if ex else (-32768, 0xFFFF)
    if key == "CONTROL":
        item["title"] = id_or_text(ts)
        ts.expect(",")
        item["id"] = ts.number("control id", *id_range)
        ts.expect(",")
        item["cls"] = control_class(ts)
        ts.expect(",")
        item["style"] = ts.style(base)
        ts.expect(",")
        item["rect"] = coords(ts)
    elif key in TEXT_CONTROLS or key in PLAIN_CONTROLS or key == "ICON":
        if key in TEXT_CONTROLS:
            cls, default = TEXT_CONTROLS[key]
            item["title"] = ts.text()
            ts.expect(",")
        elif key == "ICON":
            cls, default = "STATIC", "SS_ICON"
            item["title"] = id_or_text(ts)
            ts.expect(",")
        else:
            cls, default = PLAIN_CONTROLS[key]
            item["title"] = ""
        item["cls"] = CLASS_ORDINALS[cls]
        item["id"] = ts.number("control id", *id_range)
        ts.expect(",")
        item["rect"] = coords(ts, 2 if key == "ICON" else 4)
        if key == "ICON":
            item["rect"] += coords(ts, 2) if ts.accept("punct", ",") else [0, 0]
        item["style"] = base | names_value(ts, default)
        if ts.accept("punct", ","):
            start = ts.pos
            named = ts.style(0) & TYPE_MASKS.get(cls, 0)
            ts.pos = start
            item["style"] = ts.style(item["style"] & ~TYPE_MASKS.get(cls, 0) if named else item["style"])
    else:
        ts.pos -= 1
        raise ts.error(f"unknown control statement {tok.value}")
    if ts.accept("punct", ","):
        item["exstyle"] = ts.style(0)
        if ex and ts.accept("punct", ","):
            item["helpid"] = ts.number("help id", 0, 0xFFFFFFFF)
    return item


def parse_dialog(ts, ex):
    """The template bytes of DIALOG (ex False) or DIALOGEX after its name."""
    dlg = {"rect": coords(ts), "helpid": 0, "exstyle": 0, "menu": None, "cls": None, "caption": "",
           "font": None}
    if ex and ts.accept("punct", ","):
        dlg["helpid"] = ts.number("help id", 0, 0xFFFFFFFF)
    style = None
    while not ts.at("punct", "{"):
        opt = ts.next("'{'")
        if opt.kind != "name":
            ts.pos -= 1
            raise ts.error(f"expected a dialog option or '{{', found {opt.value}")
        if opt.value == "STYLE":
            style = ts.style(0)
        elif opt.value == "EXSTYLE":
            dlg["exstyle"] = ts.style(0)
        elif opt.value == "CAPTION":
            dlg["caption"] = ts.text()
        elif opt.value == "FONT":
            size = ts.number("point size", 0, 0xFFFF)
            ts.expect(",")
            face = ts.text("a font name")
            extra = [400, 0, 1] if ex else []
            for i in range(len(extra)):
                if not ts.accept("punct", ","):
                    break
                extra[i] = ts.number("font field", 0, 0xFFFF if i == 0 else 0xFF)
            dlg["font"] = (size, face, extra)
        elif opt.value == "CLASS":
            dlg["cls"] = ts.text() if ts.at("str") else ts.number("class", 0, 0xFFFF)
        elif opt.value == "MENU":
            dlg["menu"] = resource_ref(ts, "menu")
        else:
            ts.pos -= 1
            raise ts.error(f"unknown dialog option {opt.value}")
    ts.expect("{")
    items = []
    while not ts.accept("punct", "}"):
        items.append(parse_control(ts, ex))
    ts.done()
    if style is None:
        style = names_value(ts, DEFAULT_DIALOG_STYLE)
    if dlg["caption"]:
        style |= ts.name_value("WS_CAPTION")
    if dlg["font"] is not None:
        style |= ts.name_value("DS_SETFONT")
    dlg["style"] = style
    if len(items) > 0xFFFF:
        raise ts.error("too many controls")
    return write_ex(dlg, items) if ex else write_plain(dlg, items)


def header_tail(buf, dlg, ex):
    buf += sz_or_ord(dlg["menu"]) + sz_or_ord(dlg["cls"]) + utf16z(dlg["caption"])
    if dlg["font"] is not None:
        size, face, extra = dlg["font"]
        buf += struct.pack("<H", size)
        if ex:
            buf += struct.pack("<HBB", *extra)
        buf += utf16z(face)


def item_tail(buf, item):
    buf += sz_or_ord(item["cls"]) + sz_or_ord(item["title"])
    buf += struct.pack("<H", len(item["data"])) + item["data"]


def write_plain(dlg, items):
    buf = bytearray(struct.pack("<IIH4h", dlg["style"], dlg["exstyle"], len(items), *dlg["rect"]))
    header_tail(buf, dlg, False)
    for item in items:
        pad4(buf)
        buf += struct.pack("<II4hH", item["style"], item["exstyle"], *item["rect"], item["id"] & 0xFFFF)
        item_tail(buf, item)
    return bytes(buf)


def write_ex(dlg, items):
    buf = bytearray(struct.pack("<HHIIIH4h", 1, 0xFFFF, dlg["helpid"], dlg["exstyle"], dlg["style"], len(items),
                                *dlg["rect"]))
    header_tail(buf, dlg, True)
    for item in items:
        pad4(buf)
        buf += struct.pack("<III4hI", item["helpid"], item["exstyle"], item["style"], *item["rect"],
                           item["id"] & 0xFFFFFFFF)
        item_tail(buf, item)
    return bytes(buf)
