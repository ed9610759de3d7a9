#!/usr/bin/env python3
"""Tests of the source-syntax reader: a small source read to its normal form,
texts that differ only in what the writer changes read to equal forms, texts
that differ in substance do not, code page 932 texts beside escapes read back
exactly, the escape check finds a "~" before a trail byte, and faults name
their line and column."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import rzsyntax  # noqa: E402

TOOL = os.path.join(HERE, "rzsyntax.py")

SOURCE = (b'release 7;\r\n'
          b'rowscriber(units=0 timer_interval=0 color=1073741824 processing=0 print.margin.left=-24 '
          b'selected.mouse=no )\r\n'
          b'header(height=64 color="536870912" )\r\n'
          b'header[2](height=10 )\r\n'
          b'table(column=(type=char(10) updatewhereclause=yes name=emp_name dbname="emp.name" )\r\n'
          b' column=(type=decimal(2) name=salary dbname="emp.salary" )\r\n'
          b' retrieve="select name, salary from emp where dept = :d"\r\n'
          b' arguments=(("d", number)) crosstabdata(1)="x"\r\n'
          b' sort="emp_name A" )\r\n'
          b'data("Ann", 1200.50 "Bob" -3)\r\n'
          b'group(level=1 header.height=20 trailer.height=0 by=("emp_name" "salary") )\r\n'
          b'text(band=header[1] text="Name" x="10" name=t_name font.face="Arial" )\r\n'
          b'column(band=detail id=1 x="10" name=emp_name )\r\n'
          b'sparse(names="emp_name")\r\n')

FORM = b"""rowscriber
rowscriber/units=0
rowscriber/timer_interval=0
rowscriber/color=1073741824
rowscriber/processing=0
rowscriber/print.margin.left=-24
rowscriber/selected.mouse=no
header
header/height=64
header/color="536870912"
header[2]
header[2]/height=10
table
table/column
table/column/type=char(10)
table/column/updatewhereclause=yes
table/column/name=emp_name
table/column/dbname="emp.name"
table/column
table/column/type=decimal(2)
table/column/name=salary
table/column/dbname="emp.salary"
table/retrieve="select name, salary from emp where dept = :d"
table/arguments=(("d", number))
table/crosstabdata(1)="x"
table/sort="emp_name A"
data
data="Ann"
data=1200.50
data="Bob"
data=-3
group
group/level=1
group/header.height=20
group/trailer.height=0
group/by=("emp_name", "salary")
text
text/band=header
text/text="Name"
text/x="10"
text/name=t_name
text/font.face="Arial"
column
column/band=detail
column/id=1
column/x="10"
column/name=emp_name
sparse
sparse/names="emp_name"
"""

# (what differs, one text, another, equal forms?). The first side of each
# case is a small entry of the writer's own shape.
PAIRS = [
    ("keywords and names in capitals", b'release 7;\r\ntext(band=detail name=t1 font.face="A")\r\n',
     b'RELEASE 7;\r\nTEXT(BAND=Detail NAME=T1 Font.Face="A")\r\n', True),
    ("spacing, line ends, comments", b'release 7;\r\ntext(band=detail x="1" )\r\n',
     b'release 7 ;\n/* head */ text ( band = detail\tx = "1") // end\n', True),
    ("release 2 and 7", b'release 7;\r\ntext(x="1")\r\n', b'release 2;\r\ntext(x="1")\r\n', True),
    ("header[1] is the page header", b'release 7;\r\nheader(height=1)\r\ntext(band=header)\r\n',
     b'release 7;\r\nheader[1](height=1)\r\ntext(band=header[1])\r\n', True),
    ("single quotes and other escapes", b'release 7;\r\ntext(text="a~"b~~c\td")\r\n',
     b"release 7;\r\ntext(text='a\"b~~c~td')\r\n", True),
    ("commas in lists", b'release 7;\r\ngroup(by=("a" "b"))\r\n', b'release 7;\r\ngroup(by=("a", "b"))\r\n', True),
    ("leading zeros of an integer", b'release 7;\r\nheader(height=7)\r\n',
     b'release 7;\r\nheader(height=007)\r\n', True),
    ("the case of a quoted text", b'release 7;\r\ntext(text="a")\r\n', b'release 7;\r\ntext(text="A")\r\n', False),
    # ア is 0x83 0x41: its trail byte is an "A" that is no capital.
    ("a trail byte is no capital", b'release 7;\r\ntext(name=\x83\x41)\r\n', b'release 7;\r\ntext(name=\x83\x61)\r\n',
     False),
    ("header[2] is not the page header", b'release 7;\r\ntext(band=header)\r\n',
     b'release 7;\r\ntext(band=header[2])\r\n', False),
    ("the order of attributes", b'release 7;\r\ntext(x="1" y="2")\r\n', b'release 7;\r\ntext(y="2" x="1")\r\n', False),
    ("a negative number", b'release 7;\r\nheader(height=5)\r\n', b'release 7;\r\nheader(height=-5)\r\n', False),
    ("a date and a date with a time", b'release 7;\r\ndata(1999-12-31, 12:30:00)\r\n',
     b'release 7;\r\ndata(1999-12-31 12:30:00)\r\n', False),
]

# (what, the bytes between the quotes, the text they read as). ソ is 0x83 0x5C,
# 表 0x95 0x5C, × 0x81 0x7E: their trail bytes are a backslash and a tilde.
SO, HYO, BATSU = "ソ".encode("cp932"), "表".encode("cp932"), "×".encode("cp932")
TEXTS = [
    ("ソ before an escaped quote", SO + b'~"', SO + b'"'),
    ("表 before an escaped backslash", HYO + b"~\\", HYO + b"\\"),
    ("× before an escaped tilde", BATSU + b"~~", BATSU + b"~"),
    ("× before the closing quote", b"a" + BATSU, b"a" + BATSU),
    ("表 and ソ alone", HYO + SO, HYO + SO),
    ("escapes before each", b'~"' + SO + b"~\\" + HYO + b"~~" + BATSU, b'"' + SO + b"\\" + HYO + b"~" + BATSU),
    ("~ before a double-byte character keeps both", b"~" + BATSU, b"~" + BATSU),
    ("~ before another character keeps both", b"~x", b"~x"),
    ("letter and numeric escapes", b"~t~n~065~o101~h41~H7e", b"\t\nAAA~"),
    ("a raw line end", b"a\r\nb", b"a\r\nb"),
    ("a lead byte made by an escape, before a line end", b"~h81~n", b"\x81\n"),
]

# (what, the bytes between the quotes, offsets of the findings within them).
ESCAPES = [
    ("~ planted in 表", b"a" + HYO[:1] + b"~" + HYO[1:], [2]),
    ("~ planted in ソ", SO[:1] + b"~" + SO[1:] + b"b", [1]),
    ("~ planted in ×", BATSU[:1] + b"~" + BATSU[1:] + b"b", [1]),
    ("two planted", HYO[:1] + b"~" + HYO[1:] + SO[:1] + b"~" + SO[1:], [1, 4]),
    ("× before escaped \\, ~ and quote", BATSU + b"~\\" + BATSU + b"~~" + BATSU + b'~"', []),
    ("表, ソ and × as the writer writes them", HYO + SO + BATSU, []),
]

# (what, text, line, column, words of the message).
FAULTS = [
    ("unterminated quote", b'release 7;\r\ntext(x="1)\r\n', 2, 8, "unterminated quoted text"),
    ("unterminated quote after a double-byte character", b'release 7;\ntext(x="' + BATSU + b'~")\n', 2, 8,
     "unterminated quoted text"),
    ("a ( not closed", b'release 7;\r\ntext(x="1"\r\n y="2"\r\n', 2, 5, "'(' is not closed"),
    ("a ( of a list not closed", b'release 7;\ngroup(by=("a" "b")\n', 2, 6, "'(' is not closed"),
    ("a ) without (", b'release 7;\ntext(x="1"))\n', 2, 12, "')' without '('"),
    ("no release", b'text(x="1")\n', 1, 1, "release statement"),
    ("release 8", b'release 8;\n', 1, 9, "release 8 is not one of 2 to 7"),
    ("release 1", b'\n\nrelease 1;\n', 3, 9, "release 1 is not one of 2 to 7"),
    ("release without ;", b'release 7\ntext()\n', 2, 1, "';' is expected"),
    ("release with no number", b'release ;\n', 2, 1, "an integer is expected"),
    ("a bracket after detail", b'release 7;\ndetail[1](height=1)\n', 2, 1, "only header"),
    ("a bracket after a band other than header", b'release 7;\ntext(band=detail[1])\n', 2, 11, "only header"),
    ("a comma before )", b'release 7;\ngroup(by=("a",))\n', 2, 14, "',' before ')'"),
    ("no ( after the keyword", b'release 7;\ntext x="1"\n', 2, 6, "'(' is expected"),
    ("no value", b'release 7;\ntext(x=)\n', 2, 8, "a value is expected"),
    ("a malformed escape", b'release 7;\ntext(x="a~256")\n', 2, 10, "malformed escape"),
    ("an unterminated comment", b'release 7;\n/* text(x="1")\n', 2, 1, "unterminated comment"),
    ("a date that is none", b'release 7;\ndata(1999-13-31)\n', 2, 6, "malformed date literal"),
]


def entry(quoted):
    return b'release 7;\r\ntext(text="' + quoted + b'")\r\n'


def run(*args):
    return subprocess.run([sys.executable, TOOL] + list(args), capture_output=True)


class Reader(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="rzsyntax.")
        self.addCleanup(self.dir.cleanup)

    def file(self, data):
        path = os.path.join(self.dir.name, "x.srl")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_source_to_normal_form(self):
        got = run(self.file(SOURCE))
        self.assertEqual((got.returncode, got.stderr), (0, b""))
        self.assertEqual(got.stdout.decode("ascii").splitlines(), FORM.decode("ascii").splitlines())

    def test_equal_and_unequal_forms(self):
        for what, one, other, equal in PAIRS:
            with self.subTest(what):
                a, b = rzsyntax.normal_form(one), rzsyntax.normal_form(other)
                self.assertTrue(a)
                self.assertEqual(a == b, equal, (a, b))

    def test_object_entry_synonyms(self):
        head = b'release 7;\r\n'
        cases = [
            (b'oval(x="1")', b'ellipse(x="1")', True),
            (b'column(accent="1" checkbox.3d=yes radiobuttons.3d=no)',
             b'column(border="1" checkbox.threed=yes radiobuttons.threed=no)', True),
            (b'text(accent="2")', b'text(border="2")', True),
            (b'compute(accent="2")', b'compute(border="2")', True),
            # Only the entries that have the synonym read it.
            (b'line(accent="2")', b'line(border="2")', False),
            (b'column(checkbox.3d=yes)', b'column(checkbox.threed=no)', False),
        ]
        for a, b, equal in cases:
            with self.subTest(a=a):
                self.assertEqual(rzsyntax.normal_form(head + a) == rzsyntax.normal_form(head + b), equal)

    def test_name_lowered_around_a_trail_byte(self):
        self.assertEqual(rzsyntax.normal_form(b'release 7;\ntext(name=\x83\x41B)\n'),
                         b"text\ntext/name=\x83\x41b\n")

    def test_quoted_texts_read_back_exactly(self):
        for what, quoted, text in TEXTS:
            with self.subTest(what):
                tok = rzsyntax.Tokenizer(b'"' + quoted + b'" x')
                got = tok.take()
                self.assertEqual((got.kind, got.text), ("string", text))
                self.assertEqual(tok.take().text, b"x")  # the closing quote was found
                # The form's quoted text reads back as the same text.
                form = rzsyntax.normal_form(entry(quoted))
                self.assertEqual(form.count(b"\n"), 2)
                again = rzsyntax.Tokenizer(form.split(b"=", 1)[1]).take()
                self.assertEqual(again.text, text)

    def test_escape_check(self):
        for what, quoted, offsets in ESCAPES:
            with self.subTest(what):
                data = entry(quoted)
                start = data.index(b'"') + 1
                self.assertEqual(rzsyntax.trail_escapes(data), [start + o for o in offsets])

    def test_escape_check_command(self):
        planted = run("--check-escapes", self.file(b'release 7;\r\n\r\ntext(text="' + HYO[:1] + b"~" + HYO[1:]
                                                   + b'")\r\n'))
        self.assertEqual(planted.returncode, 1, planted.stderr)
        self.assertIn(b"x.srl:3:13: '~' stands before the trail byte", planted.stdout)
        clean = run("--check-escapes", self.file(SOURCE))
        self.assertEqual((clean.returncode, clean.stdout, clean.stderr), (0, b"", b""))

    def test_faults_name_line_and_column(self):
        for what, data, line, column, words in FAULTS:
            with self.subTest(what):
                with self.assertRaises(rzsyntax.SyntaxFault) as caught:
                    rzsyntax.normal_form(data)
                self.assertEqual(rzsyntax.position(data, caught.exception.offset), (line, column))
                self.assertIn(words, caught.exception.message)

    def test_fault_command(self):
        got = run(self.file(FAULTS[0][1]))
        self.assertEqual((got.returncode, got.stdout), (2, b""))
        self.assertEqual(got.stderr.strip().rsplit(b"x.srl:", 1)[1], b"2:8: unterminated quoted text")
        self.assertEqual(run().returncode, 2)


if __name__ == "__main__":
    unittest.main()
