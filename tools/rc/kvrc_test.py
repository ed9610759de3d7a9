#!/usr/bin/env python3
"""Tests of the resource compiler's reading of descriptions and its string
block layout (the C++ tests read the generated tables through the API)."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvrc  # noqa: E402
import rcnames  # noqa: E402
import resread  # noqa: E402

TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "user", "testdata",
                         "templates.rc")
CHILD_VISIBLE = 0x50000000  # WS_CHILD | WS_VISIBLE


def compile_text(text, basedir=".", include_dir=None):
    return {k: data for k, (data, _) in kvrc.parse(text, basedir, include_dir).binaries.items()}


def compile_templates():
    """The templates' resources; the images they name lie beside them."""
    with open(TEMPLATES, encoding="utf-8") as f:
        return compile_text(f.read(), os.path.dirname(TEMPLATES))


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
            ("FONT 1 x.fnt", "line 1: FONT resources are not supported"),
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


    def test_generated_files_are_read_below_the_generated_directory(self):
        with tempfile.TemporaryDirectory() as d:
            rc = os.path.join(d, "m.rc")
            with open(rc, "w", encoding="utf-8") as f:
                f.write("TEMPLATE 400 @sub/t.bin\n")
            os.makedirs(os.path.join(d, "gen", "sub"))
            with open(os.path.join(d, "gen", "sub", "t.bin"), "wb") as f:
                f.write(b"\x81\x40\r\n\0")
            out, dep = os.path.join(d, "m.cpp"), os.path.join(d, "m.d")
            subprocess.run([sys.executable, kvrc.__file__, rc, "-o", out, "--depfile", dep, "--generated",
                            os.path.join(d, "gen")], check=True)
            with open(out, encoding="utf-8") as f:
                self.assertIn("0x81, 0x40, 0x0D, 0x0A, 0x00", f.read())
            with open(dep, encoding="utf-8") as f:
                self.assertIn(os.path.join(d, "gen", "sub", "t.bin"), f.read())
            # Without the directory the name is refused, naming the line.
            bad = subprocess.run([sys.executable, kvrc.__file__, rc, "-o", out], capture_output=True, text=True)
            self.assertEqual(bad.returncode, 1)
            self.assertIn("line 1", bad.stderr)

    def test_several_descriptions_make_one_table(self):
        with tempfile.TemporaryDirectory() as d:
            for sub, text in (("a", 'STRINGTABLE {\n 1 "x"\n}\nRCDATA 1 one.bin\n'), ("b", "256 305 one.bin\n")):
                os.makedirs(os.path.join(d, sub))
                with open(os.path.join(d, sub, "m.rc"), "w", encoding="utf-8") as f:
                    f.write(text)
                with open(os.path.join(d, sub, "one.bin"), "wb") as f:
                    f.write(sub.encode() * 3)
            first, second = os.path.join(d, "a", "m.rc"), os.path.join(d, "b", "m.rc")
            out, dep = os.path.join(d, "m.cpp"), os.path.join(d, "m.d")
            subprocess.run([sys.executable, kvrc.__file__, first, second, "-o", out, "--depfile", dep], check=True)
            with open(out, encoding="utf-8") as f:
                source = f.read()
            # Each file is read beside its own description, all in one table.
            self.assertIn(", 3, kvrc_entries}", source)
            self.assertIn("0x61, 0x61, 0x61", source)
            self.assertIn("0x62, 0x62, 0x62", source)
            with open(dep, encoding="utf-8") as f:
                deps = f.read()
            for path in (first, second, os.path.join(d, "b", "one.bin")):
                self.assertIn(path, deps)
            # A resource that two descriptions define is refused, naming the second.
            bad = subprocess.run([sys.executable, kvrc.__file__, first, first, "-o", out], capture_output=True,
                                 text=True)
            self.assertEqual(bad.returncode, 1)
            self.assertIn("defined twice", bad.stderr)


