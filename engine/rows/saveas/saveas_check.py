#!/usr/bin/env python3
"""Compares a CSV file a control saved with the output of the sqlite3 shell
for a SELECT over the same rows, field by field: numbers as numbers, text
as text, a null as an empty field.

Usage: saveas_check.py <saved.csv> <database> <select>
Prints each difference and exits with 1 when there is any."""
import csv
import io
import subprocess
import sys


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def main():
    saved_path, database, select = sys.argv[1:4]
    with open(saved_path, encoding="cp932", newline="") as f:
        saved = list(csv.reader(f))
    shell = subprocess.run(["sqlite3", "-csv", "-header", database, select], check=True, capture_output=True)
    expected = list(csv.reader(io.StringIO(shell.stdout.decode("utf-8"), newline="")))
    faults = []
    if len(saved) != len(expected):
        faults.append(f"{len(saved)} lines saved, {len(expected)} expected")
    for line, (got, want) in enumerate(zip(saved, expected), 1):
        if len(got) != len(want):
            faults.append(f"line {line}: {got} against {want}")
            continue
        for field, (g, w) in enumerate(zip(got, want), 1):
            gn, wn = number(g), number(w)
            same = abs(gn - wn) <= 1e-9 * max(1.0, abs(wn)) if gn is not None and wn is not None else g == w
            if not same:
                faults.append(f"line {line} field {field}: {g!r} against {w!r}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
