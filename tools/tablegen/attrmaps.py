"""The attribute maps of the window layer: for each class whose objects'
assignments reach a live window, the map from an assigned field to the
applier that brings the window in line, and the dispatch table by system
class. Field names are resolved through the control class table (and with it
the system class library's declarations), so that a map names fields, never
bare numbers."""
import os
import re

import ctlclasses
import deftable
import sysbind

FLAGS = ("as", "first", "common")
KINDS = ("control", "menu", "graph", "object")
NAME = re.compile(r"[a-z_][a-z0-9_]*$")


class Table:
    def __init__(self):
        self.appliers = []   # applier names, in order
        self.maps = []       # (class id, name, kind, rows, as class, first class, row)


def _field_index(controls, cls, name, row):
    for ancestor in controls.ancestors[cls]:
        for index, field in controls.fields.get(ancestor, []):
            if field == name:
                return index
    row.fail(f"{cls} has no field {name!r}")


def _fields(controls, cls, text, row):
    """A field name, or a range first..last of fields in declaration order."""
    if ".." in text:
        first, last = text.split("..", 1)
        a, b = _field_index(controls, cls, first, row), _field_index(controls, cls, last, row)
        if b < a:
            row.fail(f"{text}: the range runs backwards")
        return list(range(a, b + 1))
    return [_field_index(controls, cls, text, row)]


def _argument(controls, cls, text, row):
    """An applier argument: a number, '-' for none (0), or a field name."""
    if text == "-":
        return 0
    if re.match(r"-?(0x[0-9a-fA-F]+|[0-9]+)$", text):
        return int(text, 0)
    return _field_index(controls, cls, text, row)


def load(path):
    rows = deftable.read(path, FLAGS)
    table = Table()
    controls = None
    current = None
    commons = {}
    own_rows = set()
    for row in rows:
        what = row.fields[0]
        if what == "classes":
            if len(row.fields) != 2 or controls is not None:
                row.fail("one classes <control class table> row expected")
            controls = ctlclasses.load(os.path.join(os.path.dirname(os.path.abspath(path)), row.fields[1]))
            ids = {c[1]: c[0] for c in controls.classes}
        elif what == "applier":
            if len(row.fields) != 2 or not NAME.match(row.fields[1]):
                row.fail("applier <name> expected")
            table.appliers.append(row.fields[1])
        elif what == "map":
            if controls is None:
                row.fail("the classes row comes before the maps")
            if len(row.fields) != 3 or row.fields[2] not in KINDS:
                row.fail(f"map <class> <{'|'.join(KINDS)}> expected")
            name = row.fields[1]
            if name not in ids:
                # An object or graph part handler, or a class sharing a
                # map, may serve any system class: it names no fields.
                cls = controls.lib.classes.get(name)
                own_steps = row.fields[2] in ("object", "graph") or row.flag("as")
                if own_steps and cls and cls.group.name == sysbind.SYSTEM_GROUP:
                    ids[name] = cls.class_id
                    controls.ancestors[name] = []
                else:
                    row.fail(f"{name!r} is not in the control class table")
            for flag in ("as", "first"):
                other = row.flag(flag)
                if other and other not in [m[1] for m in table.maps]:
                    row.fail(f"{flag}={other}: a class mapped above expected")
            current = [ids[name], name, row.fields[2], [], row.flag("as"), row.flag("first"), row]
            table.maps.append(current)
            common = row.flag("common")
            if common:
                if common not in commons:
                    row.fail(f"common={common}: a common group defined above expected")
                for field_name, applier, args, r in commons[common]:
                    current[3] += [(i, applier, [_argument(controls, name, a, r) for a in args], r)
                                   for i in _fields(controls, name, field_name, r)]
        elif what == "extend":
            # More rows for a class mapped above, kept in a block of their own.
            if len(row.fields) != 2:
                row.fail("extend <class> expected")
            mapped = [m for m in table.maps if m[1] == row.fields[1]]
            if not mapped:
                row.fail(f"extend {row.fields[1]}: a class mapped above expected")
            current = mapped[0]
        elif what == "common":
            if len(row.fields) != 2:
                row.fail("common <group> expected")
            current = None
            commons[row.fields[1]] = []
            group = commons[row.fields[1]]
        elif what == "field":
            if len(row.fields) < 3 or len(row.fields) > 6:
                row.fail("field <name>|<first>..<last> <applier> [argument ...] (up to three) expected")
            applier = row.fields[2]
            if applier not in table.appliers:
                row.fail(f"applier {applier!r} is not declared")
            if current is None:
                group.append((row.fields[1], applier, row.fields[3:], row))
                continue
            if current[4]:
                row.fail(f"{current[1]} shares the map of {current[4]}: it lists no fields")
            cls = current[1]
            args = [_argument(controls, cls, a, row) for a in row.fields[3:]]
            for index in _fields(controls, cls, row.fields[1], row):
                # A class's own row replaces the common one; its own rows
                # name a field once.
                for r in current[3]:
                    if r[0] == index and r[3].fields[0] == "field" and r[3] in own_rows:
                        row.fail(f"{cls}: field {index} mapped twice (first on line {r[3].line})")
                current[3] = [r for r in current[3] if r[0] != index]
                current[3].append((index, applier, args, row))
                own_rows.add(row)
        else:
            row.fail(f"row kind {what!r}: classes, applier, common, map, extend or field expected")
    if controls is None:
        raise deftable.DefError(f"{path}: no classes row")
    deftable.unique([m[6] for m in table.maps], lambda r: r.fields[1], "map")
    for m in table.maps:
        m[3].sort(key=lambda r: r[0])
    table.maps.sort(key=lambda m: m[0])
    return table


