// Member handlers on prepared stacks: field packets, element packets'
// errors, the value of a stacked lvalue, discarded expression values and
// embedded code.
#include "member_fixture.h"
#include "core/api/obarray.h"
#include "core/api/otrefpak.h"
#include "core/api/rtvmstate.h"

namespace {

class MemberStack : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    build("class u_item : nonvisualobject\nendclass\n");
    // values: an array field of three longs.
    std::vector<uint16_t> def(6, 0);  // header words, then one {lower, upper} pair
    def[1] = 0x0C00;
    const int32_t bounds[] = {1, 3};
    ob_set_arraydef(ctx_, def.data(), 1, 1, bounds);
    int inherited = 0, status = 0;
    ASSERT_NE(ob_type_field_decl(ctx_, group_, OB_HNDL_CLASS(item_), "values", OB_FIELD_ADD_FLAGS | OT_FLAG_ARRAY, 0,
                                 OT_LONG, def.data(), &inherited, &status),
              OB_NO_INDEX);
    ASSERT_EQ(ob_build_instance_image(ctx_, group_, OB_HNDL_CLASS(item_)), 0);
    hold_item_on_stack(item_obj_, holder_);
  }
  void TearDown() override {
    let_go_of_item(holder_);
    rt_vm_state(ctx_)->errors_absorbed = 0;
    ctx_->stop = 0;
    MemberTest::TearDown();
  }
  static const OT_REFPAK* packet_of(const OT_STACK_NODE* node) {
    return reinterpret_cast<const OT_REFPAK*>(static_cast<uintptr_t>(node->item.value));
  }
  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  }
  OB_OBJECT* item_obj_ = nullptr;
  uint32_t holder_ = 0;
};

TEST_F(MemberStack, DotLvalueBuildsAFieldPacketUnlessW1IsZero) {
  const struct {
    uint16_t mode;
    uint32_t depth;
    bool updating;
  } cases[] = {{0, 0, false}, {1, 1, false}, {2, 1, true}};
  for (const auto& c : cases) {
    push_dot_operands(item_obj_, record("ratio", kRatio));
    EXPECT_EQ(exec({SM_DOT_LV, c.mode}), 1) << c.mode;
    ASSERT_EQ(rt_stack_depth(ctx_), c.depth) << c.mode;
    if (!c.depth) continue;
    const OT_STACK_NODE* node = rt_stack_pop(ctx_);
    EXPECT_EQ(node->item.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK) << c.mode;
    EXPECT_EQ(+node->item.type, OT_DOUBLE) << c.mode;
    const OT_REFPAK* packet = packet_of(node);
    EXPECT_EQ(+node->group, +packet->group_id) << c.mode;
    EXPECT_EQ(+packet->kind, OT_REFPAK_FIELD);
    EXPECT_EQ(+packet->field, kRatio);
    EXPECT_EQ(+packet->instance, static_cast<void*>(item_obj_));
    EXPECT_EQ(packet->update == FN_FieldUpdate, c.updating) << c.mode;
    ot_release_refpak(ctx_, const_cast<OT_REFPAK*>(packet));
  }
}

TEST_F(MemberStack, ElementPacketOfAnArrayField) {
  const OT_DATA_NODE field = field_of(item_obj_, kFields);
  ASSERT_NE(field.flags & OT_FLAG_ARRAY, 0);
  auto* values = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(field.value));
  push_dot_operands(item_obj_, record("values", kFields));
  push(OT_DATA_NODE{2, RT_FLAGS_WORD32, OT_LONG});
  EXPECT_EQ(exec({SM_DOT_FLD_UPDATE_INDEX_RP}), 1) << +ctx_->rt_error_id;
  ASSERT_EQ(rt_stack_depth(ctx_), 1u);
  const OT_STACK_NODE* node = rt_stack_pop(ctx_);
  EXPECT_EQ(node->item.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK);
  const OT_REFPAK* packet = packet_of(node);
  EXPECT_EQ(+packet->kind, OT_REFPAK_ITEM);
  EXPECT_EQ(+packet->field, kFields);
  EXPECT_EQ(+packet->index, 2u);
  EXPECT_EQ(+packet->group_id, values->item_type & 0xFFFFu) << "the group word of the array";
  EXPECT_TRUE(packet->update == FN_FieldItemUpdate);
  EXPECT_EQ(ot_refpak_target(ctx_, packet), ot_array_index(ctx_, values, 2));
  ot_release_refpak(ctx_, const_cast<OT_REFPAK*>(packet));
}

