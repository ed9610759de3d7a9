#!/usr/bin/env python3
"""Tests of static_tls.py on small libraries the C compiler makes: one whose
thread variable is of the initial-exec model is refused, with its flag and
its relocation named; the same variable read through TLS descriptors, or in
the traditional dynamic model, passes.

    static_tls_test.py <i386 C compiler>
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "static_tls.py")
CC = sys.argv.pop(1) if len(sys.argv) > 1 else "cc"

SOURCE = """
__thread int counter %s;
__attribute__((visibility("default"))) int next(void) { return ++counter; }
"""


class StaticTls(unittest.TestCase):
    def library(self, model, *flags):
        d = tempfile.mkdtemp(prefix="static_tls_test.")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", d]))
        src, lib = os.path.join(d, "t.c"), os.path.join(d, "libt.so")
        with open(src, "w") as f:
            f.write(SOURCE % (f'__attribute__((tls_model("{model}")))' if model else ""))
        subprocess.run([CC, "-m32", "-O2", "-fPIC", "-shared", *flags, src, "-o", lib], check=True)
        return lib

    def check(self, *libs):
        return subprocess.run([sys.executable, CHECK, *libs], capture_output=True, text=True)

    def test_initial_exec_is_refused_with_its_flag_and_relocation(self):
        lib = self.library("initial-exec")
        r = self.check(lib)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn("STATIC_TLS flag", r.stdout)
        self.assertIn("R_386_TLS_TPOFF relocation", r.stdout)

    def test_descriptors_and_the_dynamic_model_pass(self):
        for lib in (self.library(None, "-mtls-dialect=gnu2"), self.library(None, "-mtls-dialect=gnu")):
            r = self.check(lib)
            self.assertEqual(r.returncode, 0, r.stdout)
            self.assertIn("4 bytes of thread storage, none of it static", r.stdout)

    def test_one_faulty_library_among_good_ones_fails_the_check(self):
        good, bad = self.library(None, "-mtls-dialect=gnu2"), self.library("initial-exec")
        r = self.check(good, bad, good)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertEqual(r.stdout.count("none of it static"), 2, r.stdout)


if __name__ == "__main__":
    unittest.main()
