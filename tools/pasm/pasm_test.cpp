// The p-code assembler and disassembler: round trips, stack depths,
// constants, globals, initial values, errors, groups written to a library
// and loaded back, and programs written behind a launcher.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lmi.h"
#include "ob_session.h"
#include "runtime_group.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "pasm_internal.h"
#include "shdec.h"
#include "shdt.h"
#include "core/api/smopcode.h"
#include "runtime_group.h"

namespace {

// Fixture for the tests that need a session. gtest makes a new object for each test, so group ids,
// entry names and the library path start afresh. A failed ASSERT in SetUp keeps the test body from
// running, so the bodies use ctx_ without testing it again.
class Pasm : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<obtest::Session>(kvtest::kRuntimeLibrary);
    ctx_ = session_->ctx();
    ASSERT_NE(ctx_, nullptr);
    // The texts derive from classes such as window, nonvisualobject and application that none of
    // them declares, so the runtime's group has to be open before the first text is assembled.
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    lib_ = scratch_.file("test.kvl");
  }

  // The text with its group statement for this test's library.
  std::string with_group(const std::string& body, const std::string& entry = "demo.udo") {
    return "group \"" + lib_ + "\" \"" + entry + "\"\n" + body;
  }

  // For texts that must assemble; tests of bad input call pasm_assemble directly, since a failure
  // here fails the test. gtest's ASSERT macros need a function that returns void, so this uses
  // EXPECT and still returns a failed result. A caller has to check ok itself before it uses the
  // routines or the group.
  obtest::Assembly assemble(const std::string& text) {
    std::string error;
    obtest::Assembly a = pasm_assemble(ctx_, text, &error);
    EXPECT_TRUE(a.ok) << error;
    EXPECT_EQ(error, "");
    return a;
  }

  // The entry of this test's library loaded in another session over the
  // runtime library; null when it does not load.
  OB_GROUP* load_written(obtest::Session& reader, const char* entry) {
    // the library list first: groups made before it would share ids with
    // the groups its loader hands out
    const char* libraries[] = {lib_.c_str()};
    // The early return records no failure by itself, and the EXPECT further down does not stop the
    // test either. Each caller therefore has to follow up with ASSERT_NE before it uses the group.
    if (ob_set_liblist(reader.ctx(), libraries, 1) != 1 || !kvtest::open_runtime_group(reader.ctx())) return nullptr;
    OB_GROUP* g = ob_load_group_by_name(reader.ctx(), lib_.c_str(), entry, OB_LOCK_READ, 0);
    EXPECT_NE(g, nullptr) << "group status " << reader.ctx()->group_status;
    return g;
  }

  // A copy of the routine's code as 16-bit words. code_length counts bytes, hence the division by
  // two. Indexes into the result are word positions, while jump operands and the pc of a line
  // record are byte offsets: the instruction at pc 10 is at index 5. The routine must not be null.
  std::vector<uint16_t> words(const obtest::AsmRoutine* r) {
    const OB_PCODE_BLK* b = r->code;
    return std::vector<uint16_t>(b->code, b->code + b->code_length / 2);
  }

  // Declared before session_ on purpose or not, the order matters: members are destroyed in
  // reverse, so the session goes first and the scratch files after it.
  obtest::Scratch scratch_;
  std::unique_ptr<obtest::Session> session_;
  // Borrowed from session_. It dangles once a test resets the session, and so do the group and
  // routine pointers of an Assembly made with it.
  obThis* ctx_ = nullptr;
  std::string lib_;
};

// One text in normalised form that uses every named operand form.
const char* const kProgram =
    "global long gl_count\n"
    "global string gs_name\n"
    "global decimal{4} gdec_rate\n"
    "\n"
    "class u_base : nonvisualobject\n"
    "  external function long lf_log(long al_code, ref string as_text) library \"kv_log.dll\" alias \"kv_log_event\"\n"
    "  external function integer lf_plain() library \"plain.dll\"\n"
    "  function long of_add(long al_a, ref long al_b)\n"
    "    local integer li_i\n"
    "    local string ls_s\n"
    "    .line 3\n"
    "    push_local_var al_a\n"
    "    push_local_argref al_b\n"
    "    add_long\n"
    "    .line 4\n"
    "    return 1, 0\n"
    "  end\n"
    "  event long ue_go(string as_text)\n"
    "    push_const_long 7\n"
    "    push_local_var_rp as_text\n"
    "    eventcall u_base.lf_log, 2, 0, 0\n"
    "    pop_pop\n"
    "    push_func_class u_base.of_add\n"
    "    class_call u_base.lf_plain, 0, 0\n"
    "    push_const_string \"say \\\"hi\\\"\\n\\x01\"\n"
    "    return 1, 0\n"
    "  end\n"
    "endclass\n"
    "\n"
    "class u_child : u_base\n"
    "  event long ue_first()\n"
    "    push_func_class u_child.of_last\n"
    "    class_call u_child.of_last, 0, 0\n"
    "    return 0, 0\n"
    "  end\n"
    "  function void of_run()\n"
    "    local boolean lb_flag\n"
    "    local decimal ld_d\n"
    "    local decimal{2} ld_amount\n"
    "    local decimal{0} ld_whole\n"
    "    .line 10\n"
    "    push_const_bool true\n"
    "    jumpfalse l18\n"
    "    push_const_int -5\n"
    "    push_const_uint 65535\n"
    "    pop_pop\n"
    "  l18:\n"
    "    .line 11\n"
    "    push_const_long -70000\n"
    "    push_const_ulong 4000000000\n"
    "    push_const_float 1.25\n"
    "    push_const_double 0.10000000000000001\n"
    "    push_const_dec 12.50\n"
    "    push_const_date date 2024-01-31\n"
    "    push_const_time time 13:45:07.250000\n"
    "    push_const_time datetime 1999-12-31 23:59:59\n"
    "    push_const_enum 3, 16400\n"
    "    pop_n_times 9\n"
    "    push_shared_var gl_count\n"
    "    push_local_globref gs_name\n"
    "    push_shared_globref_lv gl_count\n"
    "    pop_n_times 3\n"
    "    push_func_class u_base.of_add\n"
    "    class_call u_base.of_add, 2, 0\n"
    "    eventcall u_base.ue_go, 1, 0, 0\n"
    "    pop\n"
    "    return 0, 0\n"
    "  end\n"
    "  function integer of_last()\n"
    "    push_func_class u_child.ue_first\n"
    "    return 0, 0\n"
    "  end\n"
    "endclass\n";

// Equality holds because kProgram is already in the form the disassembler writes, down to its
// label. Labels are named after byte offsets: in of_run push_const_bool, jumpfalse, push_const_int
// and push_const_uint take 4 bytes each and pop_pop takes 2, so the target is at 18 and must be
// called l18. Adding an instruction before it means renaming the label.
TEST_F(Pasm, TextToGroupToTextIsTheSameText) {
  std::string text = with_group(kProgram);
  obtest::Assembly a = assemble(text);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(pasm_disassemble(ctx_, a.group_id), text);
  EXPECT_EQ(a.classes.size(), 2u);
  // Routines are looked up as "class.routine" in lower case. A name that was not declared gives
  // null instead of a failure, which later tests use to show that a routine does not exist.
  ASSERT_NE(a.find("u_child.of_run"), nullptr);
  EXPECT_EQ(a.find("u_child.of_nothing"), nullptr);
}

// Compares code where the test above compares text. Operands hold class ids, symbols and pool
// offsets, so equal words also mean that both groups numbered their classes and symbols and laid
// out their constants in the same way.
TEST_F(Pasm, GroupToTextToGroupGivesTheSameCode) {
  obtest::Assembly first = assemble(with_group(kProgram));
  ASSERT_TRUE(first.ok);
  std::string text = pasm_disassemble(ctx_, first.group_id);
  // the same text again as another group of the session
  std::string again = text;
  // The session refuses an entry name it already has, so the second group needs another one. Both
  // names are 8 characters long and the first match is the one in the group statement.
  again.replace(again.find("demo.udo"), 8, "copy.udo");
  obtest::Assembly second = assemble(again);
  ASSERT_TRUE(second.ok);
  // With equal counts, finding each routine of the first group in the second proves that both hold
  // the same set.
  ASSERT_EQ(first.routines.size(), second.routines.size());
  for (const auto& [name, r] : first.routines) {
    SCOPED_TRACE(name);
    const obtest::AsmRoutine* other = second.find(name);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(words(&r), words(other));
    // The unary plus turns the field into a temporary value. gtest's macros bind their arguments
    // by reference, which a field of a packed record does not allow. The same plus is used on
    // record fields throughout these tests.
    EXPECT_EQ(+r.code->max_stack, +other->code->max_stack);
    ASSERT_EQ(+r.code->line_count, +other->code->line_count);
    // A routine without .line statements, such as ue_go, has a count of 0. Its line table pointer
    // is then not read.
    if (r.code->line_count) {
      EXPECT_EQ(memcmp(r.code->lines, other->code->lines, r.code->line_count * sizeof(OB_PCODE_LINE)), 0);
    }
  }
}

