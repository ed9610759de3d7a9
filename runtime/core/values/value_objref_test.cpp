// Object references leaving the virtual machine: the item's counted
// instance reference is released, and the instance goes with its last one.
#include "core/instances/instance_test_support.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"

namespace {

// Follows an instance's reference count while items that point to it are freed, duplicated,
// initialized or passed as arguments. A reference counts only once the address of the word holding
// it is registered with ob_insert_instance_ref; writing the pointer into an item does not change
// the count. Most tests therefore register a local word as holder first, which keeps the instance
// alive while the item under test comes and goes. Clearing that holder at the end must leave no
// live instance where the test checks for it.
class ValueObjref : public InstanceTest {
 protected:
  // Only fills in the item. The caller registers it if it is to count as a holder.
  OT_DATA_NODE reference_to(OB_OBJECT* o, uint16_t flags = OT_WITH_STYLE(0, OT_STYLE_HEAP)) {
    return OT_DATA_NODE{word(o), flags, OB_HNDL_CLASS(item_)};
  }
};

TEST_F(ValueObjref, FreeingAReferenceReleasesItsInstanceReference) {
  const struct {
    const char* what;
    bool second_holder;  // another counted holder keeps the instance
    uint32_t live_after;
  } cases[] = {{"last reference", false, 0}, {"one of two references", true, 1}};
  for (const auto& c : cases) {
    OB_OBJECT* o = create();
    ASSERT_NE(o, nullptr);
    OT_DATA_NODE item = reference_to(o);
    // The value is the item's first member, so the item's address is also the address of the word
    // that holds the reference.
    ob_insert_instance_ref(ctx_, o, reinterpret_cast<uint32_t*>(&item));
    uint32_t other = word(o);
    if (c.second_holder) ob_insert_instance_ref(ctx_, o, &other);
    const int32_t before = ob_object_reference_count(ctx_, o);
    ot_free_out_node(ctx_, &item);
    EXPECT_EQ(item.value, 0u) << c.what;
    EXPECT_EQ(live_instances(), c.live_after) << c.what;
    // With a single holder the instance is gone by now, and its count can no longer be asked for.
    if (c.second_holder) {
      EXPECT_EQ(ob_object_reference_count(ctx_, o), before - 1) << c.what;
      ob_clear_instance_ref(ctx_, &other);
      EXPECT_EQ(live_instances(), 0u) << c.what;
    }
  }
}

TEST_F(ValueObjref, ItemsWithoutAnInstanceReferenceKeepTheInstance) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  uint32_t holder = word(o);
  // Keeps the instance alive, so that a wrong release shows as a changed count and not as a read
  // of a dead object.
  ob_insert_instance_ref(ctx_, o, &holder);
  const struct {
    const char* what;
    uint16_t flags;
  } cases[] = {
      {"NULL reference", OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP)},
      {"constant style", OT_WITH_STYLE(0, OT_STYLE_CONST)},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE item = reference_to(o, c.flags);
    ot_free_out_node(ctx_, &item);
    EXPECT_EQ(live_instances(), 1u) << c.what;
    EXPECT_EQ(ob_object_reference_count(ctx_, o), 1) << c.what;
  }
  // a copy of the word that never registered as a holder releases nothing
  OT_DATA_NODE copy = reference_to(o);
  // This item has the same flags as a releasable reference. Its word is still set to 0, but with
  // no registration behind it the count stays as it was.
  ot_free_out_node(ctx_, &copy);
  EXPECT_EQ(copy.value, 0u);
  EXPECT_EQ(live_instances(), 1u);
  ob_clear_instance_ref(ctx_, &holder);
  EXPECT_EQ(live_instances(), 0u);
}

TEST_F(ValueObjref, FieldsAndParentsThroughTheInstance) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  OT_DATA_NODE* count = ot_get_field_lv(ctx_, o, kCount);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->type, OT_LONG);
  EXPECT_EQ(ot_get_field_lv(ctx_, o, kFields + 3), nullptr) << "no such field";
  EXPECT_EQ(ot_get_field_item_lv(ctx_, o, kCount, 0), nullptr) << "not an array field";
  OB_OBJECT* child = create_child(o);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(ot_get_nested_obinst(ctx_, child), o);
  EXPECT_EQ(ot_get_nested_obinst(ctx_, o), nullptr);

  rt_vm_state(ctx_)->error_no_box = 1;
  // Cleared first, so that the error seen below comes from the call with the null instance.
  ctx_->rt_error_id = 0;
  EXPECT_EQ(ot_get_field_lv(ctx_, nullptr, kCount), nullptr);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NULL_OBJECT);
  ctx_->rt_error_id = 0;
  // Neither instance has a registered holder here, so no release would end them. Both are
  // destroyed directly, the child while its parent still exists.
  ob_destroy_obinst(ctx_, child);
  ob_destroy_obinst(ctx_, o);
}

