// Array items by one-based index, and character arrays turned into strings.
#include <string.h>

#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "ob_section_test.h"
#include "core/api/otvalue.h"

namespace {

// Checks one-based item access and the conversion of character arrays to strings on both array
// shapes. The fixture builds the arrays through ob_array_item itself, so filling an unbounded one
// also exercises its growth. Counts of pool blocks taken before and after each case show whether
// the arrays and strings were released.
class ArrayItems : public SessionTest {
 protected:
  DWORD blocks() {
    KVSTG_STAT st{};
    kvstg_stat(ctx_->pool, &st);
    return st.blocks_in_use;
  }
  // A character array (bounded or unbounded) holding the characters.
  OB_NARRAY* chars(bool bounded, const std::vector<uint16_t>& cs) {
    OB_NARRAY* a = nullptr;
    if (bounded) {
      // An empty list gives the bounds 1..0 and an item count of 0, which the empty string case
      // relies on.
      const OB_ARRAY_DIM dim{1, static_cast<int32_t>(cs.size())};
      a = ob_narray_create_static(ctx_, ctx_->lvalue_subpool,
                                  static_cast<uint32_t>(cs.size()), OT_CHARACTER, sizeof(OT_DATA_NODE), 1, &dim, 0,
                                  0, 0, nullptr);
    } else {
      a = ob_narray_create_dynamic(ctx_, ctx_->lvalue_subpool, OT_CHARACTER,
                                   sizeof(OT_DATA_NODE), 0, 0, 0, nullptr);
    }
    for (uint32_t i = 0; i < cs.size(); ++i) {
      // A bounded array already has this item; an unbounded one starts empty and grows by one item
      // on each pass.
      OT_DATA_NODE* item = ob_array_item(ctx_, a, i + 1);
      *item = OT_DATA_NODE{cs[i], 0, OT_CHARACTER};
    }
    return a;
  }
};

TEST_F(ArrayItems, ItemsByOneBasedIndexInBothShapes) {
  DWORD before = blocks();
  for (bool bounded : {true, false}) {
    OB_NARRAY* a = chars(bounded, {'a', 'b', 'c'});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ob_array_item(ctx_, a, 0), nullptr) << bounded;
    for (uint32_t i = 1; i <= 3; ++i) {
      // Both calls have to return the same address, not just equal values: item 1 is index 0.
      EXPECT_EQ(ob_array_item(ctx_, a, i), ot_array_index(ctx_, a, i - 1));
      EXPECT_EQ(ob_array_item(ctx_, a, i)->value, static_cast<uint32_t>('a' + i - 1));
    }
    if (bounded) {
      EXPECT_EQ(ob_array_item(ctx_, a, 4), nullptr);
      // Item 3 starts two nodes after the first, so the distance in bytes is twice the node size.
      EXPECT_EQ(static_cast<uint8_t*>(static_cast<void*>(ob_array_item(ctx_, a, 3))) -
                    static_cast<uint8_t*>(a->items),
                2 * static_cast<ptrdiff_t>(sizeof(OT_DATA_NODE)));
    } else {
      ASSERT_NE(ob_array_item(ctx_, a, 7), nullptr);  // grows to reach it
      EXPECT_EQ(static_cast<OB_DYNARRAY*>(a->items)->usedSize, 7u);
    }
    ob_narray_free(ctx_, a);
  }
  EXPECT_EQ(blocks(), before);
}

TEST_F(ArrayItems, CharacterArrayBecomesString) {
  const struct {
    bool bounded;
    std::vector<uint16_t> chars;
    const char* text;
  } cases[] = {
      {true, {'a', 'b', 'c'}, "abc"},
      {false, {'x', 'y'}, "xy"},
      {true, {}, ""},
      {false, {'a', 0, 'b'}, "a"},            // a zero character ends the text
      {true, {0x82, 0xA0, 'z'}, "\x82\xA0z"},  // one byte per element
      {true, {0x161, 'b'}, "ab"},             // the element's low byte
  };
  DWORD before = blocks();
  for (const auto& c : cases) {
    OB_NARRAY* a = chars(c.bounded, c.chars);
    ASSERT_NE(a, nullptr);
    OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)),
                      static_cast<uint16_t>(OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP)), OT_CHARACTER};
    ASSERT_EQ(ob_convert_chararray_to_string(ctx_, &item), 1) << c.text;
    // Heap style with the in-use bit; the array flag must be gone, or the string would later be
    // handled as an array descriptor.
    EXPECT_EQ(+item.flags, 0x0D00u);
    EXPECT_EQ(+item.type, static_cast<uint16_t>(OT_STRING));
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(item.value)), c.text);
    // Frees the string. The block count returns to its starting value only if the conversion has
    // already freed the array.
    ot_free_out_node(ctx_, &item);  // the array went with the conversion
    EXPECT_EQ(blocks(), before) << c.text;
  }
}

// Each case misses one condition of the conversion: the first two lack the array flag, the third
// is an array whose type is not OT_CHARACTER.
TEST_F(ArrayItems, OtherItemsAreLeftAlone) {
  OB_NARRAY* a = chars(true, {'a'});
  const OT_DATA_NODE cases[] = {
      {7, OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING},                                      // a string
      {'a', 0, OT_CHARACTER},                                                               // one character
      {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)), OT_FLAG_ARRAY, OT_LONG},      // a long array
  };
  for (const OT_DATA_NODE& c : cases) {
    OT_DATA_NODE item = c;
    EXPECT_EQ(ob_convert_chararray_to_string(ctx_, &item), 0);
    // The whole node is compared, so a refused item must keep its value, flags and type. The array
    // is therefore still live and is freed once, after the loop.
    EXPECT_EQ(memcmp(&item, &c, sizeof item), 0);
  }
  ob_narray_free(ctx_, a);
}

}  // namespace
