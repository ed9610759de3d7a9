// Creation, derived contexts and teardown of a session context.
#include <string.h>

#include <memory>

#include "core/api/obgroup.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "ob_session.h"
#include "rtthread.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// The count is checked with a non-fatal EXPECT, so the first record is still returned when the
// count is off. Callers assert that the result is non-null before they read it.
OB_LIBRARY_REC* only_library(obThis* ctx) {
  SH_LIST* list = ctx->liblist;
  EXPECT_EQ(shlist_get_count(list), 1u);
  return static_cast<OB_LIBRARY_REC*>(shlist_get_first(list));
}

TEST(ObMgrInit, NewContextIsIdleWithOnlyTheSystemLibraryAndNoGroups) {
  Scratch scratch;
  // The slots are bound before the session is made, because the check of rt_get_current_this below
  // reads the session through them.
  obtest::bind_thread_slots();
  Session s;
  obThis* ctx = s.ctx();
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ob_get_mode(ctx), OB_MODE_IDLE);
  // A root context is its own om, so the lock depth and flag that ob_enter_critical_section keeps
  // through ctx->om land in this same record.
  EXPECT_EQ(ctx->om, ctx);
  EXPECT_EQ(ctx->frame, ctx);
  EXPECT_EQ(rt_get_current_this(), ctx);

  OB_LIBRARY_REC* rec = only_library(ctx);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->kind, OB_LIB_SYSTEM);
  EXPECT_STREQ(rec->name, "kvvm70j.dll");
  EXPECT_EQ(shlist_get_count(rec->groups), 0u);

  // The group table starts unallocated with only its growth set, so the lookup of id 0 below has
  // to answer null without reading through the table.
  EXPECT_EQ(ctx->group_table, nullptr);
  EXPECT_EQ(ctx->group_table_size, 0u);
  EXPECT_EQ(ctx->group_table_growth, 10u);
  EXPECT_EQ(ob_group_data_srch(ctx, 0), nullptr);

  auto* lvalues = ctx->lvalue_subpool;
  ASSERT_NE(lvalues, nullptr);
  EXPECT_STREQ(lvalues->name, "@SP@lvalue_subpool");
  HK_POOL_INFO info = {};
  hk_pool_info(lvalues->kitpool, &info);
  EXPECT_EQ(info.page_size, 0x10000u);
}

TEST(ObMgrInit, NamedSystemLibraryHeadsTheList) {
  Scratch scratch;
  Session s("c:\\apps\\mysys.kvl");
  OB_LIBRARY_REC* rec = only_library(s.ctx());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->kind, OB_LIB_SYSTEM);
  EXPECT_STREQ(rec->name, "c:\\apps\\mysys.kvl");
}

TEST(ObMgrInit, InterfaceTableAnswersOnlyIUnknownAndCountsNothing) {
  Scratch scratch;
  Session s;
  auto* vtbl = s.ctx()->vtbl;
  const unsigned char unknown[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  unsigned char other[16];
  memcpy(other, unknown, sizeof other);
  // One changed byte makes a different id; a comparison that looked only at the later bytes would
  // wrongly accept it.
  other[0] = 1;
  void* out = nullptr;
  EXPECT_EQ(vtbl->QueryInterface(s.ctx(), unknown, &out), 0);
  EXPECT_EQ(out, s.ctx());
  EXPECT_EQ(vtbl->QueryInterface(s.ctx(), other, &out), E_NOINTERFACE);
  // A counting object would answer 2 from AddRef and 1 from Release. The constant 1 shows that
  // these calls do not govern the lifetime of the context, which ends with ob_mgr_terminate.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(vtbl->AddRef(s.ctx()), 1u);
    EXPECT_EQ(vtbl->Release(s.ctx()), 1u);
  }
}

