// Default data of variables, private copies of constants, and shallow
// copies made independent.
#include <vector>

#include "core/api/obnarray.h"
#include "shdec.h"
#include "shdt.h"
#include "values_fixture.h"

namespace {

using ValueInitData = ValuesTest;

// Checks the default data of items, private copies of pool constants and the duplication of
// shallow copies. Each test runs one of these functions on a hand-built item, looks at the bytes
// behind the new value word and frees what was made. Comparing blocks_in_use() with a count taken
// earlier then shows that nothing leaked and that untouched items caused no allocation.
TEST_F(ValueInitData, ByPointerTypesGetTheirZeroValue) {
  const SH_TIME base{0, 0, 0, 1, 0, 0, 0, 0};  // 1900-01-01 00:00:00
  const struct {
    uint16_t type;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {OT_DOUBLE, std::vector<uint8_t>(8, 0)},
      {OT_STRING, {0}},
      {OT_BLOB, {0, 0, 0, 0}},
      {OT_DATE, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&base), reinterpret_cast<const uint8_t*>(&base) + 12)},
      {OT_DATETIME, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&base), reinterpret_cast<const uint8_t*>(&base) + 12)},
  };
  const uint32_t start = blocks_in_use();
  for (const auto& c : cases) {
    OT_DATA_NODE item{0, 0x0C00, c.type};
    ot_init_default_data(ctx_, &item, group_, 0);
    ASSERT_NE(item.value, 0u) << c.type;
    const uint8_t* data = static_cast<const uint8_t*>(address(item.value));
    EXPECT_EQ(std::vector<uint8_t>(data, data + c.bytes.size()), c.bytes) << c.type;
    ot_free_val_ptr(ctx_, &item);
  }
  // The decimal is tested apart from the table and judged by its converted value, not its bytes.
  // Its flags 0x0C3E are heap style plus the five bits that mean no decimal places are set.
  OT_DATA_NODE dec{0, 0x0C3E, OT_DECIMAL};
  ot_init_default_data(ctx_, &dec, group_, 0);
  ASSERT_NE(dec.value, 0u);
  // Starting at 1 makes a conversion that writes nothing fail the check.
  double back = 1;
  ConvDecToDouble(&back, static_cast<const SH_DEC*>(address(dec.value)));
  EXPECT_EQ(back, 0.0);
  ot_free_val_ptr(ctx_, &dec);
  EXPECT_EQ(blocks_in_use(), start);
}

TEST_F(ValueInitData, ItemsWithDataOrHeldInlineAreLeftAlone) {
  void* owned = heap_copy("kept", 5);
  const OT_DATA_NODE cases[] = {
      {word(owned), 0x0C00, OT_STRING},  // already has data
      {7, 0x1C00, OT_LONG},              // inline
      {0, 0x0400, OT_INTEGER},
      {0, 0x0C00, 0x8001},               // object reference, not autoinstantiated
  };
  const uint32_t before = blocks_in_use();
  for (const auto& c : cases) {
    OT_DATA_NODE item = c;
    ot_init_default_data(ctx_, &item, group_, 0);
    EXPECT_EQ(item.value, c.value);
    EXPECT_EQ(item.flags, c.flags);
  }
  EXPECT_EQ(blocks_in_use(), before);
  // The item never took over this block from the test, so the test frees it after the count is
  // compared.
  kvstg_fee(pool_, owned);
}

