"""The system colours: each colour's index, its COLOR_ name and its default
value. The generated source holds the defaults by index and checks that the
public header gives every name the index of its row."""
import re

import deftable

NAME = re.compile(r"COLOR_[A-Z0-9_]+$")


def load(path):
    rows = deftable.read(path)
    deftable.numbered(rows, "colour index")
    deftable.unique(rows, lambda r: r.fields[1], "colour name")
    table = []
    for row in rows:
        if len(row.fields) != 5:
            row.fail("<index> <COLOR_name> <red> <green> <blue> expected")
        if not NAME.match(row.fields[1]):
            row.fail(f"colour name {row.fields[1]!r}: COLOR_ and capitals expected")
        rgb = []
        for field in row.fields[2:]:
            if not field.isdigit() or int(field) > 255:
                row.fail(f"component {field!r}: 0 to 255 expected")
            rgb.append(int(field))
        table.append((row.fields[1], rgb))
    return table


def count_h(table, definition):
    return "\n".join([deftable.banner(definition), "#pragma once", "",
                      f"#define KV_SYSCOLOR_COUNT {len(table)}", ""])


def rows_cpp(table, definition):
    out = [deftable.banner(definition), '#include "syscolor_count.h"', '#include "wingdi.h"', ""]
    out += [f'static_assert({name} == {i}, "{name} is row {i} of the colour table");'
            for i, (name, _) in enumerate(table)]
    out += ["", "extern const COLORREF kSysColorDefaults[KV_SYSCOLOR_COUNT] = {"]
    out += [f"    RGB({r}, {g}, {b}),  // {name}" for name, (r, g, b) in table]
    out += ["};", ""]
    return "\n".join(out)


OUTPUTS = {"syscolor_count.h": count_h, "syscolor_rows.cpp": rows_cpp}
