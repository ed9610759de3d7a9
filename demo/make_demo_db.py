"""Makes the demo's SQLite file: the table fruit, whose rows the demo's
window shows, sorts, filters and updates.

usage: make_demo_db.py <kvdemo.db>"""
import os
import sqlite3
import sys

# id, name, price, stock; the prices are whole and fractional numbers, of
# which those above 50 pass the demo's filter.
ROWS = [(1, "Apple", 120, 30),
        (2, "Orange", 80.5, 45),
        (3, "Grape", 300, 12),
        (4, "Lemon", 45.25, 60),
        (5, "Pear", 60, 25),
        (6, "Peach", 210, 8),
        (7, "Plum", 35, 50),
        (8, "Kiwi", 95.75, 40)]


def main(path):
    # Written beside the target and renamed over it, so that a build never
    # leaves half a file.
    temporary = path + ".new"
    if os.path.exists(temporary):
        os.remove(temporary)
    db = sqlite3.connect(temporary)
    db.execute("create table fruit (id integer primary key, name text not null, price numeric, stock integer)")
    db.executemany("insert into fruit values (?, ?, ?, ?)", ROWS)
    db.commit()
    db.close()
    os.replace(temporary, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
