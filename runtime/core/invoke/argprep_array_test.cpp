// Array arguments of another shape or element type than their parameter's
// declaration: converted into a new array of the declared shape.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "kvstg.h"
#include "ob_session.h"
#include "core/api/obargprep.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"

namespace {

// Runs ob_convert_arg on arrays of three longs and checks the shape, element type and values of
// what comes back. Each case builds its argument with longs, keeps a copy of the item as the
// original, converts, then frees what it holds. The pool's count of blocks in use must return to
// its starting value, so a leaked array fails the test.
class ArrayArgs : public ::testing::Test {
 protected:
  uint32_t blocks() {
    KVSTG_STAT st;
    kvstg_stat(session_.pool(), &st);
    return st.blocks_in_use;
  }
  KVSTG_SUBPOOL* lvalues() { return ctx_->lvalue_subpool; }
  // An array argument of longs 10, 20, 30 (bounded 1 to 3, or unbounded).
  OT_DATA_NODE longs(bool bounded) {
    const OB_ARRAY_DIM dim{1, 3};
    const uint16_t flags = OT_WITH_STYLE(0, OT_STYLE_WORD);
    OB_NARRAY* a = bounded ? ob_narray_create_static(ctx_, lvalues(), 3, OB_HNDL(OB_NO_GROUP, OT_LONG),
                                                     sizeof(OT_DATA_NODE), 1, &dim, flags, 0, 1, nullptr)
                           : ob_narray_create_dynamic(ctx_, lvalues(), OB_HNDL(OB_NO_GROUP, OT_LONG),
                                                      sizeof(OT_DATA_NODE), flags, 0, 1, nullptr);
    // Both shapes are filled through ot_array_index; the unbounded array is created without a
    // count and holds three used items only after this loop.
    for (uint32_t i = 0; i < 3; ++i) *ot_array_index(ctx_, a, i) = OT_DATA_NODE{10 * (i + 1), flags, OT_LONG};
    return OT_DATA_NODE{(uint32_t)(uintptr_t)a, OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), OT_LONG};
  }
  static OB_NARRAY* array_of(const OT_DATA_NODE& item) { return (OB_NARRAY*)(uintptr_t)item.value; }

  obtest::Session session_;
  obThis* ctx_ = session_.ctx();
};

// A declaration: the dimension word, then the bounds from offset 4.
struct Declaration {
  uint16_t word;
  // Keeps the bounds at offset 4, where shape_of_declaration reads them.
  uint16_t pad;
  OB_ARRAY_DIM bounds[2];
};

TEST_F(ArrayArgs, ConvertedToTheDeclaredShapeAndElementType) {
  const Declaration one_to_four{OB_ARRAY_BOUNDED_MASK | 1, 0, {{1, 4}, {0, 0}}};
  const Declaration one_to_three{OB_ARRAY_BOUNDED_MASK | 1, 0, {{1, 3}, {0, 0}}};
  // The extents are 1 - 0 + 1 = 2 and 5 - 5 + 1 = 1, so the declared count is 2 and the argument's
  // third item, 30, has no place in the result.
  const Declaration two_by_one{OB_ARRAY_BOUNDED_MASK | 2, 0, {{0, 1}, {5, 5}}};
  const struct {
    bool bounded;                 // the argument's shape
    uint16_t to;                  // declared element type
    const Declaration* decl;      // null: unbounded
    int changed;
    std::vector<int32_t> values;  // of the prepared argument; INT32_MIN NULL
  } cases[] = {
      {true, OT_LONG, &one_to_three, 0, {10, 20, 30}},               // as declared: passed as it is
      {true, OT_DOUBLE, &one_to_four, 1, {10, 20, 30, INT32_MIN}},
      {true, OT_LONG, nullptr, 1, {10, 20, 30}},
      {false, OT_INTEGER, &two_by_one, 1, {10, 20}},
      {false, OT_DOUBLE, nullptr, 1, {10, 20, 30}},
  };
  const uint32_t before = blocks();
  for (const auto& c : cases) {
    OT_DATA_NODE arg = longs(c.bounded);
    // Conversion overwrites the item, not the source array, so this copy is what still leads to
    // that array afterwards.
    const OT_DATA_NODE original = arg;
    const OT_DATA_NODE target{0, OT_FLAG_ARRAY, c.to};
    int changed = -1;
    ASSERT_EQ(ob_convert_arg(ctx_, &arg, &target, c.decl, OB_NO_GROUP, &changed, OB_NO_GROUP), 1) << c.to;
    EXPECT_EQ(changed, c.changed);
    OB_NARRAY* out = array_of(arg);
    EXPECT_EQ(out == array_of(original), c.changed == 0);
    EXPECT_EQ(+arg.type, c.to);
    EXPECT_EQ(+out->kind, c.decl ? OB_NARRAY_BOUNDED : OB_NARRAY_UNBOUNDED);
    // A bounded array has its full declared count, NULL items included: 1 to 4 gives 4 for three
    // source values. An unbounded one is measured by its used size.
    const uint32_t n = c.decl ? out->item_count : ((OB_DYNARRAY*)out->items)->usedSize;
    ASSERT_EQ(n, c.values.size());
    for (uint32_t i = 0; i < n; ++i) {
      const OT_DATA_NODE* e = ot_array_index(ctx_, out, i);
      EXPECT_EQ(+e->type, c.to);
      if (c.values[i] == INT32_MIN) {
        EXPECT_TRUE(e->flags & OT_FLAG_NULL) << i;
        continue;
      }
      // A double is read through the pointer in value, while the integer types lie in value itself
      // and are narrowed to their own width.
      const double v = c.to == OT_DOUBLE ? *(const double*)(uintptr_t)e->value
                       : c.to == OT_INTEGER ? (int16_t)e->value : (int32_t)e->value;
      EXPECT_EQ(v, c.values[i]) << c.to << " item " << i;
    }
    // An unchanged argument still points to the original array, so freeing it here as well would
    // free that array twice.
    if (c.changed) ot_free_out_node(ctx_, &arg);
    OT_DATA_NODE mine = original;
    ot_free_out_node(ctx_, &mine);
    EXPECT_EQ(blocks(), before) << c.to;
  }
}

TEST_F(ArrayArgs, ElementTypesWithoutConverterAreRefused) {
  const uint32_t before = blocks();
  for (uint16_t to : {OT_BLOB, OT_STRING, OT_DATE}) {
    OT_DATA_NODE arg = longs(true);
    const OT_DATA_NODE original = arg;
    const OT_DATA_NODE target{0, OT_FLAG_ARRAY, to};
    int changed = -1;
    EXPECT_EQ(ob_convert_arg(ctx_, &arg, &target, nullptr, OB_NO_GROUP, &changed, OB_NO_GROUP), 0) << to;
    // A refused conversion must leave the item byte for byte as it was, since the caller still
    // frees its array through it.
    EXPECT_EQ(memcmp(&arg, &original, sizeof arg), 0);
    ot_free_out_node(ctx_, &arg);
  }
  EXPECT_EQ(blocks(), before);
}

}  // namespace
