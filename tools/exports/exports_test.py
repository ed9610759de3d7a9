#!/usr/bin/env python3
"""Tests of the export-list tool: reading lists, the generated version script,
alias table and placeholders, and the comparison that fails on an unlisted
export.

Given a list and the library built from it (exports_test.py <list>
<library>), also checks that the library passes and that the same library
against its list without one name fails, naming that export."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import exports  # noqa: E402

TOOL = os.path.join(HERE, "exports.py")
BUILT = sys.argv[1:3] if len(sys.argv) == 3 else None
del sys.argv[1:]

READELF_DYN = """
Symbol table '.dynsym' contains 7 entries:
   Num:    Value  Size Type    Bind   Vis      Ndx Name
     0: 00000000     0 NOTYPE  LOCAL  DEFAULT  UND
     1: 00000000     0 FUNC    GLOBAL DEFAULT  UND malloc@GLIBC_2.0 (2)
     2: 00001230    40 FUNC    GLOBAL DEFAULT   12 kvstg_alc
     3: 00002000     4 OBJECT  GLOBAL DEFAULT   20 KVSHR_Instance
     4: 00001300    10 FUNC    WEAK   DEFAULT   12 _ZNSt6vectorIiE9push_backEi
     5: 00001400    10 FUNC    GLOBAL HIDDEN    12 hidden_one
     6: 00003000    16 OBJECT  GLOBAL PROTECTED   20 kvplat_resource_table
