"""Texts, tokens and expressions of a resource description.

Block statements (DIALOG, MENU, ...) are read as a stream of tokens that may
span lines: quoted texts (L"..." too), numbers (a trailing L marks a DWORD in
RCDATA and VERSIONINFO values), names, and the punctuation { } , | ( ) - ~.
BEGIN and END stand for { and }. Expressions combine numbers and names (the
names of the platform headers) with |, +, ~, unary - and parentheses; a style
expression may also clear bits of its default with NOT.
"""

import re

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"'}


class RcError(Exception):
    pass


def read_text(s, i):
    """The quoted text starting at s[i] (a '"'); returns (text, index after it)."""
    out, i = [], i + 1
    while i < len(s):
        c = s[i]
        if c == '"' and s[i + 1:i + 2] == '"':
            out.append('"')
            i += 2
        elif c == '"':
            return "".join(out), i + 1
        elif c == "\\":
            esc = s[i + 1:i + 2]
            if esc not in ESCAPES:
                raise RcError(f"unknown escape \\{esc}")
            out.append(ESCAPES[esc])
            i += 2
        else:
            out.append(c)
            i += 1
    raise RcError("unterminated text")


class Token:
    __slots__ = ("kind", "value", "flag", "line")

    def __init__(self, kind, value, flag, line):
        self.kind = kind    # "str", "num", "name" or "punct"
        self.value = value  # text, number, upper-case name or the character
        self.flag = flag    # str: L prefix; num: L suffix
        self.line = line

    def __repr__(self):
        return f"{self.kind}:{self.value!r}"


NUMBER_RE = re.compile(r"(0[xX][0-9A-Fa-f]+|\d+)([uUlL]*)")
NAME_RE = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
PUNCT = "{},|()-~+"


def tokenize_line(line, lineno):
    tokens, i = [], 0
    while i < len(line):
        c = line[i]
        if c.isspace():
            i += 1
        elif c == '"' or (c in "Ll" and line[i + 1:i + 2] == '"'):
            wide = c != '"'
            text, i = read_text(line, i + 1 if wide else i)
            tokens.append(Token("str", text, wide, lineno))
        elif c.isdigit():
            m = NUMBER_RE.match(line, i)
            if line[m.end():m.end() + 1].isalnum():
                raise RcError(f"bad number: {line[i:].split()[0]}")
            tokens.append(Token("num", int(m.group(1), 0), "l" in m.group(2).lower(), lineno))
            i = m.end()
        elif NAME_RE.match(line, i):
            m = NAME_RE.match(line, i)
            word = m.group(0).upper()
            if word in ("BEGIN", "END"):
                tokens.append(Token("punct", "{" if word == "BEGIN" else "}", False, lineno))
            else:
                tokens.append(Token("name", word, False, lineno))
            i = m.end()
        elif c in PUNCT:
            tokens.append(Token("punct", c, False, lineno))
            i += 1
        else:
            raise RcError(f"unexpected character {c!r}")
    return tokens


class TokenStream:
    """Tokens of one block statement, read front to back."""

    def __init__(self, tokens, names, first_line):
        self.tokens = tokens
        self.pos = 0
        self.names = names  # {NAME: value} of the headers
        self.last_line = first_line

    def error(self, message):
        tok = self.peek()
        line = tok.line if tok else self.last_line
        return RcError(f"line {line}: {message}")

    def peek(self, ahead=0):
        i = self.pos + ahead
        return self.tokens[i] if i < len(self.tokens) else None

    def next(self, what):
        tok = self.peek()
        if tok is None:
            raise self.error(f"expected {what} at the end of the statement")
        self.pos += 1
        self.last_line = tok.line
        return tok

    def at(self, kind, value=None):
        tok = self.peek()
        return tok is not None and tok.kind == kind and (value is None or tok.value == value)

    def accept(self, kind, value=None):
        if self.at(kind, value):
            return self.next(value or kind)
        return None

    def expect(self, value):
        tok = self.next(f"'{value}'")
        if tok.kind != "punct" or tok.value != value:
            self.pos -= 1
            raise self.error(f"expected '{value}', found {tok.value}")
        return tok

    def text(self, what="a quoted text"):
        tok = self.next(what)
        if tok.kind != "str":
            self.pos -= 1
            raise self.error(f"expected {what}, found {tok.value}")
        return tok.value

    def name_value(self, name):
        if name not in self.names:
            raise RcError(f"line {self.last_line}: unknown name {name}")
        return self.names[name]

    def term(self):
        tok = self.next("a number or a name")
        if tok.kind == "num":
            return tok.value
        if tok.kind == "name":
            return self.name_value(tok.value)
        if tok.kind == "punct" and tok.value == "(":
            value = self.expr()
            self.expect(")")
            return value
        if tok.kind == "punct" and tok.value == "-":
            return -self.term()
        if tok.kind == "punct" and tok.value == "~":
            return ~self.term() & 0xFFFFFFFF
        self.pos -= 1
        raise self.error(f"expected a number or a name, found {tok.value}")

    def expr(self):
        value = self.term()
        while self.at("punct", "|") or self.at("punct", "+"):
            op = self.next("an operator").value
            rhs = self.term()
            value = value | rhs if op == "|" else value + rhs
        return value

    def number(self, what, low, high):
        tok = self.peek()
        value = self.expr()
        if not low <= value <= high:
            raise RcError(f"line {tok.line}: {what} out of range: {value}")
        return value

    def style(self, default):
        """A style expression: terms or'ed into the default, NOT terms cleared from it."""
        value = default
        while True:
            if self.accept("name", "NOT"):
                value &= ~self.term() & 0xFFFFFFFF
            else:
                value |= self.term() & 0xFFFFFFFF
            if not self.accept("punct", "|"):
                return value

    def done(self):
        if self.pos != len(self.tokens):
            raise self.error(f"unexpected {self.peek().value}")


def collect_block(lines, start, first_tokens):
    """The tokens of a statement from its first line through the '}' that
    closes its first '{'. lines: [(lineno, text)] without comments; returns
    (tokens, index of the next line)."""
    tokens, new = [], list(first_tokens)
    depth, opened, i = 0, False, start
    while True:
        for tok in new:
            if opened and depth == 0:
                raise RcError(f"line {tok.line}: text after the closing '}}'")
            if tok.kind == "punct" and tok.value == "{":
                depth += 1
                opened = True
            elif tok.kind == "punct" and tok.value == "}":
                depth -= 1
                if depth < 0:
                    raise RcError(f"line {tok.line}: '}}' without its '{{'")
        tokens.extend(new)
        if opened and depth == 0:
            return tokens, i + 1
        i += 1
        if i >= len(lines):
            raise RcError(f"line {lines[start][0]}: block without its closing '}}'")
        lineno, text = lines[i]
        try:
            new = tokenize_line(text, lineno)
        except RcError as e:
            raise RcError(f"line {lineno}: {e}")
