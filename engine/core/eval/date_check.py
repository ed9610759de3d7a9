#!/usr/bin/env python3
"""Generates relative-date cases with the answers of Python's datetime.

Usage: date_check.py COUNT SEED

Prints COUNT lines, each holding, separated by blanks:
  y m d n ry rm rd
(ry, rm, rd) is the date (y, m, d) moved by trunc(n) days; every moved date
stays within the years 1 to 9999.
"""
import datetime
import math
import random
import sys

# Dates around leap days and the turns of centuries, where calendars err.
EDGES = [(1, 1, 1), (1900, 2, 28), (1900, 3, 1), (2000, 2, 28), (2000, 2, 29), (2000, 3, 1), (2100, 2, 28),
         (1600, 2, 29), (1899, 12, 31), (2004, 2, 29), (9999, 12, 31), (1970, 1, 1)]


def any_date(rng):
    if rng.random() < 0.1:
        base = datetime.date(*rng.choice(EDGES))
        shift = rng.randint(-2, 2)
        try:
            return base + datetime.timedelta(days=shift)
        except OverflowError:
            return base
    return datetime.date.fromordinal(rng.randint(1, datetime.date.max.toordinal()))


def any_count(rng, d):
    low, high = 1 - d.toordinal(), datetime.date.max.toordinal() - d.toordinal()
    pick = rng.random()
    if pick < 0.4:
        n = rng.randint(max(low, -800), min(high, 800))
    elif pick < 0.6:
        n = 0
    else:
        n = rng.randint(low, high)
    # Some counts carry a fraction, which RELATIVEDATE cuts toward zero.
    if rng.random() < 0.2 and low < n < high:
        n += 0.75 if n >= 0 else -0.75
    return n


def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    for _ in range(count):
        a = any_date(rng)
        n = any_count(rng, a)
        moved = a + datetime.timedelta(days=math.trunc(n))
        print(a.year, a.month, a.day, n, moved.year, moved.month, moved.day)


main()
