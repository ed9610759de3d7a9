"""Reads elements a page writer wrote, as a browser would (html5lib, the page
in Shift_JIS), and checks that the text the writer was given came out only
as what it was given: every INPUT's VALUE and every OPTION's text equal the
text, or (for plain text) the body's text does; no SCRIPT element and no
event attribute but the client library's own handlers.

usage: element_check.py PAGE TEXT_HEX input|option|text ; prints "ok" or the faults."""
import sys

import html5lib

page_file, text_hex, kind = sys.argv[1], sys.argv[2], sys.argv[3]
expected = bytes.fromhex(text_hex).decode("cp932")
with open(page_file, "rb") as f:
    raw = f.read()
doc = html5lib.parse(raw, treebuilder="etree", namespaceHTMLElements=False, transport_encoding="shift_jis")
faults = []
handlers = {"onfocus", "onchange", "onblur", "onclick"}
for e in doc.iter():
    if not isinstance(e.tag, str):
        continue
    if e.tag == "script":
        faults.append("a script element")
    for name, value in e.attrib.items():
        if name.lower().startswith("on"):
            if name.lower() not in handlers:
                faults.append("attribute " + name)
            elif not value.startswith("HTRZ_"):
                faults.append("handler " + name + "=" + value)
if kind == "input":
    values = [e.get("value") for e in doc.iter("input")]
    if values != [expected]:
        faults.append("input values %r" % values)
elif kind == "option":
    texts = ["".join(e.itertext()) for e in doc.iter("option")]
    if expected not in [t.rstrip("\r\n") for t in texts]:
        faults.append("option texts %r" % texts)
else:
    body = doc.find("body")
    text = "".join(body.itertext()) if body is not None else ""
    if text != expected:
        faults.append("text %r" % text)
print("ok" if not faults else "; ".join(faults))
