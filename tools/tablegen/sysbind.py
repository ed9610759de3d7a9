"""The declarations of the system class library and the native binding
tables generated from them (runtime/sysbind/README.md describes the rows).

A fact stands once: the type rows give the types in declaration order (the
class id is 0x4000 plus the index), the rows of a class follow from its
name, and the binding of a slot stands on the row of the routine it binds.
A row that carries inf=<key> holds an inference; INFERRED.md beside the
definition records each key under a heading "## <key>" with its reason,
and the two are kept in step: a mark without a heading, or a heading that
no row uses, is refused.
"""
import os
import re

import deftable
from deftable import number
import sysevents

# The system events that events of the classes are bound to, with their
# arguments.
SYSTEM_EVENTS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                             "runtime", "core", "sysevents", "sysevents.table")

SYSTEM_BASE = 0x4000
# The enumeration whose values name the system classes (TypeOf answers them).
OBJECT_ENUM = "object"
GROUP_BASE = 0x8000
SYSTEM_GROUP = "_typedef"
SYSTEM_ENTRY = "_typedef.grp"
LIBRARIES = ("kvrze70j.dll", "kvrtc70j.dll")
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
HEADING = re.compile(r"^## +(\S+)\s*$")
# A variable list of further arguments, as the last argument.
VARLIST = "..."
VARLIST_TYPE = "any"
BINDINGS = ("kvvm", "pending", "late", "body")
FLAGS = {
    "type": ("flags", "object", "inf"),
    "value": ("inf",),
    "field": ("init", "words", "inf"),
    "event": ("bind", "inf"),
    "function": ("flags", "attr", "bind", "inf"),
    "attribute": ("set", "get", "whole", "item", "upper", "lower", "inf"),
    "group": ("inf",),
    "class": ("inf",),
    "pseudo": ("inf",),
    "reference": ("inf",),
    "shared": ("inf",),
    "pcode": (),
    "copy": ("name", "lead", "rebind", "flags", "attr", "inf"),
}


class Binding:
    def __init__(self, row, text):
        kind, _, rest = text.partition(":")
        if kind not in BINDINGS or not rest:
            row.fail(f"binding {text!r}: kvvm:<export>, pending:<export>, late:<library>:<export> or body:<name>"
                     " expected")
        self.kind = kind
        if kind == "late":
            library, _, export = rest.partition(":")
            if library not in LIBRARIES:
                row.fail(f"binding {text!r}: library {library!r} is none of {', '.join(LIBRARIES)}")
            if not NAME.match(export):
                row.fail(f"binding {text!r}: export name expected after the library")
            self.library, self.name = library, export
        else:
            if not NAME.match(rest):
                row.fail(f"binding {text!r}: {rest!r} is no name")
            self.library, self.name = None, rest


class Routine:
    """An event or function row: its class, slot, name and binding."""

    def __init__(self, row, kind):
        self.row = row
        self.kind = kind
        if len(row.fields) < 5:
            row.fail(f"{kind} <class> <slot> <name> {'<system event>|user' if kind == 'event' else '<result>'} expected")
        self.owner = row.fields[1]
        self.slot = number(row, row.fields[2], "slot", 0xFFFE)
        self.name = row.fields[3]
        if not NAME.match(self.name):
            row.fail(f"{kind} name {self.name!r}: letters, digits and '_' expected")
        self.second = row.fields[4]  # system event (or "user") / result type
        self.args = [argument(row, a) for a in row.fields[5:]]
        if any(a[0] == VARLIST for a in self.args[:-1]):
            row.fail(f"{kind} {self.name!r}: '{VARLIST}' stands only last")
        bind = row.flag("bind")
        self.binding = Binding(row, bind) if bind else None
        # The prototype's attribute word where the source gives it (its
        # obsolete and local bits) must be a 16-bit number; the group has no
        # word to write it to.
        attr = row.flag("attr")
        if attr is not None:
            number(row, attr, "attribute word", 0xFFFF)
        # The instructions of the routine's script when a compiled body
        # stands for it (pcode rows), in order.
        self.pcode = []


class Class:
    def __init__(self, row, group, class_id, name, ancestor):
        self.row = row
        self.group = group
        self.class_id = class_id
        self.name = name
        self.ancestor = ancestor
        self.fields = []
        self.routines = []
        self.attributes = []
        self.object_value = True  # whether it has a value of the object enumeration
        self.object_code = None


class Group:
    def __init__(self, row, name, entry):
        self.row = row
        self.name = name
        self.entry = entry
        self.classes = []
        # A small group's type table in order: (number, kind, name), the
        # kind one of TYPE_KINDS; and its shared variables: (index, name,
        # type).
        self.types = []
        self.shared = []


# The kinds of the entries of a small group's type table: a class of its
# own, an external reference to a system class, and the pseudo-class
# holding the group's initialisation source.
TYPE_KINDS = ("class", "reference", "pseudo")
# The one pseudo-class a group's type table holds, by its name.
INIT_SOURCE = "_initsrc"


class Library:
    def __init__(self):
        self.types = []  # (index, name, kind, row), in declaration order
        self.enums = {}  # name -> [(code, value name)]
        self.type_flags = {}  # type name -> its type entry's flags word
        self.groups = []
        self.system = None  # the system class group, which load() requires
        self.classes = {}
        # The routines whose prototypes the system type group holds, as
        # written_routines gives them once the source is read.
        self.written = []


def argument(row, text):
    if text == VARLIST:
        return (VARLIST, "", "varlist")
    parts = text.split(":")
    if len(parts) not in (2, 3) or not NAME.match(parts[0]) or not parts[1]:
        row.fail(f"argument {text!r}: <name>:<type>[:ref|:readonly] expected")
    if len(parts) == 3 and parts[2] not in ("ref", "readonly"):
        row.fail(f"argument {text!r}: passing form {parts[2]!r} is neither ref nor readonly")
    return (parts[0], parts[1], parts[2] if len(parts) == 3 else "value")


def inferences(definition):
    """The headings of INFERRED.md beside the definition: key -> line."""
    path = os.path.join(os.path.dirname(os.path.abspath(definition)), "INFERRED.md")
    keys = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line_no, text in enumerate(f, 1):
                m = HEADING.match(text)
                if m:
                    if m.group(1) in keys:
                        raise deftable.DefError(f"{path}:{line_no}: inference {m.group(1)!r} recorded twice")
                    keys[m.group(1)] = line_no
    except FileNotFoundError:
        pass
    return path, keys


