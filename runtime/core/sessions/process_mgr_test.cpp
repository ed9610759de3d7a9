// The process manager over a main session with an application and a
// library list: sessions made with the main session's settings, listed and
// ended at application end (their threads too, a hung one costing only the
// close timeout), and the manager itself made once per process.
#include <dirent.h>
#include <kvplat_handles.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lmi.h"
#include "ob_session.h"
#include "core/api/obliblist.h"
#include "core/api/obprocmgr.h"
#include "core/api/obsession.h"
#include "procmgr_private.h"

namespace {

// What the runtime destruction saw of the sessions it ended.
struct Ended {
  obThis* ctx;
  // Copied before the destruction. Afterwards ctx is good only for comparing addresses.
  int32_t thread_running;
  int32_t session_thread;
};
// Filled on the thread that destroys the runtime: the closer's for an activated session, the
// closing thread's for one that was never activated.
std::vector<Ended> g_ended;
HANDLE g_ended_event = nullptr;
// The hooks that were installed before the fixture's own. The recorder must call through these,
// since the current hooks would lead back to itself.
const OB_RUNTIME_HOOKS* g_defaults = nullptr;

void KVAPI record_and_destroy(obThis* ctx) {
  g_ended.push_back(Ended{ctx, ctx->session_thread_running, ctx->session_thread});
  g_defaults->destroy_runtime(ctx);
  // Signalled last, so a woken test finds the entry recorded and the runtime destroyed. The closer
  // may still have to detach the session object and give back its reference; wait_for_closer
  // covers that part.
  SetEvent(g_ended_event);
}

// A null runtime makes ob_create_local_session delete the new session object and return OB_E_FAIL.
obThis* KVAPI no_runtime(HINSTANCE, const char*, char**, uint32_t, int32_t, KVSTG_POOL*, obThis*) { return nullptr; }

// Counts the threads of this process by their entries in /proc/self/task; 0 when the directory
// cannot be opened.
int thread_count() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') ++count;
    closedir(dir);
  }
  return count;
}

std::vector<std::string> library_names(obThis* ctx) {
  int count = 0;
  char** names = ob_get_liblist(ctx, &count);
  std::vector<std::string> out(names, names + count);
  // The list comes from the context's pool and goes back there, after its names have been copied.
  if (names) kvstg_fee(ctx->pool, names);
  return out;
}

class ProcessMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ended.clear();
    // Auto-reset: one successful wait uses up the signal, and two closes without a wait between
    // them leave only one. A test with several sessions therefore counts g_ended instead.
    g_ended_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Static because the installed pointer is kept after SetUp returns. The null members fall back
    // to the default functions.
    static const OB_RUNTIME_HOOKS hooks{nullptr, record_and_destroy, nullptr};
    g_defaults = ob_set_runtime_hooks(&hooks);
    ctx_ = main_.ctx();
    for (const char* name : {"one.kvl", "two.kvl"}) {
      libs_.push_back(dir_.file(name));
      ASSERT_EQ(LMI_CreateLibrary(main_.pool(), libs_.back().c_str(), "test"), 0);
    }
    const char* names[] = {libs_[0].c_str(), libs_[1].c_str()};
    ASSERT_EQ(ob_set_liblist(ctx_, names, 2), 1);
    ob_set_default_appl(ctx_, libs_[0].c_str(), "myapp");
    // Differs from the manager's initial 0, so a session that shows 1 must have got it from the
    // main session.
    ctx_->native_binding = 1;
    ASSERT_EQ(ob_get_process_mgr(&mgr_), 0);
  }
  void TearDown() override {
    // The order matters. Sessions are closed while the manager still lists them, then the test's
    // references go. The manager is freed next, giving back its reference on the main session
    // before that is detached. Hooks and event go last because destroying a runtime uses both.
    mgr_->ShutdownSessions();
    for (OB_LOCAL_SESSION* s : made_) s->Release();
    ob_free_process_mgr();
    ob_detach_local_session(ctx_);
    ob_set_runtime_hooks(nullptr);
    CloseHandle(g_ended_event);
  }
  OB_LOCAL_SESSION* create() {
    OB_LOCAL_SESSION* s = nullptr;
    EXPECT_EQ(mgr_->CreateSession(&s), 0);
    // This reference is held until TearDown, so the session object stays readable after a shutdown
    // has closed it.
    if (s) made_.push_back(s);
    return s;
  }
  std::vector<OB_LOCAL_SESSION*> listed() {
    std::vector<OB_LOCAL_SESSION*> out;
    mgr_->Lock();
    for (OB_PROCMGR_NODE* n = mgr_->head; n; n = n->next) out.push_back(n->session);
    mgr_->Unlock();
    return out;
  }

  obtest::Scratch dir_;
  obtest::Session main_;
  obThis* ctx_ = nullptr;
  std::vector<std::string> libs_;
  OB_PROCESS_MGR* mgr_ = nullptr;
  std::vector<OB_LOCAL_SESSION*> made_;
};