TEST(ObMgrInit, DerivedContextBorrowsTheParentsGroupsAndLeavesThemAtTeardown) {
  Scratch scratch;
  Session s;
  obThis* parent = s.ctx();
  OB_GROUP* group = ob_new_group(parent, "kvvm70j.dll", "w_main.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(group, nullptr);

  GroupLoader* loader = ob_loader_of(parent);
  ASSERT_NE(loader, nullptr);
  // Taken before the child exists, so the check after its teardown holds whatever number of
  // references the parent and its group account for.
  const LONG holders = loader->refcount;
  obThis* child = nullptr;
  EXPECT_EQ(ob_mgr_init_shared(parent, &child), 0);
  ASSERT_NE(child, nullptr);
  // The unary plus yields a copy of the field: gtest takes its arguments by reference, and words
  // of the packed record may lie unaligned.
  EXPECT_EQ(+child->group_loader, nullptr) << "no loader of its own stays registered";
  EXPECT_EQ(ob_loader_of(child), loader);
  EXPECT_EQ(ob_get_mode(child), OB_MODE_EXECUTABLE);
  // Comparing the masked value with 3 requires both low bits; a test for non-zero would pass with
  // just one of them set.
  EXPECT_EQ(+child->compile_flags & 3u, 3u);
  EXPECT_EQ(child->group_validation, 0);
  EXPECT_EQ(+child->parent, parent);
  // The child has a pool of its own, but the library list and group table below are the parent's
  // very pointers, not copies. Its teardown must therefore end the pool's contents without freeing
  // those two.
  EXPECT_NE(child->pool, parent->pool);
  EXPECT_EQ(child->liblist, parent->liblist);
  EXPECT_EQ(child->group_table, parent->group_table);
  EXPECT_EQ(child->group_table_size, parent->group_table_size);
  EXPECT_NE(+child->exe_path, nullptr);
  EXPECT_EQ(ob_group_data_srch(child, group->group_id), group);
  ob_mgr_terminate(child);
  // Whatever hold the child took on the shared loader has to be given back by its teardown, or the
  // loader would outlive its last user.
  EXPECT_EQ(loader->refcount, holders);

  // Everything the child borrowed is still the parent's (the sanitizer build
  // catches a use after free here).
  EXPECT_EQ(ob_group_data_srch(parent, group->group_id), group);
  OB_LIBRARY_REC* rec = only_library(parent);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(shlist_get_count(rec->groups), 1u);
}

// A root that ends before the sessions derived from it takes them out of
// the family first: what they have of its groups goes while the groups are
// there, and each is left a session of its own without the root's groups,
// library list or trace, which its owner ends later (the sanitizer build
// catches a use of the freed root).
TEST(ObMgrInit, ARootsEndTakesTheSessionsDerivedFromItOutOfTheFamily) {
  Scratch scratch;
  obtest::bind_thread_slots();
  // Held by pointer so that the root can be ended in the middle of the test while child and
  // grandchild are still in use.
  auto root = std::make_unique<Session>();
  OB_GROUP* group = ob_new_group(root->ctx(), "kvvm70j.dll", "w_main.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(group, nullptr);
  // Copied now because the group goes with the root, and the lookups after the reset still need
  // its id.
  const uint16_t id = group->group_id;
  obThis* child = nullptr;
  obThis* grandchild = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(root->ctx(), &child), 0);
  // Deriving from the child makes the family two levels deep, so a root that detached only its
  // direct children would fail the checks below.
  ASSERT_EQ(ob_mgr_init_shared(child, &grandchild), 0);
  // Gives the grandchild state of its own for the group, so that the root's end has something to
  // take away; ob_find_group_state must no longer find it afterwards.
  ASSERT_NE(ob_session_shared_vars(grandchild, group), nullptr);
  root.reset();
  for (obThis* s : {child, grandchild}) {
    const char* name = s == child ? "derived" : "derived twice";
    EXPECT_EQ(+s->parent, nullptr) << name;
    EXPECT_EQ(s->liblist, nullptr) << name;
    EXPECT_EQ(s->group_table, nullptr) << name;
    EXPECT_EQ(s->group_table_size, 0u) << name;
    EXPECT_EQ(+s->system_group, nullptr) << name;
    EXPECT_EQ(s->trace, nullptr) << name;
    EXPECT_EQ(ob_find_group_state(s, id), nullptr) << name;
    EXPECT_EQ(ob_group_entry(s, id), nullptr) << name;
  }
  ob_mgr_terminate(grandchild);
  ob_mgr_terminate(child);
}

TEST(ObMgrInit, TeardownUnbindsOnlyItsOwnThreadBinding) {
  Scratch scratch;
  obtest::bind_thread_slots();
  obThis* first = ob_mgr_init(nullptr, kvstg_begin(0));
  // Kept apart because the pool is ended after the context, when first can no longer be read.
  KVSTG_POOL* first_pool = first->pool;
  {
    Session second;
    EXPECT_EQ(rt_get_current_this(), second.ctx());
    // The second session has replaced the first in the thread's binding. A teardown that cleared
    // the binding without comparing it with its own context would leave null here.
    ob_mgr_terminate(first);
    kvstg_end(first_pool);
    EXPECT_EQ(rt_get_current_this(), second.ctx());
  }
  // The end of the second session clears the binding it owns; the first, already gone, is not put
  // back.
  EXPECT_EQ(rt_get_current_this(), nullptr);
}

// A context on a pool that outlives it gives back what it made on the
// pool, its running-instance stack included.
TEST(ObMgrInit, TerminateGivesBackTheBlocksOfAPoolThatOutlivesTheContext) {
  Scratch scratch;
  obtest::bind_thread_slots();
  KVSTG_POOL* pool = kvstg_begin(0);
  ASSERT_NE(pool, nullptr);
  auto in_use = [pool] {
    KVSTG_STAT st{};
    kvstg_stat(pool, &st);
    return st.blocks_in_use;
  };
  // The baseline is taken before the context is made, so blocks the pool already has in use cancel
  // out in the final comparison.
  const auto before = in_use();
  obThis* ctx = ob_mgr_init(nullptr, pool);
  ASSERT_NE(ctx, nullptr);
  // Setting a current instance, even a null one, makes the stack. The assertion below confirms it,
  // since without a stack the final count would prove nothing about its release.
  ob_set_curr_rtinst_and_return(ctx, nullptr);
  const void* const made = ctx->rtinst_stack;  // a copy: the word lies unaligned in the record
  ASSERT_NE(made, nullptr);
  ob_unset_curr_rtinst_and_return(ctx);
  ob_mgr_terminate(ctx);
  // Read before kvstg_end, while the pool can still be asked for its statistics.
  EXPECT_EQ(in_use(), before);
  kvstg_end(pool);
}

TEST(ObMgrInit, RestartClearsTheStopFlag) {
  Scratch scratch;
  Session s;
  s.ctx()->stop = 1;
  ob_mgr_restart(s.ctx());
  EXPECT_EQ(s.ctx()->stop, 0);
}

TEST(ObMgrInit, LockedMenuCheckAndLinkErrors) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  EXPECT_EQ(ob_check_for_locked_menu(ctx), ctx);
  EXPECT_EQ(+ctx->locked_menu_check, 1);

  EXPECT_EQ(ob_get_link_error_list(ctx), nullptr);
  SH_LIST* errors = shlist_new(s.pool(), nullptr);
  shlist_insert(errors, kvstg_strdup(s.pool(), "first", nullptr));
  shlist_insert(errors, kvstg_strdup(s.pool(), "second", nullptr));
  // The field is set by hand, which hands the list to the context. The free below must also clear
  // the field, or the second free would walk a list that is already gone.
  ctx->link_errors = errors;
  EXPECT_EQ(ob_get_link_error_list(ctx), errors);
  ob_free_link_error_list(ctx);
  EXPECT_EQ(ob_get_link_error_list(ctx), nullptr);
  ob_free_link_error_list(ctx);  // a second free finds nothing
}

}  // namespace
