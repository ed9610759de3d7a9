// A server session's runtime is marked as serving an automation server and
// takes every script error through the session's hook.
#include "core/types/class_test_support.h"
#include "kvroi.h"
#include "ole/api/kvroiapp.h"
#include "ole/server_local.h"

namespace {

class SessionRuntime : public ClassTest {};

TEST_F(SessionRuntime, IsMarkedAsAnAutomationServersWithTheSessionsErrorHook) {
  ASSERT_EQ(KVROI_Init(), 0);
  KVOLEKORVANTHEMISSESSION session{};
  kvole_session_construct(&session, KVROI_GetOleState());
  const uint32_t before = ctx_->host_flags;
  EXPECT_EQ(before & OB_HOST_AUTOMATION_SERVER, 0u);
  ctx_->host_flags |= 8u;  // what another host set stays
  session.runtime = ctx_;
  kvole_session_install_runtime(&session);
  EXPECT_EQ(uint32_t{ctx_->host_flags}, before | 8u | OB_HOST_AUTOMATION_SERVER);  // a copy: the context is packed
  EXPECT_TRUE(ctx_->error_hook != nullptr);
  // No transaction server hosts this process: its client may show dialogs.
  EXPECT_EQ(int32_t{ctx_->no_user_interface}, 0);
  ctx_->error_hook = nullptr;
  ctx_->host_flags = before;
  KVROI_RefTableDelete(session.objects);
  EXPECT_EQ(KVROI_Term(), 0);
}

}  // namespace
