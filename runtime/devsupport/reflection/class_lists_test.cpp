// The variable and script lists of class definitions over a window group:
// inherited and own fields with their access, arrays and overrides,
// functions before events with overrides merged, arguments with their
// passing modes, and the function that matches argument type texts.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/oblocks.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "core/api/rtvmstate.h"
#include "core/api/obliblist.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvsysclass.h"
#include "ob_section_test.h"
#include "pasm.h"
#include "rtthread.h"
#include "core/api/obliblist.h"
#include "runtime_group.h"
#include "script_call.h"
#include "core/api/otvalue.h"

extern "C" {
// Each name is the native body behind a script function; the tests hand these to ScriptCall
// instead of running a script. The extern "C" block keeps the names unmangled, so they must match
// the runtime library's definitions exactly.
#define KV_REFLECTION_BODY(name) int32_t KVAPI name(obThis*, uint32_t)
KV_REFLECTION_BODY(TypeDefinition_GetName);
KV_REFLECTION_BODY(ClassDef_GetNumVariables);
KV_REFLECTION_BODY(ClassDef_GetNumScripts);
KV_REFLECTION_BODY(ClassDef_GetVariableList);
KV_REFLECTION_BODY(ClassDef_GetRoutine);
KV_REFLECTION_BODY(ClassDef_FindMatchingFunction);
KV_REFLECTION_BODY(ScriptDef_GetName);
KV_REFLECTION_BODY(ScriptDef_GetKind);
KV_REFLECTION_BODY(ScriptDef_GetAccess);
KV_REFLECTION_BODY(ScriptDef_GetSource);
KV_REFLECTION_BODY(ScriptDef_GetReturnType);
KV_REFLECTION_BODY(ScriptDef_GetArgument);
KV_REFLECTION_BODY(ScriptDef_GetArgumentList);
KV_REFLECTION_BODY(ScriptDef_ArgsUpperBound);
KV_REFLECTION_BODY(ScriptDef_GetLocalVariableList);
KV_REFLECTION_BODY(VariableDef_GetName);
KV_REFLECTION_BODY(VariableDef_GetArgumentKind);
KV_REFLECTION_BODY(VariableDef_GetTypeInfo);
KV_REFLECTION_BODY(VariableDef_GetReadAccess);
KV_REFLECTION_BODY(VariableDef_GetCardinality);
KV_REFLECTION_BODY(VariableDef_GetInitialValue);
KV_REFLECTION_BODY(VariableCardinalityDef_GetCardinality);
KV_REFLECTION_BODY(VariableCardinalityDef_GetArrayDefn);
KV_REFLECTION_BODY(VariableCardinalityDef_GetArrayDefns);
KV_REFLECTION_BODY(ArrayBounds_getLowerbound);
KV_REFLECTION_BODY(ArrayBounds_getUpperbound);
#undef KV_REFLECTION_BODY
}

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

// The object holds a pointer to the common op table; the cast widens it to the class table. It is
// valid only for an object created as a class definition, and nothing here checks that.
const OB_CLASS_DEF_OPS* class_ops(OB_DEF_OBJECT* d) { return reinterpret_cast<const OB_CLASS_DEF_OPS*>(d->ops); }
// The qualified OB_DEF_OBJECT::ops picks the internal op table. A variable definition is also a
// KVI_DEF_FACE, which carries an ops pointer of its own for interface clients, and the two tables
// have different layouts.
const OB_VARIABLE_DEF_OPS* var_ops(OB_VARIABLE_DEF* d) {
  return reinterpret_cast<const OB_VARIABLE_DEF_OPS*>(d->OB_DEF_OBJECT::ops);
}
const OB_SCRIPT_DEF_OPS* script_ops(OB_SCRIPT_DEF* d) {
  return reinterpret_cast<const OB_SCRIPT_DEF_OPS*>(d->OB_DEF_OBJECT::ops);
}

