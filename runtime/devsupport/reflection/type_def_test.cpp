// Type definitions found by name: simple types and enumerations through the
// interface faces an interface client walks (directly and through a
// session's find slot), and through the script bodies of the type classes
// and the type find function.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/api/obenum.h"
#include "core/api/obfield.h"
#include "core/api/obliblist.h"
#include "core/api/obinst.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/reflection/reflection_client.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "lmi.h"
#include "kvsysslots.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "script_call.h"

extern "C" {
// Declares the script bodies called below, each with the one signature that ScriptCall takes. They
// sit in the extern "C" block because they are linked by their plain names.
#define KV_REFLECTION_BODY(name) int32_t KVAPI name(obThis*, uint32_t)
KV_REFLECTION_BODY(fnFindType);
KV_REFLECTION_BODY(TypeDefinition_GetName);
KV_REFLECTION_BODY(TypeDefinition_GetDataTypeOf);
KV_REFLECTION_BODY(TypeDefinition_GetCategory);
KV_REFLECTION_BODY(TypeDefinition_GetIsVariableLength);
KV_REFLECTION_BODY(TypeDefinition_GetIsSystemType);
KV_REFLECTION_BODY(EnumerationDefinition_EnumUpperBound);
KV_REFLECTION_BODY(EnumerationDefinition_GetEnumeration);
KV_REFLECTION_BODY(EnumerationDefinition_GetEnumerationList);
KV_REFLECTION_BODY(EnumerationItemDefinition_getName);
KV_REFLECTION_BODY(EnumerationItemDefinition_getValue);
KV_REFLECTION_BODY(fn1DLowerBound);
KV_REFLECTION_BODY(ClassDefinitionObject_destroyObject);
#undef KV_REFLECTION_BODY
}

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using reflecttest::text;
using reflecttest::word;

// Opens a session on the runtime library for each test. The reference checks lean on own()->count:
// it is 1 while no definition is alive and 2 while one definition holds its runtime.
class TypeDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program()) << "the handlers are the program's own";
    rt_add_task(ctx());
    rt_vm_state(ctx())->error_no_box = 1;
  }
  obThis* ctx() { return session_.ctx(); }
  // Asking for the runtime again does not raise its count; the repeated comparisons with 1 depend
  // on that.
  OB_TYPEINFO_RUNTIME* own() { return ob_typeinfo_runtime_get(ctx(), nullptr, 0); }

  // The type's interface with one reference taken, as a client holds it.
  KVI_DEF_FACE* find(const char* name) {
    void* out = nullptr;
    if (OBFindTypeDefinition(ctx(), nullptr, name, &out) != 0) return nullptr;
    // OBFindTypeDefinition hands out its interface without a reference for the caller, so one is
    // taken here; the test's single Release then ends the definition.
    kvi_addref(out);
    return static_cast<KVI_DEF_FACE*>(out);
  }
  // Fits an enumeration's face too, because KVIEnumDefOps begins with the type operations.
  static const KVITypeDefOps* ops(KVI_DEF_FACE* f) { return static_cast<const KVITypeDefOps*>(f->ops); }

  // Declared before calls_, whose initializer reads session_.ctx(): members are built in this
  // order and destroyed in reverse, so calls_ does not outlive its session.
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  ScriptCall calls_{session_.ctx()};
};

