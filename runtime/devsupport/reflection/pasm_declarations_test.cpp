// The variable definitions of a class whose group the assembler writes
// from declarations that are the answers: the access table of general
// access and read and write modifiers, constants, bounded and unbounded
// arrays with their bounds, initial values per type, and arguments with
// their passing modes and arrays.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "devsupport/api/obprops.h"
#include "core/api/rtvmstate.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/reflection/type_def_local.h"
#include "ob_section_test.h"
#include "pasm.h"
#include "rtthread.h"
#include "runtime_group.h"

namespace {

// The group header is missing from this text because it names the library path, which SetUp only
// learns at run time and puts in front. The tests below repeat these names, modifiers, bounds and
// argument positions in their tables, so a change here needs the same change there. One field line
// can declare several names: il_open shares the access and the type of il_values.
const char kGroup[] =
    "class w_decl : window\n"
    "  field private string is_secret = \"hidden\"\n"
    "  field protectedread privatewrite integer ii_guarded = 42\n"
    "  field protected constant integer ic_limit = 4\n"
    "  field public long il_values[1 to 3, -2 to 5], il_open[]\n"
    "  field protectedwrite string is_grid[5, 3]\n"
    "  field privateread boolean ib_flag = true\n"
    "  field date id_start = date 2024-01-31\n"
    "  field decimal{2} idec_rate = 12.50\n"
    "  field double idb_plain\n"
    "  function long of_calc(integer ai_n, ref long al_total, readonly string as_names[])\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "endclass\n";

// Every test gets a fresh fixture from gtest, so the group is assembled and the definition is made
// anew each time, and property data added by one test does not come from another. After SetUp the
// tests work on def_, the class definition, and on vars_, its own variables by name.
class PasmDeclarations : public SessionTest {
 protected:
  PasmDeclarations() : SessionTest(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    obtest::bind_thread_slots();
    SessionTest::SetUp();
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    rt_add_task(ctx_);
    rt_vm_state(ctx_)->error_no_box = 1;
    std::string error;
    // The header line and the class text must form one source. The assembler's message in error is
    // shown when a_.ok is false, and the fatal assertion then keeps the test body from running.
    a_ = pasm_assemble(ctx_, "group \"" + lib_ + "\" \"w_decl.win\"\n" + kGroup, &error);
    ASSERT_TRUE(a_.ok) << error;
    // A null list with a count of 0 asks for the session's own runtime, so the definition sees the
    // group just assembled in ctx_. The fixture owns the result and destroys it in TearDown.
    def_ = ob_class_def_new(ob_typeinfo_runtime_get(ctx_, nullptr, 0), a_.classes.at("w_decl"), a_.group_id, 0);
    ASSERT_NE(def_, nullptr);
    // The definition has two tables called ops, one in its OB_DEF_OBJECT header and one in its
    // interface face, so the base must be named. The header's table is typed as the general one
    // and is cast to the class kind's table to reach the variable and script operations.
    const auto* ops = reinterpret_cast<const OB_CLASS_DEF_OPS*>(def_->OB_DEF_OBJECT::ops);
    uint32_t n = 0;
    ops->variable_count(def_, &n);
    for (uint32_t i = 0; i < n; ++i) {
      KVI_DEF_FACE* f = nullptr;
      ops->variable(def_, i, &f);
      // The face is not at the start of the definition, so the static_cast has to move the pointer
      // back to the whole object; a reinterpret_cast would keep the face's address. A null face
      // stays null and is skipped by the next check.
      auto* v = static_cast<OB_VARIABLE_DEF*>(f);
      if (v && v->user_defined) vars_[name(v)] = v;
    }
  }
  void TearDown() override {
    // The definition goes before the session, whose context it works in. def_ is still null when
    // SetUp stopped early, as gtest runs TearDown after that too. The pointers in vars_ are not
    // given back separately and must not be used after this.
    if (def_) def_->OB_DEF_OBJECT::ops->destroy(def_);
    SessionTest::TearDown();
  }