TEST_F(ValueObjref, InvocationArgumentsAreFreedByMode) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  uint32_t holder = word(o);
  ob_insert_instance_ref(ctx_, o, &holder);
  // Taken after the holder is registered and before the packet is built, so that the packet's own
  // reference stands out and its release can be checked.
  const int32_t references = ob_object_reference_count(ctx_, o);
  KVSTG_STAT start{};
  kvstg_stat(pool_, &start);

  OB_ARRAY_DIM bounds{1, 3};
  // The array's bounds are 1 to 3, while ot_array_index below counts its elements from 0.
  OB_NARRAY* args = ot_array_create_bounded(ctx_, 3, OB_HNDL(OB_NO_GROUP, OT_ANY), 0x0400, 1, &bounds);
  ASSERT_NE(args, nullptr);
  OT_REFPAK* packet = ot_build_field_refpak(ctx_, app_->group_id, o, kCount, 0, 0);
  ASSERT_NE(packet, nullptr);
  EXPECT_GT(ob_object_reference_count(ctx_, o), references) << "the packet holds the instance";
  *ot_array_index(ctx_, args, 0) = OT_DATA_NODE{word(packet), 0x0C80, OT_LONG};
  char* text = ob_dup_string(ctx_, "argument");
  *ot_array_index(ctx_, args, 1) = OT_DATA_NODE{word(text), 0x0C00, OT_STRING};
  *ot_array_index(ctx_, args, 2) = OT_DATA_NODE{9, 0x1C00, OT_LONG};
  // One mode for each argument, by position: 2 for the packet, 3 for the string, 0 for the inline
  // number.
  const uint8_t modes[3] = {2, 3, 0};
  // Passed by address, because the call frees the array and sets the caller's pointer to null.
  OB_NARRAY* cell = args;
  EXPECT_EQ(ot_free_inv_meth_args(ctx_, &cell, modes), 1);
  EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(ob_object_reference_count(ctx_, o), references) << "the packet's reference is released";
  KVSTG_STAT end{};
  kvstg_stat(pool_, &end);
  EXPECT_EQ(end.blocks_in_use, start.blocks_in_use) << "packet, string and array freed";

  rt_vm_state(ctx_)->error_no_box = 1;
  ctx_->rt_error_id = 0;
  // The cell is null by now. The call still returns 1, so only the error id tells this from
  // success.
  EXPECT_EQ(ot_free_inv_meth_args(ctx_, &cell, modes), 1);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NULL_OBJECT);
  ctx_->rt_error_id = 0;
  ob_clear_instance_ref(ctx_, &holder);
}

// Only the first case creates an instance. Each of the others changes one thing, the mode, the
// autoinstantiate flag or the packet flag, and that alone is enough to leave the item without one.
TEST_F(ValueObjref, AutoinstantiatedVariablesGetAnObjectOfTheirOwn) {
  const uint16_t autoinst = OT_WITH_STYLE(OT_FLAG_AUTOINST, OT_STYLE_HEAP);
  const struct {
    const char* what;
    int mode;
    uint16_t flags;
    uint32_t created;
  } cases[] = {
      {"autoinstantiated", 0, autoinst, 1},
      {"object manager in mode 3", 3, autoinst, 0},
      {"plain reference", 0, OT_WITH_STYLE(0, OT_STYLE_HEAP), 0},
      {"reference packet", 0, static_cast<uint16_t>(autoinst | OT_PASS_REFPAK), 0},
  };
  const int mode = ob_get_mode(ctx_);
  for (const auto& c : cases) {
    ob_set_mode(ctx_, c.mode);
    OT_DATA_NODE item{0, c.flags, OB_HNDL_CLASS(item_)};
    ot_init_default_data(ctx_, &item, app_, 0);
    // The mode is restored before the checks and before the early continue, so no case leaves its
    // mode to the next.
    ob_set_mode(ctx_, mode);
    EXPECT_EQ(live_instances(), c.created) << c.what;
    if (!c.created) continue;
    OB_OBJECT* o = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
    // The test never registered this item, so the count of 1 comes from the initialization itself,
    // and freeing the item is enough to end the instance.
    EXPECT_EQ(ob_object_reference_count(ctx_, o), 1) << c.what << ": the item holds a counted reference";
    ot_free_out_node(ctx_, &item);
    EXPECT_EQ(live_instances(), 0u) << c.what;
  }
}

TEST_F(ValueObjref, DuplicatedReferencesRegisterWhenAsked) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  uint32_t holder = word(o);
  ob_insert_instance_ref(ctx_, o, &holder);
  const int32_t start = ob_object_reference_count(ctx_, o);
  const struct {
    const char* what;
    int register_ref;
    int32_t added;
  } cases[] = {{"registered", 1, 1}, {"not registered", 0, 0}};
  for (const auto& c : cases) {
    OT_DATA_NODE copy = reference_to(o);
    // Duplicating copies the pointer, not the instance. The last argument decides whether the
    // copy's word becomes a counted holder.
    ot_dup_value_in_place(ctx_, app_, &copy, 0, 0, c.register_ref);
    EXPECT_EQ(copy.value, word(o)) << c.what << ": a plain reference keeps its instance";
    EXPECT_EQ(ob_object_reference_count(ctx_, o), start + c.added) << c.what;
    // Only a registered copy has a reference to give back; the other is simply dropped. Either way
    // the count ends where it began.
    if (c.register_ref) ot_free_out_node(ctx_, &copy);
    EXPECT_EQ(ob_object_reference_count(ctx_, o), start) << c.what;
  }
  ob_clear_instance_ref(ctx_, &holder);
  EXPECT_EQ(live_instances(), 0u);
}

}  // namespace
