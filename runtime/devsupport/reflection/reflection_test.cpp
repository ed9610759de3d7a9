// Reflection's shared machinery: the runtimes cached per library list, the
// definition base's reference counting with group locks, the array-bounds
// definition through both faces, and the definition lists of interface
// clients.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/obliblist.h"
#include "core/api/oblocks.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/rterror.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/peers/native_peer.h"
#include "lmi.h"
#include "marked_routines.h"
#include "ob_section_test.h"
#include "pasm.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "shell/api/fnrtctx.h"
#include "shlist.h"

namespace {

// The tests compare reference counts, cache sizes and the thread's current session after each
// step, so they depend on the fresh session and cache that SetUp gives each of them.
class ReflectionTest : public SessionTest {
 protected:
  ReflectionTest() : SessionTest(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    obtest::bind_thread_slots();
    SessionTest::SetUp();
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    rt_add_task(ctx_);
  }
  OB_TYPEINFO_RUNTIME* runtime_for(std::initializer_list<const char*> names) {
    std::vector<const char*> v(names);
    // Order and spelling of the names are passed on unchanged, which matters because both are part
    // of what tells one cached runtime from another.
    return ob_typeinfo_runtime_get(ctx_, v.data(), (uint32_t)v.size());
  }
  uint32_t cached() {
    SH_LIST* cache = ob_typeinfo_runtime_cache(ctx_);
    // The session may have no cache at all, as after ob_typeinfo_runtimes_free, and that counts as
    // 0 entries.
    return cache ? shlist_get_count(cache) : 0;
  }
};

TEST_F(ReflectionTest, EachDistinctLibraryListHasARuntimeOfItsOwn) {
  std::string a = make_library("a.kvl"), b = make_library("b.kvl");
  // Cutting five characters removes "a.kvl" and leaves the directory, so the two paths differ in
  // one letter's case and nothing else.
  std::string upper_a = a.substr(0, a.size() - 5) + "A.kvl";  // the same file, by the case-blind lookup
  OB_TYPEINFO_RUNTIME* ab = runtime_for({a.c_str(), b.c_str()});
  ASSERT_NE(nullptr, ab);
  OB_TYPEINFO_RUNTIME* ba = runtime_for({b.c_str(), a.c_str()});
  OB_TYPEINFO_RUNTIME* Ab = runtime_for({upper_a.c_str(), b.c_str()});
  EXPECT_NE(ab, ba) << "another order is another runtime";
  EXPECT_NE(ab, Ab) << "another letter case is another runtime";
  EXPECT_NE(ba, Ab);
  EXPECT_EQ(ab, runtime_for({a.c_str(), b.c_str()})) << "an equal list reuses its runtime";
  // The three entries are ab, ba and Ab; the repeated request for the first list added none.
  EXPECT_EQ(3u, cached());
  // Finding a runtime adds no reference, so a pointer from runtime_for is borrowed. Code that
  // wants to keep it beyond the cache's reference has to call ob_typeinfo_runtime_add_ref.
  EXPECT_EQ(1u, ab->count) << "the cache's one reference, none for a runtime found";
  ASSERT_NE(nullptr, ab->context);
  EXPECT_NE(ctx_, ab->context) << "a list's lookups run in a context of their own";
  int count = 0;
  char** names = ob_get_liblist(ab->context, &count);
  ASSERT_EQ(2, count);
  EXPECT_EQ(a, names[0]);
  EXPECT_EQ(b, names[1]);
  // The names came from the pool of the list's context and must go back there, before the call
  // below ends that context along with its runtime.
  kvstg_fee(ab->context->pool, names);
  EXPECT_EQ(ctx_, rt_get_current_this()) << "the thread is bound to the asking session again";
  // This ends the cached runtimes and the cache itself, so ab, ba and Ab must not be followed
  // afterwards.
  ob_typeinfo_runtimes_free(ctx_);
  EXPECT_EQ(nullptr, ob_typeinfo_runtime_cache(ctx_));
  EXPECT_EQ(ctx_, rt_get_current_this());
}

TEST_F(ReflectionTest, NoListOrAnEmptyOneIsTheSessionItself) {
  OB_TYPEINFO_RUNTIME* own = ob_typeinfo_runtime_get(ctx_, nullptr, 0);
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(ctx_, own->context);
  EXPECT_EQ(nullptr, own->names);
  // No such library is made in this test; the name is there to show that the count of 0 decides
  // before any name matters.
  const char* ignored[] = {"x.kvl"};
  EXPECT_EQ(own, ob_typeinfo_runtime_get(ctx_, ignored, 0)) << "a count of 0 names no list";
  EXPECT_EQ(own, ob_typeinfo_runtime_get(ctx_, nullptr, 3)) << "no names is no list";
  // All three requests were answered by a single entry, and that entry is in the cache like those
  // of real lists.
  EXPECT_EQ(1u, cached());
  // Its count never deletes it.
  EXPECT_EQ(0u, ob_typeinfo_runtime_release(own));
  // The release above brought the count to 0, yet the same pointer is found again. A runtime made
  // for a library list would have been deleted at that point.
  EXPECT_EQ(own, ob_typeinfo_runtime_get(ctx_, nullptr, 0));
}

TEST_F(ReflectionTest, AListRuntimeEndsWithItsLastReference) {
  std::string a = make_library("a.kvl");
  OB_TYPEINFO_RUNTIME* r = runtime_for({a.c_str()});
  ASSERT_NE(nullptr, r);
  // The count goes from the cache's 1 to 2. The first release brings it to 1 and the entry stays;
  // the second uses up the cache's own reference, so r is gone and may not be touched again.
  ob_typeinfo_runtime_add_ref(r);
  EXPECT_EQ(1u, ob_typeinfo_runtime_release(r));
  EXPECT_EQ(1u, cached());
  EXPECT_EQ(0u, ob_typeinfo_runtime_release(r));
  EXPECT_EQ(0u, cached()) << "deleting it took it out of the cache";
  EXPECT_EQ(ctx_, rt_get_current_this());
}

// A list's context runs as a hosted runtime does: the window layer
// started, a run begun in run mode 2, the runtime library's default
// application linked and named; its end stops that run and leaves the
// asking session's system type group loaded, with the routines bound to
// its prototypes, which the asking session goes on calling.
TEST_F(ReflectionTest, AListsContextRunsWithTheDefaultApplicationAndEndsWithoutTouchingTheSharedGroup) {
  std::string a = make_library("a.kvl");
  // The pointer is kept for comparison: the list's context must use this very group, not a second
  // load of it, and the group must still be found under its id after that context has ended.
  OB_GROUP* types = ctx_->system_group;
  kvtest::MarkedRoutines routines(ctx_, "nonvisualobject");
  ASSERT_TRUE(routines.marked());
  // Both ways of ending a list's runtime are tried: the first round frees the whole cache, the
  // second releases the last reference. The second round also shows that the session can make a
  // new runtime for the same list after the first has ended.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    OB_TYPEINFO_RUNTIME* r = runtime_for({a.c_str()});
    ASSERT_NE(nullptr, r);
    obThis* context = r->context;
    ASSERT_NE(nullptr, context);
    EXPECT_NE(nullptr, fn_rt_context(context));
    EXPECT_EQ(OB_MODE_EXECUTABLE, ob_get_mode(context));
    // The unary plus gives the macro a value instead of a reference to the field.
    EXPECT_EQ(1, +context->runtime_flag);
    OB_GROUP* shared = context->system_group;
    EXPECT_EQ(types, shared);
    ASSERT_NE(nullptr, context->appl_entry);
    EXPECT_STREQ("__kv_default_application.apl", context->appl_entry);
    EXPECT_EQ(ctx_, rt_get_current_this());
    if (round == 0)
      ob_typeinfo_runtimes_free(ctx_);
    else
      EXPECT_EQ(0u, ob_typeinfo_runtime_release(r));
    EXPECT_EQ(ctx_, rt_get_current_this());
    EXPECT_EQ(types, ob_group_find(ctx_, ctx_->system_group_id));
    EXPECT_TRUE(routines.all_marked());
  }
}