TEST_F(ProcessMgrTest, SessionsRunTheMainSessionsApplicationOverItsLibraries) {
  ASSERT_EQ(ob_register_main_session(ctx_), 1);
  EXPECT_EQ(ob_register_main_session(ctx_), 0) << "a main session is registered already";
  EXPECT_STREQ(mgr_->app_name, "myapp");
  OB_LOCAL_SESSION* a = create();
  OB_LOCAL_SESSION* b = create();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (OB_LOCAL_SESSION* s : {a, b}) {
    obThis* made = s->GetContext();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, ctx_);
    // The manager keeps "myapp" without an extension; setting the default application in the new
    // runtime makes it "myapp.apl" again.
    EXPECT_STREQ(made->appl_entry, "myapp.apl");
    EXPECT_EQ(library_names(made), library_names(ctx_));
    EXPECT_EQ(+made->native_binding, 1);
    EXPECT_EQ(ob_get_local_session(made), s) << "the session object is the context's own";
  }
  EXPECT_EQ(listed(), (std::vector<OB_LOCAL_SESSION*>{a, b}));
}

TEST_F(ProcessMgrTest, ShutdownEndsEverySessionAndItsThread) {
  const int threads_before = thread_count();
  ASSERT_EQ(ob_register_main_session(ctx_), 1);
  std::vector<obThis*> contexts;
  for (int i = 0; i < 2; ++i) {
    OB_LOCAL_SESSION* s = create();
    ASSERT_NE(s, nullptr);
    // Only an activated session is closed through a closer thread; otherwise Close destroys the
    // runtime on the calling thread.
    ASSERT_EQ(s->Activate(), 0);
    // Saved now because closing sets the session's context pointer to null.
    contexts.push_back(s->GetContext());
  }
  ASSERT_EQ(ob_destroy_process_mgr(), 0);
  EXPECT_TRUE(listed().empty());
  ASSERT_EQ(g_ended.size(), 2u);
  for (size_t i = 0; i < g_ended.size(); ++i) {
    // Shutdown takes the head of the list each time, and Close waits for its closer before the
    // next one starts.
    EXPECT_EQ(g_ended[i].ctx, contexts[i]) << "closed in list order";
    EXPECT_EQ(g_ended[i].thread_running, 0) << "the session thread had left its loop";
    EXPECT_EQ(g_ended[i].session_thread, OB_NO_SESSION_THREAD);
  }
  EXPECT_EQ(mgr_->app_name, nullptr);
  EXPECT_EQ(mgr_->lib_count, 0u);
  EXPECT_EQ(ob_register_main_session(ctx_), 1) << "after shutdown the main session registers again";
  // The session threads end right after they have let go of their
  // sessions; a bounded wait for them to be gone.
  for (int i = 0; i < 1000 && thread_count() > threads_before; ++i) Sleep(5);
  EXPECT_LE(thread_count(), threads_before);
}