// Every test starts from the same group, w_main.win, built in SetUp, so a change to a field,
// prototype or shared variable there shifts the expected lists in several tests at once.
class ClassListsTest : public SessionTest {
 protected:
  ClassListsTest() : SessionTest(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    // The thread slots are bound before the base class sets up its session.
    obtest::bind_thread_slots();
    SessionTest::SetUp();
    ASSERT_TRUE(obtest::serve_from_program(ctx_)) << "the handlers are the program's own";
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    rt_add_task(ctx_);
    rt_vm_state(ctx_)->error_no_box = 1;
    // The group is created in memory and marked as fully loaded, so the classes below can be
    // declared straight into it without a library file behind them.
    g_ = ob_new_group(ctx_, lib_.c_str(), "w_main.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(nullptr, g_);
    // The ancestor is declared first because its handle is the base of w_main in the next
    // declaration. Its own base is the system window class, whose variables and scripts therefore
    // also show up in the lists.
    OB_CLASS_HNDL anc = ob_class_declare(ctx_, g_->group_id, "w_anc", system("window"), OB_NO_CLASS);
    anc_ = OB_HNDL_CLASS(anc);
    ASSERT_NE(OB_NO_CLASS, anc_);
    OB_CLASS_HNDL w = ob_class_declare(ctx_, g_->group_id, "w_main", anc, OB_NO_CLASS);
    w_ = OB_HNDL_CLASS(w);
    ASSERT_NE(OB_NO_CLASS, w_);
    // Declaring a class's prototypes starts its declaration afresh: they
    // come before the fields.
    protos(anc_, {{"of_calc", 0, 3}, {"ue_anc", 1, 0}, {"of_only", 0, 0}});
    // Only of_calc repeats an ancestor name, and with the same three arguments, so it is an
    // override; of_only and ue_anc reach w_main by inheritance alone. The event is declared before
    // the function here, so a list with functions first cannot come from plain declaration order.
    protos(w_, {{"ue_main", 1, 0}, {"of_calc", 0, 3}});
    uint16_t button = kvtest::system_class(ctx_, "commandbutton");
    field(anc_, "ii_count", OT_INTEGER, 0, 0);
    // Access 1 is private. is_secret is still listed for the descendant, while the private control
    // cb_hidden on the next line is not; the two differ in the control argument.
    field(anc_, "is_secret", OT_STRING, 1, 0);
    field(anc_, "cb_hidden", button, 1, 0, /*control=*/true);
    const int32_t bounds[] = {1, 3, 2, 5};
    // The low 14 bits give two dimensions and 0x4000 goes with the explicit bounds. The four
    // numbers are pairs, so the field is il_values[1 to 3, 2 to 5].
    field(anc_, "il_values", OT_LONG, 0, 0, false, 0x4000 | 2, bounds);
    // This has the same name and type as the ancestor's field, marked as a re-declaration. The
    // lists must show the name once, in the ancestor's position, and the definition must report
    // that it overrides.
    field(w_, "ii_count", OT_INTEGER, 0, OB_FATTR_REDECL);
    // The modifiers come to 0x20 | 0x40 = 0x60 on a field with access 0. The access test reads
    // them back as read 2 and write 0, so they take precedence over the general access, which
    // alone would give 1 and 1.
    field(w_, "ii_guarded", OT_INTEGER, 0, (2 << 4) | (1 << 6));
    // One dimension without the 0x4000 bit and without bounds makes an open array; its definition
    // is then all zeros after the first word.
    field(w_, "ia_open", OT_INTEGER, 0, 0, false, 1, nullptr);
    // Access 2 with attribute bit 4: the access test expects 2 for both read and write, and the
    // variables test expects the field to be constant.
    field(w_, "ic_limit", OT_INTEGER, 2, 4);
    // The last argument names w_main as the containing class, so cb_ok becomes both a nested class
    // and a control field of the window, although field() is never called for it.
    OB_CLASS_HNDL cb = ob_class_declare(ctx_, g_->group_id, "cb_ok", system("commandbutton"), w_);
    cb_ = OB_HNDL_CLASS(cb);
    ASSERT_NE(OB_NO_CLASS, cb_);
    // The structure has no containing class, yet it is listed under w_main, because a top-level
    // class also lists its group's structures.
    OB_CLASS_HNDL point = ob_class_declare(ctx_, g_->group_id, "s_point", system("structure"), OB_NO_CLASS);
    ASSERT_NE(OB_NO_CLASS, OB_HNDL_CLASS(point));
    // Group-level variables: a shared one, a global one, a hidden one and
    // one named as the group.
    int status = 0;
    // Only sv_shared may appear in a class's variable list; each other name covers one reason for
    // leaving a variable out. W_MAIN differs from the group's name in case, so that comparison has
    // to ignore case. The \x01 escape ends at the h, which is not a hex digit.
    for (const char* name : {"sv_shared", "gv_global", "\x01hidden", "W_MAIN"})
      ASSERT_NE(OB_NO_INDEX, ob_var_declare(ctx_, &g_->shared_vars, name, 0, 0, OT_LONG, &status)) << name;
    // The global symbol is what sets gv_global apart from sv_shared: both sit in the group's
    // shared table, but a name that is also a declared global is not listed as shared.
    ASSERT_NE(OB_NO_INDEX, ob_add_glbsym_var(ctx_, g_, "gv_global", OB_GLB_DECL, OT_LONG, 1));

  }
  void TearDown() override { SessionTest::TearDown(); }

  // A class number is unique only within its group, so the handle pairs it with the system group's
  // id. Needed wherever a system class serves as a base.
  OB_CLASS_HNDL system(const char* name) { return OB_HNDL(ctx_->system_group_id, kvtest::system_class(ctx_, name)); }

  // A field: access in bits 14-15 of its flags, modifiers in its
  // attributes, an array with its definition.
  void field(uint16_t cls, const char* name, uint16_t type, uint16_t access, uint16_t attributes, bool control = false,
             uint16_t dims = 0, const int32_t* bounds = nullptr) {
    // A control goes without the instance variable flag. Access shifts into the top two bits: 1
    // gives 0x4000 and 2 gives 0x8000.
    uint16_t flags = (uint16_t)((control ? 0 : OT_FLAG_INSTVAR) | (access << 14));
    std::vector<uint16_t> def;
    if (dims) {
      flags |= OT_FLAG_ARRAY;
      // Bit 14 and above are not part of the count: 0x4002 means two dimensions.
      uint32_t n = dims & 0x3FFF;
      // Two leading words, then four 16-bit words per dimension for its lower and upper 32-bit
      // bounds. Two dimensions take 2 + 8 = 10 words, and resize zeroes them, which is what an
      // open array relies on.
      def.resize(2 + 4 * n);
      def[0] = dims;
      // Each dimension copies 8 bytes, a lower and an upper int32_t, starting right after the two
      // leading words.
      if (bounds) memcpy(&def[2], bounds, 8 * n);
    }
    int inherited = 0, status = 0;
    // A scalar passes null instead of a definition. The returned index is the field's position in
    // the class's lookup table and is used below to reach the stored entry.
    uint16_t index = ob_type_field_decl(ctx_, g_, cls, name, flags, 0, type, dims ? def.data() : nullptr, &inherited,
                                        &status);
    // A fatal assertion returns from the enclosing function only, so helpers that use one must
    // return void, and the caller carries on after a failure.
    ASSERT_NE(OB_NO_INDEX, index) << name;
    // The stored modifiers and the re-declaration mark as the compiler
    // leaves them.
    OB_GROUP* g = g_;
    // The lookup takes the group by address, so it gets a local copy of the pointer and g_ stays
    // as it was.
    OB_CLASS_DEF* record = ob_get_class_entry(ctx_, &g, cls);
    // Written directly into the stored entry; OR keeps whatever attribute bits the declaration has
    // set itself.
    record->fields.lookup->entries[index].attributes |= attributes;
  }

  // args must be 0 or 3: protos() always builds the same three parameters when it is not zero, and
  // passes this count along with them.
  struct Proto {
    const char* name;
    int event;
    uint32_t args;
  };
  // Prototypes, each function with its routine; a function with three
  // arguments takes (integer a, ref long b, readonly string c[]) and has
  // two locals, a hidden one and a source text.
  void protos(uint16_t cls, const std::vector<Proto>& list) {
    // Opens the class's declaration and has to come before the prototypes. It is also why SetUp
    // calls this helper ahead of field().
    ob_type_init_process(ctx_, g_, cls, 0);
    OB_GROUP* gg = g_;
    OB_CLASS_DEF* d = ob_get_class_entry(ctx_, &gg, cls);
    // Routine ids with their argument counts, kept so that locals and source can be filled in once
    // all prototypes of the class are processed.
    std::vector<std::pair<uint16_t, uint32_t>> routines;
    for (const Proto& p : list) {
      // A prototype without arguments keeps these defaults: no parameters and a void return.
      // Otherwise ob_create_proto_args fills both, with long as the return type.
      OB_PARAM_DESC* params = nullptr;
      uint16_t ret = OT_VOID;
      if (p.args) {
        // The four arrays run in parallel: integer a by value, long b by reference, and string c[]
        // read-only. The matching test's type texts and the argument test's conventions depend on
        // this order.
        const int32_t modes[] = {OB_PASS_VALUE, OB_PASS_REF, OB_PASS_READONLY};
        const char* types[] = {"integer", "long", "string"};
        const int32_t arrays[] = {0, 0, 1};
        const char* names[] = {"a", "b", "c"};
        ASSERT_EQ(1, ob_create_proto_args(ctx_, g_->group_id, "long", 3, modes, types, arrays, names, &ret, &params));
      }
      int status = -1;
      // Events get the id 5, which the scripts test reads back from ue_main; functions get
      // OB_NO_INDEX in its place.
      uint16_t index = ob_type_proto_decl(ctx_, g_, cls, p.name, p.event, ret, OB_NO_INDEX, params, p.args, 0, nullptr,
                                          nullptr, 0, 0, 0, 1, 1, p.event ? 5 : OB_NO_INDEX, 0, &status);
      ASSERT_EQ(0, status) << p.name;
      // The parameter block belongs to the caller, so it is freed here once the declaration has
      // used it; of_calc would otherwise leak one for each class.
      if (params) kvstg_fee(ctx_->pool, params);
      if (!p.event) {
        // Only functions get a routine. The prototype is then given the routine's id, which is how
        // a script definition later gets from its prototype to locals and source.
        uint16_t routine = ob_add_routine(ctx_, d->routlist, 0, 0, g_->subpool);
        ASSERT_NE(OB_NO_INDEX, routine);
        ob_update_proto_rout_id(ctx_, index, routine);
        routines.emplace_back(routine, p.args);
      }
    }
    ob_type_process_protos(ctx_, g_, cls);
    // The class record is fetched again after processing instead of relying on the pointer taken
    // before it.
    d = ob_get_class_entry(ctx_, &gg, cls);
    for (auto [routine, args] : routines) {
      // The stored value is a routine id, not an index; OB_ROUTINE_INDEX extracts the position in
      // the records array.
      OB_ROUTINE* r = &d->routlist->records[OB_ROUTINE_INDEX(routine)];
      // of_only stays without locals and source, which gives the locals test its case of an empty
      // list.
      if (!args) continue;
      int status = 0;
      // The arguments come first in a routine's variable table, followed by the locals. Of these
      // six names a local list must drop the three arguments and the \x01 one, leaving ll_total
      // and ls_text.
      for (const char* name : {"a", "b", "c", "ll_total", "\x01tmp", "ls_text"})
        ASSERT_NE(OB_NO_INDEX, ob_var_declare(ctx_, &r->locals, name, 0, 0, OT_LONG, &status)) << name;
      const char text[] = "ll_total = a + b";
      // sizeof counts the terminating zero, so 17 bytes are allocated and copied while
      // source_length records 16.
      r->source = (char*)kvstg_alc(ob_pool(ctx_), sizeof text, nullptr);
      memcpy(r->source, text, sizeof text);
      r->source_length = sizeof text - 1;
    }
    OB_GROUP* g = g_;
    // The function table is built last, from the processed prototypes. SetUp completes the
    // ancestor before the descendant, so the override of of_calc has something to replace.
    ASSERT_EQ(1, ob_build_proto_vtable(ctx_, g_, ob_get_class_entry(ctx_, &g, cls)));
  }

  // Makes a new definition on each call. Tests that use it end with an explicit destroy; those
  // that pass 1 as the last argument instead of 0 leave that to references or to the script
  // object.
  OB_CLASS_DEF_OBJ* def(uint16_t cls) {
    return ob_class_def_new(ob_typeinfo_runtime_get(ctx_, nullptr, 0), cls, g_->group_id, 0);
  }
  // The name op allocates its text in the context's pool and the caller frees it, so it is copied
  // into a string first. A null text becomes an empty string.
  std::string var_name(OB_VARIABLE_DEF* v) {
    char* text = nullptr;
    var_ops(v)->name(v, &text);
    std::string out = text ? text : "";
    if (text) kvstg_fee(ctx_->pool, text);
    return out;
  }
  std::string script_name(OB_SCRIPT_DEF* s) {
    char* text = nullptr;
    script_ops(s)->name(s, &text);
    std::string out = text ? text : "";
    if (text) kvstg_fee(ctx_->pool, text);
    return out;
  }
  // The names of the list's user-defined variables (after the system
  // ancestors' ones), in list order.
  std::vector<std::string> variable_names(OB_CLASS_DEF_OBJ* d) {
    std::vector<std::string> out;
    uint32_t n = 0;
    // The count includes the system ancestors' variables, so the loop walks the full list and
    // filters, and expected lists do not depend on how many the system classes have.
    class_ops(d)->variable_count(d, &n);
    bool user = false;
    for (uint32_t i = 0; i < n; ++i) {
      KVI_DEF_FACE* f = nullptr;
      class_ops(d)->variable(d, i, &f);
      OB_VARIABLE_DEF* v = static_cast<OB_VARIABLE_DEF*>(f);
      if (!v) {
        // A missing entry shows up as a visible mismatch in the compared list instead of a null
        // dereference.
        out.push_back("<none>");
        continue;
      }
      // user still holds the previous entry's flag here, so the check fails exactly when a system
      // variable follows a user-defined one.
      EXPECT_FALSE(user && !v->user_defined) << "system variables come first";
      user = v->user_defined != 0;
      if (user) out.push_back(var_name(v));
    }
    return out;
  }
  // The list's scripts declared in the test group, with their positions.
  std::vector<std::pair<uint32_t, OB_SCRIPT_DEF*>> own_scripts(OB_CLASS_DEF_OBJ* d) {
    // The first member is the position in the complete script list, not among the filtered ones,
    // so it can be passed back to script() or GetScript(). The pointers are used without taking a
    // reference, so they are good only while d lives.
    std::vector<std::pair<uint32_t, OB_SCRIPT_DEF*>> out;
    uint32_t n = 0;
    class_ops(d)->script_count(d, &n);
    for (uint32_t i = 0; i < n; ++i) {
      KVI_DEF_FACE* f = nullptr;
      class_ops(d)->script(d, i, &f);
      OB_SCRIPT_DEF* s = static_cast<OB_SCRIPT_DEF*>(f);
      // The group id tells the test's scripts from those of the system ancestors, which live in
      // the system group.
      if (s && s->group_id == g_->group_id) out.emplace_back(i, s);
    }
    return out;
  }
  // Scans from the front by exact name, system variables included, and returns the first match or
  // null. Callers assert on null before they use the result.
  OB_VARIABLE_DEF* variable(OB_CLASS_DEF_OBJ* d, const char* name) {
    uint32_t n = 0;
    class_ops(d)->variable_count(d, &n);
    for (uint32_t i = 0; i < n; ++i) {
      KVI_DEF_FACE* f = nullptr;
      class_ops(d)->variable(d, i, &f);
      if (f && var_name(static_cast<OB_VARIABLE_DEF*>(f)) == name) return static_cast<OB_VARIABLE_DEF*>(f);
    }
    return nullptr;
  }
  uint32_t word(OB_VAR_WORD_FN op, OB_VARIABLE_DEF* v, int32_t* status = nullptr) {
    // No test expects 99, so an op that leaves its output untouched is caught by the comparison.
    // The status is passed on only when asked for.
    uint32_t out = 99;
    int32_t s = op(v, &out);
    if (status) *status = s;
    return out;
  }

  // Helpers read the group from here rather than taking a parameter; the global function test
  // swaps it for a while to make protos() work on another group.
  OB_GROUP* g_ = nullptr;
  uint16_t anc_ = 0, w_ = 0, cb_ = 0;
};

TEST_F(ClassListsTest, VariablesInheritedOwnAndOverridden) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  OB_CLASS_DEF_OBJ* anc = def(anc_);
  // The ancestor's private control is its own only; its private declared
  // variable is inherited; the re-declared field keeps its place.
  // Its control is a field too; a top-level class lists its group's
  // shared variables after its fields.
  EXPECT_EQ((std::vector<std::string>{"ii_count", "is_secret", "il_values", "ii_guarded", "ia_open", "ic_limit",
                                      "cb_ok", "sv_shared"}),
            variable_names(w));
  // The shared variable belongs to the group, so both top-level classes end with it, while cb_ok
  // shows only in the window that contains it.
  EXPECT_EQ((std::vector<std::string>{"ii_count", "is_secret", "cb_hidden", "il_values", "sv_shared"}),
            variable_names(anc));
  OB_CLASS_DEF_OBJ* cb = def(cb_);
  EXPECT_TRUE(variable_names(cb).empty()) << "a control lists no group-level variables";
  cb->OB_DEF_OBJECT::ops->destroy(cb);
  OB_VARIABLE_DEF* shared = variable(w, "sv_shared");
  ASSERT_NE(nullptr, shared);
  EXPECT_EQ(OB_VARKIND_SHARED, word(var_ops(shared)->kind, shared));
  OB_VARIABLE_DEF* count = variable(w, "ii_count");
  ASSERT_NE(nullptr, count);
  EXPECT_EQ(1u, word(var_ops(count)->overrides_ancestor, count));
  // The same field asked from the ancestor's side overrides nothing, so the flag depends on the
  // class the definition was made for.
  EXPECT_EQ(0u, word(var_ops(variable(anc, "ii_count"))->overrides_ancestor, variable(anc, "ii_count")));
  EXPECT_EQ(OB_VARKIND_INSTANCE, word(var_ops(count)->kind, count));
  EXPECT_EQ(1u, word(var_ops(count)->user_defined, count));
  OB_VARIABLE_DEF* hidden = variable(anc, "cb_hidden");
  ASSERT_NE(nullptr, hidden);
  EXPECT_EQ(1u, word(var_ops(hidden)->control, hidden));
  EXPECT_EQ(0u, word(var_ops(count)->control, count));
  OB_VARIABLE_DEF* button = variable(w, "cb_ok");
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(1u, word(var_ops(button)->control, button));
  // The op is taken from count's table, and the second argument decides which variable is asked.
  EXPECT_EQ(1u, word(var_ops(count)->constant, variable(w, "ic_limit")));
  EXPECT_EQ(0u, word(var_ops(count)->constant, count));
  w->OB_DEF_OBJECT::ops->destroy(w);
  anc->OB_DEF_OBJECT::ops->destroy(anc);
}