TEST_F(MemberStack, FieldErrorsLeaveANullLvalueWhenAbsorbed) {
  // NULL even though the value word holds an instance.
  const OT_DATA_NODE null_object{word(item_obj_), static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_FLAG_NULL),
                                 OB_HNDL_CLASS(item_)};
  const OT_DATA_NODE element0{0, RT_FLAGS_WORD32, OT_LONG};
  const OT_DATA_NODE no_element{0, OT_FLAG_NULL, OT_LONG};
  const struct {
    const char* what;
    uint16_t op;
    bool null_object;
    const char* field;
    bool with_index;
    OT_DATA_NODE index;
    int error;
  } cases[] = {
      {"dot of a NULL object", SM_DOT, true, "count", false, {}, RT_ERR_NULL_OBJECT},
      {"dot of an unknown field", SM_DOT, false, "nosuch", false, {}, RT_ERR_NO_PROPERTY},
      {"packet of a NULL object", SM_DOT_LV, true, "count", false, {}, RT_ERR_NULL_OBJECT},
      {"packet of an unknown field", SM_DOT_LV, false, "nosuch", false, {}, RT_ERR_NO_PROPERTY},
      {"element of a NULL object", SM_DOT_FLD_UPDATE_INDEX_RP, true, "count", true, element0, RT_ERR_NULL_OBJECT},
      {"element without index", SM_DOT_FLD_UPDATE_INDEX_RP, false, "count", true, no_element, RT_ERR_ARRAY_BOUNDS},
      {"element of an unknown field", SM_DOT_FLD_UPDATE_INDEX_RP, false, "nosuch", true, element0, RT_ERR_NO_PROPERTY},
      {"element of a field that is no array", SM_DOT_FLD_UPDATE_INDEX_RP, false, "count", true, element0,
       RT_ERR_ARRAY_BOUNDS},
  };
  // The code runs in another group, built before the object's group
  // changed: names are looked up.
  ob_push_current_group(ctx_, sys_);
  sys_->build_time = 1000;
  group_->mod_time = 2000;
  for (int absorbed : {0, 1}) {
    for (const auto& c : cases) {
      rt_vm_state(ctx_)->errors_absorbed = absorbed;
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      if (c.null_object)
        push(null_object);
      else
        push(OT_DATA_NODE{word(item_obj_), OT_OWN_HEAP_FLAGS, OB_HNDL_CLASS(item_)});
      push(OT_DATA_NODE{record(c.field, kCount, sys_), 0, OT_VOID});
      if (c.with_index) push(c.index);
      const int32_t answer = c.with_index ? exec({c.op}) : exec({c.op, 1});
      EXPECT_EQ(answer, absorbed) << c.what;
      EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
      ASSERT_EQ(rt_stack_depth(ctx_), 1u) << c.what << ": a NULL lvalue keeps the depth";
      const OT_STACK_NODE* node = rt_stack_pop(ctx_);
      EXPECT_EQ(node->item.flags & OT_FLAG_NULL, OT_FLAG_NULL) << c.what;
      EXPECT_EQ(node->item.flags & OT_FLAG_REFMASK, 0) << c.what << ": no packet to release";
      // The instance's group once the object was there to look at.
      const bool no_instance = c.null_object || (c.index.flags & OT_FLAG_NULL);
      EXPECT_EQ(+node->group, no_instance ? OB_NO_GROUP : asm_.group_id) << c.what;
    }
  }
  group_->mod_time = 0;
  ob_pop_current_group(ctx_, 1);
}

