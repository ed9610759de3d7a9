// Class definitions found by name: a window class with its control class
// declared inside it, system classes, and what a client walks (ancestor,
// enclosing class, nested classes as a list) with counts and locks
// balanced; the script side through findclassdefinition and the
// classdefinition property.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/obclass.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/oblocks.h"
#include "core/api/obtypedef.h"
#include "core/api/rtvmstate.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/reflection/reflection_client.h"
#include "kvsysclass.h"
#include "core/api/obliblist.h"
#include "ob_section_test.h"
#include "pasm.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "script_call.h"

extern "C" {
// The entry points below share one signature, so the macro keeps the declarations to their names;
// C linkage is needed because a mangled name would not bind to a definition exported under the
// plain one.
#define KV_REFLECTION_BODY(name) int32_t KVAPI name(obThis*, uint32_t)
KV_REFLECTION_BODY(fnFindClass);
KV_REFLECTION_BODY(TypeDefinition_GetName);
KV_REFLECTION_BODY(ClassDef_GetAncestor);
KV_REFLECTION_BODY(ClassDef_GetWithInClass);
KV_REFLECTION_BODY(ClassDef_GetNumNstClasses);
KV_REFLECTION_BODY(ClassDef_GetNestedClass);
KV_REFLECTION_BODY(ClassDef_GetNestedClassList);
KV_REFLECTION_BODY(KorvObject_getClassDefinition);
KV_REFLECTION_BODY(TypeDefinition_GetClassType);
#undef KV_REFLECTION_BODY
}

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using reflecttest::text;
using reflecttest::word;