def load(path):
    rows = deftable.read(path, sorted({f for flags in FLAGS.values() for f in flags}))
    lib = Library()
    system = None
    group = None
    copies = []
    for row in rows:
        kind = row.fields[0]
        if kind not in FLAGS:
            row.fail(f"row kind {kind!r}: one of {', '.join(FLAGS)} expected")
        for key in row.flags:
            if key not in FLAGS[kind]:
                row.fail(f"a {kind} row takes no flag {key!r}")
        if kind == "group":
            if len(row.fields) != 3:
                row.fail("group <name> <library entry> expected")
            name, entry = row.fields[1], row.fields[2]
            if any(g.name == name for g in lib.groups):
                row.fail(f"group {name!r} again")
            if entry.split(".", 1)[0] != name:
                row.fail(f"group {name!r}: its library entry {entry!r} must begin with its name and a '.'")
            group = Group(row, name, entry)
            lib.groups.append(group)
            if name == SYSTEM_GROUP:
                if entry != SYSTEM_ENTRY:
                    row.fail(f"the system class group's entry is {SYSTEM_ENTRY!r}")
                system = group
            continue
        if group is None:
            row.fail("a group row must come first")
        if kind == "type":
            read_type(lib, group, system, row)
        elif kind in ("class", "reference", "pseudo"):
            read_group_type(lib, group, system, row)
        elif kind == "shared":
            read_shared(group, system, row)
        elif kind == "value":
            read_value(lib, row)
        elif kind == "field":
            read_field(lib, row)
        elif kind == "attribute":
            read_attribute(lib, system, row)
        elif kind == "pcode":
            read_pcode(lib, row)
        elif kind == "copy":
            copies.append(Copy(lib, row))
        else:
            owner = class_of(lib, row)
            routine = Routine(row, kind)
            if kind == "event" and routine.second != "user":
                if routine.second not in system_events():
                    row.fail(f"event {routine.name!r}: {routine.second!r} is no system event")
                if routine.args:
                    row.fail(f"event {routine.name!r}: the arguments are those of {routine.second!r}, not the row's")
            if any(r.slot == routine.slot for r in owner.routines):
                row.fail(f"slot {routine.slot} of {owner.name!r} again")
            if kind == "function" and "[" in routine.second:
                row.fail(f"function {routine.name!r}: a prototype's result {routine.second!r} holds no array form; "
                         "a routine handing back an array answers any, and the attribute it serves is the array")
            owner.routines.append(routine)
    if system is None:
        raise deftable.DefError(f"{path}: the group {SYSTEM_GROUP!r} is not declared")
    lib.system = system
    for k, copy in enumerate(copies):
        copy.expand(lib, copies[k + 1:])
    for copy in copies:
        copy.check_own_slots(lib)
    kinds = {}
    for cls in lib.classes.values():
        for r in bound(cls):
            if r.binding.kind == "late":
                continue
            first = kinds.setdefault(r.binding.name, (r.binding.kind, r.row.line))
            if first[0] != r.binding.kind:
                r.row.fail(f"handler {r.binding.name!r} bound as {r.binding.kind}, but as {first[0]} on line {first[1]}")
    check_marks(path, rows)
    object_values(lib)
    lib.written = written_routines(lib)
    check_attributes(lib)
    return lib


def read_pcode(lib, row):
    """An instruction of the script a compiled body stands for, in the
    assembler's text form: the rest of the row after the class and slot."""
    if len(row.fields) < 4:
        row.fail("pcode <class> <slot> <instruction> expected")
    owner = class_of(lib, row)
    slot = number(row, row.fields[2], "slot", 0xFFFE)
    routine = next((r for r in owner.routines if r.slot == slot), None)
    if routine is None or not routine.binding or routine.binding.kind != "body":
        row.fail(f"slot {slot} of {owner.name!r} is bound to no compiled body")
    routine.pcode.append(" ".join(row.fields[3:]))


# The prototype words of a function row that a copy row may leave out.
COPIED_WORDS = {"flags": "flags word", "attr": "attribute word"}


class Copy:
    """A copy row: the class takes, from its first slot on, the function
    rows of a run of slots of another class (or of its own), each as the
    source gives it but for what the row's flags say differs: the names'
    prefix (name=), an argument each copy takes before the run's own
    (lead=<name>:<type>[:ref|:readonly]), a rewritten beginning of the
    bindings (rebind=<from>-><to>), and no flags or attribute word (flags=-,
    attr=-).
    The copies stand where the row stands among the class's rows, so that
    the function table keeps its order. They are made once every row is
    read, in the order of the copy rows, so a run's rows may stand further
    down the table, or be made by an earlier copy row."""

    def __init__(self, lib, row):
        if len(row.fields) != 6:
            row.fail("copy <class> <first slot> <from class> <from first slot> <from last slot> expected")
        self.row = row
        self.owner = class_of(lib, row)
        self.first = number(row, row.fields[2], "slot", 0xFFFE)
        if row.fields[3] not in lib.classes:
            row.fail(f"{row.fields[3]!r} is no class declared before")
        self.source = lib.classes[row.fields[3]]
        self.from_first = number(row, row.fields[4], "slot", 0xFFFE)
        self.from_last = number(row, row.fields[5], "slot", 0xFFFE)
        if self.from_last < self.from_first:
            row.fail(f"the run {self.from_first}..{self.from_last} of {self.source.name!r} ends before it begins")
        last = self.first + self.from_last - self.from_first
        if last > 0xFFFE:
            row.fail(f"the copies would take slots {self.first}..{last} of {self.owner.name!r}: above 65534")
        self.prefix = row.flag("name") or ""
        self.lead = row.flag("lead")
        if self.lead is not None and argument(row, self.lead)[0] == VARLIST:
            row.fail(f"lead={self.lead}: a variable list stands only last, not before the run's arguments")
        self.rebind = None
        text = row.flag("rebind")
        if text is not None:
            old, arrow, new = text.partition("->")
            if not arrow or not old or not new:
                row.fail(f"rebind={text}: <beginning of the run's bindings>-><its replacement> expected")
            self.rebind = (old, new)
        for key, word in COPIED_WORDS.items():
            if row.flag(key) not in (None, "-"):
                row.fail(f"{key}={row.flag(key)}: {key}=- (the copies carry no {word} of the run) or nothing expected")
        # The position of the copies among the class's rows.
        self.position = len(self.owner.routines)

    def expand(self, lib, later):
        """Makes the copies, and moves the place of the later copy rows of
        the class behind them."""
        row, owner = self.row, self.owner
        own = {r.slot: r for r in self.source.routines}
        run = [own.get(slot) for slot in range(self.from_first, self.from_last + 1)]
        for slot, r in enumerate(run, self.from_first):
            if r is None or r.kind != "function":
                row.fail(f"slot {slot} of {self.source.name!r} holds no function: a copy takes a run of functions "
                         "without gaps")
        for key, word in COPIED_WORDS.items():
            if row.flag(key) and not any(r.row.flag(key) for r in run):
                row.fail(f"{key}=-: the run carries no {word} to leave out")
        taken = {r.slot: r for r in owner.routines}
        copies = []
        for target, r in enumerate(run, self.first):
            if target in taken:
                row.fail(f"slot {target} of {owner.name!r} again (line {taken[target].row.line})")
            copies.append(Routine(self.copied_row(r, target), "function"))
        owner.routines[self.position:self.position] = copies
        for other in later:
            if other.owner is owner:
                other.position += len(copies)

    def check_own_slots(self, lib):
        """The copies take slots of the class's own: above every slot its
        ancestors declare, with their copies."""
        inherited = max((r.slot for c in list(ancestry(lib, self.owner))[1:] for r in c.routines), default=-1)
        if self.first <= inherited:
            self.row.fail(f"slot {self.first} lies outside the own slots of {self.owner.name!r}: its ancestors "
                          f"declare slots up to {inherited}")

    def copied_row(self, r, target):
        """The row of the copy of the routine at the target slot: the
        source's fields and flags as the copy row rewrites them, on the copy
        row's line."""
        row = self.row
        flags = {key: r.row.flag(key) for key in COPIED_WORDS if r.row.flag(key) and not row.flag(key)}
        bind = r.row.flag("bind")
        if self.rebind:
            old, new = self.rebind
            if bind is None or not bind.startswith(old):
                row.fail(f"rebind={old}->{new}: the binding of {r.name!r} at slot {r.slot} of "
                         f"{self.source.name!r} is {bind or 'none'}")
            bind = new + bind[len(old):]
        if bind:
            flags["bind"] = bind
        fields = ["function", self.owner.name, str(target), self.prefix + r.name, r.row.fields[4]]
        fields += ([self.lead] if self.lead else []) + r.row.fields[5:]
        return deftable.Row(row.path, row.line, fields, flags, row.note)


