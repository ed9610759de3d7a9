// A proxy in session A of an n_calc instance of session B, which serves on
// a thread of its own: what the proxy does arrives in B and runs there;
// what cannot cross is refused before anything is sent; a failed destroy
// keeps the proxy.
#include <kvplat_handles.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <string>

#include "call_fixture.h"
#include "core/api/obgroup.h"
#include "obremote.h"
#include "remote_private.h"
#include "core/api/rterror.h"
#include "value_memory.h"

namespace {

// Session A (a_) calls and session B (b_) owns. The proxy's object word is number_, under which B
// knows the instance target_, so tests can compare what goes through proxy_ with what target_
// holds.
class RemoteTest : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    // A fatal assertion in the base SetUp ends just that function, so the failure has to be asked
    // for here before a_ and b_ are used.
    if (HasFatalFailure()) return;
    ASSERT_EQ(a_->local()->GetLink(b_->local(), &link_), 0);
    ASSERT_NE(link_, nullptr);
    proxy_ = make_proxy();
    ASSERT_NE(proxy_, nullptr);
  }
  void TearDown() override {
    // Proxies still alive let go of their objects in B while B serves.
    if (link_) {
      // TearDown also runs after a failed SetUp, where link_ may still be null. The objects go
      // before the test's reference on the link, and both before the base class takes the sessions
      // down.
      link_->DestroyObjects();
      link_->Release();
    }
    CallTest::TearDown();
  }
  // Each call makes a further proxy of the same object in B. A fatal assertion needs a void
  // function, so a failure is recorded here and null is returned, which callers must check. The 7
  // is an arbitrary creation word.
  OB_OBJECT_REMOTE* make_proxy(const char* actual = "n_calc", const char* declared = nullptr) {
    OB_OBJECT* made = nullptr;
    EXPECT_EQ(ob_create_remote_object(a_->local(), link_, number_, actual, declared, 7, &made), 0);
    return static_cast<OB_OBJECT_REMOTE*>(made);
  }
  // The string is allocated in A's pool, since A is the session that hands it over or frees it.
  OT_DATA_NODE text(const char* s) { return stringv(a_->pool(), s); }

  OB_SESSION_LINK* link_ = nullptr;
  OB_OBJECT_REMOTE* proxy_ = nullptr;
};

TEST_F(RemoteTest, FieldsAreWrittenAndReadInTheOwnerSession) {
  OT_DATA_NODE value = text("written through the proxy");
  ASSERT_EQ(proxy_->set_field(SessionWorld::kCalcText, &value), 0);
  OT_DATA_NODE in_b{};
  // Reads the instance directly, past the proxy, to show that the write reached B and not just
  // something kept in A.
  ASSERT_EQ(target_->get_field(SessionWorld::kCalcText, &in_b), 0);
  EXPECT_STREQ(text_of(in_b), "written through the proxy");

  OT_DATA_NODE read{};
  ASSERT_EQ(proxy_->get_field(SessionWorld::kCalcText, &read), 0);
  EXPECT_STREQ(text_of(read), "written through the proxy");
  EXPECT_NE(read.value, in_b.value) << "the caller reads its own copy";
  OT_DATA_NODE* cached = nullptr;
  // Depends on the get_field above, which left the value in the cache. Success is answered with 1
  // here, not 0.
  ASSERT_EQ(proxy_->get_field_address(SessionWorld::kCalcText, &cached), 1);
  ASSERT_NE(cached, nullptr);
  EXPECT_STREQ(text_of(*cached), "written through the proxy") << "the cache holds the last value read";
}