  static const OB_VARIABLE_DEF_OPS* ops(OB_VARIABLE_DEF* v) {
    return reinterpret_cast<const OB_VARIABLE_DEF_OPS*>(v->OB_DEF_OBJECT::ops);
  }
  std::string name(OB_VARIABLE_DEF* v) {
    char* text = nullptr;
    ops(v)->name(v, &text);
    // The text comes from the session's pool, so it is copied into the string first and then
    // returned to that same pool. A null answer becomes an empty name.
    std::string out = text ? text : "";
    if (text) kvstg_fee(ctx_->pool, text);
    return out;
  }
  static uint32_t word(OB_VAR_WORD_FN op, OB_VARIABLE_DEF* v) {
    // The operation's status is dropped, so 99 stands in for an answer that was not written. No
    // table in these tests expects 99, and such a case therefore shows up as a mismatch.
    uint32_t out = 99;
    op(v, &out);
    return out;
  }

  // The class's one own script.
  OB_SCRIPT_DEF* own_script() {
    const auto* ops_of = reinterpret_cast<const OB_CLASS_DEF_OPS*>(def_->OB_DEF_OBJECT::ops);
    uint32_t n = 0;
    ops_of->script_count(def_, &n);
    for (uint32_t i = 0; i < n; ++i) {
      KVI_DEF_FACE* f = nullptr;
      ops_of->script(def_, i, &f);
      auto* s = static_cast<OB_SCRIPT_DEF*>(f);
      // The list can hold scripts of other groups, so the group id picks the one that was
      // assembled here. Without a match the result is null, which callers must check.
      if (s && s->group_id == a_.group_id) return s;
    }
    return nullptr;
  }