TEST_F(Pasm, RoutinesArgumentsAndLinesAreDeclaredInTheObjectManager) {
  obtest::Assembly a = assemble(with_group(kProgram));
  ASSERT_TRUE(a.ok);
  const obtest::AsmRoutine* add = a.find("u_base.of_add");
  ASSERT_NE(add, nullptr);
  // The class lookup takes the address of a group pointer. Passing a local copy keeps a.group as
  // it was, whatever the lookup does with the pointer. The other tests make the same copy.
  OB_GROUP* g = a.group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, add->class_id);
  ASSERT_NE(def, nullptr);
  const OB_PROTOTYPE* p = def->proto_list[add->proto].record;
  // The prototype leads to its routine by routine_id. The symbol is a different number: it gives
  // the routine's name and is what push_func_class carries as its operand.
  EXPECT_EQ(+p->code, add->routine_id);
  EXPECT_EQ(+p->ret_type, OT_LONG);
  EXPECT_EQ(OB_PROTO_PARMS(p->flags), 2u);
  EXPECT_STREQ(ob_routine_name_by_id(ctx_, def, add->symbol), "of_add");
  // arguments first, then the locals; the by-reference argument is marked
  const OB_LOOKUP* locals = add->routine->locals.lookup;
  ASSERT_NE(locals, nullptr);
  // Four entries: al_a and al_b are 0 and 1, li_i is 2 and ls_s is 3. Instructions address
  // arguments and locals through this one numbering, so a change of order would change the
  // operands of existing code.
  ASSERT_EQ(+locals->count, 4u);
  EXPECT_EQ(+locals->entries[0].value.type, OT_LONG);
  EXPECT_EQ(OB_VAR_KIND(locals->entries[0].value.flags), OB_VAR_ORDINARY);
  EXPECT_EQ(OB_VAR_KIND(locals->entries[1].value.flags), OB_VAR_BYREF);
  EXPECT_EQ(+locals->entries[3].value.type, OT_STRING);
  // push_local_var al_a is entry 0, push_local_argref al_b entry 1
  std::vector<uint16_t> code = words(add);
  std::vector<uint16_t> expect = {SM_PUSH_LOCAL_VAR, 0, SM_PUSH_LOCAL_ARGREF, 1, SM_ADD_LONG, SM_RETURN, 1, 0};
  EXPECT_EQ(code, expect);
  ASSERT_EQ(+add->code->line_count, 2u);
  EXPECT_EQ(+add->code->lines[0].line, 3u);
  EXPECT_EQ(+add->code->lines[0].pc, 0u);
  EXPECT_EQ(+add->code->lines[1].line, 4u);
  EXPECT_EQ(+add->code->lines[1].pc, 10u);
  // the call operands name the callee's symbol, class and slot
  const obtest::AsmRoutine* run = a.find("u_child.of_run");
  const obtest::AsmRoutine* go = a.find("u_base.ue_go");
  ASSERT_NE(run, nullptr);
  ASSERT_NE(go, nullptr);
  std::vector<uint16_t> rc = words(run);
  // Steps from instruction to instruction, one opcode word plus its operand words at a time, up to
  // the first push_func_class. A plain search for the opcode's value could stop at an operand or a
  // constant that happens to equal it.
  size_t at = 0;
  while (at < rc.size() && rc[at] != SM_PUSH_FUNC_CLASS) at += 1 + rt_semfun_args_index(rc[at]);
  // Keeps the reads below inside the vector. From the position found, push_func_class takes 3
  // words, class_call 4 and eventcall 6, so the three calls fill at to at + 12 and the pop after
  // them is at at + 13.
  ASSERT_LT(at + 13, rc.size());
  EXPECT_EQ(rc[at + 1], add->symbol);
  EXPECT_EQ(rc[at + 2], add->class_id);
  EXPECT_EQ(rc[at + 3], SM_CLASS_CALL);
  EXPECT_EQ(rc[at + 4], +p->slot);
  EXPECT_EQ(rc[at + 7], SM_EVENTCALL);
  EXPECT_EQ(rc[at + 8], +def->proto_list[go->proto].record->slot);
  EXPECT_EQ(rc[at + 10], go->class_id);
  // Without different slots the two slot checks above could both pass with the operands of the two
  // calls mixed up.
  EXPECT_NE(+p->slot, +def->proto_list[go->proto].record->slot);
  // one routine's code alone
  EXPECT_EQ(pasm_disassemble_routine(ctx_, a.group_id, add->class_id, add->symbol),
            "  .line 3\n  push_local_var al_a\n  push_local_argref al_b\n  add_long\n  .line 4\n  return 1, 0\n");
}

// "private function" and "protected function" give the prototype that
// access; a plain function is public.
TEST_F(Pasm, FunctionsTakeTheAccessTheyAreDeclaredWith) {
  // The access is stored as a number in the prototype's flags: 0 for public, 1 for private, 2 for
  // protected. The extra spaces before "function" in the third declaration show that the words may
  // be spaced freely.
  obtest::Assembly a = assemble(with_group(
      "class u_access : nonvisualobject\n"
      "  function long of_open()\n    push_const_long 0\n    return 1, 0\n  end\n"
      "  private function long of_mine()\n    push_const_long 0\n    return 1, 0\n  end\n"
      "  protected   function long of_kin()\n    push_const_long 0\n    return 1, 0\n  end\n"
      "endclass\n"));
  ASSERT_TRUE(a.ok);
  // The first element is spelled std::pair so that the type of the list can be deduced from it;
  // the braces after it are then converted to that type.
  for (auto [name, access] : {std::pair{"u_access.of_open", 0u}, {"u_access.of_mine", 1u}, {"u_access.of_kin", 2u}}) {
    const obtest::AsmRoutine* r = a.find(name);
    ASSERT_NE(r, nullptr) << name;
    OB_GROUP* g = a.group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, r->class_id);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(OB_PROTO_ACCESS(def->proto_list[r->proto].record->flags), access) << name;
  }
  std::string error;
  obtest::Assembly bad = pasm_assemble(ctx_, "group \"x.kvl\" \"u_bad.udo\"\nclass u_bad : nonvisualobject\n"
                                             "  private event long ue_x()\n", &error);
  EXPECT_FALSE(bad.ok) << "only functions take an access";
}

// An external function is a prototype of its kind with its library and
// the alias it was given, without a routine; the event and class calls of
// it carry its slot.
TEST_F(Pasm, ExternalFunctionsAreLibraryPrototypesThatCallsReachByTheirSlots) {
  // Takes lf_log, which has an alias and arguments, and lf_plain, which has neither, so that both
  // shapes of the declaration are seen in the prototypes and in the call operands.
  obtest::Assembly a = assemble(with_group(kProgram));
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.find("u_base.lf_log"), nullptr) << "no routine of its own";
  const obtest::AsmRoutine* go = a.find("u_base.ue_go");
  ASSERT_NE(go, nullptr);
  OB_GROUP* g = a.group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, go->class_id);
  ASSERT_NE(def, nullptr);
  const OB_CONPOOL* names = g->type_table->proto_names;
  // Collects the external prototypes of u_base by name. The kind sits in the prototype's flags,
  // and the name is an offset into the type table's name pool, as are the library and the alias.
  std::map<std::string, const OB_PROTOTYPE*> externals;
  for (uint16_t k = 0; k < def->header->protos; ++k) {
    const OB_PROTOTYPE* p = def->proto_list[k].record;
    if (OB_PROTO_KIND(p->flags) == OB_PKIND_EXTERNAL) externals[ob_const_text(names, p->name)] = p;
  }
  ASSERT_EQ(externals.size(), 2u);
  // operator[] adds a null entry for a name that is missing. That is why the size is asserted
  // before these two lines and the pointers after them.
  const OB_PROTOTYPE* log = externals["lf_log"];
  const OB_PROTOTYPE* plain = externals["lf_plain"];
  ASSERT_NE(log, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(ob_const_text(names, log->library), "kv_log.dll");
  EXPECT_STREQ(ob_const_text(names, log->alias), "kv_log_event");
  EXPECT_STREQ(ob_const_text(names, plain->library), "plain.dll");
  EXPECT_EQ(plain->alias, OB_CONST_FAIL) << "no alias: the export is the function's own name";
  // No symbol and no code index, since nothing in the group implements the function. What remains
  // for a call to use is the slot, which is checked to be real and different for the two
  // functions.
  EXPECT_EQ(+log->symbol, OB_NO_INDEX);
  EXPECT_EQ(+log->code, OB_NO_INDEX);
  EXPECT_EQ(+log->ret_type, OT_LONG);
  EXPECT_EQ(+plain->ret_type, OT_INTEGER);
  ASSERT_EQ(OB_PROTO_PARMS(log->flags), 2u);
  EXPECT_EQ(OB_PROTO_PARMS(plain->flags), 0u);
  // The parameters are an array of descriptors at an offset in the argument pool, while their
  // names lie in the name pool with the function names. Reading either offset from the other pool
  // would give unrelated bytes.
  const auto* params = reinterpret_cast<const OB_PARAM_DESC*>(OB_CONST_ADDR(g->type_table->proto_args, log->params));
  EXPECT_EQ(+params[0].type, OT_LONG);
  EXPECT_EQ(OB_PARM_MODE(params[0].flags), (uint32_t)OB_PASS_VALUE);
  EXPECT_EQ(+params[1].type, OT_STRING);
  EXPECT_EQ(OB_PARM_MODE(params[1].flags), (uint32_t)OB_PASS_REF);
  EXPECT_STREQ(ob_const_text(names, params[1].name), "as_text");
  ASSERT_NE(log->slot, OB_NO_INDEX);
  ASSERT_NE(plain->slot, OB_NO_INDEX);
  EXPECT_NE(log->slot, plain->slot);
  // push_const_long 7, push_local_var_rp as_text, then the calls
  const std::vector<uint16_t> code = words(go);
  // push_const_long takes 3 words and push_local_var_rp 2, so the calls begin at word 5. The
  // eventcall fills words 5 to 10, pop_pop word 11, push_func_class 12 to 14, and class_call with
  // its slot 15 and 16; the end at 17 is exclusive.
  const std::vector<uint16_t> calls(code.begin() + 5, code.begin() + 17);
  const std::vector<uint16_t> expect = {SM_EVENTCALL, log->slot, 2, go->class_id, 0, 0, SM_POP_POP,
                                        SM_PUSH_FUNC_CLASS, a.find("u_base.of_add")->symbol, go->class_id,
                                        SM_CLASS_CALL, plain->slot};
  EXPECT_EQ(calls, expect);
}

