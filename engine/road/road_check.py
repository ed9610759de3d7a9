"""Runs each road program over two fresh SQLite files Python makes, one for
its control and one for its data store, and checks what its scripts saw
and what they left: the answers are those Python expects, each database
after the update equals Python's computation of the same changes, and the
CSV each saved, read by Python's csv, equals what the sqlite3 shell writes
as CSV with headings for the select of the rows left on show, and the
programs (the application in p-code and compiled to machine code) answer
alike.

usage: road_check.py <program> [<program>...]"""
import os
import sqlite3
import subprocess
import sys
import tempfile

# The reader that compares a saved CSV file with the sqlite3 shell's CSV of
# a select, field by field.
SAVEAS_CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rows", "saveas", "saveas_check.py")
# The rows on show after the update: the retrieved group, the filter, in
# the order of the sort (the inserted row's price sorts it last). The
# export writers write a date in the short-date form, "m/d/yy" when the
# session's profile gives none.
SHOWN = ("SELECT id, grp, name, price, CAST(strftime('%m', born) AS INTEGER) || '/' || "
         "CAST(strftime('%d', born) AS INTEGER) || '/' || substr(strftime('%Y', born), 3) AS born "
         "FROM items WHERE grp = 1 AND price > 50 ORDER BY price DESC")

SOURCE = ('release 7;\r\n'
          'rowscriber(units=1 processing=0)\r\n'
          'header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n'
          'table(column=(type=long name=id dbname="id" key=yes update=yes)\r\n'
          ' column=(type=long name=grp dbname="grp" update=yes)\r\n'
          ' column=(type=char(40) name=name dbname="name" update=yes)\r\n'
          ' column=(type=number name=price dbname="price" update=yes)\r\n'
          ' column=(type=date name=born dbname="born" update=yes)\r\n'
          ' retrieve="SELECT id, grp, name, price, born FROM items WHERE grp = :ag ORDER BY id"'
          ' update="items" updatewhere=0 arguments=(("ag", number)))\r\n'
          'column(band=detail id=1 name=id x="0" y="0" height="20" width="40")\r\n'
          'column(band=detail id=2 name=grp x="50" y="0" height="20" width="40")\r\n'
          'column(band=detail id=3 name=name x="100" y="0" height="20" width="120")\r\n'
          'column(band=detail id=4 name=price x="230" y="0" height="20" width="80")\r\n'
          'column(band=detail id=5 name=born x="320" y="0" height="20" width="100")\r\n')

# The table: texts in code page 932's repertoire, whole and fractional
# numbers, dates, nulls; group 2 is not retrieved.
ROWS = [(1, 1, "りんご", 120, "2020-01-15"),
        (2, 1, "みかん", 80.5, None),
        (3, 2, "ぶどう", 300, "2019-12-31"),
        (4, 1, None, 45.25, "2021-03-01"),
        (5, 1, "梨", None, "2018-07-07"),
        (6, 1, "もも", 210, "2022-02-28")]


def make(path):
    db = sqlite3.connect(path)
    db.execute("create table items (id integer primary key, grp integer, name text, price real, born date)")
    db.executemany("insert into items values (?, ?, ?, ?, ?)", ROWS)
    db.commit()
    db.close()


def expected_table():
    """The script's changes applied the way the control applies them."""
    rows = {r[0]: list(r) for r in ROWS}
    # retrieve(1), price descending, filter price > 50: ids 6, 1, 2.
    rows[6][2] = "白桃"
    rows[1][3] = 130
    rows[2][3] = 90.75
    rows[7] = [7, 1, "柿", 60.5, None]
    del rows[2]
    return sorted(tuple(r) for r in rows.values())