class Dialogs(unittest.TestCase):
    def test_printer_dialog_template(self):
        d = resread.read_dialog(compile_templates()[(5, 1001, 0x411)])
        self.assertFalse(d["ex"])
        # DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, and DS_SETFONT for the FONT line.
        self.assertEqual(d["style"], 0x80 | 0x80000000 | 0x00C00000 | 0x00080000 | 0x40)
        self.assertEqual((d["rect"], d["menu"], d["cls"], d["caption"]), ([0, 0, 244, 108], None, None, "プリンタの設定"))
        self.assertEqual((d["font"]["size"], d["font"]["face"]), (9, "ＭＳ ゴシック"))
        want = [  # class, id, rect, title, style
            (0x82, 0xFFFF, [8, 8, 60, 10], "プリンタ(&P):", CHILD_VISIBLE | 0x00020000),
            (0x83, 100, [8, 18, 172, 86], None, CHILD_VISIBLE | 0x00800000 | 0x1 | 0x00200000 | 0x00010000),
            (0x80, 1, [188, 8, 48, 16], "OK", CHILD_VISIBLE | 0x00010000 | 0x1),
            (0x80, 2, [188, 28, 48, 16], "キャンセル", CHILD_VISIBLE | 0x00010000),
            (0x80, 101, [188, 82, 48, 16], "設定(&S)...", CHILD_VISIBLE | 0x00010000),
        ]
        got = [(i["cls"], i["id"], i["rect"], i["title"], i["style"]) for i in d["items"]]
        self.assertEqual(got, want)

    def test_extended_template_and_item_forms(self):
        d = resread.read_dialog(compile_templates()[(5, 1002, 0x411)])
        self.assertTrue(d["ex"])
        self.assertEqual((d["helpid"], d["exstyle"], d["style"]), (77, 0x10000, 0x80C00040))
        self.assertEqual((d["menu"], d["cls"], d["caption"], d["rect"]), (300, "MyDialogClass", "Ex", [10, 20, 200, 100]))
        self.assertEqual(d["font"], {"size": 8, "weight": 700, "italic": 1, "charset": 128, "face": "Tahoma"})
        edit, progress, check, icon = d["items"]
        self.assertEqual((edit["cls"], edit["style"], edit["exstyle"], edit["helpid"]),
                         (0x81, CHILD_VISIBLE | 0x80 | 0x00010000, 0x200, 55))  # NOT WS_BORDER
        self.assertEqual((progress["cls"], progress["title"], progress["style"]),
                         ("msctls_progress32", None, CHILD_VISIBLE))
        self.assertEqual((check["cls"], check["id"], check["style"]), (0x80, 0xFFFFFFFF, CHILD_VISIBLE | 0x10003))
        self.assertEqual((icon["cls"], icon["title"], icon["rect"], icon["style"]),
                         (0x82, 7, [60, 2, 0, 0], CHILD_VISIBLE | 0x3))

    def test_default_styles_and_classes_of_the_statements(self):
        cases = [  # statement, class, style besides WS_CHILD | WS_VISIBLE
            ('LTEXT "t", 1, 0, 0, 1, 1', 0x82, 0x00020000),
            ('RTEXT "t", 1, 0, 0, 1, 1', 0x82, 0x00020002),
            ('CTEXT "t", 1, 0, 0, 1, 1', 0x82, 0x00020001),
            ('PUSHBUTTON "t", 1, 0, 0, 1, 1', 0x80, 0x00010000),
            ('DEFPUSHBUTTON "t", 1, 0, 0, 1, 1', 0x80, 0x00010001),
            ('CHECKBOX "t", 1, 0, 0, 1, 1', 0x80, 0x00010002),
            ('AUTOCHECKBOX "t", 1, 0, 0, 1, 1', 0x80, 0x00010003),
            ('RADIOBUTTON "t", 1, 0, 0, 1, 1', 0x80, 0x4),
            ('AUTORADIOBUTTON "t", 1, 0, 0, 1, 1', 0x80, 0x9),
            ('STATE3 "t", 1, 0, 0, 1, 1', 0x80, 0x00010005),
            ('AUTO3STATE "t", 1, 0, 0, 1, 1', 0x80, 0x00010006),
            ('GROUPBOX "t", 1, 0, 0, 1, 1', 0x80, 0x7),
            ("EDITTEXT 1, 0, 0, 1, 1", 0x81, 0x00810000),
            ("LISTBOX 1, 0, 0, 1, 1", 0x83, 0x00800001),
            ("COMBOBOX 1, 0, 0, 1, 1, CBS_DROPDOWNLIST", 0x85, 0x00010003),
            # A type named in the style replaces the statement's default type.
            ("COMBOBOX 1, 0, 0, 1, 1, CBS_DROPDOWN", 0x85, 0x00010002),
            ("COMBOBOX 1, 0, 0, 1, 1, NOT WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL", 0x85, 0x42),
            ("COMBOBOX 1, 0, 0, 1, 1, WS_VSCROLL", 0x85, 0x00210001),
            ('RADIOBUTTON "t", 1, 0, 0, 1, 1, BS_AUTORADIOBUTTON', 0x80, 0x9),
            ('CHECKBOX "t", 1, 0, 0, 1, 1, BS_3STATE', 0x80, 0x00010005),
            ('CTEXT "t", 1, 0, 0, 1, 1, SS_SUNKEN | SS_RIGHT', 0x82, 0x00021002),
            ("SCROLLBAR 1, 0, 0, 1, 1, SBS_VERT", 0x84, 0x1),
            ('CONTROL "t", 1, "ComboBox", 2, 0, 0, 1, 1', 0x85, 0x2),
            ('CONTROL "t", 1, 0x84, 0, 0, 0, 1, 1', 0x84, 0),
            ('PUSHBUTTON "t", 1, 0, 0, 1, 1, NOT WS_TABSTOP | BS_FLAT', 0x80, 0x8000),
        ]
        for statement, cls, style in cases:
            with self.subTest(statement=statement):
                data = compile_text("DIALOG 1 0, 0, 10, 10\n{\n" + statement + "\n}\n")[(5, 1, 0)]
                d = resread.read_dialog(data)
                self.assertEqual(d["style"], 0x80880000)  # WS_POPUP | WS_BORDER | WS_SYSMENU
                self.assertEqual((d["items"][0]["cls"], d["items"][0]["style"]), (cls, CHILD_VISIBLE | style))

    def test_items_start_on_dword_boundaries(self):
        # Texts of odd unit counts leave the next item unaligned without padding.
        data = compile_text('DIALOG 1 0, 0, 10, 10\nCAPTION "abc"\n{\n LTEXT "a", 1, 0, 0, 1, 1\n'
                            ' LTEXT "bc", 2, 0, 0, 1, 1\n LTEXT "def", 3, 0, 0, 1, 1\n}\n')[(5, 1, 0)]
        d = resread.read_dialog(data)
        self.assertEqual([(i["id"], i["title"]) for i in d["items"]], [(1, "a"), (2, "bc"), (3, "def")])
        self.assertEqual(len(data) % 2, 0)