  obtest::Assembly a_;
  OB_CLASS_DEF_OBJ* def_ = nullptr;
  // Looking up an unknown name with the index operator inserts a null pointer, which is why the
  // table-driven tests check the entry before they use it.
  std::map<std::string, OB_VARIABLE_DEF*> vars_;
};

// A read or write modifier settles its own side and the general access fills the rest, public when
// none is written. ii_guarded has protectedread and privatewrite, giving 2 and 0; is_grid has just
// protectedwrite, giving 1 and 2; ib_flag has just privateread, giving 0 and 1. Being constant is
// a separate answer: ic_limit still reports protected write access, 2, beside constant 1.
TEST_F(PasmDeclarations, AccessModifiersAndConstantsAreTheDeclaredOnes) {
  // Read and write access: 0 private, 1 public, 2 protected.
  const struct {
    const char* name;
    uint32_t read, write, constant;
  } cases[] = {{"is_secret", 0, 0, 0}, {"ii_guarded", 2, 0, 0},  {"ic_limit", 2, 2, 1},
               {"il_values", 1, 1, 0}, {"is_grid", 1, 2, 0},     {"ib_flag", 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OB_VARIABLE_DEF* v = vars_[c.name];
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(word(ops(v)->read_access, v), c.read);
    EXPECT_EQ(word(ops(v)->write_access, v), c.write);
    EXPECT_EQ(word(ops(v)->constant, v), c.constant);
  }
}

TEST_F(PasmDeclarations, ArraysAnswerTheirBounds) {
  const struct {
    const char* name;
    uint32_t cardinality;  // 0 scalar, 1 unbounded (one dimension, bounds 0), 2 bounded
    // A single number in a declaration is an upper bound with a lower bound of 1, so [5, 3]
    // becomes 1 to 5 and 1 to 3. The form with "to" gives both ends, which may be negative.
    std::vector<std::pair<int32_t, int32_t>> bounds;
  } cases[] = {{"il_values", 2, {{1, 3}, {-2, 5}}}, {"il_open", 1, {{0, 0}}}, {"is_grid", 2, {{1, 5}, {1, 3}}},
               {"ii_guarded", 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OB_VARIABLE_DEF* v = vars_[c.name];
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(word(ops(v)->cardinality_value, v), c.cardinality);
    // Dimensions are numbered from 1 while the expected pairs are indexed from 0, hence the n - 1
    // below. The starting pair of 9 and 9 matches no expected bounds, so an unwritten answer
    // fails.
    for (uint32_t n = 1; n <= c.bounds.size(); ++n) {
      int32_t pair[2] = {9, 9};
      ASSERT_EQ(ops(v)->dimension_bounds(v, n, pair), 0) << n;
      EXPECT_EQ(std::make_pair(pair[0], pair[1]), c.bounds[n - 1]) << n;
    }
    int32_t pair[2];
    // For il_values this asks for dimension 3, for il_open for dimension 2, and for the scalar
    // ii_guarded for dimension 1, which a scalar must already refuse.
    EXPECT_NE(ops(v)->dimension_bounds(v, (uint32_t)c.bounds.size() + 1, pair), 0) << "past the last dimension";
  }
}

TEST_F(PasmDeclarations, InitialValuesPerType) {
  OT_DATA_NODE* item = nullptr;
  ASSERT_EQ(ops(vars_["ii_guarded"])->initial_value(vars_["ii_guarded"], &item), 0);
  EXPECT_EQ(item->type, OT_INTEGER);
  // The braces hand EXPECT_EQ a temporary of the value, since the macro takes its arguments by
  // reference and would otherwise bind to the node's field itself.
  EXPECT_EQ(uint32_t{item->value}, 42u);
  ASSERT_EQ(ops(vars_["ic_limit"])->initial_value(vars_["ic_limit"], &item), 0);
  EXPECT_EQ(uint32_t{item->value}, 4u);
  ASSERT_EQ(ops(vars_["ib_flag"])->initial_value(vars_["ib_flag"], &item), 0);
  EXPECT_EQ(item->type, OT_BOOLEAN);
  EXPECT_EQ(uint32_t{item->value}, 1u);
  ASSERT_EQ(ops(vars_["is_secret"])->initial_value(vars_["is_secret"], &item), 0);
  EXPECT_EQ(item->type, OT_STRING);
  // In a string node the value is the address of the text, so it is widened through uintptr_t
  // before it becomes a pointer.
  EXPECT_STREQ((const char*)(uintptr_t)item->value, "hidden");
  ASSERT_EQ(ops(vars_["id_start"])->initial_value(vars_["id_start"], &item), 0);
  EXPECT_EQ(item->type, OT_DATE);
  EXPECT_FALSE(item->flags & OT_FLAG_NULL);
  // idb_plain is declared without an initial value. The call must still succeed and hand out a
  // node of the declared type.
  ASSERT_EQ(ops(vars_["idb_plain"])->initial_value(vars_["idb_plain"], &item), 0);
  EXPECT_EQ(item->type, OT_DOUBLE);
}

TEST_F(PasmDeclarations, ArgumentsAnswerTheirPassingModesAndArrays) {
  OB_SCRIPT_DEF* calc = own_script();
  ASSERT_NE(calc, nullptr);
  const auto* script = reinterpret_cast<const OB_SCRIPT_DEF_OPS*>(calc->OB_DEF_OBJECT::ops);
  int32_t count = 0;
  ASSERT_EQ(script->argument_count(calc, &count), 0);
  // The count is a fatal check because the loop below runs over exactly three table rows and asks
  // for arguments 0 to 2.
  ASSERT_EQ(count, 3);
  // Calling conventions: 1 by value, 0 by reference, 2 read-only.
  const struct {
    const char* name;
    uint32_t convention, array;
  } cases[] = {{"ai_n", 1, 0}, {"al_total", 0, 0}, {"as_names", 2, 1}};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    KVI_DEF_FACE* f = nullptr;
    ASSERT_EQ(script->argument(calc, i, &f), 0);
    auto* v = static_cast<OB_VARIABLE_DEF*>(f);
    EXPECT_EQ(name(v), cases[i].name);
    EXPECT_EQ(word(ops(v)->calling_convention, v), cases[i].convention);
    EXPECT_EQ(ops(v)->is_array(v), cases[i].array);
    // The array column serves for two answers: is_array gives 1 for as_names, and its cardinality
    // is 1 as well because the brackets are empty. A bounded array argument would need a column of
    // its own, since bounded is cardinality 2.
    EXPECT_EQ(word(ops(v)->cardinality_value, v), cases[i].array) << "an array argument is unbounded";
  }
}

// The design-time property sets of the class, a field, the script and an
// argument come from the group's property data: pairs in order (a second
// pair of a name kept), the first pair of a name found with case, empty
// answers past the end, for a missing name and without a set.
template <typename D>
struct PropertyReader {
  // The four operations have the same shape in the class, script and variable tables, differing in
  // the definition type D. The members are filled by position, so the order at the places of use
  // must be name, value, by_name, count.
  int32_t(KVAPI* name)(D*, uint32_t, char**);
  int32_t(KVAPI* value)(D*, uint32_t, char**);
  int32_t(KVAPI* by_name)(D*, uint32_t*, const char*, char**);
  int32_t(KVAPI* count)(D*, uint32_t*);

  // "name=value;..." of every pair, then the answers past the end and by
  // name.
  std::string read(obThis* ctx, D* def, const char* wanted) const {
    uint32_t n = 99;
    EXPECT_EQ(count(def, &n), 0);
    std::string out;
    // The loop runs to i == n on purpose, one past the last pair. That extra step must succeed
    // with two empty texts and adds a final "=;", while a null text would show as "<null>".
    for (uint32_t i = 0; i <= n; ++i) out += take(ctx, name, def, i) + "=" + take(ctx, value, def, i) + ";";
    char* text = nullptr;
    uint32_t at = 99;
    EXPECT_EQ(by_name(def, &at, wanted, &text), 0);
    // A missing name answers index 0 and an empty text, so the index alone does not tell it from a
    // hit on the first pair: "Caption@0=Main" against "caption@0=".
    out += std::string(wanted) + "@" + std::to_string(at) + "=" + (text ? text : "<null>");
    if (text) kvstg_fee(ctx->pool, text);
    return out;
  }
  static std::string take(obThis* ctx, int32_t(KVAPI* op)(D*, uint32_t, char**), D* def, uint32_t i) {
    char* text = nullptr;
    EXPECT_EQ(op(def, i, &text), 0);
    std::string out = text ? text : "<null>";
    if (text) kvstg_fee(ctx->pool, text);
    return out;
  }
};

TEST_F(PasmDeclarations, PropertySetsComeFromTheGroupsPropertyData) {
  const uint16_t cls = a_.classes.at("w_decl");
  OB_SCRIPT_DEF* calc = own_script();
  ASSERT_NE(calc, nullptr);
  uint16_t type = 0, number = 0;
  const uint16_t secret = ob_type_field_search(ctx_, a_.group, cls, "is_secret", &type, &number);
  ASSERT_NE(secret, OB_NO_INDEX);
  OB_CLASS_PROPERTIES* klass = ob_create_class_properties(ctx_, a_.group, cls);
  OB_FIELD_PROPERTIES* field = ob_create_field_properties(ctx_, a_.group, cls, secret);
  OB_ROUTINE_PROPERTIES* routine = ob_create_routine_properties(ctx_, a_.group, cls, calc->slot);
  // Arguments are counted from 0, so 2 is as_names. al_total, at 1, gets no set and serves as the
  // empty case at the end.
  OB_ARG_PROPERTIES* argument = ob_create_routine_arg_properties(ctx_, a_.group, cls, calc->slot, 2);
  ASSERT_TRUE(klass && field && routine && argument);
  // def_ was made in SetUp, before these sets existed, so its answers below cannot come from
  // anything taken over at that time. The second Caption must stay a pair of its own, not replace
  // the first.
  klass->set.ops->add(&klass->set, "Caption", "Main");
  klass->set.ops->add(&klass->set, "Help", "main.hlp");
  klass->set.ops->add(&klass->set, "Caption", "Second");
  field->set.ops->add(&field->set, "Mask", "###");
  routine->set.ops->add(&routine->set, "Undo", "yes");
  argument->set.ops->add(&argument->set, "Hint", "names");

  const auto* class_ops = reinterpret_cast<const OB_CLASS_DEF_OPS*>(def_->OB_DEF_OBJECT::ops);
  const PropertyReader<OB_CLASS_DEF_OBJ> classes{class_ops->property_name, class_ops->property_value,
                                                 class_ops->property_by_name, class_ops->property_count};
  // With three pairs the reader takes indexes 0 to 3, which gives the three texts and the empty
  // "=;". Help is then found at index 1.
  EXPECT_EQ(classes.read(ctx_, def_, "Help"), "Caption=Main;Help=main.hlp;Caption=Second;=;Help@1=main.hlp");
  EXPECT_EQ(classes.read(ctx_, def_, "Caption"), "Caption=Main;Help=main.hlp;Caption=Second;=;Caption@0=Main");
  EXPECT_EQ(classes.read(ctx_, def_, "caption"), "Caption=Main;Help=main.hlp;Caption=Second;=;caption@0=");
  // An interface client reads the same through the class's face.
  KVI_DEF_FACE* face = def_;
  const auto* face_ops = static_cast<const KVIClassDefOps*>(face->ops);
  uint32_t pairs = 0;
  ASSERT_EQ(face_ops->GetPropertyCount(face, &pairs), 0);
  EXPECT_EQ(pairs, 3u);
  KVIString* item = nullptr;
  ASSERT_EQ(face_ops->GetPropertyValue(face, 2, &item), 0);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(kvi_string_text(item), "Second");
  // The interface hands out a counted string object, not pool text, so it is released instead of
  // being freed to the pool.
  kvi_release(item);

  const auto* script_ops = reinterpret_cast<const OB_SCRIPT_DEF_OPS*>(calc->OB_DEF_OBJECT::ops);
  const PropertyReader<OB_SCRIPT_DEF> scripts{script_ops->property_name, script_ops->property_value,
                                              script_ops->property_by_name, script_ops->property_count};
  EXPECT_EQ(scripts.read(ctx_, calc, "Undo"), "Undo=yes;=;Undo@0=yes");

  // The operations are taken from one field's table and then used for another field and for two
  // arguments, as variables of both kinds are the same definition type.
  const PropertyReader<OB_VARIABLE_DEF> variables{ops(vars_["is_secret"])->property_name,
                                                  ops(vars_["is_secret"])->property_value,
                                                  ops(vars_["is_secret"])->property_by_name,
                                                  ops(vars_["is_secret"])->property_count};
  EXPECT_EQ(variables.read(ctx_, vars_["is_secret"], "Mask"), "Mask=###;=;Mask@0=###");
  EXPECT_EQ(variables.read(ctx_, vars_["ii_guarded"], "Mask"), "=;Mask@0=") << "a field without a set";
  KVI_DEF_FACE* f = nullptr;
  const auto* script = reinterpret_cast<const OB_SCRIPT_DEF_OPS*>(calc->OB_DEF_OBJECT::ops);
  ASSERT_EQ(script->argument(calc, 2, &f), 0);
  EXPECT_EQ(variables.read(ctx_, static_cast<OB_VARIABLE_DEF*>(f), "Hint"), "Hint=names;=;Hint@0=names");
  ASSERT_EQ(script->argument(calc, 1, &f), 0);
  EXPECT_EQ(variables.read(ctx_, static_cast<OB_VARIABLE_DEF*>(f), "Hint"), "=;Hint@0=");
}

}  // namespace