// Every test starts from the same small world: group w_main.win with window w_main and the button
// cb_ok declared inside it, saved to the session's library. Tests then count references on
// definitions and locks on that one group, so a helper that kept either would upset the checks at
// their ends.
class ClassDefTest : public SessionTest {
 protected:
  ClassDefTest() : SessionTest(kvtest::kRuntimeLibrary) {}
  // The order matters: the thread slots are bound before the base class opens the session, and the
  // classes are declared before the group is written, since the lookups read what the library list
  // leads to.
  void SetUp() override {
    obtest::bind_thread_slots();
    SessionTest::SetUp();
    ASSERT_TRUE(obtest::serve_from_program(ctx_)) << "the handlers are the program's own";
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    rt_add_task(ctx_);
    rt_vm_state(ctx_)->error_no_box = 1;
    OB_GROUP* g = ob_new_group(ctx_, lib_.c_str(), "w_main.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(nullptr, g);
    group_ = g->group_id;
    // OB_NO_CLASS as the last argument makes w_main a top-level class; cb_ok below passes w_main's
    // class number there instead and so becomes its nested class.
    OB_CLASS_HNDL w = ob_class_declare(ctx_, group_, "w_main", system("window"), OB_NO_CLASS);
    ASSERT_NE(OB_NO_CLASS, OB_HNDL_CLASS(w));
    OB_CLASS_HNDL cb = ob_class_declare(ctx_, group_, "cb_ok", system("commandbutton"), OB_HNDL_CLASS(w));
    ASSERT_NE(OB_NO_CLASS, OB_HNDL_CLASS(cb));
    // The lookups search the library list: the group, declaring its main
    // class as a global class as the compiler does, is written into the
    // session's library.
    OB_GROUP* gg = g;
    // The call takes the group pointer by address and may move it to the ancestor's group, so it
    // gets the copy gg; g must still be the declaring group for the next line.
    uint16_t system_class = ob_get_ancestor_system_class(ctx_, &gg, OB_HNDL_CLASS(w));
    ASSERT_NE(OB_NO_INDEX, ob_add_glbsym_class(ctx_, g, "w_main", OB_GLB_DECL, 0, group_, OB_HNDL_CLASS(w), system_class));
    ASSERT_EQ(0, pasm_write_library(ctx_, group_));
    const char* list[] = {lib_.c_str()};
    ASSERT_EQ(1, ob_set_liblist(ctx_, list, 1));
  }
  // Class numbers count within a group, so a system class needs the system group's id joined to
  // its number before it can serve as an ancestor.
  OB_CLASS_HNDL system(const char* name) { return OB_HNDL(ctx_->system_group_id, kvtest::system_class(ctx_, name)); }
  OB_TYPEINFO_RUNTIME* own() { return ob_typeinfo_runtime_get(ctx_, nullptr, 0); }

  // The lookup itself leaves no counted reference with its caller, so one is added here. A test
  // owes exactly one Release for each find, and that Release answers 0 when nothing else holds the
  // definition.
  KVI_DEF_FACE* find(const char* name) {
    void* out = nullptr;
    if (OBFindClassDefinition(ctx_, nullptr, name, &out) != 0) return nullptr;
    kvi_addref(out);
    return static_cast<KVI_DEF_FACE*>(out);
  }
  // The cast holds for class definitions only; a definition of another kind must be read through
  // KVITypeDefOps, as the creators' test does for integer.
  static const KVIClassDefOps* ops(KVI_DEF_FACE* f) { return static_cast<const KVIClassDefOps*>(f->ops); }
  uint32_t lock_count() { return ob_group_entry(ctx_, group_)->lock_count; }
  // Only a read lock counts as locked here; a definition in use holds its group in that state.
  bool locked() { return ob_group_entry(ctx_, group_)->lock_state == OB_LOCK_READ; }

  uint16_t group_ = 0;
};

// The four cases cross own and system classes with visual and nonvisual ones. The nested class is
// looked up, and names itself, with its parent in front of the backquote.
TEST_F(ClassDefTest, ClassesAnswerTheirTypeQuestions) {
  struct Case {
    const char* lookup;
    const char* name;
    const char* data_type;
    uint32_t system_type, visual, structure;
  } cases[] = {{"w_main", "w_main", "window", 0, 1, 0},
               {"w_main`cb_ok", "w_main`cb_ok", "commandbutton", 0, 1, 0},
               {"window", "window", "window", 1, 1, 0},
               {"nonvisualobject", "nonvisualobject", "nonvisualobject", 1, 0, 0}};
  for (const Case& c : cases) {
    KVI_DEF_FACE* f = find(c.lookup);
    ASSERT_NE(nullptr, f) << c.lookup;
    EXPECT_EQ(c.name, text(ops(f)->type.GetName, f)) << c.lookup;
    EXPECT_EQ(c.data_type, text(ops(f)->type.GetDataTypeName, f)) << c.lookup;
    EXPECT_EQ(2u, word(ops(f)->type.GetCategory, f)) << c.lookup;
    EXPECT_EQ(c.system_type, word(ops(f)->type.GetSystemType, f)) << c.lookup;
    EXPECT_EQ(c.visual, word(ops(f)->type.GetVisualType, f)) << c.lookup;
    EXPECT_EQ(c.structure, word(ops(f)->type.GetStructure, f)) << c.lookup;
    EXPECT_EQ(0u, word(ops(f)->GetAutoinstantiate, f)) << c.lookup;
    void* out = nullptr;
    // QueryInterface on a definition answers 1 for yes and 0 for no, unlike the status calls where
    // 0 is success. It adds no reference: two queries succeed here and the single Release below
    // still answers 0.
    EXPECT_EQ(1, ops(f)->type.QueryInterface(f, &IID_KVIClassDef, &out));
    EXPECT_EQ((void*)f, out);
    EXPECT_EQ(1, ops(f)->type.QueryInterface(f, &IID_KVITypeDef, &out));
    EXPECT_EQ(0, ops(f)->type.QueryInterface(f, &IID_KVIEnumDef, &out));
    EXPECT_EQ(0u, ops(f)->type.Release(f)) << c.lookup;
  }
  EXPECT_FALSE(locked()) << "the last release let go of the group";
  // The runtime's own count must be back at 1 after four definitions have come and gone.
  EXPECT_EQ(1u, own()->count);
}

TEST_F(ClassDefTest, WhatIsNoClassIsNotFound) {
  // integer is a type but no class, so it must fail here though CreateKVITypeDef finds it. The
  // last two names fail on either side of the backquote: first the window is unknown, then the
  // control within a known window.
  for (const char* name : {"typecategory", "integer", "no_such_class", "no_such_window`cb_ok", "w_main`no_such_control"}) {
    // Starting from its own address makes out non-null, so the null check below proves that the
    // failed call cleared it.
    void* out = &out;
    EXPECT_EQ(OB_E_DEF_NOT_FOUND, OBFindClassDefinition(ctx_, nullptr, name, &out)) << name;
    EXPECT_EQ(nullptr, out) << name;
  }
  void* out = nullptr;
  EXPECT_EQ(0, OBFindTypeDefinition(ctx_, nullptr, "w_main", &out)) << "a class is a type";
  EXPECT_EQ(1, ops((KVI_DEF_FACE*)out)->type.QueryInterface((KVI_DEF_FACE*)out, &IID_KVIClassDef, &out));
  // The type lookup leaves no reference either; taking one and giving it back lets the definition
  // go.
  kvi_addref(out);
  kvi_release(out);
}

// Each definition handed out by a successful step carries a reference that the test must release,
// and the failing steps clear their out pointer instead. Both are checked by seeding the pointer
// with a live definition first.
TEST_F(ClassDefTest, AClientWalksAncestorEnclosingClassAndNestedClasses) {
  KVI_DEF_FACE* w = find("w_main");
  ASSERT_NE(nullptr, w);
  EXPECT_TRUE(locked());
  KVI_DEF_FACE* up = nullptr;
  ASSERT_EQ(0, ops(w)->GetAncestor(w, &up));
  EXPECT_EQ("window", text(ops(up)->type.GetName, up));
  KVI_DEF_FACE* above = &*up;
  EXPECT_EQ(0, ops(up)->GetAncestor(up, &above));
  EXPECT_EQ("graphicobject", text(ops(above)->type.GetName, above)) << "window's own ancestor";
  ops(above)->type.Release(above);
  KVI_DEF_FACE* outer = &*w;
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, ops(w)->GetEnclosingClass(w, &outer)) << "a top-level class";
  EXPECT_EQ(nullptr, outer);
  EXPECT_EQ(1u, word(ops(w)->GetNestedClassCount, w));
  KVI_DEF_FACE* cb = nullptr;
  // The client's index counts from 0, so with one nested class index 0 is the button and index 1,
  // tried below, is already past the end.
  ASSERT_EQ(0, ops(w)->GetNestedClass(w, 0, &cb));
  EXPECT_EQ("w_main`cb_ok", text(ops(cb)->type.GetName, cb));
  ASSERT_EQ(0, ops(cb)->GetEnclosingClass(cb, &outer));
  EXPECT_EQ("w_main", text(ops(outer)->type.GetName, outer));
  EXPECT_EQ(0u, word(ops(cb)->GetNestedClassCount, cb));
  KVI_DEF_FACE* none = &*w;
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, ops(w)->GetNestedClass(w, 1, &none));
  EXPECT_EQ(nullptr, none);
  KVIDefList* list = nullptr;
  ASSERT_EQ(0, ops(w)->GetNestedClassList(w, &list));
  uint32_t count = 0;
  list->ops->Count(list, &count);
  ASSERT_EQ(1u, count);
  void* item = nullptr;
  ASSERT_EQ(0, list->ops->First(list, &item));
  EXPECT_EQ("w_main`cb_ok", text(ops((KVI_DEF_FACE*)item)->type.GetName, (KVI_DEF_FACE*)item));
  EXPECT_NE((void*)cb, item) << "the list holds a copy of the cached definition";
  // First hands out the item with a reference of its own, which is given back before the list is
  // released.
  kvi_release(item);
  void* wrong = &wrong;
  // A list answers an interface it lacks with KVRESULT_FAIL, where a definition answers 0.
  EXPECT_EQ(KVRESULT_FAIL, list->ops->QueryInterface(list, &IID_KVIVariableDefList, &wrong));
  EXPECT_EQ(0u, list->ops->Release(list));
  // One release for each pointer still held; above was released as soon as it had been read.
  for (KVI_DEF_FACE* f : {outer, cb, up, w}) ops(f)->type.Release(f);
  // The lock outlives the client's last release because the cached nested definition still holds
  // the group. Only freeing the session's runtimes below empties the caches and brings the lock
  // down.
  EXPECT_EQ(1u, lock_count()) << "the class cache keeps its nested class";
  ob_typeinfo_runtimes_free(ctx_);
  EXPECT_FALSE(locked()) << "the session's runtime gave the caches back";
}