class MenusAndAccelerators(unittest.TestCase):
    def test_menu_levels_flags_and_end_marks(self):
        items = resread.read_menu(compile_templates()[(4, 300, 0x411)])
        self.assertEqual(items, [
            ("&File", None, 0, [
                ("&Open\tCtrl+O", 10, 0, None),
                ("", 0, 0, None),
                ("&Recent", None, 0, [("one", 11, 0x8 | 0x1, None)]),
                ("E&xit", 12, 0x40, None)]),
            ("&Help", 13, 0x4000, None)])

    def test_menuex_items(self):
        items = resread.read_menu(compile_templates()[(4, 301, 0x411)])
        self.assertEqual(items, [
            ("&Edit", 20, (0, 0), (99, [("&Copy", 21, (0x200, 0x1008), None), ("", 0, (0x800, 0), None)])),
            ("&View", 22, (0, 0), None)])

    def test_accelerator_entries(self):
        entries = resread.read_accelerators(compile_templates()[(9, 400, 0x411)])
        self.assertEqual(entries, [
            (15, 116, 500),         # VIRTKEY | NOINVERT | SHIFT | CONTROL, VK_F5
            (0, 3, 501),            # "^C": the control character
            (0x10, ord("a"), 502),  # ASCII with ALT
            (1, ord("X"), 503),     # a text key of a VIRTKEY is its upper case
        ])


def icon_file(kind, images):
    """An .ico (kind 1) or .cur (kind 2) file of (width, height, f1, f2, image bytes)."""
    head = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for w, h, f1, f2, image in images:
        head += struct.pack("<BBBBHHII", w, h, 0, 0, f1, f2, len(image), offset + len(body))
        body += image
    return head + body


def dib(width, height, bits):
    return struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0, 0, 0, 0, 0, 0) + b"\x5a" * 8


