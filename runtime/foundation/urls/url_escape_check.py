#!/usr/bin/env python3
"""Checks escaped URL parts against Python's urllib.parse.

Each input line is "<kind> <text as hex> <escaped text>", kinds as in the
runtime: 1 service, 2 user, 3 password, 4 host, 5 port, 6 path, 7 query name,
8 query value. The runtime copies letters, digits and !$'()*,-._ in every
kind, "/" outside kinds 2 to 5 and "+" outside kinds 7 and 8, writes a space
as "+" in kinds 7 and 8, and escapes every other byte as "%xx" (lower-case
digits). urllib.parse.quote with that "safe" set (quote_plus for kinds 7 and
8) defines the same escaping, with two exceptions that are not compared:
"~", which urllib never escapes and the runtime always does, and the path's
":" and "\\", which the runtime writes as "|" and "/". Independently of the
safe sets, urllib's unquote (unquote_plus for kinds 7 and 8) must give the
text back for every line except those path replacements.

Prints every disagreement and the number of lines compared; exits 1 on any
disagreement."""
import re
import sys
from urllib.parse import quote, quote_plus, unquote_to_bytes

SAFE = {1: "!$'()*+,/", 6: "!$'()*+,/", 7: "!$'()*,/", 8: "!$'()*,/"}
SAFE.update({k: "!$'()*+," for k in (2, 3, 4, 5)})


def expected(kind, data):
    if kind in (7, 8):
        return quote_plus(data, safe=SAFE[kind])
    return quote(data, safe=SAFE[kind])


def lower_escapes(text):
    return re.sub(r"%[0-9A-F]{2}", lambda m: m.group(0).lower(), text)


def unquoted(kind, text):
    if kind in (7, 8):
        text = text.replace("+", " ")
    return unquote_to_bytes(text)


def main(path):
    failures = quoted = unquoted_count = 0
    with open(path, encoding="ascii") as f:
        for line in f:
            kind_s, hex_s, escaped = line.split()
            kind, data = int(kind_s), bytes.fromhex(hex_s)
            path_replaced = kind == 6 and any(b in data for b in b":\\") and len(data) == 1
            if not path_replaced:
                unquoted_count += 1
                if unquoted(kind, escaped) != data:
                    failures += 1
                    print(f"unquote kind {kind} {hex_s}: {escaped!r} gives {unquoted(kind, escaped)!r}")
            if path_replaced or b"~" in data:
                continue
            quoted += 1
            want = lower_escapes(expected(kind, data))
            if want != escaped:
                failures += 1
                print(f"quote kind {kind} {hex_s}: runtime {escaped!r}, urllib {want!r}")
    print(f"{quoted} compared with quote, {unquoted_count} with unquote, {failures} disagree")
    return 1 if failures or not quoted else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