TEST_F(ClassDefTest, TheScriptSideFindsClassesAndReadsTheirRelations) {
  ScriptCall calls(ctx_);
  // A null flag and a zero value both come out as nullptr here, so a test that must tell a null
  // from an empty reference looks at the flag itself, as the out-of-bounds case below does.
  auto object = [](const ScriptResult& r) {
    return (r.item.flags & OT_FLAG_NULL) ? nullptr : (OB_OBJECT*)(uintptr_t)r.item.value;
  };
  OB_OBJECT* cb = object(calls.call(fnFindClass, nullptr, {calls.stringv("w_main`cb_ok")}));
  ASSERT_NE(nullptr, cb);
  EXPECT_EQ(KV_SYSCLASS_CLASSDEFINITION, OB_HNDL_CLASS(ob_get_obinst_class_hndl(ctx_, cb)));
  OB_OBJECT* w = object(calls.call(ClassDef_GetWithInClass, cb, {}));
  ASSERT_NE(nullptr, w);
  EXPECT_EQ("w_main", calls.call(TypeDefinition_GetName, w, {}).text);
  EXPECT_EQ("window", calls.call(TypeDefinition_GetName, object(calls.call(ClassDef_GetAncestor, w, {})), {}).text);
  EXPECT_EQ(nullptr, object(calls.call(ClassDef_GetWithInClass, w, {}))) << "no enclosing class: null";
  EXPECT_EQ(1u, uint32_t{calls.call(ClassDef_GetNumNstClasses, w, {}).item.value});
  // Given the argument 2, the count answers -1, not 0, so a script can tell this from a class
  // without nested classes.
  EXPECT_EQ(-1, (int32_t)calls.call(ClassDef_GetNumNstClasses, w, {ScriptCall::longv(2)}).item.value);
  OT_DATA_NODE one = calls.arrayv(OT_LONG, {ScriptCall::longv(1)});
  // The script side counts from 1: the array holding 1 reaches the button that the client side
  // gets with index 0.
  OB_OBJECT* nested = object(calls.call(ClassDef_GetNestedClass, w, {ScriptCall::intv(1), one}));
  ASSERT_NE(nullptr, nested);
  EXPECT_EQ("w_main`cb_ok", calls.call(TypeDefinition_GetName, nested, {}).text);
  OT_DATA_NODE two = calls.arrayv(OT_LONG, {ScriptCall::longv(2)});
  ScriptResult outside = calls.call(ClassDef_GetNestedClass, w, {ScriptCall::intv(1), two});
  EXPECT_FALSE(outside.item.flags & OT_FLAG_NULL) << "one above the upper bound: an empty reference";
  EXPECT_EQ(0u, uint32_t{outside.item.value});
  ScriptResult list = calls.call(ClassDef_GetNestedClassList, w, {});
  ASSERT_TRUE(list.item.flags & OT_FLAG_ARRAY);
  EXPECT_EQ(1u, ot_array_num_items(ctx_, (OB_NARRAY*)(uintptr_t)list.item.value));
  EXPECT_EQ(nullptr, object(calls.call(fnFindClass, nullptr, {calls.stringv("no_such_class")})));
  EXPECT_EQ(nullptr, object(calls.call(fnFindClass, nullptr, {calls.stringv("integer")}))) << "no class";
  // classdefinition of an object of a system class.
  OB_OBJECT* plain = nullptr;
  ASSERT_EQ(1, ob_instantiate_system_object(ctx_, KV_SYSCLASS_NONVISUALOBJECT, &plain));
  OB_OBJECT* its = object(calls.call(KorvObject_getClassDefinition, plain, {}));
  ASSERT_NE(nullptr, its);
  EXPECT_EQ("nonvisualobject", calls.call(TypeDefinition_GetName, its, {}).text);
  ob_destroy_rtinst(ctx_, plain);
}

