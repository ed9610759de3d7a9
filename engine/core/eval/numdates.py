#!/usr/bin/env python3
"""Cases for the numbers of dates with the answers of the proleptic calendar.

Pairs of dates, a quarter of them around 1900 (no leap year) and 2000 (a
leap year). One line per case: year, month and day of the first and of the
second date, then the day of the week of the first (1 Sunday to 7 Saturday)
and the days from the first to the second.
"""
import datetime
import random

rng = random.Random(67132)
low, high = datetime.date(1000, 1, 1).toordinal(), datetime.date(3000, 12, 31).toordinal()
near = [datetime.date(1900, 1, 1).toordinal(), datetime.date(2000, 1, 1).toordinal()]


def pick():
    if rng.random() < 0.25:
        return datetime.date.fromordinal(rng.choice(near) + rng.randint(-400, 400))
    return datetime.date.fromordinal(rng.randint(low, high))


for _ in range(10000):
    a, b = pick(), pick()
    print(a.year, a.month, a.day, b.year, b.month, b.day, a.isoweekday() % 7 + 1, (b - a).days)