"""


TMP = tempfile.TemporaryDirectory(prefix="exports_test.")


def write(text):
    """A list file of this text, removed when the tests end."""
    f = tempfile.NamedTemporaryFile("w", suffix=".exports", dir=TMP.name, delete=False)
    f.write(text)
    f.close()
    return f.name


class Lists(unittest.TestCase):
    def test_names_modules_comments_and_faults(self):
        path = write("# comment\n\nGetLastError kernel32.dll\nhk_alloc  # own\nRegOpenKeyA ADVAPI32.DLL\n")
        self.assertEqual([("GetLastError", "kernel32.dll"), ("hk_alloc", None), ("RegOpenKeyA", "advapi32.dll")],
                         exports.read_list(path))
        for bad in ["a b c\n", "1abc\n", "x\nx\n", "a-b\n"]:
            with self.assertRaises(ValueError, msg=bad):
                exports.read_list(write(bad))

    def test_a_further_list_adds_its_names_and_a_name_in_both_fails(self):
        own = write("a\nb\n")
        generated = write("# written at build time\nc\n")
        self.assertEqual([("a", None), ("b", None), ("c", None)], exports.read_lists([own, generated]))
        with self.assertRaises(ValueError):
            exports.read_lists([own, write("b\n")])
        out = os.path.join(TMP.name, "also.map")
        self.assertEqual(0, exports.main(["exports.py", "version-script", "--also", generated, own, out]))
        with open(out) as f:
            self.assertIn("    c;", f.read())

    def test_version_script_exports_the_names_and_hides_the_rest(self):
        text = exports.version_script([("a", None), ("b", "kernel32.dll")])
        self.assertEqual("{\n  global:\n    a;\n    b;\n  local:\n    *;\n};\n", text)

    def test_alias_table_holds_each_modules_names_sorted(self):
        text = exports.alias_table([("b", "user32.dll"), ("hk", None), ("a", "user32.dll"), ("c", "kernel32.dll")])
        kernel = text.index("// kernel32.dll")
        user = text.index("// user32.dll")
        self.assertLess(kernel, user)
        self.assertIn('"c",', text[kernel:user])
        self.assertLess(text.index('"a",', user), text.index('"b",', user))
        self.assertNotIn('"hk"', text)
        self.assertIn('{"user32.dll", kNames1, sizeof kNames1 / sizeof kNames1[0]}', text)


class Compare(unittest.TestCase):
    def test_dynamic_symbols_are_the_defined_default_ones(self):
        names = exports._symbols(READELF_DYN.splitlines())
        self.assertEqual({"kvstg_alc", "KVSHR_Instance", "_ZNSt6vectorIiE9push_backEi", "kvplat_resource_table"},
                         names)

    def test_a_planted_export_fails(self):
        listed = ["kvstg_alc", "KVSHR_Instance"]
        self.assertEqual([], exports.compare(listed, {"kvstg_alc", "KVSHR_Instance"}))
        self.assertEqual(["exported but not listed: planted"],
                         exports.compare(listed, {"kvstg_alc", "KVSHR_Instance", "planted"}))

    def test_a_listed_name_that_is_not_exported_fails(self):
        self.assertEqual(["listed but not exported: gone"], exports.compare(["a", "gone"], {"a"}))

    def test_marked_exports_are_the_c_names_of_default_visibility(self):
        lines = READELF_DYN.replace("KVSHR_Instance", "__odr_asan.KVSHR_Instance").splitlines()
        exported = exports._symbols(lines)
        self.assertIn("__odr_asan.KVSHR_Instance", exported)
        self.assertEqual({"kvstg_alc", "kvplat_resource_table"}, exports.c_names(exported | {"__asan_init"}))

    def test_an_export_the_version_script_would_hide_fails(self):
        self.assertEqual(["marked for export but not listed: new_export"],
                         exports.compare(["a"], {"a"}, marked={"a", "new_export"}))


class Placeholders(unittest.TestCase):
    SUMMARY = ("# the binding tables\n"
               "group _typedef getVtableInfo__typedef 2 5\n"
               "class 16494 ctl 2:kvvm:-:fnA 3:late:lib.dll:Written 4:late:lib.dll:Missing 5:late:other.dll:Elsewhere\n"
               "class 16495 store 7:late:lib.dll:Missing 8:late:lib.dll:AlsoMissing 9:pending:-:fnB\n"
               "class 16496 empty\n")

    def test_the_placeholders_are_the_names_bound_into_the_library_its_list_lacks(self):
        summary = write(self.SUMMARY)
        self.assertEqual({"Written", "Missing", "AlsoMissing"}, exports.bound_exports(summary, "lib.dll"))
        self.assertEqual({"Elsewhere"}, exports.bound_exports(summary, "other.dll"))
        listing = write("# own\nWritten\nUnbound\n")
        out_txt, out_cpp = os.path.join(TMP.name, "p.txt"), os.path.join(TMP.name, "p.cpp")
        self.assertEqual(0, exports.main(["exports.py", "placeholders", "lib.dll", summary, listing, out_txt, out_cpp]))
        # The list goes with the library's own, no name in both.
        self.assertEqual(["Written", "Unbound", "AlsoMissing", "Missing"],
                         [n for n, _ in exports.read_lists([listing, out_txt])])
        with open(out_cpp) as f:
            text = f.read()
        for name in ("AlsoMissing", "Missing"):
            self.assertIn(f"KVEXPORT int32_t KVAPI {name}(obThis* ctx, uint32_t) {{\n"
                          f'  _rt_formatted_error(ctx, 20515, "{name}");\n  return 0;\n}}', text)
        self.assertEqual(2, text.count("KVEXPORT"))
        # Once the list names every bound export, none is left.
        self.assertEqual([], exports.placeholders({"Written", "Missing"}, ["Missing", "Written", "Unbound"]))


@unittest.skipUnless(BUILT, "needs a list and its built library")
class BuiltLibrary(unittest.TestCase):
    def check(self, listing):
        return subprocess.run([sys.executable, TOOL, "check", listing, BUILT[1]], capture_output=True, text=True)

    def test_the_library_exports_its_list(self):
        result = self.check(BUILT[0])
        self.assertEqual(0, result.returncode, result.stdout)

    def test_an_export_missing_from_the_list_fails(self):
        entries = exports.read_list(BUILT[0])
        dropped = entries[len(entries) // 2][0]
        path = write("".join(n + "\n" for n, _ in entries if n != dropped))
        result = self.check(path)
        self.assertEqual(1, result.returncode)
        self.assertIn(f"exported but not listed: {dropped}", result.stdout)


if __name__ == "__main__":
    unittest.main()
