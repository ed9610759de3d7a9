"""Runs the object test's program, assembled over the launcher, and checks
what its scripts read and wrote through dw_1.object. The control shows
"d_emp.rzo": three rows given in the syntax, 25 pixels each, no header;
the clicks land on row 2's unnamed table column 3 and on row 3's column
"name".

The screenshot taken before the clicks, read by PIL, shows the colour
expression at work: row 1's name in red (255), rows 2 and 3 in green
(65280).

usage: object_check.py <program> <pil_pixels.py>"""
import os
import subprocess
import sys
import tempfile

import check_report

SOURCE = ('release 7;\r\n'
          'rowscriber(units=1 processing=0 color=16777215)\r\n'
          'header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=25)\r\n'
          'table(column=(type=number name=id dbname="id")\r\n'
          ' column=(type=char(20) name=name dbname="name")\r\n'
          ' column=(type=number dbname="salary")\r\n'
          ' retrieve="SELECT id, name, salary FROM emp")\r\n'
          'data(1, "a", 100, 2, "b", 200, 3, "c", 300)\r\n'
          'column(band=detail id=1 name=id x="10" y="2" height="20" width="60")\r\n'
          'column(band=detail id=2 name=name x="80" y="2" height="20" width="100")\r\n'
          'column(band=detail id=3 x="190" y="2" height="20" width="80")\r\n')

CLICKS = "230,37 130,62"


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as d:
        shot = os.path.join(d, "shot.png")
        env = dict(os.environ, KVROOT=d, KVPLAT_INPUT=os.path.join(d, "none.txt"), KV_RZ_SYNTAX=SOURCE,
                   KV_RZ_ENTRY="d_emp.rzo", KV_RZ_LIBRARY="objects.kvl", KV_RZ_CLICKS=CLICKS, KV_RZ_SHOT=shot)
        env.pop("KVPLAT_SHOW", None)
        env.pop("KV_RZ_DB", None)
        done = subprocess.run([program], env=env, capture_output=True, timeout=120, cwd=d)
        pixels = subprocess.run(["/usr/bin/python3", sys.argv[2], shot], capture_output=True, timeout=120)
    rows = pixels.stdout.decode().splitlines()[1:] if pixels.returncode == 0 else []
    red = [y for y, row in enumerate(rows) if "ff0000" in row.split()]
    green = [y for y, row in enumerate(rows) if "00ff00" in row.split()]
    out = [line.split() for line in done.stdout.decode("latin-1").splitlines()]
    err = done.stderr.decode("utf-8", "replace")
    problems = []
    if done.returncode != 0:
        problems.append("exit code %d" % done.returncode)

    def said(word):
        return [bytes.fromhex(l[2]).decode("cp932", "replace") if l[2] != "-" else "" for l in out
                if len(l) == 3 and l[0] == "said" and l[1] == word]

    def numbers(word):
        return [float(l[2]) for l in out if len(l) == 3 and l[0] == "number" and l[1] == word]

    expect = [
        ("dw_1.object.name.width reads the column's width", said("width"), ["100"]),
        # Describe answers an expression attribute as one quoted text.
        ("the colour expression written is read back", said("color"), ['"255\tif(id > 1, 65280, 255)"']),
        ("dw_1.object.data[2, 1] reads the item written", numbers("data"), [42.0]),
        ("getitemnumber(2, 1) reads the item written", numbers("getitemnumber"), [42.0]),
        # A variable holding data.primary keeps its values through two
        # assignments of it to the control and a change of the rows.
        ("a variable holding data.primary keeps the names of rows 1 and 3", said("rows"), ["a", "c"]),
        ("a variable holding data.primary keeps row 2's id and row 3's salary", numbers("rows"), [42.0, 300.0]),
        ("the rows assigned back are the variable's, then row 1's name changed", said("assigned"),
         ["changed", "c"]),
        # The unnamed column has no name of its own to answer.
        ("clicked reads the name of the object rzo stands for", said("clicked"), ["?", "name"]),
        ("clicked has the row and the path of rzo's node", [l[1:] for l in out if l and l[0] == "clicked"],
         [["2", "#3"], ["3", "name"]]),
        ("Create takes the same definition", said("created"), [""]),
        ("nothing is read through the object Create replaced", said("kept"), []),
    ]
    for what, got, want in expect:
        if got != want:
            problems.append("%s: %s, not %s" % (what, got, want))
    if not rows:
        problems.append("no screenshot read: %s" % pixels.stderr.decode("utf-8", "replace"))
    elif not red or not green or max(red) >= min(green):
        problems.append("the colour expression does not paint row 1 red above green rows 2 and 3: red lines %s, "
                        "green lines %s" % (red[:3] + red[-1:], green[:3] + green[-1:]))
    boxes = err.count("--- MessageBox")
    # The kept variable lost its object with the attach: the step raises
    # the null object error, which ends the script.
    if boxes != 1 or "(R0002)" not in err or "close" not in err:
        problems.append("not one box for the null object error in close: %d boxes" % boxes)
    return check_report.finish(problems, done.stdout, err,
                               "dotted reads and writes through dw_1.object, a kept data.primary, rzo in clicked, "
                               "a replaced object's variable")


if __name__ == "__main__":
    sys.exit(main())
