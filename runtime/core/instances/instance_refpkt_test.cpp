// Reference packets to an instance's fields: kinds, group word, the
// counted reference the packet holds, and the pool after release.
#include <string.h>

#include <vector>

#include "instance_test_support.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"

namespace {

using InstanceRefpkt = InstanceTest;

OT_REFPAK* packet_of(const OT_DATA_NODE& item) {
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(item.value));
}

TEST_F(InstanceRefpkt, PacketsOfTheThreeKinds) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const uint16_t cid = OB_HNDL_CLASS(item_);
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
    EXPECT_EQ(+result.flags, OT_PASS_REFPAK);
    EXPECT_EQ(+result.type, c.type);
    EXPECT_EQ(+p->kind, c.kind);
    EXPECT_EQ(+p->group_id, c.group) << c.op << " " << c.field;
    EXPECT_EQ(p->update, c.update);
    if (c.kind == OT_REFPAK_VARIABLE) {
      EXPECT_EQ(p->item, ob_instance_lv(ctx_, o, c.field));
    } else {
      EXPECT_EQ(p->instance, o);
      EXPECT_EQ(+p->field, c.field);
      EXPECT_EQ(+p->index, c.kind == OT_REFPAK_ITEM ? 4u : 0u);
    }
    EXPECT_EQ(ob_object_reference_count(ctx_, o), refs + (c.counted ? 1 : 0));
    ot_release_refpak(ctx_, p);
    EXPECT_EQ(ob_object_reference_count(ctx_, o), refs);
    EXPECT_EQ(bytes_in_use(), before);
  }
  ob_clear_instance_ref(ctx_, &holder);
}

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

// Packets of one instance, released in any order: each holds the instance
// as a counted reference does, and the instance ends with the last of them.
// A copy registered in the reference list with its instance word as the
// holder counts the same way.
TEST_F(InstanceRefpkt, InstanceEndsWithTheLastOfItsPackets) {
  const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}};
  for (const auto& order : orders) {
    OB_OBJECT* o = create();
    ASSERT_NE(o, nullptr);
    const uint32_t live = live_instances();
    const DWORD before = bytes_in_use();
    OT_REFPAK* packets[4] = {};
    OT_DATA_NODE result{};
    packets[0] = ob_instance_fldupdate_refpkt(ctx_, &result, o, kCount);
    packets[1] = ot_build_field_refpak(ctx_, app_->group_id, o, kNumber, 0, 0);
    packets[2] = ot_build_field_item_refpak(ctx_, 0, app_->group_id, o, kCount, 3);
    packets[3] = static_cast<OT_REFPAK*>(kvstg_alc(pool_, sizeof(OT_REFPAK), nullptr));
    ASSERT_TRUE(packets[0] && packets[1] && packets[2] && packets[3]);
    memcpy(packets[3], packets[1], sizeof(OT_REFPAK));
    ob_inst_reflist_add(o, reinterpret_cast<uint32_t*>(&packets[3]->instance), 0);
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(ob_object_reference_count(ctx_, o), static_cast<int32_t>(order.size() - i)) << order[0] << i;
      EXPECT_EQ(live_instances(), live);
      // The packets not yet released still lead into the instance.
      for (size_t j = i; j < order.size(); ++j) {
        const OT_REFPAK* p = packets[order[j]];
        EXPECT_EQ(p->instance, o) << order[j];
        if (p->kind == OT_REFPAK_FIELD) {
          EXPECT_EQ(ot_refpak_target(ctx_, p), ob_instance_lv(ctx_, o, p->field));
        }
      }
      ot_release_refpak(ctx_, packets[order[i]]);
    }
    EXPECT_EQ(live_instances(), live - 1);
    EXPECT_LT(bytes_in_use(), before);
  }
}

// An instance destroyed while packets into its fields live: every packet,
// the copy registered in the reference list too, is left with instance word
// 0, leads nowhere, refuses writes, and is released without touching the
// instance's freed record.
TEST_F(InstanceRefpkt, PacketsOfADestroyedInstanceAreDead) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const uint32_t live = live_instances();
  const DWORD before = bytes_in_use();
  OT_DATA_NODE result{};
  OT_REFPAK* packets[] = {
      ob_instance_fldupdate_refpkt(ctx_, &result, o, kCount),
      ot_build_field_refpak(ctx_, app_->group_id, o, kNumber, 0, 0),
      ot_build_field_item_refpak(ctx_, 0, app_->group_id, o, kCount, 0),
      static_cast<OT_REFPAK*>(kvstg_alc(pool_, sizeof(OT_REFPAK), nullptr)),
  };
  for (OT_REFPAK* p : packets) ASSERT_NE(p, nullptr);
  memcpy(packets[3], packets[0], sizeof(OT_REFPAK));
  ob_inst_reflist_add(o, reinterpret_cast<uint32_t*>(&packets[3]->instance), 0);
  recorder_.runs.clear();
  ASSERT_EQ(ob_destroy_obinst(ctx_, o), 1);
  EXPECT_EQ(slots_run(), std::vector<uint16_t>{dtor_});
  EXPECT_EQ(live_instances(), live - 1);
  for (OT_REFPAK* p : packets) {
    EXPECT_EQ(p->instance, nullptr) << +p->kind;
    EXPECT_EQ(ot_refpak_target(ctx_, p), nullptr) << +p->kind;
    EXPECT_EQ(ot_assign_ref_long(ctx_, p, 7, 0), 0) << +p->kind;
    EXPECT_EQ(ot_assign_ref_int(ctx_, p, 7, 0), 0) << +p->kind;
  }
  for (OT_REFPAK* p : packets) ot_release_refpak(ctx_, p);
  EXPECT_EQ(recorder_.runs.size(), 1u);  // the destructor ran once
  EXPECT_LT(bytes_in_use(), before);
}

TEST_F(InstanceRefpkt, MissingFieldBuildsNothing) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const DWORD before = bytes_in_use();
  const OT_DATA_NODE element{0, 0, OT_LONG};
  OT_DATA_NODE result{1, 2, 3};
  EXPECT_EQ(ob_instance_fldupdate_refpkt(ctx_, &result, o, kFields), nullptr);
  EXPECT_EQ(ob_instance_flditemupdate_refpkt(ctx_, &result, o, app_->group_id, kFields, &element, 0), nullptr);
  EXPECT_EQ(ob_instance_simple_refpkt(ctx_, &result, o, kFields), nullptr);
  EXPECT_EQ(ob_instance_simple_refpkt(ctx_, &result, nullptr, kNumber), nullptr);
  EXPECT_EQ(result.value, 1u);
  EXPECT_EQ(ob_object_reference_count(ctx_, o), 0);
  EXPECT_EQ(bytes_in_use(), before);
  ob_destroy_obinst(ctx_, o);
}

}  // namespace
