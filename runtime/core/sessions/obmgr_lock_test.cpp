// The object manager's lock: shared by derived contexts through their root,
// recursive, and flagged until the outermost leave.
#include <windows.h>

#include <thread>

#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "ob_session.h"

namespace {

using obtest::Scratch;
using obtest::Session;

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

  HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ob_enter_critical_section(root);
  uint32_t child_flags_inside = 0;
  std::thread other([&] {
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
  EXPECT_NE(child_flags_inside & OB_LOCK_HELD, 0u);
  EXPECT_EQ(+child->lock_flags & OB_LOCK_HELD, 0u);
  EXPECT_EQ(+root->lock_flags & OB_LOCK_HELD, 0u);

  CloseHandle(started);
  CloseHandle(entered);
  ob_mgr_terminate(child);
}

// A session leaving the family leaves both locks free; from then on it takes
// a lock of its own, while the sessions derived from it take the root's.
TEST(ObMgrLock, ASessionThatLeftItsFamilyTakesItsOwnLock) {
  Scratch scratch;
  Session s;
  obThis* root = s.ctx();
  obThis* child = nullptr;
  obThis* grandchild = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(root, &child), 0);
  ASSERT_EQ(ob_mgr_init_shared(child, &grandchild), 0);
  ob_leave_group_table(child);
  EXPECT_EQ(+child->parent, nullptr);
  EXPECT_EQ(+grandchild->parent, root);
  for (obThis* c : {root, child, grandchild}) EXPECT_EQ(+c->lock_flags & OB_LOCK_HELD, 0u);

  // Whether another thread gets into the lock of the session within the
  // time while the root's lock is held here.
  auto enters_while_root_held = [&](obThis* session, DWORD ms) {
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ob_enter_critical_section(root);
    std::thread other([&] {
      ob_enter_critical_section(session);
      SetEvent(entered);
      ob_leave_critical_section(session);
    });
    const bool got_in = WaitForSingleObject(entered, ms) == WAIT_OBJECT_0;
    ob_leave_critical_section(root);
    other.join();
    CloseHandle(entered);
    return got_in;
  };
  EXPECT_TRUE(enters_while_root_held(child, 10000));
  EXPECT_FALSE(enters_while_root_held(grandchild, 200));
  ob_mgr_terminate(grandchild);
  ob_mgr_terminate(child);
}

}  // namespace