// A script encoded into a routine declared elsewhere declares its own
// locals after the routine's arguments, where its instructions find them;
// a local that repeats an argument's name or has an unknown type is refused
// with the script's line.
TEST_F(Pasm, AScriptDeclaresItsOwnLocalsAfterTheRoutinesArguments) {
  // One row for each script. The expected count of locals includes the argument al_a: with ll_b
  // and ll_c there are 3 entries and ll_c is number 2, which is the operand expected in the code.
  // A script without locals leaves just the argument, so 1.
  struct Case {
    const char* script;
    const char* error;  // null: encoded
    uint16_t locals;
    std::vector<uint16_t> code;
  } cases[] = {
      {"local long ll_b, ll_c\npush_local_var ll_c\nreturn 1, 0", nullptr, 3, {SM_PUSH_LOCAL_VAR, 2, SM_RETURN, 1, 0}},
      {"push_const_long 1\nreturn 1, 0", nullptr, 1, {SM_PUSH_CONST_LONG, 1, 0, SM_RETURN, 1, 0}},
      {"local long ll_b\nlocal long al_a\nreturn 0, 0", "line 2: 'al_a' declared twice", 0, {}},
      {"local nosuchtype ll_x\nreturn 0, 0", "line 1: unknown type 'nosuchtype'", 0, {}},
  };
  std::string text = "class u_script : nonvisualobject\n";
  // Gives each case a routine of its own, of_f0 to of_f3, so that the locals or code written by
  // one script cannot show up in the result of the next.
  for (size_t i = 0; i < std::size(cases); ++i)
    text += "  function long of_f" + std::to_string(i) + "(long al_a)\n    return 0, 0\n  end\n";
  obtest::Assembly a = assemble(with_group(text + "endclass\n"));
  ASSERT_TRUE(a.ok);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.script);
    const obtest::AsmRoutine* r = a.find("u_script.of_f" + std::to_string(i));
    ASSERT_NE(r, nullptr);
    OB_GROUP* g = a.group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, r->class_id);
    ASSERT_NE(def, nullptr);
    // Opening and closing must stay paired around the encoding. The close comes before the first
    // check of the result, so a failed ASSERT does not leave the routine open in the context.
    OB_ROUTINE* routine = ob_open_routine(ctx_, def, r->symbol);
    ASSERT_NE(routine, nullptr);
    char error[128] = "";
    const int encoded = pasm_encode_script(ctx_, a.group, routine, c.script, error, sizeof error);
    ob_close_routine(ctx_);
    if (c.error) {
      EXPECT_EQ(encoded, 0);
      EXPECT_STREQ(error, c.error);
      continue;
    }
    ASSERT_EQ(encoded, 1) << error;
    const OB_LOOKUP* locals = routine->locals.lookup;
    ASSERT_NE(locals, nullptr);
    ASSERT_EQ(+locals->count, c.locals);
    for (uint16_t k = 0; k < c.locals; ++k) EXPECT_EQ(+locals->entries[k].value.type, OT_LONG) << k;
    EXPECT_EQ(std::vector<uint16_t>(routine->code->code, routine->code->code + routine->code->code_length / 2), c.code);
  }
}

// Every opcode's text names it again, and its operand form takes exactly its
// operand words.
TEST(PasmNames, EveryOpcodeRoundTripsThroughItsText) {
  // Needs no session, since the tables of opcode names and operand forms are static knowledge of
  // the assembler and the runtime. Running over the whole range means that a new opcode without a
  // name or an operand form fails here.
  for (uint32_t op = 0; op < SM_OPCODE_COUNT; ++op) {
    const std::string text = pasm::opcode_text(static_cast<uint16_t>(op));
    // rfind with position 0 can match at the very start only, so this says that the text has no
    // sm_ prefix. Both spellings are still accepted on input, which the next two checks show for
    // the short text and for the runtime's own name.
    EXPECT_EQ(text.rfind("sm_", 0), std::string::npos) << text;
    EXPECT_EQ(pasm::opcode_by_name(text), static_cast<int>(op)) << text;
    EXPECT_EQ(pasm::opcode_by_name(rt_pcode_name_index(static_cast<uint16_t>(op))), static_cast<int>(op)) << text;
    uint32_t words = 0;
    for (char kind : pasm::operand_pattern(static_cast<uint16_t>(op))) {
      // One character of the pattern may stand for more than one word: "L" is a single character
      // for the two words of a long. The sum has to agree with the runtime's operand count,
      // because code is walked by that count and a difference would put the next instruction at
      // the wrong place.
      words += static_cast<uint32_t>(pasm::operand_words(static_cast<pasm::Operand>(kind)));
    }
    EXPECT_EQ(words, rt_semfun_args_index(static_cast<uint16_t>(op))) << text;
  }
  // Five words for four operands in the text. In "eventcall u_base.lf_log, 2, 0, 0" the callee
  // gives the first word, and the third, marked by the dash, is the class id, which the assembler
  // fills in from the same name.
  EXPECT_EQ(pasm::operand_pattern(SM_EVENTCALL), "Ew-ww");
  EXPECT_EQ(pasm::operand_pattern(SM_PUSH_CONST_LONG), "L");
  EXPECT_EQ(pasm::operand_pattern(SM_DOT), "w");
  EXPECT_EQ(pasm::opcode_by_name("sm_no_such_opcode"), -1);
  // A number outside the opcode set still gets a text, # and the number, so there is something to
  // print for it. The lookup of an unknown name gives -1, which cannot be confused with an opcode.
  EXPECT_EQ(pasm::opcode_text(SM_OPCODE_COUNT), "#" + std::to_string(SM_OPCODE_COUNT));
}

TEST_F(Pasm, OtherSpellingsGiveTheNormalisedText) {
  // Collects the liberties the input may take: any letter case, an unquoted entry name, comments,
  // a missing ancestor, several locals in one statement, the sm_ prefix, a number as a label, and
  // no indentation. The semicolon inside the quotes belongs to the string and does not start a
  // comment.
  const std::string written =
      "GROUP \"" + lib_ + "\" demo.udo   ; where it goes\n"
      "Class U_One\n"
      "\v ; white space of other kinds makes a blank line too\n"
      "\f\t\n"
      "FUNCTION Long Of_F( Long Al_X , REF String As_Y )\n"
      "LOCAL Integer Li_A, Li_B\n"
      "7: SM_PUSH_LOCAL_VAR Al_X ; a comment\n"
      "Again: Push_Const_String \"; not a comment\"\n"
      "pop\n"
      "JUMP again\n"
      "end\n"
      "endclass\n";
  const std::string normalised =
      "group \"" + lib_ + "\" \"demo.udo\"\n"
      "\n"
      "class u_one\n"
      "  function long of_f(long al_x, ref string as_y)\n"
      "    local integer li_a\n"
      "    local integer li_b\n"
      "    .line 7\n"
      "    push_local_var al_x\n"
      "  l4:\n"
      "    push_const_string \"; not a comment\"\n"
      "    pop\n"
      "    jump l4\n"
      "  end\n"
      "endclass\n";
  obtest::Assembly a = assemble(written);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(pasm_disassemble(ctx_, a.group_id), normalised);
}


// A dot call names its routine by class and name or slot (an ancestor's
// too, one of a system class among them) or as the disassembler writes
// it, routine@slot: each form gives the record of the slot and the name
// without a class, which makes the call go through the object's own class.
// A record compiled against a class of the group, class.routine@slot,
// names the class. The disassembly reads back to the same code and record.
TEST_F(Pasm, DotCallsRecordTheSlotTheNameAndOnlyAClassNamedWithTheSlot) {
  // Builds the same two classes around a given spelling of the callee, so that differences between
  // the cases can come from that operand alone.
  auto program = [](const std::string& callee) {
    return "class u_base : nonvisualobject\n  function long of_one()\n    push_const_long 1\n    return 1, 0\n  end\n"
           "endclass\n\nclass u_child : u_base\n  function void of_run()\n    push_this\n    dotfunccall " +
           callee + ", 0, 0\n    pop\n    return 0, 0\n  end\nendclass\n";
  };
  // The record of the dot call in of_run, and the routine's code.
  struct Call {
    uint16_t slot, class_id;
    std::string name;
    std::vector<uint16_t> code;
  };
  // Reads the call back from the assembled code. EXPECT and an early return take the place of
  // ASSERT because the lambda returns a value; the empty Call then fails the comparisons of the
  // caller.
  auto call_of = [&](const obtest::Assembly& a) {
    Call call{0, 0, "", {}};
    const obtest::AsmRoutine* run = a.find("u_child.of_run");
    EXPECT_NE(run, nullptr);
    if (!run) return call;
    call.code = words(run);
    // push_this, then the call
    EXPECT_EQ(call.code.at(1), SM_DOTFUNCCALL);
    // The operand is a 32-bit pool offset stored low word first. Its group bit tells the pools
    // apart and has to be clear here, since the record is read directly from the routine's
    // constants; the mask then leaves the plain offset.
    const uint32_t offset = call.code.at(2) | (uint32_t)call.code.at(3) << 16;
    const OB_CONPOOL* pool = run->routine->consts;
    EXPECT_EQ(offset & OB_CONST_GROUP_BIT, 0u) << "a constant of the routine";
    const OT_DOTCALL_CONST* record = (const OT_DOTCALL_CONST*)(pool->data + (offset & OB_CONST_OFFSET_MASK));
    call.slot = record->routine_id;
    call.class_id = record->class_id;
    // The name in the record is again an offset into the same pool, so it needs the same mask
    // before it is added to the pool's data.
    call.name = (const char*)pool->data + (record->name & OB_CONST_OFFSET_MASK);
    return call;
  };
  // Numbers the entries d1.udo, d2.udo and so on, because a session does not take the same entry
  // name twice.
  int serial = 0;
  auto assembled = [&](const std::string& text) {
    return assemble(with_group(text, "d" + std::to_string(++serial) + ".udo"));
  };
  obtest::Assembly first = assembled(program("u_base.of_one"));
  ASSERT_TRUE(first.ok);
  const obtest::AsmRoutine* one = first.find("u_base.of_one");
  OB_GROUP* g = first.group;
  // The slot is taken from a first assembly and not written as a constant, since it depends on how
  // many slots the ancestors have. The later programs declare the same classes, so the number
  // holds for them too.
  const uint16_t slot = ob_get_class_entry(ctx_, &g, one->class_id)->proto_list[one->proto].record->slot;
  const std::string at_slot = std::to_string(slot);
  // The rows with a class and a name or a slot are looked up, and the missing half is filled in:
  // slot 2 of nonvisualobject gives classname. The rows with @ are taken as written, so
  // "elsewhere@7" is accepted although no class here has such a routine.
  const struct {
    std::string callee;
    const char* name;
    uint16_t slot;
    const char* cls;  // the class the record names, or none
  } cases[] = {
      {"u_base.of_one", "of_one", slot, nullptr},
      {"u_child.of_one", "of_one", slot, nullptr},
      {"u_child." + at_slot, "of_one", slot, nullptr},
      {"of_one@" + at_slot, "of_one", slot, nullptr},
      {"u_child.classname", "classname", 2, nullptr},
      {"nonvisualobject.2", "classname", 2, nullptr},
      {"elsewhere@7", "elsewhere", 7, nullptr},
      {"u_base.of_one@" + at_slot, "of_one", slot, "u_base"},
      {"u_child.elsewhere@7", "elsewhere", 7, "u_child"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callee);
    obtest::Assembly a = assembled(program(c.callee));
    ASSERT_TRUE(a.ok);
    const Call call = call_of(a);
    EXPECT_EQ(call.slot, c.slot);
    // Without a class before the @ form the record must hold OB_NO_CLASS, even when the text named
    // one, as in "u_child.of_one".
    EXPECT_EQ(call.class_id, c.cls ? a.classes.at(c.cls) : (uint16_t)OB_NO_CLASS);
    EXPECT_EQ(call.name, c.name);
    // The disassembly writes the record, and reads back to the same.
    std::string text = pasm_disassemble(ctx_, a.group_id);
    const std::string cls = c.cls ? std::string(c.cls) + "." : "";
    // Whatever spelling went in, the disassembly uses the @ form, with a class in front only if
    // the record holds one. "u_child.classname" therefore comes back as "classname@2".
    EXPECT_NE(text.find("    dotfunccall " + cls + c.name + "@" + std::to_string(c.slot) + ", 0, 0\n"),
              std::string::npos)
        << text;
    // Replaces the opening quote of the entry name with a quote and "again_", so "d3.udo" becomes
    // "again_d3.udo" and can be assembled in the same session. It finds the entry as the first
    // quote followed by d, which relies on the library path not starting with that letter.
    text.replace(text.find("\"d"), 1, "\"again_");
    std::string error;
    obtest::Assembly again = pasm_assemble(ctx_, text, &error);
    ASSERT_TRUE(again.ok) << error;
    const Call back = call_of(again);
    EXPECT_EQ(back.code, call.code);
    EXPECT_EQ(back.slot, call.slot);
    EXPECT_EQ(back.class_id, call.class_id);
    EXPECT_EQ(back.name, call.name);
  }
}