TEST_F(RemoteTest, CallsRunInTheOwnerSessionOnItsThread) {
  // Both ways of naming the function must lead to the same run in B, so they share one body.
  const struct {
    const char* what;
    bool by_name;
  } cases[] = {{"by virtual-table id", false}, {"by name", true}};
  for (const auto& c : cases) {
    obThis* ran_in = nullptr;
    DWORD ran_on = 0;
    recorder_.hook = [&](obThis* ctx) {
      const ProbeRun run = recorder_.runs.back();
      // The hook is called for other runs too, so the latest one is checked before anything is
      // noted. The locals it writes on B's thread are read after the synchronous call has
      // returned.
      if (!b_->is_run_of(run, b_->echo)) return;
      ran_in = ctx;
      ran_on = GetCurrentThreadId();
      std::string seen = text_of(run.args[0]);
      // The answer is built in the pool of the session that runs the call, and the caller frees
      // what it receives in its own session. For "by name" the result is "by name!".
      set_return(ctx, stringv(ctx->pool, (seen + "!").c_str()));
    };
    OT_DATA_NODE args[] = {text(c.what)};
    OT_DATA_NODE result{};
    const int32_t status = c.by_name ? proxy_->invoke_dynamic(nullptr, 1, "ue_echo", 1, args, &result)
                                     : proxy_->invoke_static(nullptr, b_->echo, 1, args, &result);
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_EQ(ran_in, b_->ctx) << c.what;
    // Without this check the next one would pass even if the hook had never run, as 0 differs from
    // any real thread id.
    EXPECT_NE(ran_on, 0u) << c.what;
    EXPECT_NE(ran_on, GetCurrentThreadId()) << c.what << ": the owner's thread runs it";
    ASSERT_EQ(result.type, OT_STRING) << c.what;
    EXPECT_EQ(std::string(text_of(result)), std::string(c.what) + "!");
    ot_free_out_node(a_->ctx, &result);
  }
}

// A call whose running-instance entry finds no memory in the calling
// session is not sent: nothing runs in the owner, the caller's entries and
// return slot stay as they were, and the result is NULL.
TEST_F(RemoteTest, CallWithoutMemoryForItsRunningInstanceEntryIsNotSent) {
  bool ran = false;
  recorder_.hook = [&](obThis*) { ran = true; };
  obThis* ctx = a_->ctx;
  // A full stack makes the next entry need new memory, which is then refused. The argument text
  // below is allocated before the refusal starts.
  const DWORD depth = kvtest::fill_rtinst_stack(ctx, nullptr);
  ASSERT_NE(depth, 0u);
  void* const return_slot = ctx->return_slot;
  OT_DATA_NODE args[] = {text("not sent")};
  OT_DATA_NODE result{};
  int32_t status = 0;
  {
    // The refusal lasts as long as this object, so the block confines it to the one call; the
    // checks and the unwinding run with memory again.
    kvtest::NoValueMemory exhausted(ctx);
    status = proxy_->invoke_static(nullptr, b_->echo, 1, args, &result);
  }
  EXPECT_LT(status, 0);
  EXPECT_FALSE(ran);
  auto* stack = ctx->rtinst_stack;
  // The failed entry must not be left half made: the count is exactly the depth reached before the
  // call.
  EXPECT_EQ(stack->count, depth);
  const void* const return_slot_after = ctx->return_slot;
  EXPECT_EQ(return_slot_after, return_slot);
  EXPECT_TRUE(result.flags & OT_FLAG_NULL);
  while (stack->count) ob_unset_curr_rtinst_and_return(ctx);
}

// The runtime errors offered to the calling session's error hook.
std::vector<int> g_hooked;
// The hook is a plain function that can capture nothing, so the ids go into a variable at file
// level.
void OBAPI record_error(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  g_hooked.push_back(record->id);
  *show = 0;
  *action = 1;
}

TEST_F(RemoteTest, DestroyedTargetFailsThereAndInTheCaller) {
  // A second proxy of the same object: destroying through it takes the object away behind proxy_,
  // which still names the same number.
  OB_OBJECT_REMOTE* other = make_proxy();
  ASSERT_NE(other, nullptr);
  // A handle reference of the test keeps the emptied handle findable.
  OB_INSTANCE_HANDLE* handle = nullptr;
  ASSERT_EQ(b_->local()->FindInstanceHandle(number_, &handle), 0);
  ASSERT_EQ(other->destroy(0, 0), 0) << "an explicit destroy, answered by the owner";
  // The handle outlives its object, so later requests find it empty rather than missing.
  EXPECT_EQ(handle->GetInstance(), nullptr) << "the object itself went in B";
  a_->ctx->error_hook = record_error;
  for (bool write : {false, true}) {
    // The error id, the stop state and the recorded ids would otherwise carry over from the first
    // round and spoil the checks of the second.
    g_hooked.clear();
    b_->ctx->rt_error_id = 0;
    a_->ctx->stop = 0;
    OT_DATA_NODE value = text("lost");
    OT_DATA_NODE read{};
    const int32_t status = write ? proxy_->set_field(SessionWorld::kCalcText, &value)
                                 : proxy_->get_field(SessionWorld::kCalcText, &read);
    EXPECT_LT(status, 0) << write;
    // The unary plus passes a copy of the field, because the macro takes its arguments by
    // reference. B reports the null object, while A reports a failed property access of its own.
    EXPECT_EQ(+b_->ctx->rt_error_id, RT_ERR_NULL_OBJECT) << write;
    ASSERT_EQ(g_hooked.size(), 1u) << write;
    EXPECT_EQ(g_hooked[0], RT_ERR_EXT_PROPERTY) << write;
    // set_field frees the value given to it even when it fails. In the reading round nobody took
    // the value, so the test frees it.
    if (!write) ot_free_out_node(a_->ctx, &value);
  }
  // The hook goes before the teardown, so errors raised there are not recorded.
  a_->ctx->error_hook = nullptr;
  handle->Release();
}

