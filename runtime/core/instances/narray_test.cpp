// Array value descriptors: layout of bounded arrays, item callbacks,
// unbounded arrays with their stores, and duplicates.
#include <string.h>

#include <vector>

#include "ob_section_test.h"
#include "core/api/obfield.h"
#include "core/api/obnarray.h"

namespace {

// Records the item callbacks; answers 0 at the call numbered stop_at.
struct CallLog {
  // Item addresses in the order of the calls, so that a test can check both order and position.
  std::vector<void*> items;
  // Counted from 1. The value 0 matches no call, because the list already has an entry when the
  // two are compared.
  size_t stop_at = 0;
};
// The item callback has no parameter for test data, so it finds the running test's log here.
CallLog* g_log = nullptr;

// The item is recorded before the comparison: with stop_at 3 the third call is logged too and is
// the one that answers 0.
int OBAPI log_item(obThis*, OB_NARRAY*, void* item) {
  g_log->items.push_back(item);
  return g_log->items.size() == g_log->stop_at ? 0 : 1;
}

// Gives each test a sub-pool for its arrays and a log that log_item writes to.
class NarrayTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    sub_ = kvstg_new_pool(pool_);
    g_log = &log_;
  }
  // The sub-pool is given back before the base class tears down, while pool_ can still be used.
  void TearDown() override {
    g_log = nullptr;
    kvstg_free_pool(pool_, sub_);
    SessionTest::TearDown();
  }
  KVSTG_SUBPOOL* sub_ = nullptr;
  CallLog log_;
};

