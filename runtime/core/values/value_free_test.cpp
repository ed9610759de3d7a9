// Initial values, the expression stack, and what freeing a value item
// releases.
#include <string>

#include "kvplat_responder.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "shgrwblk.h"
#include "values_fixture.h"
#include "winuser.h"

namespace {

using ValueFree = ValuesTest;

// Checks the value word a fresh item starts with and what freeing an item gives back to the pool.
// Items are built by hand as value, flags and type, then passed to the init or free function. Most
// of the freeing tests compare blocks_in_use() before and after the call, so a block freed wrongly
// and a block kept wrongly both show up as a difference.
TEST_F(ValueFree, InitialValueFollowsTheStorageStyle) {
  // The storage style lies in bits 10 to 12 of the flag word: 0x1400 gives 5, whose value starts
  // at 0xFFFF, and 0x0401 gives 1, which starts at 0. 0x2D00 also has the array bit 0x2000 set,
  // but its style is still 3.
  const struct {
    uint16_t flags;
    uint32_t value;
  } cases[] = {{0x0000, 0x0000FFFFu}, {0x0401, 0}, {0x0800, 0}, {0x0C00, 0},
               {0x1000, 0},           {0x1400, 0x0000FFFFu}, {0x1C00, 0}, {0x2D00, 0}};
  for (const auto& c : cases) {
    // The junk value word shows that a start value of 0 is really written and not just left over.
    OT_DATA_NODE item = {0xDEADBEEFu, 0, 0};
    ot_init_data_node(ctx_, &item, OT_LONG, c.flags);
    EXPECT_EQ(item.value, c.value) << std::hex << c.flags;
    EXPECT_EQ(item.flags, c.flags);
    EXPECT_EQ(item.type, OT_LONG);
  }
}

// Answers the assertion's message box in place of a user: it stores the text in the string passed
// as arg, replacing an earlier one, and returns Ignore so that the test runs on.
int CALLBACK count_box(LPCSTR, LPCSTR text, UINT, void* arg) {
  *static_cast<std::string*>(arg) = text;
  return IDIGNORE;
}

TEST_F(ValueFree, ObsoleteStyleIsAnInternalError) {
  std::string text;
  kvplat_set_responder(count_box, &text);
  OT_DATA_NODE item = {5, 0, 0};
  // 0x1800 is style 6. The value word is cleared before the style is looked at, so it is 0
  // although the style is refused.
  ot_init_data_node(ctx_, &item, OT_STRING, 0x1800);
  // The responder is removed before the test ends because it holds the address of the local
  // string.
  kvplat_set_responder(nullptr, nullptr);
  EXPECT_NE(text.find("OBINST_STYLE obsolete now"), std::string::npos);
  EXPECT_EQ(item.value, 0u);
}

TEST_F(ValueFree, ExpressionStackStartsEmptyAndIsFreed) {
  ot_init_expr_stack(ctx_);
  EXPECT_EQ(v(ctx_->expr_base), nullptr);
  EXPECT_EQ(v(ctx_->expr_capacity), 0u);
  EXPECT_EQ(v(ctx_->expr_top), nullptr);
  uint32_t before = blocks_in_use();
  // The block must come from the session's pool, as ot_free_expr_stack gives expr_base back there.
  ctx_->expr_base = static_cast<OT_STACK_NODE*>(kvstg_alc(pool_, 4 * sizeof(OT_STACK_NODE), nullptr));
  ctx_->expr_capacity = 4;
  ctx_->expr_top = ctx_->expr_base;
  ot_free_expr_stack(ctx_);
  EXPECT_EQ(blocks_in_use(), before);
  EXPECT_EQ(v(ctx_->expr_base), nullptr);
  EXPECT_EQ(v(ctx_->expr_capacity), 0u);
  EXPECT_EQ(v(ctx_->expr_top), nullptr);
}

// Where the pointer of a style-3 item may point, and whether it is freed.
TEST_F(ValueFree, FreeValPtrFreesOnlyOwnedHeapData) {
  OT_STACK_NODE stack[3] = {};
  ctx_->expr_base = stack;
  ctx_->expr_capacity = 3;
  // A whole stack node is used, not a bare item, so that the item is directly followed by its
  // room; a pointer to that room is recognised by its distance from the item.
  OT_STACK_NODE slot = {};
  enum Where { kHeap, kRoom, kStack, kStackEnd, kNone };
  const struct {
    const char* what;
    uint16_t flags;
    uint16_t type;
    Where where;
    bool freed;
  } cases[] = {
      {"heap string", 0x0C00, OT_STRING, kHeap, true},
      {"shared text", 0x0CC0, OT_STRING, kHeap, false},
      {"shared double", 0x0CC0, OT_DOUBLE, kHeap, false},
      {"null item", 0x0C01, OT_STRING, kHeap, false},
      {"object", 0x0C00, 0x8001, kHeap, false},
      {"constant", 0x1000, OT_STRING, kHeap, false},
      {"own room", 0x0C00, OT_DOUBLE, kRoom, false},
      {"inside the stack", 0x0C00, OT_DOUBLE, kStack, false},
      {"end of the stack", 0x0C00, OT_DOUBLE, kStackEnd, false},
      {"zero pointer", 0x0C00, OT_STRING, kNone, false},
  };
  for (const auto& c : cases) {
    // Each case allocates this block, even one whose item points elsewhere, so the expected count
    // is the same for every refusal; the test frees the block itself when the item did not.
    void* heap = heap_copy("text", 5);
    // The address just past the last node counts as inside too, because the range check includes
    // its upper end: with three nodes, stack + 3 is refused.
    void* target = c.where == kHeap       ? heap
                   : c.where == kRoom     ? static_cast<void*>(slot.room)
                   : c.where == kStack    ? static_cast<void*>(stack[1].room)
                   : c.where == kStackEnd ? static_cast<void*>(stack + 3)
                                          : nullptr;
    slot.item = OT_DATA_NODE{word(target), c.flags, c.type};
    uint32_t before = blocks_in_use();
    ot_free_val_ptr(ctx_, &slot.item);
    EXPECT_EQ(blocks_in_use(), c.freed ? before - 1 : before) << c.what;
    EXPECT_EQ(slot.item.value, 0u) << c.what;
    if (!c.freed) kvstg_fee(pool_, heap);
  }
  // The session must not keep the address of the local array once the test returns.
  ctx_->expr_base = nullptr;
  ctx_->expr_capacity = 0;
}

// A call's double result lies in the room of its return slot, an entry of
// the running-instance stack, and the caller's copy of the result points
// there. Freeing the copy, once the call has returned from the outermost
// level or from one of several open levels, releases nothing: the stack's
// block is not handed out again, and the next call's entry is written
// where it was.
TEST_F(ValueFree, AResultInACallsReturnSlotOwnsNoBlock) {
  const struct {
    const char* what;
    int levels;
  } cases[] = {{"outermost call", 1}, {"call three levels deep", 3}};
  for (const auto& c : cases) {
    for (int i = 0; i < c.levels; ++i) ob_set_curr_rtinst_and_return(ctx_, nullptr);
    const double returned = 2.5;
    ot_set_return_double(ctx_, &returned, 0);
    // This copies the node alone, so its value word still points into the return slot's room after
    // the call is closed.
    OT_DATA_NODE result = ctx_->return_slot->item;
    ob_unset_curr_rtinst_and_return(ctx_);
    const auto* calls = ctx_->rtinst_stack;
    ASSERT_NE(calls, nullptr) << c.what;
    const uint32_t before = blocks_in_use();
    ot_free_out_node(ctx_, &result);
    EXPECT_EQ(blocks_in_use(), before) << c.what;
    EXPECT_EQ(result.value, 0u) << c.what;

    // A request of the same size would be likely to receive the stack's block if it had been freed
    // by mistake, so the two address ranges must not overlap.
    const DWORD bytes = kvstg_sz(pool_, calls->data);
    auto* other = static_cast<char*>(kvstg_alc(pool_, bytes, nullptr));
    const auto* data = static_cast<const char*>(calls->data);
    EXPECT_TRUE(other + bytes <= data || other >= data + bytes) << c.what << ": the stack's block was given out";
    kvstg_fee(pool_, other);

    // One level was closed above and one is opened here, so the depth is c.levels again (3 - 1 + 1
    // = 3) and the loop below brings the count back to 0.
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    const double next = -4.0;
    ot_set_return_double(ctx_, &next, 0);
    double out = 0;
    memcpy(&out, ot_get_valptr(ctx_, &ctx_->return_slot->item), sizeof out);
    EXPECT_EQ(out, next) << c.what;
    for (int i = 0; i < c.levels; ++i) ob_unset_curr_rtinst_and_return(ctx_);
    EXPECT_EQ(calls->count, 0u) << c.what;
  }
}

TEST_F(ValueFree, FreeOutNodeByKindOfItem) {
  // A NULL or inline item is left before its value word is touched, so the word stays. A reference
  // packet goes on to ot_free_val_ptr, which frees nothing for an object type but still clears the
  // word.
  const struct {
    const char* what;
    uint16_t flags;
    uint16_t type;
    bool freed;
    bool cleared;
  } cases[] = {
      {"heap string", 0x0C00, OT_STRING, true, true},
      {"null string", 0x0C01, OT_STRING, false, false},
      {"inline long", 0x1C00, OT_LONG, false, false},
      {"reference packet of an object", 0x0C80, 0x8001, false, true},
  };
  for (const auto& c : cases) {
    void* heap = heap_copy("text", 5);
    OT_DATA_NODE item = {word(heap), c.flags, c.type};
    uint32_t before = blocks_in_use();
    ot_free_out_node(ctx_, &item);
    EXPECT_EQ(blocks_in_use(), c.freed ? before - 1 : before) << c.what;
    EXPECT_EQ(item.value, c.cleared ? 0u : word(heap)) << c.what;
    if (!c.freed) kvstg_fee(pool_, heap);
  }

  OB_ARRAY_DIM bounds = {1, 3};
  OB_NARRAY* array = ob_narray_create_static(ctx_, nullptr, 3, OT_LONG << 16, 8, 1, &bounds, 0x1C00, 0, 0, nullptr);
  ASSERT_NE(array, nullptr);
  OT_DATA_NODE item = {word(array), 0x2C00, OT_LONG};
  uint32_t before = blocks_in_use();
  ot_free_out_node(ctx_, &item);
  // A drop is enough here, since an array may take more than one block.
  EXPECT_LT(blocks_in_use(), before) << "the array is freed";
  EXPECT_EQ(item.value, 0u);
}

// An array that owns its items lets go of every item's data with it: in
// each block of an unbounded array (the last one partly used) and in a
// bounded one, passing over NULL and inline items.
TEST_F(ValueFree, AnArrayThatOwnsItsItemsFreesTheirData) {
  const OB_ARRAY_DIM bounds = {1, 4};
  // Five items more than two full blocks make the walk enter a third block and stop after its
  // fifth item.
  const struct {
    const char* what;
    bool bounded;
    uint32_t count;
  } cases[] = {{"unbounded, three blocks", false, 2 * OB_DYNARRAY_BLOCK + 5}, {"bounded", true, 4}};
  for (const auto& c : cases) {
    const uint32_t before = blocks_in_use();
    OB_NARRAY* array =
        c.bounded ? ob_narray_create_static(ctx_, nullptr, c.count, OT_STRING << 16, 8, 1, &bounds, 0x0C00, 0, 1, nullptr)
                  : ob_narray_create_dynamic(ctx_, nullptr, OT_STRING << 16, 8, 0x0C00, 0, 1, nullptr);
    ASSERT_NE(array, nullptr) << c.what;
    for (uint32_t i = 0; i < c.count; ++i) {
      OT_DATA_NODE* element = ot_array_index(ctx_, array, i);
      ASSERT_NE(element, nullptr) << c.what;
      // In every five items three own text, one is NULL and one is an inline long whose word is
      // the index, not an address. The bounded array ends at index 3, so it has no inline item.
      if (i % 5 == 3) {
        *element = OT_DATA_NODE{0, 0x0C01, OT_STRING};
      } else if (i % 5 == 4) {
        *element = OT_DATA_NODE{i, 0x1C00, OT_LONG};
      } else {
        *element = OT_DATA_NODE{word(heap_copy("text", 5)), 0x0C00, OT_STRING};
      }
    }
    OT_DATA_NODE item = {word(array), 0x2C00, OT_STRING};
    ot_free_out_node(ctx_, &item);
    // The count was taken before the array was created, so equality covers the array and each
    // text.
    EXPECT_EQ(blocks_in_use(), before) << c.what;
    EXPECT_EQ(item.value, 0u) << c.what;
  }
}

}  // namespace
