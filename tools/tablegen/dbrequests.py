"""The database requests: the DBI_REQ_* codes that the database interface
writes into the transaction block, and the table of request names and
argument offsets that the trace driver prints."""
import re

import deftable

NAME = re.compile(r"DBI_REQ_[A-Z0-9_]+$")
# The argument words of the block a request can carry (byte offsets).
ARGUMENTS = (419, 443, 447, 451, 455, 459, 463, 467, 475, 479, 483, 487)


def load(path):
    rows = deftable.read(path)
    deftable.unique(rows, lambda r: r.fields[1] if len(r.fields) > 1 else "", "request name")
    deftable.unique(rows, lambda r: r.fields[0] if r.fields else "", "request code")
    table = []
    last = 0
    for row in rows:
        if len(row.fields) < 2:
            row.fail("<code> <name> [<argument offset>...] expected")
        code_text, name = row.fields[:2]
        if not code_text.isdigit():
            row.fail(f"code {code_text!r} is not a decimal number")
        code = int(code_text)
        if code <= last:
            row.fail(f"code {code} out of order: above {last} expected")
        if not NAME.match(name):
            row.fail(f"name {name!r}: DBI_REQ_ and capitals, digits or '_' expected")
        args = []
        for text in row.fields[2:]:
            offset, is_text = (text[:-1], True) if text.endswith("t") else (text, False)
            if not offset.isdigit() or int(offset) not in ARGUMENTS:
                row.fail(f"argument {text!r} is not one of the offsets {', '.join(map(str, ARGUMENTS))}"
                         " (with 't' for a text)")
            args.append((int(offset), is_text))
        if len(args) > 6:
            row.fail("at most 6 argument offsets")
        last = code
        table.append((code, name, args))
    return table


def codes_h(table, definition):
    out = [deftable.banner(definition, c_style=True), "#ifndef KV_DBI_REQUEST_CODES_H", "#define KV_DBI_REQUEST_CODES_H", "",
           "enum DBI_REQUEST_CODE {"]
    out += [f"  {name} = {code}," for code, name, _ in table]
    out += ["};", "", "#endif", ""]
    return "\n".join(out)


def names_cpp(table, definition):
    out = [deftable.banner(definition), '#include "dbi_request_names.h"', "", "#include <algorithm>", "", "namespace {", "",
           "/* Ordered by code; the arguments {offset, is a text} end at the first offset 0. */", "const DBI_REQUEST_INFO kRequests[] = {"]
    for code, name, args in table:
        words = ", ".join(f"{{{a}, {1 if t else 0}}}" for a, t in args + [(0, False)] * (6 - len(args)))
        out.append(f'    {{{code}, "{name[8:]}", {{{words}}}}},')
    out += ["};", "", "}  // namespace", ""]
    out += deftable.code_lookup_cpp("const DBI_REQUEST_INFO* dbi_request_info(int code)", "DBI_REQUEST_INFO", "kRequests",
                                    "int", "it")
    return "\n".join(out)


OUTPUTS = {"dbi_request_codes.h": codes_h, "dbi_request_names.cpp": names_cpp}
