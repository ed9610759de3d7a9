// A session using the system type group of another session.
#include "group_test_support.h"
#include "core/api/obproto.h"
#include "core/api/rtrunctl.h"

namespace {

TEST_F(GroupTest, SharedSystemTypeGroupKeepsItsIdAndNativeRegistration) {
  obtest::Session second;
  obThis* ctx2 = second.ctx();
  ASSERT_NE(nullptr, ctx2);
  obtest::Session without;
  EXPECT_EQ(0, ob_share_typedef_group(ctx2, without.ctx()));
  EXPECT_EQ(nullptr, +ctx2->system_group);

  uint16_t id = ctx_->system_group_id;
  OB_GROUP* group = ctx_->system_group;
  // The group registered its binding under index 3; lower indexes are other groups'.
  const uint16_t registered_at = 3;
  SH_GRWBLK* theirs = ctx_->group_id_map;
  const uint16_t others[] = {static_cast<uint16_t>(id + 1), static_cast<uint16_t>(id + 2), static_cast<uint16_t>(id + 3)};
  for (uint16_t i = 0; i < registered_at; ++i) ASSERT_EQ(1, sh_set_grwblk_item(pool_, theirs, i, &others[i], nullptr));
  ASSERT_EQ(1, sh_set_grwblk_item(pool_, theirs, registered_at, &id, nullptr));

  ASSERT_EQ(1, ob_share_typedef_group(ctx2, ctx_));
  EXPECT_EQ(group, +ctx2->system_group);
  EXPECT_EQ(id, +ctx2->system_group_id);
  EXPECT_EQ(ctx_, +ctx2->system_group_source);
  EXPECT_EQ(group, +ctx2->current_group);
  EXPECT_EQ(group, ob_group_find(ctx2, id));
  const SH_GRWBLK* map = ctx2->group_id_map;
  ASSERT_GT(map->count, static_cast<DWORD>(registered_at));
  const uint16_t* items = static_cast<const uint16_t*>(map->data);
  EXPECT_EQ(id, items[registered_at]);
  for (uint16_t i = 0; i < registered_at; ++i) EXPECT_EQ(OB_NO_GROUP, items[i]) << i;

  ob_unshare_typedef_group(ctx2);
  EXPECT_EQ(nullptr, ob_group_entry(ctx2, id)->slot);
  EXPECT_EQ(group, ob_group_find(ctx_, id));
}

// A session sharing the group ends its runs, one it never began among
// them, without unbinding the routines bound to the group's prototypes:
// the session it shares from goes on calling them.
TEST_F(GroupTest, StoppingASharingSessionKeepsTheSharedRoutinesBound) {
  OB_GROUP* group = ctx_->system_group;
  uint16_t nvo = kvtest::system_class(ctx_, "nonvisualobject");
  OB_GROUP* owner = group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &owner, nvo);
  ASSERT_NE(def, nullptr);
  ASSERT_GT(def->header->protos, 0u);
  int marker = 0;
  auto bound = [&] {
    for (uint32_t k = 0; k < def->header->protos; ++k)
      if (def->proto_list[k].native != &marker) return false;
    return true;
  };
  for (uint32_t k = 0; k < def->header->protos; ++k) def->proto_list[k].native = &marker;
  {
    obtest::Session sharing(kvtest::kRuntimeLibrary);
    ASSERT_EQ(1, ob_share_typedef_group(sharing.ctx(), ctx_));
    EXPECT_EQ(1, rt_stop_run(sharing.ctx()));
    EXPECT_TRUE(bound()) << "a run never begun";
    rt_start_run(sharing.ctx());
    EXPECT_EQ(1, +sharing.ctx()->runtime_flag);
    rt_stop_run(sharing.ctx());
    EXPECT_EQ(0, +sharing.ctx()->runtime_flag);
    EXPECT_TRUE(bound()) << "a run of its own";
    ob_unshare_typedef_group(sharing.ctx());
  }
  EXPECT_EQ(group, ob_group_find(ctx_, ctx_->system_group_id));
  // The session that owns the group unbinds them when its run ends.
  rt_stop_run(ctx_);
  EXPECT_FALSE(bound());
}

}  // namespace

namespace {

// The items of the system type group's class images that hold a block of
// memory (an array or a heap value): the number of items looked at and
// the number of such items.
struct ImageItems {
  uint32_t items = 0;
  uint32_t heap = 0;
};

ImageItems image_items(OB_GROUP* group) {
  ImageItems found;
  OB_TYPE_DESCRIPT* d = group->type_table->descript;
  for (uint32_t i = 0; i < d->used; ++i) {
    const OB_TYPE_RECORD& rec = d->records[i];
    const OB_CLASS_DEF& def = d->defs[i];
    if (!(rec.flags & OB_TREC_INUSE) || OB_TREC_KIND(rec.flags) != OB_DESC_CLASS || !def.image) continue;
    for (uint32_t f = 0; f < def.header->fields; ++f, ++found.items)
      if (OT_STYLE(def.image[f].flags) == OT_STYLE_HEAP && def.image[f].value) ++found.heap;
  }
  return found;
}

// Every session of the process shares the system type group: a session
// that opens it after another has ended neither frees nor takes over what
// that session's pool held, and the images hold nothing of a session's pool.
TEST_F(GroupTest, SystemTypeGroupImagesOutliveTheSessionsThatOpenIt) {
  OB_GROUP* group = ctx_->system_group;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    obtest::Session later(kvtest::kRuntimeLibrary);
    ASSERT_NE(later.ctx(), nullptr);
    ASSERT_EQ(kvtest::open_runtime_group(later.ctx()), group);
  }
  ImageItems found = image_items(group);
  EXPECT_GT(found.items, 0u);
  EXPECT_EQ(found.heap, 0u);
  // An object of every class with an array field is made from the image
  // the ended sessions left.
  OB_TYPE_DESCRIPT* d = group->type_table->descript;
  uint32_t made = 0;
  for (uint32_t i = 0; i < d->used; ++i) {
    const OB_TYPE_RECORD& rec = d->records[i];
    const OB_CLASS_DEF& def = d->defs[i];
    if (!(rec.flags & OB_TREC_INUSE) || OB_TREC_KIND(rec.flags) != OB_DESC_CLASS || !def.image) continue;
    bool arrays = false;
    for (uint32_t f = 0; f < def.header->fields && !arrays; ++f) arrays = def.image[f].flags & OT_FLAG_ARRAY;
    if (!arrays) continue;
    OB_OBJECT* object = ob_create_obinst(ctx_, OB_HNDL(group->group_id, rec.class_id));
    if (!object) continue;
    ++made;
    ob_destroy_obinst(ctx_, object);
  }
  EXPECT_GT(made, 0u);
}

}  // namespace
