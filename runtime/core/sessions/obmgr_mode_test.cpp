// Run-mode rules of ob_set_mode and ob_set_runtime, and the run brackets.
#include "core/api/obinvoke.h"
#include "foundation/api/fdhooks.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "ob_session.h"
#include "rtthread.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// Gives the system library record a cached entry list.
OB_LIBRARY_REC* with_cached_entries(Session& s) {
  auto* rec = static_cast<OB_LIBRARY_REC*>(shlist_get_first(s.ctx()->liblist));
  // The list serves as a marker: ob_liblist_drop_entry_caches leaves entry_names null, which is
  // how SwitchingRules tells whether a switch dropped the caches.
  rec->entry_names = shlist_new(s.pool(), nullptr);
  shlist_insert(rec->entry_names, kvstg_strdup(s.pool(), "w_main.win", nullptr));
  return rec;
}

enum Op { SET_MODE, SET_RUNTIME };

// One row holds the state before a single call, the call with its argument, and the state expected
// after it. For SET_MODE arg is the new mode, for SET_RUNTIME the new flag.
struct ModeCase {
  const char* name;
  int mode;          // before
  int runtime_flag;  // before
  int pending;       // before
  Op op;
  int arg;
  int want_mode;
  int want_pending;
  bool caches_dropped;
};

// Traced through ob_set_mode and ob_set_runtime, 5 is idle, 0 development, 2 executable, 3
// OB_MODE_GROUPKIND1 and 4 after run. ob_set_runtime branches on the old flag, not on its
// argument: from mode 4 with the flag set it notes pending 1 and goes to 5, and the next call with
// the flag still set turns 5 and pending 1 back into 4 and 0. With the old flag 0, as in the last
// row, pending stays 1 and mode 5 becomes 0.
const ModeCase kCases[] = {
    {"enter 3 drops", 5, 0, 0, SET_MODE, 3, 3, 0, true},
    {"leave 3 drops", 3, 0, 0, SET_MODE, 5, 5, 0, true},
    {"stay in 3 keeps", 3, 0, 0, SET_MODE, 3, 3, 0, false},
    {"5 to 0 keeps", 5, 0, 0, SET_MODE, 0, 0, 0, false},
    {"leave 4 drops", 4, 0, 0, SET_MODE, 5, 5, 0, true},
    {"stay in 4 keeps", 4, 0, 0, SET_MODE, 4, 4, 0, false},
    {"enter 4 keeps", 5, 0, 0, SET_MODE, 4, 4, 0, false},
    {"runtime on in 5 gives 0", 5, 0, 0, SET_RUNTIME, 1, 0, 0, false},
    {"runtime off after a run gives 5", 0, 1, 0, SET_RUNTIME, 0, 5, 0, true},
    {"runtime on in 7 keeps 7", 7, 0, 0, SET_RUNTIME, 1, 7, 0, false},
    {"runtime on in 2 keeps 2", 2, 0, 0, SET_RUNTIME, 1, 2, 0, false},
    {"runtime off in 2 keeps 2", 2, 1, 0, SET_RUNTIME, 0, 2, 0, true},
    {"runtime again in 4 notes pending", 4, 1, 0, SET_RUNTIME, 0, 5, 1, false},
    {"pending 4 comes back", 5, 1, 1, SET_RUNTIME, 1, 4, 0, false},
    {"pending waits while not running", 5, 0, 1, SET_RUNTIME, 1, 0, 1, false},
};

TEST(ObMgrMode, SwitchingRules) {
  Scratch scratch;
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Session s;
    obThis* ctx = s.ctx();
    OB_LIBRARY_REC* rec = with_cached_entries(s);
    // The fields are written directly because ob_set_mode could itself drop the caches, for
    // example on entering 3, before the call under test runs.
    ctx->run_mode = c.mode;
    ctx->runtime_flag = c.runtime_flag;
    ctx->pending_mode4 = c.pending;
    if (c.op == SET_MODE)
      EXPECT_EQ(ob_set_mode(ctx, c.arg), c.mode);
    else
      ob_set_runtime(ctx, c.arg);
    EXPECT_EQ(ob_get_mode(ctx), c.want_mode);
    EXPECT_EQ(+ctx->pending_mode4, c.want_pending);
    EXPECT_EQ(rec->entry_names == nullptr, c.caches_dropped);
    // Only ob_set_runtime stores the flag, so rows for ob_set_mode have nothing to compare here.
    if (c.op == SET_RUNTIME) {
      EXPECT_EQ(ctx->runtime_flag, c.arg);
    }
  }
}

TEST(ObMgrMode, RunBracketsSwitchBetweenIdleAndRunning) {
  Scratch scratch;
  // From idle the run goes to development and ob_end_run brings it back to idle. Executable mode
  // matches neither change in ob_set_runtime, so it stays as it is on both sides while the flag
  // still goes to 1 and back to 0.
  for (int mode : {OB_MODE_IDLE, OB_MODE_EXECUTABLE}) {
    SCOPED_TRACE(mode);
    Session s;
    obThis* ctx = s.ctx();
    ob_set_mode(ctx, mode);
    ob_begin_run(ctx);
    EXPECT_EQ(ob_get_mode(ctx), mode == OB_MODE_IDLE ? OB_MODE_DEVELOPMENT : mode);
    EXPECT_EQ(ctx->runtime_flag, 1);
    ob_end_run(ctx);
    EXPECT_EQ(ob_get_mode(ctx), mode);
    EXPECT_EQ(ctx->runtime_flag, 0);
  }
}

TEST(ObMgrMode, EndRunFreesTheCallStack) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  for (int i = 0; i < 3; ++i) {
    void** frame = static_cast<void**>(kvstg_alc(s.pool(), 2 * sizeof(void*), nullptr));
    frame[0] = kvstg_alc(s.pool(), 32, nullptr);
    frame[1] = nullptr;
    ASSERT_TRUE(ob_call_stack_push(ctx, reinterpret_cast<OB_ROUTINE_FRAME*>(frame)));
  }
  // Set by hand to match the three pushed frames, so that the zero expected below shows a reset
  // and not a value that never changed.
  ctx->call_depth = 3;
  ob_begin_run(ctx);
  ob_end_run(ctx);
  EXPECT_EQ(ob_call_stack_count(ctx), 0u);
  EXPECT_EQ(+ctx->call_depth, 0u);
}

// The foundation reads a context's pool and run mode through the hooks that
// making a context installs: the session bound to the thread runs an
// executable exactly in executable mode.
TEST(ObMgrMode, TheFoundationSeesPoolAndRunMode) {
  // The session is bound to the thread through the thread slots.
  obtest::bind_thread_slots();
  Session s;
  obThis* ctx = s.ctx();
  EXPECT_EQ(fd_session_pool(ctx), s.pool());
  rt_add_task(ctx);
  // The mode is changed behind the foundation's back on each round, so the answer has to come from
  // reading the context anew through the hook.
  for (int mode : {0, 1, 3, 5, 9}) {
    ctx->run_mode = mode;
    EXPECT_EQ(rt_is_running_exe(), 0) << mode;
  }
  ctx->run_mode = OB_MODE_EXECUTABLE;
  EXPECT_EQ(rt_is_running_exe(), 1);
  ctx->run_mode = OB_MODE_IDLE;
}

}  // namespace
