"""The control's private window messages: their numbers for every layer above
the platform (kvrzmsgs.h), and for the engine's window procedure the framing
of each message and the function that serves it (rzmsg_framing.h,
rzmsg_framing.cpp)."""
import re

import deftable

NAME = re.compile(r"[A-Z][A-Z0-9_]*$")
SERVE = re.compile(r"rz[A-Za-z0-9_]+$")
FIRST, LAST = 1302, 1366
# The framing words and their bits (RZ_PMF_<word>).
WORDS = ("owner", "nested", "leave", "parent", "outer", "crosstab0", "nestedfail", "text", "default")
# A nested child frames a message one way at most.
NESTING = ("nested", "leave", "parent", "outer", "nestedfail")


def load(path):
    rows = deftable.read(path, known_flags=("serve",))
    deftable.unique(rows, lambda r: r.fields[1] if len(r.fields) > 1 else "", "message name")
    table = []
    expected = FIRST
    for row in rows:
        if len(row.fields) < 2:
            row.fail("<number> <name> [framing word]... [serve=<function>] expected")
        number_text, name, *words = row.fields
        try:
            number = int(number_text, 10)
        except ValueError:
            row.fail(f"message {number_text!r} is not a number")
        if number != expected:
            row.fail(f"message {number} out of order: {expected} expected")
        if number > LAST:
            row.fail(f"message {number} is beyond the last private message {LAST}")
        if not NAME.match(name):
            row.fail(f"name {name!r}: capitals, digits or '_' expected")
        for w in words:
            if w not in WORDS:
                row.fail(f"unknown framing word {w!r} (known: {', '.join(WORDS)})")
        if len(set(words)) != len(words):
            row.fail("a framing word given twice")
        if len([w for w in words if w in NESTING]) > 1:
            row.fail(f"more than one of {', '.join(NESTING)}")
        serve = row.flag("serve")
        if serve is not None and not SERVE.match(serve):
            row.fail(f"serve {serve!r}: a function name starting with rz expected")
        if serve is not None and "default" in words:
            row.fail("a message of the default procedure serves nothing")
        table.append((number, name, words, serve, row.note))
        expected += 1
    if expected != LAST + 1:
        raise deftable.DefError(f"{path}: the messages end at {expected - 1}, {LAST} expected")
    return table


def codes_h(table, definition):
    out = [deftable.banner(definition, c_style=True), "#ifndef KV_RZMSGS_H", "#define KV_RZMSGS_H",
           "/* The private window messages of a Rowscriber control (1024 + n). */"]
    out += [f"#define RZ_PM_{name} {number}" for number, name, _, _, _ in table]
    out += [f"#define RZ_PM_FIRST RZ_PM_{table[0][1]}", f"#define RZ_PM_LAST RZ_PM_{table[-1][1]}", "#endif", ""]
    return "\n".join(out)


def framing_h(table, definition):
    out = [deftable.banner(definition, c_style=True), "#ifndef KV_RZMSG_FRAMING_H", "#define KV_RZMSG_FRAMING_H", "",
           '#include "core/api/rzinstance.h"', '#include "kvrzmsgs.h"', '#include "windows.h"', "",
           "#ifdef __cplusplus", 'extern "C" {', "#endif", "",
           "/* How the window procedure frames a private message. */"]
    out += [f"#define RZ_PMF_{w.upper()} 0x{1 << i:04X}u" for i, w in enumerate(WORDS)]
    out += ["", "typedef LRESULT (*RZ_PM_SERVE)(RZ_INSTANCE* instance, HWND window, WPARAM wparam, LPARAM lparam);", "",
            "typedef struct RZ_PM_ROW {", "  uint16_t framing; /* RZ_PMF_* */", "  RZ_PM_SERVE serve; /* null: the default procedure */",
            "} RZ_PM_ROW;", "",
            "/* The row of a private message, null for any other message. */",
            "const RZ_PM_ROW* rzPrivateMsgRow(UINT message);", "",
            "/* The functions that serve the messages. */"]
    for serve in sorted({s for _, _, _, s, _ in table if s}):
        out.append(f"LRESULT {serve}(RZ_INSTANCE* instance, HWND window, WPARAM wparam, LPARAM lparam);")
    out += ["", "#ifdef __cplusplus", "}", "#endif", "#endif", ""]
    return "\n".join(out)


def framing_cpp(table, definition):
    out = [deftable.banner(definition), '#include "rzmsg_framing.h"', "", "namespace {", "",
           "/* By message number from RZ_PM_FIRST. */", "const RZ_PM_ROW kRows[] = {"]
    for number, name, words, serve, _ in table:
        bits = " | ".join(f"RZ_PMF_{w.upper()}" for w in words) or "0"
        out.append(f"    {{{bits}, {serve or 'nullptr'}}},  // {number} {name}")
    out += ["};", "", "}  // namespace", "",
            'extern "C" const RZ_PM_ROW* rzPrivateMsgRow(UINT message) {',
            "  if (message < RZ_PM_FIRST || message > RZ_PM_LAST) return nullptr;",
            "  return &kRows[message - RZ_PM_FIRST];", "}", ""]
    return "\n".join(out)


OUTPUTS = {"kvrzmsgs.h": codes_h, "rzmsg_framing.h": framing_h, "rzmsg_framing.cpp": framing_cpp}
