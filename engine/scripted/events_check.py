"""Runs the events test's program, assembled over the launcher, over a
database Python's sqlite3 makes, and checks what its controls' script events
and their host window saw. Both controls show "d_emp.rzo" (three rows of
emp, 25 pixels each, no header): the first clicks on row 2's column of the
unnamed table column 3 and on row 3's column "name"; its clicked event reads
the row and the object ("#3", "name"), its rowfocuschanging answers 1, so
the current row (none after the retrieval) stays and no rowfocuschanged
(0x800) follows. The second control's class
has retrieverow and the first's has not: only the second is sent 0x302.
The scripts retrieve the rows through the controls' retrieve method.

usage: events_check.py <program>"""
import os
import sqlite3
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
          'column(band=detail id=1 name=id x="10" y="2" height="20" width="60")\r\n'
          'column(band=detail id=2 name=name x="80" y="2" height="20" width="100")\r\n'
          'column(band=detail id=3 x="190" y="2" height="20" width="80")\r\n')

# Client points of the first control: row 2 on the unnamed column, row 3 on
# "name".
CLICKS = "230,37 130,62"


def main():
    program = os.path.abspath(sys.argv[1])
    problems = []
    with tempfile.TemporaryDirectory() as d:
        db = sqlite3.connect(os.path.join(d, "emp.db"))
        db.execute("create table emp (id integer, name text, salary integer)")
        db.executemany("insert into emp values (?, ?, ?)", [(1, "a", 100), (2, "b", 200), (3, "c", 300)])
        db.commit()
        db.close()
        env = dict(os.environ, KVROOT=d, KVPLAT_INPUT=os.path.join(d, "none.txt"), KV_RZ_SYNTAX=SOURCE,
                   KV_RZ_ENTRY="d_emp.rzo", KV_RZ_LIBRARY="objects.kvl", KV_RZ_DB="emp.db", KV_RZ_CLICKS=CLICKS)
        env.pop("KVPLAT_SHOW", None)
        done = subprocess.run([program], env=env, capture_output=True, timeout=120, cwd=d)
    out = [line.split() for line in done.stdout.decode("latin-1").splitlines()]
    err = done.stderr.decode("cp932", "replace")
    if done.returncode != 0:
        problems.append("exit code %d" % done.returncode)

    def lines(word):
        return [l[1:] for l in out if l and l[0] == word]

    expect = [
        ("each control's retrieve method retrieves the three rows", lines("retrieve"), [["1", "3"], ["2", "3"]]),
        ("retrieverow runs in the second control only, once a row", lines("retrieverow"),
         [["1"], ["2"], ["3"]]),
        ("clicked reads the row and the object", lines("clicked"), [["2", "#3"], ["3", "name"]]),
        ("rowfocuschanging has the kept row and the clicked one", lines("rowfocuschanging"),
         [["0", "2"], ["0", "3"]]),
        ("rowfocuschanging 1 keeps the row", lines("row"), [["1", "0"], ["2", "0"]]),
    ]
    for what, got, want in expect:
        if got != want:
            problems.append("%s: %s, not %s" % (what, got, want))
    notes = {l[0]: l[1:] for l in lines("notes")}
    first, second = notes.get("1"), notes.get("2")
    if first is None or second is None:
        problems.append("no notifications reported: %s" % notes)
    else:
        if "302" in first:
            problems.append("the control without retrieverow was sent 0x302: %s" % first)
        if second.count("302") != 3:
            problems.append("the control with retrieverow was not sent 0x302 once a row: %s" % second)
        if first.count("501") != 2 or first.count("802") != 2:
            problems.append("the first control's clicks: not two 0x501 and two 0x802: %s" % first)
        if "800" in first:
            problems.append("the row changed after rowfocuschanging answered 1: %s" % first)
    if "--- MessageBox" in err:
        problems.append("a box was shown")
    return check_report.finish(problems, done.stdout, err,
                               "clicked, rowfocuschanging and retrieverow as the classes implement them")


if __name__ == "__main__":
    sys.exit(main())