// For a simple type the name and the data type name come out the same, because its system class id
// equals its class id. "Decimal" shows that the lookup accepts another case while the answer is
// the lower-case "decimal".
TEST_F(TypeDefTest, SimpleTypesByName) {
  struct Case {
    const char* name;
    const char* data_type;
    uint32_t variable_length;
  } cases[] = {{"integer", "integer", 0}, {"string", "string", 1}, {"blob", "blob", 1},
               {"any", "any", 1},         {"long", "long", 0},     {"Decimal", "decimal", 0}};
  for (const Case& c : cases) {
    KVI_DEF_FACE* f = find(c.name);
    ASSERT_NE(nullptr, f) << c.name;
    EXPECT_EQ(c.data_type, text(ops(f)->GetName, f)) << c.name;
    EXPECT_EQ(c.data_type, text(ops(f)->GetDataTypeName, f)) << c.name;
    EXPECT_EQ(0u, word(ops(f)->GetCategory, f)) << c.name;
    EXPECT_EQ(c.variable_length, word(ops(f)->GetVariableLength, f)) << c.name;
    EXPECT_EQ(0u, word(ops(f)->GetSystemType, f)) << c.name;
    EXPECT_EQ(0u, word(ops(f)->GetVisualType, f)) << c.name;
    // find() took one reference, so a count other than 0 here means that one of the getters kept
    // one.
    EXPECT_EQ(0u, ops(f)->Release(f)) << "the client's reference was the only one: " << c.name;
  }
  EXPECT_EQ(1u, own()->count) << "every definition gave its runtime reference back";
  // Starts at a non-null value so that the null check below proves that the failing call cleared
  // it.
  void* out = &out;
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, OBFindTypeDefinition(ctx(), nullptr, "no_such_type", &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(OB_E_DEF_NOT_FOUND, OBFindTypeDefinition(ctx(), nullptr, nullptr, &out));
}

TEST_F(TypeDefTest, ATypeAnswersItsOwnIdentifierAndTheCommonOneWithTheSamePointer) {
  KVI_DEF_FACE* f = find("integer");
  ASSERT_NE(nullptr, f);
  struct Case {
    const KVIID* iid;
    int32_t answer;
  } cases[] = {{&IID_KVITypeDef, 1}, {&IID_KVISimpleTypeDef, 1}, {&IID_KVIEnumDef, 0}, {&IID_KVIArrayBounds, 0}};
  for (const Case& c : cases) {
    // out begins as its own address: a matching query has to replace it with f, a refused one has
    // to leave it alone. For "integer", category 0, the common and the simple-type identifiers are
    // the two that match.
    void* out = &out;
    EXPECT_EQ(c.answer, ops(f)->QueryInterface(f, c.iid, &out));
    EXPECT_EQ(c.answer ? (void*)f : (void*)&out, out);
  }
  EXPECT_EQ(0u, ops(f)->Release(f)) << "queries added no reference";
}

TEST_F(TypeDefTest, AnEnumerationListsItsItemsInReverseStoredOrder) {
  KVI_DEF_FACE* f = find("typecategory");
  ASSERT_NE(nullptr, f);
  const KVIEnumDefOps* e = static_cast<const KVIEnumDefOps*>(f->ops);
  EXPECT_EQ(1u, word(e->type.GetCategory, f));
  void* out = nullptr;
  // The 1 means that the identifier matched. No reference comes with the pointer, so the single
  // Release at the end is enough.
  EXPECT_EQ(1, e->type.QueryInterface(f, &IID_KVIEnumDef, &out));
  uint32_t count = 0;
  ASSERT_EQ(0, e->GetItemCount(f, &count));
  ASSERT_EQ(3u, count);
  uint32_t n_of_simpletype = 0;
  std::vector<std::pair<std::string, int32_t>> items;
  // Item numbers run from 1 to count: with three items the valid ones are 1, 2 and 3.
  for (uint32_t n = 1; n <= count; ++n) {
    KVIString* name = nullptr;
    int32_t value = -1;
    ASSERT_EQ(0, e->GetItemName(f, n, &name));
    ASSERT_EQ(0, e->GetItemValue(f, n, &value));
    items.emplace_back(kvi_string_text(name), value);
    if (items.back().first == "simpletype") n_of_simpletype = n;
    // Releases the string made for this call; the item's own name must survive that, which the
    // second read of "simpletype" below checks.
    kvi_release(name);
  }
  // The system class library stores this enumeration's values from the
  // last: listed in reverse, they come out in their own order.
  EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"simpletype", 0}, {"enumeratedtype", 1}, {"classorstructuretype", 2}}),
            items);
  OB_GROUP* group = ctx()->system_group;
  uint32_t stored_count = 0;
  // The same pairs read from the class data without the definition. They are compared crosswise:
  // item 0 with stored[2], item 1 with stored[1], item 2 with stored[0].
  OB_ENUM_INFO* stored = ob_get_type_enum_info(ctx(), group, KV_SYSENUM_TYPECATEGORY, &stored_count);
  ASSERT_EQ(3u, stored_count);
  for (uint32_t i = 0; i < stored_count; ++i)
    EXPECT_EQ(items[i].first, stored[stored_count - 1 - i].name) << "item " << i << " is the stored pair from the end";
  kvstg_fee(ctx()->pool, stored);
  KVIString* again = nullptr;
  e->GetItemName(f, n_of_simpletype, &again);
  EXPECT_STREQ("simpletype", kvi_string_text(again)) << "the kept name stays the enumeration's";
  kvi_release(again);
  int32_t value = 0;
  EXPECT_EQ(OB_E_DEF_UNAVAILABLE, e->GetItemValue(f, 0, &value)) << "items are counted from 1";
  EXPECT_EQ(OB_E_DEF_UNAVAILABLE, e->GetItemValue(f, 4, &value));
  EXPECT_EQ(KVRESULT_FAIL, e->GetItemCount(f, nullptr));
  e->type.Release(f);
  EXPECT_EQ(1u, own()->count);
}

