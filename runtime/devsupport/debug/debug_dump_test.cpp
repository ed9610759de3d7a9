// The debug dumps of an assembled group: a routine's listing against the
// assembler's own disassembly, the group dump by category, the script form
// and its levels, a bad opcode ending a listing, and a dump after the
// group is written.
#include "devsupport/debug/debug_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obnarray.h"
#include "core/api/obroutine.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "core/api/smopcode.h"
#include "ob_session.h"
#include "pasm.h"
#include "runtime_group.h"
#include "script_call.h"
#include "shdbg.h"

namespace {

const char kSource[] =
    "class u_dump : nonvisualobject\n"
    "  function long of_add(long al_a, ref long al_b)\n"
    "    local long ll_sum\n"
    "    .line 4\n"
    "    push_local_var_lv ll_sum\n"
    "    push_local_var al_a\n"
    "    assign_long 0\n"
    "    .line 5\n"
    "    push_local_var ll_sum\n"
    "    return 1, 0\n"
    "  end\n"
    "  event void ue_go()\n"
    "    return 0, 0\n"
    "  end\n"
    "endclass\n";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

class DebugDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    library_ = scratch_.file("dump.kvl");
    std::string error;
    asm_ = pasm_assemble(ctx(), "group \"" + library_ + "\" u_dump.udo\n" + kSource, &error);
    ASSERT_TRUE(asm_.ok) << error;
  }
  obThis* ctx() { return session_.ctx(); }
  // Starts the debug trace into a fresh file with the categories.
  void trace(std::initializer_list<long> categories) {
    log_ = scratch_.file("dump" + std::to_string(++logs_) + ".log");
    session_.trace_to(log_, categories);
  }
  std::string written() {
    sh_dbg_off(ctx()->trace);
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  const obtest::AsmRoutine& routine(const char* name) { return *asm_.find(name); }
  OB_CLASS_DEF* def() {
    OB_GROUP* g = asm_.group;
    return ob_get_class_entry(ctx(), &g, asm_.classes["u_dump"]);
  }
  void dump_routine(const char* name, long category) {
    const obtest::AsmRoutine& r = routine(name);
    ob_dump_routine(ctx(), asm_.group, def(), def()->proto_list[r.proto].record, r.routine, category);
  }

  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  std::string library_, log_;
  int logs_ = 0;
  obtest::Assembly asm_;
};

// The listing's instructions are those the disassembly shows, at the
// offsets their sizes give; the line table and stack need as assembled.
TEST_F(DebugDumpTest, ARoutineListsItsInstructionsAsTheAssemblerReadsThem) {
  trace({45});
  dump_routine("u_dump.of_add", 45);
  std::vector<std::string> out = lines_of(written());
  ASSERT_FALSE(out.empty());
  EXPECT_EQ("Function u_dump::of_add()", out.front());
  EXPECT_EQ("End of Function u_dump::of_add()", out.back());
  const std::vector<std::string> expected_head = {"Source code:", "Empty", "****** Routine Symbol Table ******",
                                                  "Direct reference to al_a", "Argument reference to al_b",
                                                  "Direct reference to ll_sum"};
  ASSERT_GT(out.size(), expected_head.size());
  for (size_t i = 0; i < expected_head.size(); ++i) EXPECT_EQ(expected_head[i], out[i + 1]) << i;

  // Opcodes of the listing, in order, against the disassembly's.
  std::vector<std::string> listed, lines;
  std::string max_stack;
  const std::regex op(R"(@(\d+) \(SM_([A-Z0-9_]+)[^)]*\), opcode: \d+)");
  for (const std::string& l : out) {
    std::smatch m;
    if (std::regex_match(l, m, op)) {
      std::string name = m[2];
      for (char& c : name) c = (char)tolower((unsigned char)c);
      listed.push_back(m[1].str() + " " + name);
    }
    if (l.rfind("Line ", 0) == 0 && l.rfind("Line Table", 0) != 0) lines.push_back(l);
    if (l.rfind("Max Stack ", 0) == 0) max_stack = l;
  }
  std::vector<std::string> disassembled;
  uint32_t pc = 0;
  for (const std::string& l : lines_of(pasm_disassemble_routine(ctx(), asm_.group_id, asm_.classes["u_dump"],
                                                               routine("u_dump.of_add").symbol))) {
    std::string t = l.substr(l.find_first_not_of(' '));
    if (t[0] == '.' || t.back() == ':') continue;
    std::string name = t.substr(0, t.find(' '));
    char at[16];
    snprintf(at, sizeof at, "%03u", pc);
    disassembled.push_back(at + (" " + name));
    pc += 2 + 2 * rt_semfun_args_index(routine("u_dump.of_add").code->code[pc / 2]);
  }
  EXPECT_EQ(disassembled, listed);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("Line 4 @000", lines[0]);
  char second[32];
  snprintf(second, sizeof second, "Line 5 @%03u", (unsigned)routine("u_dump.of_add").code->lines[1].pc);
  EXPECT_EQ(second, lines[1]);
  EXPECT_EQ("Max Stack " + std::to_string(routine("u_dump.of_add").code->max_stack) + ".", max_stack);
}