TEST_F(ClassListsTest, ATopLevelClassListsItsControlsThenTheGroupsStructures) {
  auto names = [&](OB_CLASS_DEF_OBJ* d) {
    std::vector<std::string> out;
    uint32_t n = 0;
    class_ops(d)->nested_count(d, &n);
    for (uint32_t i = 0; i < n; ++i) {
      KVI_DEF_FACE* f = nullptr;
      class_ops(d)->nested(d, i, &f);
      char* text = nullptr;
      OB_TYPE_DEF* t = ob_type_def_of_face(f);
      if (t) ob_type_def_name(t, &text);
      out.push_back(text ? text : "<none>");
      if (text) kvstg_fee(ctx_->pool, text);
    }
    return out;
  };
  OB_CLASS_DEF_OBJ* w = def(w_);
  OB_CLASS_DEF_OBJ* cb = def(cb_);
  // Names are qualified with the group's main class and a backquote. s_point gets the same prefix
  // as the control although it was declared without a container.
  EXPECT_EQ((std::vector<std::string>{"w_main`cb_ok", "w_main`s_point"}), names(w));
  EXPECT_TRUE(names(cb).empty()) << "a control lists only its own controls";
  w->OB_DEF_OBJECT::ops->destroy(w);
  cb->OB_DEF_OBJECT::ops->destroy(cb);
}