// A listed library's script runs in the list's context: the function of
// a class of the library answers what its code computes there.
TEST_F(ReflectionTest, AListedLibrarysScriptRunsInTheListsContext) {
  std::string a = make_library("calc.kvl");
  {
    // The writer is a separate session in a block of its own, so it has ended before the list's
    // context opens the library. What is read later therefore has to come from the library and not
    // from the writer's loaded group.
    obtest::Session writer(kvtest::kRuntimeLibrary);
    const char* list[] = {a.c_str()};
    ASSERT_EQ(1, ob_set_liblist(writer.ctx(), list, 1));
    ASSERT_TRUE(kvtest::open_runtime_group(writer.ctx()));
    std::string error;
    obtest::Assembly calc = pasm_assemble(writer.ctx(),
                                          "group \"" + a + "\" u_calc.udo\n"
                                          "class u_calc : nonvisualobject\n"
                                          "  function long of_seven()\n"
                                          "    push_const_long 3\n"
                                          "    push_const_long 4\n"
                                          "    add_long\n"
                                          "    return 1, 0\n"
                                          "  end\n"
                                          "endclass\n",
                                          &error);
    ASSERT_TRUE(calc.ok) << error;
    // Assembling makes the group in the writer's session. Writing it is what puts u_calc into the
    // library, where another context can find it.
    ASSERT_EQ(0, pasm_write_library(writer.ctx(), calc.group_id));
  }
  rt_add_task(ctx_);
  OB_TYPEINFO_RUNTIME* r = runtime_for({a.c_str()});
  ASSERT_TRUE(r && r->context);
  obThis* context = r->context;
  // The script has to run with the list's context as the thread's current one, so the test
  // switches by hand here and switches back after the call.
  rt_add_task(context);
  uint16_t group_id = ob_group_reference(context, a.c_str(), "u_calc", KV_SYSCLASS_USEROBJECT);
  ASSERT_NE(OB_NO_GROUP, group_id);
  OB_CLASS_HNDL cls = ob_class_reference(context, group_id, "u_calc");
  ASSERT_NE(OB_NO_CLASS, OB_HNDL_CLASS(cls));
  // The class handle carries the class number, which OB_HNDL_CLASS takes out; the runtime class is
  // then looked up by that number in the group as loaded in the list's context.
  OB_RUNTIME_CLASS* rc = ob_get_runtime_class(context, ob_group_find(context, group_id), OB_HNDL_CLASS(cls));
  ASSERT_NE(nullptr, rc);
  // The node starts at zero, so a call that wrote no result would give 0 and not the expected 7,
  // the sum of the 3 and 4 that the script pushes.
  alignas(4) OT_DATA_NODE result{};
  EXPECT_EQ(0, ob_invoke_runtime_class_by_name(rc, context, nullptr, OB_CALL_FUNCTION, "of_seven", 0, nullptr,
                                               &result));
  EXPECT_EQ(7, (int32_t)result.value);
  // The thread must leave the list's context before the next call ends it.
  rt_add_task(ctx_);
  ob_typeinfo_runtimes_free(ctx_);
  EXPECT_EQ(ctx_, rt_get_current_this());
}