TEST_F(DebugDumpTest, ABadOpcodeEndsTheListingAtItsOffset) {
  OB_PCODE_BLK* code = routine("u_dump.of_add").code;
  const uint32_t at = 2 + 2 * rt_semfun_args_index(code->code[0]);
  const uint16_t kept = code->code[at / 2];
  code->code[at / 2] = 485;
  trace({45});
  dump_routine("u_dump.of_add", 45);
  code->code[at / 2] = kept;
  std::vector<std::string> out = lines_of(written());
  const std::string bad = "(dumpRoutine) bad opcode: 485 at offset: " + std::to_string(at) + ".";
  auto it = std::find(out.begin(), out.end(), bad);
  ASSERT_NE(it, out.end());
  ASSERT_NE(it, out.begin());
  EXPECT_EQ(0u, (it - 1)->rfind("@000 (", 0)) << "one instruction listed before it";
  EXPECT_EQ("End of Function u_dump::of_add()", *(it + 1)) << "nothing listed after it";
}

TEST_F(DebugDumpTest, NothingIsWrittenWithTheCategoriesOff) {
  trace({12});
  dump_routine("u_dump.of_add", 45);
  ob_dump_group(ctx(), asm_.group);
  EXPECT_EQ("", written());
}

TEST_F(DebugDumpTest, TheGroupDumpByCategory) {
  struct Case {
    std::initializer_list<long> categories;
    bool classes, bodies;
  };
  const Case cases[] = {{{43}, false, false}, {{43, 44}, true, false}, {{43, 44, 45}, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.categories.size()) + " categories");
    trace(c.categories);
    ob_dump_group(ctx(), asm_.group);
    std::string text = written();
    std::vector<std::string> out = lines_of(text);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ("Group u_dump.udo(" + library_ + "): " + std::to_string(asm_.group_id), out[0]);
    EXPECT_EQ(c.classes, text.find("****** Type details ******") != std::string::npos);
    EXPECT_EQ(c.classes, text.find("Class u_dump  Super(") != std::string::npos);
    EXPECT_EQ(c.classes, text.find("of_add routId(") != std::string::npos);
    EXPECT_EQ(c.bodies, text.find("End of Function u_dump::of_add()") != std::string::npos);
    EXPECT_EQ(c.bodies, text.find("End of Event u_dump::ue_go()") != std::string::npos);
    if (c.classes) {
      EXPECT_NE(std::string::npos, text.find("Num prototypes\t\t: "));
      EXPECT_NE(std::string::npos, text.find("Direct reference to of_add, module id: 0"));
      EXPECT_NE(std::string::npos, text.find("(of_add) RoutId(0) vtab(21) mod(0) proto(0) args(2) of_add\r\n"));
      EXPECT_NE(std::string::npos, text.find("(+ue_go) RoutId(1) vtab(22) mod(1) proto(1) args(0) eventID(65535) +ue_go"));
      EXPECT_NE(std::string::npos, text.find("Num prototypes\t\t: 2\r\nNum functions\t\t: 1\r\nNum events\t\t\t: 1"));
    }
  }
}