TEST_F(ClassListsTest, AccessFromGeneralAccessAndModifiers) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  struct Case {
    const char* name;
    uint32_t read, write;
  } cases[] = {{"ii_guarded", 2, 0}, {"is_secret", 0, 0}, {"ii_count", 1, 1}, {"ic_limit", 2, 2}};
  for (const Case& c : cases) {
    OB_VARIABLE_DEF* v = variable(w, c.name);
    ASSERT_NE(nullptr, v) << c.name;
    EXPECT_EQ(c.read, word(var_ops(v)->read_access, v)) << c.name;
    EXPECT_EQ(c.write, word(var_ops(v)->write_access, v)) << c.name;
  }
  w->OB_DEF_OBJECT::ops->destroy(w);
}

TEST_F(ClassListsTest, ArraysAnswerCardinalityDimensionsAndBounds) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  OB_VARIABLE_DEF* bounded = variable(w, "il_values");
  OB_VARIABLE_DEF* open = variable(w, "ia_open");
  OB_VARIABLE_DEF* scalar = variable(w, "ii_count");
  ASSERT_TRUE(bounded && open && scalar);
  // Cardinality is 2 for an array with bounds, 1 for an open one and 0 for a scalar.
  EXPECT_EQ(2u, word(var_ops(bounded)->cardinality_value, bounded));
  EXPECT_EQ(1u, word(var_ops(open)->cardinality_value, open));
  EXPECT_EQ(0u, word(var_ops(scalar)->cardinality_value, scalar));

  KVI_DEF_FACE* face = nullptr;
  ASSERT_EQ(0, var_ops(bounded)->cardinality(bounded, &face));
  OB_CARDINALITY_DEF* card = static_cast<OB_CARDINALITY_DEF*>(face);
  // One op table serves all cardinality definitions, so the one taken from the bounded array is
  // reused for the open array and the scalar below.
  const OB_CARDINALITY_DEF_OPS* cops = reinterpret_cast<const OB_CARDINALITY_DEF_OPS*>(card->OB_DEF_OBJECT::ops);
  int32_t n = 0, lo = 0, hi = 0;
  cops->dimension_count(card, &n);
  EXPECT_EQ(2, n);
  cops->lower(card, 1, &lo);
  cops->upper(card, 1, &hi);
  EXPECT_EQ(1, lo);
  EXPECT_EQ(3, hi);
  cops->lower(card, 2, &lo);
  cops->upper(card, 2, &hi);
  EXPECT_EQ(2, lo);
  EXPECT_EQ(5, hi);
  // Dimensions count from 1, so both 3 and 0 lie outside a two-dimensional array, each checked on
  // a different op.
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, cops->lower(card, 3, &lo));
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, cops->upper(card, 0, &hi));

  ASSERT_EQ(0, var_ops(open)->cardinality(open, &face));
  card = static_cast<OB_CARDINALITY_DEF*>(face);
  cops->dimension_count(card, &n);
  EXPECT_EQ(1, n);
  // Starting from 9 proves that the zeros below were written: an open dimension answers
  // successfully with 0 to 0 rather than with an error.
  lo = hi = 9;
  EXPECT_EQ(0, cops->lower(card, 1, &lo));
  EXPECT_EQ(0, cops->upper(card, 1, &hi));
  EXPECT_EQ(0, lo);
  EXPECT_EQ(0, hi);

  ASSERT_EQ(0, var_ops(scalar)->cardinality(scalar, &face));
  cops->dimension_count(static_cast<OB_CARDINALITY_DEF*>(face), &n);
  // A scalar still yields a cardinality object, with -1 dimensions. Asking it for bounds is a
  // different error from asking an array for a dimension it lacks.
  EXPECT_EQ(-1, n);
  int32_t pair[2];
  EXPECT_EQ(OB_E_DEF_NOT_APPLICABLE, var_ops(scalar)->dimension_bounds(scalar, 1, pair));
  w->OB_DEF_OBJECT::ops->destroy(w);
}

// Initial values per type: an inline integer and a string held in the
// group's constant pool (copied for the definition).
TEST_F(ClassListsTest, InitialValuesAreTheFieldsOwn) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  OB_VAR_DEF* count = static_cast<OB_VAR_DEF*>(variable(w, "ii_guarded"));
  OB_VAR_DEF* text = static_cast<OB_VAR_DEF*>(variable(w, "is_secret"));
  ASSERT_TRUE(count && text);
  // These are references into the class's stored entries, so the assignments change the group
  // itself; the definitions are asked only afterwards.
  OB_LOOKUP_ENTRY& ce = count->table->lookup->entries[count->entry];
  ce.value.value = 42;
  // The null flag must go, or the field would still count as having no value. The style then says
  // that the number is held inline, as 16 bits.
  ce.value.flags = (uint16_t)OT_WITH_STYLE(ce.value.flags & ~OT_FLAG_NULL, OT_STYLE_U16);
  OB_LOOKUP_ENTRY& te = text->table->lookup->entries[text->entry];
  // For a pool constant the entry holds an offset into the pool, not an address. The size of 6 is
  // the five letters and the terminating zero.
  te.value.value = ob_add_const_data(ctx_, g_->conpool, "hello", OB_CONST_TEXT, 1, 6);
  te.value.flags = (uint16_t)OT_WITH_STYLE(te.value.flags & ~OT_FLAG_NULL, OT_STYLE_CONST);
  OT_DATA_NODE* item = nullptr;
  ASSERT_EQ(0, var_ops(count)->initial_value(count, &item));
  EXPECT_EQ(42u, uint32_t{item->value});
  EXPECT_EQ(OT_INTEGER, item->type);
  ASSERT_EQ(0, var_ops(text)->initial_value(text, &item));
  ASSERT_EQ(OT_STYLE_HEAP, OT_STYLE(item->flags)) << "the constant copied for the definition";
  EXPECT_STREQ("hello", (const char*)(uintptr_t)item->value);
  // Equal text alone would not show a copy, so the address is compared with that of the constant
  // in the pool.
  EXPECT_NE((const void*)(uintptr_t)item->value, OB_CONST_ADDR(g_->conpool, te.value.value));
  ScriptCall calls(ctx_);
  OB_OBJECT* object = ob_def_script_object(text, ctx_);
  ASSERT_NE(nullptr, object);
  ScriptResult r = calls.call(VariableDef_GetInitialValue, object, {});
  EXPECT_EQ(OT_STRING, r.item.type);
  EXPECT_EQ("hello", r.text) << "asked again, made again";
  // An interface client's value object holds its own copy, made in an
  // interface session over the runtime (which has a library list).
  const char* libraries[] = {lib_.c_str()};
  ASSERT_EQ(1, ob_set_liblist(ctx_, libraries, 1));
  KVI_DEF_FACE* face = text;
  void* value = nullptr;
  ASSERT_EQ(0, static_cast<const KVIVariableDefOps*>(face->ops)->GetInitialValue(face, &value));
  ASSERT_NE(nullptr, value);
  KVIString* held = nullptr;
  KVIValue* v = static_cast<KVIValue*>(value);
  ASSERT_EQ(0, v->ops->GetString(v, &held));
  EXPECT_STREQ("hello", kvi_string_text(held));
  kvi_release(held);
  // A count of zero means that the client's reference was the only one, so the value object goes
  // here. The string taken from it has its own reference, given back first.
  EXPECT_EQ(0u, kvi_release(value));
  w->OB_DEF_OBJECT::ops->destroy(w);
}