TEST_F(TypeDefTest, ASessionsFindSlotHandsOutTheDefinitionWithAReference) {
  char dir[] = "/tmp/kvtypedef.XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string library = std::string(dir) + "/app.kvl";
  ASSERT_EQ(0, LMI_CreateLibrary(ctx()->pool, library.c_str(), "test"));
  const char* list[] = {library.c_str()};
  ob_set_liblist(ctx(), list, 1);
  KVISessionRuntime* runtime = nullptr;
  ASSERT_EQ(0, CreateKVISessionRuntime(ctx(), &runtime));
  KVISession* session = nullptr;
  ASSERT_EQ(0, kvi_query(runtime, &IID_KVISession, (void**)&session));
  KVIString* name = nullptr;
  CreateKVIString("string", &name);
  void* def = nullptr;
  // This route adds the reference itself, unlike OBFindTypeDefinition: there is no kvi_addref
  // here, and one release takes the count to 0.
  ASSERT_EQ(0, session->ops->FindTypeDefinition(session, name, &def));
  EXPECT_EQ("string", text(ops((KVI_DEF_FACE*)def)->GetName, (KVI_DEF_FACE*)def));
  EXPECT_EQ(0u, kvi_release(def));
  EXPECT_EQ(KVRESULT_FAIL, session->ops->FindTypeDefinition(session, nullptr, &def));
  KVIString* unknown = nullptr;
  CreateKVIString("no_such_type", &unknown);
  // For an unknown name the session answers the general failure, where the direct call answers
  // OB_E_DEF_NOT_FOUND.
  EXPECT_EQ(KVRESULT_FAIL, session->ops->FindTypeDefinition(session, unknown, &def));
  kvi_release(unknown);
  kvi_release(name);
  kvi_release(session);
  kvi_release(runtime);
  EXPECT_EQ(1u, own()->count);
  std::filesystem::remove_all(dir);
}

// The script side: findtypedefinition and the properties of its answers.
class TypeScriptTest : public TypeDefTest {
 protected:
  ScriptResult call(int32_t(KVAPI* body)(obThis*, uint32_t), OB_OBJECT* on, std::vector<OT_DATA_NODE> args = {}) {
    return calls_.call(body, on, std::move(args));
  }
  static bool null(const ScriptResult& r) { return (r.item.flags & OT_FLAG_NULL) != 0; }
  // A null answer becomes nullptr; otherwise the value holds the object's address as an integer.
  // An empty reference has the value 0 without the null flag, so it ends as nullptr as well.
  static OB_OBJECT* object(const ScriptResult& r) {
    return null(r) ? nullptr : (OB_OBJECT*)(uintptr_t)r.item.value;
  }
  OB_OBJECT* find_object(const char* name) { return object(call(fnFindType, nullptr, {calls_.stringv(name)})); }
  uint16_t class_of(OB_OBJECT* o) { return OB_HNDL_CLASS(ob_get_obinst_class_hndl(ctx(), o)); }
};

