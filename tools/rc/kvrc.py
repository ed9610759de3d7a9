#!/usr/bin/env python3
"""Resource compiler: reads a resource description and writes the C++ source
of the module's resource table (platform/include/kvplat_resources.h).

The description is UTF-8, one statement a line; '#' outside quotes starts a
comment:

    LANGUAGE 0x0411            language of the entries that follow (default 0)
    STRINGTABLE {              string entries, one a line: id "text"
      100 "Hello\\n"           escapes: \\n \\t \\r \\0 \\\\ \\" and "" for a quote
      101 "こんにちは"
    }
    RCDATA 5 data.bin          binary resource: type name file
    10 7 "other file.bin"      type: a number, RCDATA, HTML or a name
    SCRIPT TEMPLATE t.txt      name: a number or a name (both stored upper case)
    TEMPLATE 400 @html/t.tpl   "@": a file the build makes, below --generated

Files are relative to the description's directory. Texts are stored as
UTF-16, 16 strings to a block, block id (string id / 16) + 1, as on Windows.

Compiled kinds, each a block in { } (or BEGIN END) that may span lines, with
names (styles, ids, keys) from the platform headers and styles.extra:

    DIALOG 1001 0, 0, 244, 108              DIALOGEX adds a help id: x, y, cx, cy, help
    STYLE DS_MODALFRAME | WS_POPUP          options: STYLE EXSTYLE CAPTION FONT CLASS MENU
    CAPTION "Title"
    FONT 9, "MS Gothic"                     DIALOGEX: FONT size, face, weight, italic, charset
    {
      LTEXT "text", -1, 8, 8, 60, 10        also RTEXT CTEXT PUSHBUTTON DEFPUSHBUTTON CHECKBOX
      LISTBOX 100, 8, 18, 172, 86, LBS_NOTIFY | NOT WS_BORDER    AUTOCHECKBOX RADIOBUTTON
      CONTROL "OK", IDOK, "button", BS_PUSHBUTTON, 1, 2, 3, 4    AUTORADIOBUTTON STATE3 AUTO3STATE
    }                                                            GROUPBOX EDITTEXT COMBOBOX SCROLLBAR ICON
    MENU 200 { POPUP "&File" { MENUITEM "&Open", 10, GRAYED  MENUITEM SEPARATOR } }
    MENUEX 201 { POPUP "&File", 0, 0, 0, 5 { MENUITEM "&Open", 10, MFT_STRING, MFS_CHECKED } }
    ACCELERATORS 300 { "^C", 1   VK_F5, 2, VIRTKEY, SHIFT, CONTROL, NOINVERT }
    RCDATA 400 { 1, 2L, "narrow", L"wide" } WORD, DWORD, code page 932 and UTF-16, no terminators
    VERSIONINFO 1 FILEVERSION 7,0,0,1 { BLOCK "StringFileInfo" { BLOCK "041104B0" {
        VALUE "FileDescription", "text" } }  BLOCK "VarFileInfo" { VALUE "Translation", 0x411, 1200 } }
    BITMAP 1 picture.bmp                    ICON 1 app.ico    CURSOR 2 hand.cur
    PLACEHOLDERS pictures.table             a placeholder bitmap, icon or cursor for each resource of a
                                            stock picture table (rcplaceholders.py)
    TOOLBARPICS toolbar.table               the patterns and a placeholder of each mapped bitmap of a
                                            toolbar picture table (rctoolbar.py); a bitmap defined
                                            before is kept
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rcdata  # noqa: E402
import rcdialog  # noqa: E402
import rcimages  # noqa: E402
import rcmenu  # noqa: E402
import rcnames  # noqa: E402
import rcplaceholders  # noqa: E402
import rctoolbar  # noqa: E402
from rctokens import RcError, TokenStream, collect_block, read_text, tokenize_line  # noqa: E402

RT_STRING = 6
RT_RCDATA = 10
KNOWN_TYPES = {"RCDATA": RT_RCDATA, "HTML": 23}
# Kinds whose data on Windows is not the file as it is; not compiled here.
UNSUPPORTED = {"FONT", "MESSAGETABLE"}
# Kinds written as a block: type and the function that compiles its tokens.
BLOCK_KINDS = {
    "DIALOG": (5, lambda ts: rcdialog.parse_dialog(ts, False)),
    "DIALOGEX": (5, lambda ts: rcdialog.parse_dialog(ts, True)),
    "MENU": (4, lambda ts: rcmenu.parse_menu(ts, False)),
    "MENUEX": (4, lambda ts: rcmenu.parse_menu(ts, True)),
    "ACCELERATORS": (9, rcmenu.parse_accelerators),
    "VERSIONINFO": (16, rcdata.parse_versioninfo),
    "RCDATA": (RT_RCDATA, rcdata.parse_rcdata),
}
IMAGE_KINDS = {"BITMAP", "ICON", "CURSOR"}
NAME_RE = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")


class Resources:
    def __init__(self):
        self.strings = {}  # (language, id) -> text
        self.binaries = {}  # (type, name, language) -> (bytes, path or None); type, name: int or str
        self.name_files = []  # the headers and tables the names came from

    def add(self, key, data, path, what):
        if key in self.binaries:
            raise RcError(f"resource {what} defined twice")
        self.binaries[key] = (data, path)

    def next_image_id(self, rtype):
        """The first id after every image of the type so far."""
        return 1 + max((name for (t, name, _) in self.binaries if t == rtype), default=0)

    def string_blocks(self):
        """{(language, block id): [UTF-16 units]} in the Windows block layout."""
        slots = {}
        for (lang, sid), text in self.strings.items():
            slots.setdefault((lang, (sid >> 4) + 1), [""] * 16)[sid & 15] = text
        blocks = {}
        for key, texts in sorted(slots.items()):
            units = []
            for text in texts:
                data = text.encode("utf-16-le", "surrogatepass")
                units.append(len(data) // 2)
                units.extend(int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2))
            blocks[key] = units
        return blocks


def strip_comment(line):
    quoted = False
    for i, c in enumerate(line):
        if c == '"':
            quoted = not quoted
        elif c == "#" and not quoted:
            return line[:i].strip()
    return line.strip()


def parse_number(tok, what, limit=0xFFFF):
    try:
        value = int(tok, 0)
    except ValueError:
        raise RcError(f"{what} is not a number: {tok}")
    if not 0 <= value <= limit:
        raise RcError(f"{what} out of range: {tok}")
    return value


def parse_id(tok, what):
    """A type or name: a number 1..65535 or a name, upper-cased."""
    if tok[:1].isdigit():
        value = parse_number(tok, what)
        if value == 0:
            raise RcError(f"{what} must not be 0")
        return value
    if not NAME_RE.match(tok):
        raise RcError(f"bad {what}: {tok}")
    return tok.upper()


def parse_text(s):
    """The quoted text s (nothing may follow it)."""
    if not s.startswith('"'):
        raise RcError('expected: id "text"')
    text, end = read_text(s, 0)
    if s[end:].strip():
        raise RcError("text after the string")
    return text


# The directory of the files the build makes (--generated).
GENERATED_DIR = None


def words_of(line):
    """Words of a statement; a quoted word may hold blanks."""
    return [a or b for a, b in re.findall(r'"([^"]*)"|(\S+)', line)]


def read_file(basedir, name):
    if name.startswith("@"):
        if not GENERATED_DIR:
            raise RcError(f"{name}: a generated file needs --generated")
        path = os.path.join(GENERATED_DIR, name[1:])
    else:
        path = os.path.join(basedir, name)
    try:
        with open(path, "rb") as f:
            return f.read(), path
    except OSError as e:
        raise RcError(f"cannot read {name}: {e.strerror}")


def add_image(res, key, words, basedir, language):
    data, path = read_file(basedir, words[2])
    add_image_data(res, key, parse_id(words[1], "name"), data, path, words[2], language)


def add_placeholders(res, words, basedir, language):
    """PLACEHOLDERS <table>: a placeholder picture for each resource of a
    stock picture table."""
    path = os.path.join(basedir, words[1])
    try:
        made = rcplaceholders.files(path)
    except (OSError, rcplaceholders.stockpics.deftable.DefError) as e:
        raise RcError(f"{words[1]}: {e}")
    for key, rid, data in made:
        add_image_data(res, key, rid, data, path, f"{words[1]} {key} {rid}", language)


def add_toolbar_pictures(res, words, basedir, language):
    """TOOLBARPICS <table>: the toolbars' patterns and a placeholder of each
    bitmap its map names that no statement before defined."""
    path = os.path.join(basedir, words[1])
    try:
        made = rctoolbar.files(path)
    except (OSError, rctoolbar.toolbarpics.deftable.DefError) as e:
        raise RcError(f"{words[1]}: {e}")
    for rid, data in made:
        if (rcimages.RT_BITMAP, rid, language) not in res.binaries:
            add_image_data(res, "BITMAP", rid, data, path, f"{words[1]} BITMAP {rid}", language)


def add_image_data(res, key, name, data, path, source, language):
    what = f"{key} {name}"
    try:
        if key == "BITMAP":
            res.add((rcimages.RT_BITMAP, name, language), rcimages.bitmap_data(data), path, what)
            return
        cursor = key == "CURSOR"
        image_type = rcimages.RT_CURSOR if cursor else rcimages.RT_ICON
        ids = iter(range(res.next_image_id(image_type), 0x10000))
        images, group = rcimages.group_data(data, cursor, lambda: next(ids))
    except rcimages.ImageError as e:
        raise RcError(f"{source}: {e}")
    for image_id, image in images:
        res.add((image_type, image_id, language), image, path, f"{key} image {image_id}")
    res.add((rcimages.RT_GROUP_CURSOR if cursor else rcimages.RT_GROUP_ICON, name, language), group, path, what)


def is_block(key, words):
    if key == "RCDATA":
        return len(words) == 2 or (len(words) >= 3 and words[2].upper() in ("{", "BEGIN"))
    return key in BLOCK_KINDS


def parse_block(res, lines, i, state):
    """Compiles the block statement that starts at lines[i]; returns the index
    of the line after it."""
    lineno, line = lines[i]
    tokens = tokenize_line(line, lineno)
    if len(tokens) < 2 or tokens[1].kind not in ("num", "name"):
        raise RcError(f"line {lineno}: expected: {tokens[0].value} name ...")
    kind, name = tokens[0].value, parse_id(str(tokens[1].value), "name")
    tokens, after = collect_block(lines, i, tokens[2:])
    if state["names"] is None:
        state["names"], res.name_files = rcnames.load_names(state["include"])
    rtype, compile_tokens = BLOCK_KINDS[kind]
    data = compile_tokens(TokenStream(tokens, state["names"], lineno))
    res.add((rtype, name, state["language"]), data, None, f"{kind} {name}")
    return after


def parse_statement(res, line, state, basedir):
    words = words_of(line)
    key = words[0].upper()
    if key == "LANGUAGE" and len(words) == 2:
        state["language"] = parse_number(words[1], "language")
    elif key == "PLACEHOLDERS" and len(words) == 2:
        add_placeholders(res, words, basedir, state["language"])
    elif key == "TOOLBARPICS" and len(words) == 2:
        add_toolbar_pictures(res, words, basedir, state["language"])
    elif key == "STRINGTABLE" and words[1:] == ["{"]:
        state["in_table"] = True
    elif len(words) == 3:
        if key in UNSUPPORTED:
            raise RcError(f"{key} resources are not supported")
        if key in IMAGE_KINDS:
            add_image(res, key, words, basedir, state["language"])
            return
        rtype = KNOWN_TYPES.get(key) or parse_id(words[0], "type")
        if rtype == RT_STRING:
            raise RcError("strings belong in a STRINGTABLE")
        name = parse_id(words[1], "name")
        data, path = read_file(basedir, words[2])
        res.add((rtype, name, state["language"]), data, path, f"{words[0]} {words[1]}")
    else:
        raise RcError(f"unknown statement: {line}")


def parse_string_entry(res, line, language):
    m = re.match(r"(\S+)\s*(.*)$", line)
    sid = parse_number(m.group(1), "string id")
    text = parse_text(m.group(2))
    if (language, sid) in res.strings:
        raise RcError(f"string {sid} defined twice")
    res.strings[(language, sid)] = text


def parse(text, basedir, include_dir=None, res=None):
    """The resources of a description, added to res when given; include_dir
    holds the headers whose names it may use (default: the platform's)."""
    res = res if res is not None else Resources()
    state = {"language": 0, "in_table": False, "names": None, "include": include_dir}
    lines = [(n, strip_comment(raw)) for n, raw in enumerate(text.splitlines(), 1)]
    lines = [(n, line) for n, line in lines if line]
    i = 0
    while i < len(lines):
        lineno, line = lines[i]
        i += 1
        try:
            if state["in_table"]:
                if line == "}":
                    state["in_table"] = False
                else:
                    parse_string_entry(res, line, state["language"])
            elif is_block(words_of(line)[0].upper(), words_of(line)):
                i = parse_block(res, lines, i - 1, state)
            else:
                parse_statement(res, line, state, basedir)
        except RcError as e:
            message = str(e)
            raise RcError(message if message.startswith("line ") else f"line {lineno}: {message}")
    if state["in_table"]:
        raise RcError("STRINGTABLE without its closing '}'")
    return res


def c_array(values, per_line):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(values[i:i + per_line]) + ",")
    return "\n".join(lines)