TEST_F(ClassListsTest, AStoredOffsetOutsideItsPoolIsNotRead) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  OB_VARIABLE_DEF* bounded = variable(w, "il_values");
  ASSERT_NE(nullptr, bounded);
  OB_VAR_DEF* v = static_cast<OB_VAR_DEF*>(bounded);
  OB_LOOKUP_ENTRY& e = v->table->lookup->entries[v->entry];
  // The entry is part of the group, not of the definition, so the damaged offsets have to be put
  // back before the test ends.
  const uint32_t name = e.name, extra = e.extra;
  e.name = 0x7FFFFFF0u;
  // The offset itself is inside the used data, but the definition of two dimensions takes ten
  // words and would run past the end. Checking the start alone would miss this; the name offset
  // above covers the case where even the start is outside.
  e.extra = v->table->names->data_used - 2;
  char* text = nullptr;
  EXPECT_EQ(OB_E_DEF_UNAVAILABLE, var_ops(bounded)->name(bounded, &text));
  // Even on failure the op hands out an allocated empty string, which the caller still frees.
  EXPECT_STREQ("", text);
  kvstg_fee(ctx_->pool, text);
  int32_t n = 7;
  EXPECT_EQ(OB_E_DEF_UNAVAILABLE, var_ops(bounded)->dimension_count(bounded, &n));
  int32_t pair[2] = {7, 7};
  EXPECT_EQ(OB_E_DEF_NOT_APPLICABLE, var_ops(bounded)->dimension_bounds(bounded, 1, pair));
  e.name = name;
  e.extra = extra;
  w->OB_DEF_OBJECT::ops->destroy(w);
}

TEST_F(ClassListsTest, ScriptsFunctionsFirstOverridesMerged) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  std::vector<std::string> names;
  std::vector<uint32_t> kinds, positions;
  uint32_t n = 0;
  ASSERT_EQ(0, class_ops(w)->script_count(w, &n));
  for (auto [at, s] : own_scripts(w)) {
    names.push_back(script_name(s));
    uint32_t k = 9;
    script_ops(s)->kind(s, &k);
    kinds.push_back(k);
    positions.push_back(at);
  }
  // Functions come first, each in the ancestor's order, then events. of_calc appears once although
  // both classes declare it.
  EXPECT_EQ((std::vector<std::string>{"of_calc", "of_only", "ue_anc", "ue_main"}), names);
  // Kind 1 is a function and 0 an event.
  EXPECT_EQ((std::vector<uint32_t>{1, 1, 0, 0}), kinds);
  // Every function precedes every event of the whole list.
  uint32_t last_function = 0, first_event = n;
  for (uint32_t i = 0; i < n; ++i) {
    KVI_DEF_FACE* f = nullptr;
    class_ops(w)->script(w, i, &f);
    uint32_t k = 9;
    script_ops(static_cast<OB_SCRIPT_DEF*>(f))->kind(static_cast<OB_SCRIPT_DEF*>(f), &k);
    if (k == 1) last_function = i;
    // n stands for no event seen yet, as no position can equal it, so only the first event is
    // recorded.
    if (k == 0 && first_event == n) first_event = i;
  }
  EXPECT_LT(last_function, first_event);
  ASSERT_EQ(4u, positions.size());
  OB_SCRIPT_DEF* calc = own_scripts(w)[0].second;
  EXPECT_EQ(w_, calc->class_id) << "the descendant's function in the ancestor's place";
  // Positions are compared relative to each other because the system scripts ahead of them shift
  // the absolute numbers.
  EXPECT_EQ(positions[0] + 1, positions[1]) << "the override did not move";
  OB_SCRIPT_DEF* anc_event = own_scripts(w)[2].second;
  uint32_t local = 9;
  script_ops(anc_event)->locally_defined(anc_event, &local);
  EXPECT_EQ(0u, local) << "an ancestor's event seen from the descendant";
  OB_SCRIPT_DEF* main_event = own_scripts(w)[3].second;
  script_ops(main_event)->locally_defined(main_event, &local);
  EXPECT_EQ(1u, local);
  int32_t id = 0;
  script_ops(main_event)->event_id(main_event, &id);
  EXPECT_EQ(5, id);
  // An event is external while its prototype is forwarded.
  auto* proto = const_cast<OB_PROTOTYPE*>(ob_script_prototype(main_event, nullptr));
  ASSERT_NE(nullptr, proto);
  for (const uint16_t forwarded : {0, 1}) {
    proto->flags2 = forwarded ? (uint16_t)(proto->flags2 | OB_PROTO2_FORWARD)
                              : (uint16_t)(proto->flags2 & ~OB_PROTO2_FORWARD);
    uint32_t external = 9;
    EXPECT_EQ(0, script_ops(main_event)->external_event(main_event, &external));
    EXPECT_EQ(forwarded, external);
  }
  // The prototype is the group's own, so the flag is cleared again after the loop.
  proto->flags2 &= (uint16_t)~OB_PROTO2_FORWARD;
  // Any non-null value will do: it shows that the failing call below really sets the output to
  // null. n is the first index past the end.
  KVI_DEF_FACE* f = reinterpret_cast<KVI_DEF_FACE*>(&f);
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, class_ops(w)->script(w, n, &f));
  EXPECT_EQ(nullptr, f);
  w->OB_DEF_OBJECT::ops->destroy(w);
}