// A request that runs the function on the serving session's thread.
class ThreadRequest : public OB_REQUEST {
 public:
  explicit ThreadRequest(std::function<void()> fn) : fn_(std::move(fn)) {}
  // While the function blocks, the session's thread serves nothing else; that is how a test makes
  // a session hang.
  int32_t KVAPI Execute(obThis*) override {
    fn_();
    return 0;
  }
  int32_t KVAPI Abort(obThis*) override { return 0; }
  int32_t KVAPI Cancel(obThis*) override { return 0; }
  int KVAPI IsSynchronous() override { return 0; }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}

 private:
  std::function<void()> fn_;
};

// Returns without waiting for the function to run. Whatever it captures by reference must outlive
// that run, so callers wait on an event it sets.
void run_on_thread(OB_LOCAL_SESSION* s, std::function<void()> fn) {
  auto* request = new ThreadRequest(std::move(fn));
  request->AddRef();
  EXPECT_EQ(s->AddRequest(request), 0);
  request->Release();
}

// The closer gives back its reference last; then the test's is the only one.
void wait_for_closer(OB_LOCAL_SESSION* s) {
  for (int i = 0; i < 2000 && *reinterpret_cast<volatile uint32_t*>(&s->refs) > 1; ++i) Sleep(5);
  EXPECT_EQ(+s->refs, 1u);
}

TEST_F(ProcessMgrTest, HungSessionCostsTheCloseTimeoutAndEndsOnceItLetsGo) {
  const uint32_t previous = ob_set_session_close_timeout(100);
  OB_LOCAL_SESSION* s = create();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Activate(), 0);
  HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  run_on_thread(s, [&] {
    SetEvent(started);
    // Bounded, so that a test that fails early does not leave the session thread blocked for good.
    WaitForSingleObject(release, 20000);
  });
  ASSERT_EQ(WaitForSingleObject(started, 10000), WAIT_OBJECT_0);

  // Close gives up after 100 ms and returns OB_E_FAIL, which the shutdown ignores. The closer
  // stays in ob_deactivate_session and has not reached destroy_runtime.
  ASSERT_EQ(mgr_->ShutdownSessions(), 0) << "the shutdown does not wait for the hung session";
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(g_ended.empty()) << "no runtime is destroyed under a running thread";
  SetEvent(release);
  ASSERT_EQ(WaitForSingleObject(g_ended_event, 20000), WAIT_OBJECT_0) << "the close finishes once it lets go";
  ASSERT_EQ(g_ended.size(), 1u);
  EXPECT_EQ(g_ended[0].thread_running, 0);
  wait_for_closer(s);
  CloseHandle(started);
  CloseHandle(release);
  // The timeout is process-wide, so later tests would inherit the short one.
  ob_set_session_close_timeout(previous);
}

