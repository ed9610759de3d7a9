#!/usr/bin/env python3
"""Checks date results of the runtime against Python's datetime.

Each input line holds, separated by blanks:
  y1 m1 d1 y2 m2 d2 diff weekday1 mjd1 days ry rm rd mjd_back_y mjd_back_m mjd_back_d
  h mi s us fraction bh bmi bs bus
diff is the number of days from date 2 to date 1, weekday1 is 0 for Sunday,
mjd1 the Modified Julian Day of date 1, (ry, rm, rd) date 1 moved by days
(year 0 when the runtime found it outside the record's years), mjd_back the
date of the day number mjd1 converted back, fraction the day fraction of the
time h:mi:s.us and (bh, bmi, bs, bus) that fraction converted back.
Prints the first mismatches and exits with 1 when there is any.
"""
import datetime
import sys

MJD_EPOCH = datetime.date(1858, 11, 17)


def check(fields):
    (y1, m1, d1, y2, m2, d2, diff, wd, mjd, days, ry, rm, rd, by, bm, bd,
     h, mi, s, us) = (int(f) for f in fields[:20])
    fraction = float(fields[20])
    bh, bmi, bs, bus = (int(f) for f in fields[21:25])
    a, b = datetime.date(y1, m1, d1), datetime.date(y2, m2, d2)
    problems = []
    if (a - b).days != diff:
        problems.append(f"difference {diff}, expected {(a - b).days}")
    if a.isoweekday() % 7 != wd:
        problems.append(f"weekday {wd}, expected {a.isoweekday() % 7}")
    if (a - MJD_EPOCH).days != mjd:
        problems.append(f"MJD {mjd}, expected {(a - MJD_EPOCH).days}")
    if MJD_EPOCH + datetime.timedelta(days=mjd) != datetime.date(by, bm, bd):
        problems.append(f"date of MJD {mjd}: {by}-{bm}-{bd}")
    try:
        moved = a + datetime.timedelta(days=days)
        if (moved.year, moved.month, moved.day) != (ry, rm, rd):
            problems.append(f"moved by {days}: {ry}-{rm}-{rd}, expected {moved}")
    except OverflowError:
        if ry != 0:
            problems.append(f"moved by {days} beyond year 9999 gave {ry}-{rm}-{rd}")
    expected_fraction = ((h * 3600 + mi * 60 + s) + us / 1000000) / 86400
    if fraction != expected_fraction:
        problems.append(f"fraction {fraction!r}, expected {expected_fraction!r}")
    if (bh, bmi, bs, bus) != (h, mi, s, us):
        problems.append(f"time of fraction: {bh}:{bmi}:{bs}.{bus}")
    return problems


def main(path):
    bad = 0
    count = 0
    with open(path) as f:
        for line in f:
            count += 1
            problems = check(line.split())
            if problems:
                bad += 1
                if bad <= 10:
                    print(line.strip(), "->", "; ".join(problems))
    print(f"{count} lines, {bad} mismatches")
    return 1 if bad or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
