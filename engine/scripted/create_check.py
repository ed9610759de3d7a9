"""Runs the Create test's program, assembled over the launcher, once per
syntax and checks what its script saw: the Rowscriber control's Create with
a syntax the engine compiles answers 1, leaves the errors variable as it
was and gives the control a new window holding the instance; with a syntax
the engine does not compile it answers -1 and leaves the engine's message
in the errors variable (message 93 with the line and column of the
tokenizer, or 104 for the release), and the control keeps its window. No
box is shown; the engine is the library built beside the runtime.

usage: create_check.py <program> <kvrze70j.dll> <kvrze70j.rc>"""
import os
import re
import subprocess
import sys
import tempfile

# Each case: what, the syntax, Create's answer, the message and its
# arguments (None: the errors variable is left as the script set it; "":
# it is emptied), and whether the control's one engine window then holds an
# instance.
UNTOUCHED = None
CASES = [
    ("a head, a table of two columns and two rows of data",
     'release 7;\r\nrowscriber(units=0 color=16777215)\r\n'
     'table(column=(type=char(10) name=a dbname="a")\r\n column=(type=number name=b dbname="b"))\r\n'
     'data("x", 1, "y", 2)\r\n', 1, UNTOUCHED, (), True),
    # The reader has read "foo" and the "(" after it when it finds no entry
    # of that name: the tokenizer's current character is the ")", column 16
    # counted from 1.
    ("an entry of no name", "release 7; foo()", -1, 93, (1, 16), False),
    # After a line break the column counts from the line's start again.
    ("on the second line", "release 7;\r\n  foo()", -1, 93, (2, 7), False),
    ("a release the engine does not read", "release 8;", -1, 104, (), False),
    ("an empty text: no message, the variable emptied", "", -1, "", (), False),
]


def messages(rc_path):
    """The engine's string table: number -> text (CP932 bytes)."""
    table = {}
    with open(rc_path, encoding="utf-8") as f:
        for line in f:
            found = re.match(r'\s*(\d+)\s+"(.*)"\s*$', line)
            if found:
                table[int(found.group(1))] = found.group(2)
    return table


def run(program, syntax, d):
    """The program's run with the syntax: exit code, its report line's
    fields, standard error."""
    root = tempfile.mkdtemp(dir=d)
    steps = os.path.join(root, "input.txt")
    with open(steps, "w") as f:
        f.write("close\n")
    env = dict(os.environ, KVROOT=root, KVPLAT_INPUT=steps, KV_RZ_SYNTAX=syntax)
    env.pop("KVPLAT_SHOW", None)
    done = subprocess.run([program], env=env, capture_output=True, timeout=120, cwd=root)
    reports = [line.split() for line in done.stdout.decode("latin-1").splitlines() if line.startswith("create ")]
    return done.returncode, reports, done.stderr.decode("cp932", "replace")


def text(field):
    return b"" if field == "-" else bytes.fromhex(field)


def main():
    program, engine, rc_path = (os.path.abspath(a) for a in sys.argv[1:4])
    table = messages(rc_path)
    failures = 0
    with tempfile.TemporaryDirectory() as d:
        for what, syntax, answer_wanted, message, args, with_instance in CASES:
            code, reports, err = run(program, syntax, d)
            if message is UNTOUCHED:
                expected = b"untouched"
            else:
                expected = (table[message] % args).encode("cp932") if message else b""
            problems = []
            if code != 0:
                problems.append("exit code %d" % code)
            if len(reports) != 1:
                problems.append("%d reports, not one" % len(reports))
            else:
                _, sent, answer, errors, count, visible, with_object, loaded = reports[0]
                if text(sent) != syntax.encode("cp932"):
                    problems.append("the script sent %r" % text(sent))
                if answer != str(answer_wanted):
                    problems.append("answer %s, not %d" % (answer, answer_wanted))
                if text(errors) != expected:
                    problems.append("errors %r, not %r" % (text(errors).decode("cp932", "replace"),
                                                           expected.decode("cp932")))
                # One visible engine window: after a failed Create the one
                # the control was made with, without instance, as no data
                # object names one; after a compiled one the new window with
                # the instance in its long 0, the old one gone.
                if (count, visible, with_object) != ("1", "1", "1" if with_instance else "0"):
                    problems.append("engine windows %s, visible %s, with an object %s" % (count, visible, with_object))
                if os.path.realpath(loaded) != os.path.realpath(engine):
                    problems.append("the engine loaded is %s" % loaded)
            if "--- MessageBox" in err:
                problems.append("a box was shown:\n" + err)
            print(("FAIL " if problems else "ok   ") + what)
            for p in problems:
                print("     " + p)
            failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
