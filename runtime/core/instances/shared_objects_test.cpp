// Shared objects: registering an object in a session of its own, calls
// that run on that session's thread, names taken and freed again, two
// threads racing for one name, the directory and the removal of entries
// whose object died.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "core/api/obcall.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obsession.h"
#include "processthreadsapi.h"
#include "core/api/rtvmstate.h"
#include "shobj_test_world.h"

namespace {

using shobjtest::live_runtimes;
using shobjtest::runtimes_ending;
using shobjtest::SharedObjectTest;
using shobjtest::slow_runtime_ends;

// The entry's session context (the entry is held by the caller).
obThis* session_of(OB_SHARED_OBJECT_ENTRY* entry) { return entry->session->GetContext(); }

// Destroys the entry's object in its own session, as a proxy's destroy
// does: the call gives back a handle reference of its own.
int32_t destroy_in_its_session(obThis* caller, OB_SHARED_OBJECT_ENTRY* entry) {
  // Taken before the call because the destroy consumes one reference. The entry's own reference
  // must survive it: both tests that use this helper go on reading the entry after its object is
  // dead.
  entry->handle->AddRef();
  return ob_call_session(caller, entry->session, OB_CALL_KIND_DESTROY, entry->number, 0, nullptr, OB_CALL_NO_FIELD,
                         0, nullptr, 1, nullptr);
}

TEST_F(SharedObjectTest, CallThroughASharedObjectRunsOnItsOwnSessionThread) {
  obtest::ProbeRecorder recorder;
  std::atomic<DWORD> ran_on{0};
  // The hook fires on whichever thread runs a script, hence the atomic. It ignores runs in the
  // caller's session and runs of other classes, so only a calc script in a foreign session can set
  // the thread id. The recorder holds references to these locals, so they have to outlive the
  // calls.
  recorder.hook = [&](obThis* session) {
    if (session != ctx && recorder.runs.back().class_id == OB_HNDL_CLASS(main_->calc)) ran_on = GetCurrentThreadId();
  };
  ASSERT_EQ(register_object("n_calc", "calc"), OB_SHOBJ_SUCCESS);
  OB_SHARED_OBJECT_ENTRY* entry = ob_find_shared_object(registry, "calc");
  ASSERT_NE(entry, nullptr);
  obThis* shared = session_of(entry);
  EXPECT_NE(shared, ctx);
  EXPECT_NE(entry->number, 0u);
  EXPECT_STREQ(entry->class_name, "n_calc");
  // The unary plus hands the macro a copied value instead of a reference to the field.
  EXPECT_NE(+shared->session_thread, OB_NO_SESSION_THREAD) << "activated";

  OT_DATA_NODE arg{7, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  OT_DATA_NODE result{};
  EXPECT_EQ(ob_call_session(ctx, entry->session, OB_CALL_KIND_INVOKE, entry->number, main_->ping, nullptr,
                            OB_CALL_NO_FIELD, 1, &arg, 1, &result),
            0);
  // The id is read straight after the call without waiting, so this also relies on ob_call_session
  // returning only once the method has run on the other thread.
  EXPECT_EQ(ran_on.load(), (DWORD)shared->session_thread);
  EXPECT_NE(ran_on.load(), GetCurrentThreadId());
  ob_release_shared_object(entry);
}

TEST_F(SharedObjectTest, GetGivesAProxyWhoseCallsRunOnTheSharedThread) {
  obtest::ProbeRecorder recorder;
  std::atomic<DWORD> ran_on{0};
  std::atomic<obThis*> ran_in{nullptr};
  // Unlike the hook in the test above, this one does not skip the caller's session. A proxy that
  // ran the method locally would leave ctx in ran_in, and the comparison with the shared session
  // would fail.
  recorder.hook = [&](obThis* session) {
    if (recorder.runs.back().class_id == OB_HNDL_CLASS(main_->calc)) {
      ran_on = GetCurrentThreadId();
      ran_in = session;
    }
  };
  ASSERT_EQ(register_object("n_calc", "calc"), OB_SHOBJ_SUCCESS);
  OB_SHARED_OBJECT_ENTRY* entry = ob_find_shared_object(registry, "calc");
  ASSERT_NE(entry, nullptr);
  obThis* shared = session_of(entry);
  // The entry was looked up only to learn its session. It is given back before the Get, so the
  // proxy has to work without this test holding the entry; the name stays registered throughout.
  ob_release_shared_object(entry);

  // Starts as a NULL reference of the calc class. A successful Get has to store the proxy in the
  // value word and also clear the NULL flag, and both are checked below.
  OT_DATA_NODE variable{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), OB_HNDL_CLASS(main_->calc)};
  ASSERT_EQ(call(ob_SharedObjectGet, {text("calc"), ref(&variable)}), OB_SHOBJ_SUCCESS);
  auto* proxy = reinterpret_cast<OB_OBJECT*>((uintptr_t)variable.value);
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(variable.flags & OT_FLAG_NULL, 0);
  EXPECT_EQ(proxy->is_remote(), 1);
  OB_RUNTIME_CLASS* rc = nullptr;
  proxy->get_runtime_class(&rc);
  OT_DATA_NODE arg{7, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  OT_DATA_NODE result{};
  // The call goes through the proxy's own invoke with the runtime class the proxy reports, just as
  // for a local object; the caller never names the session.
  EXPECT_EQ(proxy->invoke_static(rc, main_->ping, 1, &arg, &result), 0);
  EXPECT_EQ(ran_in.load(), shared);
  EXPECT_EQ(ran_on.load(), (DWORD)shared->session_thread);
  EXPECT_NE(ran_on.load(), GetCurrentThreadId());
  // The variable lets go of the proxy while the object's session lives.
  ot_free_out_node(ctx, &variable);
}

TEST_F(SharedObjectTest, NameIsTakenUntilUnregistered) {
  EXPECT_EQ(register_object("n_calc", "one"), OB_SHOBJ_SUCCESS);
  EXPECT_EQ(register_object("n_calc", "one"), OB_SHOBJ_NAME_TAKEN);
  EXPECT_EQ(register_object("n_calc", "two"), OB_SHOBJ_SUCCESS);
  // This reference is taken before the name goes. Unregistering ends the lookup by name at once,
  // but the entry and its object live on until this holder releases them.
  OB_SHARED_OBJECT_ENTRY* held = ob_find_shared_object(registry, "one");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(unregister("one"), OB_SHOBJ_SUCCESS);
  EXPECT_EQ(ob_find_shared_object(registry, "one"), nullptr);
  // A caller that found the entry before goes on using it and its object.
  EXPECT_STREQ(held->instance_name, "one");
  EXPECT_EQ(ob_is_shared_object_alive(held), 1);
  OT_DATA_NODE arg{1, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  EXPECT_EQ(ob_call_session(ctx, held->session, OB_CALL_KIND_INVOKE, held->number, main_->ping, nullptr,
                            OB_CALL_NO_FIELD, 1, &arg, 1, nullptr),
            0);
  ob_release_shared_object(held);
  EXPECT_EQ(unregister("one"), OB_SHOBJ_NOT_FOUND);
  EXPECT_EQ(register_object("n_calc", "one"), OB_SHOBJ_SUCCESS) << "free again";
  // Guards against an unregister that clears more than the name it was given: "one" has been
  // removed and registered again by now, while "two" was never touched.
  OB_SHARED_OBJECT_ENTRY* two = ob_find_shared_object(registry, "two");
  ASSERT_NE(two, nullptr) << "the other name was left alone";
  ob_release_shared_object(two);
}

TEST_F(SharedObjectTest, FailuresGiveTheirResultsAndRegisterNothing) {
  const struct {
    const char* what;
    const char* cls;
    const char* name;
    int want;
  } cases[] = {
      {"empty class name", "", "x", OB_SHOBJ_FAILED},
      {"empty instance name", "n_calc", "", OB_SHOBJ_FAILED},
      {"unknown class", "n_nosuchclass", "x", OB_SHOBJ_NOT_CREATED},
  };
  for (const auto& c : cases) {
    // The result tells bad arguments (an empty name) from a class that cannot be created. The
    // lookup after each row shows that a failed attempt does not leave its name occupied.
    EXPECT_EQ(register_object(c.cls, c.name), c.want) << c.what;
    EXPECT_EQ(ob_find_shared_object(registry, "x"), nullptr) << c.what;
  }
  EXPECT_EQ(unregister(""), OB_SHOBJ_NOT_FOUND);
  EXPECT_EQ(unregister("never"), OB_SHOBJ_NOT_FOUND);
  OT_DATA_NODE variable{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), OB_HNDL_CLASS(main_->calc)};
  EXPECT_EQ(call(ob_SharedObjectGet, {text("never"), ref(&variable)}), OB_SHOBJ_NOT_FOUND);
  EXPECT_NE(variable.flags & OT_FLAG_NULL, 0) << "nothing stored";
}

TEST_F(SharedObjectTest, TwoThreadsRegisteringOneNameExactlyOneWins) {
  // Each racing thread needs a session context of its own as the caller; both register into the
  // one registry of the main context.
  SessionWorld other(dir_.path(), "other");
  ASSERT_NE(other.app, nullptr);
  rt_vm_state(other.ctx)->error_no_box = 1;
  for (int round = 0; round < 3; ++round) {
    const std::string name = "race" + std::to_string(round);
    std::atomic<int> ready{0};
    // Starts at 1, not 0, because 0 counts as a win below: a thread that never stored its result
    // must not pass for a winner.
    int32_t results[2] = {1, 1};
    obThis* callers[2] = {ctx, other.ctx};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
      threads.emplace_back([&, i] {
        // A start gate: each thread counts itself in and spins until both have arrived, so that
        // the two registrations begin as close together as possible.
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        results[i] = ob_register_shared_object(registry, callers[i], "n_calc", name.c_str());
      });
    // The results are plain integers, so they may be read only after both threads are joined.
    for (auto& t : threads) t.join();
    // A result of 0 beside a name error gives 1. Two successes would give 2, two failures 0, and
    // either fails the test.
    const int wins = (results[0] == 0) + (results[1] == 0);
    EXPECT_EQ(wins, 1) << name << ": " << results[0] << ", " << results[1];
    EXPECT_TRUE(results[0] == OB_E_SHOBJ_NAME || results[1] == OB_E_SHOBJ_NAME) << name;
    OB_SHARED_OBJECT_ENTRY* entry = ob_find_shared_object(registry, name.c_str());
    EXPECT_NE(entry, nullptr) << name;
    ob_release_shared_object(entry);
  }
}

// An object's last reference goes in its own session, which then closes
// itself: the sessions' shutdown returns only once such a session's
// runtime has ended, so that nothing of the process is torn down under it.
TEST_F(SharedObjectTest, ShutdownWaitsForSessionsThatClosedThemselves) {
  // The baseline includes the runtimes the fixture already has, so the checks compare with it and
  // not with zero.
  const int before = live_runtimes().load();
  slow_runtime_ends() = true;
  for (int round = 0; round < 3; ++round) {
    const std::string name = "self" + std::to_string(round);
    ASSERT_EQ(register_object("n_calc", name.c_str()), OB_SHOBJ_SUCCESS) << name;
    EXPECT_EQ(live_runtimes().load(), before + 1) << name;
    // Sampled before the unregister. The session may begin its end immediately, and a count taken
    // afterwards could already include it; the loop below would then wait for a change that never
    // comes.
    const int ending = runtimes_ending().load();
    EXPECT_EQ(unregister(name.c_str()), OB_SHOBJ_SUCCESS) << name;
    // The release runs in the object's session, which begins its own end.
    while (runtimes_ending().load() == ending) std::this_thread::yield();
    // Called only once the session has begun its own end, which is the case under test. The live
    // count is checked right after it with no wait, so a shutdown returning too early shows up as
    // one runtime too many.
    ob_destroy_process_mgr();
    EXPECT_EQ(live_runtimes().load(), before) << name;
  }
  // The switch is shared state outside this test, so it is put back for the tests that follow.
  slow_runtime_ends() = false;
}

// The texts of a directory array's items.
std::vector<std::string> texts_of(obThis* ctx, const OT_DATA_NODE& variable) {
  std::vector<std::string> out;
  auto* array = reinterpret_cast<OB_NARRAY*>((uintptr_t)variable.value);
  // A variable that holds no array gives an empty list.
  const uint32_t count = array ? static_cast<OB_DYNARRAY*>(array->items)->usedSize : 0;
  for (uint32_t i = 0; i < count; ++i) {
    OT_DATA_NODE* item = ot_array_index(ctx, array, i);
    // NULL or missing items become a placeholder and are not skipped, so that positions in the
    // names list and the classes list still match. The text is copied, so the result outlives the
    // array.
    out.push_back(item && !(item->flags & OT_FLAG_NULL) ? (const char*)(uintptr_t)item->value : "<null>");
  }
  return out;
}

TEST_F(SharedObjectTest, DirectoryListsLiveObjectsAndDropsDeadOnes) {
  ASSERT_EQ(register_object("n_calc", "alpha"), OB_SHOBJ_SUCCESS);
  ASSERT_EQ(register_object("n_calc", "beta"), OB_SHOBJ_SUCCESS);
  ASSERT_EQ(register_object("N_Calc", "gamma"), OB_SHOBJ_SUCCESS);
  // Class names are kept as given. beta's object is destroyed in its own
  // session: the entry is dead.
  OB_SHARED_OBJECT_ENTRY* beta = ob_find_shared_object(registry, "beta");
  ASSERT_NE(beta, nullptr);
  // Only the object dies here. The name is not unregistered, and the reference in beta keeps the
  // entry readable for the check that follows.
  EXPECT_EQ(destroy_in_its_session(ctx, beta), 0);
  EXPECT_EQ(ob_is_shared_object_alive(beta), 0);

  OT_DATA_NODE names{0, OT_WITH_STYLE(OT_FLAG_NULL | OT_FLAG_ARRAY, OT_STYLE_HEAP), OT_STRING};
  OT_DATA_NODE classes = names;
  EXPECT_EQ(call(ob_SharedObjectDirectory, {ref(&names), ref(&classes)}), OB_SHOBJ_SUCCESS);
  // Each name with the class name at the same position.
  const std::vector<std::string> listed = texts_of(ctx, names), of_class = texts_of(ctx, classes);
  ASSERT_EQ(listed.size(), of_class.size());
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i < listed.size(); ++i) pairs.emplace_back(listed[i], of_class[i]);
  // The directory's order is not relied on. Sorting comes after the pairing, so each class stays
  // with its name: alpha with n_calc, gamma with N_Calc.
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"alpha", "n_calc"}, {"gamma", "N_Calc"}}));
  ob_release_shared_object(beta);
  EXPECT_EQ(unregister("beta"), OB_SHOBJ_NOT_FOUND) << "the dead entry is gone";

  // The classes argument is optional. The count is 2 because three objects were registered and the
  // dead beta is no longer listed.
  OT_DATA_NODE only_names{0, OT_WITH_STYLE(OT_FLAG_NULL | OT_FLAG_ARRAY, OT_STYLE_HEAP), OT_STRING};
  EXPECT_EQ(call(ob_SharedObjectDirectory, {ref(&only_names)}), OB_SHOBJ_SUCCESS);
  EXPECT_EQ(texts_of(ctx, only_names).size(), 2u);
  for (OT_DATA_NODE* v : {&names, &classes, &only_names}) ot_free_out_node(ctx, v);
}

