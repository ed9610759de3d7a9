// The full state of a crosstab control: its definition and its kept source
// rows, from which a control made from the state computes the same cells.
#include "core/api/rzcrosstab.h"
#include "persist/api/rzfullstate.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

TEST_F(CrosstabTest, AFullStateKeepsTheSourceRowsAndComputesTheSameCells) {
  make_database(kSourceRows);
  make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
  attach();
  const int32_t rows = retrieve();
  ASSERT_GT(rows, 0);
  std::vector<std::string> shown;
  for (int32_t r = 0; r < in_->row_store->primaryCount; ++r)
    for (int16_t c = 1; c < in_->row_store->cellCount; ++c) shown.push_back(cell(r, c));
  void* block = nullptr;
  int32_t state_rows = 0;
  const int32_t length = rzGetFullState(control_, &block, &state_rows);
  ASSERT_GT(length, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(state_rows, rows);
  const std::string bytes(static_cast<const char*>(block), length);
  kvstg_fee(in_->pool, block);
  // A control made from the state reads the kept source rows and computes
  // them again into the same cells.
  void* storage = nullptr;
  RZ_INSTANCE* made = nullptr;
  ASSERT_EQ(rzSetFullState(nullptr, bytes.data(), nullptr, length, &storage, &made), 3);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(storage, nullptr);
  HWND window = rzCreateWindow(nullptr, "copy", WS_CHILD, 0, 0, 300, 200, parent_, reinterpret_cast<HMENU>(8),
                               nullptr, made);
  ASSERT_TRUE(window);
  // The image of the state's definition keeps the crosstab-data lines.
  ASSERT_NE(made->row_store->crosstabData, nullptr);
  EXPECT_EQ(made->row_store->crosstabData->count, in_->row_store->crosstabData->count);
  EXPECT_EQ(rzLoadDataStorage(static_cast<IStorage*>(storage), window), 0);
  static_cast<IStorage*>(storage)->lpVtbl->Release(static_cast<IStorage*>(storage));
  ASSERT_NE(made->crosstab_source, nullptr) << "the source rows are kept again";
  RZ_INSTANCE* original = in_;
  in_ = made;
  std::vector<std::string> again;
  for (int32_t r = 0; r < made->row_store->primaryCount; ++r)
    for (int16_t c = 1; c < made->row_store->cellCount; ++c) again.push_back(cell(r, c));
  in_ = original;
  EXPECT_EQ(made->row_store->cellCount, in_->row_store->cellCount);
  EXPECT_EQ(again, shown);
  DestroyWindow(window);
}

}  // namespace
