// Objects created automatically for a group's variables, made with the
// group's other objects and released together.
#include "class_test_support.h"
#include "core/api/obinst.h"
#include "core/api/obroutine.h"

namespace {

class GroupObjectsTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    item_ = declare("n_service", system("nonvisualobject"));
    sys_event(item_, "constructor", "kvm_constructor");
    give_routines(item_);
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(item_)), 0);
  }
  uint16_t var(const char* name, uint16_t type, uint16_t flags) {
    int status = 0;
    uint16_t index = ob_global_var_declare(ctx_, app_, name, type, 0, flags, &status);
    EXPECT_NE(index, OB_NO_INDEX);
    return index;
  }
  uint32_t value(uint16_t index) { return ob_group_var_table(ctx_, app_)->lookup->entries[index].value.value; }

  OB_CLASS_HNDL item_ = 0;
};

TEST_F(GroupObjectsTest, OnlyAutoinstantiatedObjectVariablesGetObjects) {
  uint16_t cls = OB_HNDL_CLASS(item_);
  uint16_t plain = var("gl_plain", OT_LONG, 0x0800 | OT_FLAG_AUTOINST);
  EXPECT_EQ(ob_clear_group_objects(ctx_, app_), 0);  // nothing to release
  uint16_t automatic = var("n_auto", cls, 0x0C00 | OT_FLAG_AUTOINST);
  uint16_t manual = var("n_manual", cls, 0x0C00);
  uint16_t array = var("n_list", cls, 0x0C00 | OT_FLAG_AUTOINST | OT_FLAG_ARRAY);

  EXPECT_EQ(ob_init_group_objects(ctx_, app_), +ob_group_var_table(ctx_, app_)->lookup->count);
  OB_OBJECT* made = (OB_OBJECT*)(uintptr_t)value(automatic);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ob_object_reference_count(ctx_, made), 1);
  for (uint16_t other : {plain, manual, array}) EXPECT_EQ(value(other), 0u);
  ob_init_group_objects(ctx_, app_);
  EXPECT_EQ((OB_OBJECT*)(uintptr_t)value(automatic), made);  // kept, not made again

  EXPECT_EQ(ob_clear_group_objects(ctx_, app_), 1);
  EXPECT_EQ(value(automatic), 0u);
  EXPECT_EQ(ob_clear_group_objects(ctx_, app_), 0);
}

}  // namespace
