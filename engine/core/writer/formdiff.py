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
- a computed table column leaves the table (the finishing pass makes the
  compute object that shows it, if any, an object of its own);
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
    # Written only for a dynamic crosstab object, which needs the object
    # entries; the ignore-new switch is never written.
    "crosstab.dynamic", "crosstab.ignorenew",
}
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


def expected(form):
    lines, names, position = [], [], 0
    for line in form.splitlines():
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
