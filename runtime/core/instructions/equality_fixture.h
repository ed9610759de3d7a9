// Test support of the equality tests: two structure classes with the same
// fields (a long and a string), an object class, their instances, value
// items in the session's pool and arrays of them.
#pragma once

#include <string.h>

#include <initializer_list>

#include "core/types/class_test_support.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "otequal.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "shdec.h"
#include "shdt.h"

class EqualityTest : public ClassTest {
 protected:
  enum : uint32_t { kNumber = 0, kName };  // a structure inherits no fields

  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    point_ = structure("s_point");
    other_ = structure("s_other");
    object_ = declare("n_thing", system("nonvisualobject"));
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(object_)), 0);
    ob_push_current_group(ctx_, app_);
  }
  void TearDown() override {
    ob_pop_current_group(ctx_, 1);
    ctx_->stop = 0;
    ClassTest::TearDown();
  }

  OB_CLASS_HNDL structure(const char* name) {
    OB_CLASS_HNDL h = declare(name, system("structure"));
    EXPECT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(h), "number", OT_LONG), 0);
    EXPECT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(h), "name", OT_STRING), 0);
    EXPECT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(h)), 0);
    return h;
  }
  // A structure value of the class with the fields set.
  OT_DATA_NODE structure_value(OB_CLASS_HNDL cls, int32_t number, const char* name) {
    OB_OBJECT* inst = ob_create_obinst(ctx_, cls);
    EXPECT_NE(inst, nullptr);
    EXPECT_EQ(ob_set_long_field(ctx_, inst, kNumber, number), 0);
    const OT_DATA_NODE value = text(name);
    EXPECT_EQ(ob_set_field(ctx_, inst, kName, &value), 0);
    return OT_DATA_NODE{word(inst), 0x0C04, OB_HNDL_CLASS(cls)};
  }
  // An object reference to a new instance of the class.
  OT_DATA_NODE object_value(OB_CLASS_HNDL cls) {
    OB_OBJECT* inst = ob_create_obinst(ctx_, cls);
    EXPECT_NE(inst, nullptr);
    return OT_DATA_NODE{word(inst), 0x0C00, OB_HNDL_CLASS(cls)};
  }

  // Values held by pointer, in the session's value sub-pool.
  OT_DATA_NODE heap(uint16_t type, const void* bytes, size_t n, uint16_t flags = 0x0C00) {
    void* p = kvstg_alc(pool_, static_cast<DWORD>(n), ctx_->value_subpool);
    memcpy(p, bytes, n);
    return OT_DATA_NODE{word(p), flags, type};
  }
  OT_DATA_NODE text(const char* s) { return heap(OT_STRING, s, strlen(s) + 1); }
  OT_DATA_NODE real(double d) { return heap(OT_DOUBLE, &d, sizeof d); }
  OT_DATA_NODE single(float f) {
    uint32_t w;
    memcpy(&w, &f, sizeof w);
    return OT_DATA_NODE{w, 0x0900, OT_REAL};
  }
  OT_DATA_NODE decimal(const char* t) {
    SH_DEC d;
    ConvAsciiToDecimal(&d, t);
    return heap(OT_DECIMAL, &d, sizeof d);
  }
  OT_DATA_NODE blob(const char* bytes, uint32_t n) {
    uint8_t body[64] = {};
    memcpy(body, &n, 4);
    memcpy(body + 4, bytes, n);
    return heap(OT_BLOB, body, 4 + n + 1);
  }
  OT_DATA_NODE when(uint16_t type, int y, int mo, int d, int h, int mi) {
    SH_TIME t;
    shdtBuildTime(&t, y, mo, d, h, mi, 0, 0);
    return heap(type, &t, sizeof t);
  }
  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{static_cast<uint32_t>(v), 0x1D00, OT_LONG}; }
  static OT_DATA_NODE intv(uint32_t word) { return OT_DATA_NODE{word, 0x0500, OT_INTEGER}; }
  static OT_DATA_NODE null_of(OT_DATA_NODE v) {
    v.flags |= OT_FLAG_NULL;
    return v;
  }

  // A bounded array of the elements (element class handle as given).
  OB_NARRAY* array(OB_CLASS_HNDL element, std::initializer_list<OT_DATA_NODE> items) {
    OB_ARRAY_DIM dim{1, static_cast<int32_t>(items.size())};
    OB_NARRAY* a = ot_array_create_bounded(ctx_, static_cast<uint32_t>(items.size()), element, 0x0C00, 1, &dim);
    EXPECT_NE(a, nullptr);
    ot_array_set_free_data(ctx_, a, 0);  // the items' data belongs to the value sub-pool
    uint32_t i = 0;
    for (const OT_DATA_NODE& v : items) *ot_array_index(ctx_, a, i++) = v;
    return a;
  }

  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

  OB_CLASS_HNDL point_ = 0, other_ = 0, object_ = 0;
};
