// The field lvalue that the dot's form in place leaves without a packet
// (rtdot.h), on prepared stacks: it holds nothing and builds no packet, the
// loop's leaving makes it the packet SM_DOT_LV's handler builds, the stores
// in place take it only under the destruction count it was made under, one
// waits at a time, a popped one is forgotten, and the collector running
// while its packet holds the instance keeps the instance for the store.
#include "member_fixture.h"
#include "core/api/obref.h"
#include "core/api/otrefpak.h"
#include "core/api/rtvmstate.h"
#include "rtdot.h"

namespace {

class FieldLvalue : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    build("class u_item : nonvisualobject\nendclass\n");
    hold_item_on_stack(item_obj_, holder_);
    ASSERT_NE(ot_packet_store(ctx_), nullptr);
  }
  void TearDown() override {
    let_go_of_item(holder_);
    MemberTest::TearDown();
  }

  // The record of the field, confirmed by a first run of the handler, as
  // the first run of compiled code confirms it.
  uint32_t confirmed(const char* name, uint32_t index) {
    const uint32_t offset = record(name, static_cast<uint16_t>(index));
    push_dot_operands(item_obj_, offset);
    EXPECT_EQ(exec({SM_DOT_LV, 1}), 1);
    release_top();
    return offset;
  }
  // SM_DOT_LV 1 of the field of inst in place on the stack; the new top.
  OT_STACK_NODE* dot_lv_in_place(OB_OBJECT* inst, uint32_t offset) {
    push_dot_operands(inst, offset);
    const uint16_t instruction[] = {SM_DOT_LV, 1};
    OT_STACK_NODE* top = rt_dot_lv_in_place(ctx_, instruction, ctx_->expr_top);
    if (top) ctx_->expr_top = top;
    return top;
  }
  // The packet of the top node released and the node popped.
  void release_top() {
    OT_STACK_NODE* node = rt_stack_pop(ctx_);
    ASSERT_EQ(node->item.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK);
    ot_release_refpak(ctx_, packet_of(node));
  }
  // A double in a new node's room, as the loop's double forms leave it.
  void push_double(double d) {
    OT_STACK_NODE* node = push(OT_DATA_NODE{0, RT_FLAGS_INROOM, OT_DOUBLE});
    rt_node_set_double(node, d);
  }
  // Words of packed records, copied rather than bound to a reference.
  static const OT_REFPAK* packets_of(const OB_OBJECT* inst) { return inst->packets; }
  static void* instance_of(const OT_REFPAK* packet) { return packet->instance; }
  static OT_REFPAK* packet_of(const OT_STACK_NODE* node) {
    return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(node->item.value));
  }
  double ratio(OB_OBJECT* inst) {
    const OT_DATA_NODE field = field_of(inst, kRatio);
    double d = 0;
    memcpy(&d, ot_get_valptr(ctx_, &field), sizeof d);
    return d;
  }

  OB_OBJECT* item_obj_ = nullptr;
  uint32_t holder_ = 0;
};

// The words of a packet that tell what it refers to.
std::string words_of(const OT_STACK_NODE& node, const OT_REFPAK& p) {
  return std::to_string(node.item.flags) + "/" + std::to_string(node.item.type) + "/" + std::to_string(node.group) +
         " kind " + std::to_string(p.kind) + " group " + std::to_string(p.group_id) + " field " +
         std::to_string(p.field) + " type " + std::to_string(p.type) + "/" + std::to_string(p.flags) +
         (p.update ? " updating" : "") + (p.instance ? " of an instance" : " of none");
}

