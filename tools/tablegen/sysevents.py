"""The system events: names by id, the names sorted for the search without
regard to case, each event's argument declarations and signature kind, and
the maps from window messages, control commands and notifications to
events."""
import re

import deftable

RESERVED = "-"
EVENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
CATCH_ALL = "kvm_other"
FLAGS = ("kind", "msg", "user", "cmd", "notify", "rzbit", "rzalways")
# The Rowscriber control's kind among the control kinds and its two event-flag
# words.
RZ_KIND = 2
RZ_WORDS = ("A", "B")
KINDS = 47
# The families of window procedures with a map of user messages, in the
# order of their codes (FN_SYSEVT_USER_*).
USER_MAPS = ("button", "dropdown", "edit", "listbox", "rowscriber")
CONTROL_KINDS = 15  # control kinds 1 to 14


def _number(row, text, what):
    try:
        return int(text, 0)
    except ValueError:
        row.fail(f"{what} {text!r} is not a number")


def _pairs(row, flag, first_ok):
    """The key:value list of a flag: [(key, number)]."""
    out = []
    text = row.flag(flag)
    for item in text.split(",") if text else []:
        key, sep, value = item.partition(":")
        if not sep or not first_ok(key):
            row.fail(f"{flag}={row.flag(flag)}: <{'map' if flag == 'user' else 'kind'}>:<number> expected")
        out.append((key, _number(row, value, flag)))
    return out


def load(path):
    return load_full(path)["events"]


def load_full(path):
    """The events and the maps: {"events": [(name, args)], "kinds": [kind by
    id], "msg": {message: id}, "user": {map: {message: id}}, "cmd": {kind:
    {code: id}}, "notify": {kind: {code: id}}}."""
    rows = deftable.read(path, FLAGS)
    types = {}
    events = []
    rzcodes, rzalways = [], {}
    for row in rows:
        if row.fields[0] == "rzcode":
            if len(row.fields) != 3 or not EVENT.match(row.fields[1]):
                row.fail("rzcode <name> <code> expected")
            rzcodes.append((row.fields[1], _number(row, row.fields[2], "rzcode"), row))
        elif row.fields[0] == "rzalways":
            if len(row.fields) != 3 or row.fields[1] not in RZ_WORDS or row.fields[1] in rzalways:
                row.fail("rzalways <A|B> <bits> expected, once per word")
            rzalways[row.fields[1]] = _number(row, row.fields[2], "rzalways")
        elif row.fields[0] == "type":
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
    maps = {"events": table, "kinds": [], "msg": {}, "user": {m: {} for m in USER_MAPS},
            "cmd": {k: {} for k in range(1, CONTROL_KINDS)}, "notify": {k: {} for k in range(1, CONTROL_KINDS)},
            "rzbits": {}, "rzalwaysbits": {}, "rzcodes": [], "rzalways": [rzalways.get(w, 0) for w in RZ_WORDS]}

    def put(row, table_, key, what, event):
        if key in table_:
            row.fail(f"{what} again (also event {table_[key]})")
        table_[key] = event

    for event, row in enumerate(events):
        kind = _number(row, row.flag("kind") or "0", "kind")
        if not 0 <= kind < KINDS:
            row.fail(f"kind {kind}: 0 to {KINDS - 1} expected")
        if row.fields[1] == RESERVED and row.flags:
            row.fail("the reserved id has no flags")
        maps["kinds"].append(kind)
        if row.flag("msg"):
            msg = _number(row, row.flag("msg"), "msg")
            if not 0 <= msg < 0x400:
                row.fail(f"msg {msg:#x}: below 0x400 expected")
            put(row, maps["msg"], msg, f"message {msg:#06x}", event)
        for family, msg in _pairs(row, "user", lambda k: k in USER_MAPS):
            if not 0x400 <= msg <= 0xFFFF:
                row.fail(f"user message {msg:#x}: 0x400 to 0xFFFF expected")
            put(row, maps["user"][family], msg, f"{family} message {msg:#x}", event)
        for flag, lo, hi in (("cmd", -0x8000, 0x7FFF), ("notify", -0x80000000, 0x7FFFFFFF)):
            for kind_text, code in _pairs(row, flag, lambda k: k.isdigit() and 1 <= int(k) < CONTROL_KINDS):
                if not lo <= code <= hi:
                    row.fail(f"{flag} code {code} out of range")
                put(row, maps[flag][int(kind_text)], code, f"{flag} code {code} of kind {kind_text}", event)
        for flag, target in (("rzbit", "rzbits"), ("rzalways", "rzalwaysbits")):
            if not row.flag(flag):
                continue
            word, sep, bit_text = row.flag(flag).partition(":")
            bit = _number(row, bit_text, flag) if sep else 0
            if word not in RZ_WORDS or bit == 0 or bit & (bit - 1) or bit > 0xFFFFFFFF:
                row.fail(f"{flag}={row.flag(flag)}: <A|B>:<one bit> expected")
            if event not in maps["cmd"][RZ_KIND].values():
                row.fail(f"{flag} without a cmd={RZ_KIND} code")
            maps[target][event] = (RZ_WORDS.index(word), bit)
    for event, (word, bit) in maps["rzalwaysbits"].items():
        if not bit & maps["rzalways"][word] or event in maps["rzbits"]:
            events[event].fail(f"rzalways {RZ_WORDS[word]}:{bit:#010x} is no bit of the rzalways line, or the event has an rzbit")
    seen_bits = {(word, bit): event for event, (word, bit) in maps["rzalwaysbits"].items()}
    for event, (word, bit) in maps["rzbits"].items():
        if bit & maps["rzalways"][word] or (word, bit) in seen_bits:
            events[event].fail(f"rzbit {RZ_WORDS[word]}:{bit:#010x} is set always or by event {seen_bits.get((word, bit))}")
        seen_bits[(word, bit)] = event
    codes = set(maps["cmd"][RZ_KIND])
    for name, code, row in rzcodes:
        if code in codes or not 0 <= code <= 0x7FFF:
            row.fail(f"rzcode {code:#x} again or out of range")
        codes.add(code)
        maps["rzcodes"].append((name, code))
    return maps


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


