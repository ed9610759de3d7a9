// Another group record in a table entry: a compiled group replacing the
// loaded one, and the working-group bracket.
#include "group_test_support.h"

namespace {

TEST_F(GroupTest, ReplacedGroupTakesTheSlotWithItsIdAndEntryName) {
  uint16_t id = group_with_class("u_rep.grp");
  CountedInstance inst;
  put_instances(id, {&inst}, 1);
  OB_GROUP* fresh = ob_create_group_structure(ctx_, "u_rep");
  ASSERT_NE(nullptr, fresh);
  // The instance put on the entry belongs to the group being replaced, so the replacement has to
  // destroy it and bring the count to zero. The id and the entry name then pass to the fresh
  // group, which had been made under the bare name u_rep.
  ob_replace_group(ctx_, id, fresh);
  EXPECT_EQ(1, inst.destroyed);
  EXPECT_EQ(0u, entry(id)->instance_count);
  EXPECT_EQ(fresh, ob_group_find(ctx_, id));
  EXPECT_EQ(OB_LOAD_COMPLETE, entry(id)->slot->load_state);
  EXPECT_EQ(id, fresh->group_id);
  EXPECT_STREQ("u_rep.grp", fresh->entry_name);
}

TEST_F(GroupTest, WorkingGroupIsPutAsideAndBackInPlaceOfTheGroupReadAgain) {
  uint16_t id = group_with_class("u_work.grp");
  // Writes the group to the library first, since the last part of the test has it read again from
  // there.
  ASSERT_EQ(1, ob_group_save(ctx_, id, lib_.c_str(), 1));
  OB_GROUP* g = ob_group_find(ctx_, id);
  ob_save_working_group(ctx_, id);
  EXPECT_EQ(g, +ctx_->working_group);
  EXPECT_EQ(nullptr, entry(id)->slot);
  EXPECT_EQ(nullptr, entry(id)->shared_vars);
  ob_restore_working_group(ctx_);
  EXPECT_EQ(nullptr, +ctx_->working_group);
  EXPECT_EQ(g, ob_group_find(ctx_, id));
  EXPECT_EQ(1, entry(id)->slot->new_flag);
  EXPECT_STREQ("u_work.grp", g->entry_name);

  ob_save_working_group(ctx_, id);
  // The group put aside is given up here, so g must not be used afterwards; the next find loads
  // the entry anew into read.
  ob_delete_working_group(ctx_);
  EXPECT_EQ(nullptr, +ctx_->working_group);
  OB_GROUP* read = ob_group_find(ctx_, id);
  ASSERT_NE(nullptr, read);
  EXPECT_NE(OB_NO_CLASS, ob_type_reference(ctx_, read, "u_work"));
}

}  // namespace
