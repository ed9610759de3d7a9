// A session using the system type group of another session.
#include "group_test_support.h"

namespace {

// Lets a second session use the first one's system type group and checks what it receives: the
// same group under the same id, made current, with its source recorded and its place in the id map
// kept. Ending the share must leave the owner's group in place.
TEST_F(GroupTest, SharedSystemTypeGroupKeepsItsIdAndNativeRegistration) {
  obtest::Session second;
  obThis* ctx2 = second.ctx();
  ASSERT_NE(nullptr, ctx2);
  obtest::Session without;
  // A refused share returns 0 and leaves the session without a system group.
  EXPECT_EQ(0, ob_share_typedef_group(ctx2, without.ctx()));
  EXPECT_EQ(nullptr, +ctx2->system_group);

  uint16_t id = ctx_->system_group_id;
  OB_GROUP* group = ctx_->system_group;
  // The group registered its binding under index 3; lower indexes are other groups'.
  const uint16_t registered_at = 3;
  SH_GRWBLK* theirs = static_cast<SH_GRWBLK*>(ctx_->group_id_map);
  const uint16_t others[] = {static_cast<uint16_t>(id + 1), static_cast<uint16_t>(id + 2), static_cast<uint16_t>(id + 3)};
  // Fills indexes 0 to 2 with foreign ids, which must not be carried over: the second session's
  // map has to show OB_NO_GROUP there and the shared id at index 3.
  for (uint16_t i = 0; i < registered_at; ++i) ASSERT_EQ(1, sh_set_grwblk_item(pool_, theirs, i, &others[i], nullptr));
  ASSERT_EQ(1, sh_set_grwblk_item(pool_, theirs, registered_at, &id, nullptr));

  ASSERT_EQ(1, ob_share_typedef_group(ctx2, ctx_));
  EXPECT_EQ(group, +ctx2->system_group);
  EXPECT_EQ(id, +ctx2->system_group_id);
  EXPECT_EQ(ctx_, +ctx2->system_group_source);
  EXPECT_EQ(group, +ctx2->current_group);
  EXPECT_EQ(group, ob_group_find(ctx2, id));
  const SH_GRWBLK* map = static_cast<const SH_GRWBLK*>(ctx2->group_id_map);
  ASSERT_GT(map->count, static_cast<DWORD>(registered_at));
  const uint16_t* items = static_cast<const uint16_t*>(map->data);
  EXPECT_EQ(id, items[registered_at]);
  for (uint16_t i = 0; i < registered_at; ++i) EXPECT_EQ(OB_NO_GROUP, items[i]) << i;

  ob_unshare_typedef_group(ctx2);
  // The entry itself remains; only its slot is emptied.
  EXPECT_EQ(nullptr, ob_group_entry(ctx2, id)->slot);
  EXPECT_EQ(group, ob_group_find(ctx_, id));
}

}  // namespace
