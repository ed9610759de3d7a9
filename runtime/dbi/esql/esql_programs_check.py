"""Runs applications that use embedded SQL as a user runs them: each program
is written with `pasm exe` over the launcher, started in a directory of its
own beside an SQLite file esql.db, and its exit code (the code its close
event leaves in message.longparm) is compared with the one expected.

usage: esql_programs_check.py <pasm> <launcher> <directory of the programs>"""
import os
import sqlite3
import subprocess
import sys
import tempfile

# Each program with the exit code it must end with.
PROGRAMS = [
    # A cursor local of the open event, which the runtime calls from
    # outside the application's group: OPEN's sqlcode.
    ("event_cursor.pasm", 0),
    # The same cursor as a local of a function that the open event calls.
    ("function_cursor.pasm", 0),
    # A decimal{2} local fetched from 98765.43: its hundredths above 98765.
    ("decimal_fetch.pasm", 43),
]


def make_database(path):
    db = sqlite3.connect(path)
    db.execute("create table items (id integer, name text)")
    db.execute("insert into items values (1, 'first')")
    db.execute("create table amounts (amount decimal(10,2))")
    db.execute("insert into amounts values (98765.43)")
    db.commit()
    db.close()


def main(argv):
    pasm, launcher, sources = argv[1], argv[2], argv[3]
    failed = 0
    for name, expected in PROGRAMS:
        with tempfile.TemporaryDirectory() as d:
            make_database(os.path.join(d, "esql.db"))
            program = os.path.join(d, "app.exe")
            env = dict(os.environ, KVROOT=d)
            built = subprocess.run([pasm, "exe", launcher, program, os.path.join(sources, name)], env=env,
                                   capture_output=True, text=True)
            if built.returncode != 0:
                print("FAIL:", name, "pasm exe:", built.stdout, built.stderr)
                failed += 1
                continue
            try:
                ran = subprocess.run([program], env=env, cwd=d, capture_output=True, timeout=120)
            except subprocess.TimeoutExpired:
                print("FAIL:", name, "did not end")
                failed += 1
                continue
            if ran.returncode != expected:
                print("FAIL:", name, "exit code", ran.returncode, "expected", expected)
                print(ran.stdout.decode("utf-8", "replace"), ran.stderr.decode("utf-8", "replace"))
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
