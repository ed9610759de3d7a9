"""The stock pictures of the runtime library: each row a kind (bitmap, icon,
cursor, or special with the kind of a resource behind no name), a name
ending in "!" and a resource id. The generated source holds the three name
tables in row order; the resource compiler makes a placeholder picture of
every resource the rows name (tools/rc/rcplaceholders.py)."""
import deftable

KINDS = ("bitmap", "icon", "cursor")
# System pictures: no resource of the library stands behind them.
SYSTEM = {"icon": range(32512, 32518), "cursor": range(32512, 32652)}
BITMAP_IDS = range(1010, 2885)


class Picture:
    def __init__(self, kind, name, rid):
        self.kind, self.name, self.id = kind, name, rid

    @property
    def system(self):
        return self.id in SYSTEM.get(self.kind, ())


def load(path):
    """[Picture] in row order; a special row has the name None."""
    rows = deftable.read(path)
    table = []
    for row in rows:
        if len(row.fields) != 3:
            row.fail("<kind> <name> <id> expected")
        kind, name, rid = row.fields
        special = kind == "special"
        if special:
            kind, name = name, None
        if kind not in KINDS:
            row.fail(f"kind {kind!r}: one of {', '.join(KINDS)} or special expected")
        if not rid.isdigit() or not 1 <= int(rid) <= 0xFFFF:
            row.fail(f"id {rid!r}: 1 to 65535 expected")
        if name is not None and (not name.endswith("!") or '"' in name or "\\" in name):
            row.fail(f"name {name!r}: a name ending in '!' expected")
        picture = Picture(kind, name, int(rid))
        if kind == "bitmap" and picture.id not in BITMAP_IDS:
            row.fail(f"bitmap id {rid}: {BITMAP_IDS.start} to {BITMAP_IDS.stop - 1} expected")
        if special and picture.system:
            row.fail(f"a special {kind} is a resource of the library, not system id {rid}")
        picture.row = row
        table.append(picture)
    deftable.unique([p.row for p in table if p.kind == "bitmap"], lambda r: r.fields[2], "bitmap id")
    for kind in KINDS:
        deftable.unique([p.row for p in table if p.kind == kind and p.name],
                        lambda r: r.fields[1].lower(), f"{kind} name")
    return table


def resources(table):
    """The (kind, id) of every resource of the library the rows name, once each."""
    seen = []
    for p in table:
        if not p.system and (p.kind, p.id) not in seen:
            seen.append((p.kind, p.id))
    return seen


def rows_cpp(table, definition):
    out = [deftable.banner(definition), '#include "piccache_tables.h"', ""]
    for kind, symbol in (("bitmap", "Bitmaps"), ("icon", "Icons"), ("cursor", "Cursors")):
        rows = [p for p in table if p.kind == kind and p.name]
        out.append(f"extern const FN_RESTABLE_ENTRY kFnStock{symbol}[] = {{")
        out += [f'    {{"{p.name}", {p.id}}},' for p in rows]
        out += ["};", f"extern const int32_t kFnStock{symbol}Count = {len(rows)};", ""]
    return "\n".join(out)


OUTPUTS = {"stockpics_rows.cpp": rows_cpp}
