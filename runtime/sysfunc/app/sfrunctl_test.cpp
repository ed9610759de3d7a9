// Steering the run from a script: the idle timer in the window system's
// table, window messages sent and posted with a text that outlives Post,
// Yield's pass over the thread's messages in a plug-in run, and the
// functions a protected session refuses.
#include <stdlib.h>

#include <string>
#include <vector>

#include "shell/api/fnrtctx.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "receiver_window.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"
#include "windows.h"

namespace {

class RunControl : public RunContextTest {
 protected:
  OT_STACK_NODE idle(int16_t seconds) { return call(fnIdle, {i(seconds)}); }
};

// Idle(0) without a timer fails; the first positive call sets one timer in
// the table for this session, a second only changes the period, and Idle(0)
// takes it out of the table again.
TEST_F(RunControl, TheIdleTimerIsOneEntryOfTheTimerTable) {
  EXPECT_EQ((int16_t)idle(0).item.value, -1);
  EXPECT_EQ((int16_t)idle(5).item.value, 1);
  const uint32_t id = rt_.idle_timer_id;
  ASSERT_NE(id, 0u);
  EXPECT_EQ(FN_TimerSession(id), ctx_);
  EXPECT_EQ((int16_t)idle(2).item.value, 1);
  EXPECT_EQ(rt_.idle_timer_id, id) << "one timer";
  EXPECT_EQ(rt_.idle_interval, 2u);
  OT_STACK_NODE null = call(fnIdle, {nullv(OT_INTEGER)});
  EXPECT_TRUE(is_null(null));
  EXPECT_EQ((int16_t)null.item.value, -1);
  EXPECT_EQ(rt_.idle_timer_running, 1) << "a null argument changes nothing";
  EXPECT_EQ((int16_t)idle(0).item.value, 1);
  EXPECT_EQ(FN_TimerSession(id), nullptr);
  EXPECT_EQ(rt_.idle_timer_running, 0);
  EXPECT_EQ((int16_t)idle(-1).item.value, -1);
}

// What the receiving window saw: the message's number, its wParam and the
// text its lParam pointed to, when it was handled.
struct Seen {
  UINT number;
  WPARAM wparam;
  std::string text;
};
std::vector<Seen> g_seen;
constexpr UINT kTextMessage = WM_USER + 1, kNumberMessage = WM_USER + 2;

LRESULT CALLBACK receiver(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kTextMessage) {
    g_seen.push_back({message, wparam, (const char*)lparam});
    return 77;
  }
  if (message == kNumberMessage) {
    g_seen.push_back({message, wparam, std::to_string((long)lparam)});
    return (LRESULT)lparam + 1;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

class WindowMessages : public RunControl {
 protected:
  void SetUp() override {
    RunControl::SetUp();
    window_ = receiver_window("KvTestMessageReceiver", receiver);
    ASSERT_NE(window_, nullptr);
    g_seen.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    RunControl::TearDown();
  }
  std::vector<OT_DATA_NODE> args(UINT number, OT_DATA_NODE lparam) {
    return {longv((int32_t)(uintptr_t)window_), i((int16_t)number), longv(5), lparam};
  }
  static void dispatch_all() {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  }
  HWND window_ = nullptr;
};

// Send answers the window's result and passes a text as the address of a
// copy, a number as itself; a handle that is no window gives -1 and a null
// argument a null result.
TEST_F(WindowMessages, SendAnswersTheWindowsResult) {
  const struct {
    const char* what;
    UINT number;
    bool text;
    int32_t result;
    const char* seen;
  } cases[] = {{"a text", kTextMessage, true, 77, "posted text"}, {"a number", kNumberMessage, false, 42, "41"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    OT_STACK_NODE r = call(fnSend, args(c.number, c.text ? stringv("posted text") : longv(41)));
    EXPECT_EQ(r.item.type, OT_LONG);
    EXPECT_EQ((int32_t)r.item.value, c.result);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].wparam, 5u);
    EXPECT_EQ(g_seen[0].text, c.seen);
  }
  OT_STACK_NODE gone = call(fnSend, {longv(0x12345), i(kNumberMessage), longv(0), longv(0)});
  EXPECT_EQ((int32_t)gone.item.value, -1);
  EXPECT_FALSE(is_null(gone));
  OT_STACK_NODE null = call(fnSend, args(kNumberMessage, nullv(OT_LONG)));
  EXPECT_TRUE(is_null(null));
}

// A posted text is read when the message is dispatched, after Post has
// returned and after the session's pool has been used again.
TEST_F(WindowMessages, APostedTextOutlivesPost) {
  OT_STACK_NODE r = call(fnPost, args(kTextMessage, stringv("read later")));
  EXPECT_EQ(r.item.type, OT_BOOLEAN);
  EXPECT_EQ(r.item.value, 1u);
  EXPECT_TRUE(g_seen.empty()) << "not before dispatch";
  std::vector<void*> blocks;
  for (int k = 0; k < 64; ++k) blocks.push_back(kvstg_alc(pool_, 16, nullptr));
  for (int k = 0; k < 64; ++k) memset(blocks[k], 'x', 16);
  dispatch_all();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].text, "read later");
  for (void* b : blocks) kvstg_fee(pool_, b);
  OT_STACK_NODE gone = call(fnPost, {longv(0x12345), i(kTextMessage), longv(0), stringv("x")});
  EXPECT_EQ(gone.item.value, 0u);
  EXPECT_FALSE(is_null(gone));
  EXPECT_TRUE(is_null(call(fnPost, args(kNumberMessage, nullv(OT_LONG)))));
}