TEST_F(MemberStack, DuplicatedLvalueGoesBetweenTheLvalueAndTheTop) {
  SH_DEC zero;
  ZeroDecimal(&zero);
  const double half = 0.5;
  OT_DATA_NODE long_var{41, RT_FLAGS_WORD32, OT_LONG};
  OT_DATA_NODE null_dec{0, 0x0C01, OT_DECIMAL};
  OT_DATA_NODE double_var{word(ob_dup_double(ctx_, &half)), 0x0C00, OT_DOUBLE};
  const OT_DATA_NODE field_packet = OT_DATA_NODE{0, 0, 0};
  OT_DATA_NODE count_packet = field_packet;
  OT_REFPAK* packet = ob_instance_fldupdate_refpkt(ctx_, &count_packet, item_obj_, kCount);
  ASSERT_NE(packet, nullptr);
  const struct {
    const char* what;
    OT_DATA_NODE lvalue;
    uint16_t type, flags;
    uint32_t value;     // for types in the value word
    double number;      // for doubles
    bool zero_decimal;  // for decimals
  } cases[] = {
      {"long variable", {word(&long_var), long_var.flags, OT_LONG}, OT_LONG, RT_FLAGS_WORD32, 41, 0, false},
      {"NULL decimal variable", {word(&null_dec), null_dec.flags, OT_DECIMAL}, OT_DECIMAL, 0x0C01, 0, 0, true},
      {"double variable", {word(&double_var), double_var.flags, OT_DOUBLE}, OT_DOUBLE, 0x0C00, 0, 0.5, false},
      {"field packet", {word(packet), OT_PASS_REFPAK, OT_LONG}, OT_LONG, field_of(item_obj_, kCount).flags, 7, 0,
       false},
  };
  for (const auto& c : cases) {
    push(c.lvalue);
    push(OT_DATA_NODE{99, RT_FLAGS_WORD32, OT_LONG});
    EXPECT_EQ(exec({SM_DUP_STACKED_LVALUE, 0}), 1) << c.what;
    ASSERT_EQ(rt_stack_depth(ctx_), 3u) << c.what;
    const OT_STACK_NODE* top = rt_stack_node(ctx_, 1);
    const OT_STACK_NODE* value = rt_stack_node(ctx_, 2);
    const OT_STACK_NODE* lvalue = rt_stack_node(ctx_, 3);
    EXPECT_EQ(+top->item.value, 99u) << c.what;
    EXPECT_EQ(+lvalue->item.value, +c.lvalue.value) << c.what;
    EXPECT_EQ(+value->item.type, c.type) << c.what;
    EXPECT_EQ(+value->item.flags, c.flags) << c.what;
    if (c.type == OT_DOUBLE) {
      EXPECT_EQ(+value->item.value, word(value->room)) << c.what;
      EXPECT_EQ(rt_node_get_double(value), c.number) << c.what;
    } else if (c.type == OT_DECIMAL) {
      EXPECT_EQ(+value->item.value, word(value->room)) << c.what;
      EXPECT_EQ(memcmp(value->room, &zero, sizeof zero), 0) << c.what;
    } else {
      EXPECT_EQ(+value->item.value, c.value) << c.what;
    }
    ctx_->expr_top = ctx_->expr_base;
  }
  ot_release_refpak(ctx_, packet);
  ob_free_value(ctx_, reinterpret_cast<void*>(static_cast<uintptr_t>(double_var.value)));
}

TEST_F(MemberStack, DiscardedValuesFreeOnlyDataHeldByPointer) {
  const DWORD before = bytes_in_use();
  const OT_DATA_NODE own_text{word(ob_dup_string(ctx_, "discarded")), OT_OWN_HEAP_FLAGS, OT_STRING};
  EXPECT_GT(bytes_in_use(), before);
  OT_STACK_NODE* number = push(OT_DATA_NODE{0, RT_FLAGS_INROOM, OT_DOUBLE});
  rt_node_set_double(number, 1.5);
  EXPECT_EQ(exec({SM_LVALUE_EXPR}), 1);
  push(OT_DATA_NODE{0, RT_FLAGS_INROOM, OT_DECIMAL})->item.value = word(rt_stack_node(ctx_, 1)->room);
  EXPECT_EQ(exec({SM_LVALUE_EXPR}), 1);
  push(OT_DATA_NODE{5, RT_FLAGS_WORD32, OT_LONG});
  EXPECT_EQ(exec({SM_LVALUE_EXPR}), 1);
  push(own_text);
  EXPECT_EQ(exec({SM_LVALUE_EXPR}), 1);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  EXPECT_EQ(bytes_in_use(), before);
}

// W1 1 frees the class name's data after the call, W1 0 leaves it alone.
TEST_F(MemberStack, CreateUsingFreesTheNameOnlyWhenAsked) {
  const auto create = [&](uint16_t free_name, char* name) {
    push(OT_DATA_NODE{word(name), OT_OWN_HEAP_FLAGS, OT_STRING});
    EXPECT_EQ(exec({SM_CREATE_USING, free_name}), 1);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    const OT_STACK_NODE* created = rt_stack_pop(ctx_);
    EXPECT_EQ(+created->item.type, OB_HNDL_CLASS(item_));
    EXPECT_EQ(+created->group, +asm_.group_id);
    ob_destroy_rtinst(ctx_, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(created->item.value)));
  };
  create(1, ob_dup_string(ctx_, "u_item"));  // what a first creation makes and keeps
  const DWORD before = bytes_in_use();
  create(1, ob_dup_string(ctx_, "u_item"));
  EXPECT_EQ(bytes_in_use(), before);
  char* kept = ob_dup_string(ctx_, "u_item");
  create(0, kept);
  EXPECT_GT(bytes_in_use(), before);
  EXPECT_STREQ(kept, "u_item");
  ob_free_value(ctx_, kept);
  EXPECT_EQ(bytes_in_use(), before);
}

TEST_F(MemberStack, EmbeddedCodeRunsInTheGroupThatDefinesTheClass) {
  const uint16_t system_class = kvtest::system_class(ctx_, "nonvisualobject");
  ASSERT_EQ(ctx_->current_group, group_);
  EXPECT_EQ(exec({SM_ENTER_EMBEDDED, system_class}), 1);
  EXPECT_EQ(ctx_->current_group, sys_);
  EXPECT_EQ(exec({SM_EXIT_EMBEDDED}), 1);
  EXPECT_EQ(ctx_->current_group, group_);
}

}  // namespace