TEST_F(NarrayTest, ABoundedArrayIsOneBlockOfDescriptorBoundsItemsAndExtraWords) {
  // These bounds serve all the cases; a case with fewer dimensions uses only the first ones. The
  // item count is passed separately and is not derived from them.
  const OB_ARRAY_DIM two[] = {{1, 3}, {0, 4}};
  const struct {
    const char* name;
    uint32_t count;
    uint16_t size, dims;
    int extra;
  } cases[] = {{"two dimensions", 15, 8, 2, 0}, {"with extra words", 15, 8, 2, 1}, {"no items", 0, 8, 1, 1},
               {"small items", 3, 2, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OB_NARRAY* a = ob_narray_create_static(ctx_, sub_, c.count, 0xFFFF0006u, c.size, c.dims, two, 0x0400, c.extra,
                                           1, nullptr);
    ASSERT_NE(a, nullptr);
    uint8_t* base = (uint8_t*)a;
    EXPECT_EQ(a->kind, OB_NARRAY_BOUNDED);
    EXPECT_EQ(a->item_count, c.count);
    EXPECT_EQ(a->item_size, c.size);
    EXPECT_EQ(a->dim_count, c.dims);
    EXPECT_EQ(a->item_type, 0xFFFF0006u);
    EXPECT_EQ(a->item_flags, 0x0400);
    EXPECT_EQ(a->items_owned, 1);
    EXPECT_EQ(a->reserved, 0);
    // The descriptor takes 32 bytes and each dimension 8. With two dimensions the items start at
    // 48, and the extra words of 15 items of 8 bytes at 48 + 120 = 168.
    EXPECT_EQ((uint8_t*)a->items, base + 32 + 8 * c.dims);
    EXPECT_EQ((uint8_t*)a->extra, c.extra ? base + 32 + 8 * c.dims + c.count * c.size : nullptr);
    EXPECT_EQ(memcmp(OB_NARRAY_DIMS(a), two, 8 * c.dims), 0);
    // For three items of 2 bytes with extra words the tail is 6 + 12 = 18 bytes, all expected to
    // be zero.
    size_t tail = c.count * c.size + (c.extra ? 4 * c.count : 0);
    EXPECT_EQ(std::vector<uint8_t>((uint8_t*)a->items, (uint8_t*)a->items + tail), std::vector<uint8_t>(tail, 0));
    // The pool may round a block up, so its size is only checked from below.
    EXPECT_GE(kvstg_sz(pool_, a), 32 + 8 * c.dims + tail);
    ob_narray_free(ctx_, a);
  }
}

TEST_F(NarrayTest, TheElementCountIsTheProductOfTheExtents) {
  const struct {
    std::vector<OB_ARRAY_DIM> dims;
    uint32_t count;
  } cases[] = {{{{1, 3}, {0, 4}}, 15}, {{}, 1}, {{{1, 10}}, 10}, {{{-2, 2}, {5, 5}, {1, 2}}, 10}};
  for (const auto& c : cases) {
    // The item count passed is 0, so a right answer can only come from the bounds.
    OB_NARRAY* a = ob_narray_create_static(ctx_, sub_, 0, 1, 8, (uint16_t)c.dims.size(), c.dims.data(), 0, 0, 0,
                                           nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ob_narray_element_count(ctx_, a), c.count);
    ob_narray_free(ctx_, a);
  }
}

// The description of an array value item: the bounds of every dimension
// upper first, an unbounded array from 1 to its element count (so an empty
// one from 1 to 0), nothing for an item that holds no array.
TEST_F(NarrayTest, TheArrayDescriptionGivesEachDimensionsBounds) {
  const OB_ARRAY_DIM dims[] = {{-2, 2}, {5, 7}};
  OB_NARRAY* bounded = ob_narray_create_static(ctx_, sub_, 15, 1, 8, 2, dims, 0, 0, 0, nullptr);
  OB_NARRAY* unbounded = ob_narray_create_dynamic(ctx_, sub_, 1, 8, 0, 0, 1, nullptr);
  ASSERT_TRUE(bounded && unbounded);
  // The value word of a data node has 32 bits, so the pointer is narrowed here and widened again
  // when it is read.
  auto item = [](OB_NARRAY* a, uint16_t flags) { return OT_DATA_NODE{(uint32_t)(uintptr_t)a, flags, OT_LONG}; };
  // Flattens a description into upper, lower pairs and frees it; an empty vector means that there
  // was no description.
  auto bounds = [&](const OT_DATA_NODE& v) {
    std::vector<int32_t> out;
    OB_ARRAY_INFO* info = ob_get_array_info(ctx_, &v);
    if (!info) return out;
    EXPECT_EQ(info->array, (OB_NARRAY*)(uintptr_t)v.value);
    for (uint32_t d = 0; d < info->dim_count; d++) out.insert(out.end(), {info->dims[d].upper, info->dims[d].lower});
    ob_free_memory(ctx_, info);
    return out;
  };
  EXPECT_EQ(bounds(item(bounded, OT_FLAG_ARRAY)), (std::vector<int32_t>{2, -2, 7, 5}));
  EXPECT_EQ(bounds(item(unbounded, OT_FLAG_ARRAY)), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(ob_narray_element_count(ctx_, unbounded), 0u);
  // Index 3 counts from zero, so reaching it grows the store to four elements and the described
  // bounds become 4 and 1.
  ASSERT_NE(ob_dynarray_index(ctx_, (OB_DYNARRAY*)unbounded->items, 3, 1), nullptr);
  EXPECT_EQ(bounds(item(unbounded, OT_FLAG_ARRAY)), (std::vector<int32_t>{4, 1}));
  EXPECT_EQ(ob_narray_element_count(ctx_, unbounded), 4u);
  // Either condition alone is enough for no description: a missing array flag on a real array, or
  // the flag with a null value.
  EXPECT_TRUE(bounds(item(bounded, 0)).empty());
  EXPECT_TRUE(bounds(item(nullptr, OT_FLAG_ARRAY)).empty());
  ob_narray_free(ctx_, bounded);
  ob_narray_free(ctx_, unbounded);
}

TEST_F(NarrayTest, TheItemCallbackRunsInOrderUntilItAnswersZero) {
  const OB_ARRAY_DIM dim = {1, 5};
  const struct {
    uint32_t count;
    size_t stop_at, calls;
  } cases[] = {{0, 0, 0}, {5, 0, 5}, {5, 3, 3}, {5, 1, 1}};
  for (const auto& c : cases) {
    // The log is emptied for each case, since the item addresses would otherwise pile up. g_log
    // points at the member, so it stays valid across the assignment.
    log_ = CallLog{{}, c.stop_at};
    OB_NARRAY* a = ob_narray_create_static(ctx_, sub_, c.count, 1, 8, 1, &dim, 0, 0, 0, log_item);
    ASSERT_NE(a, nullptr);  // returned whatever the callback answered
    ASSERT_EQ(log_.items.size(), c.calls);
    // Items are 8 bytes apart, so call i must have received the address 8 * i bytes into the
    // items.
    for (size_t i = 0; i < c.calls; i++) EXPECT_EQ(log_.items[i], (uint8_t*)a->items + 8 * i);
    ob_narray_free(ctx_, a);
  }
}

TEST_F(NarrayTest, AnUnboundedArrayHoldsItsItemsInStoresOfTen) {
  for (int extra : {0, 1}) {
    // The cast gives both entries of the braced list the same type, which the loop needs.
    for (OB_NARRAY_ITEM_FN cb : {(OB_NARRAY_ITEM_FN) nullptr, log_item}) {
      log_ = CallLog{};
      OB_NARRAY* a = ob_narray_create_dynamic(ctx_, sub_, 0x00030005u, 8, 0x20, extra, 1, cb);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->kind, OB_NARRAY_UNBOUNDED);
      EXPECT_EQ(a->dim_count, 1);
      EXPECT_EQ(a->item_count, 0u);
      EXPECT_EQ(a->callback, cb);
      OB_DYNARRAY* items = (OB_DYNARRAY*)a->items;
      ASSERT_NE(items, nullptr);
      EXPECT_EQ(items->blockSize, OB_DYNARRAY_BLOCK);
      EXPECT_EQ(items->elementSize, 8);
      EXPECT_EQ(items->owner, a);
      // The store holds the adapter, not log_item itself; the adapter looks up the array's
      // callback at each call.
      EXPECT_EQ(items->callback, cb ? ob_narray_item_init : nullptr);
      OB_DYNARRAY* more = (OB_DYNARRAY*)a->extra;
      ASSERT_EQ(more != nullptr, extra != 0);
      if (more) {
        EXPECT_EQ(more->callback, nullptr);
        EXPECT_EQ(more->elementSize, 8);
        EXPECT_EQ(more->blockSize, OB_DYNARRAY_BLOCK);
      }
      // Growth with initialisation reaches the array's callback through the store.
      ASSERT_EQ(ob_dynarray_grow(ctx_, items, 12, 1), 1);
      // The callback runs for the 12 elements in use, not for the 20 slots of the two blocks.
      EXPECT_EQ(log_.items.size(), cb ? 12u : 0u);
      EXPECT_EQ(items->numBlocks, 2u);
      ob_narray_free(ctx_, a);
    }
  }
}

TEST_F(NarrayTest, StoresGrowByWholeBlocksAndKeepTheirItems) {
  OB_DYNARRAY* s = ob_dynarray_create(ctx_, sub_, 4, 10, nullptr, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->usedSize, 0u);
  // 21 items in blocks of ten take three blocks, the last with a single item in use.
  ASSERT_EQ(ob_dynarray_grow(ctx_, s, 21, 0), 1);
  EXPECT_EQ(s->usedSize, 21u);
  EXPECT_EQ(s->numBlocks, 3u);
  // Growth must add blocks without moving the old ones, since callers may hold item addresses. The
  // address and a marked item are checked again after the growth to 95.
  uint8_t* block0 = s->blocks[0];
  ((uint32_t*)block0)[3] = 0xDEADBEEF;
  ASSERT_EQ(ob_dynarray_grow(ctx_, s, 5, 0), 1);  // never shrinks
  EXPECT_EQ(s->usedSize, 21u);
  ASSERT_EQ(ob_dynarray_grow(ctx_, s, 95, 0), 1);
  EXPECT_EQ(s->numBlocks, 10u);
  EXPECT_EQ(s->blocks[0], block0);
  EXPECT_EQ(((uint32_t*)s->blocks[0])[3], 0xDEADBEEFu);
  // Block 9, slot 4 is item 94, the last one in use; it is zero although the growth was asked for
  // without initialisation.
  EXPECT_EQ(((uint32_t*)s->blocks[9])[4], 0u);

  OB_DYNARRAY* other = ob_dynarray_create(ctx_, sub_, 8, 10, nullptr, nullptr);
  // The copy is refused when the element sizes differ, here 8 against 4 bytes.
  EXPECT_EQ(ob_dynarray_copy(ctx_, other, s), 0);  // item sizes differ
  OB_DYNARRAY* copy = ob_dynarray_create(ctx_, sub_, 4, 10, nullptr, nullptr);
  ASSERT_EQ(ob_dynarray_copy(ctx_, copy, s), 1);
  EXPECT_EQ(copy->usedSize, 95u);
  // Forty bytes are a whole block of ten 4-byte items, so the five unused slots of the last block
  // are compared as well.
  for (uint32_t b = 0; b < s->numBlocks; b++) EXPECT_EQ(memcmp(copy->blocks[b], s->blocks[b], 40), 0);
  for (OB_DYNARRAY* d : {s, other, copy}) ob_dynarray_free(ctx_, d);
}

TEST_F(NarrayTest, ABoundedDuplicateCopiesTheBytesAndKeepsTheCallback) {
  const OB_ARRAY_DIM dims[] = {{1, 2}, {1, 2}};
  OB_NARRAY* a = ob_narray_create_static(ctx_, sub_, 4, 7, 8, 2, dims, 3, 1, 1, log_item);
  ASSERT_NE(a, nullptr);
  // No byte is zero, so a duplicate that was allocated but never filled could not pass.
  for (uint32_t i = 0; i < 32; i++) ((uint8_t*)a->items)[i] = (uint8_t)(i + 1);
  for (uint32_t i = 0; i < 4; i++) ((uint32_t*)a->extra)[i] = 100 + i;
  // Creating the source already ran the callback; only calls made after this point would come from
  // the duplicate.
  size_t calls = log_.items.size();
  OB_NARRAY* d = ob_narray_duplicate(ctx_, sub_, a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(log_.items.size(), calls);  // the duplicate's items are copied, not initialised
  EXPECT_NE(d, a);
  EXPECT_EQ(d->callback, log_item);
  EXPECT_EQ(d->kind, OB_NARRAY_BOUNDED);
  EXPECT_EQ(d->item_type, 7u);
  EXPECT_EQ(d->item_flags, 3);
  EXPECT_EQ(d->item_count, 4u);
  EXPECT_EQ(d->item_size, 8);
  EXPECT_EQ(d->dim_count, 2);
  EXPECT_EQ(d->items_owned, 1);
  EXPECT_EQ(memcmp(d->items, a->items, 32), 0);
  EXPECT_EQ(memcmp(d->extra, a->extra, 16), 0);
  EXPECT_EQ(memcmp(OB_NARRAY_DIMS(d), dims, sizeof dims), 0);
  // 32 bytes of descriptor and two dimensions of 8 put the items at 48 in the duplicate's own
  // block, not in the source's.
  EXPECT_EQ((uint8_t*)d->items, (uint8_t*)d + 48);
  ob_narray_free(ctx_, a);
  ob_narray_free(ctx_, d);
}

TEST_F(NarrayTest, AnUnboundedDuplicateWithExtraWordsHasStoresOfItsOwn) {
  OB_NARRAY* a = ob_narray_create_dynamic(ctx_, sub_, 1, 8, 0, 1, 1, nullptr);
  ASSERT_NE(a, nullptr);
  OB_DYNARRAY* items = (OB_DYNARRAY*)a->items;
  OB_DYNARRAY* extra = (OB_DYNARRAY*)a->extra;
  // The two stores grow independently, so each has to be brought to 13 elements.
  ASSERT_EQ(ob_dynarray_grow(ctx_, items, 13, 0), 1);
  ASSERT_EQ(ob_dynarray_grow(ctx_, extra, 13, 0), 1);
  // With 8-byte items, block 1 byte 16 is the start of slot 2, which is element 12, the last in
  // use. A copy of the first block alone would miss it.
  items->blocks[1][8 * 2] = 0x5A;
  extra->blocks[0][0] = 0xA5;
  OB_NARRAY* d = ob_narray_duplicate(ctx_, sub_, a);
  ASSERT_NE(d, nullptr);
  OB_DYNARRAY* ditems = (OB_DYNARRAY*)d->items;
  OB_DYNARRAY* dextra = (OB_DYNARRAY*)d->extra;
  ASSERT_NE(dextra, nullptr);
  EXPECT_NE(ditems, items);
  EXPECT_NE(dextra, extra);
  EXPECT_EQ(dextra->owner, d);
  EXPECT_EQ(ditems->usedSize, 13u);
  EXPECT_EQ(dextra->usedSize, 13u);
  EXPECT_NE(dextra->blocks[0], extra->blocks[0]);
  EXPECT_EQ(ditems->blocks[1][16], 0x5A);
  EXPECT_EQ(dextra->blocks[0][0], 0xA5);
  dextra->blocks[0][0] = 0;  // the source keeps its own word
  EXPECT_EQ(extra->blocks[0][0], 0xA5);
  ob_narray_free(ctx_, a);
  ob_narray_free(ctx_, d);
}

}  // namespace