TEST_F(TypeScriptTest, FindTypeDefinitionAnswersADefinitionObjectOfTheKindThatFits) {
  OB_OBJECT* integer = find_object("integer");
  ASSERT_NE(nullptr, integer);
  EXPECT_EQ(KV_SYSCLASS_SIMPLETYPEDEFINITION, class_of(integer));
  EXPECT_EQ("integer", call(TypeDefinition_GetName, integer).text);
  EXPECT_EQ("integer", call(TypeDefinition_GetDataTypeOf, integer).text);
  ScriptResult category = call(TypeDefinition_GetCategory, integer);
  // The answer is typed as the typecategory enumeration, not as a number, and carries the
  // enumeration's value: 0 for a simple type here, 1 for the enumerated type below.
  EXPECT_EQ(uint32_t{KV_SYSENUM_TYPECATEGORY}, uint32_t{category.item.type});
  EXPECT_EQ(0u, uint32_t{category.item.value});
  EXPECT_EQ(0u, uint32_t{call(TypeDefinition_GetIsVariableLength, integer).item.value});
  EXPECT_EQ(1u, uint32_t{call(TypeDefinition_GetIsVariableLength, find_object("string")).item.value});
  EXPECT_EQ(0u, uint32_t{call(TypeDefinition_GetIsSystemType, integer).item.value});
  OB_OBJECT* category_type = find_object("typecategory");
  ASSERT_NE(nullptr, category_type);
  EXPECT_EQ(KV_SYSCLASS_ENUMERATIONDEFINITION, class_of(category_type));
  EXPECT_EQ(1u, uint32_t{call(TypeDefinition_GetCategory, category_type).item.value});
  EXPECT_EQ(nullptr, find_object("no_such_type"));
  EXPECT_TRUE(null(call(fnFindType, nullptr, {calls_.stringv(nullptr, true)}))) << "a null name";
}

TEST_F(TypeScriptTest, AnEnumerationsItemsAsObjectsAndTheirBounds) {
  OB_OBJECT* e = find_object("typecategory");
  ASSERT_NE(nullptr, e);
  struct Bound {
    int32_t(KVAPI* body)(obThis*, uint32_t);
    std::vector<OT_DATA_NODE> args;
    int32_t value;
  } bounds[] = {{fn1DLowerBound, {}, 1},
                {fn1DLowerBound, {ScriptCall::longv(2)}, -1},
                {EnumerationDefinition_EnumUpperBound, {}, 3},
                {EnumerationDefinition_EnumUpperBound, {ScriptCall::longv(1)}, 3},
                {EnumerationDefinition_EnumUpperBound, {ScriptCall::longv(2)}, -1}};
  // To a script the enumeration looks like a one-dimensional array from 1 to 3. Without an
  // argument the first dimension is meant; dimension 2 does not exist and gives -1, while a null
  // dimension gives null.
  for (const Bound& b : bounds) EXPECT_EQ(b.value, (int32_t)call(b.body, e, b.args).item.value);
  EXPECT_TRUE(null(call(fn1DLowerBound, e, {ScriptCall::longv(0, true)}))) << "a null dimension";
  ScriptResult list = call(EnumerationDefinition_GetEnumerationList, e);
  ASSERT_FALSE(null(list));
  ASSERT_TRUE(list.item.flags & OT_FLAG_ARRAY);
  OB_NARRAY* array = (OB_NARRAY*)(uintptr_t)list.item.value;
  ASSERT_EQ(3u, ot_array_num_items(ctx(), array));
  OB_OBJECT* first = (OB_OBJECT*)(uintptr_t)ot_array_index(ctx(), array, 0)->value;
  // ot_array_index counts from 0, so the last of the three items is index 2; the script routine
  // further down takes indices from 1.
  OB_OBJECT* last = (OB_OBJECT*)(uintptr_t)ot_array_index(ctx(), array, 2)->value;
  EXPECT_EQ("simpletype", call(EnumerationItemDefinition_getName, first).text);
  EXPECT_EQ("classorstructuretype", call(EnumerationItemDefinition_getName, last).text);
  ScriptResult value = call(EnumerationItemDefinition_getValue, last);
  EXPECT_EQ(2u, uint32_t{value.item.value});
  EXPECT_EQ(uint32_t{OT_ULONG}, uint32_t{value.item.type}) << "handed back as an unsigned long";
  // Item routines: (number of indices, indices), one-based.
  OT_DATA_NODE one = calls_.arrayv(OT_LONG, {ScriptCall::longv(1)});
  ScriptResult item = call(EnumerationDefinition_GetEnumeration, e, {ScriptCall::intv(1), one});
  EXPECT_EQ(first, object(item)) << "the same definition, the same script object";
  OT_DATA_NODE four = calls_.arrayv(OT_LONG, {ScriptCall::longv(4)});
  ScriptResult outside = call(EnumerationDefinition_GetEnumeration, e, {ScriptCall::intv(1), four});
  EXPECT_FALSE(null(outside)) << "an empty reference, not null";
  // Index 4 lies past the upper bound 3. The answer is a reference that points at nothing, so both
  // the flag and the value have to be looked at.
  EXPECT_EQ(0u, uint32_t{outside.item.value});
}

