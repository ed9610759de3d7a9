// Arrays: index calculation, bounds texts, checked extents, growth of item
// stores, arrays made from definitions and stored as constants.
#include <string.h>

#include <string>
#include <vector>

#include "ob_section_test.h"
#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"

namespace {

// Follows arrays from definition words to live descriptors, into a group's constant pool and back.
// The fixture opens a group for writing, whose pool receives the stored arrays, and its helpers
// build definitions, heap texts and a byte search of that pool. Index, bounds text and item count
// checks run on tables of cases, while the later tests look at ownership: each array, copy or
// restored constant must hold item data of its own.
class ArraysTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    group_ = ob_new_group(ctx_, lib_.c_str(), "arrays.grp", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    ASSERT_NE(group_, nullptr);
    ASSERT_NE(ctx_->lvalue_subpool, nullptr);
  }
  // A definition of the given kind and bounds.
  std::vector<uint16_t> definition(uint16_t kind, std::vector<int32_t> bounds, uint16_t flags = 0x0C00) {
    // Two head words, then two 16-bit words for each 32-bit bound: {1, 3, 1, 4} takes 2 + 4 * 2 =
    // 10 words and describes 4 / 2 = 2 dimensions.
    std::vector<uint16_t> def(2 + bounds.size() * 2, 0);
    // ob_set_arraydef leaves this word alone, so the item flags are put in separately.
    def[1] = flags;
    ob_set_arraydef(ctx_, def.data(), (uint16_t)(bounds.size() / 2), kind, bounds.data());
    return def;
  }
  uint32_t heap_text(const char* text) {
    // The text must be a pool block of its own, because the array that receives it frees its item
    // values; a string literal would not do.
    char* p = (char*)kvstg_alc(pool_, (DWORD)strlen(text) + 1, ctx_->lvalue_subpool);
    strcpy(p, text);
    return (uint32_t)(uintptr_t)p;
  }
  static const char* text_of(const OT_DATA_NODE& item) { return (const char*)(uintptr_t)item.value; }
  // True when some aligned or unaligned 32-bit word of the pool equals the address.
  bool pool_holds_word(uint32_t word) {
    OB_CONPOOL* pool = group_->conpool;
    // Adding on the left keeps the test right for a pool of fewer than four bytes, where a
    // subtraction would wrap.
    for (uint32_t i = 0; i + 4 <= pool->data_used; i++)
      if (!memcmp(pool->data + i, &word, 4)) return true;
    return false;
  }
  OB_GROUP* group_ = nullptr;
};

// The last case has a negative lower bound: (-2 - -2) * 1 + (11 - 10) * 5 = 5, the stride being
// the extent of -2..2.
TEST_F(ArraysTest, LinearIndexVariesTheFirstSubscriptFastest) {
  const struct {
    std::vector<OB_ARRAY_DIM> bounds;
    std::vector<int32_t> subscripts;
    int32_t index;
  } cases[] = {
      {{{1, 3}, {1, 4}}, {2, 3}, 7},  {{{1, 3}, {1, 4}}, {1, 1}, 0}, {{{1, 3}, {1, 4}}, {3, 4}, 11},
      {{{0, 5}}, {5}, 5},             {{{-2, 2}, {10, 11}}, {-2, 11}, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ob_array_calc_index(ctx_, (uint16_t)c.bounds.size(), c.bounds.data(), c.subscripts.data()), c.index);
    std::vector<int32_t> b;
    for (const auto& d : c.bounds) b.insert(b.end(), {d.lower, d.upper});
    // The temporary definition is gone after this statement, so ob_array_linear_index below has to
    // work from the bounds held in the array itself.
    OB_NARRAY* a = ob_init_array(ctx_, definition(1, b).data(), group_, OT_LONG, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ob_array_linear_index(ctx_, a, c.subscripts.data()), c.index);
    ob_narray_free(ctx_, a);
  }
}

// The unbounded flag wins over any bounds: 1..10 gives [10] without it and [] with it.
TEST_F(ArraysTest, BoundsTexts) {
  const struct {
    std::vector<OB_ARRAY_DIM> bounds;
    int unbounded;
    const char* text;
  } cases[] = {{{{1, 10}}, 0, "[10]"},         {{{0, 5}, {1, 3}}, 0, "[0 TO 5, 3]"}, {{}, 1, "[]"},
               {{{-3, 4}}, 0, "[-3 TO 4]"},    {{{1, 2}, {1, 3}}, 0, "[2, 3]"},       {{{1, 10}}, 1, "[]"}};
  for (const auto& c : cases) {
    char* text = ob_array_bounds_string(ctx_, (uint16_t)c.bounds.size(), c.bounds.data(), c.unbounded);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text);
    // The text is a pool block that belongs to the caller.
    kvstg_fee(pool_, text);
  }
}

