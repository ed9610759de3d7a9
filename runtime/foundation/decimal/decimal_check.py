#!/usr/bin/env python3
"""Recomputes the results of the decimal operations with Python's decimal
module and reports every difference.

    decimal_check.py exact FILE    one line per operand pair:
        a b n add sub mul mulround multrunc div divround divtrunc mod round trunc cmp
    decimal_check.py series FILE   one line per case: exp x r | ln x r | pow a b r
    decimal_check.py doubles FILE  one line per case: d x r (a double or a widened
        float converted) | r x n r (a double rounded to n places); x in C's %a form

A result is its text, "#code" for a failure, or "text!code" for a result
delivered with the warning -305. The rules: every result is the exact value
rounded once, half away from zero (ROUND_HALF_UP) or truncated (ROUND_DOWN),
to its places; results carry at most 18 places and magnitudes below 2^63.
Add, subtract, multiply and modulo keep the places of the exact result (the
larger scale; for a product the sum of the scales) up to 18 and as many
fewer as the magnitude needs; divide takes the most places up to 18 that fit;
the rounding and truncating variants take exactly max(scale a, scale b).
Series results must lie within one unit in their last place (the 18th
decimal place, or the last digit that fits below 2^63) of the exact value;
a zero result within 10^-18.

Exits with 0 when everything agrees, 1 otherwise.
"""
import os
import sys
from decimal import (ROUND_DOWN, ROUND_HALF_UP, Context, Decimal, DivisionByZero, InvalidOperation,
                     Overflow)
from multiprocessing import Pool

LIMIT = 1 << 63
PLACES = 18
EXACT = Context(prec=200, rounding=ROUND_HALF_UP, Emax=10**6, Emin=-10**6,
                traps=[InvalidOperation, DivisionByZero, Overflow])
# Quotients are cut at 200 digits, far below every place that is kept, so
# that rounding them afterwards is the rounding of the exact quotient.
QUOTIENT = EXACT.copy()
QUOTIENT.rounding = ROUND_DOWN
SERIES = Context(prec=60, Emax=10**6, Emin=-10**6, traps=[InvalidOperation, DivisionByZero, Overflow])
QUANTUM = [Decimal(1).scaleb(-p) for p in range(40)]


def places_of(d):
    return -d.as_tuple().exponent


def text(q):
    s = format(q, 'f')
    return s[1:] if q == 0 and s.startswith('-') else s


def magnitude(q, p):
    return int(abs(q).scaleb(p, EXACT))


def zero(p):
    return text(Decimal(0).scaleb(-p))


def delivered(q, exact):
    """The text of q, with the warning when all digits of a non-zero exact result were lost."""
    return text(q) + ('!-305' if q == 0 and exact != 0 else '')


def normalise(v, places):
    """v rounded half up to min(places, 18) places, or to the fewest fewer that keep it below 2^63."""
    p = min(places, PLACES)
    if v:
        p = min(p, PLACES - v.adjusted())
    while p >= 0:
        q = v.quantize(QUANTUM[p], ROUND_HALF_UP, EXACT)
        if magnitude(q, p) < LIMIT:
            return q
        p -= 1
    return None


def fitted(v, places):
    q = normalise(v, places)
    return '#-304' if q is None else delivered(q, v)


def to_places(v, t, mode):
    q = v.quantize(QUANTUM[t], mode, EXACT)
    return '#-304' if magnitude(q, t) >= LIMIT else delivered(q, v)


def product_to(a, b, mode):
    t = max(places_of(a), places_of(b))
    if t > PLACES:
        return '#-313'
    if a == 0 or b == 0:
        return zero(t)
    return to_places(EXACT.multiply(a, b), t, mode)


def quotient(a, b):
    if b == 0:
        return '#-309'
    if a == 0:
        return text(a)
    v = QUOTIENT.divide(a, b)
    for p in range(min(PLACES, PLACES - v.adjusted()), -1, -1):
        q = v.quantize(QUANTUM[p], ROUND_HALF_UP, EXACT)
        if magnitude(q, p) < LIMIT:
            return '#-305' if q == 0 else text(q)
    return '#-304'


def quotient_to(a, b, mode):
    t = max(places_of(a), places_of(b))
    if t > PLACES:
        return '#-313'
    if b == 0:
        return '#-309'
    if a == 0:
        return zero(t)
    return to_places(QUOTIENT.divide(a, b), t, mode)


def remainder(a, b):
    if b == 0:
        return '#-309'
    return fitted(EXACT.remainder(a, b), max(places_of(a), places_of(b)))


def rounded(a, n, mode):
    return zero(n) if a == 0 else to_places(a, n, mode)


def expected_exact(a, b, n):
    sa, sb = places_of(a), places_of(b)
    return [
        fitted(EXACT.add(a, b), max(sa, sb)),
        fitted(EXACT.subtract(a, b), max(sa, sb)),
        fitted(EXACT.multiply(a, b), sa + sb),
        product_to(a, b, ROUND_HALF_UP),
        product_to(a, b, ROUND_DOWN),
        quotient(a, b),
        quotient_to(a, b, ROUND_HALF_UP),
        quotient_to(a, b, ROUND_DOWN),
        remainder(a, b),
        rounded(a, n, ROUND_HALF_UP),
        rounded(a, n, ROUND_DOWN),
        str(int(a.compare(b))),
    ]


