"""Sorting on two keys, a text ascending and a number descending, against
SQLite's ORDER BY a COLLATE kv, b DESC NULLS FIRST over the same rows, kv
being the collation the platform documents, written here on its own from
that description:

- characters are code page 932 characters ranked by class: punctuation and
  symbols, digits, letters (by their lower-case form), other single bytes
  (half-width katakana), then double-byte characters by code;
- hyphen and apostrophe are left out of that first comparison;
- ties are broken by case, lower case first, then by the bytes themselves.

Rows with equal keys may come in any order, so the key sequences are
compared. Run with 16,001 rows the sort takes its huge-array form."""
import functools
import random
import sqlite3
import subprocess
import sys

PIECES = ["a", "b", "z", "A", "B", "Z", "0", "1", "9", "-", "'", " ", "!", "_", "ｱ", "ｶ", "あ", "漢", "字", "ア"]


def chars(data):
    """The characters of CP932 bytes: single bytes and two-byte codes."""
    out, i = [], 0
    while i < len(data):
        b = data[i]
        if (0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC) and i + 1 < len(data):
            out.append(data[i:i + 2])
            i += 2
        else:
            out.append(data[i:i + 1])
            i += 1
    return out


def rank(ch):
    """The class and the value a character is ranked by in the first pass."""
    if len(ch) == 2:
        return (4, ch[0] << 8 | ch[1])
    b = ch[0]
    if 0x30 <= b <= 0x39:
        return (1, b)
    if 0x41 <= b <= 0x5A or 0x61 <= b <= 0x7A:
        return (2, b | 0x20)
    if b < 0x80:
        return (0, b)
    return (3, b)


def first_pass(data):
    return [rank(c) for c in chars(data) if c not in (b"-", b"'")]


def case_pass(data):
    return [1 if len(c) == 1 and 0x41 <= c[0] <= 0x5A else 0 for c in chars(data) if c not in (b"-", b"'")]


def collate(x, y):
    a, b = x.encode("latin-1"), y.encode("latin-1")
    for key in (first_pass, case_pass, lambda d: list(d)):
        ka, kb = key(a), key(b)
        if ka != kb:
            return -1 if ka < kb else 1
    return 0


def text(rng):
    if rng.random() < 0.08:
        return None
    return "".join(rng.choice(PIECES) for _ in range(rng.randint(0, 6))).encode("cp932")


def number(rng):
    if rng.random() < 0.1:
        return None
    return float(rng.randint(-50, 50)) / 4


def shown(t, n):
    a = "null" if t is None else (t.hex() if t else "-")
    b = "null" if n is None else repr(n)
    return a, b


def main():
    driver, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(68)
    rows = [(text(rng), number(rng)) for _ in range(count)]
    db = sqlite3.connect(":memory:")
    db.create_collation("kv", collate)
    db.execute("CREATE TABLE t (a TEXT, b REAL)")
    # The bytes travel as Latin-1 texts so that SQLite hands the collation
    # the very bytes.
    db.executemany("INSERT INTO t VALUES (?, ?)", [(None if t is None else t.decode("latin-1"), n) for t, n in rows])
    expected = [(None if a is None else a.encode("latin-1"), b)
                for a, b in db.execute("SELECT a, b FROM t ORDER BY a COLLATE kv, b DESC NULLS FIRST")]
    given = "".join("%s %s\n" % shown(t, n) for t, n in rows)
    out = subprocess.run([driver, "a A, b D"], input=given.encode(), stdout=subprocess.PIPE, check=True).stdout
    got = [line.split(" ") for line in out.decode().splitlines()]
    want = [list(shown(t, n)) for t, n in expected]
    if len(got) != len(want):
        print("row count %d, expected %d" % (len(got), len(want)))
        return 1
    for i, (g, w) in enumerate(zip(got, want)):
        if [g[0], float(g[1]) if g[1] != "null" else None] != [w[0], float(w[1]) if w[1] != "null" else None]:
            print("row %d: %s, expected %s" % (i, g, w))
            return 1
    print("%d rows in order" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
