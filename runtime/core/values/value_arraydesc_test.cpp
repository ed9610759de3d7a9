// Arrays made for values: creation with given or default item flags, the
// descriptor's attributes, and stored array definitions.
#include <vector>

#include "core/api/obnarray.h"
#include "values_fixture.h"

namespace {

using ValueArrays = ValuesTest;

TEST_F(ValueArrays, CreatedArraysDescribeThemselves) {
  const struct {
    const char* what;
    bool bounded;
    uint16_t type;
    uint16_t flags;
    uint16_t item_flags;
  } cases[] = {
      {"bounded longs, default flags", true, OT_LONG, 0, 0x1C00},
      {"bounded decimals, default flags", true, OT_DECIMAL, 0, 0x0C3E},
      {"bounded strings, given flags", true, OT_STRING, 0x0D00, 0x0D00},
      {"unbounded integers, default flags", false, OT_INTEGER, 0, 0x0400},
      {"unbounded reals, given flags", false, OT_REAL, 0x0900, 0x0900},
  };
  const OB_ARRAY_DIM bounds[2] = {{1, 3}, {0, 1}};
  for (const auto& c : cases) {
    const uint32_t before = blocks_in_use();
    const OB_CLASS_HNDL element = OB_HNDL(group_->group_id, c.type);
    OB_NARRAY* array = c.bounded ? ot_array_create_bounded(ctx_, 6, element, c.flags, 2, bounds)
                                 : ot_array_create_unbounded(ctx_, element, c.flags);
    ASSERT_NE(array, nullptr) << c.what;
    EXPECT_EQ(v(array->item_flags), c.item_flags) << c.what;
    EXPECT_EQ(ot_array_class_id(ctx_, array), c.type) << c.what;
    EXPECT_EQ(ot_array_class_hndl(ctx_, array), element) << c.what;
    EXPECT_EQ(ot_is_array_unbounded(ctx_, array), c.bounded ? 0 : 1) << c.what;
    EXPECT_EQ(ot_array_num_dimensions(ctx_, array), c.bounded ? 2 : 1) << c.what;
    EXPECT_EQ(ot_array_num_items(ctx_, array), c.bounded ? 6u : 0u) << c.what;
    if (!c.bounded) {
      ASSERT_NE(ot_array_index(ctx_, array, 4), nullptr);
      EXPECT_EQ(ot_array_num_items(ctx_, array), 5u) << c.what << ": the used count of the store";
    }
    EXPECT_EQ(ot_array_free_data(ctx_, array), 1);
    ot_array_set_free_data(ctx_, array, 0);
    EXPECT_EQ(ot_array_free_data(ctx_, array), 0);
    ot_array_set_free_data(ctx_, array, 1);
    OT_DATA_NODE item{word(array), 0x2C00, c.type};
    ot_free_out_node(ctx_, &item);
    EXPECT_EQ(blocks_in_use(), before) << c.what;
  }
}

TEST_F(ValueArrays, DefinitionsGiveDimensionsStyleAndBounds) {
  // Two dimensions of style 2: the word, two spare bytes, then the pairs.
  std::vector<int32_t> words = {static_cast<int32_t>(0x8002u), 1, 10, -5, 5};
  const void* def = words.data();
  EXPECT_EQ(ot_get_arraydef_no_dims(ctx_, def), 2);
  EXPECT_EQ(ot_get_arraydef_style(ctx_, def), 2);
  EXPECT_EQ(static_cast<const void*>(ot_get_arraydef_bounds(ctx_, def)), &words[1]);
  EXPECT_EQ(ot_get_arraydef_varinfo(ctx_, def), ot_get_arraydef_bounds(ctx_, def));
  const struct {
    uint16_t d;
    int32_t lower, upper;
  } cases[] = {{1, 1, 10}, {2, -5, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(ot_get_arraydef_lower_bound(ctx_, def, c.d), c.lower);
    EXPECT_EQ(ot_get_arraydef_upper_bound(ctx_, def, c.d), c.upper);
  }
  words[0] = 0x3FFF | 0x4000;
  EXPECT_EQ(ot_get_arraydef_no_dims(ctx_, def), 0x3FFF);
  EXPECT_EQ(ot_get_arraydef_style(ctx_, def), 1);
}

}  // namespace
