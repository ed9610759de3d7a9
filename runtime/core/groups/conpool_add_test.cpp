// Adding constants: the blank text at offset 0, shared texts, alignment by
// kind, typed items listed and never shared, growth of the data area and of
// the mapping table.
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obconpool.h"
#include "pool_session.h"

namespace {

// Makes a fresh pool in each test, adds constants through ob_add_const_data and checks the
// returned offsets against the pool's own fields. The expected offsets build on the 8 bytes of
// blanks that ob_init_conpool stores first, so the first added text lands at 8. Texts go through
// add_text, which counts the closing NUL; without it the bytes would not qualify as one text and
// would not be shared. Each test releases its pool with ob_del_conpool.
class ConpoolAdd : public PoolSession {
 protected:
  uint32_t add_text(OB_CONPOOL* pool, const char* text) {
    return ob_add_const_data(ctx_, pool, text, OB_CONST_TEXT, 0, static_cast<uint32_t>(strlen(text)) + 1);
  }
};

TEST_F(ConpoolAdd, NewPoolStartsWithBlanksAndTextsAreShared) {
  OB_CONPOOL* pool = ob_init_conpool(ctx_, 64, sub_);
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->data_used, 8u);
  // Seven blanks and a NUL make the 8 bytes.
  EXPECT_EQ(memcmp(pool->data, "       \0", 8), 0);
  EXPECT_NE(pool->texts, nullptr);
  EXPECT_EQ(add_text(pool, "       "), 0u) << "the blank text is itself shared";

  uint32_t first = add_text(pool, "name");
  EXPECT_EQ(first, 8u);
  uint32_t used = pool->data_used, capacity = pool->data_capacity;
  EXPECT_EQ(add_text(pool, "name"), first);
  EXPECT_EQ(pool->data_used, used);
  EXPECT_EQ(pool->data_capacity, capacity);
  EXPECT_EQ(pool->map_used, 0u) << "texts are never mapped";
  // The 5 bytes of "name" at 8 end at 13, and "Name" is appended right there, since texts take no
  // padding.
  EXPECT_EQ(add_text(pool, "Name"), used) << "texts are compared case-sensitively";
  // The high bit of an offset is a flag that OB_CONST_ADDR drops, so the same text is reached.
  EXPECT_STREQ(reinterpret_cast<char*>(OB_CONST_ADDR(pool, first | 0x80000000u)), "name");
  ob_del_conpool(ctx_, pool);
}

// The alignment of every mapping kind, each added behind a 3-byte text.
TEST_F(ConpoolAdd, TypedItemsAreAlignedByKind) {
  const struct {
    uint16_t kind;
    uint32_t align;
  } cases[] = {{1, 2},  {2, 4},  {3, 4},  {4, 8},  {5, 4},  {6, 4},  {7, 4},  {8, 4},  {9, 4},  {10, 2}, {11, 2},
               {12, 4}, {13, 4}, {14, 2}, {15, 4}, {16, 4}, {17, 4}, {18, 4}, {19, 4}, {20, 4}, {21, 4}};
  for (const auto& c : cases) {
    OB_CONPOOL* pool = ob_init_conpool(ctx_, 32, sub_);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(add_text(pool, "ab"), 8u);
    const uint8_t item[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint32_t offset = ob_add_const_data(ctx_, pool, item, c.kind, 1, sizeof item);
    // The text ends at 8 + 3 = 11. Rounding up gives 12 for alignments 2 and 4, and 16 for
    // alignment 8.
    uint32_t expected = (11 + c.align - 1) / c.align * c.align;
    EXPECT_EQ(offset, expected) << "kind " << c.kind;
    EXPECT_EQ(pool->data_used, expected + sizeof item);
    EXPECT_EQ(memcmp(pool->data + offset, item, sizeof item), 0);
    for (uint32_t pad = 11; pad < offset; ++pad) EXPECT_EQ(pool->data[pad], 0) << "padding of kind " << c.kind;
    // map_used counts bytes, and one mapping entry takes 8.
    ASSERT_EQ(pool->map_used, 8u);
    EXPECT_EQ(pool->map[0].offset, offset);
    EXPECT_EQ(pool->map[0].kind, c.kind);
    EXPECT_EQ(pool->map[0].count, 1);
    ob_del_conpool(ctx_, pool);
  }
}

TEST_F(ConpoolAdd, TypedDataIsNeverShared) {
  OB_CONPOOL* pool = ob_init_conpool(ctx_, 32, sub_);
  ASSERT_NE(pool, nullptr);
  double d = 2.5;
  // The doubles land at 8 and 16, the text at 24 and the typed copy of its bytes at 28.
  uint32_t a = ob_add_const_data(ctx_, pool, &d, OB_CONST_DOUBLE, 1, sizeof d);
  uint32_t b = ob_add_const_data(ctx_, pool, &d, OB_CONST_DOUBLE, 1, sizeof d);
  EXPECT_NE(a, b);
  uint32_t text = add_text(pool, "abc");
  uint32_t typed = ob_add_const_data(ctx_, pool, "abc", OB_CONST_U16REC, 2, 4);
  EXPECT_NE(typed, text);
  EXPECT_EQ(pool->map_used, 3u * 8);
  // A text added after equal typed bytes is not matched against them.
  EXPECT_EQ(add_text(pool, "abc"), text);
  ob_del_conpool(ctx_, pool);
}

// Untyped bytes that are not one text (a blob: a length and bytes holding
// NULs) are neither matched against texts nor offered to later texts.
TEST_F(ConpoolAdd, UntypedBytesThatAreNoTextAreNotShared) {
  OB_CONPOOL* pool = ob_init_conpool(ctx_, 32, sub_);
  ASSERT_NE(pool, nullptr);
  uint32_t text = add_text(pool, "\x05");
  // Starts with 5, 0, exactly the bytes of the text above. A lookup would stop at that NUL and
  // wrongly match; the blob is kept out because its first NUL is not its last byte.
  const uint8_t blob[] = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0};
  uint32_t stored = ob_add_const_data(ctx_, pool, blob, OB_CONST_TEXT, 0, sizeof blob);
  EXPECT_NE(stored, text);
  EXPECT_EQ(memcmp(pool->data + stored, blob, sizeof blob), 0);
  // Ends in a NUL but also holds one at index 1, so a later "x" must get its own offset.
  const uint8_t blob2[] = {'x', 0, 'y', 0};
  uint32_t second = ob_add_const_data(ctx_, pool, blob2, OB_CONST_TEXT, 0, sizeof blob2);
  EXPECT_NE(add_text(pool, "x"), second);
  ob_del_conpool(ctx_, pool);
}

