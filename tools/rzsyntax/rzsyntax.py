#!/usr/bin/env python3
"""Reader of the Rowscriber source syntax, independent of the engine.

Reads a syntax text (code page 932 bytes) and prints its normal form: one line
per entry and per attribute path with its value, keywords and names in lower
case, quoted texts re-escaped one way, so that texts that differ only in what
the engine's writer changes (case, spacing, line ends, the release number,
escapes, comments) give equal forms. With --check-escapes it reports every "~"
that stands before the trail byte of a double-byte character instead.

    rzsyntax.py <file>                  the normal form on stdout, exit 0
    rzsyntax.py --check-escapes <file>  findings on stdout, exit 1 when any
    a syntax fault                      <file>:<line>:<column>: <message> on stderr, exit 2
"""

import datetime
import sys


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def is_trail(b):
    return 0x40 <= b <= 0x7E or 0x80 <= b <= 0xFC


def is_digit(b):
    return 0x30 <= b <= 0x39


def is_alpha(b):
    return 0x41 <= b <= 0x5A or 0x61 <= b <= 0x7A


def is_katakana(b):
    return 0xA1 <= b <= 0xDF


class SyntaxFault(Exception):
    def __init__(self, offset, message):
        super().__init__(message)
        self.offset = offset
        self.message = message


def position(data, offset):
    """Line and column (both from 1, the column in bytes) of a byte offset."""
    line_start = data.rfind(b"\n", 0, offset) + 1
    return data.count(b"\n", 0, offset) + 1, offset - line_start + 1


def characters(text):
    """The characters of a text: a lead byte with the byte after it, else one byte."""
    i = 0
    while i < len(text):
        size = 2 if is_lead(text[i]) and i + 1 < len(text) else 1
        yield text[i:i + size]
        i += size


def lower(word):
    """A to Z become a to z; the bytes of a double-byte character stay."""
    return b"".join(ch.lower() if len(ch) == 1 else ch for ch in characters(word))


def writer_quote(text):
    """The writer's escaping: "~" before each double quote and each backslash
    or tilde that is a character of its own (not a trail byte)."""
    return b"".join(b"~" + ch if ch in (b'"', b"\\", b"~") else ch for ch in characters(text))


CONTROL_ESCAPES = {7: b"a", 8: b"b", 9: b"t", 10: b"n", 11: b"v", 12: b"f", 13: b"r"}
LETTER_ESCAPES = {ord(k): v for v, k in CONTROL_ESCAPES.items()}


def quote(text):
    """The normal form of a quoted text: the writer's escapes, control bytes
    and a lead byte without its trail as escapes, so that the form is one line
    and reads back as the same bytes."""
    out = bytearray(b'"')
    i = 0
    while i < len(text):
        c = text[i]
        if is_lead(c):
            if i + 1 < len(text) and is_trail(text[i + 1]):
                out += text[i:i + 2]
                i += 2
                continue
            out += b"~h%02x" % c
        elif c in b'"\\~':
            out += b"~" + bytes([c])
        elif c in CONTROL_ESCAPES:
            out += b"~" + CONTROL_ESCAPES[c]
        elif c < 0x20 or c == 0x7F:
            out += b"~h%02x" % c
        else:
            out.append(c)
        i += 1
    return bytes(out + b'"')


class Token:
    """kind: word, punct (a run of other characters, or a lone "="), int, real,
    date, time, datetime, string, "(", ")", other (a character no entry uses),
    end. units: for a string, (start, end, value bytes, double-byte) per
    character or escape read."""

    def __init__(self, kind, start, text, units=None):
        self.kind, self.start, self.text, self.units = kind, start, text, units