TEST_F(ValueInitData, DeclaredBlobGetsZeroBytesOfItsLength) {
  const uint32_t before = blocks_in_use();
  // With style 7 the value word 6 is the blob's declared length, not an address.
  OT_DATA_NODE item{6, 0x1C00, OT_BLOB};
  ot_init_default_data(ctx_, &item, group_, 0);
  EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP);
  const uint8_t* blob = static_cast<const uint8_t*>(address(item.value));
  ASSERT_NE(blob, nullptr);
  // The length 6 as a little-endian 32-bit word, then six zero bytes, makes 10; the data size of
  // 11 counts the one byte that follows them.
  EXPECT_EQ(std::vector<uint8_t>(blob, blob + 10), (std::vector<uint8_t>{6, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ot_value_data_size(ctx_, &item, group_), 11u);
  ot_free_val_ptr(ctx_, &item);
  EXPECT_EQ(blocks_in_use(), before);
}

TEST_F(ValueInitData, PrivateValuesCopyConstantsOrGetDefaults) {
  // The size 7 covers the six letters and the terminator. The constant is added before the blocks
  // are counted, so what the pool needs for it does not disturb the comparison.
  const uint32_t text = ob_add_const_data(ctx_, group_->conpool, "pooled", OB_CONST_TEXT, 0, 7);
  const uint32_t before = blocks_in_use();
  OT_DATA_NODE constant{text, 0x1100, OT_STRING};
  ot_make_value_private(ctx_, &constant, group_);
  // Only the style changes, from 4 (0x1000) to 3 (0x0C00); the bit 0x0100 survives the copy.
  EXPECT_EQ(constant.flags, 0x0D00);
  EXPECT_STREQ(static_cast<const char*>(address(constant.value)), "pooled");
  EXPECT_NE(address(constant.value), static_cast<void*>(OB_CONST_ADDR(group_->conpool, text)));
  OT_DATA_NODE empty{0, 0x0C00, OT_STRING};
  ot_make_value_private(ctx_, &empty, group_);
  EXPECT_STREQ(static_cast<const char*>(address(empty.value)), "");
  // An inline number has nothing to copy or allocate, so it comes back unchanged and needs no
  // freeing below.
  OT_DATA_NODE number{5, 0x1C00, OT_LONG};
  ot_make_value_private(ctx_, &number, group_);
  EXPECT_EQ(number.value, 5u);
  ot_free_val_ptr(ctx_, &constant);
  ot_free_val_ptr(ctx_, &empty);
  EXPECT_EQ(blocks_in_use(), before);
}

TEST_F(ValueInitData, CursorConstantsAreFollowedIntoTheGroupTheyReferTo) {
  std::vector<uint8_t> record(56, 0x33);
  const uint32_t declared = ob_add_const_data(ctx_, other_->conpool, record.data(), OB_CONST_REC56, 1, 56);
  // The referring constant holds no record, only the other group's id and the handle of the record
  // in that group's pool. The copy must follow it there, although the caller passes group_.
  const OT_CONST_DECLREF ref{other_->group_id, declared};
  const uint32_t referring = ob_add_const_data(ctx_, group_->conpool, &ref, OB_CONST_REC56, 1, sizeof ref);
  const uint32_t before = blocks_in_use();
  const struct {
    const char* what;
    OB_GROUP* group;
    OT_DATA_NODE item;
  } cases[] = {
      {"own declaration", other_, {declared, 0x1000, OT_CURSOR}},
      {"reference to another group", group_, {referring, 0x1002, OT_DBPROC}},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE item = c.item;
    const uint32_t value = ot_copy_const_to_heap(ctx_, c.group, &item);
    ASSERT_NE(value, 0u) << c.what;
    EXPECT_EQ(item.value, value) << c.what;
    EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP) << c.what;
    const uint8_t* block = static_cast<const uint8_t*>(address(value));
    // The first 52 bytes match the record, while the last four are replaced by the id of the group
    // that declares it. Both cases therefore expect other_'s id, even the one that starts from
    // group_.
    EXPECT_EQ(std::vector<uint8_t>(block, block + 52), std::vector<uint8_t>(52, 0x33)) << c.what;
    uint32_t last = 0;
    memcpy(&last, block + 52, 4);
    EXPECT_EQ(last, other_->group_id) << c.what << ": the group the declaration was found in";
    ot_free_val_ptr(ctx_, &item);
  }
  OT_DATA_NODE heap{123, 0x1C00, OT_LONG};
  EXPECT_EQ(ot_copy_const_to_heap(ctx_, group_, &heap), 123u) << "other items answer their value word";
  EXPECT_EQ(blocks_in_use(), before);
}

TEST_F(ValueInitData, DuplicatesOwnTheirData) {
  const uint32_t text = ob_add_const_data(ctx_, group_->conpool, "const", OB_CONST_TEXT, 0, 6);
  void* owned = heap_copy("heap", 5);
  // The deep argument matters for heap data alone: with 0 the string stays shared, while the
  // constant is copied all the same. A NULL item is skipped even with deep set to 1, so its word
  // still points to the test's block.
  const struct {
    const char* what;
    OT_DATA_NODE item;
    int deep;
    bool copied;
    const char* text;
  } cases[] = {
      {"heap string, deep", {word(owned), 0x0C00, OT_STRING}, 1, true, "heap"},
      {"heap string, shallow", {word(owned), 0x0C00, OT_STRING}, 0, false, "heap"},
      {"constant string", {text, 0x1000, OT_STRING}, 0, true, "const"},
      {"NULL string", {word(owned), 0x0C01, OT_STRING}, 1, false, "heap"},
  };
  const uint32_t before = blocks_in_use();
  for (const auto& c : cases) {
    OT_DATA_NODE item = c.item;
    ot_dup_value_in_place(ctx_, group_, &item, c.deep, 0, 0);
    EXPECT_EQ(item.value != c.item.value, c.copied) << c.what;
    EXPECT_STREQ(static_cast<const char*>(ot_get_valptr(ctx_, &item)), c.text) << c.what;
    // Uncopied items still point to the shared block, which later cases use too, so freeing them
    // here would break those cases.
    if (c.copied) ot_free_val_ptr(ctx_, &item);
  }
  EXPECT_EQ(blocks_in_use(), before);

  // an array of strings: the copy's items have data of their own
  OB_ARRAY_DIM bounds{1, 2};
  OB_NARRAY* array = ot_array_create_bounded(ctx_, 2, OB_HNDL(OB_NO_GROUP, OT_STRING), 0x0C00, 1, &bounds);
  ASSERT_NE(array, nullptr);
  ot_array_index(ctx_, array, 0)->value = word(heap_copy("one", 4));
  ot_array_index(ctx_, array, 1)->value = word(heap_copy("two", 4));
  OT_DATA_NODE original{word(array), 0x2C00, OT_STRING};
  // Both items now name the same array; freeing both without the duplication would release it
  // twice.
  OT_DATA_NODE copy = original;
  // Although deep is 0 here, the array's strings are duplicated, because the array branch passes 1
  // for its items.
  ot_dup_value_in_place(ctx_, group_, &copy, 0, 0, 0);
  ASSERT_NE(copy.value, original.value);
  OB_NARRAY* copied = static_cast<OB_NARRAY*>(address(copy.value));
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_NE(ot_array_index(ctx_, copied, i)->value, ot_array_index(ctx_, array, i)->value);
    EXPECT_STREQ(static_cast<const char*>(address(ot_array_index(ctx_, copied, i)->value)), i ? "two" : "one");
  }
  // Each array is freed along with its own strings, so the count returns to its start only if the
  // two share no block and none is left behind.
  ot_free_out_node(ctx_, &copy);
  ot_free_out_node(ctx_, &original);
  EXPECT_EQ(blocks_in_use(), before);
  kvstg_fee(pool_, owned);
}

}  // namespace
