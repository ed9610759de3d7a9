// Values moving between the heap and constant pools: resolving constants in
// place, copying and moving heap values into the current group's pool,
// copying a group's constant to the heap, class references, heap copies.
#include <string>
#include <vector>

#include "core/api/obglbsym.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "shdec.h"
#include "values_fixture.h"

namespace {

class ValueConst : public ValuesTest {
 protected:
  OB_CONPOOL* pool() { return group_->conpool; }
  // The mapping entry at the offset, or null.
  const OB_CONPOOL_MAP* mapping_at(OB_CONPOOL* p, uint32_t offset) {
    for (uint32_t i = 0; i < p->map_used / 8; ++i)
      if (p->map[i].offset == offset) return &p->map[i];
    return nullptr;
  }
};

std::vector<uint8_t> blob_bytes() { return {3, 0, 0, 0, 'a', 0, 'b', 0}; }

// The type of a heap value, its bytes, and the constant kind it is stored
// as (-1: a text, never mapped).
struct HeapCase {
  const char* what;
  uint16_t type;
  std::vector<uint8_t> bytes;
  int kind;
};

std::vector<HeapCase> heap_cases() {
  double d = 6.25;
  SH_DEC dec;
  ConvAsciiToDecimal(&dec, "12.5");
  std::vector<uint8_t> time(12, 7);
  auto bytes = [](const void* p, size_t n) {
    return std::vector<uint8_t>(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  return {{"double", OT_DOUBLE, bytes(&d, 8), OB_CONST_DOUBLE},
          {"decimal", OT_DECIMAL, bytes(&dec, 16), OB_CONST_DECIMAL},
          {"string", OT_STRING, bytes("text", 5), -1},
          {"blob", OT_BLOB, blob_bytes(), -1},
          {"date", OT_DATE, time, OB_CONST_DATETIME},
          {"time", OT_TIME, time, OB_CONST_DATETIME},
          {"datetime", OT_DATETIME, time, OB_CONST_DATETIME}};
}

// The values land in the current group's pool, or in the open routine's,
// and read back through the item's offset.
TEST_F(ValueConst, CopyAndMoveStoreHeapValuesInTheCurrentPool) {
  OB_CONPOOL* consts = ob_init_conpool(ctx_, OB_ROUTINE_CONST_GROWTH, nullptr);
  ASSERT_NE(consts, nullptr);
  OB_ROUTINE routine{};
  routine.consts = consts;
  for (int open = 0; open <= 1; ++open) {
    ctx_->current_routine = open ? &routine : nullptr;
    OB_CONPOOL* target = open ? consts : pool();
    for (int move = 0; move <= 1; ++move) {
      for (const HeapCase& c : heap_cases()) {
        SCOPED_TRACE(std::string(c.what) + (move ? " moved" : " copied") + (open ? " in a routine" : ""));
        void* heap = heap_copy(c.bytes.data(), c.bytes.size());
        OT_DATA_NODE item = {word(heap), 0x0D00, c.type};
        uint32_t before = blocks_in_use();
        int status = -1;
        if (move)
          ot_move_value_to_const_pool(ctx_, &item, &status);
        else
          ot_copy_value_to_const_pool(ctx_, &item, &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(item.flags, 0x1100);
        EXPECT_EQ((item.value & OB_CONST_GROUP_BIT) != 0, !open) << "bit 31 names the group's pool";
        const uint32_t at = item.value & OB_CONST_OFFSET_MASK;
        ASSERT_LT(at + c.bytes.size(), target->data_used + 1);
        const void* read = ot_get_valptr(ctx_, &item);
        EXPECT_EQ(read, target->data + at);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(memcmp(read, c.bytes.data(), c.bytes.size()), 0);
        const OB_CONPOOL_MAP* m = mapping_at(target, at);
        if (c.kind < 0) {
          EXPECT_EQ(m, nullptr);
        } else {
          ASSERT_NE(m, nullptr);
          EXPECT_EQ(m->kind, c.kind);
          EXPECT_EQ(m->count, 1);
        }
        if (move) {
          EXPECT_LT(blocks_in_use(), before) << "the heap copy is freed";
        } else {
          kvstg_fee(pool_, heap);
        }
        // And back to the heap from the same pool.
        void* back = ot_copy_group_const_to_heap(ctx_, &item, group_->group_id);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(memcmp(back, c.bytes.data(), c.bytes.size()), 0);
        kvstg_fee(pool_, back);
      }
    }
  }
  ctx_->current_routine = nullptr;
  ob_del_conpool(ctx_, consts);
}

TEST_F(ValueConst, ItemsThatCannotBeStoredAreLeftAlone) {
  int status = -1;
  OT_DATA_NODE inline_long = {42, 0x1C00, OT_LONG};
  ot_copy_value_to_const_pool(ctx_, &inline_long, &status);
  EXPECT_EQ(status, 1) << "other styles are left as they are";
  EXPECT_EQ(inline_long.value, 42u);
  EXPECT_EQ(inline_long.flags, 0x1C00);

  void* heap = heap_copy("text", 5);
  OT_DATA_NODE cursor = {word(heap), 0x0C00, OT_CURSOR};
  ot_move_value_to_const_pool(ctx_, &cursor, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cursor.value, word(heap));
  EXPECT_EQ(cursor.flags, 0x0C00);

  ob_pop_current_group(ctx_, 1);
  OT_DATA_NODE text = {word(heap), 0x0C00, OT_STRING};
  ot_move_value_to_const_pool(ctx_, &text, &status);
  EXPECT_EQ(status, 0) << "no current group";
  EXPECT_EQ(text.value, word(heap));
  ob_push_current_group(ctx_, group_);
  kvstg_fee(pool_, heap);
}

TEST_F(ValueConst, ResolveInPlaceTurnsOffsetsIntoAddresses) {
  uint32_t text = ob_add_const_data(ctx_, pool(), "const", OB_CONST_TEXT, 0, 6);
  const struct {
    const char* what;
    OT_DATA_NODE item;
    bool resolved;
  } cases[] = {
      {"string constant", {text, 0x1100, OT_STRING}, true},
      {"offset with bit 31", {text | 0x80000000u, 0x1000, OT_STRING}, true},
      {"cursor constant", {text, 0x1000, OT_CURSOR}, false},
      {"dbproc constant", {text, 0x1000, OT_DBPROC}, false},
      {"inline long", {text, 0x1C00, OT_LONG}, false},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE item = c.item;
    uint32_t answer = ot_resolve_const_in_place(ctx_, group_, &item);
    EXPECT_EQ(answer, item.value) << c.what;
    if (c.resolved) {
      EXPECT_EQ(item.value, word(pool()->data + text)) << c.what;
      EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP) << c.what;
      EXPECT_EQ(item.flags & ~OT_STYLE_MASK, c.item.flags & ~OT_STYLE_MASK) << c.what;
    } else {
      EXPECT_EQ(item.value, c.item.value) << c.what;
      EXPECT_EQ(item.flags, c.item.flags) << c.what;
    }
  }
}

TEST_F(ValueConst, GroupConstantIsCopiedToTheHeap) {
  std::vector<uint8_t> record(56, 0x5A);
  uint32_t cursor = ob_add_const_data(ctx_, other_->conpool, record.data(), OB_CONST_REC56, 1, 56);
  uint32_t text = ob_add_const_data(ctx_, other_->conpool, "hello", OB_CONST_TEXT, 0, 6);

  OT_DATA_NODE item = {cursor, 0x1000, OT_CURSOR};
  uint8_t* block = static_cast<uint8_t*>(ot_copy_group_const_to_heap(ctx_, &item, other_->group_id));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(item.value, word(block));
  EXPECT_EQ(item.flags, 0x0C00);
  EXPECT_EQ(memcmp(block, record.data(), 52), 0);
  uint32_t last;
  memcpy(&last, block + 52, 4);
  EXPECT_EQ(last, other_->group_id) << "the record names the group it was declared in";
  EXPECT_NE(block, other_->conpool->data + cursor);

  OT_DATA_NODE str = {text, 0x1100, OT_STRING};
  char* copy = static_cast<char*>(ot_copy_group_const_to_heap(ctx_, &str, other_->group_id));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "hello");
  EXPECT_EQ(str.flags, 0x0D00);

  OT_DATA_NODE missing = {text, 0x1000, OT_STRING};
  EXPECT_EQ(ot_copy_group_const_to_heap(ctx_, &missing, 0x7777), nullptr);
  EXPECT_EQ(missing.value, text);
  OT_DATA_NODE heap_item = {word(copy), 0x0C00, OT_STRING};
  EXPECT_EQ(ot_copy_group_const_to_heap(ctx_, &heap_item, other_->group_id), nullptr);
}

TEST_F(ValueConst, ClassReferenceIsRecordedAsKindTwentyOne) {
  uint16_t cls = declare_class(other_, "e_colour");
  OT_DATA_NODE item = {7, 0x04C6, cls};
  int status = -1;
  ot_store_class_ref_in_const_pool(ctx_, &item, other_->group_id, &status);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(item.flags, (0x04C6 & 0xF3C3) | 0x1002);
  EXPECT_EQ(item.type, cls);
  EXPECT_NE(item.value & OB_CONST_GROUP_BIT, 0u) << "an offset in the group's pool";
  const void* stored = ot_get_valptr(ctx_, &item);
  ASSERT_EQ(stored, pool()->data + (item.value & OB_CONST_OFFSET_MASK));
  OT_CONST_CLASSREF ref;
  memcpy(&ref, stored, sizeof ref);
  EXPECT_EQ(ref.value, 7u);
  const OB_CONPOOL_MAP* m = mapping_at(pool(), item.value & OB_CONST_OFFSET_MASK);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, OB_CONST_CLASSREF);
  EXPECT_EQ(m->count, 1);
  OB_GLBSYM_ENTRY* sym = &group_->glbsym->entries[ref.symbol];
  EXPECT_STREQ(reinterpret_cast<char*>(OB_CONST_ADDR(pool(), sym->name)), "e_colour");
  EXPECT_EQ(sym->group, other_->group_id);
  EXPECT_EQ(sym->word8, cls);

  OT_DATA_NODE unknown = {7, 0x0402, OB_APPL_CLASS_ID(40)};
  ot_store_class_ref_in_const_pool(ctx_, &unknown, other_->group_id, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unknown.flags, 0x0402);
}

TEST_F(ValueConst, DupHeapValueCopiesTheValueBytes) {
  std::vector<HeapCase> cases = heap_cases();
  cases.push_back({"cursor", OT_CURSOR, std::vector<uint8_t>(56, 9), 0});
  for (const HeapCase& c : cases) {
    void* heap = heap_copy(c.bytes.data(), c.bytes.size());
    OT_DATA_NODE item = {word(heap), 0x0C00, c.type};
    ot_dup_heap_value(ctx_, &item);
    ASSERT_NE(item.value, 0u) << c.what;
    EXPECT_NE(item.value, word(heap)) << c.what;
    EXPECT_EQ(memcmp(address(item.value), c.bytes.data(), c.bytes.size()), 0) << c.what;
    EXPECT_GE(kvstg_sz(pool_, address(item.value)), c.bytes.size()) << c.what;
    kvstg_fee(pool_, heap);
  }
  OT_DATA_NODE inline_long = {42, 0x1C00, OT_LONG};
  ot_dup_heap_value(ctx_, &inline_long);
  EXPECT_EQ(inline_long.value, 42u);
  OT_DATA_NODE empty = {0, 0x0C00, OT_STRING};
  ot_dup_heap_value(ctx_, &empty);
  EXPECT_EQ(empty.value, 0u);
}

}  // namespace