// The refused cases differ in cause: 65536 * 65536 is 2^32, INT32_MIN..INT32_MAX is a single
// extent of 2^32, 5..4 has extent 0, and 1000^4 passes the limit only at its fourth factor. No
// dimensions at all is valid and counts as 1.
TEST_F(ArraysTest, ItemCountsAreCheckedBeforeAnythingIsAllocated) {
  const struct {
    uint16_t kind;
    std::vector<int32_t> bounds;
    uint32_t len;
  } cases[] = {{1, {1, 3, 1, 4}, 12},
               {0, {1, 3}, 0},
               {1, {}, 1},
               {1, {1, 65536, 1, 65536}, OB_ARRAY_LEN_INVALID},
               {1, {INT32_MIN, INT32_MAX}, OB_ARRAY_LEN_INVALID},
               {1, {5, 4}, OB_ARRAY_LEN_INVALID},
               {1, {1, 1000, 1, 1000, 1, 1000, 1, 1000}, OB_ARRAY_LEN_INVALID}};
  for (const auto& c : cases) {
    std::vector<uint16_t> def = definition(c.kind, c.bounds);
    EXPECT_EQ(ob_get_array_len(ctx_, def.data()), c.len);
    OB_NARRAY* a = ob_init_array(ctx_, def.data(), group_, OT_LONG, 1);
    EXPECT_EQ(a == nullptr, c.len == OB_ARRAY_LEN_INVALID);
    // An unbounded definition reports length 0 and still yields an array, so the item count is
    // compared for bounded ones only.
    if (a && c.kind) {
      EXPECT_EQ(a->item_count, c.len);
    }
    // For the refused cases this call receives null.
    ob_narray_free(ctx_, a);
  }
  // 2^29 items of 8 bytes pass 32 bits of block size: refused, never wrapped.
  std::vector<uint16_t> big = definition(1, {1, 1 << 29});
  // The count 2^29 itself passes array_extent_product, so the refusal comes from
  // ob_narray_create_static.
  EXPECT_EQ(ob_init_array(ctx_, big.data(), group_, OT_LONG, 1), nullptr);
}

TEST_F(ArraysTest, ItemStoresGrowInBlocksThatNeverMove) {
  OB_DYNARRAY* s = ob_dynarray_create(ctx_, ctx_->lvalue_subpool, 4, 10, nullptr, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->usedSize, 0u);
  // Index 20 is zero-based and the last argument asks for growth: 21 items are then in use, and at
  // ten to a block they take three blocks.
  void* item20 = ob_dynarray_index(ctx_, s, 20, 1);
  ASSERT_NE(item20, nullptr);
  EXPECT_EQ(s->usedSize, 21u);
  EXPECT_EQ(s->numBlocks, 3u);
  EXPECT_EQ(ob_dynarray_index(ctx_, s, 20, 0), item20);
  // Without growth, the first index past the used size gives null even though the third block has
  // room for it.
  EXPECT_EQ(ob_dynarray_index(ctx_, s, 21, 0), nullptr);
  // A used size of UINT32_MAX + 1 would wrap to 0, so this index must fail even with growth
  // allowed.
  EXPECT_EQ(ob_dynarray_index(ctx_, s, UINT32_MAX, 1), nullptr);
  // Each item gets a value tied to its index, such as 141 for item 20, so a misplaced item shows
  // up when the values are read back.
  for (uint32_t i = 0; i < 6756; i++) {
    uint32_t* p = (uint32_t*)ob_dynarray_index(ctx_, s, i, 1);
    ASSERT_NE(p, nullptr);
    *p = i * 7 + 1;
  }
  // Thousands of items later the address is the same, so callers may keep item pointers while the
  // store grows.
  EXPECT_EQ(ob_dynarray_index(ctx_, s, 20, 0), item20);
  EXPECT_EQ(ob_dynarray_index(ctx_, s, 8756, 0), nullptr);
  OB_DYNARRAY* copy = ob_dynarray_create(ctx_, ctx_->lvalue_subpool, 4, 10, nullptr, nullptr);
  ASSERT_EQ(ob_dynarray_copy(ctx_, copy, s), 1);
  EXPECT_EQ(copy->usedSize, 6756u);
  for (uint32_t i = 0; i < 6756; i++) {
    ASSERT_EQ(*(uint32_t*)ob_dynarray_index(ctx_, s, i, 0), i * 7 + 1) << i;
    // Compared item by item beside the source, as the copy has blocks of its own and is freed
    // separately.
    ASSERT_EQ(*(uint32_t*)ob_dynarray_index(ctx_, copy, i, 0), i * 7 + 1) << i;
  }
  ob_dynarray_free(ctx_, copy);
  ob_dynarray_free(ctx_, s);
}

