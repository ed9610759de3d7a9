#!/usr/bin/env python3
"""Tests of the check for numbers restated from the tables: the tree as it
is passes; a constant planted in a small tree beside the real tables fails
when, and only when, it restates a table's number under the table's name."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import idcheck  # noqa: E402

ROOT = idcheck.ROOT
TABLES = (idcheck.SYSBIND, os.path.join("runtime", "sysbind", "INFERRED.md"), idcheck.SYSEVENTS)
PLANTED = os.path.join("runtime", "shell", "planted.cpp")

# (source line, the generated names its findings name; none: it passes).
CASES = [
    ("constexpr uint32_t kConstructor = 76;", ["KV_SYSEVT_CONSTRUCTOR"]),
    ("constexpr uint32_t kOpenSlot = 21;", ["KV_SYSSLOT_APPLICATION_OPEN"]),
    ("static constexpr uint32_t kVisibleField = 2, kXField = 3;",
     ["KV_SYSFIELD_GRAPHICOBJECT_VISIBLE", "KV_SYSFIELD_DRAGOBJECT_X"]),
    ("enum : uint32_t { kActivate = 0, kCloseQuery = 71u };", ["KV_SYSEVT_ACTIVATE", "KV_SYSEVT_CLOSEQUERY"]),
    ("const int kSystemErrorSlot = 0x16;  // the application's", ["KV_SYSSLOT_APPLICATION_SYSTEMERROR"]),
    ("#define RT_SYSTEMERROR_SLOT 22", ["KV_SYSSLOT_APPLICATION_SYSTEMERROR"]),
    ("#define FN_MENU_SLOT_CLICKED 21u", ["KV_SYSSLOT_MENU_CLICKED"]),
    ("#define OB_TIMER_FIELD_INTERVAL (2u)", ["KV_SYSFIELD_TIMING_INTERVAL"]),
    ("constexpr uint32_t kTimingInterval = 2;", ["KV_SYSFIELD_TIMING_INTERVAL"]),
    ("constexpr uint32_t kPictureUrlField = 19;", ["KV_SYSFIELD_PICTUREHYPERLINK_URL"]),  # of a descendant
    ("constexpr uint32_t kApplicationFields = 10;", ["KV_SYSFIELDS_APPLICATION"]),
    ("constexpr uint32_t kSortEvent = 362;", ["KV_SYSEVT_LVNSORT"]),
    ("constexpr uint32_t kEventData = 157;", ["KV_SYSEVT_DDEDATA"]),
    ("constexpr int kDeleteItem = 76;", ["KV_SYSSLOT_LISTVIEW_DELETEITEM"]),
    # The generated name itself, and what the tables do not number so.
    ("constexpr uint32_t kConstructor = KV_SYSEVT_CONSTRUCTOR;", []),
    ("constexpr uint32_t kConstructor = 77;", []),
    ("constexpr uint32_t kOpenSlot = 1000;", []),  # no class has open there
    ("constexpr uint32_t kSeqField = 41;", []),  # a test class's field
    ("constexpr uint32_t kTimingInterval = 3;", []),
    ("constexpr uint32_t kTimingUrl = 19;", []),  # picturehyperlink is no kin of timing
    ("constexpr uint32_t kVisibleSlot = 2;", []),  # visible is a field
    ("enum : unsigned { kD = 1, kM = 2, kY = 4 };", []),  # flags, names too short to tell
    ("#define OS_VABUILD_SLOT 4", []),
    ("#define RT_SYSTEMERROR 22", []),  # says no slot, field or event
    ("constexpr uint32_t kNoSlot = 0xFFFFFFFFu;", []),
    ("if (slot == kOpenSlot) return 21;", []),
]


class IdCheck(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="idcheck.")
        for rel in TABLES:
            os.makedirs(os.path.dirname(os.path.join(self.root, rel)), exist_ok=True)
            shutil.copy(os.path.join(ROOT, rel), os.path.join(self.root, rel))

    def tearDown(self):
        shutil.rmtree(self.root)

    def plant(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def test_the_tree_passes(self):
        self.assertEqual([], idcheck.check(ROOT))
        self.assertEqual(0, subprocess.call([sys.executable, os.path.join(HERE, "idcheck.py"), ROOT],
                                            stdout=subprocess.DEVNULL))

    def test_each_form(self):
        for line, names in CASES:
            with self.subTest(line=line):
                self.plant(PLANTED, "// planted\n" + line + "\n")
                found = idcheck.check(self.root)
                self.assertEqual(len(names), len(found), found)
                for name, text in zip(names, found):
                    self.assertTrue(text.startswith(PLANTED + ":2: "), text)
                    self.assertIn(name, text)

    def test_a_planted_constructor_fails_the_run(self):
        self.plant("runtime/shell/events/evtfire_tree.cpp", "constexpr uint32_t kConstructor = 76;\n")
        out = subprocess.run([sys.executable, os.path.join(HERE, "idcheck.py"), self.root],
                             capture_output=True, text=True)
        self.assertEqual(1, out.returncode)
        self.assertIn("runtime/shell/events/evtfire_tree.cpp:1: kConstructor = 76 restates KV_SYSEVT_CONSTRUCTOR", out.stdout)

    def test_every_scanned_kind_of_file_and_no_other(self):
        for rel, fails in (("include/planted.h", True), ("drivers/planted.c", True), ("launcher/planted.inc", True),
                           ("runtime/shell/planted.py", False), ("platform/planted.h", False),
                           ("runtime/build/planted.cpp", False)):
            with self.subTest(rel=rel):
                self.plant(rel, "constexpr uint32_t kConstructor = 76;\n")
                self.assertEqual(fails, bool(idcheck.check(self.root)))
                os.remove(os.path.join(self.root, rel))

    def test_the_check_follows_the_table(self):
        # The events at 76 and 168 change places: the old number is a fault
        # no longer, the new one is.
        path = os.path.join(self.root, idcheck.SYSEVENTS)
        with open(path) as f:
            text = f.read()
        text = re.sub(r"^(76\s+)kvm_constructor\b", r"\1kvm_tmp", text, flags=re.M)
        text = re.sub(r"^(168\s+)kvm_destructor\b", r"\1kvm_constructor", text, flags=re.M)
        text = re.sub(r"^(76\s+)kvm_tmp\b", r"\1kvm_destructor", text, flags=re.M)
        with open(path, "w") as f:
            f.write(text)
        self.plant(PLANTED, "constexpr uint32_t kConstructor = 76;\n")
        self.assertEqual([], idcheck.check(self.root))
        self.plant(PLANTED, "constexpr uint32_t kConstructor = 168;\n")
        self.assertEqual(1, len(idcheck.check(self.root)))


if __name__ == "__main__":
    unittest.main()
