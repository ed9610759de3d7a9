"""The import reader families of the engine library, taken from its export
list: every exported name <family>_import_begin, _import_get_item,
_import_next_row and _import_end makes the family <family>, so that the
import finds its readers among the library's own exports and nowhere else.

A family must export all four names, in lower case letters and digits."""
import re

import deftable

SUFFIXES = ("begin", "get_item", "next_row", "end")
PATTERN = re.compile(r"^([a-z0-9]+)_import_(begin|get_item|next_row|end)$")


def load(path):
    families = {}
    for row in deftable.read(path, flags=False):
        name = row.fields[0]
        if "_import_" not in name:
            continue
        m = PATTERN.match(name)
        if not m:
            row.fail(f"{name!r}: <family>_import_<begin|get_item|next_row|end> with a family of a-z and 0-9 expected")
        families.setdefault(m.group(1), {"row": row, "parts": set()})["parts"].add(m.group(2))
    for family, entry in families.items():
        missing = [s for s in SUFFIXES if s not in entry["parts"]]
        if missing:
            entry["row"].fail(f"import family {family!r} lacks {', '.join(family + '_import_' + s for s in missing)}")
    return sorted(families)


def header(table, definition):
    out = [deftable.banner(definition, c_style=True).rstrip("\n"),
           "#ifndef RZIMPORT_FAMILIES_H", "#define RZIMPORT_FAMILIES_H", "",
           "/* The families by name, sorted; their readers are declared in the",
           " * import's header. */",
            "static const RZ_IMPORT_FAMILY kImportFamilies[] = {"]
    for family in table:
        parts = ", ".join(f"{family}_import_{s}" for s in SUFFIXES)
        out.append(f'    {{"{family}", {parts}}},')
    out += ["};", "", "#endif", ""]
    return "\n".join(out)


OUTPUTS = {"rzimport_families.h": header}