// Unlike the find calls, a creator passes a counted reference to its caller, so no addref appears
// here and the one kvi_release must answer 0. Failures come back as the general KVRESULT_FAIL, not
// as OB_E_DEF_NOT_FOUND.
TEST_F(ClassDefTest, TheCreatorsHandAClientTheDefinitionWithAReference) {
  struct Case {
    int32_t(KVAPI* create)(const char*, obThis*, void**);
    const char* name;
    int32_t status;
  } cases[] = {{CreateKVIClassDef, "w_main", 0},         {CreateKVIClassDef, "integer", KVRESULT_FAIL},
               {CreateKVITypeDef, "integer", 0},         {CreateKVITypeDef, "w_main`cb_ok", 0},
               {CreateKVITypeDef, "no_such_type", KVRESULT_FAIL}};
  for (const Case& c : cases) {
    void* out = &out;
    EXPECT_EQ(c.status, c.create(c.name, ctx_, &out)) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(nullptr, out) << "a failed find clears the out pointer: " << c.name;
      continue;
    }
    ASSERT_NE(nullptr, out);
    // The name is read through the type operations because integer is no class and has no class
    // operations.
    EXPECT_EQ(c.name, text(static_cast<const KVITypeDefOps*>(((KVI_DEF_FACE*)out)->ops)->GetName, (KVI_DEF_FACE*)out));
    EXPECT_EQ(0u, kvi_release(out)) << "the caller's one reference: " << c.name;
  }
  void* out = &out;
  // Arguments are checked before out is touched, so out keeps its own address through both calls;
  // a name that is merely unknown clears it, as the loop above shows.
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIClassDef(nullptr, ctx_, &out));
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIClassDef("w_main", nullptr, &out));
  EXPECT_EQ((void*)&out, out) << "a null argument leaves the out pointer alone";
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIClassDef("w_main", ctx_, nullptr));
  EXPECT_EQ(1u, own()->count);
}

// From w_main the chain goes to window and stays there: asking window again gives window, so a
// caller that repeats the question must not wait for a null to stop.
TEST_F(ClassDefTest, TheTypeATypeRestsOnIsItsSystemType) {
  ScriptCall calls(ctx_);
  auto object = [](const ScriptResult& r) {
    return (r.item.flags & OT_FLAG_NULL) ? nullptr : (OB_OBJECT*)(uintptr_t)r.item.value;
  };
  OB_OBJECT* w = object(calls.call(fnFindClass, nullptr, {calls.stringv("w_main")}));
  ASSERT_NE(nullptr, w);
  OB_OBJECT* base = object(calls.call(TypeDefinition_GetClassType, w, {}));
  ASSERT_NE(nullptr, base);
  EXPECT_EQ("window", calls.call(TypeDefinition_GetName, base, {}).text);
  OB_OBJECT* again = object(calls.call(TypeDefinition_GetClassType, base, {}));
  ASSERT_NE(nullptr, again);
  EXPECT_EQ("window", calls.call(TypeDefinition_GetName, again, {}).text) << "a system class rests on itself";
}

}  // namespace