// A definition kind of the test's own whose lock group the test picks: the
// base's counting as every kind has it.
struct ProbeDef : OB_DEF_OBJECT {
  // ob_def_init gets no lock group, and the member has no starting value, so a test must set it
  // before the first reference asks for it.
  uint16_t lock;
  // Destroying a probe just counts the call and frees nothing. A probe can therefore live on the
  // stack and be inspected after its last release.
  int destroyed = 0;
};
const char* KVAPI probe_name(OB_DEF_OBJECT*) { return "ArrayBounds"; }
void KVAPI probe_destroy(OB_DEF_OBJECT* d) { ++static_cast<ProbeDef*>(d)->destroyed; }
uint16_t KVAPI probe_lock(OB_DEF_OBJECT* d) { return static_cast<ProbeDef*>(d)->lock; }
// The slots are filled by position and must follow the order of OB_DEF_OPS. Counting is left to
// the base's own functions, which are what is tested; the last two slots, the group and the lock
// group, both answer the probe's lock member.
const OB_DEF_OPS kProbeOps = {probe_name,     probe_destroy,  ob_def_get_script_object, ob_def_bind_script_object,
                              ob_def_add_ref, ob_def_release, probe_lock,               probe_lock};

TEST_F(ReflectionTest, TheFirstReferenceLocksTheGroupAndTheLastUnlocksIt) {
  OB_GROUP* g = ob_new_group(ctx_, lib_.c_str(), "u_probe.grp", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(nullptr, g);
  uint16_t id = g->group_id;
  OB_TYPEINFO_RUNTIME* own = ob_typeinfo_runtime_get(ctx_, nullptr, 0);
  struct Case {
    const char* what;
    // Whatever group a case locks, the test looks at the lock state of the application group. For
    // the other two cases, locks being false thus means that this group stayed unlocked.
    uint16_t lock;
    bool locks;
    // The cache holds 1 reference. A definition with a lock group adds one more on its first
    // reference and none on its second, so two references still give 2. Without a lock group
    // nothing is taken and the count stays 1.
    uint32_t runtime_while_held;
  } cases[] = {
      {"an application group", id, true, 2},
      {"the system type group", ctx_->system_group_id, false, 2},
      {"no lock group", 0xFFFF, false, 1},
  };
  for (const Case& c : cases) {
    ProbeDef d;
    ob_def_init(&d, &kProbeOps, own, 0);
    d.lock = c.lock;
    EXPECT_EQ(1u, ob_def_add_ref(&d)) << c.what;
    EXPECT_EQ(2u, ob_def_add_ref(&d)) << c.what;
    EXPECT_EQ(c.locks, ob_group_entry(ctx_, id)->lock_state == OB_LOCK_READ) << c.what;
    EXPECT_EQ(c.runtime_while_held, own->count) << c.what;
    EXPECT_EQ(1u, ob_def_release(&d)) << c.what;
    EXPECT_EQ(0u, ob_def_release(&d)) << c.what;
    EXPECT_EQ(OB_LOCK_UNLOCKED, int32_t{(int32_t)ob_group_entry(ctx_, id)->lock_state}) << c.what;
    EXPECT_EQ(1u, own->count) << c.what;
    EXPECT_EQ(0, d.destroyed) << "without the delete-at-zero flag it survives: " << c.what;
    // The extra release must leave the count at 0, as an unsigned count going below it would wrap,
    // and it must not give back a runtime reference a second time.
    EXPECT_EQ(0u, ob_def_release(&d)) << "a release at 0 gives nothing back: " << c.what;
    EXPECT_EQ(1u, own->count) << c.what;
  }
  ProbeDef d;
  // The last argument is the delete-at-zero flag. It was 0 for the cases above, which is why those
  // probes survived their last release.
  ob_def_init(&d, &kProbeOps, own, 1);
  d.lock = ctx_->system_group_id;
  ob_def_add_ref(&d);
  ob_def_release(&d);
  EXPECT_EQ(1, d.destroyed) << "the delete-at-zero flag destroys it with its last release";
}

TEST_F(ReflectionTest, AGroupThatCannotBeLockedRaises20588AndHoldsNothing) {
  OB_TYPEINFO_RUNTIME* own = ob_typeinfo_runtime_get(ctx_, nullptr, 0);
  ProbeDef d;
  ob_def_init(&d, &kProbeOps, own, 0);
  d.lock = 900;  // no such group
  // The error number is cleared first, so the value checked below must come from this attempt to
  // lock.
  ctx_->rt_error_id = 0;
  EXPECT_EQ(1u, ob_def_add_ref(&d)) << "the reference still counts";
  EXPECT_EQ(RT_ERR_CLASSDEF_LOCKED, int32_t{ctx_->rt_error_id});
  EXPECT_EQ(1u, own->count) << "no runtime reference without the lock";
  // The release has to remember that the first reference got no lock. Giving back a runtime
  // reference here would take the cache's own and bring the count to 0.
  EXPECT_EQ(0u, ob_def_release(&d));
  EXPECT_EQ(1u, own->count) << "and none given back";
}

TEST_F(ReflectionTest, ArrayBoundsAnswerThroughBothFaces) {
  OB_TYPEINFO_RUNTIME* own = ob_typeinfo_runtime_get(ctx_, nullptr, 0);
  OB_ARRAY_BOUNDS_DEF* def = ob_array_bounds_def_new(own, 1, 3, 0);
  ASSERT_NE(nullptr, def);
  // One reference is the cache's and one was taken when the bounds were made, although the
  // definition's own count is still 0.
  EXPECT_EQ(2u, own->count) << "made with one runtime reference";
  EXPECT_EQ(0xFFFF, def->OB_DEF_OBJECT::ops->group_id(def));
  EXPECT_EQ(0xFFFF, def->OB_DEF_OBJECT::ops->lock_group_id(def));
  EXPECT_STREQ("ArrayBounds", def->OB_DEF_OBJECT::ops->script_class_name(def));
  const OB_ARRAY_BOUNDS_OPS* ops = reinterpret_cast<const OB_ARRAY_BOUNDS_OPS*>(def->OB_DEF_OBJECT::ops);
  int32_t v = 0;
  EXPECT_EQ(0, ops->upper(def, &v));
  EXPECT_EQ(3, v);
  int32_t seven = 7;
  // The definition's own table takes the new bound through a pointer, while the interface's
  // SetLowerBound below takes it by value. Both write the same bound, as the reads through the
  // other face show.
  ops->set_lower(def, &seven);
  KVI_DEF_FACE* face = def;
  EXPECT_EQ((char*)def + sizeof(OB_DEF_OBJECT), (char*)face) << "the face right after the header";
  const KVIArrayBoundsOps* f = static_cast<const KVIArrayBoundsOps*>(face->ops);
  EXPECT_EQ(0, f->GetLowerBound(face, &v));
  EXPECT_EQ(7, v);
  EXPECT_EQ(0, f->SetLowerBound(face, 5));
  // A null out pointer is refused, and the next read shows that the bound is still 5.
  EXPECT_EQ(KVRESULT_FAIL, f->GetLowerBound(face, nullptr));
  EXPECT_EQ(0, f->GetLowerBound(face, &v));
  EXPECT_EQ(5, v);
  EXPECT_EQ(0, f->SetUpperBound(face, -2));
  EXPECT_EQ(0, ops->upper(def, &v));
  EXPECT_EQ(-2, v);
  // out starts at a known address that is not the face, so a query that leaves it alone can be
  // told from one that writes null.
  void* out = &v;
  EXPECT_EQ(0, f->QueryInterface(face, &IID_KVIClassDefList, &out));
  EXPECT_EQ(&v, out) << "another identifier: 0, out pointer untouched";
  // This query answers 1 for a match and 0 for an unknown identifier, and it adds no reference.
  // The definition lists differ on both points: they answer 0 or KVRESULT_FAIL and count each
  // answered query.
  EXPECT_EQ(1, f->QueryInterface(face, &IID_KVIArrayBounds, &out)) << "a truth value";
  EXPECT_EQ((void*)face, out);
  EXPECT_EQ(0u, def->count) << "the query adds no reference";
  EXPECT_EQ(1u, f->AddRef(face));
  EXPECT_EQ(2u, own->count) << "no lock group: the first reference takes no further runtime reference";
  // Reaching 0 gives back the runtime reference taken at the making, so the count goes from 2 to
  // 1. The next pair of calls reaches 0 again and must leave it at 1, the cache's share.
  EXPECT_EQ(0u, f->Release(face));
  EXPECT_EQ(1u, own->count) << "the maker's runtime reference is given back once";
  f->AddRef(face);
  f->Release(face);
  EXPECT_EQ(1u, own->count) << "and never twice";
  // The bounds were made with a delete-at-zero flag of 0, so they outlived both last releases and
  // the test has to destroy them.
  def->OB_DEF_OBJECT::ops->destroy(def);
}

TEST_F(ReflectionTest, CreateKVIArrayBoundsNeedsASessionAndAnOutPointer) {
  const char* list[] = {lib_.c_str()};
  ob_set_liblist(ctx_, list, 1);
  KVISessionRuntime* session = nullptr;
  ASSERT_EQ(0, CreateKVISessionRuntime(ctx_, &session));
  KVI_DEF_FACE* bounds = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIArrayBounds(1, 2, nullptr, &bounds));
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIArrayBounds(1, 2, session, nullptr));
  // The order is lower bound, then upper bound. Unlike ob_array_bounds_def_new, this call hands
  // over a definition that already counts one reference for the caller.
  ASSERT_EQ(0, CreateKVIArrayBounds(-1, 4, session, &bounds));
  const KVIArrayBoundsOps* f = static_cast<const KVIArrayBoundsOps*>(bounds->ops);
  int32_t v = 0;
  f->GetUpperBound(bounds, &v);
  EXPECT_EQ(4, v);
  f->GetLowerBound(bounds, &v);
  EXPECT_EQ(-1, v);
  OB_TYPEINFO_RUNTIME* own = ob_typeinfo_runtime_get(ctx_, nullptr, 0);
  EXPECT_EQ(2u, own->count) << "made in the session's own runtime";
  // This drops the caller's reference and with it the runtime reference from the making, bringing
  // the count back from 2 to 1. The bounds are not used after this.
  EXPECT_EQ(0u, f->Release(bounds)) << "the caller's one reference";
  EXPECT_EQ(1u, own->count);
  kvi_release(session);
}

