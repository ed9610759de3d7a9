#!/usr/bin/env python3
"""Compares the normal forms (tools/rzsyntax) of a source syntax and of the
syntax the engine wrote from it, after applying to the source's form the
changes the writer makes by design:

- the data entry (inline rows) and the combine entry are not written;
- the head attributes the writer never writes are dropped (and the
  crosstab switches, written only beside a crosstab object);
- group levels become the positions 1, 2, ... in the order of the entries
  (the corpus gives its groups in ascending level order);
- a group by-item given as a column number becomes the quoted column name;
- a computed table column leaves the table, and each column object that
  shows one becomes a compute object: the header, font, background,
  colour, place, format, alignment and border of the column object with the
  column's compute text as its expression, in the compute writer's order
  (the corpus lists the common attributes first and the font attributes in
  the writer's order);
- a column shown by a check box leaves its values out of the table (the
  check box gives them);
- a dynamic crosstab object in the foreground band of a crosstab leaves the
  crosstab data out, and the head says crosstab.dynamic=yes instead of the
  switches that made it dynamic;
- the label shape ellipse is written as its other name, oval, and the
  rich-text read-only switch as display-only, which shares its bit.

The release number and the bracket of header[1] are not part of a normal
form. Prints the lines that differ and exits with 1 when there are any."""

import difflib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "rzsyntax"))
import rzsyntax  # noqa: E402

UNWRITTEN_HEAD = {
    "message.title", "print.filename", "print.page.range", "print.page.rangeinclude", "print.copies",
    "print.quality", "print.duplex", "print.scale", "print.color", "print.collate", "print.preview",
    "font.bias", "grid.color", "htmlrz", "nouserprompt", "ole.client.class", "ole.client.name",
    "richtext.initialfile",
    # Written as crosstab.dynamic=yes beside a dynamic crosstab object
    # only; the ignore-new switch is never written.
    "crosstab.dynamic", "crosstab.ignorenew",
}
# The attributes a compute made from a column object keeps, by their rank
# in the compute writer's order (the header's attributes first).
COMMON = {"name", "visible", "pointer", "tag", "moveable", "sizetodisplay", "resizeable", "righttoleft",
          "slideleft", "height.autosize", "hidesnaked", "slideup", "band"}
COMPUTE_ORDER = ["font.", "background.", "color", "x", "y", "height", "width", "format", "expression",
                 "alignment", "border", "crosstab.repeat", "width.autosize"]
DROPPED_ENTRIES = {"data", "combine"}
SAME = {
    "rowscriber/label.shape=ellipse": "rowscriber/label.shape=oval",
    "rowscriber/richtext.readonly=yes": "rowscriber/richtext.displayonly=yes",
}


def items(listed):
    """The items of a normal-form list "(a, "b, c", d)" at its top level."""
    inner, out, cur, quoted, i = listed[1:-1], [], "", False, 0
    while i < len(inner):
        c = inner[i]
        if quoted and c == "~":
            cur += inner[i:i + 2]
            i += 2
            continue
        if c == '"':
            quoted = not quoted
        if not quoted and inner.startswith(", ", i):
            out.append(cur)
            cur, i = "", i + 2
            continue
        cur += c
        i += 1
    return out + [cur] if cur else out


def without_computed_columns(lines):
    """The lines without the blocks of table columns that have a compute."""
    out, block = [], []
    for line in lines + [""]:
        if line.startswith("table/column/"):
            block.append(line)
            continue
        if block and not any(l.startswith("table/column/compute=") for l in block):
            out.extend(block)
        block = []
        if line == "table/column":
            block = [line]
        elif line:
            out.append(line)
    return out


def entries(lines):
    """The lines in blocks of one entry each (its keyword's line first)."""
    blocks = []
    for line in lines:
        if ("/" not in line and "=" not in line) or not blocks:
            blocks.append([line])
        else:
            blocks[-1].append(line)
    return blocks


def attr(block, name):
    """The value of the entry's attribute, or None."""
    prefix = block[0] + "/" + name + "="
    return next((l[len(prefix):] for l in block if l.startswith(prefix)), None)


