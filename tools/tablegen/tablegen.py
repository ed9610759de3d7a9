#!/usr/bin/env python3
"""Generates the derived lists of one definition.

tablegen.py <kind> <definition> <output>...

Each output's file name chooses what is written into it; a kind knows a
fixed set of names (the OUTPUTS of its module). Errors in the definition
are reported with its file name and line, and nothing is written then.
"""
import importlib
import os
import sys

import deftable

KINDS = ("opcodes", "oleguids", "sysevents", "winmsgs", "dbrequests", "sysmetrics", "syscolors", "sysbind", "fontalias", "ctlclasses",
         "stockpics", "attrmaps", "trigevent", "toolbarpics", "rzkeywords", "rzopcodes",
         "rzimports", "rzmsgs", "imglayouts", "graphtypes", "graphnames", "dobguids", "dkvcodes")


def generate(kind, definition, outputs):
    if kind not in KINDS:
        raise deftable.DefError(f"unknown kind {kind!r} (known: {', '.join(KINDS)})")
    module = importlib.import_module(kind)
    table = getattr(module, "LOADER", module.load)(definition)
    texts = {}
    for path in outputs:
        name = os.path.basename(path)
        if name not in module.OUTPUTS:
            raise deftable.DefError(f"{kind} writes no {name!r} (it writes {', '.join(module.OUTPUTS)})")
        texts[path] = module.OUTPUTS[name](table, os.path.basename(definition))
    for path, text in texts.items():
        write_if_changed(path, text)


def write_if_changed(path, text):
    """An output whose text stays the same keeps its time, so that what is
    built from it is not built again (the build runs the generator with
    restat)."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    try:
        generate(argv[1], argv[2], argv[3:])
    except deftable.DefError as e:
        sys.stderr.write(f"tablegen: {e}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