def object_values(lib):
    """Gives each system class its value of the object enumeration, once
    that has values: the one named like the class without its underscores,
    none for a class whose row says object=-. A class without such a
    value, or two classes with one value, are refused."""
    values = dict((name, code) for code, name in lib.enums.get(OBJECT_ENUM, []))
    taken = {}
    for cls in lib.classes.values():
        if cls.group.name != SYSTEM_GROUP or not cls.object_value:
            continue
        if not values:
            continue  # a library without the enumeration maps no class
        code = values.get(cls.name.replace("_", ""))
        if code is None:
            cls.row.fail(f"class {cls.name!r}: no value {cls.name.replace('_', '')!r} of {OBJECT_ENUM!r}; "
                         "object=- when it has none")
        if code in taken:
            cls.row.fail(f"class {cls.name!r}: value {code} of {OBJECT_ENUM!r} is that of {taken[code]!r} already")
        taken[code] = cls.name
        cls.object_code = code


_system_events = None


def system_events():
    """The names of the system events."""
    global _system_events
    if _system_events is None:
        _system_events = {name for name, _ in sysevents.load(SYSTEM_EVENTS) if name}
    return _system_events


def read_type(lib, group, system, row):
    if group is not system:
        row.fail(f"type rows belong to the group {SYSTEM_GROUP!r}")
    if len(row.fields) not in (4, 5):
        row.fail("type <index> <name> enum, or type <index> <name> class <ancestor>|-|? expected")
    index = number(row, row.fields[1], "type index", 0x3FFF)
    if lib.types and index <= lib.types[-1][0]:
        row.fail(f"type index {index} out of order: above {lib.types[-1][0]} expected")
    name, what = row.fields[2], row.fields[3]
    if not NAME.match(name):
        row.fail(f"type name {name!r}: letters, digits and '_' expected")
    if name in lib.classes or name in lib.enums:
        row.fail(f"type {name!r} again")
    for _, other, other_kind, _ in lib.types:
        if c_type_name(other, other_kind) == c_type_name(name, what):
            row.fail(f"type {name!r}: its C name {c_type_name(name, what)} is that of {other!r} already")
    inherited = lib.type_flags.get(row.fields[4], 0) & TREC_AUTOINST if what == "class" and len(row.fields) == 5 else 0
    flags = type_flags(row, 1 if what == "enum" else 0, inherited)
    if what == "enum":
        if len(row.fields) != 4:
            row.fail("an enumeration has no ancestor")
        if row.flag("object") is not None:
            row.fail(f"enumeration {name!r}: only a class takes object=")
        lib.enums[name] = []
    elif what == "class":
        if len(row.fields) != 5:
            row.fail(f"class {name!r}: its ancestor, '-' for the root or '?' while unknown, expected")
        ancestor = row.fields[4]
        if ancestor not in ("-", "?") and ancestor not in lib.classes:
            row.fail(f"class {name!r}: ancestor {ancestor!r} is not a class declared before it")
        cls = Class(row, group, SYSTEM_BASE + index, name, ancestor)
        if row.flag("object") not in (None, "-"):
            row.fail(f"class {name!r}: object=- (no value of the {OBJECT_ENUM!r} enumeration) or nothing expected")
        cls.object_value = row.flag("object") != "-"
        lib.classes[name] = cls
        group.classes.append(cls)
    else:
        row.fail(f"type {name!r}: 'class' or 'enum' expected, not {what!r}")
    lib.types.append((index, name, what, row))
    lib.type_flags[name] = flags


# The bits of a type entry's flags word the declaration sets: in use, the
# descriptor kind, and the auto-instantiation flag of a structure.
TREC_INUSE = 0x0001
TREC_AUTOINST = 0x0100


def type_flags(row, kind, inherited):
    """The type entry's flags word: as the row gives it, else in use with
    the descriptor kind and the auto-instantiation flag a class takes over
    from its ancestor."""
    plain = TREC_INUSE | kind << 1 | inherited
    text = row.flag("flags")
    if text is None:
        return plain
    flags = number(row, text, "type-entry flags", 0xFFFF)
    allowed = sorted({plain, plain | TREC_AUTOINST})
    if flags not in allowed:
        row.fail(f"type-entry flags {text}: {' or '.join(f'{a:#x}' for a in allowed)} expected (in use, the kind, "
                 "auto-instantiation, which a class takes over from its ancestor)")
    return flags


def read_group_type(lib, group, system, row):
    """An entry of a small group's type table, numbered in order from 0 (the
    class id is 0x8000 plus the number): a class of the group with its
    ancestor, a class or a reference of the group declared before it; an
    external reference to a system class; or the group's initialisation
    pseudo-class."""
    kind = row.fields[0]
    if group is system:
        row.fail(f"the classes of {SYSTEM_GROUP!r} are type rows")
    shapes = {"class": "class <number> <name> <ancestor>", "reference": "reference <number> <system class>",
              "pseudo": f"pseudo <number> {INIT_SOURCE}"}
    if len(row.fields) != (4 if kind == "class" else 3):
        row.fail(f"{shapes[kind]} expected")
    n = number(row, row.fields[1], "class number", 0x3FFF)
    if n != len(group.types):
        row.fail(f"type number {n} of {group.name!r} out of order: {len(group.types)} expected")
    name = row.fields[2]
    if any(t[2] == name for t in group.types):
        row.fail(f"{name!r} is in the type table of {group.name!r} already")
    if kind == "pseudo":
        if name != INIT_SOURCE:
            row.fail(f"pseudo-class {name!r}: only {INIT_SOURCE!r} expected")
    elif kind == "reference":
        target = lib.classes.get(name)
        if target is None or target.group is not system:
            row.fail(f"reference {name!r}: no system class of that name")
    else:
        ancestor = row.fields[3]
        if name in lib.classes:
            row.fail(f"class {name!r} again")
        if not any(t[2] == ancestor and t[1] != "pseudo" for t in group.types):
            row.fail(f"class {name!r}: ancestor {ancestor!r} is no class or reference of {group.name!r} before it")
        cls = Class(row, group, GROUP_BASE + n, name, ancestor)
        lib.classes[name] = cls
        group.classes.append(cls)
    group.types.append((n, kind, name))