// A group of one class with one routine around the body.
std::string one_routine(const std::string& body, const std::string& locals = "") {
  return "class u_one\n  function void of_f()\n" + locals + body + "  end\nendclass\n";
}

// The walk takes the fall-through before the jump target. In "join" the fall-through thus reaches
// the common code first, with one node, and the push there gives 2. The jump arrives later with
// two nodes, which is more than was noted, so the code is walked again and gives 3. A walk that
// visited each instruction once would report 2.
TEST_F(Pasm, MaximumStackFollowsEveryPathAndTheLargerDepthAtAJoin) {
  // Other edges: an empty routine has nothing to walk and gives 0. The loop ends because its top
  // is reached again with the same depth of 0. Pushes behind an unconditional jump do not count,
  // as no path leads to them.
  const struct {
    const char* name;
    const char* body;
    int depth;
  } cases[] = {
      {"empty", "", 0},
      {"straight", "push_const_int 1\npush_const_int 2\nadd_int\nreturn 1, 0\n", 2},
      {"return pops its value", "push_const_int 1\nreturn 1, 0\n", 1},
      // the fall-through branch reaches the join with one node, the jump with two
      {"join",
       "push_const_bool true\njumpfalse big\npush_const_int 1\njump join\nbig:\npush_const_int 1\n"
       "push_const_int 2\njoin:\npush_const_int 3\nreturn 0, 0\n",
       3},
      // pop_n_times 3 leaves one of three nodes
      {"variable effect",
       "push_const_int 1\npush_const_int 2\npush_const_int 3\npop_n_times 3\npush_const_int 1\n"
       "push_const_int 2\npush_const_int 3\nreturn 0, 0\n",
       4},
      {"loop", "top:\npush_const_bool true\njumptrue top\nreturn 0, 0\n", 1},
      {"code after a jump is not reached", "jump end\npush_const_int 1\npush_const_int 2\nend:\nreturn 0, 0\n", 0},
  };
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    obtest::Assembly a = assemble(with_group(one_routine(c.body), "m" + std::to_string(++serial) + ".udo"));
    ASSERT_TRUE(a.ok);
    const obtest::AsmRoutine* r = a.find("u_one.of_f");
    ASSERT_NE(r, nullptr);
    // The depth stored by the assembler and a fresh walk over the finished code must agree, which
    // also shows that the jump operands were already final when the stored depth was computed.
    EXPECT_EQ(+r->code->max_stack, c.depth);
    EXPECT_EQ(pasm_max_stack(ctx_, r->code->code, r->code->code_length), c.depth);
  }
}

// Hand-written code, since the assembler would refuse these texts. In the last case pop_n_times 2
// takes two nodes and leaves one, so a depth of 1 would become 0 and pass a check for negative
// depths. Comparing the depth with the operand itself is what catches it.
TEST_F(Pasm, MalformedCodeHasNoStackDepth) {
  const struct {
    const char* name;
    std::vector<uint16_t> code;
  } cases[] = {
      {"opcode outside the set", {SM_OPCODE_COUNT}},
      {"operands cut off", {SM_PUSH_CONST_INT}},
      {"jump outside the code", {SM_JUMP, 100}},
      {"jump into the middle of an instruction", {SM_PUSH_CONST_LONG, 0, 0, SM_JUMP, 2}},
      {"a pop of an empty stack", {SM_POP}},
      // one node, two taken: the result would land below the routine's stack
      {"a call result in place of more nodes than pushed", {SM_PUSH_CONST_INT, 1, SM_POP_N_TIMES, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The length is passed in bytes, two for each word. The jump operands in the table are byte
    // offsets as well: 2 points at the operand of push_const_long, where no instruction starts.
    EXPECT_EQ(pasm_max_stack(ctx_, c.code.data(), (uint32_t)c.code.size() * 2), -1);
  }
}

TEST_F(Pasm, ConstantsOfEveryKindAreStoredAsTheInstructionsReadThem) {
  SH_DEC dec;
  ConvAsciiToDecimal(&dec, "-3.125");
  SH_TIME date{}, clock_time{}, both{};
  // Years count from 1900 and months from 0, so January 2024 is year 124 and month 0. Fields not
  // set here are zero from the initialiser, which matters because the stored value is compared
  // byte by byte.
  date.year = 2024 - 1900, date.month = 0, date.day = 31;
  // A time without a date says so by SH_NO_DATE in the year. Zero would not do, as it stands for
  // the year 1900.
  clock_time.year = SH_NO_DATE, clock_time.hour = 13, clock_time.minute = 45, clock_time.second = 7;
  clock_time.microsecond = 250000;
  both.year = 1999 - 1900, both.month = 11, both.day = 31, both.hour = 23, both.minute = 59, both.second = 59;
  const double dbl = 2.5;
  const float flt = 1.25f;
  uint32_t flt_bits = 0;
  // Copying the bytes reads the float's bit pattern without a cast between pointer types. 1.25 is
  // 0x3FA00000, so the operand words are 0x0000 and then 0x3FA0.
  memcpy(&flt_bits, &flt, 4);
  // As 32 bits -70000 is 0xFFFEEE90. The instruction carries the low word 0xEE90 first and 0xFFFE
  // second, the same order as for the other two-word operands.
  const uint32_t neg_long = (uint32_t)(int32_t)-70000;
  // A row has either inline words or pooled bytes, and a null pooled pointer marks the inline
  // kind. The size of the string row counts its terminator: a, quote, b, backslash and c are 5
  // bytes, with the zero 6, so a constant stored without its end would fail.
  const struct {
    const char* text;
    std::vector<uint16_t> inline_words;  // the operand words, or empty for a pooled constant
    const void* pooled;                  // the pooled bytes
    size_t size;
  } cases[] = {
      {"push_const_int -5", {0xFFFB}, nullptr, 0},
      {"push_const_uint 0x10", {16}, nullptr, 0},
      {"push_const_bool true", {1}, nullptr, 0},
      {"push_const_long -70000", {(uint16_t)neg_long, (uint16_t)(neg_long >> 16)}, nullptr, 0},
      {"push_const_ulong 4000000000", {(uint16_t)4000000000u, (uint16_t)(4000000000u >> 16)}, nullptr, 0},
      {"push_const_float 1.25", {(uint16_t)flt_bits, (uint16_t)(flt_bits >> 16)}, nullptr, 0},
      {"push_const_enum 3, 16400", {3, 16400}, nullptr, 0},
      {"push_const_double 2.5", {}, &dbl, sizeof dbl},
      {"push_const_dec -3.125", {}, &dec, sizeof dec},
      {"push_const_string \"a\\\"b\\\\c\"", {}, "a\"b\\c", 6},
      {"push_const_date date 2024-01-31", {}, &date, sizeof date},
      {"push_const_time time 13:45:07.250000", {}, &clock_time, sizeof clock_time},
      {"push_const_time datetime 1999-12-31 23:59:59", {}, &both, sizeof both},
  };
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    obtest::Assembly a =
        assemble(with_group(one_routine(std::string(c.text) + "\nreturn 1, 0\n"), "c" + std::to_string(++serial) + ".udo"));
    ASSERT_TRUE(a.ok);
    const obtest::AsmRoutine* r = a.find("u_one.of_f");
    std::vector<uint16_t> w = words(r);
    ASSERT_GE(w.size(), 4u);
    // Takes just the operand words behind the opcode, by the runtime's own count, so that the
    // return added after the constant stays out of the comparison.
    std::vector<uint16_t> operands(w.begin() + 1, w.begin() + 1 + rt_semfun_args_index(w[0]));
    if (!c.pooled) {
      EXPECT_EQ(operands, c.inline_words);
      continue;
    }
    ASSERT_EQ(operands.size(), 2u);
    uint32_t offset = operands[0] | ((uint32_t)operands[1] << 16);
    EXPECT_EQ(offset & OB_CONST_GROUP_BIT, 0u) << "the routine's own pool";
    // An offset without the group bit is looked up in the current routine's pool, so the routine
    // has to be set for the call. It is cleared again before the assertion, so that a failure does
    // not leave it set.
    ctx_->current_routine = r->routine;
    const void* stored = ob_get_const(ctx_, a.group, offset);
    ctx_->current_routine = nullptr;
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(memcmp(stored, c.pooled, c.size), 0);
  }
}

// Fields declared in a class, and member records naming them: the record
// holds the offset of the field's name in the routine's pool and the
// field's number in its class.
TEST_F(Pasm, FieldsAndMemberRecordsAreDeclaredAsTheDotReadsThem) {
  // The two member operands are written in different letter case and in another order than the
  // fields are declared, so the numbers found in the records cannot simply be the order of use.
  obtest::Assembly a = assemble(with_group(
      "class u_rec : nonvisualobject\n"
      "  field long il_count\n"
      "  field string is_label, is_note\n"
      "  function long of_f()\n"
      "    push_this\n"
      "    push_const_ref member u_rec.is_note\n"
      "    pop_pop\n"
      "    push_this\n"
      "    push_const_ref MEMBER U_Rec.IL_Count\n"
      "    pop_pop\n"
      "    return 0, 0\n"
      "  end\n"
      "endclass\n"));
  ASSERT_TRUE(a.ok);
  const uint16_t cls = a.classes.at("u_rec");
  const struct {
    const char* name;
    uint16_t type;
  } fields[] = {{"il_count", OT_LONG}, {"is_label", OT_STRING}, {"is_note", OT_STRING}};
  std::vector<uint16_t> numbers;
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    uint16_t type = 0, number = 0;
    ASSERT_NE(ob_type_field_search(ctx_, a.group, cls, f.name, &type, &number), OB_NO_INDEX);
    EXPECT_EQ(type, f.type);
    numbers.push_back(number);
  }
  // Numbers are compared with each other and not with constants, because inherited fields come
  // first in the class. Own fields follow one another in the order they are declared, also when
  // two share a statement.
  EXPECT_EQ(numbers[1], numbers[0] + 1);
  EXPECT_EQ(numbers[2], numbers[1] + 1);

  const obtest::AsmRoutine* r = a.find("u_rec.of_f");
  const std::vector<uint16_t> w = words(r);
  ctx_->current_routine = r->routine;
  // Word positions of the two instructions: push_this is word 0, push_const_ref fills 1 to 3,
  // pop_pop is 4, the second push_this 5, and the second push_const_ref starts at 6.
  const struct {
    size_t at;  // of the push_const_ref
    const char* name;
    uint16_t number;
  } refs[] = {{1, "is_note", numbers[2]}, {6, "il_count", numbers[0]}};
  for (const auto& ref : refs) {
    SCOPED_TRACE(ref.name);
    ASSERT_EQ(w[ref.at], SM_PUSH_CONST_REF);
    const uint32_t offset = w[ref.at + 1] | ((uint32_t)w[ref.at + 2] << 16);
    const auto* record = static_cast<const uint8_t*>(ob_get_const(ctx_, a.group, offset));
    ASSERT_NE(record, nullptr);
    uint32_t name_offset = 0;
    uint16_t number = 0;
    // The record is a 4-byte name offset followed by a 2-byte field number. Copying the parts out
    // avoids any demand on the alignment of the pooled bytes. The name offset is resolved by a
    // second lookup, for which the current routine must still be set.
    memcpy(&name_offset, record, 4);
    memcpy(&number, record + 4, 2);
    EXPECT_EQ(number, ref.number);
    const char* name = static_cast<const char*>(ob_get_const(ctx_, a.group, name_offset));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, ref.name);
  }
  ctx_->current_routine = nullptr;
}