def tables_cpp(maps, definition):
    table = maps["events"]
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
    out += _maps_cpp(maps, table)
    return "\n".join(out)


def _code_table(name, entries, table):
    """A map as pairs {code, event} ordered by code, with its bounds."""
    rows = sorted(entries.items())
    out = [f"const SysEvtCode {name}[{max(len(rows), 1)}] = {{"]
    out += [f"    {{{code}, {event}}},  /* {table[event][0]} */" for code, event in rows] or ["    {0, FN_SYSEVT_NONE},"]
    return out + ["};"], len(rows)


def _maps_cpp(maps, table):
    out = ["/* The signature kind of each event: how its message is packed into its arguments. */",
           "const uint8_t kSysEvtKinds[FN_SYSEVT_COUNT] = {"]
    kinds = maps["kinds"]
    out += ["    " + ", ".join(str(k) for k in kinds[i:i + 20]) + "," for i in range(0, len(kinds), 20)]
    out += ["};", "", "/* Window messages below 0x400. */", "const uint16_t kSysEvtMsgMap[0x400] = {"]
    msg = [maps["msg"].get(m, 0xFFFF) for m in range(0x400)]
    out += ["    " + ", ".join(f"{e:#06x}" if e == 0xFFFF else str(e) for e in msg[i:i + 16]) + ","
            for i in range(0, 0x400, 16)]
    out += ["};", ""]
    specs = []
    for family in USER_MAPS:
        part, n = _code_table(f"kSysEvtUser_{family}", maps["user"][family], table)
        out += part + [""]
        specs.append(f"    {{kSysEvtUser_{family}, {n}}},  /* {family} */")
    out += ["const SysEvtCodeMap kSysEvtUserMaps[FN_SYSEVT_USER_MAPS] = {"] + specs + ["};", ""]
    for flag, what in (("cmd", "Command"), ("notify", "Notify")):
        specs = ["    {nullptr, 0},  /* no kind 0 */"]
        for kind in range(1, CONTROL_KINDS):
            part, n = _code_table(f"kSysEvt{what}_{kind}", maps[flag][kind], table)
            out += part + [""]
            specs.append(f"    {{kSysEvt{what}_{kind}, {n}}},")
        out += [f"const SysEvtCodeMap kSysEvt{what}Maps[FN_SYSEVT_CONTROL_KINDS] = {{"] + specs + ["};", ""]
    return out


