"""LEN, LEFT, RIGHT and MID of the expression evaluator against Python's
slicing of the CP932 bytes: generated texts of single-byte, double-byte
(also with a trail byte that is a backslash or a letter) and half-width
katakana characters, counted and cut in bytes."""
import math
import random
import subprocess
import sys

PIECES = ["a", "Z", " ", "0", "\\", "あ", "漢", "ソ", "表", "ｱ", "ﾟ", "ア", "字"]


def text(rng):
    return "".join(rng.choice(PIECES) for _ in range(rng.randint(0, 12))).encode("cp932")


def count(rng, length):
    n = rng.randint(-3, length + 3)
    return n + rng.choice([0, 0, 0.25, 0.75, -0.5])


def expected(function, data, numbers):
    if function == "len":
        return str(len(data))
    n = math.trunc(numbers[0])
    if function == "left":
        return data[:n] if n >= 1 else b""
    if function == "right":
        return data[max(0, len(data) - n):] if n > 0 else b""
    skip = math.trunc(numbers[0]) - 1 if numbers[0] >= 1 else 0
    length = len(data) if len(numbers) < 2 else (math.trunc(numbers[1]) if numbers[1] >= 0 else 0)
    return data[skip:skip + length]


def shown(answer):
    if isinstance(answer, str):
        return answer
    return answer.hex() if answer else "-"


def main(driver):
    rng = random.Random(67)
    cases = []
    for _ in range(10000):
        data = text(rng)
        function = rng.choice(["len", "left", "right", "mid", "mid"])
        numbers = []
        if function in ("left", "right"):
            numbers = [count(rng, len(data))]
        elif function == "mid":
            numbers = [count(rng, len(data))] + ([count(rng, len(data))] if rng.random() < 0.6 else [])
        cases.append((function, data, numbers))
    lines = "".join("%s %s %s\n" % (f, d.hex() or "-", " ".join(repr(float(x)) for x in n)) for f, d, n in cases)
    run = subprocess.run([driver], input=lines.encode(), stdout=subprocess.PIPE, check=True)
    answers = run.stdout.decode().split("\n")
    failed = 0
    for (function, data, numbers), answer in zip(cases, answers):
        want = shown(expected(function, data, numbers))
        if answer != want:
            failed += 1
            if failed <= 10:
                print("%s(%r, %s): %s, expected %s" % (function, data, numbers, answer, want))
    if len(answers) < len(cases):
        print("the driver answered %d of %d cases" % (len(answers), len(cases)))
        failed += len(cases) - len(answers)
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