class ImagesDataAndVersions(unittest.TestCase):
    def test_bitmap_icon_and_cursor_groups(self):
        with tempfile.TemporaryDirectory() as d:
            icon_images = [(16, 16, 1, 4, dib(16, 16, 4)), (32, 32, 1, 8, dib(32, 32, 8) + b"z")]
            with open(os.path.join(d, "a.ico"), "wb") as f:
                f.write(icon_file(1, icon_images))
            with open(os.path.join(d, "h.cur"), "wb") as f:
                f.write(icon_file(2, [(32, 32, 5, 9, dib(32, 32, 1))]))
            with open(os.path.join(d, "p.bmp"), "wb") as f:
                f.write(b"BM" + bytes(12) + dib(2, 2, 24))
            res = compile_text("ICON 1 a.ico\nICON 2 a.ico\nCURSOR 3 h.cur\nBITMAP 4 p.bmp\n", d)
        self.assertEqual(res[(2, 4, 0)], dib(2, 2, 24))
        kind, entries = resread.read_group(res[(14, 1, 0)])
        self.assertEqual((kind, entries), (1, [(16, 16, 0, 0, 1, 4, len(icon_images[0][4]), 1),
                                               (32, 32, 0, 0, 1, 8, len(icon_images[1][4]), 2)]))
        self.assertEqual([e[-1] for e in resread.read_group(res[(14, 2, 0)])[1]], [3, 4])  # own images
        self.assertEqual(res[(3, 2, 0)], icon_images[1][4])
        kind, entries = resread.read_group(res[(12, 3, 0)])
        self.assertEqual((kind, entries), (2, [(32, 64, 1, 1, len(dib(32, 32, 1)) + 4, 1)]))
        self.assertEqual(res[(1, 1, 0)], struct.pack("<HH", 5, 9) + dib(32, 32, 1))

    def test_placeholders_give_each_resource_of_a_picture_table_its_own_image(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "p.table"), "w", encoding="utf-8") as f:
                f.write("bitmap NotFound! 2568\nbitmap Save! 1010\nbitmap Open! 1012\n"
                        "icon Hand! 32513\nicon Window! 1002\ncursor Arrow! 32512\ncursor Link! 301\n"
                        "special cursor 300\nspecial icon 300\n")
            res = compile_text("PLACEHOLDERS p.table\n", d)
        bitmaps = {name: data for (t, name, _), data in res.items() if t == 2}
        self.assertEqual(sorted(bitmaps), [1010, 1012, 2568])
        self.assertEqual(len({data for data in bitmaps.values()}), 3, "each bitmap its own")
        # Icon and cursor groups only for the library's own ids, not the system's.
        self.assertEqual(sorted(name for (t, name, _) in res if t == 14), [300, 1002])
        self.assertEqual(sorted(name for (t, name, _) in res if t == 12), [300, 301])
        kind, entries = resread.read_group(res[(14, 1002, 0)])
        self.assertEqual([(e[0], e[1]) for e in entries], [(32, 32), (16, 16)])
        # The id's low twelve bits stand as black (1) and white (0) pixels
        # across the middle row of the 16 x 16 bitmap (rows bottom-up, BGR).
        header = 40
        row = bitmaps[1012][header + 7 * 48:header + 8 * 48]
        bits = "".join("1" if row[3 * x:3 * x + 3] == b"\0\0\0" else "0" for x in range(2, 14))
        self.assertEqual(int(bits, 2), 1012)
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "p.table"), "w", encoding="utf-8") as f:
                f.write("bitmap A! 1010\nbitmap B! 1010\n")
            with self.assertRaises(kvrc.RcError) as cm:
                kvrc.parse("PLACEHOLDERS p.table\n", d)
            self.assertIn("again", str(cm.exception))

    def test_toolbar_pictures_are_the_patterns_and_a_placeholder_of_each_mapped_bitmap(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "p.table"), "w", encoding="utf-8") as f:
                f.write("bitmap Save! 1010\n")
            with open(os.path.join(d, "t.table"), "w", encoding="utf-8") as f:
                f.write("pattern 102 halftone\npattern 103 dither\npattern 2410 sample\n"
                        "map 720 1450\nmap 722 1450\nmap 1280 1010\nmap 1282 1002\n")
            res = compile_text("PLACEHOLDERS p.table\nTOOLBARPICS t.table\n", d)
            placeholders_only = compile_text("PLACEHOLDERS p.table\n", d)
        bitmaps = {name: data for (t, name, _), data in res.items() if t == 2}
        self.assertEqual(sorted(bitmaps), [102, 103, 1002, 1010, 1450, 2410], "a mapped bitmap once")
        self.assertEqual(bitmaps[1010], placeholders_only[(2, 1010, 0)], "a bitmap defined before is kept")
        # The patterns: 8 x 8 squares, the halftone black and white, the
        # dither white and grey (rows bottom-up, BGR, 24 bits padded to 4 bytes).
        header = 40
        for rid, other in ((102, b"\0\0\0"), (103, b"\xc0\xc0\xc0")):
            self.assertEqual(struct.unpack("<ii", bitmaps[rid][4:12]), (8, 8))
            top = bitmaps[rid][header + 7 * 24:header + 7 * 24 + 24]
            self.assertEqual([top[3 * x:3 * x + 3] for x in range(3)], [b"\xff\xff\xff", other, b"\xff\xff\xff"])
        self.assertEqual(struct.unpack("<ii", bitmaps[2410][4:12]), (16, 16))
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "t.table"), "w", encoding="utf-8") as f:
                f.write("pattern 102 plaid\n")
            with self.assertRaises(kvrc.RcError) as cm:
                kvrc.parse("TOOLBARPICS t.table\n", d)
            self.assertIn("plaid", str(cm.exception))

    def test_image_file_errors(self):
        cases = [
            ("ICON 1 f", icon_file(2, [(1, 1, 0, 0, dib(1, 1, 1))]), "not an icon file"),
            ("CURSOR 1 f", icon_file(1, [(1, 1, 0, 0, dib(1, 1, 1))]), "not an cursor file"),
            ("ICON 1 f", icon_file(1, [(1, 1, 0, 0, dib(1, 1, 1))])[:-1], "beyond the end of the file"),
            ("ICON 1 f", struct.pack("<HHH", 0, 1, 2), "directory beyond the end"),
            ("BITMAP 1 f", b"XX" + bytes(40), "not a bitmap file"),
        ]
        for text, data, message in cases:
            with self.subTest(message=message), tempfile.TemporaryDirectory() as d:
                with open(os.path.join(d, "f"), "wb") as f:
                    f.write(data)
                with self.assertRaises(kvrc.RcError) as cm:
                    kvrc.parse(text, d)
                self.assertIn(message, str(cm.exception))

    def test_rcdata_values(self):
        res = compile_text('RCDATA 1 {\n 1, 0x1234L, -1,\n "日a", L"b" }\nRCDATA 2\nBEGIN\nEND\n')
        self.assertEqual(res[(10, 1, 0)], b"\x01\x00\x34\x12\x00\x00\xff\xff" + "日a".encode("cp932") + b"b\x00")
        self.assertEqual(res[(10, 2, 0)], b"")

    def test_version_information(self):
        text = """VERSIONINFO 1
FILEVERSION 7,0,1,2
PRODUCTVERSION 7,1
FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_DLL
{
  BLOCK "StringFileInfo"
  {
    BLOCK "041104B0"
    {
      VALUE "FileDescription", "ランタイム"
      VALUE "X", "ab"
    }
  }
  BLOCK "VarFileInfo"
  {
    VALUE "Translation", 0x0411, 1200
  }
}
"""
        key, vtype, value, children = resread.read_version(compile_text(text)[(16, 1, 0)])
        self.assertEqual((key, vtype, len(value)), ("VS_VERSION_INFO", 0, 52))
        fixed = struct.unpack("<13I", value)
        self.assertEqual(fixed[:10], (0xFEEF04BD, 0x10000, 0x70000, 0x10002, 0x70001, 0, 0x3F, 0, 0x40004, 2))
        self.assertEqual(children, [
            ("StringFileInfo", 1, "", [("041104B0", 1, "", [("FileDescription", 1, "ランタイム", []),
                                                             ("X", 1, "ab", [])])]),
            ("VarFileInfo", 1, "", [("Translation", 0, struct.pack("<HH", 0x411, 1200), [])])])