// Array bounds serve as items since they are real definitions with an interface face, and their
// count shows directly which references a list holds.
class DefListTest : public ReflectionTest {
 protected:
  void SetUp() override {
    ReflectionTest::SetUp();
    own_ = ob_typeinfo_runtime_get(ctx_, nullptr, 0);
    for (OB_ARRAY_BOUNDS_DEF*& d : items_) {
      // The flag of 0 keeps an item alive when a list drops its last reference, so the tests and
      // TearDown can still read its count.
      d = ob_array_bounds_def_new(own_, 0, 0, 0);
      ASSERT_NE(nullptr, d);
    }
  }
  void TearDown() override {
    for (OB_ARRAY_BOUNDS_DEF* d : items_) {
      EXPECT_EQ(0u, d->count) << "every reference a list took was given back";
      // The items are destroyed while the session still exists, before the base's TearDown ends
      // it.
      d->OB_DEF_OBJECT::ops->destroy(d);
    }
    ReflectionTest::TearDown();
  }
  // The list takes untyped pointers, so the conversion to the face has to happen before the type
  // is lost. The address of the definition itself would point at its header, where the list would
  // find the wrong operations.
  void* face(int i) { return static_cast<KVI_DEF_FACE*>(items_[i]); }
  // The walk's answers: the item (null at an end) and the status.
  std::pair<void*, int32_t> step(KVIDefList* l, int32_t(KVAPI* op)(KVIDefList*, void**)) {
    // The pointer starts as its own address, which is neither null nor an item, so an operation
    // that writes nothing cannot pass for one that answers null.
    void* out = &out;
    int32_t status = op(l, &out);
    // An item handed out carries a reference for the client, given back at once. The pointer is
    // returned just to be compared, and the fixture keeps the item itself alive.
    if (out && status == 0) kvi_release(out);
    return {out, status};
  }
  OB_TYPEINFO_RUNTIME* own_ = nullptr;
  OB_ARRAY_BOUNDS_DEF* items_[2] = {};
};

