// Releasing array values: owned item data goes with the array, data the
// array does not own stays.
#include <gtest/gtest.h>

#include "ob_session.h"
#include "core/api/obcall.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"

namespace {

// Checks through the pool's byte count that releasing an array frees its descriptor, and its
// items' texts only if the array owns its data.
DWORD bytes_in_use(KVSTG_POOL* pool) {
  KVSTG_STAT stat{};
  kvstg_stat(pool, &stat);
  return stat.bytes_in_use;
}

TEST(ArrayValue, FreesOwnedItemDataWithTheDescriptor) {
  obtest::Session session;
  obThis* ctx = session.ctx();
  ASSERT_NE(ctx, nullptr);
  // Both passes build the same array; only the ownership argument differs.
  for (uint16_t owned : {1, 0}) {
    const DWORD before = bytes_in_use(session.pool());
    const OB_ARRAY_DIM bounds{1, 2};
    OB_NARRAY* array = ob_narray_create_static(ctx, nullptr, 2, OT_STRING, sizeof(OT_DATA_NODE), 1, &bounds,
                                               OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), 0, owned, nullptr);
    ASSERT_NE(array, nullptr);
    char* texts[2] = {kvstg_strdup(session.pool(), "first", nullptr), kvstg_strdup(session.pool(), "second", nullptr)};
    for (uint32_t i = 0; i < 2; ++i) {
      OT_DATA_NODE* item = ot_array_index(ctx, array, i);
      ASSERT_NE(item, nullptr);
      *item = OT_DATA_NODE{(uint32_t)(uintptr_t)texts[i], OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
    }
    ob_free_array_value(ctx, array);
    if (owned) {
      // The count taken before the array was made is reached again, so descriptor and both texts
      // are gone.
      EXPECT_EQ(bytes_in_use(session.pool()), before);
    } else {
      EXPECT_STREQ(texts[1], "second") << "data the array does not own stays";
      // The texts are still the test's to free. Once they are, the count matches only if the
      // release took the descriptor.
      kvstg_fee(session.pool(), texts[0]);
      kvstg_fee(session.pool(), texts[1]);
      EXPECT_EQ(bytes_in_use(session.pool()), before);
    }
  }
}

}  // namespace
