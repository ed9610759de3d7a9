// The current-group stack.
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "ob_session.h"
#include "obmgr_internal.h"

namespace {

using obtest::Scratch;
using obtest::Session;

OB_GROUP* registered(obThis* ctx, const char* entry) {
  return ob_new_group(ctx, "kvvm70j.dll", entry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
}

// A session with three groups registered.
struct ThreeGroups {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  OB_GROUP* a = registered(ctx, "a.win");
  OB_GROUP* b = registered(ctx, "b.win");
  OB_GROUP* c = registered(ctx, "c.win");
};

TEST(ObMgrGroupStack, PopsGiveBackThePushedGroupsInReverseOrder) {
  ThreeGroups g;
  obThis* ctx = g.ctx;
  OB_GROUP *a = g.a, *b = g.b, *c = g.c;
  ASSERT_TRUE(a && b && c);

  ob_push_current_group(ctx, a);  // nothing current: nothing saved
  ob_push_current_group(ctx, b);
  ob_push_current_group(ctx, c);
  EXPECT_EQ(ctx->current_group, c);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, b);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, a);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  EXPECT_EQ(ctx->group_stack->count, 0u);
}

// Deeper than the stack's first block: the saved ids survive its growth.
TEST(ObMgrGroupStack, DeepPushesPopInReverseOrder) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  OB_GROUP* groups[3] = {registered(ctx, "a.win"), registered(ctx, "b.win"), registered(ctx, "c.win")};
  ASSERT_TRUE(groups[0] && groups[1] && groups[2]);
  const int depth = 100;
  for (int i = 0; i < depth; ++i) ob_push_current_group(ctx, groups[i % 3]);
  for (int i = depth - 1; i > 0; --i) {
    EXPECT_EQ(ctx->current_group, groups[i % 3]) << i;
    ob_pop_current_group(ctx, 1);
  }
  EXPECT_EQ(ctx->current_group, groups[0]);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
}

TEST(ObMgrGroupStack, PoppingAnEmptyStackLeavesNoCurrentGroup) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  OB_GROUP* a = registered(ctx, "a.win");
  ob_push_current_group(ctx, a);
  EXPECT_EQ(ctx->group_stack, nullptr);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
}

// A push while nothing is current over saved groups: its pop makes none
// current again, and the group saved before comes back at the next pop.
TEST(ObMgrGroupStack, APushWhileNothingIsCurrentPopsBackToNone) {
  ThreeGroups g;
  obThis* ctx = g.ctx;
  OB_GROUP *a = g.a, *b = g.b, *c = g.c;
  ASSERT_TRUE(a && b && c);
  ob_push_current_group(ctx, a);
  ob_push_current_group(ctx, b);  // a saved
  ctx->current_group = nullptr;   // as when a popped group had gone
  ob_push_current_group(ctx, c);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, a);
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
  ob_free_group_entry(ctx, ctx->group_table, id);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  EXPECT_NE(ctx->group_status, 0);

  // A group that was never registered is saved as 0xFFFF.
  OB_GROUP* loose = ob_create_group_structure(ctx, "loose");
  ASSERT_NE(loose, nullptr);
  ctx->group_status = 99;
  ob_push_current_group(ctx, loose);
  ob_push_current_group(ctx, b);
  ob_pop_current_group(ctx, 1);
  EXPECT_EQ(ctx->current_group, nullptr);
  EXPECT_EQ(ctx->group_status, 0);
  ob_del_group_structure(ctx, loose);
}

}  // namespace