TEST_F(DefListTest, AppendWalkAndRemove) {
  KVIDefList* l = nullptr;
  ASSERT_EQ(0, CreateKVIVariableDefList(&l));
  EXPECT_EQ(1u, l->count);
  uint32_t n = 9;
  EXPECT_EQ(0, l->ops->Count(l, &n));
  EXPECT_EQ(0u, n);
  EXPECT_EQ((std::pair<void*, int32_t>{nullptr, KVRESULT_FAIL}), step(l, l->ops->First)) << "a new list is empty";
  void *a = face(0), *b = face(1);
  EXPECT_EQ(KVRESULT_FAIL, l->ops->Append(l, nullptr));
  EXPECT_EQ(0, l->ops->Append(l, a));
  EXPECT_EQ(0, l->ops->Append(l, b));
  EXPECT_EQ(1u, items_[0]->count) << "the list holds one reference of each item";
  struct Step {
    int32_t(KVAPI* op)(KVIDefList*, void**);
    void* item;
    int32_t status;
  } walk[] = {{l->ops->First, a, 0},    {l->ops->Next, b, 0},     {l->ops->Next, nullptr, KVRESULT_FAIL},
              {l->ops->Last, b, 0},     {l->ops->Previous, a, 0}, {l->ops->Previous, nullptr, KVRESULT_FAIL}};
  for (const Step& s : walk) EXPECT_EQ((std::pair<void*, int32_t>{s.item, s.status}), step(l, s.op));
  EXPECT_EQ(1u, items_[0]->count) << "each item handed out carried a reference the client gave back";
  // With the cursor on B, removing B puts it on A; next then answers null.
  step(l, l->ops->Last);
  EXPECT_EQ(0, l->ops->Remove(l, b));
  EXPECT_EQ(0u, items_[1]->count);
  EXPECT_EQ(KVRESULT_FAIL, l->ops->Remove(l, b)) << "an item not in the list";
  EXPECT_EQ((std::pair<void*, int32_t>{nullptr, KVRESULT_FAIL}), step(l, l->ops->Next));
  EXPECT_EQ(KVRESULT_FAIL, l->ops->Count(l, nullptr));
  EXPECT_EQ(0u, l->ops->Release(l));
  EXPECT_EQ(0u, items_[0]->count) << "destroying the list released its items";
}