TEST_F(ClassListsTest, ArgumentsAnswerPassingModesAndTypes) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  ASSERT_FALSE(own_scripts(w).empty());
  OB_SCRIPT_DEF* calc = own_scripts(w)[0].second;
  KVI_DEF_FACE* f = nullptr;
  int32_t count = 0;
  ASSERT_EQ(0, script_ops(calc)->argument_count(calc, &count));
  ASSERT_EQ(3, count);
  struct Case {
    const char* name;
    uint32_t convention;
    uint32_t array;
  } cases[] = {{"a", 1, 0}, {"b", 0, 0}, {"c", 2, 1}};
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(0, script_ops(calc)->argument(calc, i, &f));
    OB_VARIABLE_DEF* a = static_cast<OB_VARIABLE_DEF*>(f);
    EXPECT_EQ(cases[i].name, var_name(a));
    EXPECT_EQ(OB_VARKIND_ARGUMENT, word(var_ops(a)->kind, a));
    EXPECT_EQ(cases[i].convention, word(var_ops(a)->calling_convention, a)) << cases[i].name;
    EXPECT_EQ(cases[i].array, var_ops(a)->is_array(a)) << cases[i].name;
    int32_t status = 0;
    word(var_ops(a)->read_access, a, &status);
    // An argument reports access as not supported, whereas a local variable reports it as not
    // applicable.
    EXPECT_EQ(OB_E_DEF_NOT_SUPPORTED, status);
  }
  // This op counts arguments from 0, so 3 is the first index outside; the script functions count
  // from 1.
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, script_ops(calc)->argument(calc, 3, &f));
  ASSERT_EQ(0, script_ops(calc)->argument(calc, 1, &f));
  KVI_DEF_FACE* type = nullptr;
  OB_VARIABLE_DEF* b = static_cast<OB_VARIABLE_DEF*>(f);
  ASSERT_EQ(0, var_ops(b)->type(b, &type));
  OB_TYPE_DEF* t = ob_type_def_of_face(type);
  EXPECT_EQ(OT_LONG, t->class_id);
  EXPECT_EQ(0u, t->category);
  KVI_DEF_FACE* ret = nullptr;
  ASSERT_EQ(0, script_ops(calc)->return_type(calc, &ret));
  EXPECT_EQ(OT_LONG, ob_type_def_of_face(ret)->class_id);
  w->OB_DEF_OBJECT::ops->destroy(w);
}

TEST_F(ClassListsTest, LocalsFollowTheArgumentsAndTheSourceIsTheRoutines) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  ASSERT_FALSE(own_scripts(w).empty());
  OB_SCRIPT_DEF* calc = own_scripts(w)[0].second;
  uint32_t n = 0;
  ASSERT_EQ(0, script_ops(calc)->local_count(calc, &n));
  // The routine's table holds six names; taking away the three arguments and the hidden one leaves
  // two.
  ASSERT_EQ(2u, n) << "three arguments and two locals list two";
  std::vector<std::string> names;
  for (uint32_t i = 0; i < n; ++i) {
    KVI_DEF_FACE* f = nullptr;
    ASSERT_EQ(0, script_ops(calc)->local(calc, i, &f));
    OB_VARIABLE_DEF* v = static_cast<OB_VARIABLE_DEF*>(f);
    names.push_back(var_name(v));
    EXPECT_EQ(OB_VARKIND_LOCAL, word(var_ops(v)->kind, v));
    int32_t status = 0;
    word(var_ops(v)->read_access, v, &status);
    EXPECT_EQ(OB_E_DEF_NOT_APPLICABLE, status);
  }
  EXPECT_EQ((std::vector<std::string>{"ll_total", "ls_text"}), names);
  char* text = nullptr;
  ASSERT_EQ(0, script_ops(calc)->source(calc, &text));
  EXPECT_STREQ("ll_total = a + b", text);
  kvstg_fee(ctx_->pool, text);
  OB_SCRIPT_DEF* only = own_scripts(w)[1].second;
  ASSERT_EQ(0, script_ops(only)->local_count(only, &n));
  EXPECT_EQ(0u, n);
  w->OB_DEF_OBJECT::ops->destroy(w);
}

TEST_F(ClassListsTest, MatchingFunctionFromArgumentTexts) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  ASSERT_FALSE(own_scripts(w).empty());
  KVI_DEF_FACE* calc = own_scripts(w)[0].second;
  // The first two rows show that case, extra spaces and a readonly prefix do not matter. The
  // failing ones have a bound that is no number, a bound of 2 to the 32nd, which does not fit 32
  // bits, a range without its end, and an unknown type.
  struct Case {
    std::vector<const char*> types;
    bool found;
  } cases[] = {{{"integer", "ref long", "string[]"}, true},
               {{" INTEGER ", "ref long", "readonly string [ ]"}, true},
               {{"integer[x]", "ref long", "string[]"}, false},
               {{"integer", "ref long", "string[4294967296]"}, false},
               {{"integer", "ref long", "string[1 to]"}, false},
               {{"no_such_type", "ref long", "string[]"}, false}};
  for (const Case& c : cases) {
    // The output starts as a non-null pointer, so a row without a match proves that it was reset.
    // Failing to match is not an error: the status stays 0 in every row.
    KVI_DEF_FACE* out = reinterpret_cast<KVI_DEF_FACE*>(&calc);
    EXPECT_EQ(0, class_ops(w)->find_matching(w, "of_calc", c.types.data(), (uint32_t)c.types.size(), &out));
    EXPECT_EQ(c.found ? calc : nullptr, out) << c.types[0] << ", " << c.types[2];
  }
  KVI_DEF_FACE* out = reinterpret_cast<KVI_DEF_FACE*>(&calc);
  // With a count of 0 the array of types may be null.
  EXPECT_EQ(0, class_ops(w)->find_matching(w, "of_only", nullptr, 0, &out));
  ASSERT_NE(nullptr, out);
  EXPECT_EQ("of_only", script_name(static_cast<OB_SCRIPT_DEF*>(out)));
  w->OB_DEF_OBJECT::ops->destroy(w);
}

TEST_F(ClassListsTest, CopiesForClientsAreTheirsToRelease) {
  OB_CLASS_DEF_OBJ* w = def(w_);
  // Unlike the indexed op, this returns a separately allocated array of copies that the caller
  // owns.
  KVI_DEF_FACE** vars = nullptr;
  ASSERT_EQ(0, class_ops(w)->variables(w, &vars));
  uint32_t n = 0;
  class_ops(w)->variable_count(w, &n);
  for (uint32_t i = 0; i < n; ++i) {
    OB_VARIABLE_DEF* v = static_cast<OB_VARIABLE_DEF*>(vars[i]);
    KVI_DEF_FACE* type = nullptr;
    // Asking for the type first makes the copy take on a dependent object before it is released.
    var_ops(v)->type(v, &type);
    ob_def_add_ref(v);
    // Copies start with a count of zero, so one reference taken and given back brings the count to
    // zero and ends the copy. The array itself is freed separately with free.
    EXPECT_EQ(0u, ob_def_release(v));
  }
  free(vars);
  KVI_DEF_FACE** scripts = nullptr;
  ASSERT_EQ(0, class_ops(w)->scripts(w, &scripts));
  class_ops(w)->script_count(w, &n);
  for (uint32_t i = 0; i < n; ++i) {
    OB_SCRIPT_DEF* s = static_cast<OB_SCRIPT_DEF*>(scripts[i]);
    KVI_DEF_FACE* ret = nullptr;
    script_ops(s)->return_type(s, &ret);
    ob_def_add_ref(s);
    EXPECT_EQ(0u, ob_def_release(s));
  }
  free(scripts);
  // Walking and releasing all copies must not leave the group locked.
  EXPECT_EQ(ob_group_entry(ctx_, g_->group_id)->lock_state, (uint32_t)OB_LOCK_UNLOCKED);
  w->OB_DEF_OBJECT::ops->destroy(w);
}