def read_shared(group, system, row):
    """A shared variable of a small group: its index, in order from 0, its
    name and its type, an object class of the group's type table."""
    if group is system:
        row.fail(f"the group {SYSTEM_GROUP!r} has no shared variables")
    if len(row.fields) != 4:
        row.fail("shared <index> <name> <type> expected")
    index = number(row, row.fields[1], "shared variable index", 0xFFFE)
    if index != len(group.shared):
        row.fail(f"shared variable {index} of {group.name!r} out of order: {len(group.shared)} expected")
    name, typ = row.fields[2], row.fields[3]
    if not NAME.match(name) or any(v[1] == name for v in group.shared):
        row.fail(f"shared variable {name!r}: a name of letters, digits and '_' once expected")
    if not any(t[2] == typ and t[1] != "pseudo" for t in group.types):
        row.fail(f"shared variable {name!r}: {typ!r} is no class or reference of {group.name!r}")
    group.shared.append((index, name, typ))


def read_value(lib, row):
    if len(row.fields) != 4:
        row.fail("value <enumeration> <code> <name> expected")
    enum = row.fields[1]
    if enum not in lib.enums:
        row.fail(f"{enum!r} is no enumeration declared before")
    # A code is a 16-bit signed value: some enumerations carry the negative
    # codes of the window placement handles.
    code = number(row, row.fields[2], "value code", 0x7FFF, -0x8000)
    name = row.fields[3]
    if any(c == code or v == name for c, v in lib.enums[enum]):
        row.fail(f"value {name!r} = {code} of {enum!r}: name or code again")
    lib.enums[enum].append((code, name))


def read_field(lib, row):
    if len(row.fields) != 5:
        row.fail("field <class> <index> <name> <type>[<array form>] expected")
    owner = class_of(lib, row)
    index = number(row, row.fields[2], "field index", 0xFFFE)
    first = inherited_fields(lib, owner, row)
    if index != first + len(owner.fields):
        row.fail(f"field index {index} of {owner.name!r} out of order: {first + len(owner.fields)} expected")
    typ, form = array_form(row, row.fields[4])
    if form is not None and row.flag("init") is not None:
        row.fail(f"field {row.fields[3]!r}: an array field takes no initial value")
    words = field_words(row)
    if words is not None and form is not None:
        row.fail(f"field {row.fields[3]!r}: an array field takes no field-record words")
    owner.fields.append((row.fields[3], typ, initial_value(lib, row, typ), words, type_code(lib, typ, row), form))


def field_words(row):
    """The words a field's record carries as the row gives them
    ("<attributes>.<value flags>", two 16-bit numbers), or None. The value
    flags are never 0: the generated record tells a field with words by
    them."""
    text = row.flag("words")
    if text is None:
        return None
    attributes, dot, flags = text.partition(".")
    if not dot:
        row.fail(f"field words {text!r}: <attributes>.<value flags> expected")
    return (number(row, attributes, "field attributes", 0xFFFF), number(row, flags, "field value flags", 0xFFFF, 1))


# The entries of an attribute's accessor table in order, by the flag that
# names the slot of each entry's routine: the setter, the getter, and for an
# array attribute the routines handing back the whole array, one item, the
# upper and the lower bound.
ACCESSORS = ("set", "get", "whole", "item", "upper", "lower")
SCALAR_ACCESSORS = ACCESSORS[:2]
ARRAY_ACCESSORS = ACCESSORS[2:]


class Attribute:
    """An attribute served by accessor routines: no field of the instance,
    its value only what those routines take and hand back."""

    def __init__(self, row, name, typ, array, code, slots):
        self.row = row
        self.name = name
        self.type = typ
        self.array = array
        self.code = code
        self.slots = slots  # per entry of ACCESSORS, a slot or None


def read_attribute(lib, system, row):
    """An attribute of a system class with the slots of the routines of its
    accessor table: a scalar one has a setter or a getter or both, an array
    one (unbounded, type[]) the four routines of its whole array, an item
    and the bounds."""
    if len(row.fields) != 4:
        row.fail("attribute <class> <name> <type>[[]] expected")
    owner = class_of(lib, row)
    if owner.group is not system:
        row.fail(f"attribute of {owner.name!r}: only a class of {SYSTEM_GROUP!r} has attributes served by routines")
    name = row.fields[2]
    if not NAME.match(name):
        row.fail(f"attribute name {name!r}: letters, digits and '_' expected")
    typ, form = array_form(row, row.fields[3])
    if form:
        row.fail(f"attribute {name!r}: an attribute's array is unbounded, {typ}[]")
    code = type_code(lib, typ, row)
    slots = [None if row.flag(key) is None else number(row, row.flag(key), f"{key} slot", 0xFFFE) for key in ACCESSORS]
    given = [key for key, slot in zip(ACCESSORS, slots) if slot is not None]
    if form is None:
        if not given or any(key not in SCALAR_ACCESSORS for key in given):
            row.fail(f"attribute {name!r}: set=<slot>, get=<slot> or both expected, and no "
                     f"{'=, '.join(ARRAY_ACCESSORS)}= (those serve an array)")
    elif given != list(ARRAY_ACCESSORS):
        row.fail(f"array attribute {name!r}: {'=<slot> '.join(ARRAY_ACCESSORS)}=<slot> expected, and no set= or get=")
    owner.attributes.append(Attribute(row, name, typ, form is not None, code, slots))


def ancestry(lib, cls):
    """The class and its known ancestors, the class first."""
    while cls is not None:
        yield cls
        cls = lib.classes.get(cls.ancestor)


def same_type(a, b):
    return TYPE_ALIASES.get(a, a) == TYPE_ALIASES.get(b, b)


# The value types of a whole number, as an index count or a dimension is.
WHOLE_TYPES = ("integer", "long", "unsignedinteger", "unsignedlong")


def whole_number(arg):
    return TYPE_ALIASES.get(arg[1], arg[1]) in WHOLE_TYPES


def accessor_fault(key, attribute, r):
    """What keeps the routine from serving as that entry of the attribute's
    table, or None."""
    args = r.args
    if key == "set":
        if r.second != "-" or len(args) != 1 or args[0][2] != "value" or not same_type(args[0][1], attribute.type):
            return f"a setter takes one {attribute.type} by value and answers nothing"
    elif key == "get":
        if args or not same_type(r.second, attribute.type):
            return f"a getter takes no argument and answers {attribute.type}"
    elif key == "whole":
        if args or r.second != "any":
            return "the whole array's routine takes no argument and answers any, which holds the array"
    elif key == "item":
        if (len(args) != 2 or not whole_number(args[0]) or not args[1][1].endswith(ARRAY)
                or not same_type(r.second, attribute.type)):
            return (f"an item's routine takes the number of indices (a whole number) and their array and answers "
                    f"{attribute.type}")
    elif len(args) > 1 or args and (not whole_number(args[0]) or args[0][2] != "value") or r.second != "long":
        return "a bound's routine takes at most the dimension (a whole number by value) and answers long"
    return None


def check_attribute_names(lib):
    """No class has an attribute named like a field or another attribute of
    it, its own or inherited: the later attribute row is refused."""
    for cls in lib.classes.values():
        chain = list(ancestry(lib, cls))
        fields = {f[0] for c in chain for f in c.fields}
        seen = set()
        for a in sorted((a for c in chain for a in c.attributes), key=lambda a: a.row.line):
            if a.name in fields or a.name in seen:
                a.row.fail(f"attribute {a.name!r}: a field or attribute of {cls.name!r} has that name")
            seen.add(a.name)


