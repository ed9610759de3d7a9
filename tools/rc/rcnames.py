"""The names a resource description may use (styles, control ids, key codes,
menu flags): the object-like #define lines of the platform headers whose
value is a constant expression, and the tool's table styles.extra (one
`NAME value` a line, '#' starts a comment) of names the headers lack yet.
A name defined twice with different values is an error."""

import glob
import os
import re

from rctokens import RcError

DEFINE_RE = re.compile(r"#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)(\(?)\s*(.*)$")
TOKEN_RE = re.compile(r"\s*(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*|\s*([A-Za-z_][A-Za-z0-9_]*)|\s*(<<|[|+()~-])")

DEFAULT_INCLUDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "include")
EXTRA_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "styles.extra")


def evaluate(text, names):
    """The value of a C constant expression of numbers, known names, | + << ~
    unary - and parentheses; None for anything else (casts, strings ...)."""
    toks, pos = [], 0
    text = text.strip()
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        if not m or m.end() == pos:
            return None
        num, name, op = m.groups()
        if name is not None:
            if name not in names:
                return None
            toks.append(names[name])
        elif num is not None:
            toks.append(int(num, 0))
        else:
            toks.append(op)
        pos = m.end()
        while pos < len(text) and text[pos].isspace():
            pos += 1
    if not toks:
        return None
    i = 0

    def term():
        nonlocal i
        if i >= len(toks):
            raise ValueError
        t = toks[i]
        i += 1
        if isinstance(t, int):
            return t
        if t == "(":
            v = expr()
            if i >= len(toks) or toks[i] != ")":
                raise ValueError
            i += 1
            return v
        if t == "-":
            return -term()
        if t == "~":
            return ~term() & 0xFFFFFFFF
        raise ValueError

    def expr():
        nonlocal i
        v = term()
        while i < len(toks) and toks[i] in ("|", "+", "<<"):
            op = toks[i]
            i += 1
            rhs = term()
            v = v | rhs if op == "|" else v + rhs if op == "+" else v << rhs
        return v

    try:
        value = expr()
    except ValueError:
        return None
    return value if i == len(toks) else None


def define_lines(path):
    """(line number, text) of each #define of a header, continuations joined."""
    with open(path, encoding="utf-8") as f:
        raw = f.read().split("\n")
    out, i = [], 0
    while i < len(raw):
        start, line = i + 1, raw[i]
        while line.endswith("\\") and i + 1 < len(raw):
            i += 1
            line = line[:-1] + " " + raw[i]
        i += 1
        line = re.sub(r"/\*.*?\*/|//.*$", " ", line)
        if DEFINE_RE.match(line.strip()):
            out.append((start, line.strip()))
    return out


def add_name(names, origin, name, value, where):
    if name in names and names[name] != value:
        raise RcError(f"{where}: {name} is {value:#x} here but {names[name]:#x} in {origin[name]}")
    names[name] = value
    origin[name] = where


def load_names(include_dir=None, extra_file=None):
    """({NAME: value}, [files read]) of the headers of include_dir and the extra table."""
    include_dir = include_dir or DEFAULT_INCLUDE
    extra_file = extra_file or EXTRA_FILE
    names, origin, files = {}, {}, []
    for path in sorted(glob.glob(os.path.join(include_dir, "*.h"))):
        files.append(os.path.abspath(path))
        for lineno, line in define_lines(path):
            name, paren, body = DEFINE_RE.match(line).groups()
            if paren:
                continue  # a function-like macro
            value = evaluate(body, names)
            if value is not None:
                add_name(names, origin, name, value, f"{os.path.basename(path)}:{lineno}")
    if os.path.exists(extra_file):
        files.append(os.path.abspath(extra_file))
        with open(extra_file, encoding="utf-8") as f:
            for lineno, line in enumerate(f, 1):
                words = line.split("#", 1)[0].split()
                if not words:
                    continue
                where = f"{os.path.basename(extra_file)}:{lineno}"
                value = evaluate(" ".join(words[1:]), names) if len(words) >= 2 else None
                if value is None:
                    raise RcError(f"{where}: expected: NAME value")
                add_name(names, origin, words[0], value, where)
    return names, files