TEST_F(ClassListsTest, TheScriptSideWalksVariablesScriptsAndArguments) {
  ScriptCall calls(ctx_);
  auto object = [](const ScriptResult& r) {
    // The null flag is checked before the value; a result can also be non-null and still hold 0,
    // which comes out as nullptr too.
    return (r.item.flags & OT_FLAG_NULL) ? nullptr : (OB_OBJECT*)(uintptr_t)r.item.value;
  };
  // A result that is not an array, or an empty reference, counts as 99, which differs from every
  // size expected here.
  auto items = [&](const ScriptResult& r) {
    return (r.item.flags & OT_FLAG_ARRAY) && r.item.value ? ot_array_num_items(ctx_, (OB_NARRAY*)(uintptr_t)r.item.value)
                                                          : 99u;
  };
  OB_CLASS_DEF_OBJ* d = ob_class_def_new(ob_typeinfo_runtime_get(ctx_, nullptr, 0), w_, g_->group_id, 1);
  OB_OBJECT* w = ob_def_script_object(d, ctx_);
  ASSERT_NE(nullptr, w);
  uint32_t variables = 0;
  class_ops(d)->variable_count(d, &variables);
  EXPECT_EQ(variables, uint32_t{calls.call(ClassDef_GetNumVariables, w, {}).item.value});
  EXPECT_EQ(variables, items(calls.call(ClassDef_GetVariableList, w, {})));
  uint32_t scripts = 0;
  class_ops(d)->script_count(d, &scripts);
  EXPECT_EQ(scripts, uint32_t{calls.call(ClassDef_GetNumScripts, w, {}).item.value});
  // Script indexes start at 1, so the count itself is still valid and count + 1 is the first one
  // above the bound.
  OT_DATA_NODE beyond = calls.arrayv(OT_LONG, {ScriptCall::longv((int32_t)scripts + 1)});
  ScriptResult outside = calls.call(ClassDef_GetRoutine, w, {ScriptCall::intv(1), beyond});
  EXPECT_FALSE(outside.item.flags & OT_FLAG_NULL) << "above the upper bound: an empty reference";
  // The flag and the value are checked separately because object() would return nullptr for a null
  // as well as for an empty reference.
  EXPECT_EQ(0u, uint32_t{outside.item.value});

  OT_DATA_NODE types =
      calls.arrayv(OT_STRING, {calls.stringv("integer"), calls.stringv("ref long"), calls.stringv("string[]")});
  OB_OBJECT* calc = object(calls.call(ClassDef_FindMatchingFunction, w, {calls.stringv("of_calc"), types}));
  ASSERT_NE(nullptr, calc);
  EXPECT_EQ("of_calc", calls.call(ScriptDef_GetName, calc, {}).text);
  EXPECT_EQ(1u, uint32_t{calls.call(ScriptDef_GetKind, calc, {}).item.value});
  EXPECT_EQ(1u, uint32_t{calls.call(ScriptDef_GetAccess, calc, {}).item.value}) << "public";
  EXPECT_EQ("ll_total = a + b", calls.call(ScriptDef_GetSource, calc, {}).text);
  EXPECT_EQ("long", calls.call(TypeDefinition_GetName, object(calls.call(ScriptDef_GetReturnType, calc, {})), {}).text);
  EXPECT_EQ(3u, uint32_t{calls.call(ScriptDef_ArgsUpperBound, calc, {}).item.value});
  EXPECT_EQ(3u, items(calls.call(ScriptDef_GetArgumentList, calc, {})));
  EXPECT_EQ(2u, items(calls.call(ScriptDef_GetLocalVariableList, calc, {})));
  OT_DATA_NODE second = calls.arrayv(OT_LONG, {ScriptCall::longv(2)});
  // The index travels as an array with its item count before it. Index 2 is b here, where the
  // internal op needs 1.
  OB_OBJECT* b = object(calls.call(ScriptDef_GetArgument, calc, {ScriptCall::intv(1), second}));
  ASSERT_NE(nullptr, b);
  EXPECT_EQ("b", calls.call(VariableDef_GetName, b, {}).text);
  EXPECT_EQ(0u, uint32_t{calls.call(VariableDef_GetArgumentKind, b, {}).item.value}) << "byreferenceargument";
  EXPECT_EQ("long", calls.call(TypeDefinition_GetName, object(calls.call(VariableDef_GetTypeInfo, b, {})), {}).text);
  ScriptResult access = calls.call(VariableDef_GetReadAccess, b, {});
  // The script function turns the internal "not supported" status into a plain 0, so a script
  // cannot tell it from a real answer of 0.
  EXPECT_EQ(0u, uint32_t{access.item.value}) << "an argument has no access: 0";
  OB_OBJECT* card = object(calls.call(VariableDef_GetCardinality, b, {}));
  ASSERT_NE(nullptr, card);
  EXPECT_EQ(0u, uint32_t{calls.call(VariableCardinalityDef_GetCardinality, card, {}).item.value}) << "scalar";

  // A bounded array field's dimensions as array-bounds objects.
  OB_OBJECT* values = ob_def_script_object(variable(d, "il_values"), ctx_);
  ASSERT_NE(nullptr, values);
  OB_OBJECT* dims = object(calls.call(VariableDef_GetCardinality, values, {}));
  ASSERT_NE(nullptr, dims);
  EXPECT_EQ(2u, uint32_t{calls.call(VariableCardinalityDef_GetCardinality, dims, {}).item.value}) << "bounded";
  EXPECT_EQ(2u, items(calls.call(VariableCardinalityDef_GetArrayDefns, dims, {})));
  // second holds the index 2 again, this time for the dimension 2 to 5.
  OB_OBJECT* dim2 = object(calls.call(VariableCardinalityDef_GetArrayDefn, dims, {ScriptCall::intv(1), second}));
  ASSERT_NE(nullptr, dim2);
  EXPECT_EQ(2, (int32_t)calls.call(ArrayBounds_getLowerbound, dim2, {}).item.value);
  EXPECT_EQ(5, (int32_t)calls.call(ArrayBounds_getUpperbound, dim2, {}).item.value);

  OT_DATA_NODE bad = calls.arrayv(OT_STRING, {calls.stringv("integer[x]"), calls.stringv("ref long"), calls.stringv("string[]")});
  // A type text that cannot be parsed gives the script a null reference, just as a function that
  // does not match would.
  EXPECT_EQ(nullptr, object(calls.call(ClassDef_FindMatchingFunction, w, {calls.stringv("of_calc"), bad})));
}

