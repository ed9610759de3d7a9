#!/usr/bin/env python3
"""Cases for ROUND and TRUNCATE with the answers of decimal arithmetic.

Every value is a binary fraction k / 2**j, so that its decimal expansion is
exact and the rounding of decimal places is well defined: ROUND rounds half
away from zero (ROUND_HALF_UP), TRUNCATE rounds toward zero (ROUND_DOWN).
One line per case: value, places, rounded, truncated (repr of the floats).
"""
import random
from decimal import Decimal, ROUND_DOWN, ROUND_HALF_UP

rng = random.Random(67131)
for _ in range(6000):
    places = rng.randint(-3, 4)
    k = rng.randrange(-(1 << 24), 1 << 24)
    x = k / (1 << rng.randint(0, 12))
    quantum = Decimal(1).scaleb(-places)
    rounded = Decimal(x).quantize(quantum, rounding=ROUND_HALF_UP)
    truncated = Decimal(x).quantize(quantum, rounding=ROUND_DOWN)
    print(repr(x), places, repr(float(rounded)), repr(float(truncated)))