def check_attributes(lib):
    """Each accessor of an attribute is a function of the attribute's own
    class whose prototype the group holds, shaped as its entry needs, and
    no attribute's name is taken."""
    if not any(c.attributes for c in lib.classes.values()):
        return
    check_attribute_names(lib)
    written = {(c.name, slot) for c, slot, r in lib.written if r is not None}
    for cls in lib.classes.values():
        for a in cls.attributes:
            for key, slot in zip(ACCESSORS, a.slots):
                if slot is None:
                    continue
                r = next((r for r in cls.routines if r.slot == slot), None)
                if r is None or r.kind != "function":
                    a.row.fail(f"attribute {a.name!r}: {key}={slot} is no function of {cls.name!r}")
                if (cls.name, slot) not in written:
                    a.row.fail(f"attribute {a.name!r}: the group does not hold the prototype of {r.name!r} at slot "
                               f"{slot} (its class's ancestry or a type of it is not declared)")
                fault = accessor_fault(key, a, r)
                if fault:
                    a.row.fail(f"attribute {a.name!r}: {key}={slot} ({r.name}): {fault}")


# The largest extent of one dimension and of a whole bounded array.
INT32 = (-0x80000000, 0x7FFFFFFF)
MAX_ITEMS = 0xFFFFFFFF


def array_form(row, text):
    """A field's type and its array form: None for no array, [] for an
    unbounded one ("type[]"), else the (lower, upper) bounds of each
    dimension, first dimension first ("type[3]" is 1 to 3, "type[0:2,4]"
    0 to 2 by 1 to 4)."""
    if "[" not in text:
        return text, None
    typ, _, rest = text.partition("[")
    if not rest.endswith("]") or "[" in rest or "]" in rest[:-1]:
        row.fail(f"array form {text!r}: <type>[], <type>[<upper>] or <type>[<lower>:<upper>,...] expected")
    inner = rest[:-1]
    if not inner:
        return typ, []
    bounds, items = [], 1
    for dim in inner.split(","):
        lower, colon, upper = dim.rpartition(":") if ":" in dim else ("1", "", dim)
        try:
            lo, hi = int(lower, 0), int(upper, 0)
        except ValueError:
            row.fail(f"array form {text!r}: bounds {dim!r} are not numbers")
        if not (INT32[0] <= lo <= hi <= INT32[1]):
            row.fail(f"array form {text!r}: bounds {lo} to {hi} are not an ascending pair of 32-bit numbers")
        bounds.append((lo, hi))
        items *= hi - lo + 1
    if items > MAX_ITEMS:
        row.fail(f"array form {text!r}: {items} items are more than 32 bits count")
    return typ, bounds


# The value types whose initial value the field's value item holds itself.
INLINE_TYPES = ("integer", "long", "boolean", "unsignedinteger", "unsignedlong")


def initial_value(lib, row, typ):
    """A field's initial value as the word its value item holds: true 1,
    false 0, a number, or an enumeration's code; None without one."""
    text = row.flag("init")
    if text is None:
        return None
    if typ == "boolean":
        if text not in ("true", "false"):
            row.fail(f"initial value {text!r} of a boolean: true or false expected")
        return 1 if text == "true" else 0
    if typ not in INLINE_TYPES and typ not in lib.enums:
        row.fail(f"initial value of a {typ}: only a number, a boolean or an enumeration's code is held yet")
    return number(row, text, "initial value", 0xFFFFFFFF)


def inherited_fields(lib, cls, row):
    """The number of fields a class inherits: its instance's own fields
    follow them."""
    count = 0
    while cls.ancestor != "-":
        if cls.ancestor == "?":
            row.fail(f"fields of {row.fields[1]!r}: the ancestor of {cls.name!r} is not known yet")
        cls = lib.classes[cls.ancestor]
        count += len(cls.fields)
    return count


def class_of(lib, row):
    if len(row.fields) < 2 or row.fields[1] not in lib.classes:
        row.fail(f"{row.fields[1] if len(row.fields) > 1 else '?'!r} is no class declared before")
    return lib.classes[row.fields[1]]


def check_marks(path, rows):
    record, keys = inferences(path)
    used = set()
    for row in rows:
        marks = row.flag("inf")
        if marks is None:
            continue
        # A row may hold several inferences: inf=<key>,<key>.
        for key in marks.split(","):
            if key not in keys:
                row.fail(f"inference {key!r} is not recorded in INFERRED.md")
            used.add(key)
    for key, line_no in keys.items():
        if key not in used:
            raise deftable.DefError(f"{record}:{line_no}: inference {key!r} is recorded but no row uses it")


# --- the native binding tables -------------------------------------------


def c_name(text):
    return re.sub(r"[^A-Za-z0-9_]", "_", text)


def bound(cls):
    return [r for r in cls.routines if r.binding]


def tables_cpp(lib, definition):
    out = [deftable.banner(definition),
           "// The native binding tables of the groups the runtime library carries: per",
           "// group one descriptor over a function table (entry 0 empty, then the run of",
           "// every class in the group's order) and a class-range table, and its",
           "// registration function; one late-binding function with its own record per",
           "// slot bound to a sibling library.",
           '#include "sysbind_local.h"', ""]
    handlers = sorted({r.binding.name for c in lib.classes.values() for r in bound(c)
                       if r.binding.kind in ("kvvm", "body")})
    if handlers:
        out.append("// Handlers of the runtime library that the tables bind.")
        out += [f"KVEXPORT int32_t KVAPI {h}(obThis* ctx, uint32_t arg_count);" for h in handlers]
        out.append("")
    pending = placeholders(lib)
    if pending:
        out.append("// Bound handlers that no code defines yet: each raises runtime error 20515")
        out.append("// with its name and answers 0. The real handler's definition beside one")
        out.append("// is refused by the linker; its binding then becomes kvvm.")
        for h in pending:
            out.append(f"KVEXPORT int32_t KVAPI {h}(obThis* ctx, uint32_t) {{ return sysbind_placeholder(ctx, \"{h}\"); }}")
        out.append("")
    out.append("namespace {")
    out.append("")
    late = 0
    late_names = {}
    for group in lib.groups:
        for cls in group.classes:
            for r in bound(cls):
                if r.binding.kind != "late":
                    continue
                fn = f"late_{late}"
                late_names[id(r)] = fn
                out.append(f"// {cls.name} slot {r.slot} ({r.name})")
                out.append(f'SysbindLate late_record_{late} = {{"{r.binding.library}", "{r.binding.name}", {{nullptr}}}};')
                out.append(f"int32_t KVAPI {fn}(obThis* ctx, uint32_t arg_count) {{")
                out.append(f"  return sysbind_late_call(ctx, arg_count, &late_record_{late});")
                out.append("}")
                late += 1
    if late:
        out.append("")
    for group in lib.groups:
        g = c_name(group.name)
        entries = ["    {0, 0},"]
        ranges = []
        for cls in group.classes:
            first = len(entries)
            for r in bound(cls):
                fn = late_names.get(id(r), r.binding.name)
                entries.append(f"    {{{r.slot}, address_of({fn})}},  // {cls.name}.{r.name}")
            count = len(entries) - first
            ranges.append(f"    {{{cls.class_id}, {count}, {first}, {first + count}, 0}},  // {cls.name}")
        out.append(f"// {group.entry}: {len(group.classes)} classes, {len(entries)} entries.")
        out.append(f"const OB_NATIVE_BINDING functions_{g}[] = {{")
        out += entries
        out.append("};")
        if ranges:
            out.append(f"const OB_NATIVE_CLASS_RANGE ranges_{g}[] = {{")
            out += ranges
            out.append("};")
        else:
            out.append(f"const OB_NATIVE_CLASS_RANGE* const ranges_{g} = nullptr;")
        out.append(f"const OB_NATIVE_DESCRIPTOR descriptor_{g} = {{functions_{g}, ranges_{g}}};")
        out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("// Each group's registration index, which its compiled bodies read too.")
    out += [f"std::atomic<int32_t> sysbind_index_{c_name(group.name)}{{-1}};" for group in lib.groups]
    out.append("")
    for group in lib.groups:
        g = c_name(group.name)
        name = "getVtableInfo_" + group.entry.split(".", 1)[0]
        out.append(f"KVEXPORT void KVAPI {name}(obThis* ctx, uint32_t group_id, uint32_t* out) {{")
        out.append(f"  sysbind_register(ctx, group_id, out, &descriptor_{g}, &sysbind_index_{g});")
        out.append("}")
        out.append("")
    return "\n".join(out)