def event_names(events):
    """The named ids of the system events: [(C name, id)], KV_SYSEVT_<name>
    with the name's "kvm_" left out, in capitals; the reserved id has none."""
    return [(f"KV_SYSEVT_{(name[4:] if name.startswith('kvm_') else name).upper()}", eid)
            for eid, (name, _) in enumerate(events) if name]


def ids_h(table, definition):
    """The id of every system event by name, for the code of every layer that
    fires or tells apart a system event."""
    out = [deftable.banner(definition, c_style=True),
           "/* The ids of the system events: KV_SYSEVT_<name without kvm_>. */",
           "#ifndef KVSYSEVENTS_H", "#define KVSYSEVENTS_H", ""]
    out += [f"#define {c} {eid}u" for c, eid in event_names(table["events"])]
    out += ["", "#endif", ""]
    return "\n".join(out)


def rz_name(event_name):
    """The Rowscriber event's part of a C name: kvm_rzn<name> in capitals."""
    return event_name[len("kvm_rzn"):].upper() if event_name.startswith("kvm_rzn") else event_name.upper()


def rznotify_h(maps, definition):
    """The Rowscriber control's notification codes and event-flag bits, for
    the engine that raises the codes and the host that sets the bits."""
    table = maps["events"]
    out = [deftable.banner(definition, c_style=True),
           "/* The Rowscriber control's notification codes, RZ_NOTIFY_<event without",
           " * kvm_rzn> (the high word of the WM_COMMAND it sends its host), the bits of",
           " * its two event-flag words, RZ_EVENT_A_<event> and RZ_EVENT_B_<event>, and",
           " * what gates each code. */",
           "#ifndef KVRZNOTIFY_H", "#define KVRZNOTIFY_H", "", "#include <stdint.h>", ""]
    codes = [(rz_name(table[e][0]), code) for code, e in sorted(maps["cmd"][RZ_KIND].items())]
    codes += [(name.upper(), code) for name, code in maps["rzcodes"]]
    out += [f"#define RZ_NOTIFY_{name} 0x{code:04X}" for name, code in sorted(codes, key=lambda c: c[1])]
    out += ["", "/* The bits set whatever events the class implements. */"]
    out += [f"#define RZ_EVENT_{w}_ALWAYS 0x{bits:08X}u" for w, bits in zip(RZ_WORDS, maps["rzalways"])]
    bits = sorted(maps["rzbits"].items(), key=lambda b: (b[1][0], -b[1][1]))
    always = sorted(maps["rzalwaysbits"].items(), key=lambda b: (b[1][0], -b[1][1]))
    out += ["/* The events whose bits are among them. */"]
    out += [f"#define RZ_EVENT_{RZ_WORDS[w]}_{rz_name(table[e][0])} 0x{bit:08X}u" for e, (w, bit) in always]
    out += [""] + [f"#define RZ_EVENT_{RZ_WORDS[w]}_{rz_name(table[e][0])} 0x{bit:08X}u" for e, (w, bit) in bits]
    out += ["", "/* X(event id, word 0 or 1, bit): each event that has a bit. */", "#define RZ_EVENT_BITS(X) \\"]
    out += [f"  X({e}, {w}, 0x{bit:08X}u) /* {table[e][0]} */ \\" for e, (w, bit) in bits]
    out += ["", "/* The word (0 or 1) whose bit gates the code, with the bit; -1 for a code",
            " * raised whatever the flags say. */",
            "static inline int rzNotifyGate(int code, uint32_t* bit) {", "  switch (code) {"]
    by_event = {e: c for c, e in maps["cmd"][RZ_KIND].items()}
    for e, (w, bit) in sorted(bits + always, key=lambda b: by_event[b[0]]):
        out.append(f"    case 0x{by_event[e]:04X}: *bit = 0x{bit:08X}u; return {w};")
    out += ["    default: *bit = 0; return -1;", "  }", "}", "", "#endif", ""]
    return "\n".join(out)


OUTPUTS = {"sysevt_tables.cpp": tables_cpp, "kvsysevents.h": ids_h, "kvrznotify.h": rznotify_h}
LOADER = load_full
