#!/usr/bin/env python3
"""Random cases of the date functions, answered by Python's datetime.

Usage: sfdate_cases.py SEED COUNT
Prints COUNT lines of blank-separated fields
  y1 m1 d1 y2 m2 d2 diff days ry rm rd
where both dates lie in the years 1000 to 9999, diff is the number of days
from date 1 to date 2 and (ry, rm, rd) is date 1 moved by days (a move that
stays within the years 1 to 9999).
"""
import datetime
import random
import sys

FIRST = datetime.date(1000, 1, 1).toordinal()
LAST = datetime.date(9999, 12, 31).toordinal()


def main():
    rng = random.Random(int(sys.argv[1]))
    out = []
    for _ in range(int(sys.argv[2])):
        a = datetime.date.fromordinal(rng.randint(FIRST, LAST))
        b = datetime.date.fromordinal(rng.randint(FIRST, LAST))
        while True:
            # Mostly short moves, some across centuries.
            span = 400 if rng.random() < 0.5 else 3000000
            days = rng.randint(-span, span)
            if 1 <= a.toordinal() + days <= datetime.date.max.toordinal():
                break
        r = a + datetime.timedelta(days=days)
        out.append(f"{a.year} {a.month} {a.day} {b.year} {b.month} {b.day} "
                   f"{(b - a).days} {days} {r.year} {r.month} {r.day}")
    print("\n".join(out))


main()
