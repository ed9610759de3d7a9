"""The request and reply codes of the session protocol: `dkvcodes.h` (the
codes DKV_REQ_<name> and DKV_<name> of the replies) and `dkvcodes_rows.cpp`
(the name of every request code, for the request-name lookup and traces).

Rows: <code> <name> <kind>; code decimal or 0x hexadecimal, 0-255; kind
"request" (code below 0x80) or "reply" (code 0x80 and up). A code or name
given twice is refused."""
import re

import deftable


class Code:
    def __init__(self, code, name, kind):
        self.code = code
        self.name = name
        self.kind = kind


def load(path):
    codes, seen_codes, seen_names = [], set(), set()
    for row in deftable.read(path):
        if len(row.fields) != 3:
            row.fail("expected <code> <name> <kind>")
        text, name, kind = row.fields
        try:
            code = int(text, 0)
        except ValueError:
            row.fail(f"code {text!r} is not a number")
        if not 0 <= code <= 0xFF:
            row.fail(f"code {code} is not a byte")
        if not re.fullmatch(r"[A-Z][A-Z0-9_]*", name):
            row.fail(f"name {name!r} is not capitals, digits and '_'")
        if kind not in ("request", "reply"):
            row.fail(f"kind {kind!r} is neither request nor reply")
        if (kind == "reply") != (code >= 0x80):
            row.fail(f"a {kind} cannot have code 0x{code:02X}")
        if code in seen_codes:
            row.fail(f"code 0x{code:02X} given twice")
        if name in seen_names:
            row.fail(f"name {name} given twice")
        seen_codes.add(code)
        seen_names.add(name)
        codes.append(Code(code, name, kind))
    return codes


def header(table, definition):
    lines = [f"/* Generated from {definition} by tools/tablegen; do not edit. */",
             "#ifndef KV_DKVCODES_H", "#define KV_DKVCODES_H", ""]
    for c in table:
        prefix = "DKV_REQ_" if c.kind == "request" else "DKV_"
        lines.append(f"#define {prefix}{c.name} 0x{c.code:02X}u")
    lines += ["", "/* The name of a request code; null for a code without one. */",
              "const char* dkvcodes_request_name(unsigned code);", "", "#endif", ""]
    return "\n".join(lines)


def rows_cpp(table, definition):
    names = {c.code: c.name for c in table if c.kind == "request"}
    lines = [f"// Generated from {definition} by tools/tablegen; do not edit.", '#include "dkvcodes.h"', "",
             "namespace {", "// Indexed by the code; null where a code has no name.", "const char* const kNames[256] = {"]
    for code in range(256):
        lines.append(f'    "{names[code]}",' if code in names else f"    nullptr,  // 0x{code:02X}")
    lines += ["};", "}  // namespace", "",
              "const char* dkvcodes_request_name(unsigned code) { return code < 256 ? kNames[code] : nullptr; }", ""]
    return "\n".join(lines)


OUTPUTS = {"dkvcodes.h": header, "dkvcodes_rows.cpp": rows_cpp}
