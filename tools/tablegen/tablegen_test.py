#!/usr/bin/env python3
"""Tests of the table generator: the project's definitions generate, a
changed definition changes every output of its kind, and faulty
definitions are refused with their line, writing nothing."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import opcodes  # noqa: E402
import sysevents  # noqa: E402

DEFINITIONS = {
    "opcodes": os.path.join(ROOT, "runtime", "vm", "opcodes", "opcodes.table"),
    "sysevents": os.path.join(ROOT, "runtime", "shell", "sysevents", "sysevents.table"),
}
MODULES = {"opcodes": opcodes, "sysevents": sysevents}


def run(kind, definition, outdir, names=None):
    names = names or list(MODULES[kind].OUTPUTS)
    outputs = [os.path.join(outdir, n) for n in names]
    done = subprocess.run([sys.executable, os.path.join(HERE, "tablegen.py"), kind, definition] + outputs,
                          capture_output=True, text=True)
    texts = {}
    for path in outputs:
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                texts[os.path.basename(path)] = f.read()
    return done.returncode, done.stderr, texts


class Generator(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def out(self, name):
        path = os.path.join(self.dir.name, name)
        os.makedirs(path, exist_ok=True)
        return path

    def head(self, kind, rows):
        """The definition's comment header and its first rows."""
        kept, count = [], 0
        with open(DEFINITIONS[kind], encoding="utf-8") as f:
            for line in f:
                body = line.split("#", 1)[0].split()
                if body and body[0] != "type":
                    if count == rows:
                        break
                    count += 1
                kept.append(line)
        return "".join(kept)

    def test_the_project_definitions_generate(self):
        generated = {}
        for kind, definition in DEFINITIONS.items():
            code, err, texts = run(kind, definition, self.out(kind))
            self.assertEqual(code, 0, err)
            self.assertEqual(sorted(texts), sorted(MODULES[kind].OUTPUTS))
            generated[kind] = texts
        opcode = generated["opcodes"]
        self.assertTrue("SM_MAX_ANY = 484," in opcode["smopcode_enum.h"])
        self.assertTrue('{0, -1, "SM_DBSTART", sm_never_emitted},  // family not built yet' in opcode["opcode_rows.cpp"])
        self.assertEqual(opcode["smopcode_handlers.h"].count("SM_HANDLER(sm_never_emitted);"), 1)
        self.assertTrue("X(SM_EVENTCALL, \"Ew-ww\", 5)" in opcode["opcode_asm.h"])

    def test_a_changed_definition_changes_every_output(self):
        changes = {
            "opcodes": "10    SM_NEW_ONE     1     1      sm_new_one     hot=kNewOne asm=v\n",
            "sysevents": "10   kvm_newone       flag:boolean:ref\n",
        }
        changed = {}
        for kind, row in changes.items():
            small = self.head(kind, 10)
            code, err, before = run(kind, self.write(kind + ".table", small), self.out(kind + "-before"))
            self.assertEqual(code, 0, err)
            code, err, after = run(kind, self.write(kind + "2.table", small + row), self.out(kind + "-after"))
            self.assertEqual(code, 0, err)
            for name in MODULES[kind].OUTPUTS:
                self.assertNotEqual(before[name].replace(kind + ".table", ""),
                                    after[name].replace(kind + "2.table", ""), f"{kind}: {name} unchanged")
            changed[kind] = after
        self.assertTrue("X(SM_NEW_ONE, kNewOne, 1)" in changed["opcodes"]["opcode_hot.h"])
        self.assertTrue("SM_HANDLER(sm_new_one);" in changed["opcodes"]["smopcode_handlers.h"])

    def test_faulty_definitions_are_refused_with_their_line(self):
        opcode_rows = "0 SM_A 0 0 sm_a\n1 SM_B 1 -1 sm_b\n"
        event_rows = "type long 2\n0 kvm_a\n1 kvm_b x:long\n"
        cases = [
            ("opcodes", "0 SM_A 0 0 sm_a\n2 SM_B 0 0 sm_b\n", 2, "out of order"),
            ("opcodes", opcode_rows + "2 SM_A 0 0 sm_c\n", 3, "again"),
            ("opcodes", opcode_rows + "2 SM_C 0 many sm_c\n", 3, "stack effect"),
            ("opcodes", opcode_rows + "2 SM_C 6 0 sm_c\n", 3, "operand words"),
            ("opcodes", opcode_rows + "2 SM_C 0 0 sm_c fast=yes\n", 3, "unknown flag"),
            ("opcodes", opcode_rows + "2 SM_C 0 0\n", 3, "fields"),
            ("opcodes", opcode_rows + "2 sm_c 0 0 sm_c\n", 3, "capitals"),
            ("sysevents", event_rows + "2 KVM_A\n", 4, "again"),
            ("sysevents", event_rows + "2 kvm_c y:short\n", 4, "not declared"),
            ("sysevents", event_rows + "2 kvm_c y:long:out\n", 4, "expected"),
            ("sysevents", event_rows + "3 kvm_c\n", 4, "out of order"),
        ]
        for kind, text, line, words in cases:
            out = self.out("faulty")
            code, err, texts = run(kind, self.write("bad.table", text), out)
            self.assertEqual(code, 1, text)
            self.assertIn(f"bad.table:{line}:", err, text)
            self.assertIn(words, err, text)
            self.assertEqual(texts, {}, text)

    def test_an_output_the_kind_does_not_write_is_refused(self):
        code, err, texts = run("opcodes", DEFINITIONS["opcodes"], self.out("x"), ["opcode_rows.cpp", "other.h"])
        self.assertEqual(code, 1)
        self.assertIn("other.h", err)
        self.assertEqual(texts, {})

    def test_events_share_argument_records_and_sort_without_case(self):
        text = "type long 2\ntype boolean 7\n0 kvm_b x:long y:boolean\n1 -\n2 kvm_A y:boolean\n3 kvm_c\n"
        code, err, texts = run("sysevents", self.write("ev.table", text), self.out("ev"))
        self.assertEqual(code, 0, err)
        cpp = texts["sysevt_tables.cpp"]
        self.assertIn("kSysEvtArgs[2] = {", cpp)
        self.assertIn("{1, 1},  /* 2 */", cpp)  # kvm_A shares the second record of kvm_b
        sorted_part = cpp.split("kSysEvtSorted")[1].split("};")[0]
        self.assertLess(sorted_part.index('"kvm_a", 2'), sorted_part.index('"kvm_b", 0'))
        self.assertLess(sorted_part.index('"", 1'), sorted_part.index('"kvm_a", 2'))


if __name__ == "__main__":
    unittest.main()
