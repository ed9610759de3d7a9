"""The fixed identifiers of the runtime's COM classes, interfaces and type
libraries: each as a GUID constant, as its registry text, and substituted
into the texts of the type libraries (the .tlbsrc templates beside the
definition, where @NAME@ stands for the braced text of row NAME)."""
import os
import re

import deftable

NAME = re.compile(r"[A-Z][A-Z0-9_]*$")
GUID = re.compile(r"\{([0-9A-F]{8})-([0-9A-F]{4})-([0-9A-F]{4})-([0-9A-F]{4})-([0-9A-F]{12})\}$")
# Each type library's text and the template it is written from.
TEMPLATES = {"kvaen70.tlbtext": "kvaen70.tlbsrc", "kvexa70.tlbtext": "kvexa70.tlbsrc"}


def read_rows(path):
    """The rows (name, braced GUID) of an identifier table, checked."""
    rows = deftable.read(path)
    for row in rows:
        if len(row.fields) != 2:
            row.fail("<name> <{GUID}> expected")
    deftable.unique(rows, lambda r: r.fields[0], "identifier name")
    deftable.unique(rows, lambda r: r.fields[1], "identifier value")
    table = []
    for row in rows:
        if not NAME.match(row.fields[0]):
            row.fail(f"name {row.fields[0]!r}: capitals, digits and _ expected")
        if not GUID.match(row.fields[1]):
            row.fail(f"identifier {row.fields[1]!r}: a braced upper-case GUID expected")
        table.append((row.fields[0], row.fields[1]))
    return table


def filled(path, table, template):
    """The template beside the definition with each @NAME@ replaced."""
    template = os.path.join(os.path.dirname(os.path.abspath(path)), template)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for name, guid in table:
        text = text.replace(f"@{name}@", guid)
    left = re.search(r"@[A-Z0-9_]+@", text)
    if left:
        raise deftable.DefError(f"{template}: {left.group(0)} names no row of {os.path.basename(path)}")
    return text


def load(path):
    table = read_rows(path)
    return table, {output: filled(path, table, template) for output, template in TEMPLATES.items()}


def initializer(guid):
    a, b, c, d, e = GUID.match(guid).groups()
    data4 = [d[0:2], d[2:4]] + [e[i:i + 2] for i in range(0, 12, 2)]
    return f"{{0x{a}, 0x{b}, 0x{c}, {{{', '.join('0x' + x for x in data4)}}}}}"


def guid_header(table, definition, prefix):
    """The declarations <prefix>_GUID_<name> and texts <prefix>_GUIDTEXT_<name>."""
    out = [deftable.banner(definition), "#pragma once", "", '#include "guiddef.h"', "",
           '#ifdef __cplusplus', 'extern "C" {', '#endif']
    for name, guid in table:
        out.append(f"extern const GUID {prefix}_GUID_{name};")
        out.append(f'#define {prefix}_GUIDTEXT_{name} "{guid}"')
    out += ['#ifdef __cplusplus', '}', '#endif', ""]
    return "\n".join(out)


def guid_rows(table, definition, prefix, header_name):
    """The definitions of the constants guid_header declares."""
    out = [deftable.banner(definition), f'#include "{header_name}"', ""]
    out += [f"extern \"C\" const GUID {prefix}_GUID_{name} = {initializer(guid)};" for name, guid in table]
    out.append("")
    return "\n".join(out)


def header(loaded, definition):
    return guid_header(loaded[0], definition, "KVOLE")


def rows_cpp(loaded, definition):
    return guid_rows(loaded[0], definition, "KVOLE", "kvoleguids.h")


def tlbtext(output):
    return lambda loaded, definition: loaded[1][output]


OUTPUTS = {"kvoleguids.h": header, "kvoleguids_rows.cpp": rows_cpp}
OUTPUTS.update({output: tlbtext(output) for output in TEMPLATES})
