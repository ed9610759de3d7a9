#!/usr/bin/env python3
"""Tests of the table generator: the project's definitions generate, a
changed definition changes every output of its kind, and faulty
definitions are refused with their line, writing nothing."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import attrmaps  # noqa: E402
import ctlclasses  # noqa: E402
import fontalias  # noqa: E402
import opcodes  # noqa: E402
import sysbind  # noqa: E402
import syscolors  # noqa: E402
import sysevents  # noqa: E402
import stockpics  # noqa: E402
import toolbarpics  # noqa: E402
import sysmetrics  # noqa: E402
import winmsgs  # noqa: E402
import dbrequests  # noqa: E402
import rzkeywords  # noqa: E402
import rzopcodes  # noqa: E402
import rzimports  # noqa: E402
import rzmsgs  # noqa: E402
import imglayouts  # noqa: E402
import graphtypes  # noqa: E402
import graphnames  # noqa: E402
import dkvcodes  # noqa: E402

DEFINITIONS = {
    "opcodes": os.path.join(ROOT, "runtime", "core", "instructions", "opcodes.table"),
    "sysevents": os.path.join(ROOT, "runtime", "core", "sysevents", "sysevents.table"),
    "winmsgs": os.path.join(ROOT, "platform", "user", "messages.table"),
    "dbrequests": os.path.join(ROOT, "runtime", "dbi", "dbrequests.table"),
    "sysmetrics": os.path.join(ROOT, "platform", "user", "metrics.table"),
    "syscolors": os.path.join(ROOT, "platform", "gdi", "syscolors.table"),
    "sysbind": os.path.join(ROOT, "runtime", "sysbind", "sysbind.table"),
    "fontalias": os.path.join(ROOT, "platform", "gdi", "fontalias.table"),
    "ctlclasses": os.path.join(ROOT, "runtime", "shell", "objcontrols", "ctlclasses.table"),
    "stockpics": os.path.join(ROOT, "runtime", "shell", "piccache", "stockpics.table"),
    "attrmaps": os.path.join(ROOT, "runtime", "shell", "attributes", "attrmaps.table"),
    "toolbarpics": os.path.join(ROOT, "runtime", "shell", "toolbars", "toolbar.table"),
    "rzkeywords": os.path.join(ROOT, "engine", "core", "keywords", "keywords.table"),
    "rzopcodes": os.path.join(ROOT, "engine", "core", "exprtree", "opcodes.table"),
    "rzimports": os.path.join(ROOT, "engine", "kvrze70j.exports"),
    "rzmsgs": os.path.join(ROOT, "engine", "present", "control", "messages.table"),
    "imglayouts": os.path.join(ROOT, "engine", "persist", "image", "layouts.table"),
    "graphtypes": os.path.join(ROOT, "engine", "graph", "model", "graphtypes.table"),
    "graphnames": os.path.join(ROOT, "engine", "graph", "model", "textnames.table"),
    "dkvcodes": os.path.join(ROOT, "runtime", "dob", "session", "dkvcodes.table"),
}
MODULES = {"opcodes": opcodes, "sysevents": sysevents, "winmsgs": winmsgs, "dbrequests": dbrequests, "sysmetrics": sysmetrics, "syscolors": syscolors, "sysbind": sysbind,
           "fontalias": fontalias, "ctlclasses": ctlclasses, "stockpics": stockpics, "attrmaps": attrmaps,
           "toolbarpics": toolbarpics, "rzkeywords": rzkeywords, "rzopcodes": rzopcodes,
           "rzimports": rzimports, "rzmsgs": rzmsgs, "imglayouts": imglayouts,
           "graphtypes": graphtypes, "graphnames": graphnames, "dkvcodes": dkvcodes}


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

    def sysbind_types(self, name, text):
        """The types file the sysbind kind writes from the declarations,
        read in a folder of their own (no record of inferences beside)."""
        definition = os.path.join(tempfile.mkdtemp(dir=self.dir.name), name + ".table")
        with open(definition, "w", encoding="utf-8") as f:
            f.write(text)
        code, err, texts = run("sysbind", definition, self.out(name))
        self.assertEqual(code, 0, err)
        return texts["sysbind_types.cpp"]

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
                if body and body[0] not in ("type", "rzcode", "rzalways"):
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
        images = generated["imglayouts"]["imglayout_rows.cpp"]
        self.assertIn('{"instance", KRZ_SIZE_FIXED, 0, 0, 914, 0, k_instance,', images)
        self.assertIn('{"group", KRZ_SIZE_COUNTED, 1, 30, 40, 4, k_group,', images)
        self.assertIn('{"object 9", KRZ_SIZE_FIXED, 0, 0, 1176, 0, k_object_9,', images)
        opcode = generated["opcodes"]
        self.assertTrue("SM_MAX_ANY = 484," in opcode["smopcode_enum.h"])
        self.assertTrue('{0, -1, "SM_DBSTART", sm_dbstart},' in opcode["opcode_rows.cpp"])
        # A family not built yet stops with the internal error.
        small = self.head("opcodes", 5) + "5     SM_PENDING_ONE                       0     0      -\n"
        code, err, pending = run("opcodes", self.write("pending.table", small), self.out("pending"))
        self.assertEqual(code, 0, err)
        self.assertIn('{0, 0, "SM_PENDING_ONE", sm_never_emitted},  // family not built yet', pending["opcode_rows.cpp"])
        self.assertEqual(opcode["smopcode_handlers.h"].count("SM_HANDLER(sm_never_emitted);"), 1)
        self.assertTrue("X(SM_EVENTCALL, \"Ew-ww\", 5)" in opcode["opcode_asm.h"])
        messages = generated["winmsgs"]
        self.assertIn("#define WM_PAINT 0x000F\n", messages["winmsg_codes.h"])
        # A code of two names is printed by its first.
        self.assertIn('{0x0100, "WM_KEYDOWN"},', messages["winmsg_names.cpp"])
        self.assertNotIn('"WM_KEYFIRST"', messages["winmsg_names.cpp"])
        requests = generated["dbrequests"]
        self.assertIn("  DBI_REQ_PREPARE = 21,\n", requests["dbi_request_codes.h"])
        self.assertIn('{88, "RUNTIME_EXECUTE", {{483, 1}, {447, 0}, {419, 1}, {0, 0}, {0, 0}, {0, 0}}},',
                      requests["dbi_request_names.cpp"])
        metrics = generated["sysmetrics"]
        self.assertIn("#define SM_CXSIZEFRAME 32\n", metrics["sysmetric_codes.h"])
        self.assertIn("#define SPI_GETWORKAREA 0x0030\n", metrics["sysmetric_codes.h"])
        self.assertIn("    16,  /* 2 */", metrics["sysmetric_values.cpp"])
        self.assertIn("{0x0030, kWmSettingRect, {0, 0, 1024, 768}},", metrics["sysmetric_values.cpp"])
        colours = generated["syscolors"]
        self.assertIn("RGB(192, 192, 192),  // COLOR_BTNFACE", colours["syscolor_rows.cpp"])
        self.assertIn("static_assert(COLOR_BTNFACE == 15,", colours["syscolor_rows.cpp"])
        self.assertIn("#define KV_SYSCOLOR_COUNT 25", colours["syscolor_count.h"])
        aliases = generated["fontalias"]["fontalias_rows.cpp"]
        # Faces in code page 932, in octal so that no escape runs into the next byte.
        self.assertIn('{"\\202l\\202r \\203S\\203V\\203b\\203N", "IPAGothic", SHIFTJIS_CHARSET, '
                      'FIXED_PITCH | FF_MODERN, true, nullptr, 0},', aliases)
        self.assertIn('{"Times New Roman", "Liberation Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN, true, nullptr, 0},',
                      aliases)
        self.assertIn('{"", "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS, false, nullptr, 0},', aliases)
        # A symbol face with the characters its codes draw.
        self.assertRegex(aliases, r'static const FontSymbol (kSymbols\d+)\[\] = \{\{0xFC, 0x2714\}\};')
        self.assertRegex(aliases, r'\{"Wingdings", "DejaVu Sans", SYMBOL_CHARSET, VARIABLE_PITCH \| FF_DONTCARE, false, '
                                  r'kSymbols\d+, 1\},')
        pictures = generated["stockpics"]["stockpics_rows.cpp"]
        self.assertIn('kFnStockBitmaps[] = {\n    {"NotFound!", 2568},', pictures)
        self.assertIn("kFnStockBitmapsCount = 431;", pictures)
        self.assertIn('{"HyperLink!", 301},', pictures)
        self.assertIn("kFnStockCursorsCount = 15;", pictures)
        toolbar = generated["toolbarpics"]["toolbarpics_map.cpp"]
        self.assertIn("kFnToolStockMap[] = {\n    {720, 1450},\n    {722, 1450},", toolbar)
        self.assertIn("    {800, 1392},\n};", toolbar)
        self.assertIn("kFnToolStockMapCount = 67;", toolbar)
        summary = generated["sysbind"]["sysbind_tables.txt"]
        self.assertIn("group _typedef getVtableInfo__typedef 136 ", summary)
        self.assertIn("class 16517 rzobject 26:late:kvrze70j.dll:rzDestroyObjectStorage 21:", summary)
        controls = generated["ctlclasses"]
        self.assertIn("  FNF_CHECKBOX_CHECKED = 25,\n", controls["fnctl_fields.h"])
        self.assertIn("  FNF_DRAGOBJECT_X = 3,\n", controls["fnctl_fields.h"])
        self.assertIn("  FN_KIND_PROGRESS = 14,\n", controls["fnctl_fields.h"])
        self.assertIn('{16515u, "checkbox", "button", 1u, FN_SLOT_BUTTON, FN_CTLRES_BRUSH | FN_CTLRES_FONT | '
                      'FN_CTLCOLOR_ANSWERS, rd_checkbox},', controls["fnctl_classes.cpp"])
        self.assertIn('{16536u, "omcontrol", nullptr, 0u, FN_SLOT_NONE, 0, nullptr},', controls["fnctl_classes.cpp"])
        maps = generated["attrmaps"]["fnattr_maps.cpp"]
        # A check box's check rows and, between them, rows of its extend block.
        self.assertIn("    {25u, FN_ATTR_CHECK, {0, 0, 0}},\n    {26u, FN_ATTR_REBUILD, {0, 0, 0}},\n"
                      "    {27u, FN_ATTR_REBUILD, {0, 0, 0}},\n    {28u, FN_ATTR_CHECK, {1, 0, 0}},", maps)
        self.assertIn("{16520u, FN_ATTRKIND_CONTROL, k_dropdownlistbox, ", maps)
        ids = generated["sysbind"]["kvsysclass.h"]
        self.assertIn("#define KV_SYSCLASS_WINDOW 16496u\n", ids)
        self.assertIn("#define KV_SYSENUM_OBJECT 16443u\n", ids)
        slots = generated["sysbind"]["kvsysslots.h"]
        for line in ("#define KV_SYSSLOT_APPLICATION_OPEN 21u\n", "#define KV_SYSSLOT_KORVOBJECT_POSTEVENT_1 3u\n",
                     "#define KV_SYSFIELD_GRAPHICOBJECT_VISIBLE 2u\n", "#define KV_SYSFIELDS_APPLICATION 10u\n"):
            self.assertIn(line, slots)
        keywords = generated["rzkeywords"]
        self.assertIn("  RZ_KW_HEAD_UNITS = 8,\n", keywords["rzkeyword_tables.h"])
        self.assertIn("  RZ_KW_ENTRY_OVAL = 9,\n", keywords["rzkeyword_tables.h"])
        self.assertIn("extern const RZ_KEYWORD rzEntryKeywords[29];", keywords["rzkeyword_tables.h"])
        self.assertIn('    {"GRID.COLOR", RZ_KW_HEAD_GRID_COLOR, 0},', keywords["rzkeyword_tables.cpp"])
        families = generated["rzimports"]["rzimport_families.h"]
        self.assertIn('    {"dbf", dbf_import_begin, dbf_import_get_item, dbf_import_next_row, dbf_import_end},\n'
                      '    {"txt", txt_import_begin,', families)
        exprs = generated["rzopcodes"]
        self.assertIn("  RZX_STRCOL_EQ_CONST = 271,\n", exprs["rzopcode_table.h"])
        self.assertIn("  RZ_NODE_SIZE_CASE_NUM = 16,\n", exprs["rzopcode_table.h"])
        self.assertNotIn("RZ_NODE_SIZE_PERCENT", exprs["rzopcode_table.h"])
        self.assertIn("extern const RZ_NAME_TOKEN rzFunctionNames[114];", exprs["rzopcode_table.h"])
        self.assertIn("extern const RZ_NAME_TOKEN rzOperatorNames[17];", exprs["rzopcode_table.h"])
        # The variable CASE form: its array of WHEN list and THEN result pairs.
        self.assertIn('    {"CASE_NUM", 16, 8, 1, RZ_EXPR_FAMILY_CASE, 5, {0, 0}, {{RZ_OPERAND_NODE, 4, 0, 0}, '
                      '{RZ_OPERAND_NODE, 8, 0, 0}, {RZ_OPERAND_U16, 12, 0, 0}, {RZ_OPERAND_U16, 14, 0, 0}, '
                      '{RZ_OPERAND_NODES, 16, 12, 2}}},', exprs["rzopcode_table.cpp"])
        events = generated["sysevents"]["kvsysevents.h"]
        self.assertIn("#define KV_SYSEVT_CONSTRUCTOR 76u\n", events)
        self.assertIn("#define KV_SYSEVT_DESTRUCTOR 168u\n", events)
        notify = generated["sysevents"]["kvrznotify.h"]
        self.assertIn("#define RZ_NOTIFY_ROWCHANGING 0x0802\n", notify)
        self.assertIn("#define RZ_NOTIFY_SYSKEY 0x0912\n", notify)
        self.assertIn("#define RZ_EVENT_B_ROWCHANGE 0x80000000u\n", notify)
        self.assertIn("#define RZ_EVENT_A_ALWAYS 0x80000080u\n", notify)
        self.assertIn("    case 0x0501: *bit = 0x00010000u; return 0;\n", notify)
        self.assertNotIn("case 0x0900:", notify)  # tabout has no bit: never gated
        # processenter's bit is set always, and gates its code all the same.
        self.assertIn("#define RZ_EVENT_A_PROCESSENTER 0x00000080u\n", notify)
        self.assertIn("    case 0x0904: *bit = 0x00000080u; return 0;\n", notify)
        self.assertNotIn("/* kvm_rznprocessenter */", notify)

    def test_a_changed_definition_changes_every_output(self):
        changes = {
            "opcodes": "10    SM_NEW_ONE     1     1      sm_new_one     hot=kNewOne asm=v\n",
            "sysevents": "10   kvm_rznnewone    flag:boolean:ref  cmd=2:0x0999 rzbit=B:0x00000001\n",
            "winmsgs": "0x0500 WM_NEWONE\n",
            "dbrequests": "400  DBI_REQ_NEW_ONE 447\n",
            "sysmetrics": "metric 90 SM_NEWONE 5\n",
            "syscolors": "10   COLOR_NEWONE     1 2 3\n",
            "fontalias": "New Face -> Some Family charset=0 pitch=fixed class=modern\n",
            "rzkeywords": "NEWONE 99\n",
            "graphtypes": "10   column   0 1 1   20 -20 2 1.0\n",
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
        colour_rows = "0 COLOR_A 0 0 0\n1 COLOR_B 255 255 255\n"
        alias_rows = "Arial -> Liberation Sans charset=0 pitch=variable class=swiss\nB -> C charset=0 pitch=fixed class=modern\n"
        picture_rows = "bitmap A! 1010\nicon B! 32512\n"
        keyword_rows = "table rzOneKeywords ONE\nA 0\nB.C 1\n"
        expr_rows = "0 A compare 12 3 N4,N8\n1 - unassigned - 8 -\noperator + A\nfunction F A\n"
        import_rows = "rzA\nab_import_begin\nab_import_end\nab_import_get_item\nab_import_next_row\n"
        image_rows = "record instance 16\n  R.band@0 i16@4\nrecord band 8\n  i32@0\n"
        cases = [
            ("imglayouts", image_rows.replace("R.band@0", "R.nope@0"), 2, "no such record"),
            ("imglayouts", image_rows + "record list 4+4n\n  E@4*n\n", 5, "field marked :n"),
            ("imglayouts", image_rows.replace("i16@4", "i16@3..6"), 2, "does not step"),
            ("imglayouts", image_rows.replace("i16@4", "i32@2"), 2, "overlaps"),
            ("imglayouts", image_rows.replace("i32@0", "i32@6"), 4, "leaves the record"),
            ("imglayouts", image_rows + "record band 4\n", 5, "again"),
            ("imglayouts", image_rows + "op 300 E@4\n", 5, "outside 0 to 271"),
            ("imglayouts", image_rows + "  40@nope\n", 5, "no block"),
            ("imglayouts", image_rows + "  E@8 when=4\n", 5, "<offset>:<value>"),
            ("rzimports", import_rows.replace("ab_import_end\n", ""), 2, "lacks ab_import_end"),
            ("rzimports", import_rows + "Ab_import_end\n", 6, "a-z and 0-9"),
            ("rzimports", import_rows + "ab_import_close\n", 6, "expected"),
            ("rzopcodes", expr_rows + "3 B leaf 4 1 -\n", 5, "out of order"),
            ("rzopcodes", expr_rows.replace("N4,N8", "N4,N10"), 1, "beyond the node size"),
            ("rzopcodes", expr_rows.replace("N4,N8", "N4,W6"), 1, "overlap"),
            ("rzopcodes", expr_rows.replace("N4,N8", "N2"), 1, "start at +4"),
            ("rzopcodes", expr_rows.replace("compare", "shape"), 1, "family"),
            ("rzopcodes", expr_rows.replace("12 3", "12 2"), 1, "result"),
            ("rzopcodes", expr_rows + "2 A leaf 4 1 -\n", 5, "again"),
            ("rzopcodes", expr_rows + "2 - leaf 4 1 -\n", 5, "unassigned"),
            ("rzopcodes", expr_rows + "2 B never 4 1 -\n", 5, "size '-'"),
            ("rzopcodes", expr_rows + "2 B list 12+4n 1 T4,W8,A12/6\n", 5, "no u16 field"),
            ("rzopcodes", expr_rows + "2 B list 12+4n 1 T4,W8\n", 5, "one operand array"),
            ("rzopcodes", expr_rows + "2 B list 12+4n 1 T4,W8,A12/8x2\n", 5, "take 8 bytes"),
            ("rzopcodes", expr_rows + "2 B list 12 1 T4,W8,A12/8\n", 5, "<base>+<k>n"),
            ("rzopcodes", expr_rows + "function f A\n", 5, "again"),
            ("rzopcodes", expr_rows + "function G C\n", 5, "names no opcode"),
            ("rzkeywords", keyword_rows + "A 2\n", 4, "again"),
            ("rzkeywords", keyword_rows + "B_C 2\n", 4, "enum name 'RZ_KW_ONE_B_C' again"),
            ("rzkeywords", keyword_rows + "d 2\n", 4, "capitals"),
            ("rzkeywords", keyword_rows + "D-E 2\n", 4, "capitals"),
            ("rzkeywords", keyword_rows + "D 65535\n", 4, "0 to 65534"),
            ("rzkeywords", keyword_rows + "D x\n", 4, "decimal"),
            ("rzkeywords", keyword_rows + "D\n", 4, "<KEYWORD> <id>"),
            ("rzkeywords", keyword_rows + "D 2 listed=yes\n", 4, "listed=yes"),
            ("rzkeywords", keyword_rows + "D 2 hidden=yes\n", 4, "unknown flag"),
            ("rzkeywords", "A 0\n", 1, "before the first table"),
            ("rzkeywords", keyword_rows + "table rzTwoKeywords ONE\nA 0\n", 4, "again"),
            ("rzkeywords", keyword_rows + "table rzOneKeywords TWO\nA 0\n", 4, "again"),
            ("rzkeywords", keyword_rows + "table rzTwoKeywords TWO\n", 4, "no entries"),
            ("rzkeywords", keyword_rows + "table two TWO\nA 0\n", 4, "rz<Name>Keywords"),
            ("rzkeywords", keyword_rows + "table rzTwoKeywords\nA 0\n", 4, "<variable> <tag>"),
            ("stockpics", picture_rows + "bitmap C! 1010\n", 3, "again"),
            ("stockpics", picture_rows + "bitmap a! 1012\n", 3, "again"),
            ("stockpics", picture_rows + "bitmap C! 2886\n", 3, "1010 to 2884"),
            ("stockpics", picture_rows + "icon C 1000\n", 3, "ending in '!'"),
            ("stockpics", picture_rows + "picture C! 1000\n", 3, "kind 'picture'"),
            ("stockpics", picture_rows + "special icon 32513\n", 3, "not system id"),
            ("stockpics", picture_rows + "cursor C!\n", 3, "expected"),
            ("toolbarpics", "pattern 102 halftone\nmap 720 1450\nmap 720 1420\n", 3, "again"),
            ("toolbarpics", "pattern 102 halftone\npattern 102 dither\n", 2, "again"),
            ("toolbarpics", "pattern 102 plaid\n", 1, "look 'plaid'"),
            ("toolbarpics", "map 720 70000\n", 1, "1 to 65535"),
            ("toolbarpics", "map 720\n", 1, "expected"),
            ("opcodes", "0 SM_A 0 0 sm_a\n2 SM_B 0 0 sm_b\n", 2, "out of order"),
            ("opcodes", opcode_rows + "2 SM_A 0 0 sm_c\n", 3, "again"),
            ("opcodes", opcode_rows + "2 SM_C 0 many sm_c\n", 3, "stack effect"),
            ("opcodes", opcode_rows + "2 SM_C 6 0 sm_c\n", 3, "operand words"),
            ("opcodes", opcode_rows + "2 SM_C 0 0 sm_c fast=yes\n", 3, "unknown flag"),
            ("opcodes", opcode_rows + "2 SM_C 0 0\n", 3, "fields"),
            ("opcodes", opcode_rows + "2 sm_c 0 0 sm_c\n", 3, "capitals"),
            ("sysevents", event_rows + "2 KVM_A\n", 4, "again"),
            ("sysevents", event_rows + "2 kvm_c y:short\n", 4, "not declared"),
            ("sysevents", event_rows + "2 kvm_rznc rzbit=A:0x10\n", 4, "without a cmd=2 code"),
            ("sysevents", event_rows + "2 kvm_rznc cmd=2:0x300 rzbit=A:0x30\n", 4, "one bit"),
            ("sysevents", "rzalways A 0x80\n" + event_rows + "2 kvm_rznc cmd=2:0x300 rzbit=A:0x80\n", 5, "set always"),
            ("sysevents", "rzalways A 0x80\n" + event_rows + "2 kvm_rznc cmd=2:0x300 rzalways=A:0x40\n", 5, "no bit of"),
            ("sysevents", event_rows + "2 kvm_rznc cmd=2:0x300\nrzcode other 0x300\n", 5, "again"),
            ("sysevents", event_rows + "2 kvm_c y:long:out\n", 4, "expected"),
            ("sysevents", event_rows + "3 kvm_c\n", 4, "out of order"),
            ("sysevents", "type long 2\n0 kvm_a msg=0x10\n1 kvm_b msg=16\n", 3, "again"),
            ("sysevents", event_rows + "2 kvm_c msg=0x400\n", 4, "below 0x400"),
            ("sysevents", event_rows + "2 kvm_c kind=47\n", 4, "0 to 46"),
            ("sysevents", event_rows + "2 kvm_c user=menu:0x400\n", 4, "expected"),
            ("sysevents", event_rows + "2 kvm_c cmd=15:0\n", 4, "expected"),
            ("sysevents", event_rows + "2 kvm_c cmd=3:40000\n", 4, "out of range"),
            ("sysevents", "type long 2\n0 kvm_a notify=12:-2\n1 kvm_b notify=12:-2\n", 3, "again"),
            ("winmsgs", "0x0002 WM_B\n0x0001 WM_A\n", 2, "out of order"),
            ("dbrequests", "2 DBI_REQ_B\n1 DBI_REQ_A\n", 2, "out of order"),
            ("dbrequests", "1 DBI_REQ_A\n2 DBI_REQ_A\n", 2, "again"),
            ("dbrequests", "1 DBI_REQ_A\n2 DBI_REQ_B 448\n", 2, "offsets"),
            ("dbrequests", "1 DBI_REQ_A\n2 DBI_REQ_B 419x\n", 2, "offsets"),
            ("dbrequests", "1 DBI_REQ_A\n2 DBI_REQ_B 419 443 447 451 455 459 463\n", 2, "at most 6"),
            ("dbrequests", "1 DBI_REQ_A\n2 REQ_B\n", 2, "DBI_REQ_"),
            ("dbrequests", "1 DBI_REQ_A\nx DBI_REQ_B\n", 2, "decimal"),
            ("winmsgs", "0x0001 WM_A\n0x0002 WM_A\n", 2, "again"),
            ("winmsgs", "0x0001 WM_A\n0x10000 WM_B\n", 2, "outside"),
            ("winmsgs", "0x0001 WM_A\n0x0002 wm_b\n", 2, "capitals"),
            ("winmsgs", "0x0001 WM_A\n0x0002\n", 2, "expected"),
            ("sysmetrics", "metric 0 SM_A 1\nmetric 0 SM_B 2\n", 2, "the index 0 has 1"),
            ("sysmetrics", "metric 1 SM_A 1\nmetric 0 SM_B 2\n", 2, "out of order"),
            ("sysmetrics", "metric 0 SM_A 1\nsetting 0x30 SPI_GETX rect 1 2\n", 2, "takes 4"),
            ("sysmetrics", "metric 0 SM_A 1\nsetting 0x30 SPI_SETX uint 1\n", 2, "SPI_GET"),
            ("sysmetrics", "metric 0 SM_A 1\nvalue 0 SM_B 1\n", 2, "metric or setting"),
            ("syscolors", colour_rows + "2 COLOR_A 1 2 3\n", 3, "again"),
            ("syscolors", colour_rows + "2 COLOR_C 1 2 256\n", 3, "0 to 255"),
            ("syscolors", colour_rows + "2 COLOR_C 1 2\n", 3, "expected"),
            ("syscolors", colour_rows + "2 color_c 1 2 3\n", 3, "capitals"),
            ("fontalias", alias_rows + "ARIAL -> Other charset=0 pitch=fixed class=modern\n", 3, "again"),
            ("fontalias", alias_rows + "Face Other charset=0 pitch=fixed class=modern\n", 3, "-> <family>"),
            ("fontalias", alias_rows + "A -> B -> C charset=0 pitch=fixed class=modern\n", 3, "-> <family>"),
            ("fontalias", alias_rows + "Face -> Other charset=1 pitch=fixed class=modern\n", 3, "charset=1"),
            ("fontalias", alias_rows + "Face -> Other charset=0 pitch=wide class=modern\n", 3, "pitch=wide"),
            ("fontalias", alias_rows + "Face -> Other charset=0 pitch=fixed\n", 3, "class=None"),
            ("fontalias", alias_rows + "Face -> Other charset=0 pitch=fixed class=modern size=9\n", 3, "unknown flag"),
            ("fontalias", alias_rows + "Face -> Other charset=0 pitch=fixed class=modern listed=yes\n", 3, "listed=yes"),
            ("fontalias", alias_rows + "- -> Other charset=0 pitch=fixed class=modern\n", 3, "listed=no expected"),
            ("fontalias", alias_rows + "\u00c5\u0101 -> Other charset=0 pitch=fixed class=modern\n", 3, "code page 932"),
            ("fontalias", alias_rows + "A Face Name Much Longer Than A LOGFONT -> X charset=0 pitch=fixed class=modern\n",
             3, "31 bytes"),
            ("fontalias", alias_rows + "\uff2d -> \u00c9cole charset=128 pitch=fixed class=modern\n", 3, "ASCII"),
            ("fontalias", alias_rows + "Face -> Other charset=0 pitch=fixed class=modern symbols=FC:2714\n", 3,
             "charset=2"),
            ("fontalias", alias_rows + "Face -> Other charset=2 pitch=fixed class=modern symbols=FC\n", 3, "pairs"),
            ("fontalias", alias_rows + "Face -> Other charset=2 pitch=fixed class=modern symbols=10:41\n", 3,
             "from 20 to FF"),
            ("fontalias", alias_rows + "Face -> Other charset=2 pitch=fixed class=modern symbols=FC:1,FC:2\n", 3,
             "twice"),
        ]
        type_rows = "0 area 0 0 0 20 -20 2 1.0\n1 bar 0 0 0 20 -20 2 1.0\n"
        name_rows = "align 0 order=1\nrotate 0 0 upto=3599\n"
        cases += [
            ("graphtypes", type_rows + "3 bar 0 0 0 20 -20 2 1.0\n", 3, "out of order"),
            ("graphtypes", type_rows + "2 donut 0 0 0 20 -20 2 1.0\n", 3, "family"),
            ("graphtypes", type_rows + "2 bar 2 0 0 20 -20 2 1.0\n", 3, "0 or 1"),
            ("graphtypes", type_rows + "2 bar 1 0 0 91 -20 2 1.0\n", 3, "elevation 91 lies outside -90..90"),
            ("graphtypes", type_rows + "2 bar 1 0 0 20 -20 0 1.0\n", 3, "perspective 0 lies outside 1..100"),
            ("graphtypes", type_rows + "2 bar 1 0 0 20 -20 2 5.5\n", 3, "0.1 to 5.0"),
            ("graphtypes", type_rows + "2 line 1 0 0 20 -20 2 1.0\n", 3, "no plain type 11"),
            ("graphtypes", type_rows + "2 bar 1 0 0 20 -20 2\n", 3, "expected"),
            ("graphnames", name_rows + "align 2 order=2\n", 3, "out of order"),
            ("graphnames", name_rows + "rotate 1 3600 upto=3599\n", 3, "escapement 3600 lies outside"),
            ("graphnames", name_rows + "rotate 1 900\n", 3, "expected"),
            ("graphnames", name_rows + "turn 1 900\n", 3, "align, rotate or names"),
            ("graphnames", name_rows + "names Unit 2800 5 1\n", 3, "last code 1 lies outside 5..98"),
            ("graphnames", name_rows + "names Unit 2800 0 9\nnames Unit 2900 0 3\n", 4, "again"),
            ("graphnames", name_rows + "names 2800 0 9\n", 3, "expected"),
            ("graphnames", "align 0 order=1\nrotate 0 0 upto=0\nrotate 1 900 upto=1800\n", 3, "end at 3599"),
        ]
        for kind, text, line, words in cases:
            out = self.out("faulty")
            code, err, texts = run(kind, self.write("bad.table", text), out)
            self.assertEqual(code, 1, text)
            self.assertIn(f"bad.table:{line}:", err, text)
            self.assertIn(words, err, text)
            self.assertEqual(texts, {}, text)

    def test_private_messages_frame_by_their_words(self):
        code, err, texts = run("rzmsgs", DEFINITIONS["rzmsgs"], self.out("rzmsgs"))
        self.assertEqual(code, 0, err)
        codes, rows = texts["kvrzmsgs.h"], texts["rzmsg_framing.cpp"]
        for line in ("#define RZ_PM_REFRESH_EDIT 1302\n", "#define RZ_PM_PRINT 1303\n",
                     "#define RZ_PM_ROWFOCUSINDICATOR 1345\n", "#define RZ_PM_DROPDOWNHIDE 1346\n",
                     "#define RZ_PM_PRINTCANCEL 1351\n", "#define RZ_PM_SETNOTIFY 1363\n",
                     "#define RZ_PM_FIRST RZ_PM_REFRESH_EDIT\n", "#define RZ_PM_LAST RZ_PM_PRINTPROMPT\n"):
            self.assertIn(line, codes)
        # One row per message in number order, with the framing of the
        # messages the window procedure tells apart.
        self.assertEqual(rows.count("},  // 13"), 65)
        for line in ("{RZ_PMF_CROSSTAB0 | RZ_PMF_OWNER | RZ_PMF_NESTED, rzPmDeleteRow},  // 1307 DELETEROW",
                     "{RZ_PMF_OWNER | RZ_PMF_LEAVE | RZ_PMF_TEXT, rzPmReselectRow},  // 1342 RESELECTROW",
                     "{RZ_PMF_DEFAULT, nullptr},  // 1331 UNUSED_1331",
                     "{RZ_PMF_CROSSTAB0 | RZ_PMF_OWNER | RZ_PMF_PARENT, rzPmInsertRow},  // 1312 INSERTROW"):
            self.assertIn(line, rows)
        self.assertIn("LRESULT rzPmSetNotify(RZ_INSTANCE* instance, HWND window, WPARAM wparam, LPARAM lparam);",
                      texts["rzmsg_framing.h"])
        with open(DEFINITIONS["rzmsgs"], encoding="utf-8") as f:
            good = f.read()
        cases = [
            (good.replace("1303 PRINT ", "1304 PRINT "), "PRINT", "out of order: 1303 expected"),
            ("".join(line for line in good.splitlines(True) if not line.startswith("1366 ")), None, "end at 1365"),
            (good + "1367 EXTRA\n", "EXTRA", "beyond the last"),
            (good.replace("1329 RESET             owner nested", "1329 RESET owner forward"), "RESET",
             "unknown framing word 'forward'"),
            (good.replace("1320 ROWCOUNT          leave", "1320 ROWCOUNT nested leave"), "ROWCOUNT",
             "more than one"),
            (good.replace("1331 UNUSED_1331       default", "1331 UNUSED_1331 default serve=rzPmReset"),
             "UNUSED_1331", "serves nothing"),
            (good.replace("serve=rzPmGetRow", "serve=getRow"), "GETROW", "starting with rz"),
            (good.replace("1314 GETCOLUMN", "1314 GETROW"), "1314 GETROW", "again"),
            (good.replace("1330 SETTABORDER", "1330 SETTABORDER owner owner"), "SETTABORDER", "twice"),
        ]
        for text, marker, message in cases:
            with self.subTest(message=message):
                path = self.write("msgs.table", text)
                outdir = self.out("msgs-" + message.split()[0])
                code, err, texts = run("rzmsgs", path, outdir)
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                if marker:
                    line = next(i for i, l in enumerate(text.splitlines(), 1)
                                if not l.startswith("#") and re.search(rf"\b{marker}\b", l))
                    self.assertIn(f"msgs.table:{line}:", err)
                self.assertEqual(texts, {})

    def test_control_classes_take_their_fields_from_the_declarations(self):
        decl = ("group _typedef _typedef.grp\ntype 0 root class -\ntype 1 ctl class root\ntype 2 other class root\n"
                "field root 0 tag string\nfield ctl 1 text string\n")
        rows = "fields decl.table\nkind 1 BUTTON\nclass ctl button BUTTON rd_ctl res=font color=1 slot=button\n"
        self.write("decl.table", decl)
        code, err, before = run("ctlclasses", self.write("ctl.table", rows), self.out("before"))
        self.assertEqual(code, 0, err)
        self.assertIn("  FNF_CTL_TEXT = 1,\n", before["fnctl_fields.h"])
        self.assertIn("  FNF_ROOT_TAG = 0,\n", before["fnctl_fields.h"])
        self.assertIn('{16385u, "ctl", "button", 1u, FN_SLOT_BUTTON, FN_CTLRES_FONT | FN_CTLCOLOR_ANSWERS, rd_ctl},',
                      before["fnctl_classes.cpp"])
        self.assertIn("  FN_SLOT_BUTTON = 1,\n", before["fnctl_slots.h"])
        # A field declared more is an index more, from the declarations alone.
        self.write("decl.table", decl + "field ctl 2 extra boolean\n")
        code, err, after = run("ctlclasses", self.write("ctl.table", rows), self.out("after"))
        self.assertEqual(code, 0, err)
        self.assertIn("  FNF_CTL_EXTRA = 2,\n", after["fnctl_fields.h"])
        self.assertNotIn("FNF_CTL_EXTRA", before["fnctl_fields.h"])
        cases = [
            (rows + "kind 3 OTHER\n", 4, "out of order"),
            (rows + "class other - GONE rd_other\n", 4, "not declared"),
            (rows + "class nothing - - rd_other\n", 4, "no class of the system type group"),
            (rows + "class other - - rd_other res=cursor\n", 4, "res=cursor"),
            (rows + "class ctl - - rd_other\n", 4, "again"),
            (rows + "class other - - rd_other color=yes\n", 4, "color=1"),
            ("kind 1 BUTTON\n", 1, "no fields row"),
            ("class ctl button - rd_ctl\n", 1, "fields row comes before"),
        ]
        for text, line, words in cases:
            code, err, texts = run("ctlclasses", self.write("bad.table", text), self.out("faulty"))
            self.assertEqual(code, 1, text)
            self.assertIn(words, err, text)
            if "no fields row" not in words:
                self.assertIn(f"bad.table:{line}:", err, text)
            self.assertEqual(texts, {}, text)

    def test_attribute_maps_name_fields_that_the_classes_have(self):
        decl = ("group _typedef _typedef.grp\ntype 0 root class -\ntype 1 ctl class root\ntype 2 sub class ctl\n"
                "field root 0 visible boolean\nfield ctl 1 x integer\nfield ctl 2 y integer\nfield sub 3 text string\n")
        self.write("decl.table", decl)
        self.write("ctl.table", "fields decl.table\nkind 1 BUTTON\nclass ctl button BUTTON rd_ctl\n"
                                "class sub button BUTTON rd_ctl\n")
        head = "classes ctl.table\napplier shown\napplier place\napplier text\ncommon all\nfield visible shown\n"
        rows = head + "map ctl control common=all\nfield x..y place x\nmap sub control first=ctl\nfield text text\n"
        code, err, texts = run("attrmaps", self.write("maps.table", rows), self.out("maps"))
        self.assertEqual(code, 0, err)
        maps = texts["fnattr_maps.cpp"]
        # The common row, the range with its first field as argument, and a
        # class that runs another's map before its own.
        self.assertIn("static const FN_ATTRROW k_ctl[] = {\n    {0u, FN_ATTR_SHOWN, {0, 0, 0}},\n"
                      "    {1u, FN_ATTR_PLACE, {1, 0, 0}},\n    {2u, FN_ATTR_PLACE, {1, 0, 0}},\n};", maps)
        self.assertIn("{16386u, FN_ATTRKIND_CONTROL, k_sub, 1u, k_ctl, 3u},", maps)
        self.assertIn("  FN_ATTR_TEXT = 3,\n", texts["fnattr_appliers.h"])
        # A block of its own adds rows to a class mapped above.
        code, err, texts = run("attrmaps", self.write("more.table", rows + "extend sub\nfield visible place\n"),
                               self.out("more"))
        self.assertEqual(code, 0, err)
        self.assertIn("static const FN_ATTRROW k_sub[] = {\n    {0u, FN_ATTR_PLACE, {0, 0, 0}},\n"
                      "    {3u, FN_ATTR_TEXT, {0, 0, 0}},\n};", texts["fnattr_maps.cpp"])
        # A system class outside the control class table with a handler of
        # its own.
        code, err, texts = run("attrmaps", self.write("maps.table", rows + "map root object\n"), self.out("maps"))
        self.assertEqual(code, 0, err)
        self.assertIn("{16384u, FN_ATTRKIND_OBJECT, nullptr, 0u, nullptr, 0u},  // root", texts["fnattr_maps.cpp"])
        cases = [
            (rows + "extend none\n", 11, "extend none"),
            (rows + "extend sub\nfield text place\n", 12, "mapped twice"),
            (rows + "field tag text\n", 11, "has no field 'tag'"),
            (rows + "field text missing\n", 11, "not declared"),
            (rows + "field text place\n", 11, "mapped twice"),
            (head + "map ctl control\nfield text text\n", 8, "has no field 'text'"),
            (head + "map ctl control\nfield y..x place\n", 8, "runs backwards"),
            (head + "map sub control as=ctl\n", 7, "as=ctl"),
            (head + "map ctl window\n", 7, "map <class>"),
            (head + "map other control\n", 7, "not in the control class table"),
            (head + "map other object\n", 7, "not in the control class table"),
            (head + "map root object\nfield visible shown\n", 8, "has no field 'visible'"),
            (head + "map ctl control common=none\n", 7, "common=none"),
            ("applier shown\n", 1, "no classes row"),
        ]
        for text, line, words in cases:
            code, err, texts = run("attrmaps", self.write("bad.table", text), self.out("faulty"))
            self.assertEqual(code, 1, text)
            self.assertIn(words, err, text)
            if "no classes row" not in words:
                self.assertIn(f"bad.table:{line}:", err, text)
            self.assertEqual(texts, {}, text)

    def test_faulty_declarations_are_refused_with_their_line(self):
        head = "group _typedef _typedef.grp\ntype 0 root class -\ntype 1 state enum\n"

        cases = [
            ("group other x.grp\n", "", 1, "must begin with its name"),
            ("group _typedef _typedef.pbg\n", "", 1, "system class group's entry"),
            (head + "type 1 again class root\n", "", 4, "out of order"),
            (head + "type 2 root class -\n", "", 4, "again"),
            (head + "type 2 leaf class later\n", "", 4, "not a class declared before"),
            (head + "type 2 leaf class\n", "", 4, "ancestor"),
            (head + "type 2 leaf widget root\n", "", 4, "'class' or 'enum'"),
            (head + "value state 0 on\nvalue state 0 off\n", "", 5, "again"),
            (head + "value root 0 on\n", "", 4, "no enumeration"),
            (head + "type 2 object enum\nvalue object 0 root\ntype 3 leaf class root\n", "", 6, "no value 'leaf'"),
            (head + "type 2 object enum\nvalue object 0 root\ntype 3 ro_ot class root\n", "", 6,
             "that of 'root' already"),
            (head + "type 2 leaf class root object=1\n", "", 4, "object=- "),
            (head + "type 2 Root class root\n", "", 4, "KV_SYSCLASS_ROOT is that of 'root'"),
            (head + "type 2 object enum object=-\n", "", 4, "only a class takes object="),
            (head + "value state 40000 on\n", "", 4, "outside -32768..32767"),
            (head + "value state -32769 on\n", "", 4, "outside -32768..32767"),
            (head + "type 2 leaf class root flags=0x103\n", "", 4, "0x1 or 0x101 expected"),
            (head + "type 2 leaf enum flags=0x1\n", "", 4, "0x3 or 0x103 expected"),
            (head + "type 2 rec class root flags=0x101\ntype 3 leaf class rec flags=0x1\n", "", 5,
             "flags 0x1: 0x101 expected"),
            (head + "field root 1 tag string\n", "", 4, "0 expected"),
            (head + "type 2 leaf class ?\nfield leaf 0 tag string\n", "", 5, "not known yet"),
            (head + "field root 0 tag widget\n", "", 4, "no value type and no system type"),
            (head + "field root 0 tag later\ntype 2 later class root\n", "", 4, "declared before"),
            (head + "field root 0 tags string[3\n", "", 4, "<type>[<lower>:<upper>,...] expected"),
            (head + "field root 0 tags string[3]]\n", "", 4, "<type>[<lower>:<upper>,...] expected"),
            (head + "field root 0 tags string[x]\n", "", 4, "are not numbers"),
            (head + "field root 0 tags string[2,]\n", "", 4, "are not numbers"),
            (head + "field root 0 tags string[3:1]\n", "", 4, "not an ascending pair"),
            (head + "field root 0 tags string[0]\n", "", 4, "not an ascending pair"),
            (head + "field root 0 tags string[0:0x80000000]\n", "", 4, "not an ascending pair"),
            (head + "field root 0 tags string[65536,65536]\n", "", 4, "more than 32 bits count"),
            (head + "field root 0 tags long[] init=0\n", "", 4, "takes no initial value"),
            (head + "field root 0 tags long[4] init=0\n", "", 4, "takes no initial value"),
            (head + "field root 0 tag string init=x\n", "", 4, "only a number, a boolean"),
            (head + "field root 0 on boolean init=1\n", "", 4, "true or false expected"),
            (head + "field root 0 n long init=-1\n", "", 4, "outside 0..4294967295"),
            (head + "field root 0 h long words=0x50\n", "", 4, "<attributes>.<value flags> expected"),
            (head + "field root 0 h long words=0x50.x\n", "", 4, "field value flags 'x' is not a number"),
            (head + "field root 0 h long words=0x10000.0x5D00\n", "", 4, "outside 0..65535"),
            (head + "field root 0 h long words=0x50.0\n", "", 4, "field value flags 0 lies outside 1..65535"),
            (head + "field root 0 h long[] words=0x50.0x5D00\n", "", 4, "takes no field-record words"),
            (head + "function nobody 3 f -\n", "", 4, "no class declared before"),
            (head + "function root 3 f - bind=late:kvxyz.dll:F\n", "", 4, "none of"),
            (head + "function root 3 f - bind=call:F\n", "", 4, "expected"),
            (head + "function root 3 f - x:long:out\n", "", 4, "neither ref nor readonly"),
            (head + "function root 3 f - attr=local\n", "", 4, "attribute word 'local' is not a number"),
            (head + "function root 3 f - attr=0x10000\n", "", 4, "outside 0..65535"),
            (head + "function root 3 f -\nevent root 3 g user\n", "", 5, "slot 3 of 'root' again"),
            (head + "function root 3 f - init=1\n", "", 4, "takes no flag"),
            (head + "function root 3 f - inf=guess\n", "", 4, "not recorded in INFERRED.md"),
            (head + "event root 0 create kvm_nosuchevent\n", "", 4, "no system event"),
            (head + "function root 3 f - ... x:long\n", "", 4, "stands only last"),
            (head + "event root 0 create kvm_constructor x:long\n", "", 4, "not the row's"),
            (head + "function root 3 f - bind=kvvm:F\nfunction root 4 g - bind=pending:F\n", "", 5, "as kvvm"),
            (head + "type 2 leaf class root inf=guess\n", "## guess\n## other\n", 2, "no row uses it"),
            (head + "type 2 leaf class root inf=guess,other\n", "## guess\n", 4, "'other' is not recorded"),
            (head + "type 2 leaf class root inf=guess,other\n", "## guess\n## other\n## third\n", 3,
             "no row uses it"),
            ("type 0 root class -\n", "", 1, "must come first"),
            (head + "group g g.udo\nclass 1 leaf root\n", "", 5, "out of order: 0 expected"),
            (head + "group g g.udo\nclass 0 leaf root\n", "", 5, "is no class or reference of 'g'"),
            (head + "group g g.udo\nreference 0 nothing\n", "", 5, "no system class of that name"),
            (head + "group g g.udo\npseudo 0 _globsrc\n", "", 5, "only '_initsrc' expected"),
            (head + "group g g.udo\nreference 0 root\nreference 1 root\n", "", 6, "in the type table of 'g' already"),
            (head + "group g g.udo\npseudo 0 _initsrc\nshared 0 v _initsrc\n", "", 6, "is no class or reference"),
            (head + "group g g.udo\nreference 0 root\nshared 1 v root\n", "", 6, "out of order: 0 expected"),
            (head + "shared 0 v root\n", "", 4, "has no shared variables"),
            (head + "function root 3 f - bind=kvvm:F\npcode root 3 return 0, 0\n", "", 5, "bound to no compiled body"),
            (head + "pcode root 3 return 0, 0\n", "", 4, "bound to no compiled body"),
            (head + "function root 3 f - bind=body:f\npcode root 3\n", "", 5, "<instruction> expected"),
            (head + "function root 3 f any[]\n", "", 4, "holds no array form"),
        ]
        self.refused_declarations(cases)

    def refused_declarations(self, cases):
        """Each declaration text, with its record of inferences beside it when
        one is given, is refused naming the line and the words expected, and
        nothing is written."""
        for text, record, line, words in cases:
            out = self.out("faulty-sysbind")
            folder = tempfile.mkdtemp(dir=self.dir.name)
            definition = os.path.join(folder, "bad.table")
            with open(definition, "w", encoding="utf-8") as f:
                f.write(text)
            if record:
                with open(os.path.join(folder, "INFERRED.md"), "w", encoding="utf-8") as f:
                    f.write(record)
            code, err, texts = run("sysbind", definition, out)
            self.assertEqual(code, 1, text)
            where = "INFERRED.md" if "no row uses" in words else "bad.table"
            self.assertIn(f"{where}:{line}:", err, text)
            self.assertIn(words, err, text)
            self.assertEqual(texts, {}, text)

    def test_faulty_attributes_are_refused_with_their_line(self):
        head = "group _typedef _typedef.grp\ntype 0 root class -\ntype 1 state enum\n"

        def listed(whole="any", item="n:uint a:any[]", bound="long"):
            """An array attribute over routines at slots 3-5 of these shapes."""
            return (f"function root 3 w {whole}\nfunction root 4 i long {item}\nfunction root 5 b {bound}\n"
                    "attribute root a long[] whole=3 item=4 upper=5 lower=5\n")

        # The rows after the head, the line of the fault, and its words.
        cases = [
            ("attribute nobody a long get=3\n", 4, "no class declared before"),
            ("attribute root a long\n", 4, "set=<slot>, get=<slot> or both expected"),
            ("function root 3 f long\nattribute root a long get=3 whole=3\n", 5, "those serve an array"),
            ("function root 3 f long\nattribute root a long[] get=3\n", 5, "and no set= or get="),
            ("attribute root a long[3] whole=3 item=4 upper=5 lower=5\n", 4, "unbounded, long[]"),
            ("attribute root a widget get=3\n", 4, "no value type and no system type"),
            ("attribute root a long get=x\n", 4, "get slot 'x' is not a number"),
            ("field root 0 a long\nattribute root a long get=3\n", 5, "of 'root' has that name"),
            ("function root 3 f long\nattribute root a long get=3\nattribute root a long get=3\n", 6,
             "of 'root' has that name"),
            ("type 2 leaf class root\nfunction root 3 f long\nattribute root a long get=3\nfield leaf 0 a long\n", 6,
             "of 'leaf' has that name"),
            ("type 2 leaf class root\nfunction root 3 f long\nfunction leaf 19 g long\nattribute leaf a long get=19\n"
             "attribute root a long get=3\n", 8, "of 'leaf' has that name"),
            ("function root 3 f long\nattribute root a long get=4\n", 5, "get=4 is no function of 'root'"),
            ("event root 3 e user\nattribute root a long get=3\n", 5, "get=3 is no function of 'root'"),
            ("function root 3 f string\nattribute root a long get=3\n", 5,
             "a getter takes no argument and answers long"),
            ("function root 3 f - v:long:ref\nattribute root a long set=3\n", 5,
             "a setter takes one long by value"),
            ("function root 3 f long v:long\nattribute root a long set=3\n", 5,
             "a setter takes one long by value"),
            (listed(whole="long"), 7, "answers any, which holds the array"),
            (listed(item="n:uint"), 7, "the number of indices (a whole number) and their array"),
            (listed(item="n:string a:any[]"), 7, "item=4 (i): an item's routine takes the number of indices"),
            (listed(item="n:real a:any[]"), 7, "item=4 (i): an item's routine takes the number of indices"),
            (listed(bound="long d:string"), 7, "upper=5 (b): a bound's routine takes at most the dimension"),
            (listed(bound="long d:long:ref"), 7, "a whole number by value"),
            (listed(bound="long d:uint d2:uint"), 7, "a whole number by value"),
            (listed(bound="string"), 7, "upper=5 (b): a bound's routine"),
            ("type 2 leaf class ?\nfunction leaf 3 f long\nattribute leaf a long get=3\n", 6,
             "does not hold the prototype of 'f' at slot 3"),
            ("function root 3 f long ...\nattribute root a long get=3\n", 5, "a getter takes no argument"),
            ("group g g.udo\nreference 0 root\nclass 1 leaf root\nattribute leaf a long get=3\n", 7,
             "only a class of '_typedef'"),
        ]
        self.refused_declarations([(head + rows, "", line, words) for rows, line, words in cases])

    def test_faulty_copies_are_refused_with_their_line(self):
        head = ("group _typedef _typedef.grp\ntype 0 root class -\ntype 1 leaf class root\n"
                "function root 3 f long bind=kvvm:F\nfunction root 4 g - x:long\nevent root 5 e user\n"
                "function root 7 h long flags=0x0A00\n")
        # The rows after the head, the line of the fault, and its words.
        cases = [
            ("copy nobody 20 root 3 3\n", 8, "'nobody' is no class declared before"),
            ("copy leaf 20 nobody 3 3\n", 8, "'nobody' is no class declared before"),
            ("copy leaf 20 root 3\n", 8, "<from last slot> expected"),
            ("copy leaf 20 root 4 3\n", 8, "the run 4..3 of 'root' ends before it begins"),
            ("copy leaf x root 3 3\n", 8, "slot 'x' is not a number"),
            # A run with a gap, or with an event in it.
            ("copy leaf 20 root 6 7\n", 8, "slot 6 of 'root' holds no function"),
            ("copy leaf 20 root 4 5\n", 8, "slot 5 of 'root' holds no function"),
            # A run that only a later copy row makes.
            ("copy leaf 30 leaf 20 20\ncopy leaf 20 root 3 3\n", 8, "slot 20 of 'leaf' holds no function"),
            # A slot taken by a row before or after, or by another copy.
            ("function leaf 21 k -\ncopy leaf 20 root 3 4\n", 9, "slot 21 of 'leaf' again (line 8)"),
            ("copy leaf 20 root 3 4\nfunction leaf 20 k -\n", 8, "slot 20 of 'leaf' again (line 9)"),
            ("copy leaf 20 root 3 4\ncopy leaf 21 root 7 7\n", 9, "slot 21 of 'leaf' again (line 8)"),
            ("copy root 4 root 3 3\n", 8, "slot 4 of 'root' again"),
            # Targets outside the class's own slots.
            ("copy leaf 7 root 3 3\n", 8, "outside the own slots of 'leaf': its ancestors declare slots up to 7"),
            ("copy leaf 65534 root 3 4\n", 8, "slots 65534..65535 of 'leaf': above 65534"),
            # Flags that say what differs, and say it of the whole run.
            ("copy leaf 20 root 3 3 rebind=kvvm:F\n", 8, "<beginning of the run's bindings>-><its replacement>"),
            ("copy leaf 20 root 3 4 rebind=kvvm:->kvvm:G\n", 8, "the binding of 'g' at slot 4 of 'root' is none"),
            ("copy leaf 20 root 3 3 rebind=kvvm:->late:kvxyz.dll:\n", 8, "none of"),
            ("copy leaf 20 root 3 3 name=9\n", 8, "letters, digits and '_' expected"),
            ("copy leaf 20 root 3 3 flags=0\n", 8, "flags=- (the copies carry no flags word of the run) or nothing"),
            ("copy leaf 20 root 3 4 flags=-\n", 8, "flags=-: the run carries no flags word to leave out"),
            ("copy leaf 20 root 7 7 attr=-\n", 8, "attr=-: the run carries no attribute word to leave out"),
            ("copy leaf 20 root 3 3 lead=g\n", 8, "argument 'g': <name>:<type>[:ref|:readonly] expected"),
            ("copy leaf 20 root 3 3 lead=g:long:out\n", 8, "passing form 'out' is neither ref nor readonly"),
            ("copy leaf 20 root 3 3 lead=...\n", 8, "lead=...: a variable list stands only last"),
            ("copy leaf 20 root 3 3 bind=kvvm:G\n", 8, "a copy row takes no flag 'bind'"),
            ("copy leaf 20 root 3 3 inf=guess\n", 8, "not recorded in INFERRED.md"),
            # The copies' bindings are checked like every other.
            ("copy leaf 20 root 3 3 rebind=kvvm:->pending:\n", 8, "bound as pending, but as kvvm on line 4"),
            ("copy leaf 20 root 3 3\npcode leaf 20 return 0, 0\n", 9, "bound to no compiled body"),
        ]
        self.refused_declarations([(head + rows, "", line, words) for rows, line, words in cases])

    def test_copies_are_written_as_the_rows_they_stand_for(self):
        """A definition with copy rows writes every output as the one with
        the rows they stand for written out: the copies take the run's rows
        in order where the copy row stands, with the name's prefix, the
        rewritten binding and without the words left out, also from a run
        that earlier copies made."""
        head = ("group _typedef _typedef.grp\ntype 0 root class -\ntype 1 edit class root\ntype 2 grid class root\n"
                "function root 0 f long\n"
                "function edit 3 canundo boolean bind=kvvm:fnEDITCanUndo\n"
                "function edit 4 linelength long bind=kvvm:fnEDITLineLength\n"
                "function edit 5 paste long x:string:readonly flags=0x1A01 attr=2 bind=kvvm:fnEDITPaste\n"
                "function edit 6 undo integer attr=1 bind=kvvm:fnEDITUndo\n"
                "group side side.udo\nreference 0 grid\nclass 1 side_grid grid\n"
                "copy side_grid 30 edit 5 5\n")
        copies = ("function grid 3 reset integer bind=late:kvrze70j.dll:RZ_Reset\n"
                  "copy grid 4 edit 3 3 rebind=kvvm:fnEDIT->late:kvrze70j.dll:RZ_\n"
                  "copy grid 5 edit 5 6 rebind=kvvm:fnEDIT->late:kvrze70j.dll:RZ_ flags=- attr=-\n"
                  "function grid 7 sort integer bind=late:kvrze70j.dll:RZ_Sort\n"
                  "copy grid 8 grid 3 5 name=rz\n"
                  "copy grid 11 edit 5 6 lead=g:string rebind=kvvm:fnEDIT->late:kvrze70j.dll:RZ_ flags=- attr=-\n"
                  "copy root 1 edit 5 6 attr=-\n")
        rows = ("function grid 3 reset integer bind=late:kvrze70j.dll:RZ_Reset\n"
                "function grid 4 canundo boolean bind=late:kvrze70j.dll:RZ_CanUndo\n"
                "function grid 5 paste long x:string:readonly bind=late:kvrze70j.dll:RZ_Paste\n"
                "function grid 6 undo integer bind=late:kvrze70j.dll:RZ_Undo\n"
                "function grid 7 sort integer bind=late:kvrze70j.dll:RZ_Sort\n"
                "function grid 8 rzreset integer bind=late:kvrze70j.dll:RZ_Reset\n"
                "function grid 9 rzcanundo boolean bind=late:kvrze70j.dll:RZ_CanUndo\n"
                "function grid 10 rzpaste long x:string:readonly bind=late:kvrze70j.dll:RZ_Paste\n"
                "function grid 11 paste long g:string x:string:readonly bind=late:kvrze70j.dll:RZ_Paste\n"
                "function grid 12 undo integer g:string bind=late:kvrze70j.dll:RZ_Undo\n"
                "function root 1 paste long x:string:readonly flags=0x1A01 bind=kvvm:fnEDITPaste\n"
                "function root 2 undo integer bind=kvvm:fnEDITUndo\n")
        written = {}
        for name, text in (("copies", head.replace("group side", copies + "group side")),
                           ("rows", head.replace("group side", rows + "group side").replace(
                               "copy side_grid 30 edit 5 5\n",
                               "function side_grid 30 paste long x:string:readonly flags=0x1A01 attr=2 "
                               "bind=kvvm:fnEDITPaste\n"))):
            definition = os.path.join(tempfile.mkdtemp(dir=self.dir.name), "def.table")
            with open(definition, "w", encoding="utf-8") as f:
                f.write(text)
            code, err, texts = run("sysbind", definition, self.out(name))
            self.assertEqual(code, 0, err)
            # Each output but its first line, which names the definition.
            written[name] = {k: v.split("\n", 1)[1] for k, v in texts.items()}
        self.assertEqual(sorted(written["copies"]), sorted(sysbind.OUTPUTS))
        for output in sysbind.OUTPUTS:
            self.assertEqual(written["copies"][output], written["rows"][output], output)
        summary = written["copies"]["sysbind_tables.txt"]
        self.assertIn("class 16386 grid 3:late:kvrze70j.dll:RZ_Reset 4:late:kvrze70j.dll:RZ_CanUndo "
                      "5:late:kvrze70j.dll:RZ_Paste 6:late:kvrze70j.dll:RZ_Undo 7:late:kvrze70j.dll:RZ_Sort "
                      "8:late:kvrze70j.dll:RZ_Reset 9:late:kvrze70j.dll:RZ_CanUndo 10:late:kvrze70j.dll:RZ_Paste "
                      "11:late:kvrze70j.dll:RZ_Paste 12:late:kvrze70j.dll:RZ_Undo\n",
                      summary)
        self.assertIn("class 16384 root 1:kvvm:-:fnEDITPaste 2:kvvm:-:fnEDITUndo\n", summary)
        self.assertIn("class 32769 side_grid 30:kvvm:-:fnEDITPaste", summary)
        types = written["copies"]["sysbind_types.cpp"]
        # A flags word the copy keeps gives its prototype's access (1).
        self.assertIn('{"root", 1, "paste", 0, nullptr, "long", 1, sysbind_args_1, 5, 1, "kvvm70j.dll", '
                      '"fnEDITPaste", nullptr},', types)
        self.assertIn('{"grid", 10, "rzpaste", 0, nullptr, "long", 1,', types)
        # A leading argument stands before the run's own: paste and undo
        # with it are forms of their own beside those without it.
        self.assertRegex(types, r'sysbind_args_\d+\[\] = \{\{"g", "string", OB_PASS_VALUE, 0\}, '
                                r'\{"x", "string", OB_PASS_READONLY, 0\}\};')
        self.assertIn('{"grid", 11, "paste", 0, nullptr, "long", 2,', types)
        self.assertIn('{"grid", 12, "undo", 0, nullptr, "integer", 1,', types)

    def test_open_slots_of_a_run_hold_stand_ins_and_overrides_keep_their_slots(self):
        text = ("group _typedef _typedef.grp\n"
                "type 0 root class -\ntype 1 leaf class root\ntype 2 other class ?\n"
                "function root 0 f long\nfunction root 2 g long ... \nfunction root 3 h long\n"
                "function leaf 0 f long\nfunction leaf 5 k - v:long[]\nfunction leaf 6 k - w:long[]\nfunction leaf 7 m long\n"
                "function leaf 8 n - c:int\nfunction leaf 9 n - d:integer\nfunction leaf 10 n - e:uint\n"
                "function other 1 o long\n"
                "group side side.udo\nreference 0 leaf\nclass 1 side_leaf leaf\nfield side_leaf 0 names string[]\n"
                "function side_leaf 5 k - v:long[] bind=pending:SideK\n"
                "group app app.apl\npseudo 0 _initsrc\nreference 1 root\nclass 2 app root\nshared 0 g_root root\n"
                "shared 1 g_app app\n")
        types = self.sysbind_types("runs", text)
        routines = types[types.index("sysbind_routines[]"):types.index("sysbind_fields[]")]
        # The root's run: f, a stand-in at 1 (open), g with its variable list
        # as one parameter of any type, h.
        self.assertIn('{"root", 0, "f",', routines)
        self.assertIn('{"root", 1, "$slot1",', routines)
        self.assertIn('{"root", 2, "g", 0, nullptr, "long", 1, sysbind_args_2,', routines)
        self.assertIn('sysbind_args_2[] = {{"...", "any", OB_PASS_VARARGS, 0}};', types)
        self.assertIn('{"root", 3, "h",', routines)
        # leaf redeclares f at 0, and its own run from 4 holds a stand-in
        # before k, whose array argument is declared as one.
        self.assertIn('{"leaf", 0, "f",', routines)
        self.assertIn('{"leaf", 4, "$slot4",', routines)
        self.assertIn('{"leaf", 5, "k",', routines)
        self.assertRegex(types, r'\{"v", "long", OB_PASS_VALUE, 1\}')
        # A second k of the same argument types holds a stand-in before m: a
        # class holds each form once.
        self.assertIn('{"leaf", 6, "$slot6",', routines)
        self.assertIn('{"leaf", 7, "m",', routines)
        # So does a second n whose argument type is an alias of the first's;
        # a third of another type is held.
        self.assertIn('{"leaf", 8, "n",', routines)
        self.assertIn('{"leaf", 9, "$slot9",', routines)
        self.assertIn('{"leaf", 10, "n",', routines)
        # A class of unknown ancestry has none.
        self.assertNotIn('"other"', routines)
        # The small groups' type tables in order, their shared variables, the
        # class's unbounded field and its routine.
        self.assertIn('{"side.udo", SYSBIND_GROUP_REFERENCE, "leaf", 0x8000, nullptr},\n'
                      '    {"side.udo", SYSBIND_GROUP_CLASS, "side_leaf", 0x8001, "leaf"},\n'
                      '    {"app.apl", SYSBIND_GROUP_INIT_SOURCE, "_initsrc", 0x8000, nullptr},\n'
                      '    {"app.apl", SYSBIND_GROUP_REFERENCE, "root", 0x8001, nullptr},\n'
                      '    {"app.apl", SYSBIND_GROUP_CLASS, "app", 0x8002, "root"},', types)
        self.assertIn('{"app.apl", 0, "g_root", "root"},\n    {"app.apl", 1, "g_app", "app"},', types)
        self.assertIn('{"side_leaf", "names", 6, 0, 0, 1, 0, nullptr, 0, 0},', types)
        self.assertIn('{"side_leaf", 5, "k",', types[types.index("sysbind_group_routines[]"):])

    def test_the_system_groups_routines_are_written_wherever_its_group_row_stands(self):
        types = self.sysbind_types("late-system", "group side side.udo\ngroup _typedef _typedef.grp\n"
                                   "type 0 root class -\nfunction root 0 f long\n")
        routines = types[types.index("sysbind_routines[]"):types.index("sysbind_fields[]")]
        self.assertIn('{"root", 0, "f",', routines)

    def test_attributes_are_written_with_the_slots_of_their_accessors(self):
        text = ("group _typedef _typedef.grp\n"
                "type 0 root class -\ntype 1 leaf class root\n"
                "function root 0 nameget string\nfunction root 1 nameset - v:string\n"
                "function leaf 2 items any\nfunction leaf 3 item long n:uint i:any[]\n"
                "function leaf 4 upper long\nfunction leaf 5 upper long d:long\nfunction leaf 6 lower long\n"
                "function leaf 7 count int\n"
                "attribute root name string set=1 get=0\n"
                "attribute leaf values long[] whole=2 item=3 upper=5 lower=6\n"
                "attribute leaf count integer get=7\n")
        types = self.sysbind_types("attributes", text)
        attributes = types[types.index("sysbind_attributes[]"):]
        # Setter, getter, whole array, item, upper and lower bound; 0xFFFF
        # for an empty entry; an array attribute with its array flag; a
        # routine's short type keyword stands for the attribute's type.
        self.assertIn('{"root", "name", 6, 0, {1, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},\n'
                      '    {"leaf", "values", 2, 1, {0xFFFF, 0xFFFF, 2, 3, 5, 6}},\n'
                      '    {"leaf", "count", 1, 0, {0xFFFF, 7, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},', attributes)

    def test_array_forms_of_fields_are_written_with_their_bounds(self):
        text = ("group _typedef _typedef.grp\n"
                "type 0 root class -\n"
                "field root 0 plain long init=3\nfield root 1 open string[]\nfield root 2 three long[3]\n"
                "field root 3 grid integer[0:2,-1:4]\nfield root 4 handle long init=0 words=0x50.0x5D00\n"
                "group side side.udo\nreference 0 root\nclass 1 side_root root\n"
                "field side_root 5 pair string[2]\n")
        types = self.sysbind_types("arrays", text)
        written = (
            # No array, an unbounded one, one dimension from 1, two
            # dimensions with their own lower bounds (the first dimension
            # first).
            '{"root", "plain", 2, 1, 3u, 0, 0, nullptr, 0, 0},',
            '{"root", "open", 6, 0, 0, 1, 0, nullptr, 0, 0},',
            "const int32_t sysbind_fields_bounds_0[] = {1, 3};",
            '{"root", "three", 2, 0, 0, 1, 1, sysbind_fields_bounds_0, 0, 0},',
            "const int32_t sysbind_fields_bounds_1[] = {0, 2, -1, 4};",
            '{"root", "grid", 1, 0, 0, 1, 2, sysbind_fields_bounds_1, 0, 0},',
            # A field with the words of its record: attributes, value flags.
            '{"root", "handle", 2, 1, 0u, 0, 0, nullptr, 0x50, 0x5d00},',
            # A small group's fields have bounds arrays of their own names.
            "const int32_t sysbind_group_fields_bounds_0[] = {1, 2};",
            '{"side_root", "pair", 6, 0, 0, 1, 1, sysbind_group_fields_bounds_0, 0, 0},')
        for line in written:
            self.assertIn(line, types)

    def test_slots_and_fields_are_named_under_their_declaring_class(self):
        text = ("group _typedef _typedef.grp\ntype 0 root class -\ntype 1 leaf class root\n"
                "field root 0 tag string\nfield leaf 1 count long\nevent root 0 create user\n"
                "function root 1 go -\nfunction root 2 Go - x:long\nfunction leaf 3 stop -\n")
        code, err, texts = run("sysbind", self.write("named.table", text), self.out("named"), ["kvsysslots.h"])
        self.assertEqual(code, 0, err)
        names = [line for line in texts["kvsysslots.h"].splitlines() if line.startswith("#define KV_")]
        # Overloads, without regard to case, are counted in slot order; an
        # inherited field or slot keeps its declaring class's name.
        self.assertEqual(names, ["#define KV_SYSSLOT_ROOT_CREATE 0u", "#define KV_SYSSLOT_ROOT_GO_1 1u",
                                 "#define KV_SYSSLOT_ROOT_GO_2 2u", "#define KV_SYSFIELD_ROOT_TAG 0u",
                                 "#define KV_SYSFIELDS_ROOT 1u", "#define KV_SYSSLOT_LEAF_STOP 3u",
                                 "#define KV_SYSFIELD_LEAF_COUNT 1u", "#define KV_SYSFIELDS_LEAF 2u"])
        # A routine whose name is that of an overload's C name is refused.
        self.refused_declarations([(text + "function root 4 go_1 -\n", "", 10, "KV_SYSSLOT_ROOT_GO_1 stands for two")])

    def test_keywords_sort_as_the_lookup_compares(self):
        # "_" (0x5F) lies between "Z" and "a": A_B sorts before AB only when
        # letters count as lower case; a shorter word comes first.
        text = "table rzOneKeywords ONE\nAB 0\nA_B 1 listed=no\nA 2\nA.C 2\n"
        code, err, texts = run("rzkeywords", self.write("kw.table", text), self.out("kw"))
        self.assertEqual(code, 0, err)
        rows = texts["rzkeyword_tables.cpp"].split("rzOneKeywords[4] = {\n")[1].split("};")[0]
        self.assertEqual(rows, '    {"A", RZ_KW_ONE_A, 1},\n    {"A.C", RZ_KW_ONE_A_C, 1},\n'
                               '    {"A_B", RZ_KW_ONE_A_B, 0},\n    {"AB", RZ_KW_ONE_AB, 1},\n')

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

    def test_session_codes_keep_requests_and_replies_apart(self):
        cases = [("0 A request\n0x80 R reply\n", 0, None),
                 ("0x80 A request\n", 1, "a request cannot have code 0x80"),
                 ("1 A reply\n", 1, "a reply cannot have code 0x01"),
                 ("1 A request\n1 B request\n", 1, "code 0x01 given twice"),
                 ("1 A request\n2 A request\n", 1, "name A given twice"),
                 ("256 A request\n", 1, "not a byte")]
        for text, status, message in cases:
            code, err, texts = run("dkvcodes", self.write("c.table", text), self.out("c"))
            self.assertEqual(code, status, text + err)
            if message:
                self.assertIn("c.table:", err)
                self.assertIn(message, err)
        code, err, texts = run("dkvcodes", DEFINITIONS["dkvcodes"], self.out("d"))
        self.assertIn("#define DKV_REQ_EXEC_WEB_KV 0x7Fu", texts["dkvcodes.h"])
        self.assertIn("#define DKV_REPLY_ERROR 0x81u", texts["dkvcodes.h"])
        rows = texts["dkvcodes_rows.cpp"].split("kNames[256] = {\n")[1].split("};")[0].splitlines()
        self.assertEqual(len(rows), 256)
        self.assertEqual(rows[16].strip(), '"WAS_FORCED_DISCONNECT",')
        self.assertTrue(rows[17].strip().startswith("nullptr"))
        self.assertTrue(rows[0x80].strip().startswith("nullptr"))


if __name__ == "__main__":
    unittest.main()