TEST_F(DefListTest, TheSameItemTwiceIsTwoNodesAndTwoReferences) {
  KVIDefList* l = nullptr;
  ASSERT_EQ(0, CreateKVIClassDefList(&l));
  l->ops->Append(l, face(0));
  l->ops->Append(l, face(1));
  l->ops->Append(l, face(0));
  // The list is now A, B, A. Two nodes hold A, so A counts 2; after one removal it counts 1, and
  // First answering B shows that the earlier node was the one taken out.
  EXPECT_EQ(2u, items_[0]->count);
  EXPECT_EQ(0, l->ops->Remove(l, face(0)));
  EXPECT_EQ(1u, items_[0]->count) << "removed once, released once";
  EXPECT_EQ((std::pair<void*, int32_t>{face(1), 0}), step(l, l->ops->First)) << "the first node went";
  kvi_release(l);
}

TEST_F(DefListTest, EachListAnswersItsOwnIdentifierAndTheBase) {
  struct Case {
    int32_t(KVAPI* make)(KVIDefList**);
    const KVIID* own;
    const KVIID* other;
  } cases[] = {{CreateKVIClassDefList, &IID_KVIClassDefList, &IID_KVIVariableDefList},
               {CreateKVIVariableDefList, &IID_KVIVariableDefList, &IID_KVIScriptDefList},
               {CreateKVIScriptDefList, &IID_KVIScriptDefList, &IID_KVIClassDefList}};
  for (const Case& c : cases) {
    KVIDefList* l = nullptr;
    ASSERT_EQ(0, c.make(&l));
    void* out = &out;
    EXPECT_EQ(KVRESULT_FAIL, l->ops->QueryInterface(l, c.other, &out));
    EXPECT_EQ((void*)&out, out) << "untouched";
    EXPECT_EQ(0, l->ops->QueryInterface(l, c.own, &out));
    EXPECT_EQ((void*)l, out);
    EXPECT_EQ(0, l->ops->QueryInterface(l, &IID_KVIBase, &out));
    // The three are the creator's reference, the query for the list's own identifier and the query
    // for the base; the refused query added none. That is why three releases follow, the last of
    // which must answer 0.
    EXPECT_EQ(3u, l->count) << "each answered query added a reference";
    l->ops->Release(l);
    l->ops->Release(l);
    EXPECT_EQ(0u, l->ops->Release(l));
  }
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIScriptDefList(nullptr));
}