// A field's access stands in bits 14-15 of its value flags, its read and
// write modifiers in bits 4-5 and 6-7 of its attributes, a constant has no
// instance slot; an array carries its definition (the dimension count,
// 0x4000 with bounds, a low and high pair each); a value written with the
// field is its initial value, a text one a constant of the group; an
// argument written "name[]" is an unbounded array.
TEST_F(Pasm, FieldsTakeAccessModifiersBoundsAndValues) {
  obtest::Assembly a = assemble(with_group(
      "class u_rec : nonvisualobject\n"
      "  field private string is_secret = \"a, b\"\n"
      "  field protectedread privatewrite integer ii_guarded = 42\n"
      "  field protected constant integer ic_limit = 4\n"
      "  field public long il_values[1 to 3, -2 to 5], il_open[]\n"
      "  field string is_five[5]\n"
      "  function long of_f(readonly string as_list[], long al_plain)\n"
      "    return 0, 0\n"
      "  end\n"
      "endclass\n"));
  ASSERT_TRUE(a.ok);
  const uint16_t cls = a.classes.at("u_rec");
  OB_GROUP* g = a.group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, cls);
  ASSERT_NE(def, nullptr);
  // For ii_guarded the attributes are 2 << 4 for protected reading and 1 << 6 for private writing,
  // 0x60 together, while its access stays 0. "[1 to 3, -2 to 5]" gives two dimensions and four
  // bounds, "[5]" means 1 to 5, and "[]" is one dimension without the bounds bit.
  const struct {
    const char* name;
    uint16_t access, attributes;
    std::vector<int32_t> definition;  // dimension word, then the bounds
  } fields[] = {
      {"is_secret", 1, 0, {}},
      {"ii_guarded", 0, 2 << 4 | 1 << 6, {}},
      {"ic_limit", 2, OB_FATTR_NOSLOT, {}},
      {"il_values", 0, 0, {0x4000 | 2, 1, 3, -2, 5}},
      {"il_open", 0, 0, {1}},
      {"is_five", 0, 0, {0x4000 | 1, 1, 5}},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    uint16_t type = 0, number = 0;
    const uint16_t entry = ob_type_field_search(ctx_, a.group, cls, f.name, &type, &number);
    ASSERT_NE(entry, OB_NO_INDEX);
    const OB_LOOKUP_ENTRY& e = def->fields.lookup->entries[entry];
    EXPECT_EQ(OB_FIELD_ACCESS(e.value.flags), f.access);
    // The mask keeps the two modifiers and the no-slot bit, so other attribute bits a field may
    // carry do not disturb the comparison.
    EXPECT_EQ(e.attributes & (0xF0u | OB_FATTR_NOSLOT), f.attributes);
    EXPECT_EQ((e.value.flags & OT_FLAG_ARRAY) != 0, !f.definition.empty());
    if (f.definition.empty()) continue;
    const auto* words = reinterpret_cast<const uint8_t*>(OB_CONST_ADDR(def->fields.names, e.extra));
    ASSERT_NE(words, nullptr) << "the array definition in the field table's pool";
    uint16_t dimensions = 0;
    memcpy(&dimensions, words, 2);
    EXPECT_EQ(dimensions, (uint16_t)f.definition[0]);
    std::vector<int32_t> bounds(f.definition.size() - 1);
    // The bounds start at byte 4, although the dimension word takes only the first 2. An open
    // array has no bounds, and the copy is skipped because the data pointer of an empty vector may
    // be null.
    if (!bounds.empty()) memcpy(bounds.data(), words + 4, bounds.size() * 4);
    EXPECT_EQ(bounds, std::vector<int32_t>(f.definition.begin() + 1, f.definition.end()));
  }
  // Goes from a name to the entry in the field table and from there to the initial value. The
  // result may be null, so the three values used below are asserted first.
  const auto value = [&](const char* name) {
    uint16_t type = 0, number = 0;
    return ob_get_field_init_value(ctx_, a.group, cls, ob_type_field_search(ctx_, a.group, cls, name, &type, &number));
  };
  ASSERT_TRUE(value("ii_guarded") && value("ic_limit") && value("is_secret"));
  EXPECT_EQ(value("ii_guarded")->value, 42u);
  EXPECT_FALSE(value("ii_guarded")->flags & OT_FLAG_NULL);
  EXPECT_EQ(value("ic_limit")->value, 4u);
  EXPECT_EQ(OB_FIELD_ACCESS(value("is_secret")->flags), 1u) << "a pooled value keeps the access";
  // The value of a text field is a pool offset, not a pointer. This constant belongs to the group,
  // so it is found with no current routine set, unlike the operands of instructions in the tests
  // above. The comma inside the quotes must not split the declaration.
  EXPECT_STREQ(static_cast<const char*>(ob_get_const(ctx_, a.group, value("is_secret")->value)), "a, b");

  const obtest::AsmRoutine* r = a.find("u_rec.of_f");
  ASSERT_NE(r, nullptr);
  const OB_PROTOTYPE* p = def->proto_list[r->proto].record;
  ASSERT_EQ(OB_PROTO_PARMS(p->flags), 2u);
  const auto* params = static_cast<const OB_PARAM_DESC*>(
      (const void*)(a.group->type_table->proto_args->data + (p->params & OB_CONST_OFFSET_MASK)));
  EXPECT_TRUE(params[0].flags & OB_PARM_ARRAY);
  EXPECT_EQ(OB_PARM_MODE(params[0].flags), uint32_t{OB_PASS_READONLY});
  EXPECT_FALSE(params[1].flags & OB_PARM_ARRAY);
  EXPECT_NE(pasm_disassemble(ctx_, a.group_id, nullptr).find("of_f(readonly string as_list[], long al_plain)"),
            std::string::npos);
}

// A decimal declares its places as "decimal{n}"; without them it has none
// (31), as a fresh decimal's flags have. Locals, fields (and the instance
// image made from them) and globals carry them in flag bits 1-5.
// The places of the fields of DecimalsCarryTheirDeclaredPlaces' class
// u_rec, in its field table and its instance image.
void expect_field_places(obThis* ctx, OB_GROUP* group) {
  // Takes the context as a parameter because it runs in two sessions, the one that assembled the
  // group and the one that loaded it. A failed ASSERT leaves just this helper and not the test
  // that called it.
  OB_GROUP* g = group;
  const uint16_t cls = ob_type_reference(ctx, group, "u_rec");
  ASSERT_NE(cls, OB_NO_CLASS);
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, cls);
  ASSERT_NE(def, nullptr);
  const struct {
    const char* name;
    uint16_t places;
  } fields[] = {{"idec_a", 2}, {"idec_b", 31}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    uint16_t type = 0, number = 0;
    const uint16_t entry = ob_type_field_search(ctx, group, cls, f.name, &type, &number);
    ASSERT_NE(entry, OB_NO_INDEX);
    EXPECT_EQ(OT_FLAG_SCALE(def->fields.lookup->entries[entry].value.flags), f.places);
    // Two different indexes are in use: entry is the position in the field table, number is the
    // field's place in the instance image. The number is checked against the class's field count
    // before it indexes the image.
    ASSERT_LT(number, +def->header->fields);
    EXPECT_EQ(+def->image[number].type, OT_DECIMAL);
    EXPECT_EQ(OT_FLAG_SCALE(def->image[number].flags), f.places);
  }
}

