"""Runs the data-object test's program, assembled over the launcher, once
per library and checks the engine windows its window's open event saw: the
Rowscriber control's data object "d_emp" loads the entry "d_emp.rzo" of the
session's libraries through the engine built beside the runtime, rebuilt
from its compiled image, into the control's one engine window; when the
library lacks that entry, or the entry is no image (syntax text that does not
compile, written as it is), the control is an engine window without an
instance. No box is shown.

usage: dataobject_check.py <program>"""
import os
import subprocess
import sys
import tempfile

SOURCE = ('release 7;\r\nrowscriber(units=0 color=16777215)\r\n'
          'table(column=(type=char(10) name=a dbname="a")\r\n column=(type=number name=b dbname="b"))\r\n'
          'data("x", 1, "y", 2)\r\n')

# Each case: what, the entry written, its text, whether the control's
# engine window holds an instance.
CASES = [
    ("the entry of the data object's name", "d_emp.rzo", SOURCE, True),
    ("the library lacks the entry", "d_dept.rzo", SOURCE, False),
    ("an entry without the suffix is another", "d_emp", SOURCE, False),
    ("an entry that is no image", "d_emp.rzo", "release 7; foo()", False),
]


def run(program, entry, syntax, d):
    """The program's run: exit code, its report lines' fields, standard
    error."""
    root = tempfile.mkdtemp(dir=d)
    steps = os.path.join(root, "input.txt")
    with open(steps, "w") as f:
        f.write("close\n")
    env = dict(os.environ, KVROOT=root, KVPLAT_INPUT=steps, KV_RZ_SYNTAX=syntax, KV_RZ_ENTRY=entry,
               KV_RZ_LIBRARY="objects.kvl")
    env.pop("KVPLAT_SHOW", None)
    done = subprocess.run([program], env=env, capture_output=True, timeout=120, cwd=root)
    reports = [line.split() for line in done.stdout.decode("latin-1").splitlines() if line.startswith("windows ")]
    return done.returncode, reports, done.stderr.decode("cp932", "replace")


def main():
    program = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory() as d:
        for what, entry, syntax, with_instance in CASES:
            code, reports, err = run(program, entry, syntax, d)
            problems = []
            if code != 0:
                problems.append("exit code %d" % code)
            if len(reports) != 1:
                problems.append("%d reports, not one" % len(reports))
            elif reports[0][1:] != ["1", "1", "1" if with_instance else "0"]:
                problems.append("engine windows %s, visible %s, with an object %s" % tuple(reports[0][1:]))
            if "--- MessageBox" in err:
                problems.append("a box was shown:\n" + err)
            print(("FAIL " if problems else "ok   ") + what)
            for p in problems:
                print("     " + p)
            if problems and err:
                print("     standard error:\n" + err)
            failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