// An interface client walks a class's scripts, a function's arguments and
// a field's cardinality through the faces; every reference it takes it
// gives back, and the group is unlocked at the end.
TEST_F(ClassListsTest, AnInterfaceClientWalksScriptsArgumentsAndCardinalities) {
  OB_CLASS_DEF_OBJ* d = ob_class_def_new(ob_typeinfo_runtime_get(ctx_, nullptr, 0), w_, g_->group_id, 1);
  KVI_DEF_FACE* w = d;
  const KVIClassDefOps* cls = static_cast<const KVIClassDefOps*>(w->ops);
  // A new definition has no references, so the first AddRef answers 1; the matching Release at the
  // end must bring it to 0.
  EXPECT_EQ(1u, cls->type.AddRef(w));
  // Takes a face's text op as a parameter, so it works for names and source alike. A failure comes
  // back as the status in angle brackets, which shows in the comparison, and the string is
  // released in either case.
  auto text = [](int32_t(KVAPI * op)(KVI_DEF_FACE*, KVIString**), KVI_DEF_FACE* f) {
    KVIString* s = nullptr;
    int32_t status = op(f, &s);
    std::string t = status == 0 && s ? kvi_string_text(s) : "<" + std::to_string(status) + ">";
    if (s) kvi_release(s);
    return t;
  };
  uint32_t scripts = 0;
  ASSERT_EQ(0, cls->GetScriptCount(w, &scripts));
  KVIDefList* list = nullptr;
  ASSERT_EQ(0, cls->GetScriptList(w, &list));
  uint32_t listed = 0;
  list->ops->Count(list, &listed);
  EXPECT_EQ(scripts, listed);
  list->ops->Release(list);

  OB_SCRIPT_DEF* first_own = own_scripts(d)[0].second;
  uint32_t at = own_scripts(d)[0].first;
  KVI_DEF_FACE* calc = nullptr;
  ASSERT_EQ(0, cls->GetScript(w, at, &calc));
  // The client gets the very object that the internal list holds, not a copy, but with a reference
  // to give back.
  EXPECT_EQ(static_cast<KVI_DEF_FACE*>(first_own), calc);
  const KVIScriptDefOps* sops = static_cast<const KVIScriptDefOps*>(calc->ops);
  void* q = nullptr;
  // QueryInterface answers 1 for an interface the object has and 0 otherwise. It takes no
  // reference: the cardinality below is queried once and still drops to 0 with a single Release.
  EXPECT_EQ(1, sops->QueryInterface(calc, &IID_KVIScriptDef, &q));
  EXPECT_EQ((void*)calc, q);
  EXPECT_EQ(0, sops->QueryInterface(calc, &IID_KVIClassDef, &q));
  EXPECT_EQ("of_calc", text(sops->GetName, calc));
  EXPECT_EQ("ll_total = a + b", text(sops->GetSource, calc));
  KVIDefList* args = nullptr;
  ASSERT_EQ(0, sops->GetArgumentList(calc, &args));
  uint32_t n = 0;
  args->ops->Count(args, &n);
  EXPECT_EQ(3u, n);
  args->ops->Release(args);
  KVI_DEF_FACE* b = nullptr;
  ASSERT_EQ(0, sops->GetArgument(calc, 1, &b));
  const KVIVariableDefOps* vops = static_cast<const KVIVariableDefOps*>(b->ops);
  EXPECT_EQ(1, vops->QueryInterface(b, &IID_KVIVariableDef, &q));
  EXPECT_EQ("b", text(vops->GetName, b));
  uint32_t word = 9;
  EXPECT_EQ(0, vops->GetCallingConvention(b, &word));
  EXPECT_EQ(0u, word) << "byreferenceargument";
  // Overriding has a meaning for fields only, so an argument rejects the question.
  EXPECT_EQ(OB_E_DEF_NOT_SUPPORTED, vops->GetOverridesAncestorValue(b, &word));
  KVI_DEF_FACE* type = nullptr;
  ASSERT_EQ(0, vops->GetType(b, &type));
  EXPECT_EQ("long", text(static_cast<const KVITypeDefOps*>(type->ops)->GetName, type));
  static_cast<const KVITypeDefOps*>(type->ops)->Release(type);
  vops->Release(b);
  sops->Release(calc);

  KVI_DEF_FACE* values = nullptr;
  uint32_t count = 0;
  cls->GetVariableCount(w, &count);
  // The loop stops at the first match and keeps that reference; every other variable is released
  // at once, or the lock count at the end would not be trusted to reach zero.
  for (uint32_t i = 0; i < count && !values; ++i) {
    KVI_DEF_FACE* v = nullptr;
    cls->GetVariable(w, i, &v);
    if (text(static_cast<const KVIVariableDefOps*>(v->ops)->GetName, v) == "il_values")
      values = v;
    else
      static_cast<const KVIVariableDefOps*>(v->ops)->Release(v);
  }
  ASSERT_NE(nullptr, values);
  vops = static_cast<const KVIVariableDefOps*>(values->ops);
  word = 9;
  // The reverse of the argument case: a field has no calling convention. The output is still set
  // to 0, which the 9 stored before makes visible.
  EXPECT_EQ(OB_E_DEF_NOT_SUPPORTED, vops->GetCallingConvention(values, &word));
  EXPECT_EQ(0u, word);
  int32_t pair[2] = {0, 0};
  EXPECT_EQ(0, vops->GetDimensionBounds(values, 1, pair));
  EXPECT_EQ(1, pair[0]);
  EXPECT_EQ(3, pair[1]);
  KVI_DEF_FACE* card = nullptr;
  ASSERT_EQ(0, vops->GetCardinality(values, &card));
  const KVIVariableCardinalityDefOps* kops = static_cast<const KVIVariableCardinalityDefOps*>(card->ops);
  EXPECT_EQ(1, kops->QueryInterface(card, &IID_KVIVariableCardinalityDef, &q));
  int32_t dims = 0, upper = 0;
  kops->GetDimensionCount(card, &dims);
  EXPECT_EQ(2, dims);
  EXPECT_EQ(0, kops->GetUpperBound(card, 2, &upper));
  EXPECT_EQ(5, upper);
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, kops->GetUpperBound(card, 3, &upper));
  // The references go back from the inside out: cardinality, field, then class. Each must reach
  // zero, since each was taken once.
  EXPECT_EQ(0u, kops->Release(card));
  EXPECT_EQ(0u, vops->Release(values));
  EXPECT_EQ(0u, cls->type.Release(w)) << "the lookup's class goes with its last reference";
  // Checked after the class is gone, because definitions may hold the group until their last
  // reference is released.
  EXPECT_EQ(0u, ob_group_entry(ctx_, g_->group_id)->lock_count) << "every lock given back";
}

// A global function: its group written into the session's library with
// the declaration the compiler leaves, found by name through the list.
TEST_F(ClassListsTest, AGlobalFunctionIsFoundByName) {
  OB_GROUP* fg = ob_new_group(ctx_, lib_.c_str(), "f_twice.fun", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(nullptr, fg);
  OB_CLASS_HNDL f = ob_class_declare(ctx_, fg->group_id, "f_twice", system("function_object"), OB_NO_CLASS);
  ASSERT_NE(OB_NO_CLASS, OB_HNDL_CLASS(f));
  OB_GROUP* saved = g_;
  // protos() declares into g_, so the member points to the function's group for this one call and
  // is then restored for the rest of the fixture.
  g_ = fg;
  protos(OB_HNDL_CLASS(f), {{"f_twice", 0, 3}});
  g_ = saved;
  // The global symbol ties the plain name f_twice to the class that holds the function.
  ASSERT_NE(OB_NO_INDEX, ob_add_glbsym_func(ctx_, fg, "f_twice", OB_GLB_DECL, OB_HNDL_CLASS(f), 0));
  // The lookup goes through the library list, so the group has to be in the library file before
  // the list is set and searched.
  ASSERT_EQ(0, pasm_write_library(ctx_, fg->group_id));
  const char* list[] = {lib_.c_str()};
  ASSERT_EQ(1, ob_set_liblist(ctx_, list, 1));

  void* out = nullptr;
  ASSERT_EQ(0, OBFindScriptDefinition(ctx_, nullptr, "f_twice", &out));
  OB_SCRIPT_DEF* s = static_cast<OB_SCRIPT_DEF*>(static_cast<KVI_DEF_FACE*>(out));
  // The definition is returned without a counted reference, so one is taken here; the release
  // below then answers 0 and ends it.
  ob_def_add_ref(s);
  EXPECT_EQ("f_twice", script_name(s));
  EXPECT_EQ(0xFFFF, s->through_class_id);
  int32_t count = 0;
  script_ops(s)->argument_count(s, &count);
  // The arguments were written to the library with the prototype and are available through the
  // found definition.
  EXPECT_EQ(3, count);
  uint32_t local = 9;
  script_ops(s)->locally_defined(s, &local);
  EXPECT_EQ(1u, local);
  EXPECT_EQ(0u, ob_def_release(s)) << "the lookup's definition goes with its last reference";
  // The address of out itself serves as a non-null start value, so the null afterwards shows that
  // a failed lookup clears the output.
  out = &out;
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, OBFindScriptDefinition(ctx_, nullptr, "no_such_function", &out));
  EXPECT_EQ(nullptr, out);
  // A null output pointer is refused with a general failure even though the name exists.
  EXPECT_EQ(KVRESULT_FAIL, OBFindScriptDefinition(ctx_, nullptr, "f_twice", nullptr));
}

}  // namespace
