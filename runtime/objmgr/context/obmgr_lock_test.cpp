// The object manager's lock: shared by derived contexts through their root,
// recursive, and flagged until the outermost leave.
#include <windows.h>

#include <thread>

#include "obmgr.h"
#include "ob_session.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// Checks the lock from one thread and then from two. Nested entries are counted, so the held flag
// outlives the inner leaves. A derived context blocks on its root's critical section, yet keeps a
// held flag of its own, which is why both contexts' flags are examined at each stage.
TEST(ObMgrLock, NestedEntriesKeepTheFlagUntilTheOutermostLeave) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  EXPECT_EQ(+ctx->lock_flags & OB_LOCK_HELD, 0u);
  ob_enter_critical_section(ctx);
  ob_enter_critical_section(ctx);
  ob_enter_critical_section(ctx);
  ob_leave_critical_section(ctx);
  EXPECT_NE(+ctx->lock_flags & OB_LOCK_HELD, 0u);
  ob_leave_critical_section(ctx);
  EXPECT_NE(+ctx->lock_flags & OB_LOCK_HELD, 0u);
  ob_leave_critical_section(ctx);
  EXPECT_EQ(+ctx->lock_flags & OB_LOCK_HELD, 0u);
}

TEST(ObMgrLock, DerivedContextWaitsForTheRootsHolder) {
  Scratch scratch;
  Session s;
  obThis* root = s.ctx();
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(root, &child), 0);

  // Both events are manual-reset, so a signal set before the wait begins is not lost.
  HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ob_enter_critical_section(root);
  uint32_t child_flags_inside = 0;
  std::thread other([&] {
    // Signalled before the blocking entry: the main thread then knows this thread is running, and
    // the 200 ms wait gives it time to reach the lock.
    SetEvent(started);
    ob_enter_critical_section(child);
    child_flags_inside = child->lock_flags;
    SetEvent(entered);
    ob_leave_critical_section(child);
  });
  ASSERT_EQ(WaitForSingleObject(started, INFINITE), WAIT_OBJECT_0);
  // While the root's lock is held the other thread cannot get in.
  EXPECT_EQ(WaitForSingleObject(entered, 200), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_NE(+root->lock_flags & OB_LOCK_HELD, 0u);
  EXPECT_EQ(+child->lock_flags & OB_LOCK_HELD, 0u);
  ob_leave_critical_section(root);
  EXPECT_EQ(WaitForSingleObject(entered, INFINITE), WAIT_OBJECT_0);
  other.join();
  // Read after the join, so the other thread's write is complete and visible.
  EXPECT_NE(child_flags_inside & OB_LOCK_HELD, 0u);
  EXPECT_EQ(+child->lock_flags & OB_LOCK_HELD, 0u);
  EXPECT_EQ(+root->lock_flags & OB_LOCK_HELD, 0u);

  CloseHandle(started);
  CloseHandle(entered);
  // The child reaches its lock through the root, so it is ended while the session is still alive.
  ob_mgr_terminate(child);
}

}  // namespace
