"""The business graphs' types: each type's number, the family whose layout
draws it, and the 3D, solid and stacked flags and view defaults it sets.
Types number from 0 without gaps; a family is the type number of the
family's plain type and draws itself."""
import deftable

FAMILIES = {"area": 0, "bar": 1, "column": 6, "line": 11, "pie": 12, "scatter": 13}
FIELDS = "<type> <family> <is3D> <solid> <stacked> <elevation> <rotation> <perspective> <depth>"


def load(path):
    rows = deftable.read(path)
    deftable.numbered(rows, "graph type")
    table = []
    for row in rows:
        if len(row.fields) != 9:
            row.fail(FIELDS + " expected")
        family = row.fields[1]
        if family not in FAMILIES:
            row.fail(f"family {family!r}: one of {', '.join(FAMILIES)} expected")
        flags = []
        for field in row.fields[2:5]:
            if field not in ("0", "1"):
                row.fail(f"flag {field!r}: 0 or 1 expected")
            flags.append(int(field))
        angles = [deftable.number(row, field, what, high, low) for field, what, low, high in
                  zip(row.fields[5:8], ("elevation", "rotation", "perspective"), (-90, -90, 1), (90, 90, 100))]
        try:
            depth = float(row.fields[8])
        except ValueError:
            row.fail(f"depth {row.fields[8]!r} is not a number")
        if not 0.1 <= depth <= 5.0:
            row.fail(f"depth {depth} outside 0.1 to 5.0")
        table.append((int(row.fields[0]), family, flags, angles, row.fields[8]))
    for row, (number, family, _, _, _) in zip(rows, table):
        own = FAMILIES[family]
        if own != number and (own >= len(table) or table[own][1] != family):
            row.fail(f"family {family} has no plain type {own}")
    return table


def types_h(table, definition):
    out = [deftable.banner(definition), "#pragma once", "", "#include <stdint.h>", ""]
    out += [f"#define BGR_FAMILY_{name.upper()} {number}" for name, number in FAMILIES.items()]
    out += ["", f"#define BGR_GRAPH_TYPE_COUNT {len(table)}", "",
            "// What a graph type sets: its family, flags and view defaults.",
            "struct BgrGraphTypeRow {",
            "  uint8_t family, is3D, solid, stacked;",
            "  int16_t elevation, rotation, perspective;",
            "  double depth;",
            "};", "",
            "extern const BgrGraphTypeRow kBgrGraphTypes[BGR_GRAPH_TYPE_COUNT];", ""]
    return "\n".join(out)


def types_cpp(table, definition):
    out = [deftable.banner(definition), '#include "bgrgraphtypes.h"', "",
           "extern const BgrGraphTypeRow kBgrGraphTypes[BGR_GRAPH_TYPE_COUNT] = {"]
    for number, family, (is3d, solid, stacked), (elevation, rotation, perspective), depth in table:
        out.append(f"    {{BGR_FAMILY_{family.upper()}, {is3d}, {solid}, {stacked}, {elevation}, {rotation}, "
                   f"{perspective}, {depth}}},  // {number}")
    out += ["};", ""]
    return "\n".join(out)


OUTPUTS = {"bgrgraphtypes.h": types_h, "bgrgraphtypes.cpp": types_cpp}
