#!/usr/bin/env python3
"""Tests of the layer check: the tree as it is passes; a copy of it with a
planted fault fails with that fault named."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import layercheck  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def copy_tree(dest):
    """The parts of the source tree the check reads."""
    ignore = shutil.ignore_patterns("build*", ".git", "__pycache__", "*.o")
    for top in layercheck.SCANNED:
        src = os.path.join(ROOT, top)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(dest, top), ignore=ignore)


def append(root, rel, text):
    with open(os.path.join(root, rel), "a") as f:
        f.write(text)


def write(root, rel, text):
    os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
    with open(os.path.join(root, rel), "w") as f:
        f.write(text)


class LayerCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="layercheck.")
        cls.base = os.path.join(cls.tmp, "base")
        copy_tree(cls.base)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def setUp(self):
        self.root = os.path.join(tempfile.mkdtemp(dir=self.tmp), "tree")
        shutil.copytree(self.base, self.root)

    def tearDown(self):
        shutil.rmtree(os.path.dirname(self.root))

    def faults(self):
        return layercheck.check(self.root)

    def assertFault(self, *words):
        found = [f for f in self.faults() if all(w in f for w in words)]
        self.assertTrue(found, f"no fault with {words} in {self.faults()}")

    def test_the_tree_passes(self):
        self.assertEqual([], layercheck.check(ROOT))
        self.assertEqual(0, subprocess.call([sys.executable, os.path.join(HERE, "layercheck.py"), ROOT],
                                            stdout=subprocess.DEVNULL))

    def test_an_upward_include_fails(self):
        # The foundation reaching the session record of the object manager.
        append(self.root, "runtime/foundation/rtslots.cpp", '#include "core/api/obthis.h"\n')
        self.assertFault("runtime/foundation/rtslots.cpp", "runtime/core/api/obthis.h", "core layer", "foundation layer")
        self.assertEqual(1, subprocess.call([sys.executable, os.path.join(HERE, "layercheck.py"), self.root],
                                            stdout=subprocess.DEVNULL))

    def test_an_upward_include_from_a_test_fails(self):
        append(self.root, "runtime/core/sessions/obmgr_mode_test.cpp", '#include "controls/api/kvshr.h"\n')
        self.assertFault("obmgr_mode_test.cpp", "kvshr.h", "services layer")

    def test_another_subsystems_private_header_fails(self):
        # A header of a foundation folder, reached from the core.
        append(self.root, "runtime/core/sessions/obmgr_init.cpp", '#include "foundation/values/valueobject.h"\n')
        self.assertFault("obmgr_init.cpp", "runtime/foundation/values/valueobject.h",
                         "private header of runtime/foundation")

    def test_a_private_header_inside_its_subsystem_passes(self):
        # A module of the core reaching another one's.
        append(self.root, "runtime/core/instructions/copy_pop_free.cpp", '#include "core/types/typedef_local.h"\n')
        self.assertEqual([], self.faults())

    def test_test_support_is_shared_with_tests_only(self):
        # Tests of the services use the core's fixtures ...
        append(self.root, "runtime/ole/contextinit_test.cpp", '#include "core/invoke/invoke_fixture.h"\n')
        self.assertEqual([], self.faults())
        # ... a source of the library does not.
        append(self.root, "runtime/ole/contextinit.cpp", '#include "core/invoke/invoke_fixture.h"\n')
        self.assertFault("contextinit.cpp", "invoke_fixture.h", "private header of runtime/core")
        append(self.root, "runtime/foundation/rtslots.cpp", '#include "fake_session.h"\n')
        self.assertFault("rtslots.cpp", "tools/testsupport/fake_session.h", "test support")

    def test_the_platforms_private_headers_stay_inside(self):
        append(self.root, "runtime/foundation/rtslots.cpp", '#include "textcodec.h"\n')
        self.assertFault("rtslots.cpp", "platform/internal/textcodec.h", "private header of the platform")

    def test_every_file_of_a_library_has_an_owner_with_a_layer(self):
        # A header beside the subsystems, as the shared folder of old was.
        write(self.root, "runtime/zzstate.h", "#define ZZ 1\n")
        append(self.root, "runtime/core/instructions/copy_pop_free.cpp", '#include "zzstate.h"\n')
        self.assertFault("runtime/zzstate.h", "outside every subsystem", "without an owner")
        # A subsystem the layers do not name.
        write(self.root, "runtime/zz/zz.cpp", "int zz;\n")
        self.assertFault("runtime/zz/zz.cpp", "runtime/zz/", "without a layer")

    def test_public_headers_are_those_of_api(self):
        # A service reaching the core's interface passes ...
        append(self.root, "runtime/ole/contextinit.cpp", '#include "core/api/obinvoke.h"\n')
        self.assertEqual([], self.faults())
        # ... a header beside the core's sources is private, even at the
        # top of the subsystem's folder.
        write(self.root, "runtime/core/zzcore.h", "#define ZZ 1\n")
        append(self.root, "runtime/ole/contextinit.cpp", '#include "core/zzcore.h"\n')
        self.assertFault("contextinit.cpp", "runtime/core/zzcore.h", "private header of runtime/core")

    def test_upward_link_dependencies_fail(self):
        path = os.path.join(self.root, "runtime/foundation/osfile/CMakeLists.txt")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace("DEPS foundation", "DEPS foundation controls"))
        self.assertFault("foundation_osfile links controls", "services layer")
        # Through a subsystem's name too.
        path = os.path.join(self.root, "runtime/core/sessions/CMakeLists.txt")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace("DEPS foundation", "DEPS foundation devsupport"))
        self.assertFault("core_sessions links devsupport", "services layer", "core layer")

    def plant_engine(self, deps=""):
        """Two engine subsystems: aa with the module one, bb with its api
        header and the module two with a header of its folder."""
        write(self.root, "engine/aa/one/CMakeLists.txt", f"# one\nkv_engine_module(one{deps} LIBS m)\n")
        write(self.root, "engine/aa/one/one.cpp", '#include "windows.h"\n#include "kvstg.h"\n')
        write(self.root, "engine/aa/api/aa.h", '#include "bb/api/bb.h"\n')
        write(self.root, "engine/bb/api/bb.h", "#define BB 1\n")
        write(self.root, "engine/bb/two/CMakeLists.txt", "kv_engine_module(two)\n")
        write(self.root, "engine/bb/two/two.h", "#define TWO 1\n")
        write(self.root, "engine/bb/two/two.cpp", '#include "two.h"\n#include "bb/api/bb.h"\n')

    def test_engine_modules_include_what_their_deps_name(self):
        self.plant_engine()
        self.assertEqual([], self.faults())
        cases = [
            ("another subsystem's api", '#include "bb/api/bb.h"\n', ["engine/aa/one/one.cpp", "bb/api/bb.h",
                                                                     "DEPS of engine/aa/one/ do not name"]),
            ("another module's folder", '#include "bb/two/two.h"\n', ["one.cpp", "engine/bb/two/two.h",
                                                                      "another engine module's folder"]),
            ("a runtime header", '#include "core/api/obthis.h"\n', ["one.cpp", "runtime/core/api/obthis.h",
                                                                    "through include/ only"]),
        ]
        for name, line, words in cases:
            with self.subTest(name):
                self.plant_engine()
                append(self.root, "engine/aa/one/one.cpp", line)
                self.assertFault(*words)
        # Named after DEPS, by the subsystem or by one of its modules, the
        # api is reached; a folder of another module never is.
        for deps in (" DEPS bb", " DEPS bb/two"):
            with self.subTest(deps):
                self.plant_engine(deps)
                append(self.root, "engine/aa/one/one.cpp", '#include "bb/api/bb.h"\n')
                self.assertEqual([], self.faults())
                append(self.root, "engine/aa/one/one.cpp", '#include "bb/two/two.h"\n')
                self.assertFault("one.cpp", "another engine module's folder")

    def test_engine_deps_name_engine_subsystems_or_modules(self):
        self.plant_engine(" DEPS foundation")
        self.assertFault("engine/aa/one/CMakeLists.txt", "DEPS foundation names no engine subsystem or module")

    def test_the_engine_sits_above_the_runtimes_deliverables(self):
        self.plant_engine()
        append(self.root, "runtime/libentry.cpp", '#include "bb/api/bb.h"\n')
        self.assertFault("runtime/libentry.cpp", "engine/bb/api/bb.h", "engine layer", "deliverables layer")
        append(self.root, "engine/bb/api/bb.h", '#include "foundation/api/rtentry.h"\n')
        self.assertFault("engine/bb/api/bb.h", "through include/ only")

    BLOCKS = "  /* --- blocks of the subsystems' own per-session state (obext.h) --- */"

    def plant_field(self, old, new):
        """The session header with old replaced by new; answers the line
        where new begins."""
        path = os.path.join(self.root, layercheck.CONTEXT_HEADER)
        with open(os.path.join(ROOT, layercheck.CONTEXT_HEADER)) as f:
            text = f.read()
        self.assertEqual(1, text.count(old), old)
        with open(path, "w") as f:
            f.write(text.replace(old, new))
        return text.split(old)[0].count("\n") + 1

    def context_faults(self):
        return layercheck.check_context_fields(self.root)

    def test_an_untyped_session_field_fails(self):
        line = self.plant_field(self.BLOCKS, "  void* foo;\n" + self.BLOCKS)
        self.assertFault(f"{layercheck.CONTEXT_HEADER}:{line}: field foo of struct obThis is void*")
        cases = [
            ("several in one declaration", "  void *foo, **bar[2];\n", ["foo", "bar"]),
            ("a qualified one over two lines", "  const volatile void*\n      foo; /* struct X* */\n", ["foo"]),
        ]
        for name, field, fields in cases:
            with self.subTest(name):
                line = self.plant_field(self.BLOCKS, field + self.BLOCKS)
                faults = self.context_faults()
                for f in fields:
                    self.assertIn(f"field {f} of struct obThis is void*", "\n".join(faults))
                    self.assertTrue(all(x.startswith(f"{layercheck.CONTEXT_HEADER}:{line}:") for x in faults), faults)
                self.assertEqual(len(fields), len(faults), faults)
        # Typed fields pass, a function pointer that answers a void* too,
        # and so does a void* in a comment.
        self.plant_field(self.BLOCKS, "  struct FOO_STATE* foo; /* was void* foo; */\n"
                                      "  void*(KVAPI* key)(void* item);\n" + self.BLOCKS)
        self.assertEqual([], self.context_faults())

    def test_an_allowed_field_that_got_its_type_leaves_the_list(self):
        self.plant_field("  void* dob_object;", "  struct DOB_OBJECT* dob_object;")
        faults = self.context_faults()
        self.assertEqual(1, len(faults), faults)
        self.assertIn("UNTYPED_CONTEXT_FIELDS names dob_object", faults[0])

    def test_a_record_the_check_cannot_find_fails(self):
        self.plant_field("struct obThis {", "struct obThat {")
        self.assertIn("no definition of struct obThis", "\n".join(self.context_faults()))

if __name__ == "__main__":
    unittest.main()