class NamesAndBlockErrors(unittest.TestCase):
    def test_names_come_from_the_headers(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "mine.h"), "w", encoding="utf-8") as f:
                f.write("#define MY_A 0x10L\n#define MY_B (MY_A | \\\n  0x2)\n#define MY_F(x) x\n"
                        "#define MY_C ((int)3)\n#define MY_S (1 << 4) /* sixteen */\n")
            res = compile_text("RCDATA 1 { MY_B, MY_S, MY_A }", d, d)
            self.assertEqual(res[(10, 1, 0)], struct.pack("<HHH", 0x12, 16, 0x10))
            for name in ("MY_F", "MY_C", "WS_VISIBLE"):  # not a constant, or not in this directory
                with self.subTest(name=name), self.assertRaises(kvrc.RcError) as cm:
                    compile_text("RCDATA 1 { " + name + " }", d, d)
                self.assertIn("unknown name " + name, str(cm.exception))
            with open(os.path.join(d, "clash.h"), "w", encoding="utf-8") as f:
                f.write("#define MY_A 0x11\n")
            with self.assertRaises(kvrc.RcError) as cm:
                compile_text("RCDATA 1 { 1 }", d, d)
            self.assertIn("mine.h:1: MY_A is 0x10 here but 0x11 in clash.h:1", str(cm.exception))

    def test_the_extra_table_repeats_no_header_name(self):
        headers, _ = rcnames.load_names(extra_file=os.devnull)
        with open(rcnames.EXTRA_FILE, encoding="utf-8") as f:
            listed = [line.split("#", 1)[0].split()[0] for line in f if line.split("#", 1)[0].split()]
        self.assertTrue(listed)
        self.assertEqual([n for n in listed if n in headers], [])
        # It stands without the headers, so a directory of other headers can be read with it.
        with tempfile.TemporaryDirectory() as d:
            names, _ = rcnames.load_names(include_dir=d)
        self.assertEqual(sorted(names), sorted(set(listed)))

    def test_block_errors_name_the_line(self):
        cases = [
            ("DIALOG 1 0, 0, 1, 1\n{\n LTEXT \"a\", 1, 0, 0, 1, NOSUCH\n}", "line 3: unknown name NOSUCH"),
            ("DIALOG 1 0, 0, 1, 1\n{\n LTEXT \"a\", 1, 0, 0, 1\n", "line 1: block without its closing"),
            ("DIALOG 1 0, 0, 1, 1\n{\n FROB 1\n}", "line 3: unknown control statement FROB"),
            ("DIALOG 1 0, 0, 1, 1\nSIZE 3\n{\n}", "line 2: unknown dialog option SIZE"),
            ("DIALOG 1 0, 0, 70000, 1\n{\n}", "line 1: coordinate out of range: 70000"),
            ("DIALOG 1 0, 0, 1, 1\n{\n LTEXT \"a\" 1, 0, 0, 1, 1\n}", "line 3: expected ','"),
            ("DIALOG 1 0, 0, 1, 1\n{\n}\nDIALOG 1 0, 0, 1, 1\n{\n}", "line 4: resource DIALOG 1 defined twice"),
            ("MENU 1\n{\n}", "a menu level without items"),
            ("MENU 1\n{\n MENUITEM \"a\", 1\n} x", "line 4: text after the closing"),
            ("MENU 1\n{\n ITEM \"a\", 1\n}", "line 3: expected MENUITEM or POPUP"),
            ("ACCELERATORS 1\n{\n \"a\", 1, SHIFT\n}", "line 3: SHIFT and CONTROL need VIRTKEY"),
            ("ACCELERATORS 1\n{\n \"ab\", 1\n}", 'line 3: bad key "ab"'),
            ("ACCELERATORS 1\n{\n 65, 1, ASCII, VIRTKEY\n}", "ASCII or VIRTKEY, not both"),
            ("RCDATA 1 { 70000 }", "line 1: a WORD value out of range"),
            ('RCDATA 1 { "\u00e9" }', "not in code page 932"),
            ("VERSIONINFO 1\n{\n VALUE \"a\", \"b\", 1\n}", "line 3: a value is a text or numbers"),
            ("} 1", "line 1: unknown statement"),
            ("DIALOG 1 0, 0, 1, 1 @", "line 1: unexpected character '@'"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(kvrc.RcError) as cm:
                    kvrc.parse(text, ".")
                self.assertIn(message, str(cm.exception))


if __name__ == "__main__":
    unittest.main()