TEST_F(RemoteTest, WhatCannotCrossIsRefusedBeforeAnythingIsSent) {
  int runs = 0;
  recorder_.hook = [&](obThis*) {
    const ProbeRun run = recorder_.runs.back();
    // Counts the two functions the refused calls name; a run of either means that something
    // crossed.
    if (b_->is_run_of(run, b_->append) || b_->is_run_of(run, b_->measure)) ++runs;
  };
  OB_OBJECT* local = a_->create(a_->calc);  // n_calc is no auto-instantiated class
  ASSERT_NE(local, nullptr);
  OT_DATA_NODE var = text("by reference");
  // The packet refers to var, so both must stay alive through all cases, and the packet is
  // released before var at the end.
  OT_REFPAK* packet = ot_build_simple_refpak(a_->ctx, &var, 0xFFFF);
  // A posted call hands back no result, so there is no way to return a changed reference argument.
  // The second case is waited for, but its object is of a class that does not travel.
  const struct {
    const char* what;
    bool posted;
    uint16_t slot;
    OT_DATA_NODE arg;
    int error;
  } cases[] = {
      {"posted, by reference", true, b_->append, {(uint32_t)(uintptr_t)packet, OT_FLAG_BYREF, OT_STRING},
       RT_ERR_REMOTE_BYREF_POSTED},
      {"an object of a class that does not travel", false, b_->measure,
       {(uint32_t)(uintptr_t)local, OB_CREATED_FLAGS, OB_HNDL_CLASS(a_->calc)}, RT_ERR_REMOTE_BAD_OBJECT},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the error id checked below comes from this call and not from
    // the one before.
    a_->ctx->rt_error_id = 0;
    a_->ctx->stop = 0;
    OT_DATA_NODE args[] = {c.arg};
    OT_DATA_NODE result{};
    const int32_t status = c.posted ? proxy_->invoke_static_async(nullptr, c.slot, 1, args)
                                    : proxy_->invoke_static(nullptr, c.slot, 1, args, &result);
    EXPECT_EQ(status, OB_E_FAIL) << c.what;
    EXPECT_EQ(+a_->ctx->rt_error_id, c.error) << c.what;
  }
  // A call that does cross, waited for, comes after anything sent before it.
  recorder_.hook = [&](obThis* ctx) {
    const ProbeRun run = recorder_.runs.back();
    // The refused functions are still counted under the new hook, so a call that arrives late is
    // noticed as well.
    if (b_->is_run_of(run, b_->append) || b_->is_run_of(run, b_->measure)) ++runs;
    if (b_->is_run_of(run, b_->ping)) set_return(ctx, longv(1));
  };
  OT_DATA_NODE ping[] = {longv(1)};
  OT_DATA_NODE pong{};
  ASSERT_EQ(proxy_->invoke_static(nullptr, b_->ping, 1, ping, &pong), 0);
  EXPECT_EQ(runs, 0) << "nothing of the refused calls reached B";
  ot_release_refpak(a_->ctx, packet);
  ot_free_out_node(a_->ctx, &var);
  // The object never left A, so it is still the test's to destroy.
  ob_destroy_obinst(a_->ctx, local);
}

