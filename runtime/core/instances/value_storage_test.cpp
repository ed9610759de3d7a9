// Storage of values: sizes, blob bodies, copies, and freeing.
#include <string.h>

#include "core/api/obfield.h"
#include "ob_section_test.h"

namespace {

using ValueStorage = SessionTest;

// Both tests call the storage functions on the fixture's session and ask the pool, through
// kvstg_sz, how large the blocks really are. Blobs go through allocation, copy, resize and free at
// lengths 0, 1 and 300, and fixed-size values and strings are copied from local data and compared
// with it.
TEST_F(ValueStorage, BlobBodiesCarryTheirLength) {
  for (uint32_t length : {0u, 1u, 300u}) {
    uint8_t* body = static_cast<uint8_t*>(ob_alloc_blob(ctx_, length));
    ASSERT_NE(body, nullptr) << length;
    // Starts from a value that no tested length has, so that a stored 0 proves the length word was
    // written.
    uint32_t stored = 0xFFFFFFFFu;
    memcpy(&stored, body, 4);
    EXPECT_EQ(stored, length);
    EXPECT_GE(kvstg_sz(pool_, body), length + OB_BLOB_OVERHEAD);
    memset(body + 4, 0xA5, length);
    uint8_t* copy = static_cast<uint8_t*>(ob_dup_blob(ctx_, body));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, body);
    // Compares the length word and the bytes but not the spare byte, which the test never sets.
    EXPECT_EQ(memcmp(copy, body, length + 4), 0) << length;
    body = static_cast<uint8_t*>(ob_realloc_blob(ctx_, body, length + 10));
    ASSERT_NE(body, nullptr);
    memcpy(&stored, body, 4);
    EXPECT_EQ(stored, length + 10);
    ob_free_value(ctx_, body);
    ob_free_memory(ctx_, copy);
  }
  // The largest length leaves no room for the overhead in 32 bits, so blob_bytes refuses it.
  EXPECT_EQ(ob_alloc_blob(ctx_, 0xFFFFFFFFu), nullptr);
}

TEST_F(ValueStorage, FixedSizeValuesAreCopied) {
  uint8_t dec[16], time[12];
  for (int i = 0; i < 16; ++i) dec[i] = static_cast<uint8_t>(i + 1);
  for (int i = 0; i < 12; ++i) time[i] = static_cast<uint8_t>(0xF0 - i);
  double d = 2.5;
  void* dc = ob_dup_dec(ctx_, dec);
  void* tc = ob_dup_time(ctx_, time);
  double* xc = ob_dup_double(ctx_, &d);
  char* sc = ob_dup_string(ctx_, "abc");
  ASSERT_TRUE(dc && tc && xc && sc);
  EXPECT_EQ(memcmp(dc, dec, 16), 0);
  EXPECT_EQ(memcmp(tc, time, 12), 0);
  EXPECT_EQ(*xc, 2.5);
  EXPECT_STREQ(sc, "abc");
  EXPECT_GE(kvstg_sz(pool_, ob_alloc_dec(ctx_)), 16u);
  EXPECT_GE(kvstg_sz(pool_, ob_alloc_time(ctx_)), 12u);
  EXPECT_GE(kvstg_sz(pool_, ob_alloc_double(ctx_)), 8u);
  char* grown = ob_realloc_string(ctx_, sc, 100);
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "abc");
  EXPECT_EQ(ob_dup_string(ctx_, nullptr), nullptr);
  ob_free_value(ctx_, nullptr);
  // The list has grown in place of sc, because the old pointer must not be used after the resize.
  for (void* p : {dc, tc, static_cast<void*>(xc), static_cast<void*>(grown)}) ob_free_value(ctx_, p);
}

}  // namespace