TEST_F(Pasm, DecimalsCarryTheirDeclaredPlaces) {
  obtest::Assembly a = assemble(with_group(
      "global decimal{3} gdec_a\n"
      "global decimal gdec_b\n"
      "class u_rec : nonvisualobject\n"
      "  field decimal{2} idec_a\n"
      "  field decimal idec_b\n"
      "  field long il_c\n"
      "  function long of_f(decimal adec_arg)\n"
      "    local decimal{2} ldec_a\n"
      "    local decimal{0} ldec_b\n"
      "    local decimal{18} ldec_c\n"
      "    local decimal ldec_d\n"
      "    return 0, 0\n"
      "  end\n"
      "endclass\n",
      "u_rec.udo"));
  ASSERT_TRUE(a.ok);
  // Index 0 is the argument adec_arg, declared without places and so 31; the locals follow from 1.
  // The rows include 0 and 18, the ends of the allowed range, and 0 has to stay distinct from 31,
  // which means that no places were declared.
  const struct {
    uint16_t index;
    uint16_t places;
  } locals[] = {{0, 31}, {1, 2}, {2, 0}, {3, 18}, {4, 31}};
  const OB_LOOKUP* table = a.find("u_rec.of_f")->routine->locals.lookup;
  ASSERT_EQ(+table->count, 5u);
  for (const auto& l : locals) {
    const OT_DATA_NODE& item = table->entries[l.index].value;
    EXPECT_EQ(+item.type, OT_DECIMAL) << l.index;
    EXPECT_EQ(OT_FLAG_SCALE(item.flags), l.places) << l.index;
    EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP) << l.index;
  }
  expect_field_places(ctx_, a.group);
  const struct {
    const char* name;
    uint16_t places;
  } globals[] = {{"gdec_a", 3}, {"gdec_b", 31}};
  for (const auto& v : globals) {
    SCOPED_TRACE(v.name);
    OT_DATA_NODE* item = nullptr;
    ASSERT_NE(ob_shared_var_reference(ctx_, a.group, v.name, nullptr, nullptr, nullptr, &item, nullptr), OB_NO_INDEX);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->type, OT_DECIMAL);
    EXPECT_EQ(OT_FLAG_SCALE(item->flags), v.places);
  }
  // The library stores the fields' places: the group loaded in another
  // session has them (the disassembly of a loaded group shows those of its
  // locals and globals).
  ASSERT_EQ(pasm_write_library(ctx_, a.group_id), 0);
  obtest::Session reader(kvtest::kRuntimeLibrary);
  // The entry is named u_rec.udo after the class, as the loader expects of a main class. The
  // library is read in a second session, so the places seen there come from the file and not from
  // the group assembled above.
  OB_GROUP* loaded = load_written(reader, "u_rec.udo");
  ASSERT_NE(loaded, nullptr);
  expect_field_places(reader.ctx(), loaded);
}

TEST_F(Pasm, GlobalsAreReachedAsTheInstructionsFindThem) {
  // Two groups of one session: owner declares gl_count and gs_name, the second group declares
  // gd_own and uses all three. The owner has to be assembled first, or the names could not be
  // resolved.
  obtest::Assembly owner = assemble(with_group("global long gl_count\nglobal string gs_name\n", "owner.udo"));
  ASSERT_TRUE(owner.ok);
  obtest::Assembly a = assemble(with_group(
      "global double gd_own\n" +
      one_routine("push_shared_var gd_own\n"
                  "push_local_globref gs_name\n"
                  "push_shared_globref_any gl_count\n"
                  "push_local_globref gs_name\n"
                  "push_local_globref gd_own\n"
                  "pop_n_times 5\n")));
  ASSERT_TRUE(a.ok);
  // each declaration is a variable of its group and the group's declaration
  // of it, by which other groups find it
  const struct {
    const obtest::Assembly* group;
    const char* name;
    uint16_t type;
  } globals[] = {{&owner, "gl_count", OT_LONG}, {&owner, "gs_name", OT_STRING}, {&a, "gd_own", OT_DOUBLE}};
  // Keeps the address of each variable's node. The checks on the operands compare addresses, so
  // they prove that an operand leads to this very variable and not to another one of equal type
  // and value.
  std::map<std::string, OT_DATA_NODE*> items;
  for (const auto& g : globals) {
    SCOPED_TRACE(g.name);
    uint16_t type = 0;
    OT_DATA_NODE* item = nullptr;
    const uint16_t index = ob_shared_var_reference(ctx_, g.group->group, g.name, &type, nullptr, nullptr, &item, nullptr);
    ASSERT_NE(index, OB_NO_INDEX);
    EXPECT_EQ(type, g.type);
    const OB_GLBSYM_ENTRY* decl = ob_glbsym_decl_search(ctx_, g.group->group, g.name, OB_GLB_VAR);
    ASSERT_NE(decl, nullptr);
    // For a variable, word6 of the declaration is the type and word8 the index in the declaring
    // group's variable table.
    EXPECT_EQ(decl->word6, g.type);
    EXPECT_EQ(decl->word8, index);
    items[g.name] = item;
  }
  // the operands: a variable of the group's own table, or the group's
  // reference (one per name) that leads to the declaring group's variable
  const std::vector<uint16_t> w = words(a.find("u_one.of_f"));
  const struct {
    size_t at;
    uint16_t op;
    const char* name;
  } uses[] = {{0, SM_PUSH_SHARED_VAR, "gd_own"},
              {2, SM_PUSH_LOCAL_GLOBREF, "gs_name"},
              {4, SM_PUSH_SHARED_GLOBREF_ANY, "gl_count"},
              {6, SM_PUSH_LOCAL_GLOBREF, "gs_name"},
              {8, SM_PUSH_LOCAL_GLOBREF, "gd_own"}};
  for (const auto& u : uses) {
    SCOPED_TRACE(u.name);
    ASSERT_EQ(w[u.at], u.op);
    const uint16_t operand = w[u.at + 1];
    OB_GROUP* group = a.group;
    // push_shared_var indexes the group's own variable table directly. The other instructions
    // carry the index of a global symbol, which has to be followed to the declaring group.
    if (u.op == SM_PUSH_SHARED_VAR) {
      EXPECT_EQ(&ob_group_var_table(ctx_, group)->lookup->entries[operand].value, items[u.name]);
      continue;
    }
    uint16_t glbsym = operand;
    // The call receives pointers to both the group and the index, so it works on the copies made
    // for this pass; the next pass starts from a.group again.
    EXPECT_EQ(ob_global_indirect(ctx_, &group, &glbsym), items[u.name]);
  }
  EXPECT_EQ(w[3], w[7]) << "one reference for each name";
  const uint32_t entries = a.group->glbsym->count;  // a packed record's field
  // The declaration is gd_own's. The references are gs_name, gl_count and gd_own once more: a
  // variable of the group itself also gets a reference when an instruction reaches it as a global.
  EXPECT_EQ(entries, 4u) << "a declaration and three references";
}

// A global may be of a system class the group names nowhere else, and a
// member record may name a field of a system class: its number there.
// Over the system type group the runtime library carries, which declares
// its types among its global symbols: globals and member records name
// system classes.
TEST(PasmOverTheRuntimesGroup, GlobalsAndMemberRecordsNameSystemClasses) {
  // Uses its own session and scratch directory in place of the fixture, because here the system
  // group must be the one inside the built runtime library.
  obtest::Scratch scratch;
  obtest::RuntimeGroupSession session(KV_BIN_DIR "/kvvm70j.dll");
  ASSERT_TRUE(session.opened());
  obThis* ctx = session.ctx();
  std::string error;
  obtest::Assembly a = pasm_assemble(ctx, "group \"" + scratch.file("test.kvl") + "\" \"demo.udo\"\n"
                                     "global application ga_app\n" +
                                     one_routine("push_shared_var ga_app\n"
                                                 "push_const_ref member application.appname\n"
                                                 "pop_pop\n"),
                                     &error);
  ASSERT_TRUE(a.ok) << error;
  uint16_t type = 0;
  ASSERT_NE(ob_shared_var_reference(ctx, a.group, "ga_app", &type, nullptr, nullptr, nullptr, nullptr), OB_NO_INDEX);
  // The global's type is the system class itself.
  const uint16_t cls = ob_type_reference(ctx, ctx->system_group, "application");
  EXPECT_EQ(type, cls);

  const obtest::AsmRoutine* r = a.find("u_one.of_f");
  ASSERT_NE(r, nullptr);
  const std::vector<uint16_t> w(r->code->code, r->code->code + r->code->code_length / 2);
  // push_shared_var takes words 0 and 1, push_const_ref is word 2 and its offset words 3 and 4, so
  // index 4 has to exist.
  ASSERT_GT(w.size(), 4u);
  ASSERT_EQ(w[2], SM_PUSH_CONST_REF);
  ctx->current_routine = r->routine;
  const auto* record = static_cast<const uint8_t*>(ob_get_const(ctx, a.group, w[3] | ((uint32_t)w[4] << 16)));
  ASSERT_NE(record, nullptr);
  uint16_t number = 0, field_type = 0, expected = 0;
  memcpy(&number, record + 4, 2);
  // The expected number is asked of the system group at run time, so the test does not depend on
  // where appname stands among the fields of application.
  ASSERT_NE(ob_type_field_search(ctx, ctx->system_group, cls, "appname", &field_type, &expected), OB_NO_INDEX);
  EXPECT_EQ(number, expected);
  EXPECT_EQ(field_type, OT_STRING);
  ctx->current_routine = nullptr;
}

