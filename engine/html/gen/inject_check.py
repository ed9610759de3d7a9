"""Reads a generated page as html5lib does inside a Shift_JIS document and
checks that hostile texts stayed texts.

Usage: inject_check.py PAGE VALUES. VALUES holds the expected texts, one a
line, in code page 932, each line's "\\r" and "\\n" written as those two
characters. Prints the parse errors, every expected text that stands
neither as a text node nor as an attribute value, and any element or
attribute the texts could have made (a script element holding x, an
onmouseover attribute); prints "clean" when there is nothing to say.
"""
import sys

import html5lib

page = open(sys.argv[1], "rb").read()
expected = [line.replace("\\r", "\r").replace("\\n", "\n")
            for line in open(sys.argv[2], "rb").read().decode("cp932").split("\n") if line]
parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
document = parser.parse(page, transport_encoding="shift_jis")
found = set()
# A carriage return in an attribute value can only stand as its character
# reference, which HTML counts as an error but reads back as the character.
problems = ["parse error %s at %s" % (e[1], e[0]) for e in parser.errors
            if not (e[1] == "illegal-codepoint-for-numeric-entity" and e[2].get("charAsInt") == 13)]
for element in document.iter():
    if not isinstance(element.tag, str):
        continue
    for name, value in element.attrib.items():
        found.add(value)
        if name.lower() == "onmouseover":
            problems.append("an onmouseover attribute on %s" % element.tag)
    if element.text:
        found.add(element.text.strip())
    if element.tail:
        found.add(element.tail.strip())
    if element.tag == "script" and (element.text or "").strip() == "x":
        problems.append("a script element holding x")
for text in expected:
    if text not in found:
        problems.append("not found as a text or value: %r" % text)
print("\n".join(problems) if problems else "clean")