TEST_F(SharedObjectTest, DeadObjectIsNotFoundAndItsNameIsFreeAgain) {
  ASSERT_EQ(register_object("n_calc", "phoenix"), OB_SHOBJ_SUCCESS);
  OB_SHARED_OBJECT_ENTRY* entry = ob_find_shared_object(registry, "phoenix");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(destroy_in_its_session(ctx, entry), 0);
  // Nobody unregistered the name: the lookup itself must refuse an entry whose object is dead,
  // even while a caller still holds that entry.
  EXPECT_EQ(ob_find_shared_object(registry, "phoenix"), nullptr);
  EXPECT_NE(entry->instance_name, nullptr) << "the caller's reference keeps the entry";
  ob_release_shared_object(entry);
  EXPECT_EQ(register_object("n_calc", "phoenix"), OB_SHOBJ_SUCCESS);
}

TEST_F(SharedObjectTest, BuildModeDoesNothing) {
  ctx->run_mode = OB_MODE_BUILD;
  EXPECT_EQ(register_object("n_calc", "built"), -1);
  EXPECT_EQ(unregister("built"), -1);
  // Back to executable mode before the lookup, so that finding nothing means nothing was
  // registered, and not that the mode turned the lookup away.
  ctx->run_mode = OB_MODE_EXECUTABLE;
  EXPECT_EQ(ob_find_shared_object(registry, "built"), nullptr);
}

