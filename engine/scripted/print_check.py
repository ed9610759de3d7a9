"""Runs the print test's program, assembled over the launcher, and checks
what its control printed on "KV PDF": the answers of print(false) and
print(), and the two print files, read by pdfinfo and pdftotext. The
control shows "d_emp.rzo": three rows given in the syntax.

usage: print_check.py <program>"""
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
          ' retrieve="SELECT id, name FROM emp")\r\n'
          'data(1, "alpha", 2, "bravo", 3, "charlie")\r\n'
          'column(band=detail id=1 name=id x="10" y="2" height="20" width="60")\r\n'
          'column(band=detail id=2 name=name x="80" y="2" height="20" width="100")\r\n')


def pdf(path):
    """The page count pdfinfo reads and the text pdftotext reads; None
    for a file that is not there or not a PDF."""
    if not os.path.exists(path):
        return None
    info = subprocess.run(["pdfinfo", path], capture_output=True, timeout=60)
    if info.returncode != 0:
        return None
    pages = [int(l.split()[1]) for l in info.stdout.decode("latin-1").splitlines() if l.startswith("Pages:")]
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, timeout=60).stdout.decode("utf-8", "replace")
    return pages[0] if pages else 0, text.split()


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, KVROOT=d, KVPLAT_INPUT=os.path.join(d, "none.txt"), KV_RZ_SYNTAX=SOURCE,
                   KV_RZ_ENTRY="d_emp.rzo", KV_RZ_LIBRARY="objects.kvl")
        env.pop("KVPLAT_SHOW", None)
        done = subprocess.run([program], env=env, capture_output=True, timeout=120, cwd=d)
        files = {name: pdf(os.path.join(d, name + ".pdf")) for name in ("nodialog", "dialog")}
    out = [line.split() for line in done.stdout.decode("latin-1").splitlines()]
    err = done.stderr.decode("utf-8", "replace")
    problems = []
    if done.returncode != 0:
        problems.append("exit code %d" % done.returncode)
    answers = {l[1]: float(l[2]) for l in out if len(l) == 3 and l[0] == "number"}
    rows = ["1", "alpha", "2", "bravo", "3", "charlie"]
    for name, how in (("nodialog", "print(false)"), ("dialog", "print()")):
        if answers.get(name) != 1.0:
            problems.append("%s answers %s, not 1" % (how, answers.get(name)))
        got = files[name]
        if got is None:
            problems.append("%s wrote no PDF %s.pdf" % (how, name))
        elif got != (1, rows):
            problems.append("%s printed %s, not one page of %s" % (how, got, rows))
    if "--- MessageBox" in err:
        problems.append("a box was shown")
    return check_report.finish(problems, done.stdout, err,
                               "print(false) and print() write the control's rows on KV PDF")


if __name__ == "__main__":
    sys.exit(main())