def placeholders(lib):
    return sorted({r.binding.name for c in lib.classes.values() for r in bound(c) if r.binding.kind == "pending"})


def placeholders_txt(lib, definition):
    """The handlers that stand in for ones not written yet, one a line."""
    return "\n".join([f"# {deftable.banner(definition)[3:]}"] + placeholders(lib)) + "\n"


def summary_txt(lib, definition):
    """One line per group and class: what the tables hold, for the tests
    that compare the built tables with the definition."""
    out = [f"# {deftable.banner(definition)[3:]}"]
    for group in lib.groups:
        entries = 1 + sum(len(bound(c)) for c in group.classes)
        out.append(f"group {group.name} getVtableInfo_{group.entry.split('.', 1)[0]} {len(group.classes)} {entries}")
        for cls in group.classes:
            slots = " ".join(f"{r.slot}:{r.binding.kind}:{r.binding.library or '-'}:{r.binding.name}" for r in bound(cls))
            out.append(f"class {cls.class_id} {cls.name} {slots}".rstrip())
    return "\n".join(out) + "\n"


# The names of the built-in value types, by type code.
VALUE_TYPES = ("void", "integer", "long", "real", "double", "decimal", "string", "boolean", "any",
               "unsignedinteger", "unsignedlong", "blob", "date", "time", "datetime", "cursor",
               "dbprocedure", "basictype", "character", "objhandle")


# The short keywords of value types that the object manager resolves too.
TYPE_ALIASES = {"char": "character", "dec": "decimal", "int": "integer", "uint": "unsignedinteger",
                "ulong": "unsignedlong", "unsignedint": "unsignedinteger"}


def type_code(lib, name, row):
    """The type code of a built-in type, or the class id of a system type."""
    name = TYPE_ALIASES.get(name, name)
    if name in VALUE_TYPES:
        return VALUE_TYPES.index(name)
    for index, type_name, _, _ in lib.types:
        if type_name == name:
            return SYSTEM_BASE + index
    row.fail(f"field type {name!r} is no value type and no system type declared before")


def types_cpp(lib, definition):
    """The system type group's declarations: every type in declaration order
    with its index and ancestor, then the fields of each class in index
    order, for the code that declares and writes the group."""
    out = [deftable.banner(definition),
           "// The types of the system type group in declaration order and the fields of",
           "// its classes, inherited ones before a class's own.",
           '#include "core/api/obproto.h"', '#include "sysbind_local.h"', "",
           "extern const SYSBIND_TYPE sysbind_types[] = {"]
    for index, name, kind, _ in lib.types:
        flags = f"{lib.type_flags[name]:#06x}"
        if kind == "enum":
            out.append(f'    {{{index}, "{name}", 1, nullptr, {flags}}},')
        else:
            ancestor = lib.classes[name].ancestor
            ancestor = f'"{ancestor}"' if ancestor not in ("-", "?") else "nullptr"
            out.append(f'    {{{index}, "{name}", 0, {ancestor}, {flags}}},')
    out += ["    {0, nullptr, 0, nullptr, 0},", "};", "", "extern const SYSBIND_VALUE sysbind_values[] = {"]
    for _, name, kind, _ in lib.types:
        for code, value in lib.enums.get(name, []):
            out.append(f'    {{"{name}", {code}, "{value}"}},')
    out += ["    {nullptr, 0, nullptr},", "};", ""]
    # The object enumeration's value of each system class, by type index.
    codes = {cls.class_id - SYSTEM_BASE: cls.object_code for cls in lib.system.classes}
    count = max(codes) + 1 if codes else 0
    out.append(f"extern const uint16_t sysbind_object_value_count = {count};")
    out.append("extern const int16_t sysbind_object_values[] = {")
    row = []
    for k in range(count):
        code = codes.get(k)
        row.append(str(code if code is not None else -1))
        if len(row) == 16:
            out.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        out.append("    " + ", ".join(row) + ",")
    out += ["    -1,", "};", ""]
    routines = lib.written
    out += routines_cpp(lib, "sysbind_routines", routines, 0)
    out += fields_cpp("sysbind_fields", lib.system.classes)
    out += attributes_cpp(lib.system.classes)
    out += small_groups_cpp(lib, len(routines))
    return "\n".join(out)


# The kinds of a small group's type-table entries in the generated records.
GROUP_TYPE_KINDS = {"class": "SYSBIND_GROUP_CLASS", "reference": "SYSBIND_GROUP_REFERENCE",
                    "pseudo": "SYSBIND_GROUP_INIT_SOURCE"}


def small_groups_cpp(lib, first_index):
    """The declarations of the small groups the library carries: each
    group's type table in order (its classes with their ancestors, its
    references to system classes, its initialisation pseudo-class), its
    shared variables, its classes' own fields and their routines that can
    be declared."""
    groups = lib.groups[1:]
    out = ["extern const SYSBIND_GROUP_TYPE sysbind_group_types[] = {"]
    for g in groups:
        for n, kind, name in g.types:
            ancestor = f'"{lib.classes[name].ancestor}"' if kind == "class" else "nullptr"
            out.append(f'    {{"{g.entry}", {GROUP_TYPE_KINDS[kind]}, "{name}", {GROUP_BASE + n:#06x}, {ancestor}}},')
    out += ["    {nullptr, SYSBIND_GROUP_CLASS, nullptr, 0, nullptr},", "};", ""]
    out.append("extern const SYSBIND_SHARED sysbind_group_shared[] = {")
    out += [f'    {{"{g.entry}", {index}, "{name}", "{typ}"}},' for g in groups for index, name, typ in g.shared]
    out += ["    {nullptr, 0, nullptr, nullptr},", "};", ""]
    classes = [c for g in groups for c in g.classes]
    out += fields_cpp("sysbind_group_fields", classes)
    routines = [(c, r.slot, r) for c in classes for r in sorted(c.routines, key=lambda r: r.slot) if declarable(lib, r)]
    return out + routines_cpp(lib, "sysbind_group_routines", routines, first_index)