TEST_F(RemoteTest, PostedCallArrivesWithoutAWait) {
  // The event stays signalled once set, so it does not matter whether B runs the call before or
  // after the wait begins.
  HANDLE arrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  int32_t seen = 0;
  recorder_.hook = [&](obThis*) {
    const ProbeRun run = recorder_.runs.back();
    if (!b_->is_run_of(run, b_->ping)) return;
    // Written before the event is set and read after the wait, which is what makes the value
    // visible to the test's thread.
    seen = static_cast<int32_t>(run.args[0].value);
    SetEvent(arrived);
  };
  OT_DATA_NODE args[] = {longv(42)};
  // The function is found by name here, while the hook recognises it by its slot; 0 says that the
  // call was sent, not that it has run.
  ASSERT_EQ(proxy_->invoke_dynamic_async(nullptr, 1, "ue_ping", 1, args), 0);
  ASSERT_EQ(WaitForSingleObject(arrived, 10000), WAIT_OBJECT_0) << "the posted call ran in B";
  EXPECT_EQ(seen, 42);
  CloseHandle(arrived);
}

// A session object that cannot be reached: no call factory.
class DeadSession : public OB_SESSION {
 public:
  int32_t KVAPI QueryInterface(const uint8_t*, void** out) override {
    *out = nullptr;
    return OB_E_NOINTERFACE;
  }
  // Counts without ever deleting: the object lives on the test's stack, and the count shows
  // whether references are balanced.
  uint32_t KVAPI AddRef() override { return ++refs; }
  uint32_t KVAPI Release() override { return --refs; }
  OB_SESSION* KVAPI Self() override { return this; }
  int32_t KVAPI IsBusy() override { return 0; }
  int32_t KVAPI Close() override { return 0; }
  int32_t KVAPI CreateObject(const char*, OB_OBJECT** out) override {
    *out = nullptr;
    return OB_E_FAIL;
  }
  int32_t KVAPI AddRequest(OB_REQUEST*) override { return OB_E_FAIL; }
  int32_t KVAPI CompleteCall() override { return 0; }
  // The comma operator counts the proxy and still answers 0 for success.
  int32_t KVAPI RegisterObject(OB_OBJECT*) override { return ++registered, 0; }
  int32_t KVAPI UnregisterObject(OB_OBJECT*) override { return --registered, 0; }

  int refs = 0;
  int registered = 0;
};

TEST_F(RemoteTest, FailedRequestsKeepTheProxyAndFreeTheValueGiven) {
  DeadSession dead;
  OB_OBJECT* made = nullptr;
  // Creating a proxy sends no request, so it succeeds even against this session and takes one
  // reference and one registration.
  ASSERT_EQ(ob_create_remote_object(a_->local(), &dead, number_, "n_calc", nullptr, 3, &made), 0);
  auto* proxy = static_cast<OB_OBJECT_REMOTE*>(made);
  EXPECT_EQ(dead.refs, 1);
  EXPECT_EQ(dead.registered, 1);

  OT_DATA_NODE value = text("to nowhere");
  KVSTG_STAT before{}, after{};
  // Measured after the value was allocated, so its release shows as a drop in the bytes in use.
  kvstg_stat(a_->pool(), &before);
  EXPECT_LT(proxy->set_field(SessionWorld::kCalcText, &value), 0);
  kvstg_stat(a_->pool(), &after);
  EXPECT_LT(after.bytes_in_use, before.bytes_in_use) << "the value went although the request failed";

  EXPECT_LT(proxy->destroy(0, 0), 0);
  EXPECT_EQ(dead.registered, 1) << "a failed destroy without force keeps the proxy";
  // These answers come from the proxy's own record, so they also prove that the failed destroy
  // left it intact.
  const char* name = nullptr;
  ASSERT_EQ(proxy->get_class_name(&name), 0);
  EXPECT_STREQ(name, "n_calc");
  EXPECT_EQ(proxy->get_creation_word(), 3u);
  EXPECT_EQ(proxy->get_target_session(), &dead);

  // The pointer must not be used after this; what is left to check is the session, which has to
  // outlive the proxy.
  EXPECT_LT(proxy->destroy(0, 1), 0) << "forced: the status stays, the proxy goes";
  EXPECT_EQ(dead.registered, 0);
  EXPECT_EQ(dead.refs, 0);
}