TEST_F(ArraysTest, ArraysFromDefinitionsGiveEachItemItsOwnData) {
  std::vector<uint16_t> def = definition(1, {0, 2, 1, 2});
  OB_NARRAY* a = ob_init_array(ctx_, def.data(), group_, OT_STRING, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, OB_NARRAY_BOUNDED);
  EXPECT_EQ(a->item_count, 6u);
  // OT_STRING is not a class type, so the low half holds 0xFFFF and not the group's id.
  EXPECT_EQ(a->item_type, ((uint32_t)OT_STRING << 16) | 0xFFFFu);
  OT_DATA_NODE* items = (OT_DATA_NODE*)a->items;
  for (uint32_t i = 0; i < 6; i++) {
    EXPECT_EQ(items[i].type, OT_STRING);
    EXPECT_EQ(items[i].flags, 0x0C00);
    ASSERT_NE(text_of(items[i]), nullptr);
    EXPECT_STREQ(text_of(items[i]), "");
    if (i) {
      // Equal empty texts at different addresses show that neighbouring items do not share a
      // block.
      EXPECT_NE(items[i].value, items[i - 1].value);
    }
  }
  ob_narray_free(ctx_, a);
  // Without initialise a bounded array has its shape and no items.
  a = ob_init_array(ctx_, def.data(), group_, OT_STRING, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->item_count, 0u);
  EXPECT_EQ(a->dim_count, 2);
  ob_narray_free(ctx_, a);

  // An unbounded array gives new items the array's flags and type.
  std::vector<uint16_t> open = definition(0, {}, 0x0D00);
  a = ob_init_array(ctx_, open.data(), group_, OB_APPL_CLASS_ID(3), 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, OB_NARRAY_UNBOUNDED);
  // A class type is tied to its group, so here the low half does carry the group id.
  EXPECT_EQ(a->item_type, ((uint32_t)OB_APPL_CLASS_ID(3) << 16) | group_->group_id);
  // Asking for index 4 creates items 0 to 4 in one step, and the callback has to run on all five,
  // not just on the one returned.
  OT_DATA_NODE* item = (OT_DATA_NODE*)ob_dynarray_index(ctx_, (OB_DYNARRAY*)a->items, 4, 1);
  ASSERT_NE(item, nullptr);
  for (uint32_t i = 0; i <= 4; i++) {
    OT_DATA_NODE* it = (OT_DATA_NODE*)ob_dynarray_index(ctx_, (OB_DYNARRAY*)a->items, i, 0);
    EXPECT_EQ(it->type, OB_APPL_CLASS_ID(3));
    EXPECT_EQ(it->flags, 0x0C00);  // the in-use bit is cleared
  }
  ob_narray_free(ctx_, a);
}