def fields_cpp(name, classes):
    """The array of the classes' own fields, with their type codes, initial
    values and array forms, and the bounds arrays of the bounded ones."""
    bounds, records = [], []
    for cls in classes:
        for field, _, init, words, code, form in cls.fields:
            initial = f"1, {init}u" if init is not None else "0, 0"
            record = f"{words[0]:#x}, {words[1]:#x}" if words is not None else "0, 0"
            pairs = "nullptr"
            if form:
                pairs = f"{name}_bounds_{len(bounds)}"
                values = ", ".join(f"{v}" for lo_hi in form for v in lo_hi)
                bounds.append(f"const int32_t {pairs}[] = {{{values}}};")
            array = 0 if form is None else 1
            records.append(f'    {{"{cls.name}", "{field}", {code}, {initial}, {array}, {len(form or [])}, {pairs}, '
                           f'{record}}},')
    out = ["namespace {", ""] + bounds + ["", "}  // namespace", ""] if bounds else []
    return out + [f"extern const SYSBIND_FIELD {name}[] = {{"] + records + [
        "    {nullptr, nullptr, 0, 0, 0, 0, 0, nullptr, 0, 0},", "};", ""]


def attributes_cpp(classes):
    """The array of the classes' attributes served by accessor routines,
    with their type codes and the slot of each entry's routine (0xFFFF for
    an empty entry)."""
    out = ["extern const SYSBIND_ATTRIBUTE sysbind_attributes[] = {"]
    for cls in classes:
        for a in cls.attributes:
            slots = ", ".join("0xFFFF" if s is None else str(s) for s in a.slots)
            out.append(f'    {{"{cls.name}", "{a.name}", {a.code}, {1 if a.array else 0}, {{{slots}}}}},')
    return out + ["    {nullptr, nullptr, 0, 0, {0, 0, 0, 0, 0, 0}},", "};", ""]


def routines_cpp(lib, name, routines, first_index):
    """The array of the (class, slot, routine) records, with the argument
    arrays they refer to, numbered from the index given."""
    records, arrays = [], []
    for k, (cls, slot, r) in enumerate(routines, first_index):
        record, args = routine_record(lib, cls, r, slot, k)
        records.append(record)
        if args:
            arrays.append(args)
    out = ["namespace {", ""] + arrays + ["", "}  // namespace", ""] if arrays else []
    out.append(f"extern const SYSBIND_ROUTINE {name}[] = {{")
    out += records
    return out + ["    {nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr},", "};",
                  ""]


# Prototype kinds of a routine's flags word (bits 9-11), and the library a
# kvvm or pending binding names.
PKIND_SCRIPT = 0
PKIND_NATIVE = 5
RUNTIME_LIBRARY = "kvvm70j.dll"


ARRAY = "[]"


def declarable(lib, r):
    """Whether the group can declare the routine's prototype: no array
    result, and every type (of an argument, with or without its array form)
    a value type or a system type declared. A variable list ends the
    arguments as a parameter passed as one."""
    types = [a[1][:-len(ARRAY)] if a[1].endswith(ARRAY) else a[1] for a in r.args if a[0] != VARLIST]
    types += [] if r.kind == "event" or r.second == "-" else [r.second]
    return all("[" not in t and (TYPE_ALIASES.get(t, t) in VALUE_TYPES or any(t == n for _, n, _, _ in lib.types))
               for t in types)


# A slot of a class's own run that the source leaves open, or whose
# routine the group cannot declare yet, holds a stand-in: a prototype no
# script can name, so that the slots after it keep their numbers.
STAND_IN = "$slot"


def written_routines(lib):
    """The routines of the system classes whose prototypes the group
    holds, class by class in declaration order, each class's in slot order,
    as (class, slot, routine); a routine of None is the stand-in of an
    open slot. A class's virtual table begins with its ancestor's; its own
    prototypes take the slots after it in declaration order, and one that
    redeclares an ancestor's routine keeps that routine's slot. So a class's
    redeclarations are written where they can be declared, and its own run
    from the slot its ancestor's table ends at to its last routine that can
    be declared, every other slot of the run as a stand-in; a class whose
    ancestry is not declared whole gets none yet. A routine with the name
    and argument types of one before it in the class's run (two exports
    serving one form) is a stand-in too: a class holds each prototype once,
    and a script naming the form reaches the first. An event and a function
    are apart even with one name and argument list (an embedded control's
    save event beside its save method): events are searched apart from
    functions."""
    size = {}
    out = []
    for cls in lib.system.classes:
        start = 0 if cls.ancestor == "-" else size.get(cls.ancestor)
        if start is None:
            size[cls.name] = None
            continue
        rows = sorted(cls.routines, key=lambda r: r.slot)
        out += [(cls, r.slot, r) for r in rows if r.slot < start and declarable(lib, r)]
        own, forms = {}, set()
        for r in rows:
            form = (r.kind, r.name, tuple(TYPE_ALIASES.get(a[1], a[1]) for a in r.args))
            if r.slot >= start and declarable(lib, r) and form not in forms:
                own[r.slot] = r
                forms.add(form)
        end = max(own) + 1 if own else start
        out += [(cls, slot, own.get(slot)) for slot in range(start, end)]
        size[cls.name] = end
    return out


def routine_record(lib, cls, r, slot, index):
    """The generated record of a routine's prototype (or of the stand-in
    at the slot), and the argument array it refers to (or None)."""
    if r is None:
        return (f'    {{"{cls.name}", {slot}, "{STAND_IN}{slot}", 0, nullptr, nullptr, 0, nullptr, {PKIND_SCRIPT}, 0, '
                'nullptr, nullptr, nullptr},'), None
    flags = int(r.row.flag("flags"), 16) if r.row.flag("flags") else None
    b = r.binding
    # A compiled body stands for the routine's script, so its prototype is a
    # script routine's.
    kind = (flags >> 9) & 7 if flags is not None else (PKIND_NATIVE if b and b.kind != "body" else PKIND_SCRIPT)
    access = (flags >> 12) & 3 if flags is not None else 0
    library = b.library if b and b.kind == "late" else RUNTIME_LIBRARY if b and b.kind in ("kvvm", "pending") else None
    alias = b.name if b and b.kind != "body" else None
    event = r.kind == "event"
    system_event = r.second if event and r.second != "user" else None
    result = None if event or r.second == "-" else r.second
    quoted = lambda t: f'"{t}"' if t else "nullptr"  # noqa: E731
    args = None
    if r.args:
        modes = {"value": "OB_PASS_VALUE", "ref": "OB_PASS_REF", "readonly": "OB_PASS_READONLY",
                 "varlist": "OB_PASS_VARARGS"}
        # The variable list's parameter takes values of any type.
        items = ", ".join(f'{{"{a[0]}", "{VARLIST_TYPE if a[0] == VARLIST else a[1][:-len(ARRAY)] if a[1].endswith(ARRAY) else a[1]}", '
                          f'{modes[a[2]]}, {1 if a[1].endswith(ARRAY) else 0}}}' for a in r.args)
        args = f"const SYSBIND_ARG sysbind_args_{index}[] = {{{items}}};"
    record = (f'    {{"{cls.name}", {r.slot}, "{r.name}", {1 if event else 0}, {quoted(system_event)}, '
              f'{quoted(result)}, {len(r.args)}, {f"sysbind_args_{index}" if args else "nullptr"}, {kind}, {access}, '
              f'{quoted(library)}, {quoted(alias)}, {c_text(chr(10).join(r.pcode)) if r.pcode else "nullptr"}}},')
    return record, args


