// The runtime class that a host's call by class handle keeps from one call
// to the next is the one a search would find: after a change of the group
// tables the handle leads to the class as it is now.
#include <string>

#include "exec_fixture.h"
#include "exec_local.h"
#include "core/api/obgroup.h"

namespace {

// The runtime class a search of the handle's group finds now, or null.
OB_RUNTIME_CLASS* found_now(obThis* ctx, uint32_t handle) {
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(handle));
  return group ? ob_get_runtime_class(ctx, group, OB_HNDL_CLASS(handle)) : nullptr;
}

TEST_F(ExecTest, AClassKeptByHandleIsTheOneItsGroupHoldsAfterTheGroupChanged) {
  std::string error;
  const obtest::Assembly a = pasm_assemble(ctx_,
                                           "group \"" + lib_ + "\" \"kept.pbg\"\nclass u_kept : nonvisualobject\n"
                                           "  event long ue_one()\n    push_const_long 1\n    return 1, 0\n  end\n"
                                           "endclass\n",
                                           &error);
  ASSERT_TRUE(a.ok) << error;
  const uint32_t handle = OB_HNDL(a.group_id, a.classes.at("u_kept"));
  uint32_t slot = RT_NO_ROUTINE;
  ASSERT_EQ(rtRoutineSearch(ctx_, handle, nullptr, RT_MODE_CLASS, 0, "ue_one", nullptr, 0, 1, &slot), 1);
  const struct {
    const char* what;
    void (*change)(obThis* ctx, uint32_t handle);
  } steps[] = {
      {"first call", [](obThis*, uint32_t) {}},
      {"same tables", [](obThis*, uint32_t) {}},
      {"group out of memory",
       [](obThis* ctx, uint32_t handle) {
         ob_remove_group_from_memory(ctx, ob_group_find(ctx, OB_HNDL_GROUP(handle)));
       }},
      {"a later call", [](obThis*, uint32_t) {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(ctx_, handle);
    ExecTarget target{};
    const bool found = exec_target(ctx_, handle, nullptr, RT_MODE_CLASS, &target);
    OB_RUNTIME_CLASS* now = found_now(ctx_, handle);
    EXPECT_EQ(found, now != nullptr);
    EXPECT_EQ(target.rc, now);
    if (!found) continue;
    EXPECT_EQ(rtRoutineExec(ctx_, handle, nullptr, RT_MODE_CLASS, 1, nullptr, 0, slot, RT_KIND_EVENT, 1), RT_EXEC_RAN);
    EXPECT_EQ(+returned().item.value, 1u);
    rtReturnValFree(ctx_);
  }
}

// A session that has made no call by class handle yet keeps no class: its
// record starts zeroed, and the handle it holds then, 0, finds its class by
// the search like any other handle.
class FreshSessionTest : public InvokeTest {};

TEST_F(FreshSessionTest, AHandleLookedUpFirstIsSearchedTheZeroHandleToo) {
  for (const uint32_t handle : {0u, static_cast<uint32_t>(cls_)}) {
    SCOPED_TRACE(handle);
    ExecTarget target{};
    const bool found = exec_target(ctx_, handle, nullptr, RT_MODE_CLASS, &target);
    OB_RUNTIME_CLASS* now = found_now(ctx_, handle);
    EXPECT_EQ(found, now != nullptr);
    EXPECT_EQ(target.rc, now);
  }
}

}  // namespace