TEST_F(ConpoolAdd, DataGrowsByWholeStepsAndMappingByTwentyEntries) {
  OB_CONPOOL* pool = ob_init_conpool(ctx_, 10, sub_);
  ASSERT_NE(pool, nullptr);
  // The blanks bring the capacity to 10, leaving 2 bytes free. The text needs 41, so 39 are
  // missing and four steps of 10 are added, giving 50.
  std::string text(40, 'x');
  uint32_t offset = add_text(pool, text.c_str());
  EXPECT_EQ(offset, 8u);
  EXPECT_EQ(pool->data_capacity % 10, 0u);
  EXPECT_GE(pool->data_capacity, pool->data_used);
  EXPECT_STREQ(reinterpret_cast<char*>(pool->data + offset), text.c_str());
  EXPECT_STREQ(reinterpret_cast<char*>(pool->data), "       ");

  for (uint32_t i = 0; i < 21; ++i) {
    ASSERT_NE(ob_add_const_data(ctx_, pool, &i, OB_CONST_U32, 1, sizeof i), OB_CONST_FAIL);
    // Capacity is in bytes: 20 entries of 8 make 160, and the 21st entry adds another 160.
    EXPECT_EQ(pool->map_capacity, i < 20 ? 160u : 320u);
  }
  // Growth may move both areas, so items are found again by offset, never by a kept pointer.
  for (uint32_t i = 0; i < 21; ++i) {
    uint32_t v;
    memcpy(&v, pool->data + pool->map[i].offset, 4);
    EXPECT_EQ(v, i);
  }
  ob_del_conpool(ctx_, pool);
}

// 0xFFFF is the failure answer, so no item may start at that offset.
TEST_F(ConpoolAdd, NoItemIsPlacedAtTheFailureOffset) {
  OB_CONPOOL* pool = ob_init_conpool(ctx_, 4096, sub_);
  ASSERT_NE(pool, nullptr);
  // 65526 characters and the NUL fill 65527 bytes, which from offset 8 end exactly at 0xFFFF. The
  // next text would start there, so it is padded by one byte to 0x10000.
  std::string filler(0xFFFF - 8 - 1, 'f');
  ASSERT_EQ(add_text(pool, filler.c_str()), 8u);
  ASSERT_EQ(pool->data_used, 0xFFFFu);
  uint32_t next = add_text(pool, "after");
  EXPECT_NE(next, OB_CONST_FAIL);
  EXPECT_EQ(next, 0x10000u);
  EXPECT_STREQ(reinterpret_cast<char*>(pool->data + next), "after");
  ob_del_conpool(ctx_, pool);
}

}  // namespace