def c_text(text):
    """The text as a C string literal."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def standin_pair(name):
    """The getter's name a setter's name pairs with (rtc_attrXSet with
    rtc_attrXGet, rtcSetX with rtcGetX), or None."""
    if name.startswith("rtc_attr") and name.endswith("Set"):
        return name[:-3] + "Get"
    if name.startswith("rtcSet"):
        return "rtcGet" + name[len("rtcSet"):]
    return None


def standin_inc(lib, definition):
    """The exports of the stand-in of the rich-text library: one per name
    bound into it, taking the longest argument list its slots declare (a
    letter per argument: 'r' by reference, 'v' else) and the declared
    result type. A setter whose getter takes nothing and answers the type of
    the setter's one value argument keeps that value for the getter."""
    exports = {}
    for cls in lib.classes.values():
        for r in bound(cls):
            if r.binding.kind != "late" or r.binding.library != "kvrtc70j.dll":
                continue
            result = 0 if r.kind == "event" or r.second == "-" else type_code(lib, r.second, r.row)
            declared = [a for a in r.args if a[0] != VARLIST]
            args = "".join("r" if a[2] == "ref" else "v" for a in declared)
            value = type_code(lib, declared[0][1], r.row) if len(declared) == 1 and args == "v" else None
            name = r.binding.name
            if name in exports and exports[name][0] != result:
                r.row.fail(f"export {name!r} is bound with another result type before")
            if name not in exports or len(args) > len(exports[name][1]):
                exports[name] = (result, args, value)
    kept = {}
    for name, (result, args, value) in exports.items():
        getter = standin_pair(name)
        if getter in exports and value is not None and exports[getter][1] == "" and exports[getter][0] == value:
            kept[name], kept[getter] = getter, getter
    out = [deftable.banner(definition)]
    for name in sorted(exports):
        result, args, value = exports[name]
        head = f'KVEXPORT int32_t KVAPI {name}(obThis* ctx, uint32_t arg_count) '
        if name in kept and kept[name] != name:
            out.append(head + f'{{ return standin_set(ctx, arg_count, {value}, {result}, "{kept[name]}"); }}')
        elif name in kept:
            out.append(head + f'{{ return standin_get(ctx, arg_count, {result}, "{name}"); }}')
        else:
            out.append(head + f'{{ return standin_call(ctx, arg_count, "{args}", {result}); }}')
    return "\n".join(out) + "\n"


def c_type_name(name, kind):
    """The C name of a system type's id: KV_SYSCLASS_<name> or KV_SYSENUM_<name>
    in capitals."""
    return ("KV_SYSCLASS_" if kind == "class" else "KV_SYSENUM_") + name.upper()


def sysclass_h(lib, definition):
    """The type id of every class and enumeration of the system type group, by
    name, for the code of every layer that tells system types apart."""
    out = [deftable.banner(definition, c_style=True),
           "/* The ids of the system type group's classes and enumerations: 0x4000 plus",
           "   the type index. */", "#ifndef KVSYSCLASS_H", "#define KVSYSCLASS_H", ""]
    for index, name, kind, _ in lib.types:
        out.append(f"#define {c_type_name(name, kind)} {SYSTEM_BASE + index}u")
    out += ["", "/* The code of every enumeration value: KV_SYSVAL_<enumeration>_<value>. */"]
    seen = {}
    for enum, values in lib.enums.items():
        for code, value in values:
            c_name = f"KV_SYSVAL_{enum.upper()}_{value.upper()}"
            if c_name in seen:
                raise SystemExit(f"value {value!r} of {enum!r}: its C name {c_name} stands for {seen[c_name]} too")
            seen[c_name] = f"{value!r} of {enum!r}"
            out.append(f"#define {c_name} {code if code >= 0 else f'({code})'}")
    out += ["", "#endif", ""]
    return "\n".join(out)


def slot_names(lib):
    """The named ids of the classes' own routine slots and field indexes,
    those of the system type group and of the small groups the library
    carries: [(C name, number, row, class, name, "routine", "field" or
    "fields")], class by class in the order of the groups and their types. A
    routine is KV_SYSSLOT_<class>_<name>, an overloaded one (its name, without
    regard to case, on more than one slot of the class)
    KV_SYSSLOT_<class>_<name>_<n>, n counting the overloads from 1 in slot
    order; a field is KV_SYSFIELD_<class>_<name> at its index in the instance
    (inherited fields first), and KV_SYSFIELDS_<class> is the number of
    fields of the class's instance, where it has any. Only what the class
    itself declares is named: an inherited slot or field keeps its
    declaring class's name. A class whose ancestry is not known whole gets
    no field names yet."""
    out = []
    for cls in (c for group in lib.groups for c in group.classes):
        name, row = cls.name, cls.row
        cname = c_name(name).upper()
        routines = sorted(cls.routines, key=lambda r: r.slot)
        counts = {}
        for r in routines:
            counts[r.name.lower()] = counts.get(r.name.lower(), 0) + 1
        seen = {}
        for r in routines:
            key = r.name.lower()
            if counts[key] > 1:
                seen[key] = seen.get(key, 0) + 1
                out.append((f"KV_SYSSLOT_{cname}_{c_name(r.name).upper()}_{seen[key]}", r.slot, r.row, name, r.name,
                            "routine"))
            else:
                out.append((f"KV_SYSSLOT_{cname}_{c_name(r.name).upper()}", r.slot, r.row, name, r.name, "routine"))
        lineage = list(ancestry(lib, cls))
        if lineage[-1].ancestor != "-":
            continue  # an ancestry not known whole: no field counts yet
        first = sum(len(c.fields) for c in lineage[1:])
        for k, field in enumerate(cls.fields):
            out.append((f"KV_SYSFIELD_{cname}_{c_name(field[0]).upper()}", first + k, row, name, field[0], "field"))
        if first + len(cls.fields):
            out.append((f"KV_SYSFIELDS_{cname}", first + len(cls.fields), row, name, name, "fields"))
    names = {}
    for c, _, r, *_ in out:
        if c in names:
            r.fail(f"the C name {c} stands for two slots or fields (also line {names[c]})")
        names[c] = r.line
    return out


def sysslots_h(lib, definition):
    """The named routine slots and field indexes of the system classes, for
    the code of every layer that invokes a system class's routine or reads
    its field by number."""
    out = [deftable.banner(definition, c_style=True),
           "/* The routine slots KV_SYSSLOT_<class>_<routine>[_<overload>] and the field",
           "   indexes KV_SYSFIELD_<class>_<field> of the system classes and of the classes",
           "   of the groups the library carries, each under the class that declares it,",
           "   and the number of fields of a class's instance, KV_SYSFIELDS_<class>. */", "#ifndef KVSYSSLOTS_H", "#define KVSYSSLOTS_H", ""]
    for c, number_, *_ in slot_names(lib):
        out.append(f"#define {c} {number_}u")
    out += ["", "#endif", ""]
    return "\n".join(out)


OUTPUTS = {
    "kvsysclass.h": sysclass_h,
    "kvsysslots.h": sysslots_h,
    "sysbind_tables.cpp": tables_cpp,
    "kvrtc70j_standin.inc": standin_inc,
    "sysbind_types.cpp": types_cpp,
    "sysbind_tables.txt": summary_txt,
    "sysbind_placeholders.txt": placeholders_txt,
}