TEST_F(SharedObjectTest, DerivedContextsShareTheRootsRegistryUntilItIsDestroyed) {
  // A context made from the main one: its parent is the main context.
  obtest::Session child;
  child.ctx()->parent = ctx;
  EXPECT_EQ(ob_get_shared_object_registry(child.ctx()), registry);
  // Destroying through the child makes only the child forget the registry; the root's pointer must
  // stay, since the registry is still in use there.
  ob_destroy_shared_object_registry(child.ctx());
  EXPECT_EQ(+ctx->shared_objects, registry) << "only the root's own destroy removes it";
  EXPECT_EQ(+child.ctx()->shared_objects, nullptr);
  // The link was set by hand, so it is undone by hand before the child session ends.
  child.ctx()->parent = nullptr;
  ASSERT_EQ(register_object("n_calc", "kept"), OB_SHOBJ_SUCCESS);
  ob_destroy_shared_object_registry(ctx);
  EXPECT_EQ(+ctx->shared_objects, nullptr);
  // The fixture's registry pointer is stale after the destroy, so the lookup goes through the new
  // registry, which must not know the old name.
  OB_SHARED_OBJECT_REGISTRY* fresh = ob_get_shared_object_registry(ctx);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(ob_find_shared_object(fresh, "kept"), nullptr);
}

TEST(SharedObjectRegistry, FirstUsesFromManyThreadsGetOneRegistry) {
  obtest::Session root;
  // Sized up front, so the slots never move while the threads hold references to them; each thread
  // writes only its own slot.
  std::vector<OB_SHARED_OBJECT_REGISTRY*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot, &root] { slot = ob_get_shared_object_registry(root.ctx()); });
  for (auto& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr);
  for (OB_SHARED_OBJECT_REGISTRY* r : seen) EXPECT_EQ(r, seen[0]);
  EXPECT_EQ(+root.ctx()->shared_objects, seen[0]);
  ob_destroy_shared_object_registry(root.ctx());
}

}  // namespace