// The two shapes take different paths: the bounded array is copied from one block of items, the
// unbounded one goes item by item through its store and is saved with the single dimension 1..4.
TEST_F(ArraysTest, StoredArraysHoldNoAddressAndComeBackAsLiveArrays) {
  const char* texts[] = {"a", "bb", "ccc", "dddd"};
  for (bool unbounded : {false, true}) {
    SCOPED_TRACE(unbounded ? "unbounded" : "bounded");
    std::vector<uint16_t> def = unbounded ? definition(0, {}) : definition(1, {1, 2, 1, 2});
    OB_NARRAY* a = ob_init_array(ctx_, def.data(), group_, OT_STRING, unbounded ? 0 : 1);
    ASSERT_NE(a, nullptr);
    // Kept as plain numbers, since the blocks behind them are freed when the array is stored; they
    // serve only for the search of the pool.
    std::vector<uint32_t> addresses = {(uint32_t)(uintptr_t)a, (uint32_t)(uintptr_t)a->items};
    for (uint32_t i = 0; i < 4; i++) {
      OT_DATA_NODE* it = unbounded ? (OT_DATA_NODE*)ob_dynarray_index(ctx_, (OB_DYNARRAY*)a->items, i, 1)
                                   : (OT_DATA_NODE*)a->items + i;
      // Releases the initial value before the item is overwritten; otherwise the block of a
      // bounded item would be lost.
      ot_free_val_ptr(ctx_, it);  // unbounded items start empty, bounded ones hold ""
      it->type = OT_STRING;
      it->flags = 0x0C00;
      it->value = heap_text(texts[i]);
      addresses.push_back(it->value);
    }
    // 0x2C00 combines the array flag with heap style. With either one absent, ob_store_array_const
    // would return 1 without storing anything, which the style check below would reveal.
    OT_DATA_NODE item = {(uint32_t)(uintptr_t)a, 0x2C00, OT_STRING};
    // On success this also frees the array and its texts, so a must not be used afterwards; item
    // now holds an offset.
    ASSERT_EQ(ob_store_array_const(ctx_, group_, &item), 1);
    EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_CONST);
    EXPECT_NE(item.value & OB_CONST_GROUP_BIT, 0u);
    for (uint32_t word : addresses) EXPECT_FALSE(pool_holds_word(word)) << std::hex << word;
    uint32_t available = 0;
    const OB_NARRAY* stored = (const OB_NARRAY*)ob_const_span(ctx_, group_->group_id, item.value, &available);
    ASSERT_NE(stored, nullptr);
    // The least size for both shapes: a 32-byte header, one dimension of 8 bytes and four items of
    // 8. The bounded array has a second dimension and needs 80.
    ASSERT_GE(available, 32u + 8 + 32);
    // The image starts zeroed and the three pointer fields are never copied into it, so they read
    // back as null.
    EXPECT_EQ(stored->callback, nullptr);
    EXPECT_EQ(stored->items, nullptr);
    EXPECT_EQ(stored->extra, nullptr);
    EXPECT_EQ(stored->kind, unbounded ? OB_NARRAY_UNBOUNDED : OB_NARRAY_BOUNDED);
    EXPECT_EQ(stored->item_count, 4u);

    ASSERT_EQ(ob_init_array_from_def(ctx_, &item, group_->group_id), 1);
    EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP);
    OB_NARRAY* live = (OB_NARRAY*)(uintptr_t)item.value;
    EXPECT_EQ(live->kind, unbounded ? OB_NARRAY_UNBOUNDED : OB_NARRAY_BOUNDED);
    OB_CONPOOL* pool = group_->conpool;
    for (uint32_t i = 0; i < 4; i++) {
      OT_DATA_NODE* it = unbounded ? (OT_DATA_NODE*)ob_dynarray_index(ctx_, (OB_DYNARRAY*)live->items, i, 0)
                                   : (OT_DATA_NODE*)live->items + i;
      ASSERT_NE(it, nullptr);
      EXPECT_EQ(OT_STYLE(it->flags), OT_STYLE_HEAP);
      EXPECT_STREQ(text_of(*it), texts[i]);
      uint8_t* p = (uint8_t*)text_of(*it);
      // The text must lie outside the pool's bytes, as the live array will free it as a heap
      // block.
      EXPECT_FALSE(p >= pool->data && p < pool->data + pool->data_used) << "own copy, not the constant";
    }
    if (unbounded) {
      EXPECT_EQ(((OB_DYNARRAY*)live->items)->usedSize, 4u);
    }
  }
}

TEST_F(ArraysTest, AStoredShapeWithoutItemsGetsItemsFromItsBounds) {
  std::vector<uint16_t> def = definition(1, {0, 2, 1, 3});
  // With 0 for initialise the array has bounds but no items, so the stored block has an item count
  // of 0.
  OB_NARRAY* a = ob_init_array(ctx_, def.data(), group_, OT_LONG, 0);
  ASSERT_NE(a, nullptr);
  OT_DATA_NODE item = {(uint32_t)(uintptr_t)a, 0x2C00, OT_LONG};
  ASSERT_EQ(ob_store_array_const(ctx_, group_, &item), 1);
  ASSERT_EQ(ob_init_array_from_def(ctx_, &item, group_->group_id), 1);
  OB_NARRAY* live = (OB_NARRAY*)(uintptr_t)item.value;
  // The extents of 0..2 and 1..3 multiply to 9.
  EXPECT_EQ(live->item_count, 9u);
  EXPECT_EQ(live->callback, ob_array_item_init_callback);
  for (uint32_t i = 0; i < 9; i++) EXPECT_EQ(((OT_DATA_NODE*)live->items)[i].type, OT_LONG);
  // The image item of an instance gets an array of its own.
  OT_DATA_NODE copy = item;
  ASSERT_EQ(ob_array_make_private(ctx_, &copy), 1);
  EXPECT_NE(copy.value, item.value);
  EXPECT_EQ(((OB_NARRAY*)(uintptr_t)copy.value)->item_count, 9u);
}

