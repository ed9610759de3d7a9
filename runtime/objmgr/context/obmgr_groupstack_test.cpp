// The current-group stack.
#include "obgroup.h"
#include "obmgr.h"
#include "ob_session.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// Drives the push and pop of the current group through real registered groups: plain nesting, an
// empty stack, and saved ids that no longer lead to a group. The helper gives a group an id in the
// context's table, which a pop needs to find it again.
OB_GROUP* registered(obThis* ctx, const char* entry) {
  return ob_new_group(ctx, "kvvm70j.dll", entry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
}

TEST(ObMgrGroupStack, PopsGiveBackThePushedGroupsInReverseOrder) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  OB_GROUP* a = registered(ctx, "a.win");
  OB_GROUP* b = registered(ctx, "b.win");
  OB_GROUP* c = registered(ctx, "c.win");
  ASSERT_TRUE(a && b && c);

  ob_push_current_group(ctx, a);  // nothing current: nothing saved
  ob_push_current_group(ctx, b);
  ob_push_current_group(ctx, c);
  EXPECT_EQ(ctx->current_group, c);
  // With c current the stack holds the ids of a and b, so two pops give b and then a; the third
  // finds the list empty and clears the current group.
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, b);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, a);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  EXPECT_EQ(shlist_get_count(static_cast<SH_LIST*>(ctx->group_stack)), 0u);
}

TEST(ObMgrGroupStack, PoppingAnEmptyStackLeavesNoCurrentGroup) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  OB_GROUP* a = registered(ctx, "a.win");
  ob_push_current_group(ctx, a);
  // The push found no current group, so not even the list was made.
  EXPECT_EQ(ctx->group_stack, nullptr);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
}

TEST(ObMgrGroupStack, SavedGroupThatIsGoneOrUnregisteredGivesNone) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  OB_GROUP* a = registered(ctx, "a.win");
  OB_GROUP* b = registered(ctx, "b.win");
  uint16_t id = a->group_id;
  ob_push_current_group(ctx, a);
  ob_push_current_group(ctx, b);
  // The stack still holds the id of a, but the lookup in the pop now fails and sets the status.
  ob_free_group_entry(ctx, static_cast<OB_GROUP_ENTRY*>(ctx->group_table), id);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  EXPECT_NE(ctx->group_status, 0);

  // A group that was never registered is saved as 0xFFFF.
  OB_GROUP* loose = ob_create_group_structure(ctx, "loose");
  ASSERT_NE(loose, nullptr);
  // A leftover 99 shows that the pop resets the status itself, as it makes no lookup for
  // OB_NO_GROUP.
  ctx->group_status = 99;
  ob_push_current_group(ctx, loose);
  ob_push_current_group(ctx, b);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  EXPECT_EQ(ctx->group_status, 0);
  ob_del_group_structure(ctx, loose);
}

}  // namespace
