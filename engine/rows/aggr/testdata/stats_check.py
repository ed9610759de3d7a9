"""Group and table aggregates of generated rows against Python: runs of
equal by-values found by itertools.groupby (an outer level by a text, an
inner one by a number within it), each aggregate computed with sum, len,
min, max and the statistics module over the run's non-null values; the
table-wide aggregates over all rows. The driver prints every computed field
for every row; each row must show the values of the runs it lies in."""
import itertools
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile

GROUP1 = ["sum", "count", "avg", "min", "max", "median", "mode", "stdev", "count_distinct"]
GROUP2 = ["sum", "count", "avg", "max", "median"]
TABLE = ["sum", "count", "avg", "min", "max", "median", "mode", "stdev", "stdevp", "var", "varp"]

EXPRESSION = {
    "sum": "sum(x for {r})", "count": "count(x for {r})", "avg": "avg(x for {r})", "min": "min(x for {r})",
    "max": "max(x for {r})", "median": "median(x for {r})", "mode": "mode(x for {r})",
    "stdev": "stdev(x for {r})", "stdevp": "stdevp(x for {r})", "var": "var(x for {r})",
    "varp": "varp(x for {r})", "count_distinct": "count(x for {r} distinct)",
}


def expected(name, values):
    """The aggregate over the values (None for a null) as Python computes it."""
    v = [x for x in values if x is not None]
    if name == "sum":
        return float(sum(v))
    if name == "count":
        return float(len(v))
    if name == "count_distinct":
        return float(len(set(v)))
    if not v:
        return None
    if name == "avg":
        return statistics.fmean(v)
    if name == "min":
        return float(min(v))
    if name == "max":
        return float(max(v))
    if name == "median":
        return float(statistics.median(v))
    if name == "mode":
        modes = statistics.multimode(v)
        return float(min(modes)) if v.count(modes[0]) >= 2 else None
    if len(v) == 1 and name in ("stdev", "var", "stdevp", "varp"):
        return 0.0
    return {"stdev": statistics.stdev, "stdevp": statistics.pstdev, "var": statistics.variance,
            "varp": statistics.pvariance}[name](v)


def close(name, got, want):
    if want is None or got == "null":
        return got == "null" and want is None
    g = float(got)
    if name in ("avg", "stdev", "stdevp", "var", "varp"):
        return math.isclose(g, want, rel_tol=1e-9, abs_tol=1e-9)
    return g == want


def field(name, expression, band):
    return (f'compute(name={name} band={band} x="0" y="0" height="10" width="10" '
            f'expression="{expression}")\r\n')


def source(rows):
    data = ", ".join(f"'{k}', {j}, {'null' if x is None else x}" for k, j, x in rows)
    s = ('release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n'
         'table(column=(type=char(5) name=k dbname="k") column=(type=number name=j dbname="j") '
         'column=(type=number name=x dbname="x"))\r\n'
         'group(level=1 header.height=0 trailer.height=0 by=("k"))\r\n'
         'group(level=2 header.height=0 trailer.height=0 by=("j"))\r\n'
         f'data({data})\r\n')
    for n in GROUP1:
        s += field(f"g1_{n}", EXPRESSION[n].format(r="group 1"), "trailer.1")
    for n in GROUP2:
        s += field(f"g2_{n}", EXPRESSION[n].format(r="group 2"), "trailer.2")
    for n in TABLE:
        s += field(f"t_{n}", EXPRESSION[n].format(r="all"), "summary")
    s += field("g1_run", "cumulativeSum(x for group 1)", "detail")
    return s


def generate(rng, count):
    rows = []
    while len(rows) < count:
        k = rng.choice("abcd")
        for _ in range(rng.randint(1, 12)):
            j = rng.randint(1, 3)
            x = None if rng.random() < 0.15 else rng.choice([rng.randint(0, 9), rng.randint(-50, 50) / 4])
            rows.append((k, j, x))
    return rows[:count]


def check(driver, rows):
    names = [f"g1_{n}" for n in GROUP1] + [f"g2_{n}" for n in GROUP2] + [f"t_{n}" for n in TABLE] + ["g1_run"]
    with tempfile.NamedTemporaryFile("w", suffix=".srd", delete=False, encoding="ascii") as f:
        f.write(source(rows))
        path = f.name
    try:
        out = subprocess.run([driver, path] + names, capture_output=True, text=True, check=True).stdout
    finally:
        os.unlink(path)
    lines = [line.split("\t") for line in out.splitlines()]
    if len(lines) != len(rows):
        return [f"{len(lines)} rows printed, {len(rows)} expected"]
    want = [dict() for _ in rows]
    index = 0
    for _, outer in itertools.groupby(enumerate(rows), key=lambda e: e[1][0]):
        outer = list(outer)
        xs = [r[2] for _, r in outer]
        running = 0.0
        for i, r in outer:
            want[i].update({f"g1_{n}": expected(n, xs) for n in GROUP1})
            running += r[2] if r[2] is not None else 0.0
            want[i]["g1_run"] = running
        for _, inner in itertools.groupby(outer, key=lambda e: e[1][1]):
            inner = list(inner)
            ys = [r[2] for _, r in inner]
            for i, _ in inner:
                want[i].update({f"g2_{n}": expected(n, ys) for n in GROUP2})
        index += len(outer)
    table = {f"t_{n}": expected(n, [r[2] for r in rows]) for n in TABLE}
    faults = []
    for i, line in enumerate(lines):
        got = dict(zip(names, line))
        for name in names:
            w = table[name] if name.startswith("t_") else want[i][name]
            if not close(name.split("_", 1)[1], got[name], w):
                faults.append(f"row {i} {name}: {got[name]} instead of {w}")
    return faults


def main():
    driver = sys.argv[1]
    rng = random.Random(69)
    faults = []
    for count in (1, 2, 7, 40, 300):
        rows = generate(rng, count)
        faults += [f"{count} rows: {f}" for f in check(driver, rows)]
    for f in faults[:40]:
        print(f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
