"""Reads a generated page as a browser would and checks that a text the page
was given appears only as the values it was given: every attribute named on
the command line holds exactly the text, the element with ID "t" holds it as
text (CR dropped, a BR for each LF), and the script literal of the script
block with ID-less text "var s = " decodes to it. The page also may hold no
element or attribute the generator did not write.

usage: page_check.py PAGE TEXT_HEX TAG.ATTR... ; prints "ok" or the faults."""
import re
import sys

import html5lib

page_file, text_hex = sys.argv[1], sys.argv[2]
wanted = [a.split(".") for a in sys.argv[3:]]
expected = bytes.fromhex(text_hex).decode("cp932")
with open(page_file, "rb") as f:
    raw = f.read()
doc = html5lib.parse(raw, treebuilder="etree", namespaceHTMLElements=False, transport_encoding="shift_jis")
faults = []
if doc is None:
    print("no document")
    sys.exit(0)

elements = list(doc.iter())
allowed_tags = {"html", "head", "body", "a", "br", "div", "form", "ilayer", "img", "input", "option", "script",
                "select", "span", "table", "tbody", "tr", "td", "th", "textarea", "style", "title", "meta"}
for e in elements:
    if not isinstance(e.tag, str):
        continue
    if e.tag not in allowed_tags:
        faults.append("unexpected element " + e.tag)
    for name in e.attrib:
        if name.startswith("on") and name != "onclick":
            faults.append("unexpected handler " + name + " on " + e.tag)

for tag, attr in wanted:
    found = [e for e in elements if e.tag == tag]
    if not found:
        faults.append("no element " + tag)
    for e in found:
        if e.get(attr) != expected:
            faults.append("%s.%s is %r" % (tag, attr, e.get(attr)))


def text_of(e):
    out = e.text or ""
    for child in e:
        out += ("\n" if child.tag == "br" else "[" + str(child.tag) + "]") + (child.tail or "")
    return out


spans = [e for e in elements if e.get("id") == "t"]
if len(spans) != 1:
    faults.append("%d text elements" % len(spans))
elif text_of(spans[0]) != expected.replace("\r", ""):
    faults.append("text is %r" % text_of(spans[0]))

scripts = [e for e in elements if e.tag == "script"]
if len(scripts) != 1:
    faults.append("%d script elements" % len(scripts))
else:
    body = scripts[0].text or ""
    m = re.fullmatch(r'\r?\nvar s = "((?:[^"\\]|\\.)*)";\r?\n/\* ((?:(?!\*/).)*) \*/\r?\n', body, re.S)
    if not m:
        faults.append("script is %r" % body)
    else:
        escapes = {"r": "\r", "n": "\n", '"': '"', "'": "'", "\\": "\\"}
        literal = re.sub(r"\\x([0-9A-Fa-f]{2})|\\(.)",
                         lambda g: chr(int(g.group(1), 16)) if g.group(1) else escapes.get(g.group(2), g.group(2)),
                         m.group(1))
        if literal != expected:
            faults.append("script literal is %r" % literal)
        comment = m.group(2).replace("*\\/", "*/").replace("<\\", "<")
        # The page's line ends reach the script as LF.
        if comment != expected.replace("\r\n", "\n").replace("\r", "\n"):
            faults.append("script comment is %r" % comment)

styles = [e for e in elements if e.tag == "style"]
if len(styles) > 1:
    faults.append("%d style elements" % len(styles))
for s in styles:
    if re.search(r'[<>\\"]', re.sub(r"^\s*<!--|-->\s*$", "", s.text or "")):
        faults.append("style sheet is %r" % s.text)

print("\n".join(faults) if faults else "ok")