TEST_F(DebugDumpTest, TheScriptFormSwitchesItsCategoriesOffAfterwards) {
  rztest::ScriptCall calls(ctx());
  struct Case {
    std::vector<OT_DATA_NODE> args;
    bool classes, bodies;
  };
  std::vector<Case> cases;
  cases.push_back({{calls.stringv("u_dump")}, false, false});
  cases.push_back({{calls.stringv("u_dump.udo"), rztest::ScriptCall::longv(1)}, true, false});
  cases.push_back({{calls.stringv("U_DUMP"), rztest::ScriptCall::longv(2)}, true, true});
  for (Case& c : cases) {
    trace({12});
    rztest::ScriptResult r = calls.call(ob_extern_dump_group, nullptr, c.args);
    EXPECT_EQ(OT_LONG, r.item.type);
    EXPECT_EQ(0u, r.item.value);
    for (long category : {43, 44, 45}) EXPECT_EQ(0, sh_dbg_query(ctx()->trace, category)) << category;
    std::string text = written();
    EXPECT_EQ(0u, text.find("Group u_dump.udo(")) << text.substr(0, 80);
    EXPECT_EQ(c.classes, text.find("****** Type details ******") != std::string::npos);
    EXPECT_EQ(c.bodies, text.find("End of Function u_dump::of_add()") != std::string::npos);
  }
  trace({12});
  calls.call(ob_extern_dump_group, nullptr, {calls.stringv("u_none")});
  EXPECT_EQ("", written()) << "no such group loaded";
}

// Writing the group dumps it, and so does reading it in another session,
// through the object manager's hook.
TEST_F(DebugDumpTest, AGroupWrittenOrReadIsDumped) {
  trace({43});
  ASSERT_EQ(0, pasm_write_library(ctx(), asm_.group_id));
  EXPECT_NE(std::string::npos, written().find("Group u_dump.udo("));

  obtest::RuntimeGroupSession reader(kvtest::kRuntimeLibrary);
  ASSERT_TRUE(reader.opened());
  const char* list[] = {library_.c_str()};
  ASSERT_EQ(1, ob_set_liblist(reader.ctx(), list, 1));
  const std::string log = scratch_.file("read.log");
  reader.trace_to(log, {43, 44});
  ASSERT_NE(nullptr, ob_load_group_by_name(reader.ctx(), library_.c_str(), "u_dump.udo", OB_LOCK_UNLOCKED, 0));
  sh_dbg_off(reader.ctx()->trace);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, text.find("Group u_dump.udo(")) << text.substr(0, 200);
  EXPECT_NE(std::string::npos, text.find("Class u_dump  Super("));
}

// The lines between two headings of a dump (neither included).
std::vector<std::string> section(const std::string& text, const std::string& from, const std::string& to) {
  std::vector<std::string> out = lines_of(text), kept;
  auto begin = std::find(out.begin(), out.end(), from);
  auto end = std::find(begin, out.end(), to);
  if (begin != out.end()) kept.assign(begin + 1, end);
  return kept;
}