NAMES = ['add', 'sub', 'mul', 'mulround', 'multrunc', 'div', 'divround', 'divtrunc', 'mod', 'round',
         'trunc', 'cmp']


def check_exact(lines):
    bad = []
    for line in lines:
        f = line.split()
        got = f[3:]
        want = expected_exact(Decimal(f[0]), Decimal(f[1]), int(f[2]))
        for name, g, w in zip(NAMES, got, want):
            if g != w:
                bad.append('%s %s %s n=%s: got %s, want %s' % (name, f[0], f[1], f[2], g, w))
    return len(lines), bad


def unit(value):
    """One unit in the last place of a result, 10^-18 for a zero result."""
    return Decimal('1e-18') if value == 0 else Decimal(1).scaleb(value.as_tuple().exponent)


def expected_series(f):
    if f[0] == 'exp':
        return SERIES.exp(Decimal(f[1]))
    if f[0] == 'ln':
        return SERIES.ln(Decimal(f[1]))
    a, b = Decimal(f[1]), Decimal(f[2])
    if a < 0:
        # Only whole exponents reach here: the sign follows the parity.
        v = SERIES.power(-a, b)
        return -v if int(b) % 2 else v
    return SERIES.power(a, b)


def check_series(lines):
    bad = []
    worst = Decimal(0)
    e43 = SERIES.exp(Decimal(43))
    for line in lines:
        f = line.split()
        got = f[-1]
        if f[0] == 'pow' and Decimal(f[1]) < 0 and Decimal(f[2]) == 0:
            # A negative base with the exponent 0 is refused.
            if got != '#-310':
                bad.append('%s: got %s, want #-310' % (' '.join(f[:-1]), got))
            continue
        exact = expected_series(f)
        if got == '#-304':
            ok = abs(exact) >= e43 * Decimal('0.999999999999')
        elif got.startswith('#'):
            ok = False
        else:
            value = Decimal(got.split('!')[0])
            err = abs(SERIES.subtract(value, exact)) / unit(value)
            worst = max(worst, err)
            ok = err <= 1 and ('!' not in got or value == 0)
        if not ok:
            bad.append('%s: got %s, want %s' % (' '.join(f[:-1]), got, SERIES.plus(exact)))
    return len(lines), bad, worst


def from_double(x):
    """The conversion of a double: the most places up to 18 with 10^s not above
    2^63 / y (in binary floating point, as the conversion decides it), one
    fewer when rounding reaches 2^63."""
    if x == 0:
        return zero(2)
    y = abs(x)
    if not (y < 2.0 ** 63 and y >= 5e-19):
        return '#-307'
    room = 2.0 ** 63 / y
    s = 18
    while s > 0 and float(10 ** s) > room:
        s -= 1
    m = magnitude_at(y, s)
    if m >= LIMIT:
        s -= 1
        m = magnitude_at(y, s)
    return signed(m, s, x)


def magnitude_at(y, s):
    return int(EXACT.multiply(Decimal(y), Decimal(10) ** s).to_integral_value(rounding=ROUND_HALF_UP))


def signed(m, s, x):
    return text(Decimal(-m if x < 0 else m).scaleb(-s))


def from_double_round(x, n):
    if x == 0:
        return zero(2)
    y = abs(x)
    if not y < 2.0 ** 63:
        return '#-307'
    m = magnitude_at(y, n)
    if m == 0 or m >= LIMIT:
        return '#-307'
    return signed(m, n, x)


def check_doubles(lines):
    bad = []
    for line in lines:
        f = line.split()
        x = float.fromhex(f[1])
        want = from_double(x) if f[0] == 'd' else from_double_round(x, int(f[2]))
        if f[-1] != want:
            bad.append('%s: got %s, want %s' % (' '.join(f[:-1]), f[-1], want))
    return len(lines), bad


def chunks(path, size=20000):
    with open(path) as fh:
        block = []
        for line in fh:
            block.append(line)
            if len(block) == size:
                yield block
                block = []
        if block:
            yield block


def main():
    mode, path = sys.argv[1], sys.argv[2]
    total, problems, worst = 0, [], Decimal(0)
    with Pool(os.cpu_count() or 1) as pool:
        work = {'exact': check_exact, 'series': check_series, 'doubles': check_doubles}[mode]
        for result in pool.imap(work, chunks(path)):
            total += result[0]
            problems += result[1]
            if mode == 'series':
                worst = max(worst, result[2])
    for p in problems[:40]:
        print(p)
    summary = 'checked %d lines, %d differences' % (total, len(problems))
    if mode == 'series':
        summary += ', largest error %.3f units in the last place' % worst
    print(summary)
    return 1 if problems or total == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