def table_columns(blocks):
    """The blocks of the table's columns, in order, as lists of lines."""
    table = next((b for b in blocks if b[0] == "table"), [])
    return entries([l[6:] for l in table[1:] if l.startswith("table/column")])


def compute_rank(name):
    if name in COMMON:
        return 0
    for rank, key in enumerate(COMPUTE_ORDER, 1):
        if name == key or (key.endswith(".") and name.startswith(key)):
            return rank
    return None


def as_compute(block, column):
    """The compute entry a column object of a computed column becomes; a
    nameless one takes the column's name."""
    expression, name = attr(column, "compute"), attr(column, "name")
    kept = [(compute_rank(l[7:].split("=", 1)[0]), "compute" + l[6:]) for l in block[1:]]
    kept = [k for k in kept if k[0] is not None and not k[1].startswith("compute/crosstab.repeat=")]
    if name and attr(block, "name") is None:
        kept.insert(0, (0, "compute/name=" + name))
    kept += [(compute_rank("expression"), "compute/expression=" + expression),
             (compute_rank("crosstab.repeat"), "compute/crosstab.repeat=no")]
    return ["compute"] + [l for _, l in sorted(kept, key=lambda k: k[0])]


def dynamic_crosstab(blocks):
    """True when the head makes the crosstab dynamic and the foreground band
    holds a crosstab object."""
    head = next((b for b in blocks if b[0] == "rowscriber"), ["rowscriber"])
    dynamic = False
    for line in head[1:]:
        name, _, value = line[11:].partition("=")
        if name in ("crosstab.dynamic", "crosstab.ignorenew"):
            dynamic = (value == "yes") == (name == "crosstab.dynamic")
    return (dynamic and attr(head, "processing") == "4"
            and any(b[0] == "crosstab" and attr(b, "band") == "foreground" for b in blocks))


def objects_of_computed_columns(form):
    """The lines of the form with the changes the object entries make to the
    table (the column objects of computed columns as computes, no values for
    columns shown by a check box, no crosstab data for a dynamic crosstab),
    and whether the crosstab is dynamic."""
    blocks = entries(form.splitlines())
    computed = {i: c for i, c in enumerate(table_columns(blocks), 1) if attr(c, "compute")}
    checkboxes = {attr(b, "id") for b in blocks
                  if b[0] == "column" and any(l.startswith("column/checkbox.") for l in b)}
    dynamic = dynamic_crosstab(blocks)
    out, position = [], 0
    for block in blocks:
        if block[0] == "column" and attr(block, "id") and int(attr(block, "id")) in computed:
            block = as_compute(block, computed[int(attr(block, "id"))])
        for line in block:
            if line == "table/column":
                position += 1
            if line.startswith("table/column/values=") and str(position) in checkboxes:
                continue
            if dynamic and line.startswith("table/crosstabdata"):
                continue
            out.append(line)
    return out, dynamic


def expected(form):
    lines, names, position = [], [], 0
    form_lines, dynamic = objects_of_computed_columns(form)
    for line in form_lines:
        if dynamic and line == "rowscriber/crosstab.dynamic=yes":
            lines.append(line)
            continue
        entry = line.split("/", 1)[0].split("=", 1)[0]
        if entry in DROPPED_ENTRIES:
            continue
        if line.startswith("rowscriber/") and line[11:].split("=", 1)[0] in UNWRITTEN_HEAD:
            continue
        line = SAME.get(line, line)
        if line.startswith("table/column/name="):
            names.append(line.split("=", 1)[1])
        if line == "group":
            position += 1
        if line.startswith("group/level="):
            line = "group/level=%d" % position
        if line.startswith("group/by="):
            by = [('"%s"' % names[int(b) - 1]) if b.isdigit() else b for b in items(line[9:])]
            line = "group/by=(%s)" % ", ".join(by)
        lines.append(line)
    return without_computed_columns(lines)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: formdiff.py <source> <written>\n")
        return 2
    forms = []
    for path in argv[1:]:
        with open(path, "rb") as f:
            forms.append(rzsyntax.normal_form(f.read()).decode("latin-1"))
    diff = list(difflib.unified_diff(expected(forms[0]), forms[1].splitlines(), "source", "written", lineterm="", n=1))
    sys.stdout.write("".join(l + "\n" for l in diff))
    return 1 if diff else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