TEST_F(DefListTest, ADeleteAtZeroItemHeldOnlyByTheListGoesWithIt) {
  // The probe's destroy operation frees nothing, so the test can read destroyed after the list has
  // gone and deletes the probe itself at the end.
  ProbeDef* d = new ProbeDef;
  ob_def_init(d, &kProbeOps, own_, 1);
  d->lock = 0xFFFF;
  // A probe has no interface face: the list holds the definition's own
  // counting through a face whose first operations reach it.
  struct Face : KVI_DEF_FACE {
    ProbeDef* def;
  };
  // The table holds just the first three interface operations, in the order query, add, release.
  // It is enough for an item that a list holds and lets go; a list operation that called a later
  // slot would read past its end.
  static const struct {
    KVI_DEF_QUERY_FN q;
    KVI_DEF_COUNT_FN add;
    KVI_DEF_COUNT_FN rel;
  } kFace = {[](KVI_DEF_FACE*, const KVIID*, void**) KVAPI -> int32_t { return 0; },
             [](KVI_DEF_FACE* f) KVAPI -> uint32_t { return ob_def_add_ref(static_cast<Face*>(f)->def); },
             [](KVI_DEF_FACE* f) KVAPI -> uint32_t { return ob_def_release(static_cast<Face*>(f)->def); }};
  // The face lives on the stack and must outlast the list, since the list's end calls the release
  // operation through it.
  Face f;
  f.ops = &kFace;
  f.def = d;
  KVIDefList* l = nullptr;
  ASSERT_EQ(0, CreateKVIScriptDefList(&l));
  // Appending takes the probe's first and sole reference, so its count goes from 0 to 1. Releasing
  // the list brings it back to 0, and the flag of 1 given to ob_def_init then leads to the destroy
  // call.
  l->ops->Append(l, &f);
  EXPECT_EQ(0, d->destroyed);
  kvi_release(l);
  EXPECT_EQ(1, d->destroyed) << "the list's release was the item's last";
  delete d;
}

}  // namespace
