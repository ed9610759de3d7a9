"""The names of graph text settings: alignment codes and rotations, each name
a string resource (5200 + code, 5300 + index). Rows:

    align <code> order=<n>                 the horizontal alignment code and its place in the list
    rotate <index> <escapement> upto=<e>   a rotation and the last escapement (0..3599) its name stands for
    names <Table> <base> <first> <last>    a table of setting names: code c is string resource base + c

Codes and indexes count from 0 without gaps within their kind; list places
count from 1 without gaps; the rotations' ranges together cover 0..3599."""
import deftable

HEADER = "bgrtextnames.h"


def load(path):
    rows = deftable.read(path, known_flags=("order", "upto"))
    aligns = [r for r in rows if r.fields[0] == "align"]
    rotates = [r for r in rows if r.fields[0] == "rotate"]
    tables = []
    for row in rows:
        if row.fields[0] not in ("align", "rotate", "names"):
            row.fail(f"{row.fields[0]!r}: align, rotate or names expected")
        if row.fields[0] == "names":
            if len(row.fields) != 5 or not row.fields[1].isalpha():
                row.fail("names <Table> <base> <first> <last> expected")
            base = deftable.number(row, row.fields[2], "base", 65000)
            first = deftable.number(row, row.fields[3], "first code", 98)
            last = deftable.number(row, row.fields[4], "last code", 98, first)
            tables.append((row.fields[1], base, first, last))
    deftable.unique([r for r in rows if r.fields[0] == "names"], lambda r: r.fields[1], "names table")
    alignments, rotations = [], []
    for number, row in enumerate(aligns):
        if len(row.fields) != 2 or row.flag("order") is None:
            row.fail("align <code> order=<n> expected")
        if deftable.number(row, row.fields[1], "alignment code", 98) != number:
            row.fail(f"alignment code {row.fields[1]} out of order: {number} expected")
        alignments.append(deftable.number(row, row.flag("order"), "list place", len(aligns), 1))
    if sorted(alignments) != list(range(1, len(aligns) + 1)):
        raise deftable.DefError(f"{path}: list places of the alignments must be 1 to {len(aligns)}, once each")
    for number, row in enumerate(rotates):
        if len(row.fields) != 3 or row.flag("upto") is None:
            row.fail("rotate <index> <escapement> upto=<e> expected")
        if deftable.number(row, row.fields[1], "rotation index", 98) != number:
            row.fail(f"rotation index {row.fields[1]} out of order: {number} expected")
        rotations.append((deftable.number(row, row.fields[2], "escapement", 3599),
                          deftable.number(row, row.flag("upto"), "range end", 3599), row))
    covered = sorted((upto, row) for _, upto, row in rotations)
    if covered and covered[-1][0] != 3599:
        covered[-1][1].fail("the last range must end at 3599")
    return alignments, [(e, upto) for e, upto, _ in rotations], tables


def names_h(table, definition):
    alignments, rotations, tables = table
    order = sorted(range(len(alignments)), key=lambda code: alignments[code])
    ends = sorted(range(len(rotations)), key=lambda i: rotations[i][1])
    out = [deftable.banner(definition), "#pragma once", "", "#include <stdint.h>", "",
           f"#define BGR_ALIGNMENT_COUNT {len(alignments)}",
           f"#define BGR_ROTATION_COUNT {len(rotations)}", "",
           "// The alignment codes in the order the list shows them.",
           "static const uint16_t kBgrAlignmentOrder[BGR_ALIGNMENT_COUNT] = {" +
           ", ".join(str(c) for c in order) + "};", "",
           "// Rotation indexes with their escapements, in the order the list shows them.",
           "struct BgrRotationRow { uint16_t index, escapement, upto; };",
           "static const BgrRotationRow kBgrRotations[BGR_ROTATION_COUNT] = {"]
    out += [f"    {{{i}, {e}, {upto}}}," for i, (e, upto) in enumerate(rotations)]
    out += ["};", "",
            "// The same rows by the end of the escapements each stands for.",
            "static const uint16_t kBgrRotationsByRange[BGR_ROTATION_COUNT] = {" +
            ", ".join(str(i) for i in ends) + "};", "",
            "// The tables of setting names: code c of a table is string resource base + c.",
            "enum BgrNameTable {"]
    out += [f"  BGR_NAMES_{name.upper()}," for name, _, _, _ in tables]
    out += [f"  BGR_NAME_TABLE_COUNT", "};", "",
            "struct BgrNameTableRow { uint16_t base, first, last; };",
            "static const BgrNameTableRow kBgrNameTables[BGR_NAME_TABLE_COUNT] = {"]
    out += [f"    {{{base}, {first}, {last}}},  // {name}" for name, base, first, last in tables]
    out += ["};", ""]
    return "\n".join(out)


OUTPUTS = {HEADER: names_h}
