"""The classes the window layer builds controls of: each class's window
class, control kind, procedure slot family and display resources, the
control kinds, and the field indexes its field reader reads, taken from the
system class library's declarations (the one place that numbers them)."""
import os
import re

import deftable
import sysbind

FLAGS = ("res", "color", "slot")
RESOURCES = ("brush", "font", "icon")
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")


class Table:
    def __init__(self):
        self.kinds = []      # (code, name)
        self.classes = []    # (class id, name, window class, kind, reader, res, color, slot, row)
        self.fields = {}     # class name -> [(index, field name)] own fields, ancestors listed too
        self.ancestors = {}  # class name -> ancestor chain names


def load(path):
    rows = deftable.read(path, FLAGS)
    table = Table()
    lib = None
    kinds = {}
    for row in rows:
        what = row.fields[0]
        if what == "fields":
            if len(row.fields) != 2 or lib is not None:
                row.fail("one fields <declaration source> row expected")
            lib = sysbind.load(os.path.join(os.path.dirname(os.path.abspath(path)), row.fields[1]))
        elif what == "kind":
            if len(row.fields) != 3 or not row.fields[1].isdigit() or not NAME.match(row.fields[2]):
                row.fail("kind <code> <NAME> expected")
            code = int(row.fields[1])
            if code != len(table.kinds) + 1:
                row.fail(f"kind {code} out of order: {len(table.kinds) + 1} expected")
            table.kinds.append((code, row.fields[2]))
            kinds[row.fields[2]] = code
        elif what == "class":
            if lib is None:
                row.fail("the fields row comes before the classes")
            if len(row.fields) != 5:
                row.fail("class <system class> <window class>|- <kind>|- <reader> expected")
            _, name, window_class, kind, reader = row.fields
            cls = lib.classes.get(name)
            if cls is None or cls.group.name != sysbind.SYSTEM_GROUP:
                row.fail(f"{name!r} is no class of the system type group")
            if kind != "-" and kind not in kinds:
                row.fail(f"kind {kind!r} is not declared")
            if reader != "-" and not NAME.match(reader):
                row.fail(f"reader {reader!r}: a function name or '-' expected")
            res = row.flag("res").split(",") if row.flag("res") else []
            for r in res:
                if r not in RESOURCES:
                    row.fail(f"res={r}: one of {', '.join(RESOURCES)} expected")
            color = row.flag("color")
            if color not in (None, "1"):
                row.fail("color=1 or nothing expected")
            slot = row.flag("slot") or "-"
            if not NAME.match(slot) and slot != "-":
                row.fail(f"slot {slot!r}: a family name expected")
            table.classes.append((cls.class_id, name, window_class, kinds.get(kind, 0), reader, res, bool(color), slot,
                                  row))
        else:
            row.fail(f"row kind {what!r}: fields, kind or class expected")
    if lib is None:
        raise deftable.DefError(f"{path}: no fields row")
    table.lib = lib
    deftable.unique([c[8] for c in table.classes], lambda r: r.fields[1], "class")
    # Every class listed and its ancestors give their field indexes.
    for entry in table.classes:
        cls = lib.classes[entry[1]]
        chain = []
        while True:
            chain.append(cls.name)
            if cls.ancestor in ("-", "?"):
                break
            cls = lib.classes[cls.ancestor]
        table.ancestors[entry[1]] = chain
        for name in chain:
            if name in table.fields:
                continue
            c = lib.classes[name]
            first = sysbind.inherited_fields(lib, c, entry[8]) if c.ancestor != "?" else 0
            table.fields[name] = [(first + i, f[0]) for i, f in enumerate(c.fields)]
    table.classes.sort(key=lambda c: c[0])
    return table


def fields_h(table, definition):
    out = [deftable.banner(definition, c_style=True),
           "/* The field indexes the field readers read: FNF_<CLASS>_<FIELD>, for the",
           "   fields a class declares itself (inherited ones under their class), and",
           "   the control kinds. */",
           "#ifndef FNCTL_FIELDS_H", "#define FNCTL_FIELDS_H", "", "enum {"]
    for code, name in table.kinds:
        out.append(f"  FN_KIND_{name} = {code},")
    out.append("};")
    out.append("")
    for name in sorted(table.fields):
        if not table.fields[name]:
            continue
        out.append(f"/* {name} */")
        out.append("enum {")
        for index, field in table.fields[name]:
            out.append(f"  FNF_{name.upper()}_{field.upper()} = {index},")
        out.append("};")
    out += ["", "#endif", ""]
    return "\n".join(out)


def classes_cpp(table, definition):
    first = table.classes[0][0]
    last = table.classes[-1][0]
    readers = sorted({c[4] for c in table.classes if c[4] != "-"})
    out = [deftable.banner(definition), "// The class table of the window layer's controls, indexed by system class",
           "// id from the first class it holds.", '#include "shell/objcontrols/fnctlclass.h"', ""]
    for r in readers:
        out.append(f"int32_t {r}(obThis* C, OB_OBJECT* object, FN_CTLDATA* rec);")
    out.append("")
    out.append(f"static const FN_CTLCLASS kClasses[{last - first + 1}] = {{")
    by_id = {c[0]: c for c in table.classes}
    for cid in range(first, last + 1):
        c = by_id.get(cid)
        if c is None:
            out.append("    {},")
            continue
        cid, name, window_class, kind, reader, res, color, slot, _ = c
        wc = "nullptr" if window_class == "-" else f'"{window_class}"'
        flags = " | ".join([f"FN_CTLRES_{r.upper()}" for r in res] + (["FN_CTLCOLOR_ANSWERS"] if color else [])) or "0"
        slot_c = "FN_SLOT_NONE" if slot == "-" else f"FN_SLOT_{slot.upper()}"
        fn = "nullptr" if reader == "-" else reader
        out.append(f'    {{{cid}u, "{name}", {wc}, {kind}u, {slot_c}, {flags}, {fn}}},')
    out.append("};")
    out.append("")
    out.append("const FN_CTLCLASS* fn_ctl_class(uint32_t class_id) {")
    out.append(f"  if (class_id < {first}u || class_id > {last}u) return nullptr;")
    out.append(f"  const FN_CTLCLASS* row = &kClasses[class_id - {first}u];")
    out.append("  return row->class_id ? row : nullptr;")
    out.append("}")
    out.append("")
    return "\n".join(out)


def slots_h(table, definition):
    slots = sorted({c[7] for c in table.classes if c[7] != "-"})
    out = [deftable.banner(definition, c_style=True), "/* The families of control windows that share one kept class procedure. */",
           "#ifndef FNCTL_SLOTS_H", "#define FNCTL_SLOTS_H", "", "enum {", "  FN_SLOT_NONE = 0,"]
    for i, s in enumerate(slots, 1):
        out.append(f"  FN_SLOT_{s.upper()} = {i},")
    out.append(f"  FN_SLOT_COUNT = {len(slots) + 1}")
    out += ["};", "", "#endif", ""]
    return "\n".join(out)


OUTPUTS = {
    "fnctl_fields.h": fields_h,
    "fnctl_slots.h": slots_h,
    "fnctl_classes.cpp": classes_cpp,
}