TEST_F(Pasm, InheritedFieldsTakeTheirInitialValuesIntoTheImageAndTheLibrary) {
  // w_main sets inherited fields of four kinds and adds one field. w_plain has the same ancestor
  // and sets nothing, which makes it the control that shows whether a value leaked into a shared
  // image.
  const std::string text = with_group(
      "class w_main : window\n"
      "  init title = \"Hello \\\"you\\\"\"\n"
      "  init x = -2\n"
      "  init hscrollbar = true\n"
      "  init windowtype = 3\n"
      "  field long il_own\n"
      "endclass\n"
      "class w_plain : window\n"
      "endclass\n",
      "w_main.win");
  obtest::Assembly a = assemble(text);
  ASSERT_TRUE(a.ok);
  ASSERT_EQ(pasm_write_library(ctx_, a.group_id), 0);
  struct Want {
    const char* name;
    uint16_t type;
    const char* text;  // string fields
    uint32_t value;    // the others
  };
  // -2 in a 16-bit integer is 0xFFFE. The string row is compared by its text and leaves the value
  // column unused.
  const Want given[] = {
      {"title", OT_STRING, "Hello \"you\"", 0}, {"x", OT_INTEGER, nullptr, 0xFFFE}, {"hscrollbar", OT_BOOLEAN, nullptr, 1},
      {"windowtype", 0x405C, nullptr, 3}};
  // the image of each class of a group, by field name
  auto image_of = [](obThis* ctx, OB_GROUP* g, uint16_t cls) {
    // Pairs the field names with the nodes of the instance image, which share one index. The names
    // are copied into the map before the info array goes back to the pool. If the class is not
    // found the map stays empty, and the check for the first field fails.
    std::map<std::string, OT_DATA_NODE> out;
    uint32_t n = 0;
    int status = 0;
    OB_FIELD_INFO* info = ob_get_type_field_info(ctx, g, cls, &n, &status, 1);
    OB_CLASS_DEF* def = pasm::class_def(ctx, g, cls);
    for (uint32_t i = 0; def && i < n; ++i) out[(const char*)(uintptr_t)info[i].name] = def->image[i];
    kvstg_fee(ob_pool(ctx), info);
    return out;
  };
  auto check = [&](obThis* ctx, OB_GROUP* g, const char* stage) {
    SCOPED_TRACE(stage);
    std::map<std::string, OT_DATA_NODE> image = image_of(ctx, g, ob_type_reference(ctx, g, "w_main"));
    for (const Want& f : given) {
      SCOPED_TRACE(f.name);
      ASSERT_TRUE(image.count(f.name));
      // Works on a copy, since resolving the constant below replaces the pool offset with a heap
      // pointer in place. Done on the image itself, that would change the class under test.
      OT_DATA_NODE item = image[f.name];
      EXPECT_EQ(item.type, f.type);
      EXPECT_EQ(item.flags & OT_FLAG_NULL, 0u);
      if (f.text) {
        ot_resolve_const_in_place(ctx, g, &item);
        ASSERT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP);
        EXPECT_STREQ((const char*)(uintptr_t)item.value, f.text);
      } else {
        // For types other than long just the low 16 bits are compared, so -2 matches 0xFFFE
        // whatever the upper half holds.
        EXPECT_EQ(item.value & (f.type == OT_LONG ? ~0u : 0xFFFFu), f.value);
      }
    }
    EXPECT_TRUE(image.count("il_own"));
    EXPECT_TRUE(image.count("tag")) << "the fields without a value of their own stay";
    // the ancestor's and a sibling's images are untouched
    std::map<std::string, OT_DATA_NODE> plain = image_of(ctx, g, ob_type_reference(ctx, g, "w_plain"));
    // The two classes differ by il_own alone, so w_plain has exactly one field fewer.
    EXPECT_EQ(plain.size() + 1, image.size());
    EXPECT_EQ(plain["x"].value, 0u);
    EXPECT_EQ(plain["hscrollbar"].value, 0u);
  };
  check(ctx_, a.group, "as assembled");
  // Ends the writing session before the file is read, so ctx_ and the pointers in a must not be
  // used from here on.
  session_.reset();

  obtest::Session reader(kvtest::kRuntimeLibrary);
  OB_GROUP* g = load_written(reader, "w_main.win");
  ASSERT_NE(g, nullptr);
  check(reader.ctx(), g, "loaded from the library");
}

