#!/usr/bin/env python3
"""Checks compiled patterns and match counts against Python's re.

Each input line is "<form> x<pattern as hex> <compile result> x<text> <count>":
form n (narrow) or w (double-byte-aware); the text as hex, two digits a
character in the narrow form and four a 16-bit unit in the other; the count is
"-" when the compilation failed.

The checker reads the pattern by the rules of the language itself (a character
stands for itself, "." any character, "^" and "$" the start and end of the
text, "[...]" and "[^...]" classes with ranges, "\\" quoting, greedy "*", "+"
and "?" after an item), writes the equivalent Python expression and counts
matches the way the runtime searches: from the start, each match counted and
the search going on behind it, an empty match or one that reaches the end
ending the search, no match at all in an empty text. Python's re backtracks
greedily in the same order, so its match ends are the runtime's.

Prints every disagreement and the number of lines compared; exits 1 on any
disagreement."""
import re
import sys

OPEN_CLASS, CLASS_SIZE, BAD_REPEAT = 2, 3, 5


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def characters(pattern, wide):
    """The pattern's characters as values; a lead byte at the end is none."""
    out, i = [], 0
    while i < len(pattern):
        b = pattern[i]
        if wide and is_lead(b):
            if i + 1 == len(pattern):
                break
            out.append(b << 8 | pattern[i + 1])
            i += 2
        else:
            out.append(b)
            i += 1
    return out


def unit(v):
    return "\\u%04x" % v


def translate(pattern, wide):
    """(compile result, Python expression or None)."""
    chars = characters(pattern, wide)
    parts = []  # (kind, text): kind item, anchor or repeat
    i = 0
    while i < len(chars):
        c = chr(chars[i])
        i += 1
        if c in "*+?":
            if not parts or parts[-1][0] != "item":
                return BAD_REPEAT, None
            parts[-1] = ("repeat", parts[-1][1] + c)
        elif c == "^":
            parts.append(("anchor", "\\A"))
        elif c == "$":
            parts.append(("anchor", "\\Z"))
        elif c == ".":
            parts.append(("item", "(?s:.)"))
        elif c == "[":
            result, expr, i = translate_class(chars, i)
            if result:
                return result, None
            parts.append(("item", expr))
        elif c == "\\":
            if i == len(chars):
                break
            parts.append(("item", unit(chars[i])))
            i += 1
        else:
            parts.append(("item", unit(ord(c))))
    return 0, "".join(text for _, text in parts)


def class_char(chars, i):
    """A character of a class body ("\\" quoting the next) and the index
    behind it; None at the end of the pattern."""
    if i == len(chars):
        return None, i
    c = chars[i]
    i += 1
    if c == ord("\\"):
        if i == len(chars):
            return None, i
        c = chars[i]
        i += 1
    return c, i


def translate_class(chars, i):
    """(result, expression, index behind the class) from behind its "["."""
    negated = i < len(chars) and chars[i] == ord("^")
    if negated:
        i += 1
    members, units = [], 0
    while True:
        if i < len(chars) and chars[i] == ord("]"):
            i += 1
            break
        low, i = class_char(chars, i)
        if low is None:
            return OPEN_CLASS, None, i
        high, ranged = low, False
        if i + 1 < len(chars) and chars[i] == ord("-") and chars[i + 1] != ord("]"):
            high, i = class_char(chars, i + 1)
            if high is None:
                return OPEN_CLASS, None, i
            ranged = True
        # a member of value 10 is stored as a range of itself
        units += 3 if ranged or low == 10 else 1
        if low <= high:
            members.append(unit(low) if low == high else unit(low) + "-" + unit(high))
    if units + 1 > 255:
        return CLASS_SIZE, None, i
    if not members:
        return 0, "(?s:.)" if negated else "(?!)", i
    return 0, "[" + ("^" if negated else "") + "".join(members) + "]", i


def count(expr, text):
    if not text:
        return 0
    rx = re.compile(expr)
    n, p = 0, 0
    while True:
        m = rx.match(text, p)
        if m:
            n += 1
            if m.end() == p or m.end() == len(text):
                return n
            p = m.end()
        else:
            if p == len(text):
                return n
            p += 1


def main(path):
    bad = lines = 0
    with open(path) as f:
        for line in f:
            form, pattern, result, text, got = line.split()
            wide = form == "w"
            pattern = bytes.fromhex(pattern[1:])
            step = 4 if wide else 2
            text = "".join(chr(int(text[k:k + step], 16)) for k in range(1, len(text), step))
            want_result, expr = translate(pattern, wide)
            want = str(count(expr, text)) if expr is not None else "-"
            lines += 1
            if int(result) != want_result or got != want:
                bad += 1
                print(f"{form} {pattern!r} on {text!r}: compiled {result}, counted {got}; "
                      f"expected {want_result}, {want} ({expr})")
    print(f"{lines} lines compared, {bad} disagreements")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