// The type symbol table's forms (a class entry, an indirection through a
// global symbol, an entry given up) and the argument pool's named items.
TEST_F(DebugDumpTest, TheTypeSymbolTableAndTheArgumentPoolLines) {
  OB_GROUP* group = asm_.group;
  const uint32_t far = ob_add_glbsym_class(ctx(), group, "u_far", OB_GLB_REF, 0, OB_NO_INDEX, OB_NO_CLASS, 0);
  ASSERT_NE(OB_NO_INDEX, far);
  int status = 1;
  const uint16_t indirect = ob_indirect_type_declare(ctx(), group, "u_far", (uint16_t)far, &status);
  ASSERT_EQ(0, status);
  const uint16_t gone = ob_type_declare(ctx(), group, "u_gone", OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS,
                                        OB_NO_CLASS, 0, &status);
  ASSERT_EQ(0, status);
  ob_type_delete(ctx(), group, gone);
  trace({43, 44});
  ob_dump_group(ctx(), group);
  const std::string text = written();
  char line[64];
  snprintf(line, sizeof line, "(%04x)* Indirect through %u for class u_far", (unsigned)indirect, (unsigned)far);
  const std::vector<std::string> types = {"(8000)  u_dump Class", line, "(8002) Unused class entry."};
  EXPECT_EQ(types, section(text, "****** Type symbol table ******", "****** typedef constant pool ******"));
  const std::vector<std::string> arguments = section(text, "****** typedef argument constant pool ******",
                                                     "****** Type details ******");
  const std::vector<std::string> named = {"-- function argument, 2 items --", "offset: 8, size: 12, name: al_a",
                                          "offset: 20, size: 12, name: al_b"};
  ASSERT_GE(arguments.size(), named.size());
  EXPECT_EQ(named, std::vector<std::string>(arguments.begin(), arguments.begin() + named.size()));
  for (size_t i = named.size(); i < arguments.size(); ++i)
    EXPECT_TRUE(std::regex_match(arguments[i], std::regex("([0-9a-f]{2} )+\\t.*"))) << arguments[i];
}

// Array images in the group's pool: each item line gives the image's size
// from its header, bounds and items, and the next image is read where the
// one before ends.
TEST_F(DebugDumpTest, ArrayImagesInAPoolListTheirSizes) {
  struct Image {
    uint16_t dims;
    uint32_t items;
  };
  const Image images[] = {{2, 6}, {1, 5}, {3, 0}};
  std::vector<std::string> expected;
  for (const Image& im : images) {
    std::vector<uint8_t> bytes(sizeof(OB_NARRAY) + im.dims * 8u + im.items * 8u, 0);
    OB_NARRAY head{};
    head.kind = OB_NARRAY_BOUNDED;
    head.item_count = im.items;
    head.item_size = 8;
    head.dim_count = im.dims;
    memcpy(bytes.data(), &head, sizeof head);
    const uint32_t at = ob_set_const(ctx(), asm_.group, bytes.data(), OB_CONST_ARRAYIMG, 1, (uint32_t)bytes.size());
    ASSERT_NE(OB_CONST_FAIL, at);
    expected.push_back(std::to_string(at & OB_CONST_OFFSET_MASK) + ": size " + std::to_string(bytes.size()));
  }
  trace({43, 44});
  ob_dump_group(ctx(), asm_.group);
  std::vector<std::string> listed;
  for (const std::string& l :
       section(written(), "****** group constant pool ******", "****** Type symbol table ******"))
    if (std::regex_match(l, std::regex(R"(\d+: size \d+)"))) listed.push_back(l);
  EXPECT_EQ(expected, listed);
}

// A prototype line marks an obsolete or a local prototype (origin 1 or 2)
// and an external event before the name.
TEST_F(DebugDumpTest, PrototypeLinesMarkObsoleteLocalAndExternal) {
  struct Case {
    uint16_t origin;
    bool external;
    const char* marks;
  };
  const Case cases[] = {{0, false, ""},          {1, false, "Obsolete "},         {2, false, "Local "},
                        {3, false, ""},          {0, true, "External "},          {1, true, "Obsolete External "},
                        {2, true, "Local External "}};
  OB_PROTOTYPE* p = def()->proto_list[routine("u_dump.of_add").proto].record;
  const uint16_t flags = p->flags, flags2 = p->flags2;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.origin) + (c.external ? " external" : ""));
    p->flags = (uint16_t)((flags & ~OB_PROTO_ORIGIN_MASK) | (c.origin << OB_PROTO_ORIGIN_SHIFT));
    p->flags2 = (uint16_t)(c.external ? flags2 | OB_PROTO2_FORWARD : flags2 & ~OB_PROTO2_FORWARD);
    trace({43, 44});
    ob_dump_group(ctx(), asm_.group);
    const std::string want = std::string("(of_add) RoutId(0) vtab(21) mod(0) proto(0) args(2) ") + c.marks + "of_add";
    const std::vector<std::string> lines =
        section(written(), "****** Prototypes ******", "****** Routines ******");
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
  }
  p->flags = flags;
  p->flags2 = flags2;
}