def generate(res, source_name):
    """The C++ source of the table."""
    out = [f"// Generated by tools/rc/kvrc.py from {source_name}; do not edit.",
           '#include "kvplat_resources.h"', "", "namespace {", ""]
    entries = []

    def id_fields(value, prefix):
        if isinstance(value, int):
            return "nullptr", str(value)
        sym = f"kvrc_{prefix}_{len(entries)}"
        out.append(f'const char {sym}[] = "{value}";')
        return sym, "0"

    def add_entry(rtype, name, lang, data_sym, size):
        tname, tid = id_fields(rtype, "type")
        rname, nid = id_fields(name, "name")
        entries.append(f"    {{{tname}, {rname}, {tid}, {nid}, 0x{lang:04X}, 0, {data_sym}, {size}}},")

    for (lang, block), units in res.string_blocks().items():
        sym = f"kvrc_strings_{lang:04X}_{block}"
        out.append(f"const char16_t {sym}[] = {{\n{c_array([f'0x{u:04X}' for u in units], 12)}\n}};")
        add_entry(RT_STRING, block, lang, sym, 2 * len(units))
    for i, ((rtype, name, lang), (data, _)) in enumerate(res.binaries.items()):
        sym = f"kvrc_data_{i}"
        body = c_array([f"0x{b:02X}" for b in data], 16) if data else "    0,"
        out.append(f"const unsigned char {sym}[] = {{\n{body}\n}};")
        add_entry(rtype, name, lang, sym, len(data))
    if entries:
        out.append("const KVPLAT_RESOURCE_ENTRY kvrc_entries[] = {")
        out.extend(entries)
        out.append("};")
    out += ["", "} // namespace", "",
            "KVPLAT_RESOURCE_TABLE_EXPORT kvplat_resource_table = {",
            f"    KVPLAT_RESOURCE_MAGIC, KVPLAT_RESOURCE_VERSION, {len(entries)}, "
            f"{'kvrc_entries' if entries else 'nullptr'}}};", ""]
    return "\n".join(out)


