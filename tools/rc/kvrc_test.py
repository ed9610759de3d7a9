#!/usr/bin/env python3
"""Tests of the resource compiler's reading of descriptions and its string
block layout (the C++ tests read the generated tables through the API)."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvrc  # noqa: E402


def read_block(units):
    """The 16 texts of a block, read independently of the writer."""
    texts, pos = [], 0
    for _ in range(16):
        n = units[pos]
        raw = b"".join(u.to_bytes(2, "little") for u in units[pos + 1:pos + 1 + n])
        texts.append(raw.decode("utf-16-le"))
        pos += 1 + n
    assert pos == len(units), "block has trailing units"
    return texts


class StringTables(unittest.TestCase):
    def test_blocks_hold_sixteen_counted_strings(self):
        res = kvrc.parse('STRINGTABLE {\n 1 "one"\n 15 "fifteen"\n 16 "sixteen"\n'
                         ' 40 "\U0001F600"\n}\nLANGUAGE 0x0411\nSTRINGTABLE {\n 1 "\u3044\u3061"\n}\n', ".")
        blocks = res.string_blocks()
        self.assertEqual(sorted(blocks), [(0, 1), (0, 2), (0, 3), (0x411, 1)])
        first = read_block(blocks[(0, 1)])
        self.assertEqual((first[1], first[15], first[0], first[2]), ("one", "fifteen", "", ""))
        self.assertEqual(read_block(blocks[(0, 2)])[0], "sixteen")
        self.assertEqual(blocks[(0, 3)][8:11], [2, 0xD83D, 0xDE00])  # a surrogate pair
        self.assertEqual(read_block(blocks[(0x411, 1)])[1], "\u3044\u3061")

    def test_text_escapes_and_comments(self):
        cases = [
            (r'"plain"', "plain"),
            (r'"say ""hi"""', 'say "hi"'),
            (r'"a\nb\tc\r\0\\\""', 'a\nb\tc\r\0\\"'),
            ('"hash # inside"  # comment', "hash # inside"),
            ('""', ""),
        ]
        for text, want in cases:
            with self.subTest(text=text):
                res = kvrc.parse("STRINGTABLE {\n 7 " + text + "\n}\n", ".")
                self.assertEqual(res.strings[(0, 7)], want)

    def test_errors_name_the_line(self):
        cases = [
            ('STRINGTABLE {\n 1 "a"\n 1 "b"\n}', "line 3: string 1 defined twice"),
            ('STRINGTABLE {\n 65536 "a"\n}', "line 2: string id out of range"),
            ('STRINGTABLE {\n 1 "a\\q"\n}', "line 2: unknown escape"),
            ('STRINGTABLE {\n 1 "open\n}', "line 2: unterminated text"),
            ('STRINGTABLE {\n 1 "a" b\n}', "line 2: text after the string"),
            ('STRINGTABLE {\n 1 "a"\n', "without its closing"),
            ("BITMAP 1 x.bmp", "line 1: BITMAP resources are not supported"),
            ("6 1 blob.bin", "line 1: strings belong in a STRINGTABLE"),
            ("RCDATA 0 blob.bin", "line 1: name must not be 0"),
            ("RCDATA bad-name blob.bin", "line 1: bad name"),
            ("RCDATA 1 missing.bin", "line 1: cannot read missing.bin"),
            ("RCDATA 1 blob.bin\nRCDATA 1 blob.bin", "line 2: resource RCDATA 1 defined twice"),
            ("LANGUAGE", "line 1: unknown statement"),
        ]
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "blob.bin"), "wb") as f:
                f.write(b"\x00\xff")
            for text, message in cases:
                with self.subTest(text=text):
                    with self.assertRaises(kvrc.RcError) as cm:
                        kvrc.parse(text, d)
                    self.assertIn(message, str(cm.exception))


class Binaries(unittest.TestCase):
    def test_types_names_languages_and_files(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "a b.bin"), "wb") as f:
                f.write(b"\x01\x02")
            res = kvrc.parse('RCDATA 5 "a b.bin"\nLANGUAGE 1033\n300 script "a b.bin"\n'
                             'Template Main "a b.bin"\nHTML 2 "a b.bin"\n', d)
            self.assertEqual(sorted(res.binaries, key=str),
                             sorted([(10, 5, 0), (300, "SCRIPT", 1033), ("TEMPLATE", "MAIN", 1033),
                                     (23, 2, 1033)], key=str))
            self.assertEqual(res.binaries[(10, 5, 0)][0], b"\x01\x02")

    def test_command_line_writes_source_and_depfile(self):
        with tempfile.TemporaryDirectory() as d:
            rc = os.path.join(d, "m.rc")
            with open(rc, "w", encoding="utf-8") as f:
                f.write('RCDATA 1 empty.bin\nSTRINGTABLE {\n 1 "x"\n}\n')
            open(os.path.join(d, "empty.bin"), "wb").close()
            out, dep = os.path.join(d, "m.cpp"), os.path.join(d, "m.d")
            subprocess.run([sys.executable, kvrc.__file__, rc, "-o", out, "--depfile", dep], check=True)
            with open(out, encoding="utf-8") as f:
                source = f.read()
            self.assertIn("KVPLAT_RESOURCE_TABLE_EXPORT kvplat_resource_table", source)
            self.assertIn(", 2, kvrc_entries}", source)
            with open(dep, encoding="utf-8") as f:
                self.assertIn(os.path.join(d, "empty.bin"), f.read())
            bad = subprocess.run([sys.executable, kvrc.__file__, os.path.join(d, "none.rc"), "-o", out],
                                 capture_output=True, text=True)
            self.assertEqual(bad.returncode, 1)
            self.assertIn("error", bad.stderr)


if __name__ == "__main__":
    unittest.main()