TEST_F(ArraysTest, APrivateCopyHoldsItsOwnItemData) {
  std::vector<uint16_t> def = definition(1, {1, 3});
  OB_NARRAY* a = ob_init_array(ctx_, def.data(), group_, OT_STRING, 1);
  ASSERT_NE(a, nullptr);
  OT_DATA_NODE item = {(uint32_t)(uintptr_t)a, 0x2C00, OT_STRING};
  OT_DATA_NODE copy = item;
  ASSERT_EQ(ob_array_make_private(ctx_, &copy), 1);
  OB_NARRAY* b = (OB_NARRAY*)(uintptr_t)copy.value;
  ASSERT_NE(b, a);
  for (uint32_t i = 0; i < 3; i++) {
    // The values are addresses here: they must differ while the texts stay equal, so that freeing
    // one array leaves the other usable.
    EXPECT_NE(((OT_DATA_NODE*)b->items)[i].value, ((OT_DATA_NODE*)a->items)[i].value);
    EXPECT_STREQ(text_of(((OT_DATA_NODE*)b->items)[i]), "");
  }
  // Heap style without the array flag is refused before the value is looked at.
  OT_DATA_NODE not_array = {0, 0x0C00, OT_STRING};
  EXPECT_EQ(ob_array_make_private(ctx_, &not_array), 0);
}

TEST_F(ArraysTest, ArrayFieldsOfInstanceImagesHoldLiveArraysOrStoredOnes) {
  int status = 0;
  uint16_t cls = ob_type_declare(ctx_, group_, "n_holder", OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0,
                                 &status);
  ASSERT_NE(cls, OB_NO_CLASS);
  std::vector<uint16_t> def = definition(1, {1, 3});
  int inherited = 0;
  ASSERT_NE(ob_type_field_decl(ctx_, group_, cls, "values", OB_FIELD_ADD_FLAGS | OT_FLAG_ARRAY, 0, OT_STRING,
                               def.data(), &inherited, &status),
            OB_NO_INDEX);
  // The lookup takes the address of a group pointer, so it is given a local copy and group_ stays
  // as it was.
  OB_GROUP* g = group_;
  OB_CLASS_DEF* d = ob_get_class_entry(ctx_, &g, cls);
  ASSERT_NE(d, nullptr);
  for (int mode : {OB_MODE_DEVELOPMENT, OB_MODE_GROUPKIND1}) {
    SCOPED_TRACE(mode);
    int saved = ctx_->run_mode;
    // The mode decides whether the image ends up with a live array or a stored one; it is set back
    // right after the build, so the checks run in the usual mode.
    ctx_->run_mode = mode;
    ASSERT_EQ(ob_build_instance_image(ctx_, group_, cls), 0);
    ctx_->run_mode = saved;
    ASSERT_NE(d->image, nullptr);
    // The field just declared is the last one of the class. The node is copied out, so turning its
    // constant into a live array below does not alter the image.
    OT_DATA_NODE item = d->image[d->header->fields - 1];
    ASSERT_NE(item.flags & OT_FLAG_ARRAY, 0);
    if (mode == OB_MODE_GROUPKIND1) {
      // Stored for the group: an offset, then a live array made from it.
      ASSERT_EQ(OT_STYLE(item.flags), OT_STYLE_CONST);
      ASSERT_EQ(ob_init_array_from_def(ctx_, &item, group_->group_id), 1);
    }
    ASSERT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP);
    OB_NARRAY* a = (OB_NARRAY*)(uintptr_t)item.value;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->item_count, 3u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(((OT_DATA_NODE*)a->items)[i].type, OT_STRING);
  }
}

}  // namespace
