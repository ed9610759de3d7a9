// Reference packets to an instance's fields: kinds, group word, the
// counted reference the packet holds, and the pool after release.
#include "instance_test_support.h"
#include "otvalue.h"

namespace {

using InstanceRefpkt = InstanceTest;

// The result node carries the packet's address as an integer in value; widening it through
// uintptr_t gives the pointer back, so the test relies on packet addresses that fit that field.
OT_REFPAK* packet_of(const OT_DATA_NODE& item) {
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(item.value));
}

TEST_F(InstanceRefpkt, PacketsOfTheThreeKinds) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const uint16_t cid = OB_HNDL_CLASS(item_);
  // The element's type differs from that of kOther, so the item cases show that the result takes
  // its type from the element while the group word still follows the field: OT_LONG together with
  // the application's group.
  const OT_DATA_NODE element{0, 0, OT_LONG};
  const struct {
    int op;  // 0 fldupdate, 1 flditemupdate, 2 simple
    uint32_t field;
    uint16_t kind;
    uint16_t type;
    uint16_t group;  // the class group only for a class-typed field
    bool counted;
    OT_REFPAK_UPDATE_FN update;
  } cases[] = {
      {0, kNumber, OT_REFPAK_FIELD, OT_INTEGER, OB_NO_GROUP, true, FN_FieldUpdate},
      {0, kOther, OT_REFPAK_FIELD, cid, app_->group_id, true, FN_FieldUpdate},
      {1, kCount, OT_REFPAK_ITEM, OT_LONG, OB_NO_GROUP, true, FN_FieldItemUpdate},
      {1, kOther, OT_REFPAK_ITEM, OT_LONG, app_->group_id, true, FN_FieldItemUpdate},
      {2, kText, OT_REFPAK_VARIABLE, OT_STRING, OB_NO_GROUP, false, nullptr},
      {2, kOther, OT_REFPAK_VARIABLE, cid, app_->group_id, false, nullptr},
  };
  uint32_t holder = word(o);  // keeps the instance while packets come and go
  ob_insert_instance_ref(ctx_, o, &holder);
  // Both baselines are read after the holder is registered, so its own reference and storage
  // cancel out of the comparisons in the loop.
  const DWORD before = bytes_in_use();
  const int32_t refs = ob_object_reference_count(ctx_, o);
  for (const auto& c : cases) {
    OT_DATA_NODE result{};
    OT_REFPAK* p = c.op == 0   ? ob_instance_fldupdate_refpkt(ctx_, &result, o, c.field)
                   : c.op == 1 ? ob_instance_flditemupdate_refpkt(ctx_, &result, o, app_->group_id,
                                                                  static_cast<uint16_t>(c.field), &element, 4)
                               : ob_instance_simple_refpkt(ctx_, &result, o, c.field);
    ASSERT_NE(p, nullptr) << c.op << " " << c.field;
    EXPECT_EQ(packet_of(result), p);
    // The unary plus hands the macro a promoted copy, so it binds no reference to the struct
    // member.
    EXPECT_EQ(+result.flags, OT_PASS_REFPAK);
    EXPECT_EQ(+result.type, c.type);
    EXPECT_EQ(+p->kind, c.kind);
    EXPECT_EQ(+p->group_id, c.group) << c.op << " " << c.field;
    EXPECT_EQ(p->update, c.update);
    // A variable packet points straight at the field's value, whereas the other two name the
    // instance and field number; only an item packet keeps the index passed in, here 4.
    if (c.kind == OT_REFPAK_VARIABLE) {
      EXPECT_EQ(p->item, ob_instance_lv(ctx_, o, c.field));
    } else {
      EXPECT_EQ(p->instance, o);
      EXPECT_EQ(+p->field, c.field);
      EXPECT_EQ(+p->index, c.kind == OT_REFPAK_ITEM ? 4u : 0u);
    }
    // A simple packet adds no reference, so whoever uses one must keep the instance alive by other
    // means, as the holder does here.
    EXPECT_EQ(ob_object_reference_count(ctx_, o), refs + (c.counted ? 1 : 0));
    ot_release_refpak(ctx_, p);
    EXPECT_EQ(ob_object_reference_count(ctx_, o), refs);
    EXPECT_EQ(bytes_in_use(), before);
  }
  // Only the holder's reference is left by now, so clearing it ends the instance.
  ob_clear_instance_ref(ctx_, &holder);
}

// A new instance starts with no references, so the packet's is the first and last one; no explicit
// destroy may follow its release.
TEST_F(InstanceRefpkt, PacketKeepsItsInstanceAlive) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  OT_DATA_NODE result{};
  OT_REFPAK* p = ob_instance_fldupdate_refpkt(ctx_, &result, o, kCount);
  ASSERT_NE(p, nullptr);
  const uint32_t live = live_instances();
  // The packet is the only holder: releasing it ends the instance.
  ot_release_refpak(ctx_, p);
  EXPECT_EQ(live_instances(), live - 1);
}

TEST_F(InstanceRefpkt, MissingFieldBuildsNothing) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const DWORD before = bytes_in_use();
  const OT_DATA_NODE element{0, 0, OT_LONG};
  // The nonzero preset makes a write by a refused call visible: value must still be 1 afterwards.
  OT_DATA_NODE result{1, 2, 3};
  // kFields is 5, one past the last field kOther (4), so it is the smallest number that names no
  // field.
  EXPECT_EQ(ob_instance_fldupdate_refpkt(ctx_, &result, o, kFields), nullptr);
  EXPECT_EQ(ob_instance_flditemupdate_refpkt(ctx_, &result, o, app_->group_id, kFields, &element, 0), nullptr);
  EXPECT_EQ(ob_instance_simple_refpkt(ctx_, &result, o, kFields), nullptr);
  EXPECT_EQ(ob_instance_simple_refpkt(ctx_, &result, nullptr, kNumber), nullptr);
  EXPECT_EQ(result.value, 1u);
  EXPECT_EQ(ob_object_reference_count(ctx_, o), 0);
  EXPECT_EQ(bytes_in_use(), before);
  // No packet took a reference, so no release will end this instance and the test destroys it
  // itself.
  ob_destroy_obinst(ctx_, o);
}

}  // namespace