class Tokenizer:
    RUN_STOPS = b" ,.(){}\"'\n\r\t"

    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.pending = None
        self.strings = []

    def peek(self):
        if self.pending is None:
            self.pending = self._scan()
        return self.pending

    def take(self):
        tok = self.peek()
        self.pending = None
        return tok

    def _at(self, i):
        return self.data[i] if i < len(self.data) else 0

    def _scan(self):
        data = self.data
        while True:
            i = self.pos
            while i < len(data) and data[i] in b" \t\r\n":
                i += 1
            self.pos = i
            if i >= len(data):
                return Token("end", i, b"")
            c, nxt = data[i], self._at(i + 1)
            if c == 0x2F and nxt == 0x2A:  # /* ... */
                close = data.find(b"*/", i + 2)
                if close < 0:
                    raise SyntaxFault(i, "unterminated comment")
                self.pos = close + 2
            elif c == 0x2F and nxt == 0x2F:  # // to the end of the line
                eol = data.find(b"\n", i)
                self.pos = len(data) if eol < 0 else eol
            else:
                break
        if is_alpha(c) or c >= 0x80:
            return self._name(i)
        if is_digit(c) or (c == 0x2E and is_digit(nxt)):
            return self._number(i)
        if c in b"\"'":
            return self._string(i)
        if c in b"()":
            self.pos = i + 1
            return Token(chr(c), i, bytes([c]))
        if c == 0x3D:
            self.pos = i + 1
            return Token("punct", i, b"=")
        if c in b".{}:`#":
            self.pos = i + 1
            return Token("other", i, bytes([c]))
        j = i + 1
        while j < len(data):
            d = data[j]
            if (is_alpha(d) or is_digit(d) or d in self.RUN_STOPS or is_katakana(d) or is_lead(d)
                    or data.startswith(b"//", j) or data.startswith(b"/*", j)):
                break
            j += 1
        self.pos = j
        return Token("punct", i, data[i:j])

    def _name(self, i):
        data, j = self.data, i
        while j < len(data):
            d = data[j]
            if is_lead(d):
                j += 2
            elif d >= 0x80 or is_alpha(d) or is_digit(d) or d in b"_#$":
                j += 1
            elif d == 0x2E and (is_alpha(self._at(j + 1)) or is_digit(self._at(j + 1))):
                j += 1
            else:
                break
        j = min(j, len(data))
        self.pos = j
        return Token("word", i, data[i:j])

    def _digits(self, j, count=None):
        """End of the run of digits from j; with a count, exactly that many
        digits must stand there (else None)."""
        k = j
        while is_digit(self._at(k)) and (count is None or k - j < count):
            k += 1
        if count is not None and k - j != count:
            return None
        return k

    def _number(self, i):
        j = self._digits(i)
        kind = "int"
        c = self._at(j)
        if c == 0x2D and j - i == 4 and is_digit(self._at(j + 1)):
            return self._date(i, j)
        if c == 0x3A and j - i in (1, 2) and is_digit(self._at(j + 1)):
            return self._literal(i, self._time(i, j + 1), "time")
        if c == 0x2E:
            kind, j = "real", self._digits(j + 1)
            c = self._at(j)
        if c in b"eE":
            kind, j = "real", j + 1
            if self._at(j) in b"+-":
                j += 1
            end = self._digits(j)
            if end == j:
                raise SyntaxFault(i, "malformed number")
            j = end
        self.pos = j
        return Token(kind, i, self.data[i:j])

    def _time(self, start, j):
        """After "h:" or "hh:": mm:ss and an optional fraction; the end."""
        j = self._digits(j, 2)
        if j is None or self._at(j) != 0x3A or self._digits(j + 1, 2) is None:
            raise SyntaxFault(start, "malformed time literal")
        j += 3
        if self._at(j) in b".:":
            j = self._digits(j + 1)
        return j

    def _date(self, i, j):
        k = self._digits(j + 1, 2)
        if k is None or self._at(k) != 0x2D or self._digits(k + 1, 2) is None:
            raise SyntaxFault(i, "malformed date literal")
        k += 3
        if self._at(k) == 0x20 and self._digits(k + 1, 2) is not None and self._at(k + 3) == 0x3A:
            return self._literal(i, self._time(i, k + 4), "datetime")
        return self._literal(i, k, "date")

    def _literal(self, i, j, kind):
        text = self.data[i:j].decode("ascii")
        day, _, clock = text.rpartition(" ") if kind == "datetime" else (
            (text, "", "") if kind == "date" else ("", "", text))
        try:
            if day:
                datetime.date(*map(int, day.split("-")))
            if clock:
                hms = clock.replace(".", ":").split(":")
                datetime.time(int(hms[0]), int(hms[1]), int(hms[2]))
        except ValueError:
            raise SyntaxFault(i, "malformed %s literal" % kind) from None
        self.pos = j
        return Token(kind, i, self.data[i:j])

    def _string(self, i):
        data, q, j = self.data, self.data[i], i + 1
        units = []
        while True:
            if j >= len(data):
                raise SyntaxFault(i, "unterminated quoted text")
            c = data[j]
            if c == q:
                break
            if is_lead(c):
                end = min(j + 2, len(data))
                units.append((j, end, data[j:end], True))
                j = end
            elif c == 0x7E:
                units.append(self._escape(i, j))
                j = units[-1][1]
            else:
                units.append((j, j + 1, bytes([c]), False))
                j += 1
        self.pos = j + 1
        tok = Token("string", i, b"".join(u[2] for u in units), units)
        self.strings.append(tok)
        return tok

    def _escape(self, start, j):
        """One "~" escape at j: (start, end, value, False)."""
        d = self._at(j + 1)
        if j + 1 >= len(self.data):
            raise SyntaxFault(start, "unterminated quoted text")
        if d in b"\"'?\\~":
            return (j, j + 2, bytes([d]), False)
        if d in LETTER_ESCAPES:
            return (j, j + 2, bytes([LETTER_ESCAPES[d]]), False)
        numeric = {0x30: (10, 3, 1), 0x31: (10, 3, 1), 0x32: (10, 3, 1),
                   0x6F: (8, 3, 2), 0x4F: (8, 3, 2), 0x68: (16, 2, 2), 0x48: (16, 2, 2)}
        if d in numeric:
            base, count, skip = numeric[d]
            digits = self.data[j + skip:j + skip + count]
            try:
                value = int(digits, base) if len(digits) == count and digits.isalnum() else 0
            except ValueError:
                value = 0
            if not 1 <= value <= 255:
                raise SyntaxFault(j, "malformed escape")
            return (j, j + skip + count, bytes([value]), False)
        # Any other character is kept with its "~", a double-byte one whole.
        end = min(j + (3 if is_lead(d) else 2), len(self.data))
        return (j, end, self.data[j:end], False)


