"""The window messages: the WM_* codes for the platform header and the
table of message names that traces print."""
import re

import deftable

NAME = re.compile(r"WM_[A-Z0-9_]+$")


def load(path):
    rows = deftable.read(path)
    deftable.unique(rows, lambda r: r.fields[1] if len(r.fields) > 1 else "", "message name")
    table = []
    last = -1
    for row in rows:
        if len(row.fields) != 2:
            row.fail("<code> <name> expected")
        code_text, name = row.fields
        try:
            code = int(code_text, 16)
        except ValueError:
            row.fail(f"code {code_text!r} is not a hexadecimal number")
        if not 0 <= code <= 0xFFFF:
            row.fail(f"code {code_text} is outside 0x0000-0xFFFF")
        if code < last:
            row.fail(f"code {code_text} out of order: at least 0x{last:04X} expected")
        if not NAME.match(name):
            row.fail(f"name {name!r}: WM_ and capitals, digits or '_' expected")
        last = code
        table.append((code, name))
    return table


def codes_h(table, definition):
    out = [deftable.banner(definition, c_style=True), "#ifndef KVPLAT_WINMSG_CODES_H", "#define KVPLAT_WINMSG_CODES_H"]
    out += [f"#define {name} 0x{code:04X}" for code, name in table]
    out += ["#endif", ""]
    return "\n".join(out)


def names_cpp(table, definition):
    first = {}
    for code, name in table:
        first.setdefault(code, name)
    out = [deftable.banner(definition), '#include "wm_names.h"', "", "#include <algorithm>", "", "namespace {", "",
           "struct Name {", "  unsigned code;", "  const char* name;", "};", "",
           "/* Ordered by code; the first name of a code. */", "const Name kNames[] = {"]
    out += [f'    {{0x{code:04X}, "{name}"}},' for code, name in sorted(first.items())]
    out += ["};", "", "}  // namespace", ""]
    out += deftable.code_lookup_cpp("const char* wm_message_name(unsigned code)", "Name", "kNames", "unsigned", "it->name")
    return "\n".join(out)


OUTPUTS = {"winmsg_codes.h": codes_h, "winmsg_names.cpp": names_cpp}
