// Test support of the control tests: a window-layer session with the
// controls' module state started, objects of system classes it destroys at
// the end, and setters of their fields and array elements.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fnctlclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "shell/windows/window_layer_fixture.h"

class ControlObjects : public WindowLayerTest {
 public:
  using WindowLayerTest::C;
  // The controls' module state, as the runtime library's entry starts it
  // (Windows 4 and later: sunken borders).
  void SetUp() override {
    WindowLayerTest::SetUp();
    KVSHR_Initialize(GetModuleHandleA(nullptr));
  }
  void TearDown() override {
    for (OB_OBJECT* o : objects_) ob_destroy_obinst(C, o);
    WindowLayerTest::TearDown();
  }
  OB_OBJECT* make(uint32_t class_id) {
    OB_OBJECT* o = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, (uint16_t)class_id, &o), 1) << class_id;
    if (o) objects_.push_back(o);
    return o;
  }
  // A number into the field, in the field's own type.
  void set(OB_OBJECT* o, uint32_t index, uint32_t value) {
    OT_DATA_NODE item{value, 0x0500, ob_get_field_type(C, o, index)};
    ASSERT_EQ(ob_set_field(C, o, index, &item), 0) << index;
  }
  void set_text(OB_OBJECT* o, uint32_t index, const char* text) {
    OT_DATA_NODE item{(uint32_t)(uintptr_t)ob_dup_string(C, text), OB_FLD_FLAGS_STRING, OT_STRING};
    ob_set_field_handing_over(C, o, index, &item);
  }
  // The next element of an array field: a text, or an object.
  OT_DATA_NODE* next_element(OB_OBJECT* o, uint32_t index) {
    uint32_t count = 0;
    OB_NARRAY* array = ob_get_array_field(C, o, index, &count);
    OT_DATA_NODE* item = array ? ob_array_index(C, array, count + 1, nullptr) : nullptr;
    EXPECT_NE(item, nullptr) << index;
    return item;
  }
  void append_text(OB_OBJECT* o, uint32_t index, const char* text) {
    if (OT_DATA_NODE* item = next_element(o, index))
      *item = OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_string(C, text), OB_FLD_FLAGS_STRING, OT_STRING};
  }
  // The array's reference owns the element: it goes with its holder.
  void append_object(OB_OBJECT* o, uint32_t index, OB_OBJECT* element) {
    if (OT_DATA_NODE* item = next_element(o, index)) {
      ob_assign_obinst_ref(C, &item->value, element);
      item->flags = (uint16_t)(item->flags & ~OT_FLAG_NULL);
      objects_.erase(std::remove(objects_.begin(), objects_.end(), element), objects_.end());
    }
  }
  uint32_t word(OB_OBJECT* o, uint32_t index) { return ob_get_field_data(C, o, index)->value; }

  std::vector<OB_OBJECT*> objects_;
};