def expected_answers():
    out = {"connect": "0", "create": "1", "settransobject": "1", "retrieve": "5", "setsort": "1", "sort": "1",
           "setfilter": "1", "filter": "1", "insertrow": "4", "deleterow": "1", "update": "1", "commit": "0",
           "saveas": "1", "retrieveend": "5", "updateend.rowsinserted": "1", "updateend.rowsupdated": "2",
           "updateend.rowsdeleted": "1"}
    for k in ("setitem.1", "setitem.2", "setitem.3", "setitem.4.id", "setitem.4.grp", "setitem.4.price",
              "setitem.4.name"):
        out[k] = "1"
    name = "白桃".encode("cp932").hex()
    # Before the update: three rows shown, two filtered, one deleted; row 1
    # (id 6) has its new name (its item is changed), row 2 (id 1) its new
    # price; the new row, row 3 after the deletion, is new and changed.
    # After it every item and row is unchanged.
    out.update({"before.rowcount": "3", "before.filteredcount": "2", "before.deletedcount": "1",
                "before.getitemnumber": "130", "before.getitemstring": name, "before.status.1.name": "1",
                "before.status.3.row": "3"})
    out.update({"after.rowcount": "3", "after.filteredcount": "2", "after.deletedcount": "0",
                "after.getitemnumber": "130", "after.getitemstring": name, "after.status.1.name": "0",
                "after.status.3.row": "0"})
    return out


def run(program):
    """The program's answers, and the faults found in its run."""
    problems = []
    with tempfile.TemporaryDirectory() as d:
        for name in ("road.db", "store.db"):
            make(os.path.join(d, name))
        env = dict(os.environ, KVROOT=os.path.join(d, "root"), KVPLAT_INPUT=os.path.join(d, "none.txt"),
                   KV_ROAD_SYNTAX=SOURCE, KV_ROAD_DB=os.path.join(d, "road.db"),
                   KV_ROAD_DB2=os.path.join(d, "store.db"), KV_ROAD_CSV=os.path.join(d, "road.csv"),
                   KV_ROAD_CSV2=os.path.join(d, "store.csv"))
        env.pop("KVPLAT_SHOW", None)
        done = subprocess.run([program], env=env, capture_output=True, timeout=120, cwd=d)
        tables = {}
        saved = []
        for name, csv_name in (("road.db", "road.csv"), ("store.db", "store.csv")):
            con = sqlite3.connect(os.path.join(d, name))
            tables[name] = sorted(con.execute("select id, grp, name, price, born from items"))
            con.close()
            csv_path = os.path.join(d, csv_name)
            if not os.path.exists(csv_path):
                saved.append("%s was not saved" % csv_name)
                continue
            check = subprocess.run([sys.executable, SAVEAS_CHECK, csv_path, os.path.join(d, name), SHOWN],
                                   capture_output=True, text=True)
            if check.returncode != 0:
                saved.append("%s against the shell's CSV: %s%s" % (csv_name, check.stdout, check.stderr))
    out = done.stdout.decode("latin-1")
    err = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0:
        problems.append("exit code %d" % done.returncode)
    if "--- MessageBox" in err:
        problems.append("a box was shown")
    answers = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
    # The control's answers, then the data store's with "ds." before them.
    want = dict(expected_answers())
    want.update({"ds." + k: v for k, v in expected_answers().items()})
    for k in sorted(set(want) | set(answers)):
        if want.get(k) != answers.get(k):
            problems.append("%s answers %s, not %s" % (k, answers.get(k), want.get(k)))
    for name, table in tables.items():
        if table != expected_table():
            problems.append("%s after the update: %s, not %s" % (name, table, expected_table()))
    problems += saved
    if problems:
        problems.append("standard output:\n%s\nstandard error:\n%s" % (out, err))
    return answers, problems


def main():
    problems = []
    runs = []
    for program in sys.argv[1:]:
        answers, faults = run(os.path.abspath(program))
        problems += ["%s: %s" % (os.path.basename(program), f) for f in faults]
        runs.append((program, answers))
    first, first_answers = runs[0] if runs else (None, {})
    for program, answers in runs[1:]:
        for k in sorted(set(answers) | set(first_answers)):
            if answers.get(k) != first_answers.get(k):
                problems.append("%s answers %s for %s, %s %s" % (os.path.basename(program), answers.get(k), k,
                                                                 os.path.basename(first), first_answers.get(k)))
    for p in problems:
        print("FAIL " + p)
    if problems or not runs:
        return 1
    print("ok   the road of a Rowscriber control and of a data store over their databases, saved as CSV")
    return 0


if __name__ == "__main__":
    sys.exit(main())
