// Arrays turned into structure objects, and any-typed arrays of arrays
// turned into arrays of structures.
#include <string.h>

#include "core/types/class_test_support.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "otarray.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "shdt.h"

namespace {

class ArrayToObject : public ClassTest {
 protected:
  enum : uint32_t { kNumber = 0, kName, kWhen };  // a structure inherits no fields

  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    rt_vm_state(ctx_)->errors_absorbed = 1;
    point_ = declare("s_point", system("structure"));
    ASSERT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(point_), "number", OT_LONG), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(point_), "name", OT_STRING), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(point_), "when", OT_DATETIME), 0);
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(point_)), 0);
    ob_push_current_group(ctx_, app_);
  }
  void TearDown() override {
    for (uint32_t& word : arrays_) ot_free_array(ctx_, &word);
    ob_pop_current_group(ctx_, 1);
    ctx_->stop = 0;
    rt_vm_state(ctx_)->errors_absorbed = 0;
    ClassTest::TearDown();
  }

  void* alloc(const void* bytes, size_t n) {
    void* p = kvstg_alc(pool_, static_cast<DWORD>(n), ctx_->lvalue_subpool);
    memcpy(p, bytes, n);
    return p;
  }
  OT_DATA_NODE text(const char* s) { return OT_DATA_NODE{word(alloc(s, strlen(s) + 1)), 0x0D00, OT_STRING}; }
  OT_DATA_NODE real(double d) { return OT_DATA_NODE{word(alloc(&d, sizeof d)), 0x0D00, OT_DOUBLE}; }
  OT_DATA_NODE date(int y, int mo, int d) {
    SH_TIME t;
    shdtBuildTime(&t, y, mo, d, 0, 0, 0, 0);
    return OT_DATA_NODE{word(alloc(&t, sizeof t)), 0x0D00, OT_DATE};
  }
  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{static_cast<uint32_t>(v), 0x1D00, OT_LONG}; }

  // An unbounded any-typed array of the elements, freed with the test
  // unless handed to a conversion (release).
  OB_NARRAY* any_array(std::initializer_list<OT_DATA_NODE> elements) {
    OB_NARRAY* a = ot_array_create_unbounded(ctx_, OB_HNDL(OB_NO_GROUP, OT_ANY), 0);
    EXPECT_NE(a, nullptr);
    uint32_t i = 0;
    for (const OT_DATA_NODE& e : elements) *ot_array_index(ctx_, a, i++) = e;
    arrays_.push_back(word(a));
    return a;
  }
  void release(OB_NARRAY* a) {
    for (uint32_t& w : arrays_)
      if (w == word(a)) w = 0;
  }
  static OT_DATA_NODE array_value(OB_NARRAY* a) { return OT_DATA_NODE{word(a), 0x2D00, OT_ANY}; }
  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  const char* name_of(OB_OBJECT* inst) { return static_cast<const char*>(ob_get_ptr_field(ctx_, inst, kName)); }

  OB_CLASS_HNDL point_ = 0;
  std::vector<uint32_t> arrays_;
};

TEST_F(ArrayToObject, ElementsFillTheUserFieldsConverted) {
  OB_NARRAY* a = any_array({real(2.75), text("east"), date(2024, 1, 31)});
  OB_OBJECT* inst = ot_convert_array_to_object(ctx_, a, point_);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
  EXPECT_EQ(ob_get_long_field(ctx_, inst, kNumber), 2);  // double to long
  EXPECT_STREQ(name_of(inst), "east");
  // The field holds its own text: the element keeps its data.
  EXPECT_NE(word(name_of(inst)), ot_array_index(ctx_, a, 1)->value);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(ot_array_index(ctx_, a, 1)->value)), "east");
  // A date is accepted for a date-time field.
  EXPECT_EQ(memcmp(ob_get_ptr_field(ctx_, inst, kWhen),
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(ot_array_index(ctx_, a, 2)->value)),
                   sizeof(SH_TIME)),
            0);
  ob_destroy_obinst(ctx_, inst);
}

TEST_F(ArrayToObject, RefusesOtherSizesTypesAndArraysOfArrays) {
  OB_NARRAY* nested = any_array({longv(1)});
  OT_DATA_NODE inner{word(nested), 0x2D00, OT_ANY};
  OB_NARRAY* of_arrays = ot_array_create_unbounded(ctx_, OB_HNDL(OB_NO_GROUP, OT_ANY), 0x2D00);
  arrays_.push_back(word(of_arrays));
  *ot_array_index(ctx_, of_arrays, 0) = inner;
  release(nested);  // goes with the outer array
  const struct {
    const char* what;
    OB_NARRAY* array;
    int error;
  } cases[] = {
      {"too few", any_array({longv(1), text("a")}), RT_ERR_ARRAY_OBJECT_SIZE},
      {"too many", any_array({longv(1), text("a"), date(2024, 1, 1), longv(2)}), RT_ERR_ARRAY_OBJECT_SIZE},
      {"text for a number", any_array({text("1"), text("a"), date(2024, 1, 1)}), RT_ERR_ARRAY_OBJECT_TYPE},
      {"number for a date-time", any_array({longv(1), text("a"), longv(2)}), RT_ERR_ARRAY_OBJECT_TYPE},
      {"array elements", of_arrays, RT_ERR_OBJECT_ARRAY_LEFT},
  };
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ot_convert_array_to_object(ctx_, c.array, point_), nullptr) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
  }
}

TEST_F(ArrayToObject, AnyArraysOfArraysBecomeArraysOfStructures) {
  OB_NARRAY* first = any_array({longv(1), text("one"), date(2024, 1, 1)});
  OB_NARRAY* second = any_array({longv(2), text("two"), date(2024, 2, 2)});
  OB_NARRAY* outer = any_array({OT_DATA_NODE{word(first), 0x2D00, OT_ANY}, OT_DATA_NODE{word(second), 0x2D00, OT_ANY}});
  for (OB_NARRAY* a : {first, second, outer}) release(a);  // the conversion frees them
  OT_DATA_NODE value = array_value(outer);
  const OB_ARRAY_DIM three[] = {{1, 3}};
  OB_NARRAY* made = ot_convert_any_to_bounded(ctx_, &value, OB_HNDL_CLASS(point_), 3, 1, three);
  ASSERT_NE(made, nullptr);
  arrays_.push_back(word(made));
  EXPECT_EQ(+value.value, 0u);
  ASSERT_EQ(ot_array_num_items(ctx_, made), 3u);
  const char* names[] = {"one", "two", ""};
  for (uint32_t i = 0; i < 3; ++i) {
    const OT_DATA_NODE* e = ot_array_index(ctx_, made, i);
    EXPECT_EQ(+e->flags, 0x0D04u);
    EXPECT_EQ(+e->type, OB_HNDL_CLASS(point_));
    OB_OBJECT* inst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(e->value));
    ASSERT_NE(inst, nullptr) << i;
    EXPECT_EQ(ob_get_long_field(ctx_, inst, kNumber), i < 2 ? static_cast<int32_t>(i + 1) : 0);
    if (i < 2) {
      EXPECT_STREQ(name_of(inst), names[i]);
    }
  }
  // An element that is no array cannot become a structure.
  OB_NARRAY* flat = any_array({longv(1)});
  release(flat);
  OT_DATA_NODE flat_value = array_value(flat);
  EXPECT_EQ(ot_convert_any_to_unbounded(ctx_, &flat_value, OB_HNDL_CLASS(point_)), nullptr);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ARRAY_OBJECT_TYPE);
}

}  // namespace