def depfile_text(target, res, sources):
    deps = list(sources) + sorted({path for _, path in res.binaries.values() if path} | set(res.name_files))
    esc = [d.replace(" ", "\\ ") for d in deps]
    return f"{target.replace(' ', chr(92) + ' ')}: {' '.join(esc)}\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    ap = argparse.ArgumentParser(description="Compiles a resource description to C++.")
    ap.add_argument("input", nargs="+", help="descriptions of one module, compiled into one table")
    ap.add_argument("-o", "--output", required=True)
    ap.add_argument("--depfile")
    ap.add_argument("--include", help="directory of the headers whose names the description uses")
    ap.add_argument("--generated", help="directory of the generated files named with a leading @")
    args = ap.parse_args(argv)
    global GENERATED_DIR
    GENERATED_DIR = args.generated
    res = Resources()
    for name in args.input:
        try:
            with open(name, encoding="utf-8") as f:
                text = f.read()
            parse(text, os.path.dirname(os.path.abspath(name)), args.include, res)
        except (RcError, OSError, UnicodeDecodeError) as e:
            print(f"{name}: error: {e}", file=sys.stderr)
            return 1
    write_if_changed(args.output, generate(res, ", ".join(os.path.basename(n) for n in args.input)))
    if args.depfile:
        write_if_changed(args.depfile, depfile_text(args.output, res, [os.path.abspath(n) for n in args.input]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
