#!/usr/bin/env python3
"""Builds the client-script template resource.

The template's own text (client.tpl, UTF-8) holds the sections the page
generator expands; the expression functions' library (a script file whose
"//@section NAME" lines start its sections) is joined to it: a library
section of a name the template holds goes at the end of that section, any
other becomes a section of its own, with every "$" and "#" of the library
written as the template's "$$" and "$#". The result is written in code page
932 with CR LF line ends and a terminating NUL.

    maketemplate.py client.tpl exprlib.js -o out.tpl
"""

import argparse
import re
import sys

SECTION = re.compile(r"^//@section (\w+)\s*$")


def library_sections(text):
    """The (name, body) pairs of the library, in order; the text before the
    first section is the file's comment and is left out."""
    sections, name, body = [], None, []
    for line in text.splitlines():
        m = SECTION.match(line)
        if m:
            if name:
                sections.append((name, "\n".join(body) + "\n"))
            name, body = m.group(1), []
        elif name:
            body.append(line)
    if name:
        sections.append((name, "\n".join(body) + "\n"))
    return sections


def escape(body):
    return body.replace("$", "$$").replace("#", "$#")


def join(template, library):
    out = template
    for name, body in library_sections(library):
        # A multi-line section of that name: its start line alone.
        m = re.search(r"^#s %s\s*\n" % re.escape(name), out, re.M)
        if m:
            end = out.index("#es", m.end())
            out = out[:end] + escape(body) + out[end:]
        else:
            if not out.endswith("\n"):
                out += "\n"
            out += "\n#s %s\n%s#es\n" % (name, escape(body))
    return out


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("template")
    ap.add_argument("library")
    ap.add_argument("-o", "--output", required=True)
    args = ap.parse_args(argv)
    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    with open(args.library, encoding="utf-8") as f:
        library = f.read()
    text = join(template, library)
    text = text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n")
    try:
        data = text.encode("cp932")
    except UnicodeEncodeError as e:
        print(f"{args.template}: error: a character outside code page 932: {e}", file=sys.stderr)
        return 1
    with open(args.output, "wb") as f:
        f.write(data + b"\0")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