// Passes everything on to B's session object, but answers "send again" to
// the first requests handed to it.
class ReluctantSession : public DeadSession {
 public:
  // The real session is kept as a plain pointer and must outlive this object. References and
  // registrations are counted by the base class and do not reach it.
  ReluctantSession(OB_LOCAL_SESSION* real, int refusals) : real_(real), refusals_(refusals) {}
  // Unlike its base class this one hands out B's interfaces, so a call gets as far as AddRequest.
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override { return real_->QueryInterface(iid, out); }
  int32_t KVAPI AddRequest(OB_REQUEST* request) override {
    ++offered;
    // A negative count is tested first and never changed, so -1 refuses each request.
    if (refusals_ < 0 || refusals_-- > 0) return OB_E_SEND_AGAIN;
    return real_->AddRequest(request);
  }
  int offered = 0;

 private:
  OB_LOCAL_SESSION* real_;
  int refusals_;
};

TEST_F(RemoteTest, RequestAnsweredSendAgainIsSentAgainABoundedNumberOfTimes) {
  recorder_.hook = [&](obThis* ctx) {
    const ProbeRun run = recorder_.runs.back();
    // Answering the argument plus one, 10 for 9, shows that the result comes from a run in B and
    // is not the argument returned.
    if (b_->is_run_of(run, b_->ping)) set_return(ctx, longv(static_cast<int32_t>(run.args[0].value) + 1));
  };
  const struct {
    const char* what;
    int refusals;  // -1: every time
    int32_t status;
  } cases[] = {
      {"more refusals than one hand-over tries", OB_SEND_AGAIN_LIMIT + 4, 0},
      {"a session that always refuses", -1, OB_E_SEND_AGAIN},
  };
  for (const auto& c : cases) {
    // A new session for each case starts with its own count of offers.
    ReluctantSession reluctant(b_->local(), c.refusals);
    OB_OBJECT* made = nullptr;
    ASSERT_EQ(ob_create_remote_object(a_->local(), &reluctant, number_, "n_calc", nullptr, 0, &made), 0);
    OT_DATA_NODE args[] = {longv(9)};
    OT_DATA_NODE result{};
    EXPECT_EQ(made->invoke_static(nullptr, b_->ping, 1, args, &result), c.status) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(result.value, 10u) << c.what;
      // The refusals number the limit plus 4, and the offer after them is accepted, which gives
      // the limit plus 5.
      EXPECT_EQ(reluctant.offered, OB_SEND_AGAIN_LIMIT + 5) << c.what;
    } else {
      EXPECT_GT(reluctant.offered, OB_SEND_AGAIN_LIMIT) << c.what << ": the whole call is made again";
      // Repeats are nested: with a limit of L, one hand-over makes up to L offers and the whole
      // call is made up to L times. The total therefore lies above L and at most at L times L.
      EXPECT_LE(reluctant.offered, OB_SEND_AGAIN_LIMIT * OB_SEND_AGAIN_LIMIT) << c.what;
    }
    // Forced, because the session may refuse the destroy request as well. The proxy has to be gone
    // before the session it points to leaves the loop body.
    made->destroy(0, 1);
  }
}

TEST_F(RemoteTest, ClassIsFoundByTheActualNameThenByTheDeclaredOne) {
  // In the first row both names exist and the actual one wins; in the second the declared one is
  // used; the last two fail without and with a declared name.
  const struct {
    const char* actual;
    const char* declared;
    bool made;
    OB_CLASS_HNDL* cls;
  } cases[] = {
      {"n_calc", "s_point", true, &a_->calc},
      {"no_such_class", "s_point", true, &a_->point},
      {"no_such_class", nullptr, false, nullptr},
      {"no_such_class", "nor_this", false, nullptr},
  };
  for (const auto& c : cases) {
    // Starts from a non-null value, so that the null checked on failure must have been written by
    // the call.
    OB_OBJECT* made = reinterpret_cast<OB_OBJECT*>(1);
    const int32_t status = ob_create_remote_object(a_->local(), link_, number_, c.actual, c.declared, 0, &made);
    if (!c.made) {
      EXPECT_EQ(status, OB_E_FAIL) << c.actual;
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_EQ(status, 0) << c.actual;
    OB_RUNTIME_CLASS* rc = nullptr;
    ASSERT_EQ(made->get_runtime_class(&rc), 0);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->class_id, OB_HNDL_CLASS(*c.cls)) << c.actual;
    const char* declared = nullptr;
    static_cast<OB_OBJECT_REMOTE*>(made)->get_declared_class_name(&declared);
    // The declared name is kept even where the actual one decided the class.
    EXPECT_STREQ(declared, c.declared);
    EXPECT_EQ(made->is_remote(), 1);
  }
}

