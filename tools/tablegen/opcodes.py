"""The p-code instruction set: enum, handler declarations, opcode table, the
fast loop's inline forms and the assembler's operand forms."""
import re

import deftable

FLAGS = ("hot", "asm")
VARIES = "varies"
PENDING = "-"
NEVER = "sm_never_emitted"
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
NAME = re.compile(r"SM_[A-Z0-9_]+$")


class Opcode:
    def __init__(self, row):
        if len(row.fields) != 5:
            row.fail(f"{len(row.fields)} fields: code name words effect handler expected")
        code, self.name, words, effect, self.handler = row.fields
        self.code = int(code)
        if not NAME.match(self.name):
            row.fail(f"name {self.name!r} is not SM_ in capitals")
        if not words.isdigit() or int(words) > 5:
            row.fail(f"operand words {words!r}: 0 to 5 expected")
        self.words = int(words)
        if effect == VARIES:
            self.effect = None
        else:
            try:
                self.effect = int(effect, 10)
            except ValueError:
                row.fail(f"stack effect {effect!r}: a number or {VARIES!r} expected")
        if self.handler != PENDING and not IDENT.match(self.handler):
            row.fail(f"handler {self.handler!r} is no function name")
        self.hot = row.flag("hot")
        if self.hot is not None and not IDENT.match(self.hot):
            row.fail(f"inline form {self.hot!r} is no name")
        self.asm = row.flag("asm")
        if self.asm is not None and not re.match(r"[!-~]+$", self.asm):
            row.fail(f"operand form {self.asm!r} is not printable")

    def row_handler(self):
        return NEVER if self.handler == PENDING else self.handler


def load(path):
    rows = deftable.read(path, FLAGS)
    deftable.numbered(rows, "opcode")
    deftable.unique(rows, lambda r: r.fields[1], "name")
    return [Opcode(r) for r in rows]


def enum_h(ops, definition):
    out = [deftable.banner(definition, c_style=True),
           "#ifndef KV_SMOPCODE_ENUM_H", "#define KV_SMOPCODE_ENUM_H", "",
           f"#define SM_OPCODE_COUNT {len(ops)}", "", "typedef enum SM_OPCODE {"]
    out += [f"  {op.name} = {op.code}," for op in ops]
    out += ["} SM_OPCODE;", "", "#endif", ""]
    return "\n".join(out)


def handlers_h(ops, definition):
    # sm_never_emitted first: it also stands for the families not built yet.
    names = [NEVER]
    for op in ops:
        if op.row_handler() not in names:
            names.append(op.row_handler())
    out = [deftable.banner(definition, c_style=True),
           "/* Every handler of the opcode table, once (the contract of RT_PCODE_HANDLER). */"]
    out += [f"SM_HANDLER({n});" for n in names]
    return "\n".join(out) + "\n"


def rows_cpp(ops, definition):
    out = [deftable.banner(definition), '#include "core/api/smopcode.h"', "",
           "extern \"C\" const SM_OPCODE_INFO sm_opcode_rows[SM_OPCODE_COUNT] = {"]
    for op in ops:
        effect = "SM_EFFECT_VARIES" if op.effect is None else str(op.effect)
        pending = "  // family not built yet" if op.handler == PENDING else ""
        out.append(f'    {{{op.words}, {effect}, "{op.name}", {op.row_handler()}}},{pending}')
    out += ["};", ""]
    return "\n".join(out)


def xmacro(definition, purpose, macro, entries):
    out = [deftable.banner(definition, c_style=True), f"/* {purpose} */", f"#define {macro}(X) \\"]
    out += [f"  X({e}) \\" for e in entries]
    out += ["  /* end */", ""]
    return "\n".join(out)


def hot_h(ops, definition):
    return xmacro(definition, "The opcodes the fast loop carries out inline: X(opcode, inline form, operand words).",
                  "SM_HOT_OPCODES", [f"{op.name}, {op.hot}, {op.words}" for op in ops if op.hot])


def asm_h(ops, definition):
    return xmacro(definition, "Operand forms of the assembler's text: X(opcode, form, operand words).",
                  "SM_ASM_FORMS", [f'{op.name}, "{op.asm}", {op.words}' for op in ops if op.asm])


OUTPUTS = {
    "smopcode_enum.h": enum_h,
    "smopcode_handlers.h": handlers_h,
    "opcode_rows.cpp": rows_cpp,
    "opcode_hot.h": hot_h,
    "opcode_asm.h": asm_h,
}