TEST_F(Pasm, AProgramCarriesTheGroupsAndTheStartRecordBehindTheLauncher) {
  const std::string helper = with_group("global long gl_code\nclass u_help : nonvisualobject\nendclass\n", "u_help.udo");
  const std::string app = with_group("class demo : application\nendclass\n", "demo.apl");
  obtest::Assembly h = assemble(helper), a = assemble(app);
  ASSERT_TRUE(h.ok && a.ok);
  const std::string exe = scratch_.file("demo.exe");
  // Success is an empty string; anything else is the error text, so a failure here shows its
  // reason. The groups are passed as pointers and must outlive the call.
  ASSERT_EQ(pasm_write_executable(ctx_, KV_SMALL_PROGRAM, exe, {&h, &a}), "");

  // the launcher's image comes first, unchanged
  std::ifstream in(exe, std::ios::binary), original(KV_SMALL_PROGRAM, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string image((std::istreambuf_iterator<char>(original)), {});
  ASSERT_GT(bytes.size(), image.size());
  EXPECT_EQ(bytes.compare(0, image.size(), image), 0);
  // The finished program is filled up to whole blocks of 512 bytes, counted from the start of the
  // file and so including the launcher's image.
  EXPECT_EQ(bytes.size() % 512, 0u);

  // the independent checker accepts the library and lists its entries
  FILE* p = popen(("python3 " KV_TOOLS_DIR "/libcheck/libcheck.py " + exe + " --list").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string listing;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) listing.append(buf, n);
  const int rc = pclose(p);
  // pclose returns a wait status, not the exit code. The code is taken out only after it is known
  // that the process ended normally. The status is checked before the listing, which then serves
  // as the message.
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << listing;
  for (const char* entry : {"u_help.udo", "demo.apl", "ob.exe"})
    EXPECT_NE(listing.find(std::string(entry) + "\t"), std::string::npos) << entry << " in\n" << listing;

  // the start record: the application entry, no separate library, the
  // group table in its order
  LMI_LIBRARY* lib = LMI_OpenLibrary(ob_pool(ctx_), exe.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(lib, nullptr);
  LMI_ENTRY_INFO info;
  std::string record;
  // If the entry is missing or does not open, the record stays empty and the comparison further
  // down reports it. No assertion that would leave the test stands between opening and closing the
  // library, so the handle is closed on each path.
  if (LMI_EntryInformation(lib, "ob.exe", &info) == 0 && LMI_OpenEntry(lib, "ob.exe", LM_ENTRY_READ, nullptr) == 0) {
    record.resize(info.length);
    EXPECT_EQ(LMI_ReadEntry(lib, record.data(), info.length), (int)info.length);
    LMI_CloseEntry(lib);
  }
  LMI_CloseLibrary(lib);
  // Group ids count from 0 and the application was assembled last, so its id plus one is the
  // number of groups to list. The assertion on the order of the two ids guards this.
  const uint16_t groups = (uint16_t)(a.group_id + 1);
  ASSERT_GT(a.group_id, h.group_id);
  // The length is given because the text contains zero bytes and would otherwise end at the first:
  // 1 byte, 8 for demo.apl and 3 zeros are 12. The group count follows with its low byte first,
  // then each entry name with its terminator, in order of group id.
  std::string want = std::string("\1demo.apl\0\0\0", 12) + (char)(groups & 0xFF) + (char)(groups >> 8);
  for (uint16_t id = 0; id < groups; ++id) want += std::string(ob_group_entry(ctx_, id)->entry_name) + '\0';
  EXPECT_EQ(record, want);

  // each group's main class is its declared global class
  for (const obtest::Assembly* g : {&h, &a}) {
    const std::string main = g->entry.substr(0, g->entry.find('.'));
    const OB_GLBSYM_ENTRY* decl = ob_glbsym_decl_search(ctx_, g->group, main.c_str(), OB_GLB_CLASS);
    ASSERT_NE(decl, nullptr) << main;
    // For a class, word8 of the declaration is the class id, where for a variable it is the index
    // of the variable.
    EXPECT_EQ(decl->word8, g->classes.at(main));
  }
}

TEST_F(Pasm, AProgramNeedsAnApplicationAndALauncher) {
  obtest::Assembly h = assemble(with_group("class u_help : nonvisualobject\nendclass\n", "u_help.udo"));
  const std::string exe = scratch_.file("demo.exe");
  // What makes a group the application is its entry name ending in .apl, so a lone .udo group is
  // refused with a message that says so.
  EXPECT_EQ(pasm_write_executable(ctx_, KV_SMALL_PROGRAM, exe, {&h}),
            "no application group (an entry \"<name>.apl\") among the sources");
  obtest::Assembly a = assemble(with_group("class demo : application\nendclass\n", "demo.apl"));
  // The launcher named here does not exist. The comparison covers just the start of the message,
  // as the rest of it depends on the path.
  EXPECT_NE(pasm_write_executable(ctx_, scratch_.file("none"), exe, {&a}).rfind("cannot copy", 0), std::string::npos);
  EXPECT_FALSE(std::ifstream(exe).good()) << "no program is left";
}

TEST_F(Pasm, BadInputIsReportedWithItsLine) {
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"no group", "class u\nendclass\n", "line 1: the text must start with a group statement"},
      {"unknown opcode", with_group(one_routine("frobnicate 1\n")), "line 4: unknown opcode 'frobnicate'"},
      {"operand count", with_group(one_routine("push_const_int 1, 2\n")),
       "line 4: wrong operand count for push_const_int: 1 expected, 2 given"},
      {"undefined label", with_group(one_routine("jump nowhere\n")), "line 4: undefined label 'nowhere'"},
      {"label twice", with_group(one_routine("a:\na:\nreturn 0, 0\n")), "line 5: label 'a' defined twice"},
      {"unknown local", with_group(one_routine("push_local_var lx\n")), "line 4: unknown local 'lx'"},
      {"unknown type", with_group(one_routine("", "local widget lw\n")), "line 4: unknown type 'widget'"},
      {"bad literal", with_group(one_routine("push_const_bool maybe\n")), "line 4: bad operand 'maybe'"},
      {"int out of range", with_group(one_routine("push_const_int 70000\n")), "line 4: bad operand '70000'"},
      {"unknown call target", with_group(one_routine("push_func_class u_one.of_none\n")),
       "line 4: unknown routine 'u_one.of_none' (class.routine)"},
      {"stack underflow", with_group(one_routine("push_const_int 1\npop\npop\n")),
       "line 6: the stack walk fails at pc 6"},
      {"unknown ancestor", with_group("class u : u_nosuch\nendclass\n"), "line 2: unknown class 'u_nosuch'"},
      {"missing end", with_group("class u\n  function void f()\nendclass\n"), "line 4: routine f has no end"},
      {"instruction outside a routine", with_group("class u\npop\nendclass\n"), "line 3: 'pop' outside a routine"},
      {"field of an unknown type", with_group("class u\nfield widget iw\nendclass\n"), "line 3: unknown type 'widget'"},
      {"field twice", with_group("class u\nfield long il, il\nendclass\n"), "line 3: 'il' declared twice"},
      {"field without a name", with_group("class u\nfield long\nendclass\n"), "line 3: field takes a type and names"},
      {"two access levels", with_group("class u\nfield private public long il\nendclass\n"),
       "line 3: a field takes one access level"},
      {"two read modifiers", with_group("class u\nfield privateread protectedread long il\nendclass\n"),
       "line 3: a field takes one read modifier"},
      {"constant without a value", with_group("class u\nfield constant long il\nendclass\n"),
       "line 3: constant 'il' needs a value"},
      {"array with a value", with_group("class u\nfield long il[2] = 1\nendclass\n"),
       "line 3: array 'il' takes no value"},
      {"bounds reversed", with_group("class u\nfield long il[3 to 1]\nendclass\n"),
       "line 3: bounds are written [], [n] or [a to b, ...] with a <= b"},
      {"bounds of no number", with_group("class u\nfield long il[x]\nendclass\n"),
       "line 3: bounds are written [], [n] or [a to b, ...] with a <= b"},
      {"value of the wrong type", with_group("class u\nfield long il = \"text\"\nendclass\n"),
       "line 3: bad operand '\"text\"'"},
      {"argument with bounds", with_group("class u\n  function long of_f(long al[2])\n  end\nendclass\n"),
       "line 3: an argument is: [ref|readonly] <type> <name>[[]]"},
      {"member of an unknown field", with_group(one_routine("push_this\npush_const_ref member u_one.il_none\n")),
       "line 5: unknown field 'il_none' of u_one"},
      {"member of an attribute served by accessors",
       with_group(one_routine("push_this\npush_const_ref member korvobject.classdefinition\n")),
       "line 5: unknown field 'classdefinition' of korvobject"},
      {"global twice", with_group("global long gl\nglobal string gl\n"), "line 3: 'gl' declared twice"},
      {"places beyond a decimal's", with_group(one_routine("", "local decimal{19} ld\n")),
       "line 4: places are written <type>{n} with n from 0 to 18"},
      {"places without a number", with_group("global decimal{} gd\n"),
       "line 2: places are written <type>{n} with n from 0 to 18"},
      {"places that are no number", with_group("class u\nfield decimal{two} id\nendclass\n"),
       "line 3: places are written <type>{n} with n from 0 to 18"},
      {"places with a sign", with_group("global decimal{-1} gd\n"),
       "line 2: places are written <type>{n} with n from 0 to 18"},
      {"places not closed", with_group("global decimal{2 gd\n"),
       "line 2: places are written <type>{n} with n from 0 to 18"},
      {"places of a long local", with_group(one_routine("", "local long{2} ll\n")),
       "line 4: 'll': only a decimal declares places"},
      {"places of a string field", with_group("class u\nfield string{2} is\nendclass\n"),
       "line 3: 'is': only a decimal declares places"},
      {"places of a long global", with_group("global long{1} gl\n"), "line 2: 'gl': only a decimal declares places"},
      {"global of an unknown type", with_group("global widget gw\n"), "line 2: unknown type 'widget'"},
      {"global inside a class", with_group("class u\nglobal long gl\nendclass\n"), "line 3: 'global' outside a routine"},
      {"unknown global of the group", with_group(one_routine("push_shared_var gl_none\n")),
       "line 4: unknown global 'gl_none' of this group"},
      {"unknown global", with_group(one_routine("push_local_globref gl_none\n")), "line 4: unknown global 'gl_none'"},
      {"init of no field", with_group("class u : window\ninit nosuch = 1\nendclass\n"),
       "line 3: no inherited field 'nosuch'"},
      {"init of an attribute served by accessors", with_group("class u : window\ninit classdefinition = 1\nendclass\n"),
       "line 3: no inherited field 'classdefinition'"},
      {"init of an own field", with_group("class u : window\nfield long il\ninit il = 1\nendclass\n"),
       "line 4: 'il' is a field of u itself"},
      {"init twice", with_group("class u : window\ninit title = \"a\"\ninit title = \"b\"\nendclass\n"),
       "line 4: 'title' is given a value twice"},
      {"init with a literal of another type", with_group("class u : window\ninit x = \"a\"\nendclass\n"),
       "line 3: bad operand '\"a\"'"},
      {"init without a value", with_group("class u : window\ninit title\nendclass\n"),
       "line 3: init takes a field and its value: init <field> = <value>"},
      {"member of an unknown class", with_group(one_routine("push_this\npush_const_ref member u_none.il\n")),
       "line 5: unknown class in 'member u_none.il' (member class.field)"},
      {"dot call of an unknown class", with_group(one_routine("push_this\ndotfunccall u_none.of_f, 0, 0\n")),
       "line 5: unknown class in 'u_none.of_f' (class.routine)"},
      {"dot call of no routine", with_group(one_routine("push_this\ndotfunccall u_one.of_none, 0, 0\n")),
       "line 5: no routine 'of_none' in u_one or its ancestors"},
      {"dot call of no slot", with_group(one_routine("push_this\ndotfunccall u_one.9999, 0, 0\n")),
       "line 5: no routine '9999' in u_one or its ancestors"},
      {"external function without its library",
       with_group("class u\n  external function long lf_x(long a) alias \"x\"\nendclass\n"),
       "line 3: an external function is declared as: external function <type> <name>(<arguments>) library "
       "\"<file>\" [alias \"<name>\"]"},
      {"external function with an empty library",
       with_group("class u\n  external function long lf_x() library \"\"\nendclass\n"),
       "line 3: an external function is declared as: external function <type> <name>(<arguments>) library "
       "\"<file>\" [alias \"<name>\"]"},
      {"external subroutine", with_group("class u\n  external subroutine lf_x() library \"x.dll\"\nendclass\n"),
       "line 3: an external function is declared as: external function <type> <name>(<arguments>) library "
       "\"<file>\" [alias \"<name>\"]"},
      {"external function without its arguments",
       with_group("class u\n  external function long lf_x library \"x.dll\"\nendclass\n"),
       "line 3: a routine is declared as: function|event <type> <name>(<arguments>)"},
      {"external function of an unknown type",
       with_group("class u\n  external function widget lf_x() library \"x.dll\"\nendclass\n"),
       "line 3: external function lf_x cannot be declared (check its types)"},
      {"external function twice",
       with_group("class u\n  external function long lf_x() library \"x.dll\"\n"
                  "  function long lf_x()\n    push_const_long 0\n    return 1, 0\n  end\nendclass\n"),
       "line 4: routine u.lf_x declared twice"},
      {"external function inside a routine", with_group(one_routine("external function long lf_x() library \"x\"\n")),
       "line 4: an external function is declared outside the routines"},
      {"external function outside a class", with_group("external function long lf_x() library \"x.dll\"\n"),
       "line 2: 'external' outside a class"},
      {"push_func_class of an external function",
       with_group("class u_one\n  external function long lf_x() library \"x.dll\"\n  function void of_f()\n"
                  "    push_func_class u_one.lf_x\n  end\nendclass\n"),
       "line 5: 'u_one.lf_x' is an external function, which has no routine symbol"},
      {"dot call without a slot", with_group(one_routine("push_this\ndotfunccall of_f@x, 0, 0\n")),
       "line 5: bad dot call 'of_f@x' (routine@slot)"},
      {"event with a binding of another form",
       with_group("class u\n  event long ue_x() bound kvm_component_activate\n  end\nendclass\n"),
       "line 3: an event is bound to a system event as: event <type> <name>(<arguments>) system <event>"},
      {"function with a system event", with_group("class u\n  function long of_x() system kvm_help\n  end\nendclass\n"),
       "line 3: a routine is declared as: function|event <type> <name>(<arguments>)"},
  };
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // a group of its own for each case: a failed assembly leaves its group
    std::string text = c.text;
    // The case without a group statement has no entry name to replace, hence the test for npos.
    size_t at = text.find("demo.udo");
    if (at != std::string::npos) text.replace(at, 8, "e" + std::to_string(++serial) + ".udo");
    std::string error;
    obtest::Assembly a = pasm_assemble(ctx_, text, &error);
    EXPECT_FALSE(a.ok);
    // Compares the whole message, so a change of wording in the assembler has to be made here as
    // well.
    EXPECT_EQ(error, c.error);
  }
}

// The repeated text is refused at its group statement, before any class is read. The closing
// comparison shows that the refusal leaves the existing group usable and unchanged; its text comes
// back with the blank line and the indentation of the normalised form.
TEST_F(Pasm, AnEntryAlreadyInTheSessionIsNotBuiltAgain) {
  std::string text = with_group(one_routine("return 0, 0\n"));
  obtest::Assembly first = assemble(text);
  ASSERT_TRUE(first.ok);
  std::string error;
  obtest::Assembly again = pasm_assemble(ctx_, text, &error);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(error, "line 1: demo.udo is a group of the session already");
  // the first group is as it was
  EXPECT_EQ(pasm_disassemble(ctx_, first.group_id), with_group("\n" + one_routine("    return 0, 0\n")));
}

TEST_F(Pasm, AGroupWrittenToALibraryLoadsBackWithTheSameDisassembly) {
  // the loader takes a group whose main class is named like its entry
  std::string text = with_group(kProgram, "u_base.udo");
  obtest::Assembly a = assemble(text);
  ASSERT_TRUE(a.ok);
  // Returns 0 on success. The library must be completely written at this point, because the
  // session that holds the group is closed next.
  ASSERT_EQ(pasm_write_library(ctx_, a.group_id), 0);
  session_.reset();  // nothing of the writing session is left in memory

  obtest::Session reader(kvtest::kRuntimeLibrary);
  OB_GROUP* g = load_written(reader, "u_base.udo");
  ASSERT_NE(g, nullptr);
  // Uses the id the group has in the reading session, which need not be the one it was assembled
  // under. Equal text means that classes, externals, globals, lines and constants came back from
  // the file, along with the library path and the entry name in the first line.
  EXPECT_EQ(pasm_disassemble(reader.ctx(), g->group_id), text);
}

}  // namespace