TEST_F(RemoteTest, ChangeClassMovesTheProxyToTheOtherClass) {
  OB_RUNTIME_CLASS* before = nullptr;
  proxy_->get_runtime_class(&before);
  EXPECT_EQ(proxy_->change_class("nor_this"), OB_E_FAIL);
  OB_RUNTIME_CLASS* unchanged = nullptr;
  proxy_->get_runtime_class(&unchanged);
  // The same record is expected, not just an equal class: a failed change must not touch the
  // proxy.
  EXPECT_EQ(unchanged, before);
  ASSERT_EQ(proxy_->change_class("s_point"), 0);
  OB_RUNTIME_CLASS* after = nullptr;
  proxy_->get_runtime_class(&after);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->class_id, OB_HNDL_CLASS(a_->point));
  uint32_t fields = 0;
  proxy_->get_field_count(&fields);
  // The count is read through the class record, so it follows the change at once.
  EXPECT_EQ(fields, after->field_count);
}

TEST_F(RemoteTest, CopyHasTheClassButNoTargetToLetGoOf) {
  OT_DATA_NODE value = text("kept in b");
  ASSERT_EQ(proxy_->set_field(SessionWorld::kCalcText, &value), 0);
  OT_DATA_NODE first{};
  // Fills the original's cache first; otherwise an empty cache in the copy would prove nothing.
  ASSERT_EQ(proxy_->get_field(SessionWorld::kCalcText, &first), 0);
  OB_OBJECT* copy = nullptr;
  ASSERT_EQ(proxy_->clone(&copy), 0);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, proxy_);
  auto* other = static_cast<OB_OBJECT_REMOTE*>(copy);
  const char* name = nullptr;
  other->get_class_name(&name);
  EXPECT_STREQ(name, "n_calc");
  EXPECT_EQ(other->cache.extent, 0u) << "the copy starts with an empty cache";
  EXPECT_EQ(other->get_target_session(), nullptr);
  OT_DATA_NODE read{};
  // With no target there is no session to ask, so the request fails in A.
  EXPECT_EQ(other->get_field(SessionWorld::kCalcText, &read), OB_E_FAIL);
  // Succeeds without a target, as the copy has nothing to give back to B. The read after it shows
  // that the original's object is still held.
  ASSERT_EQ(other->destroy(1, 0), 0);
  OT_DATA_NODE again{};
  ASSERT_EQ(proxy_->get_field(SessionWorld::kCalcText, &again), 0) << "the original still reaches its object";
  EXPECT_STREQ(text_of(again), "kept in b");
}

// A proxy record that never joined its group's list (its initialisation
// failed first) leaves it without making a record of the group for its
// session.
TEST_F(RemoteTest, AProxyNeverListedMakesNoRecordWhenItGoes) {
  // A new session has no record of the group yet, so one made by mistake would show up.
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(a_->ctx, &child), 0);
  OB_OBJECT_REMOTE unlisted;
  // Just the session and the class are set. The slot keeps its constructed -1, so the instance
  // list is never asked, and the null sessions and names are passed over.
  unlisted.session = child;
  unlisted.runtime_class = proxy_->runtime_class;
  ASSERT_NE(unlisted.runtime_class, nullptr);
  const uint16_t id = unlisted.runtime_class->group->group_id;
  ob_remote_deinitialize(&unlisted);
  EXPECT_EQ(ob_find_group_state(child, id), nullptr);
  ob_mgr_terminate(child);
}

TEST_F(RemoteTest, MarkingAProxyMarksItAndItsGroup) {
  OB_RUNTIME_CLASS* rc = nullptr;
  proxy_->get_runtime_class(&rc);
  OB_GROUP_ENTRY* entry = ob_group_entry(a_->ctx, rc->group->group_id);
  ASSERT_NE(entry, nullptr);
  // Both marks are cleared first: mark_used returns at once on a marked proxy and would then leave
  // the group alone.
  entry->gc_mark = 0;
  proxy_->unmark();
  proxy_->mark_used();
  EXPECT_EQ(proxy_->is_marked(), 1u);
  EXPECT_EQ(entry->gc_mark, 1u);
}