def appliers_h(table, definition):
    out = [deftable.banner(definition, c_style=True),
           "/* The appliers the attribute maps name, and the kinds of update handler. */",
           "#ifndef FNATTR_APPLIERS_H", "#define FNATTR_APPLIERS_H", "", "enum {", "  FN_ATTR_NONE = 0,"]
    for i, name in enumerate(table.appliers, 1):
        out.append(f"  FN_ATTR_{name.upper()} = {i},")
    out.append(f"  FN_ATTR_COUNT = {len(table.appliers) + 1}")
    out += ["};", "", "enum {"]
    for i, kind in enumerate(KINDS, 1):
        out.append(f"  FN_ATTRKIND_{kind.upper()} = {i},")
    out += ["};", "", "#endif", ""]
    return "\n".join(out)


def maps_cpp(table, definition):
    out = [deftable.banner(definition), "// The attribute maps by class and the dispatch table, sorted by class id.",
           '#include "shell/attributes/fnattr.h"', ""]
    for _, name, _, rows, share, _, _ in table.maps:
        if share or not rows:
            continue
        out.append(f"static const FN_ATTRROW k_{name}[] = {{")
        for index, applier, args, _ in rows:
            a = (args + [0, 0, 0])[:3]
            out.append(f"    {{{index}u, FN_ATTR_{applier.upper()}, {{{a[0]}, {a[1]}, {a[2]}}}}},")
        out.append("};")
    out.append("")
    by_name = {m[1]: m for m in table.maps}
    out.append(f"static const FN_ATTRCLASS kMaps[{len(table.maps)}] = {{")
    for cid, name, kind, rows, share, first, _ in table.maps:
        own = by_name[share] if share else by_name[name]
        rows_c = f"k_{own[1]}, {len(own[3])}u" if own[3] else "nullptr, 0u"
        first_c = f"k_{first}, {len(by_name[first][3])}u" if first else "nullptr, 0u"
        out.append(f"    {{{cid}u, FN_ATTRKIND_{kind.upper()}, {rows_c}, {first_c}}},  // {name}")
    out.append("};")
    out.append("")
    out.append("const FN_ATTRCLASS* fn_attr_class(uint32_t class_id) {")
    out.append("  uint32_t lo = 0, hi = sizeof kMaps / sizeof kMaps[0];")
    out.append("  while (lo < hi) {")
    out.append("    uint32_t mid = (lo + hi) / 2;")
    out.append("    if (kMaps[mid].class_id == class_id) return &kMaps[mid];")
    out.append("    if (kMaps[mid].class_id < class_id) lo = mid + 1; else hi = mid;")
    out.append("  }")
    out.append("  return nullptr;")
    out.append("}")
    out.append("")
    return "\n".join(out)


OUTPUTS = {
    "fnattr_appliers.h": appliers_h,
    "fnattr_maps.cpp": maps_cpp,
}
