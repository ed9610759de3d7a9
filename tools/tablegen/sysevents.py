"""The system events: names by id, the names sorted for the search without
regard to case, and each event's argument declarations."""
import re

import deftable

RESERVED = "-"
EVENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
CATCH_ALL = "kvm_other"


def load(path):
    rows = deftable.read(path)
    types = {}
    events = []
    for row in rows:
        if row.fields[0] == "type":
            if len(row.fields) != 3 or not row.fields[2].isdigit():
                row.fail("type <name> <code> expected")
            if row.fields[1] in types:
                row.fail(f"type {row.fields[1]!r} again")
            types[row.fields[1]] = int(row.fields[2])
        else:
            events.append(row)
    deftable.numbered(events, "event id")
    deftable.unique([e for e in events if e.fields[1] != RESERVED], lambda r: r.fields[1].lower(), "event name")
    table = []
    for row in events:
        name = row.fields[1]
        if name != RESERVED and not EVENT.match(name):
            row.fail(f"event name {name!r}: letters, digits and '_' expected")
        args = []
        for arg in row.fields[2:]:
            parts = arg.split(":")
            if len(parts) not in (2, 3) or (len(parts) == 3 and parts[2] != "ref") or not EVENT.match(parts[0]):
                row.fail(f"argument {arg!r}: <name>:<type>[:ref] expected")
            if parts[1] not in types:
                row.fail(f"argument {arg!r}: type {parts[1]!r} is not declared")
            args.append((types[parts[1]], 1 if len(parts) == 3 else 0, parts[0], parts[1]))
        table.append(("" if name == RESERVED else name, args))
    return table


def pooled(table):
    """One pool of argument records: an event whose arguments already stand
    in the pool in a row shares them."""
    pool, decls = [], []
    for _, args in table:
        first = 0
        if args:
            first = next((i for i in range(len(pool) - len(args) + 1) if pool[i:i + len(args)] == args), len(pool))
            if first == len(pool):
                pool.extend(args)
        decls.append((len(args), first))
    return pool, decls


def tables_cpp(table, definition):
    ids = {name: i for i, (name, _) in enumerate(table)}
    pool, decls = pooled(table)
    out = [deftable.banner(definition), '#include "sysevt_tables.h"', "",
           f"static_assert(FN_SYSEVT_COUNT == {len(table)}, \"the definition's event count\");"]
    if CATCH_ALL in ids:
        out.append(f"static_assert(FN_SYSEVT_OTHER == {ids[CATCH_ALL]}, \"the id of {CATCH_ALL}\");")
    out += ["", "const char* const kSysEvtNames[FN_SYSEVT_COUNT] = {"]
    out += [f'    "{name}",' + (f"  /* {i} reserved: no name */" if not name else "") for i, (name, _) in enumerate(table)]
    out += ["};", "", "/* Ordered by name, each character lowered. */",
            "const SH_TEXT_VALUE kSysEvtSorted[FN_SYSEVT_COUNT] = {"]
    out += [f'    {{"{name}", {i}}},' for name, i in sorted((n.lower(), i) for i, (n, _) in enumerate(table))]
    out += ["};", "", f"const SysEvtArg kSysEvtArgs[{max(len(pool), 1)}] = {{"]
    out += [f'    {{{t}, {r}, "{n}"}},  /* {tn} */' for t, r, n, tn in pool] or ['    {0, 0, ""},']
    out += ["};", "", "const SysEvtDecl kSysEvtDecls[FN_SYSEVT_COUNT] = {"]
    out += [f"    {{{c}, {f}}},  /* {i} */" for i, (c, f) in enumerate(decls)]
    out += ["};", ""]
    return "\n".join(out)


OUTPUTS = {"sysevt_tables.cpp": tables_cpp}