TEST_F(FieldLvalue, MadeRealItIsThePacketTheHandlerBuilds) {
  const struct {
    const char* name;
    uint32_t index;
    bool without_packet;
  } fields[] = {{"count", kCount, true}, {"ratio", kRatio, true}, {"label", kLabel, false}, {"amount", kAmount, false}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    const uint32_t offset = record(f.name, static_cast<uint16_t>(f.index));
    push_dot_operands(item_obj_, offset);
    ASSERT_EQ(exec({SM_DOT_LV, 1}), 1);
    const std::string handlers = words_of(ctx_->expr_top[-1], *packet_of(&ctx_->expr_top[-1]));
    release_top();
    const int32_t refs = ob_object_reference_count(ctx_, item_obj_);

    OT_STACK_NODE* top = dot_lv_in_place(item_obj_, offset);
    ASSERT_EQ(top, ctx_->expr_base + 1);
    EXPECT_EQ(rt_field_lvalue_waits(ctx_), f.without_packet);
    if (f.without_packet) {
      // Nothing holds the instance for it, and it needs no release.
      EXPECT_EQ(packets_of(item_obj_), nullptr);
      EXPECT_EQ(ob_object_reference_count(ctx_, item_obj_), refs);
      EXPECT_NE(top[-1].item.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK);
      rt_field_lvalue_make_real(ctx_, top);
      EXPECT_FALSE(rt_field_lvalue_waits(ctx_));
    }
    ASSERT_EQ(top[-1].item.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK);
    const OT_REFPAK* packet = packet_of(&top[-1]);
    EXPECT_EQ(words_of(top[-1], *packet), handlers);
    EXPECT_EQ(instance_of(packet), static_cast<void*>(item_obj_));
    EXPECT_EQ(packets_of(item_obj_), packet);
    release_top();
    EXPECT_EQ(packets_of(item_obj_), nullptr);
  }
}