class Group:
    def __init__(self, items):
        self.items = items  # (name or None, value) pairs


def inline(value):
    if isinstance(value, Group):
        return b"(" + b", ".join((name + b"=" if name else b"") + inline(v) for name, v in value.items) + b")"
    return value


class Parser:
    def __init__(self, data):
        self.data = data.split(b"\0", 1)[0]  # the engine reads a text up to its NUL
        self.tok = Tokenizer(self.data)

    def fault(self, tok, message):
        raise SyntaxFault(tok.start, message)

    def is_punct(self, text):
        tok = self.tok.peek()
        return tok.kind == "punct" and tok.text == text

    def integer(self):
        """The integer reader: an optional "(", an optional punctuation run ("-"
        negates, any other is dropped), digits, and the ")" when one follows."""
        paren = self.tok.peek().kind == "("
        if paren:
            self.tok.take()
        negative = False
        if self.tok.peek().kind == "punct":
            negative = self.tok.take().text == b"-"
        tok = self.tok.take()
        if tok.kind != "int":
            self.fault(tok, "an integer is expected")
        if paren and self.tok.peek().kind == ")":
            self.tok.take()
        return -int(tok.text) if negative else int(tok.text)

    def bracket(self, word_tok, word):
        """[n] after a word, only "header" takes it."""
        self.tok.take()
        n = self.integer()
        if not self.is_punct(b"]"):
            self.fault(self.tok.peek(), "']' is expected")
        self.tok.take()
        if word != b"header":
            self.fault(word_tok, "a bracketed number follows only header")
        return n

    def read(self):
        """The entries: a list of (keyword, items)."""
        tok = self.tok.take()
        if tok.kind != "word" or lower(tok.text) != b"release":
            self.fault(tok, "the text does not begin with a release statement")
        number = self.tok.peek()
        release = self.integer()
        if not self.is_punct(b";"):
            self.fault(self.tok.peek(), "';' is expected after the release number")
        self.tok.take()
        if not 2 <= release <= 7:
            self.fault(number, "release %d is not one of 2 to 7" % release)
        entries = []
        while self.tok.peek().kind != "end":
            tok = self.tok.take()
            if tok.kind == ")":
                self.fault(tok, "unbalanced parentheses: ')' without '('")
            if tok.kind != "word":
                self.fault(tok, "an entry keyword is expected")
            keyword = lower(tok.text)
            if self.is_punct(b"["):
                n = self.bracket(tok, keyword)
                if n > 1:  # header[1] and lower name the page header
                    keyword += b"[%d]" % n
            elif self.tok.peek().kind == "punct":
                self.tok.take()  # a punctuation run after the keyword is dropped
            opening = self.tok.take()
            if opening.kind != "(":
                self.fault(opening, "'(' is expected after %s" % keyword.decode("cp932", "replace"))
            entries.append((keyword, self.items(opening)))
        return entries

    def items(self, opening):
        """Attributes and values up to the ")" that closes the opening one,
        separated by blanks or single commas."""
        items = []
        comma = None
        while True:
            tok = self.tok.peek()
            if tok.kind == ")":
                if comma is not None:
                    self.fault(comma, "',' before ')'")
                self.tok.take()
                return items
            if tok.kind == "end":
                self.fault(opening, "unbalanced parentheses: '(' is not closed")
            if self.is_punct(b","):
                if comma is not None or not items:
                    self.fault(tok, "unexpected ','")
                comma = self.tok.take()
                continue
            comma = None
            items.append(self.item())

    def item(self):
        tok = self.tok.peek()
        if tok.kind != "word":
            return (None, self.value())
        self.tok.take()
        name = lower(tok.text)
        if self.tok.peek().kind == "(":
            args = Group(self.items(self.tok.take()))
            if not self.is_punct(b"="):
                return (None, name + inline(args))  # a value such as char(10)
            name += inline(args)  # an indexed name such as crosstabdata(1)
        elif not self.is_punct(b"="):
            return (None, self.word_value(tok, name))
        self.tok.take()
        return (name, self.value())

    def word_value(self, tok, word):
        if self.is_punct(b"["):
            n = self.bracket(tok, word)
            return word if n == 1 else word + b"[%d]" % n  # header[1] is the page header
        return word

    def value(self):
        tok = self.tok.take()
        if tok.kind == "string":
            return quote(tok.text)
        if tok.kind == "int":
            return b"%d" % int(tok.text)
        if tok.kind in ("real", "date", "time", "datetime"):
            return tok.text
        if tok.kind == "word":
            word = lower(tok.text)
            if self.tok.peek().kind == "(":
                return word + inline(Group(self.items(self.tok.take())))
            return self.word_value(tok, word)
        if tok.kind == "(":
            return Group(self.items(tok))
        if tok.kind == "punct" and tok.text == b"-" and self.tok.peek().kind in ("int", "real"):
            number = self.tok.take()
            return b"-%d" % int(number.text) if number.kind == "int" else b"-" + number.text
        if tok.kind in ("end", ")"):
            self.fault(tok, "a value is expected")
        self.fault(tok, "unexpected '%s'" % tok.text.decode("cp932", "replace"))


