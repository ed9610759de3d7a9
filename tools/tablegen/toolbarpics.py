"""The pictures of the toolbars: pattern rows (a bitmap resource id and its
look: halftone, dither or sample) and map rows (a menu command and the
bitmap resource of its button, in search order). The generated source
holds the map; the resource compiler makes the patterns and a placeholder
of every mapped bitmap (tools/rc/rctoolbar.py)."""
import deftable

LOOKS = ("halftone", "dither", "sample")


class Table:
    def __init__(self):
        self.patterns = []  # (id, look)
        self.pairs = []  # (command, bitmap)


def number(row, text, what):
    if not text.isdigit() or not 1 <= int(text) <= 0xFFFF:
        row.fail(f"{what} {text!r}: 1 to 65535 expected")
    return int(text)


def load(path):
    table = Table()
    rows = deftable.read(path)
    for row in rows:
        if len(row.fields) != 3 or row.fields[0] not in ("pattern", "map"):
            row.fail("pattern <id> <look> or map <command> <bitmap> expected")
        kind, a, b = row.fields
        if kind == "pattern":
            if b not in LOOKS:
                row.fail(f"look {b!r}: one of {', '.join(LOOKS)} expected")
            table.patterns.append((number(row, a, "id"), b))
        else:
            table.pairs.append((number(row, a, "command"), number(row, b, "bitmap")))
    deftable.unique([r for r in rows if r.fields[0] == "map"], lambda r: r.fields[1], "command")
    deftable.unique([r for r in rows if r.fields[0] == "pattern"], lambda r: r.fields[1], "pattern id")
    return table


def map_cpp(table, definition):
    out = [deftable.banner(definition), '#include "toolbar_local.h"', ""]
    out.append("extern const FN_TOOLMAP_PAIR kFnToolStockMap[] = {")
    out += [f"    {{{c}, {b}}}," for c, b in table.pairs]
    out += ["};", f"extern const int kFnToolStockMapCount = {len(table.pairs)};", ""]
    return "\n".join(out)


OUTPUTS = {"toolbarpics_map.cpp": map_cpp}