TEST_F(ProcessMgrTest, SessionClosedOnItsOwnThreadEndsAfterwards) {
  OB_LOCAL_SESSION* s = create();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Activate(), 0);
  HANDLE closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  int32_t status = -1;
  run_on_thread(s, [&] {
    // The session's loop can end only after this function returns. Waiting for the closer here
    // would just use up the close timeout, so Close starts a kept closer and returns 0 at once.
    status = s->Close();
    SetEvent(closed);
  });
  ASSERT_EQ(WaitForSingleObject(closed, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(status, 0) << "the session does not wait for itself";
  ASSERT_EQ(WaitForSingleObject(g_ended_event, 10000), WAIT_OBJECT_0);
  ASSERT_EQ(g_ended.size(), 1u);
  EXPECT_EQ(g_ended[0].thread_running, 0);
  // The closer drops its reference before it leaves the pending list, so a count of 1 does not yet
  // mean an empty list.
  wait_for_closer(s);
  // Its closer, kept for the shutdown to wait for, lets go of itself when
  // it ends: nothing is left for a shutdown that never comes.
  for (int i = 0; i < 2000 && ob_procmgr_pending_closer_count() > 0; ++i) Sleep(5);
  EXPECT_EQ(ob_procmgr_pending_closer_count(), 0u);
  CloseHandle(closed);
}

TEST_F(ProcessMgrTest, ListChangesOnlyForItsOwnSessions) {
  OB_LOCAL_SESSION* a = create();
  ASSERT_NE(a, nullptr);
  OB_LOCAL_SESSION* stranger = ob_get_local_session(ctx_);
  EXPECT_EQ(mgr_->RemoveSession(stranger), 0);
  EXPECT_EQ(listed(), std::vector<OB_LOCAL_SESSION*>{a});
  // Removal only unlinks the session; it stays open, and its context is still readable below.
  EXPECT_EQ(mgr_->RemoveSession(a), 0);
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(a->GetContext()->appl_entry, nullptr) << "no main session: empty host values";

  static const OB_RUNTIME_HOOKS failing{no_runtime, record_and_destroy, nullptr};
  ob_set_runtime_hooks(&failing);
  // A non-null start value shows that the failed creation itself writes null.
  OB_LOCAL_SESSION* none = reinterpret_cast<OB_LOCAL_SESSION*>(1);
  EXPECT_EQ(mgr_->CreateSession(&none), OB_E_FAIL);
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(listed().empty());
}

TEST_F(ProcessMgrTest, ApplicationNameIsTheEntryNameWithoutItsExtension) {
  // The name is cut at its last dot only: "a.b.apl" gives "a.b", and "plain" has no dot and stays
  // whole.
  const struct {
    const char* entry;
    const char* name;
  } cases[] = {{"myapp.apl", "myapp"}, {"plain", "plain"}, {"a.b.apl", "a.b"}};
  for (const auto& c : cases) {
    kvstg_fee(main_.pool(), ctx_->appl_entry);
    ctx_->appl_entry = kvstg_strdup(main_.pool(), c.entry, nullptr);
    ASSERT_EQ(ob_register_main_session(ctx_), 1) << c.entry;
    EXPECT_STREQ(mgr_->app_name, c.name);
    // Clears app_name, without which the next registration would be refused.
    mgr_->ShutdownSessions();
  }
}

TEST_F(ProcessMgrTest, SessionWithGivenValuesHasNoParentSettings) {
  ASSERT_EQ(ob_register_main_session(ctx_), 1);
  // Only the second library is passed, so a list taken over from the main session would show up as
  // two names.
  char* names[] = {const_cast<char*>(libs_[1].c_str())};
  OB_LOCAL_SESSION* s = nullptr;
  ASSERT_EQ(mgr_->CreateSessionWith("other", names, 1, 0, &s), 0);
  made_.push_back(s);
  EXPECT_STREQ(s->GetContext()->appl_entry, "other.apl");
  EXPECT_EQ(library_names(s->GetContext()), std::vector<std::string>{libs_[1]});
  EXPECT_EQ(+s->GetContext()->native_binding, 0);
  EXPECT_EQ(listed(), std::vector<OB_LOCAL_SESSION*>{s});
}

TEST(ProcessMgrCreation, RacingFirstCallsMakeOneManager) {
  // Drops a manager left by an earlier test; the race must start from a null pointer.
  ob_free_process_mgr();
  std::atomic<bool> go{false};
  // Sized beforehand, so each thread writes its own slot and the vector never moves.
  std::vector<OB_PROCESS_MGR*> got(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      ob_get_process_mgr(&got[i]);
    });
  // The threads spin until this is set, which brings their first calls close together. Those that
  // lose the exchange delete their own manager and return the installed one.
  go = true;
  for (auto& t : threads) t.join();
  for (OB_PROCESS_MGR* m : got) EXPECT_EQ(m, got[0]);
  OB_PROCESS_MGR* again = nullptr;
  ob_get_process_mgr(&again);
  EXPECT_EQ(again, got[0]);
  ob_free_process_mgr();
}

}  // namespace