# Words of the object entries that name the same thing: the entry keyword
# oval is ellipse; an object's accent is its border, and the 3d switches of
# check boxes and radio buttons are their threed switches.
ENTRY_SYNONYMS = {b"oval": b"ellipse"}
ATTRIBUTE_SYNONYMS = {
    b"column": {b"accent": b"border", b"checkbox.3d": b"checkbox.threed",
                b"radiobuttons.3d": b"radiobuttons.threed"},
    b"compute": {b"accent": b"border"},
    b"text": {b"accent": b"border"},
}


def normal_form(data):
    """The normal form of a syntax text as bytes, one line per entry and per
    attribute path; synonyms of the object entries read as their main
    words."""
    lines = []

    def put(path, items, synonyms=None):
        for name, value in items:
            if name is None:
                lines.append(path + b"=" + inline(value))
                continue
            if synonyms:
                name = synonyms.get(name, name)
            sub = path + b"/" + name
            if isinstance(value, Group) and value.items and all(n is not None for n, _ in value.items):
                lines.append(sub)
                put(sub, value.items)
            else:
                lines.append(sub + b"=" + inline(value))

    for keyword, items in Parser(data).read():
        keyword = ENTRY_SYNONYMS.get(keyword, keyword)
        lines.append(keyword)
        put(keyword, items, ATTRIBUTE_SYNONYMS.get(keyword))
    return b"".join(line + b"\n" for line in lines)


def trail_escapes(data):
    """Offsets of each "~" that stands before the trail byte of a double-byte
    character. Read as the engine reads it, such a "~" is the trail byte of the
    lead before it, and the real trail byte comes next as a character of its
    own that the writer would not have written so; a double-byte character
    ending in "~" followed by what the writer writes (an escaped quote,
    backslash or tilde) is not one."""
    parser = Parser(data)
    parser.read()
    found = []
    for tok in parser.tok.strings:
        for prev, cur in zip(tok.units, tok.units[1:]):
            if (prev[3] and prev[1] - prev[0] == 2 and parser.data[prev[0] + 1] == 0x7E
                    and writer_quote(cur[2]) != parser.data[cur[0]:cur[1]]):
                found.append(prev[0] + 1)
    return found


def main(argv):
    args = argv[1:]
    check = bool(args) and args[0] == "--check-escapes"
    if check:
        args = args[1:]
    if len(args) != 1:
        sys.stderr.write("usage: rzsyntax.py [--check-escapes] <file>\n")
        return 2
    path = args[0]
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write("%s: %s\n" % (path, e.strerror))
        return 2
    try:
        if check:
            found = trail_escapes(data)
            for offset in found:
                sys.stdout.write("%s:%d:%d: '~' stands before the trail byte of a double-byte character\n"
                                 % ((path,) + position(data, offset)))
            return 1 if found else 0
        sys.stdout.buffer.write(normal_form(data))
        return 0
    except SyntaxFault as e:
        sys.stderr.write("%s:%d:%d: %s\n" % ((path,) + position(data, e.offset) + (e.message,)))
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
