// Arrays converted element by element to another element type and shape.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "argconv_fixture.h"
#include "core/api/obnarray.h"
#include "core/api/otargconv.h"
#include "core/api/otvalue.h"

namespace {

enum Op { kB2B, kB2U, kU2B, kU2U };

class ArgconvArrays : public ArgconvSession {
 protected:
  KVSTG_SUBPOOL* lvalues() { return ctx_->lvalue_subpool; }

  // An array of longs (or of texts when texts is set); "" stands for NULL.
  OB_NARRAY* source(bool bounded, const std::vector<std::string>& values, bool texts) {
    const uint16_t type = texts ? OT_STRING : OT_LONG;
    const uint16_t flags = texts ? OT_WITH_STYLE(0, OT_STYLE_HEAP) : OT_WITH_STYLE(0, OT_STYLE_WORD);
    const uint32_t n = (uint32_t)values.size();
    const OB_ARRAY_DIM dim{1, (int32_t)n};
    OB_NARRAY* a = bounded ? ob_narray_create_static(ctx_, lvalues(), n, OB_HNDL(OB_NO_GROUP, type),
                                                     sizeof(OT_DATA_NODE), 1, &dim, flags, 0, 1, nullptr)
                           : ob_narray_create_dynamic(ctx_, lvalues(), OB_HNDL(OB_NO_GROUP, type),
                                                      sizeof(OT_DATA_NODE), flags, 0, 1, nullptr);
    for (uint32_t i = 0; i < n; ++i) {
      OT_DATA_NODE* e = ot_array_index(ctx_, a, i);
      *e = OT_DATA_NODE{0, flags, type};
      if (values[i].empty()) {
        e->flags |= OT_FLAG_NULL;
      } else if (texts) {
        char* t = (char*)kvstg_alc(session_.pool(), (DWORD)values[i].size() + 1, lvalues());
        strcpy(t, values[i].c_str());
        e->value = (uint32_t)(uintptr_t)t;
      } else {
        e->value = (uint32_t)std::stol(values[i]);
      }
    }
    return a;
  }
  void free_array(OB_NARRAY* a, uint16_t type) {
    OT_DATA_NODE item{(uint32_t)(uintptr_t)a, OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), type};
    ot_free_out_node(ctx_, &item);
  }
  // The element as text: "" for NULL.
  static std::string text_of(const OT_DATA_NODE* e) {
    if (e->flags & OT_FLAG_NULL) return "";
    switch (e->type) {
      case OT_INTEGER: return std::to_string((int16_t)e->value);
      case OT_LONG: return std::to_string((int32_t)e->value);
      case OT_DOUBLE: return std::to_string((long)*(const double*)(uintptr_t)e->value);
      case OT_STRING: return (const char*)(uintptr_t)e->value;
    }
    return "?";
  }
};

TEST_F(ArgconvArrays, ElementsConvertIntoTheTargetShape) {
  const OB_ARRAY_DIM two_by_two[2] = {{1, 2}, {0, 1}};
  const struct {
    Op op;
    bool texts;
    std::vector<std::string> in;
    uint16_t to;
    uint32_t count;  // bounded targets
    std::vector<std::string> out;
  } cases[] = {
      {kB2B, false, {"5", "", "-3"}, OT_INTEGER, 4, {"5", "", "-3", ""}},  // longer target: NULL tail
      {kB2B, false, {"5", "7", "-3"}, OT_DOUBLE, 2, {"5", "7"}},           // shorter target: cut
      {kB2U, false, {"70000", ""}, OT_DOUBLE, 0, {"70000", ""}},
      {kU2B, false, {"1", "2", "3"}, OT_LONG, 4, {"1", "2", "3", ""}},     // same type, other shape
      {kU2U, false, {}, OT_INTEGER, 0, {}},
      {kU2U, true, {"ab", "", "c"}, OT_STRING, 0, {"ab", "", "c"}},        // texts get their own copy
      {kB2B, true, {"x", "yz"}, OT_STRING, 4, {"x", "yz", "", ""}},
  };
  for (const auto& c : cases) {
    const bool bounded_in = c.op == kB2B || c.op == kB2U;
    OB_NARRAY* in = source(bounded_in, c.in, c.texts);
    ASSERT_NE(in, nullptr);
    OB_NARRAY* out = nullptr;
    switch (c.op) {
      case kB2B: out = ot_convert_bounded_to_bounded(ctx_, in, c.to, c.count, 2, two_by_two); break;
      case kU2B: out = ot_convert_unbounded_to_bounded(ctx_, in, c.to, c.count, 2, two_by_two); break;
      case kB2U: out = ot_convert_bounded_to_unbounded(ctx_, in, c.to); break;
      case kU2U: out = ot_convert_unbounded_to_unbounded(ctx_, in, c.to); break;
    }
    ASSERT_NE(out, nullptr) << c.op << " " << c.to;
    const bool bounded_out = c.op == kB2B || c.op == kU2B;
    EXPECT_EQ(+out->kind, bounded_out ? OB_NARRAY_BOUNDED : OB_NARRAY_UNBOUNDED);
    EXPECT_EQ(OB_HNDL_CLASS(out->item_type), c.to);
    if (bounded_out) {
      EXPECT_EQ(+out->dim_count, 2u);
      EXPECT_EQ(memcmp(OB_NARRAY_DIMS(out), two_by_two, sizeof two_by_two), 0);
    }
    uint32_t n = bounded_out ? out->item_count : ((OB_DYNARRAY*)out->items)->usedSize;
    ASSERT_EQ(n, c.out.size());
    for (uint32_t i = 0; i < n; ++i) {
      const OT_DATA_NODE* e = ot_array_index(ctx_, out, i);
      EXPECT_EQ(+e->type, c.to) << i;
      EXPECT_EQ(text_of(e), c.out[i]) << c.op << " " << c.to << " item " << i;
      if (c.texts && i < c.in.size() && !c.in[i].empty()) {
        EXPECT_NE(e->value, ot_array_index(ctx_, in, i)->value) << "shared text";
      }
    }
    free_array(in, c.texts ? OT_STRING : OT_LONG);
    free_array(out, c.to);
  }
}

TEST_F(ArgconvArrays, ElementTypesWithoutConverterGiveNothing) {
  OB_NARRAY* in = source(true, {"1"}, false);
  const OB_ARRAY_DIM dim{1, 1};
  EXPECT_EQ(ot_convert_bounded_to_bounded(ctx_, in, OT_BLOB, 1, 1, &dim), nullptr);
  EXPECT_EQ(ot_convert_bounded_to_unbounded(ctx_, in, OT_DATE), nullptr);
  EXPECT_EQ(ot_convert_unbounded_to_unbounded(ctx_, nullptr, OT_LONG), nullptr);
  free_array(in, OT_LONG);
}

}  // namespace