// A store takes the lvalue only as the handler's store through its packet
// would end: a double of the field's type, with the lvalue let go (mode 2),
// under the count of destroyed instances it was made under. Refused, the
// field keeps its value and the lvalue still waits, for the loop to make
// it a packet: one of no instance after a destruction, which may have
// been this instance's.
TEST_F(FieldLvalue, AStoreTakesItOnlyUnderItsDestructionCount) {
  const uint32_t offset = confirmed("ratio", kRatio);
  const struct {
    const char* what;
    uint16_t op;
    uint16_t mode;
    bool destroy_another;
    bool stored;
  } cases[] = {
      {"double store, mode 2", SM_ASSIGN_DOUBLE, 2, false, true},
      {"double store keeping the lvalue, mode 1", SM_ASSIGN_DOUBLE, 1, false, false},
      {"long store into a double field", SM_ASSIGN_LONG, 2, false, false},
      {"double store after an instance was destroyed", SM_ASSIGN_DOUBLE, 2, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double before = ratio(item_obj_);
    ASSERT_NE(dot_lv_in_place(item_obj_, offset), nullptr);
    ASSERT_TRUE(rt_field_lvalue_waits(ctx_));
    // What the destruction of an instance counts (its destructor event,
    // a call from outside the loop, would run on this stack, which no
    // loop knows of).
    if (c.destroy_another) ot_count_destroyed(ctx_);
    group_->changed = 0;
    if (c.op == SM_ASSIGN_DOUBLE)
      push_double(before + 1);
    else
      push(OT_DATA_NODE{9, RT_FLAGS_WORD32, OT_LONG});
    const uint16_t instruction[] = {c.op, c.mode};
    OT_STACK_NODE* top = c.op == SM_ASSIGN_DOUBLE ? rt_assign_field_double(ctx_, instruction, ctx_->expr_top)
                                                  : rt_assign_field_long(ctx_, instruction, ctx_->expr_top);
    if (c.stored) {
      OT_STACK_NODE* const base = ctx_->expr_base;  // a packed word: copied, not bound
      EXPECT_EQ(top, base);
      EXPECT_EQ(ratio(item_obj_), before + 1);
      EXPECT_EQ(+group_->changed, 1) << "the class's group is marked changed";
      EXPECT_FALSE(rt_field_lvalue_waits(ctx_));
      ctx_->expr_top = ctx_->expr_base;
      continue;
    }
    EXPECT_EQ(top, nullptr);
    EXPECT_EQ(ratio(item_obj_), before);
    EXPECT_EQ(+group_->changed, 0);
    EXPECT_TRUE(rt_field_lvalue_waits(ctx_));
    rt_stack_pop(ctx_);
    rt_field_lvalue_make_real(ctx_, ctx_->expr_top);
    const OT_REFPAK* packet = packet_of(&ctx_->expr_top[-1]);
    EXPECT_EQ(instance_of(packet), c.destroy_another ? nullptr : static_cast<void*>(item_obj_));
    if (!c.destroy_another) {
      EXPECT_EQ(+packet->field, kRatio);
    }
    release_top();
  }
  EXPECT_EQ(packets_of(item_obj_), nullptr);
  // Each destruction of an instance counts.
  const uint32_t destroyed = ot_packet_store(ctx_)->destroyed;
  OB_OBJECT* other = new_item(1, "other", 0.5, "0.5");
  ASSERT_EQ(ob_destroy_obinst(ctx_, other), 1);
  EXPECT_EQ(ot_packet_store(ctx_)->destroyed, destroyed + 1);
}

// A second field lvalue while one waits gets a packet of its own; a popped
// one is forgotten by the loop's leaving, which touches it no more, and
// the next one goes without a packet again.
TEST_F(FieldLvalue, OneWaitsAtATimeAndAPoppedOneIsForgotten) {
  const uint32_t offset = confirmed("count", kCount);
  OT_STACK_NODE* first = dot_lv_in_place(item_obj_, offset);
  ASSERT_NE(first, nullptr);
  OT_STACK_NODE* second = dot_lv_in_place(item_obj_, offset);
  ASSERT_EQ(second, first + 1);
  ASSERT_EQ(second[-1].item.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK);
  EXPECT_EQ(packets_of(item_obj_), packet_of(&second[-1]));
  rt_field_lvalue_make_real(ctx_, ctx_->expr_top);
  EXPECT_EQ(first[-1].item.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK);
  release_top();
  release_top();

  OT_STACK_NODE* popped = dot_lv_in_place(item_obj_, offset);
  ASSERT_NE(popped, nullptr);
  const OT_STACK_NODE left = popped[-1];
  ctx_->expr_top = ctx_->expr_base;
  rt_field_lvalue_make_real(ctx_, ctx_->expr_top);
  EXPECT_FALSE(rt_field_lvalue_waits(ctx_));
  EXPECT_EQ(memcmp(&popped[-1], &left, sizeof left), 0);
  EXPECT_EQ(packets_of(item_obj_), nullptr);
  ASSERT_NE(dot_lv_in_place(item_obj_, offset), nullptr);
  EXPECT_TRUE(rt_field_lvalue_waits(ctx_));
  rt_field_lvalue_make_real(ctx_, ctx_->expr_top);
  release_top();
}

// The collector runs while the lvalue, made a packet when the loop left
// its forms, is the instance's only holder: the instance stays for the
// store in place through the packet, and goes with the packet's release,
// as it does with the handler's packet.
TEST_F(FieldLvalue, TheCollectorDuringTheAccessKeepsTheInstanceForTheStore) {
  const uint32_t offset = confirmed("ratio", kRatio);
  const OB_GROUP_ENTRY* entry = ob_group_entry(ctx_, asm_.group_id);
  ASSERT_NE(entry, nullptr);
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "lvalue in place" : "handler's packet");
    OB_OBJECT* inst = new_item(3, "only", 1.5, "1");
    uint32_t holder = word(inst);
    ob_insert_instance_ref(ctx_, inst, &holder);
    const uint32_t live = entry->instance_count;
    if (in_place) {
      ASSERT_NE(dot_lv_in_place(inst, offset), nullptr);
      rt_field_lvalue_make_real(ctx_, ctx_->expr_top);
    } else {
      push_dot_operands(inst, offset);
      ASSERT_EQ(exec({SM_DOT_LV, 1}), 1);
    }
    ob_clear_instance_ref(ctx_, &holder);
    ob_run_garbage_collection(ctx_, 1);
    EXPECT_EQ(uint32_t{entry->instance_count}, live);
    push_double(4.25);
    const uint16_t instruction[] = {SM_ASSIGN_DOUBLE, 2};
    ASSERT_EQ(rt_assign_field_double(ctx_, instruction, ctx_->expr_top), nullptr)
        << "the release would let go of the instance: the handler's store";
    ASSERT_EQ(exec({SM_ASSIGN_DOUBLE, 2}), 1);
    EXPECT_EQ(rt_stack_depth(ctx_), 0u);
    EXPECT_EQ(uint32_t{entry->instance_count}, live - 1);
  }
}

}  // namespace