TEST_F(TypeScriptTest, DestroyObjectDetachesOnceAndLeavesNullAnswers) {
  OB_OBJECT* integer = find_object("integer");
  ASSERT_NE(nullptr, integer);
  EXPECT_EQ(2u, own()->count) << "the script object holds one reference of its definition";
  call(ClassDefinitionObject_destroyObject, integer);
  // The peer field ties the script object to its definition. Once it is 0, a second destroy has
  // nothing left to release and the getters answer null.
  EXPECT_EQ(0u, ob_get_ulong_field(ctx(), integer, KV_SYSFIELD_CLASSDEFINITIONOBJECT___NATIVEPEER));
  EXPECT_EQ(1u, own()->count) << "given back, and the definition went with it";
  call(ClassDefinitionObject_destroyObject, integer);
  EXPECT_EQ(1u, own()->count) << "twice releases once";
  EXPECT_TRUE(null(call(TypeDefinition_GetName, integer)));
  EXPECT_TRUE(null(call(EnumerationDefinition_EnumUpperBound, integer)));
  // destroyObject gives up the definition only; the script instance is still there, so the test
  // destroys it itself.
  ob_destroy_rtinst(ctx(), integer);
}

TEST_F(TypeScriptTest, AProtectedSessionDoesNotReachLibraryFiles) {
  ctx()->protected_session = 1;
  OT_DATA_NODE list = calls_.arrayv(OT_STRING, {calls_.stringv("/tmp/a.kvl")});
  // "integer" is a name that the lookup knows, so the null answer comes from the refusal, and the
  // error code confirms it.
  ScriptResult r = call(fnFindType, nullptr, {calls_.stringv("integer"), list});
  EXPECT_TRUE(null(r));
  EXPECT_EQ(RT_ERR_PROTECTED_FUNCTION, r.error);
  ctx()->protected_session = 0;
  EXPECT_NE(nullptr, object(call(fnFindType, nullptr, {calls_.stringv("integer")}))) << "without a list it looks up";
}

TEST_F(TypeScriptTest, AListWhoseItemIsNullFindsNothing) {
  // One null item is enough to give up the whole list, even though the item before it holds a
  // path.
  OT_DATA_NODE list = calls_.arrayv(OT_STRING, {calls_.stringv("/tmp/a.kvl"), calls_.stringv(nullptr, true)});
  EXPECT_TRUE(null(call(fnFindType, nullptr, {calls_.stringv("integer"), list})));
  // The empty cache shows that the list was turned down before the lookup began. own() cannot be
  // used in this test, because it asks for a runtime itself.
  EXPECT_EQ(nullptr, ob_typeinfo_runtime_cache(ctx())) << "no runtime was looked for";
}

}  // namespace