// Named ids and template arguments in a pool: the name from the pool's own
// texts; a field id without one shows the id, the others their size. A
// function argument shows its name from the same texts and its array mark.
TEST_F(DebugDumpTest, NamedIdsInAPoolShowTheirNames) {
  const char name[] = "il_count";
  const uint32_t text = ob_set_const(ctx(), asm_.group, name, OB_CONST_TEXT, 1, sizeof name);
  ASSERT_NE(OB_CONST_FAIL, text);
  struct Case {
    uint16_t kind;
    bool named;
    const char* shown;
  };
  const Case cases[] = {{OB_CONST_REC8A, true, "size 8, il_count"}, {OB_CONST_REC8A, false, "size 8, 7"},
                        {OB_CONST_REC8B, true, "size 8, il_count"}, {OB_CONST_REC8B, false, "size 8"},
                        {OB_CONST_REC8C, true, "size 8, il_count"}, {OB_CONST_REC8C, false, "size 8"},
                        {OB_CONST_REC8D, true, "size 8, il_count"}, {OB_CONST_REC8D, false, "size 8"}};
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const uint32_t record[2] = {c.named ? text & OB_CONST_OFFSET_MASK : 0xFFFFu, 7};
    const uint32_t at = ob_set_const(ctx(), asm_.group, record, c.kind, 1, sizeof record);
    ASSERT_NE(OB_CONST_FAIL, at);
    expected.push_back(std::to_string(at & OB_CONST_OFFSET_MASK) + ": " + c.shown);
  }
  // Function arguments in the group's pool: the name from the same texts,
  // none without one or where the offset lies past the pool, then the
  // array mark.
  struct Argument {
    uint32_t name;
    bool array;
    const char* shown;
  };
  const uint32_t named_at = text & OB_CONST_OFFSET_MASK;
  const Argument arguments[] = {{OB_NO_INDEX, true, "size 12, is an array"},
                                {OB_NO_INDEX, false, "size 12"},
                                {named_at, true, "size 12, il_count, is an array"},
                                {named_at, false, "size 12, il_count"},
                                {named_at + 200000u, true, "size 12, is an array"}};
  for (const Argument& a : arguments) {
    const OB_PARAM_DESC d{a.name, OB_NO_INDEX, OT_LONG,
                          (uint16_t)(a.array ? OB_PARM_ARRAY : 0)};
    const uint32_t at = ob_set_const(ctx(), asm_.group, &d, OB_CONST_REC12, 1, sizeof d);
    ASSERT_NE(OB_CONST_FAIL, at);
    expected.push_back(std::to_string(at & OB_CONST_OFFSET_MASK) + ": " + a.shown);
  }
  // An offset past the pool names nothing.
  const uint32_t inside[2] = {(text & OB_CONST_OFFSET_MASK) + 200000u, 9};
  const uint32_t at = ob_set_const(ctx(), asm_.group, inside, OB_CONST_REC8A, 1, sizeof inside);
  expected.push_back(std::to_string(at & OB_CONST_OFFSET_MASK) + ": size 8, 9");
  trace({43, 44});
  ob_dump_group(ctx(), asm_.group);
  std::vector<std::string> listed;
  for (const std::string& l :
       section(written(), "****** group constant pool ******", "****** Type symbol table ******"))
    if (std::regex_match(l, std::regex(R"(\d+: size (8|12).*)"))) listed.push_back(l);
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(expected, listed);
}

}  // namespace
