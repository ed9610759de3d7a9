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

Files are relative to the description's directory. Texts are stored as
UTF-16, 16 strings to a block, block id (string id / 16) + 1, as on Windows.
"""

import argparse
import os
import re
import sys

RT_STRING = 6
KNOWN_TYPES = {"RCDATA": 10, "HTML": 23}
# Kinds whose data on Windows is not the file as it is; not compiled here.
UNSUPPORTED = {"ACCELERATORS", "BITMAP", "CURSOR", "DIALOG", "DIALOGEX", "FONT", "ICON",
               "MENU", "MENUEX", "MESSAGETABLE", "VERSIONINFO"}
NAME_RE = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"'}


class RcError(Exception):
    pass


class Resources:
    def __init__(self):
        self.strings = {}  # (language, id) -> text
        self.binaries = {}  # (type, name, language) -> (bytes, path); type, name: int or str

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
    out, i = [], 1
    while i < len(s):
        c = s[i]
        if c == '"' and s[i + 1:i + 2] == '"':
            out.append('"')
            i += 2
        elif c == '"':
            if s[i + 1:].strip():
                raise RcError("text after the string")
            return "".join(out)
        elif c == "\\":
            esc = s[i + 1:i + 2]
            if esc not in ESCAPES:
                raise RcError(f"unknown escape \\{esc}")
            out.append(ESCAPES[esc])
            i += 2
        else:
            out.append(c)
            i += 1
    raise RcError("unterminated text")


def words_of(line):
    """Words of a statement; a quoted word may hold blanks."""
    return [a or b for a, b in re.findall(r'"([^"]*)"|(\S+)', line)]


def parse_statement(res, line, state, basedir):
    words = words_of(line)
    key = words[0].upper()
    if key == "LANGUAGE" and len(words) == 2:
        state["language"] = parse_number(words[1], "language")
    elif key == "STRINGTABLE" and words[1:] == ["{"]:
        state["in_table"] = True
    elif len(words) == 3:
        if key in UNSUPPORTED:
            raise RcError(f"{key} resources are not supported")
        rtype = KNOWN_TYPES.get(key) or parse_id(words[0], "type")
        if rtype == RT_STRING:
            raise RcError("strings belong in a STRINGTABLE")
        name = parse_id(words[1], "name")
        path = os.path.join(basedir, words[2])
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            raise RcError(f"cannot read {words[2]}: {e.strerror}")
        k = (rtype, name, state["language"])
        if k in res.binaries:
            raise RcError(f"resource {words[0]} {words[1]} defined twice")
        res.binaries[k] = (data, path)
    else:
        raise RcError(f"unknown statement: {line}")


def parse_string_entry(res, line, language):
    m = re.match(r"(\S+)\s*(.*)$", line)
    sid = parse_number(m.group(1), "string id")
    text = parse_text(m.group(2))
    if (language, sid) in res.strings:
        raise RcError(f"string {sid} defined twice")
    res.strings[(language, sid)] = text


def parse(text, basedir):
    res = Resources()
    state = {"language": 0, "in_table": False}
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = strip_comment(raw)
        if not line:
            continue
        try:
            if not state["in_table"]:
                parse_statement(res, line, state, basedir)
            elif line == "}":
                state["in_table"] = False
            else:
                parse_string_entry(res, line, state["language"])
        except RcError as e:
            raise RcError(f"line {lineno}: {e}")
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


def depfile_text(target, res, source):
    deps = [source] + sorted({path for _, path in res.binaries.values()})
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
    ap.add_argument("input")
    ap.add_argument("-o", "--output", required=True)
    ap.add_argument("--depfile")
    args = ap.parse_args(argv)
    try:
        with open(args.input, encoding="utf-8") as f:
            text = f.read()
        res = parse(text, os.path.dirname(os.path.abspath(args.input)))
    except (RcError, OSError, UnicodeDecodeError) as e:
        print(f"{args.input}: error: {e}", file=sys.stderr)
        return 1
    write_if_changed(args.output, generate(res, os.path.basename(args.input)))
    if args.depfile:
        write_if_changed(args.depfile, depfile_text(args.output, res, os.path.abspath(args.input)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
