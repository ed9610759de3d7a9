// Packets over a variable's item: what they copy and keep, and release.
#include "values_fixture.h"

namespace {

using SimpleRefpak = ValuesTest;

// The same group, 7, is passed for each item. It stays in the packet for the two class types,
// while the integer and the string get OB_NO_GROUP.
TEST_F(SimpleRefpak, CopiesTypeAndFlagsAndKeepsTheGroupOnlyForClasses) {
  const uint16_t cls = declare_class(group_, "w_main");
  const struct {
    OT_DATA_NODE item;
    uint16_t group;  // expected group word
  } cases[] = {
      {{5, OT_WITH_STYLE(0, OT_STYLE_U16), OT_INTEGER}, OB_NO_GROUP},
      {{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), OT_STRING}, OB_NO_GROUP},
      {{0, OT_WITH_STYLE(0, OT_STYLE_HEAP), cls}, 7},
      {{0, OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), OB_SYSTEM_CLASS_ID(3)}, 7},
  };
  const uint32_t before = blocks_in_use();
  for (const auto& c : cases) {
    // The packet points at this local copy, so it is released before the iteration ends.
    OT_DATA_NODE item = c.item;
    OT_REFPAK* p = ot_build_simple_refpak(ctx_, &item, 7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(+p->kind, OT_REFPAK_VARIABLE);
    EXPECT_EQ(p->item, &item);
    EXPECT_EQ(p->instance, nullptr);
    EXPECT_EQ(+p->type, +c.item.type);
    EXPECT_EQ(+p->flags, +c.item.flags);
    EXPECT_EQ(+p->group_id, c.group) << c.item.type;
    EXPECT_EQ(p->update, nullptr);
    EXPECT_EQ(blocks_in_use(), before + 1);
    ot_release_refpak(ctx_, p);
    EXPECT_EQ(blocks_in_use(), before);
  }
  EXPECT_EQ(ot_build_simple_refpak(ctx_, nullptr, 7), nullptr);
  // Releasing null does nothing, which lets a caller pass on a failed build unchecked.
  ot_release_refpak(ctx_, nullptr);
  EXPECT_EQ(blocks_in_use(), before);
}

// With no hook table installed both functions answer 1 and never touch the instance, which is why
// null will do here.
TEST_F(SimpleRefpak, UpdateHooksAcceptEveryWrite) {
  const OT_REFPAK_UPDATE_FN hooks[] = {FN_FieldUpdate, FN_FieldItemUpdate};
  for (OT_REFPAK_UPDATE_FN hook : hooks) EXPECT_EQ(hook(ctx_, nullptr, 3, 4), 1);
}

}  // namespace
