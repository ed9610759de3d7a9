"""The event-name table of the trigevent enumeration, from the system class
library's declarations (runtime/sysbind/sysbind.table): for every system
class in class-id order, each event of its virtual table (its ancestors'
first, a redeclaration keeping its slot) whose name is a value of
trigevent, in slot order, as {class id, trigevent value, slot}."""
import deftable
import sysbind

ENUM = "trigevent"


def entries(lib):
    """[(class id, class name, value code, event name, slot)]."""
    if ENUM not in lib.enums:
        raise deftable.DefError(f"the enumeration {ENUM!r} is not declared")
    codes = {name: code for code, name in lib.enums[ENUM]}
    events = {}
    out = []
    for cls in sorted(lib.groups[0].classes, key=lambda c: c.class_id):
        table = dict(events.get(cls.ancestor, {}))
        table.update({r.name: r.slot for r in cls.routines if r.kind == "event"})
        events[cls.name] = table
        rows = sorted((slot, name) for name, slot in table.items() if name in codes)
        out += [(cls.class_id, cls.name, codes[name], name, slot) for slot, name in rows]
    return out


def rows_cpp(lib, definition):
    found = entries(lib)
    out = [deftable.banner(definition), '#include "evtpost_local.h"', "",
           "// Packed {class id, trigevent value, slot} records, by class id.",
           "const FN_TRIGEVENT_ENTRY fn_trigevent_table[] = {"]
    out += [f"    {{{cid}u, {code}u, {slot}}},  // {cname}.{name}" for cid, cname, code, name, slot in found]
    out += ["};", f"const uint32_t fn_trigevent_count = {len(found)};", ""]
    return "\n".join(out)


load = sysbind.load
OUTPUTS = {"trigevent_rows.cpp": rows_cpp}