TEST_F(RemoteTest, ExportedObjectOfAnotherSessionBecomesAProxyThroughTheLink) {
  OB_INSTANCE_HANDLE* handle = nullptr;
  ASSERT_EQ(b_->local()->FindInstanceHandle(number_, &handle), 0);
  OB_OBJECT* made = nullptr;
  ASSERT_EQ(ob_create_remote_object_for_handle(a_->ctx, handle, &made), 0);
  auto* proxy = static_cast<OB_OBJECT_REMOTE*>(made);
  // The link made for the handle's owner is the one SetUp obtained, so proxies of one owner share
  // it.
  EXPECT_EQ(proxy->get_target_session(), static_cast<OB_SESSION*>(link_)) << "the session's one link to B";
  EXPECT_EQ(proxy->get_object_word(), number_);
  const char* name = nullptr;
  proxy->get_class_name(&name);
  EXPECT_STREQ(name, "n_calc");
  recorder_.hook = [&](obThis* ctx) {
    const ProbeRun run = recorder_.runs.back();
    // Answers 99 only when the running instance is target_, so the result proves which object was
    // reached.
    if (b_->is_run_of(run, b_->ping) && ctx->curr_rtinst == target_) set_return(ctx, longv(99));
  };
  OT_DATA_NODE args[] = {longv(1)};
  OT_DATA_NODE result{};
  ASSERT_EQ(proxy->invoke_static(nullptr, b_->ping, 1, args, &result), 0);
  EXPECT_EQ(result.value, 99u) << "the call ran on the exported instance";
  // The handle's reference went to the proxy, which gives it back as it ends.
  ASSERT_EQ(proxy->destroy(1, 0), 0);
}

TEST_F(RemoteTest, ObjectReturnedByTheOwnerArrivesAsAProxyOfItsOwn) {
  OB_OBJECT* made_in_b = nullptr;
  recorder_.hook = [&](obThis* ctx) {
    const ProbeRun run = recorder_.runs.back();
    // Just the first ping creates an object; made_in_b then tells the later echo which instance it
    // runs on.
    if (b_->is_run_of(run, b_->ping) && !made_in_b) {
      made_in_b = b_->create(b_->calc);
      set_return(ctx, OT_DATA_NODE{(uint32_t)(uintptr_t)made_in_b, OB_CREATED_FLAGS, OB_HNDL_CLASS(b_->calc)});
    } else if (b_->is_run_of(run, b_->echo)) {
      set_return(ctx, stringv(ctx->pool, ctx->curr_rtinst == made_in_b ? "made" : "other"));
    }
  };
  OT_DATA_NODE args[] = {longv(1)};
  OT_DATA_NODE returned{};
  ASSERT_EQ(proxy_->invoke_static(nullptr, b_->ping, 1, args, &returned), 0);
  ASSERT_NE(made_in_b, nullptr);
  // The item carried a pointer of B when it was set and carries one of A here: the value was
  // replaced on the way by the proxy made for it.
  auto* arrived = reinterpret_cast<OB_OBJECT*>((uintptr_t)returned.value);
  ASSERT_NE(arrived, nullptr);
  ASSERT_EQ(arrived->is_remote(), 1) << "an object of B is a proxy in A";
  EXPECT_EQ(arrived->counted, 1) << "the result item holds it";
  OT_DATA_NODE echo_args[] = {text("who")};
  OT_DATA_NODE echoed{};
  ASSERT_EQ(arrived->invoke_static(nullptr, b_->echo, 1, echo_args, &echoed), 0);
  EXPECT_STREQ(text_of(echoed), "made") << "the call ran on the object B returned";
  ot_free_out_node(a_->ctx, &echoed);
  // Letting go of the result ends the proxy, which lets go of the object.
  const uint32_t proxies = link_->objects.count;
  ot_free_out_node(a_->ctx, &returned);
  EXPECT_EQ(link_->objects.count, proxies - 1) << "the proxy went with its last reference";
}

TEST_F(RemoteTest, AnswersTheRemoteObjectInterfaceWithItself) {
  void* out = nullptr;
  EXPECT_EQ(proxy_->query_interface(OB_IID_REMOTE_OBJECT, &out), 0);
  EXPECT_EQ(out, static_cast<void*>(proxy_));
  // The successful query left out non-null, so the null checked next shows that a refused query
  // clears it.
  EXPECT_EQ(proxy_->query_interface(OB_IID_SESSION, &out), OB_E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