// The dispatch handler of a message loop with no window message to pump.
class IdleLoop : public OB_DISPATCH_HANDLER {
 public:
  int32_t KVAPI PumpOneMessage(int* handled, int*) override {
    *handled = 0;
    return 0;
  }
  int32_t KVAPI Idle() override { return 0; }
};

// Inside a message loop with nothing waiting, Yield has done nothing. In a
// plug-in run it takes the thread's messages: a waiting one is something
// done; a quit raises 25005 and is posted again for the loop that waits
// for it. Outside a plug-in run the thread's messages wait.
TEST_F(WindowMessages, YieldInAPlugInRunPassesTheQuitOn) {
  ASSERT_GE(ob_create_request_queue(ctx_), 0);
  IdleLoop loop;
  ob_set_windows_dispatch_handler(ctx_, &loop);
  ASSERT_TRUE(PostMessageA(window_, kNumberMessage, 0, 1));
  EXPECT_EQ(call(fnYield, {}).item.value, 0u) << "not a plug-in run";
  EXPECT_TRUE(g_seen.empty());
  rt_.run_flags = 1;
  EXPECT_EQ(call(fnYield, {}).item.value, 1u);
  EXPECT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(call(fnYield, {}).item.value, 0u) << "nothing waits";
  rt_vm_state(ctx_)->errors_absorbed = 1;
  ctx_->rt_error_id = 0;
  PostQuitMessage(3);
  EXPECT_EQ(call(fnYield, {}).item.value, 1u);
  EXPECT_EQ(+ctx_->rt_error_id, 25005);
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  EXPECT_EQ(m.lParam, (LPARAM)&rt_);
  rt_vm_state(ctx_)->errors_absorbed = 0;
  ob_set_windows_dispatch_handler(ctx_, nullptr);
}

// DoScript runs no script: the result variable gets an empty text, the
// answer is -1, null for a null script.
TEST_F(RunControl, DoScriptRunsNothing) {
  for (bool null_script : {false, true}) {
    SCOPED_TRACE(null_script);
    Ref out = ref(stringv("before"));
    OT_STACK_NODE r = call(fnDoScript, {null_script ? nullv(OT_STRING) : stringv("x = 1"), out.arg()});
    EXPECT_EQ((int16_t)r.item.value, -1);
    EXPECT_EQ(is_null(r), null_script);
    EXPECT_STREQ(at<const char>(out.var.value), "");
    drop(out);
  }
}

// What the host's error hook was given, and whether the run flags held
// the populate-only bit while it ran.
struct Hooked {
  int id;
  std::string text;
  bool populate_only;
};
std::vector<Hooked> g_hooked;
const FN_RTCONTEXT* g_hook_rt = nullptr;
void OBAPI record_error(RT_ERROR_STRUCT* record, int32_t*, int32_t*) {
  g_hooked.push_back({(int)record->id, record->text ? record->text : "<none>", (g_hook_rt->run_flags & 0x20) != 0});
}

// SignalError hands the error to the host's hook when no SystemError
// script runs, PopulateError only while the populate-only bit is set; a
// null argument signals nothing. Each answers 1.
TEST_F(RunControl, TheErrorFunctionsReachTheHostsHook) {
  ctx_->error_hook = record_error;
  g_hook_rt = &rt_;
  const struct {
    const char* what;
    Handler h;
    bool args, null_number;
    std::vector<Hooked> hooked;
  } cases[] = {
      {"SignalError", fnSignalError, false, false, {{0, "<none>", false}}},
      {"SignalError with a number and a text", fnSignalErrorMsg, true, false, {{5, "five", false}}},
      {"PopulateError", fnPopulateError, true, false, {{5, "five", true}}},
      {"a null number", fnSignalErrorMsg, true, true, {}},
      {"PopulateError of a null number", fnPopulateError, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_hooked.clear();
    std::vector<OT_DATA_NODE> args;
    if (c.args) args = {c.null_number ? nullv(OT_INTEGER) : i(5), stringv("five")};
    OT_STACK_NODE r = call(c.h, args);
    EXPECT_EQ((int16_t)r.item.value, 1);
    EXPECT_FALSE(is_null(r));
    ASSERT_EQ(g_hooked.size(), c.hooked.size());
    for (size_t k = 0; k < c.hooked.size(); ++k) {
      EXPECT_EQ(g_hooked[k].id, c.hooked[k].id);
      EXPECT_EQ(g_hooked[k].text, c.hooked[k].text);
      EXPECT_EQ(g_hooked[k].populate_only, c.hooked[k].populate_only);
    }
    EXPECT_EQ(rt_.run_flags, 0u) << "the bit is cleared again";
  }
  ctx_->error_hook = nullptr;
}

// Restart stops the running script and asks the start-up road for a new
// run; it answers 1.
TEST_F(RunControl, RestartAsksForANewRun) {
  OT_STACK_NODE r = call(fnRestart, {});
  EXPECT_EQ((int16_t)r.item.value, 1);
  EXPECT_EQ(rt_.restart_requested, 1);
  EXPECT_EQ(ctx_->stop, 1);
  ctx_->stop = 0;
}

TEST_F(RunControl, AProtectedSessionRefusesSendPostAndDoScript) {
  expect_refusals({{fnSend, "Send"}, {fnPost, "Post"}, {fnDoScript, "DoScript"}});
}

}  // namespace
