// Values packed in one session and unpacked in another: heap data is the
// receiver's own copy, a null object arrives as a null root object, and an
// object exported by a session comes back to it as itself.
#include <string.h>

#include "core/api/obcall.h"
#include "core/api/obref.h"
#include "session_world.h"

namespace {

using ValuePackTest = TwoWorldTest;

TEST_F(ValuePackTest, SimpleValuesArriveAsCopiesInTheReceiversPool) {
  double real = 2.5;
  const char* text = "some text";
  const struct {
    uint16_t type;
    const void* data;  // heap data, or null for a value held in the item
    uint32_t value;
  } cases[] = {{OT_LONG, nullptr, 7}, {OT_DOUBLE, &real, 0}, {OT_STRING, text, 0}};
  for (const auto& c : cases) {
    OT_DATA_NODE item{c.value, OT_WITH_STYLE(0, c.data ? OT_STYLE_HEAP : OT_STYLE_U32), c.type};
    if (c.data) {
      uint32_t size = ot_data_size(c.type, c.data);
      void* block = kvstg_alc(a_->pool(), size, nullptr);
      memcpy(block, c.data, size);
      item.value = (uint32_t)(uintptr_t)block;
    }
    OT_DATA_NODE packed{};
    ASSERT_EQ(ob_pack_value(a_->ctx, b_->ctx, &item, &packed, nullptr), 0) << c.type;
    ASSERT_EQ(ob_unpack_value(b_->ctx, a_->ctx, &packed, 1), 0) << c.type;
    EXPECT_EQ(packed.type, c.type);
    EXPECT_EQ(packed.flags, item.flags);
    if (c.data) {
      EXPECT_NE(packed.value, item.value) << "the receiver's own copy";
      EXPECT_EQ(memcmp((const void*)(uintptr_t)packed.value, c.data, ot_data_size(c.type, c.data)), 0) << c.type;
      ot_free_out_node(b_->ctx, &packed);
      ot_free_out_node(a_->ctx, &item);
    } else {
      EXPECT_EQ(packed.value, c.value);
    }
  }
}

TEST_F(ValuePackTest, NullObjectArrivesAsANullRootObject) {
  const OT_DATA_NODE cases[] = {{0, OB_CREATED_FLAGS, OB_HNDL_CLASS(a_->calc)},
                                {0, (uint16_t)(OB_CREATED_FLAGS | OT_FLAG_NULL), OB_HNDL_CLASS(a_->point)}};
  for (const OT_DATA_NODE& item : cases) {
    OT_DATA_NODE packed{};
    ASSERT_EQ(ob_pack_value(a_->ctx, b_->ctx, &item, &packed, nullptr), 0);
    ASSERT_EQ(ob_unpack_value(b_->ctx, a_->ctx, &packed, 1), 0);
    EXPECT_EQ(packed.value, 0u);
    EXPECT_EQ(packed.type, OB_ROOT_CLASS_TYPE);
  }
}

TEST_F(ValuePackTest, ExportedObjectComesBackToItsSessionAsItself) {
  OB_OBJECT* calc = b_->create(b_->calc);
  ASSERT_NE(calc, nullptr);
  uint32_t holder = (uint32_t)(uintptr_t)calc;
  ob_insert_instance_ref(b_->ctx, calc, &holder);
  OT_DATA_NODE item{(uint32_t)(uintptr_t)calc, OB_CREATED_FLAGS, OB_HNDL_CLASS(b_->calc)};
  OT_DATA_NODE packed{};
  ASSERT_EQ(ob_pack_value(b_->ctx, a_->ctx, &item, &packed, nullptr), 0);
  EXPECT_EQ(b_->local()->handles.count, 1u) << "packing exports the instance";
  const int32_t refs = ob_object_reference_count(b_->ctx, calc);
  ASSERT_EQ(ob_unpack_value(b_->ctx, a_->ctx, &packed, 1), 0);
  EXPECT_EQ(packed.value, item.value);
  EXPECT_EQ(packed.type, OB_HNDL_CLASS(b_->calc));
  EXPECT_EQ(ob_object_reference_count(b_->ctx, calc), refs) << "the item's reference replaces the export's";
  EXPECT_EQ(b_->local()->handles.count, 0u);
  ot_free_out_node(b_->ctx, &packed);
  ob_clear_instance_ref(b_->ctx, &holder);
}

}  // namespace
