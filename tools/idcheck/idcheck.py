#!/usr/bin/env python3
"""The check that no source restates a number the tables define.

The routine slots and field indexes of the system classes
(runtime/sysbind/sysbind.table) and the ids of the system events
(runtime/core/sysevents/sysevents.table) have generated names
(KV_SYSSLOT_*, KV_SYSFIELD_*, KV_SYSFIELDS_* in kvsysslots.h, KV_SYSEVT_*
in kvsysevents.h, FNF_* of the control classes). A constant typed again as
a literal keeps its old value when a table is renumbered, without an error;
this check finds such a constant.

The rule: a named constant restates a table when its name says what it
stands for in the table's terms and its value is that thing's number there.

- A constant `k<Name>[Slot|Field|Fields|Event] = <number>` (a constexpr, a
  const or an enumerator, several in one declaration too). <Name>, without
  regard to case, is the name of a routine or field of a system class or of
  a system event (its "kvm_" left out), and the number is that routine's
  slot, that field's index or that event's id. <Name> may begin with the
  name of the class, of an ancestor or of a descendant (`kTimingInterval`,
  `kPictureUrlField` for picturehyperlink's url); an event's name may keep
  a control's prefix before a <Name> of four letters or more (`kSortEvent`
  for kvm_lvnsort). `Slot` asks for a routine, `Field` for a field,
  `Event` (also in front: `kEventData`) for an event or a routine; without
  a suffix any of them counts, but a one-letter <Name> is too short to
  tell. `k<Class>Fields` is the number of fields of the class's instance.
- A macro `#define <NAME> <number>` whose name holds a word SLOT, FIELD,
  EVENT, EVT or VTID: some run of its other words after the first (the
  prefix), joined, is such a name with that number (`RT_CLOSE_SLOT 19`,
  `FN_MENU_SLOT_CLICKED 21`).

Names the tables do not hold (`kSeqField` of a test's own class) and
numbers that differ from the table's (`kOpenSlot = 1000`) pass: the value
has to be the table's number under the table's name.

Run: idcheck.py [root]; it prints each finding as file:line and exits 1 when
there is one."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "tablegen"))
import sysbind  # noqa: E402
import sysevents  # noqa: E402

SYSBIND = os.path.join("runtime", "sysbind", "sysbind.table")
SYSEVENTS = os.path.join("runtime", "core", "sysevents", "sysevents.table")
# The code that knows the system classes; the platform layer below them
# does not.
SCANNED = ("runtime", "include", "drivers", "launcher", "tools")
SOURCES = (".c", ".cpp", ".cc", ".h", ".hpp", ".inc")

NUMBER = r"(0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*"
CONSTANT = re.compile(r"\bk([A-Z][A-Za-z0-9]*)\s*=\s*" + NUMBER + r"\s*(?=[,;}]|$|//|/\*)")
MACRO = re.compile(r"^\s*#\s*define\s+([A-Z][A-Z0-9_]*)\s+\(?" + NUMBER + r"\)?\s*(?:$|//|/\*)")
MACRO_KINDS = {"SLOT": ("routine",), "FIELD": ("field",), "VTID": ("routine",),
               "EVENT": ("routine", "event"), "EVT": ("routine", "event")}
SUFFIXES = {"Slot": ("routine",), "Field": ("field",), "Fields": ("fields",), "Event": ("routine", "event")}
ANY = ("routine", "field", "event")


class Tables:
    """What the tables number: (kind, name in lower case) -> {number: [(the
    declaring class or None for an event, the generated name)]}."""

    def __init__(self, root):
        lib = sysbind.load(os.path.join(root, SYSBIND))
        self.numbers = {}
        # Each system class with its ancestors, in lower case.
        self.lineage = {}
        for cls in lib.classes.values():
            self.lineage[cls.name.lower()] = [c.name.lower() for c in sysbind.ancestry(lib, cls)]
        for c, number, _, cls, name, kind in sysbind.slot_names(lib):
            self.put(kind, name, number, cls.lower(), c)
        for c, eid in sysevents.event_names(sysevents.load(os.path.join(root, SYSEVENTS))):
            self.put("event", c[len("KV_SYSEVT_"):], eid, None, c)

    def put(self, kind, name, number, cls, c):
        self.numbers.setdefault((kind, name.lower()), {}).setdefault(number, []).append((cls, c))

    def related(self, a, b):
        """Whether one of the two classes descends from the other (or they
        are one); an event (no class) is related to none."""
        return b is not None and (b in self.lineage[a] or a in self.lineage.get(b, ()))

    def restated(self, kinds, stem, number):
        """The generated names of what the tables number so under that name,
        or []. The name may begin with the name of a system class: then only
        what that class, an ancestor or a descendant of it declares counts."""
        stem = stem.lower()
        tries = [(stem, None)] + [(stem[len(c):], c) for c in self.lineage
                                  if stem.startswith(c) and len(stem) > len(c)]
        found = []
        for name, prefix in tries:
            for kind in kinds:
                for cls, c in self.numbers.get((kind, name), {}).get(number, []):
                    if prefix is None or self.related(prefix, cls):
                        found.append(c)
        # A control's notification event keeps its prefix in the table
        # (kSortEvent for kvm_lvnsort): an event whose name ends with a
        # name of four letters or more counts too.
        if "event" in kinds and len(stem) >= 4 and not found:
            found = [c for (kind, name), numbers in self.numbers.items()
                     if kind == "event" and name.endswith(stem) for _, c in numbers.get(number, [])]
        return found


def constant_findings(tables, line):
    for m in CONSTANT.finditer(line):
        stem, kinds = m.group(1), ANY
        for suffix, k in SUFFIXES.items():
            if stem.endswith(suffix) and len(stem) > len(suffix):
                stem, kinds = stem[: -len(suffix)], k
                break
        else:
            if stem.startswith("Event") and len(stem) > len("Event"):
                stem, kinds = stem[len("Event"):], SUFFIXES["Event"]
        # A one-letter name is too short to tell (kY, a flag of a date
        # part) unless its suffix says what it is.
        if kinds is ANY and len(stem) < 2:
            continue
        names = tables.restated(kinds, stem, int(m.group(2), 0))
        if names:
            yield f"k{m.group(1)} = {m.group(2)} restates {' or '.join(names)}"


def macro_findings(tables, line):
    m = MACRO.match(line)
    if not m:
        return
    words = m.group(1).split("_")
    kinds = tuple(sorted({k for w in words for k in MACRO_KINDS.get(w, ())}))
    if not kinds:
        return
    rest = [w for w in words[1:] if w not in MACRO_KINDS]
    number = int(m.group(2), 0)
    for i in range(len(rest)):
        for j in range(i + 1, len(rest) + 1):
            names = tables.restated(kinds, "".join(rest[i:j]), number)
            if names:
                yield f"{m.group(1)} {m.group(2)} restates {' or '.join(names)}"
                return


def check(root):
    """The findings under root: ["file:line: text"]."""
    tables = Tables(root)
    found = []
    for top in SCANNED:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith(("build", ".")))
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for no, line in enumerate(f, 1):
                        for text in list(constant_findings(tables, line)) + list(macro_findings(tables, line)):
                            found.append(f"{os.path.relpath(path, root)}:{no}: {text}")
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else ROOT
    found = check(root)
    for text in found:
        print(text)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
